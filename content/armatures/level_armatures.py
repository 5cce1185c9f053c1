"""Armatures of the level entry (unlocked item, barrier openings), described for
build_armatures.py."""

from kitchen_armatures import ONCE, armature, bone, move


# The level page's stars are the result dialog's (result_armatures.py).
ARMATURES = []


# The glow and the ribbon under an unlocked item (the dialog puts the item over them; the
# bone "item" marks its place). Key frames move a bone from its bind pose: the ribbon stays at
# the bind pose's height, under the item's name.
UNLOCK_ITEM = armature('unlockItemEffect', 'effects/unlockItemEffect', [
    bone('glow', ['unlockItemEffect_glow.png'], z=0),
    bone('item', ['unlockItemEffect_slot.png'], z=1),
    bone('ribbon', ['unlockItemEffect_ribbon.png'], y=200, z=2),
], [
    move('show', 60, ONCE, {
        'glow': [(0, dict(sx=0.2, sy=0.2)), (20, dict(sx=1.1, sy=1.1)), ('end', dict(sx=1.0, sy=1.0))],
        'ribbon': [(0, dict(sx=0.1)), (14, dict(sx=1.1)), ('end', dict(sx=1.0))],
    }),
])


# A barrier on the map opening: the gate's wings swing apart and the sign bursts. The armature
# names are the barrier records' unlock armature names; the files are barrier1 and barrier2.
def barrier_unlock(n):
    name = 'barrierUnlock%s' % n
    a = armature(name, 'effects/barrier%s' % n, [
        bone('left', ['barrier%s_left.png' % n], x=-44, z=0),
        bone('right', ['barrier%s_right.png' % n], x=44, z=0),
        bone('sign', ['barrier%s_sign.png' % n], y=20, z=1),
    ], [
        # Offsets from the bind pose (wings at -44 / 44, sign at 20).
        move('open', 50, ONCE, {
            'left': [(0, dict(x=0)), (10, dict(x=4, rot=-4)), ('end', dict(x=-96, rot=-30, alpha=0))],
            'right': [(0, dict(x=0)), (10, dict(x=-4, rot=4)), ('end', dict(x=96, rot=30, alpha=0))],
            'sign': [(0, dict(y=0)), (12, dict(y=20, sx=1.3, sy=1.3)), ('end', dict(y=60, sx=2.2, sy=2.2, alpha=0))],
        }),
    ], sheets=['barrier%s0.plist' % n])
    a['path'] = 'effects/barrier%s/barrier%s.ExportJson' % (n, n)
    return a


ARMATURES += [UNLOCK_ITEM, barrier_unlock('1'), barrier_unlock('2')]
