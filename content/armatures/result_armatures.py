"""The level-end dialogs' armatures: the won stars of the win dialog (plain and Christmas)
and its video-bonus button, described for build_armatures.py."""

from kitchen_armatures import LOOP, ONCE, SINE_IN_OUT, bob, bone, effect, move


def level_star(name):
    """Movement 0 "unlit" shows the grey star; movement 1 "light" pops the gold one in
    with a glow that fades."""
    return effect(name, [
        bone('glow', ['%s_glow.png' % name], z=0),
        bone('star', ['%s_off.png' % name, '%s_on.png' % name], z=1),
    ], [
        move('unlit', 2, ONCE, {
            'glow': [(0, dict(dI=-1)), ('end', dict(dI=-1))],
            'star': [(0, dict(dI=0)), ('end', dict(dI=0))],
        }),
        move('light', 24, ONCE, {
            'glow': [(0, dict(dI=0, alpha=0, sx=0.5, sy=0.5)), (8, dict(dI=0, alpha=255, sx=1.2, sy=1.2)),
                     ('end', dict(dI=-1, alpha=0, sx=1.4, sy=1.4))],
            'star': [(0, dict(dI=1, sx=0.3, sy=0.3, rot=-30)), (9, dict(dI=1, sx=1.3, sy=1.3, rot=10)),
                     ('end', dict(dI=1, sx=1.0, sy=1.0, rot=0))],
        }),
    ])


LEVEL_STAR = level_star('levelStar')
LEVEL_STAR_CHRIS = level_star('levelStar_chris')

# The video-bonus button: a screen that bobs with a coin hopping beside it.
AD_BONUS = effect('ADBonus', [
    bone('tv', ['ADBonus_tv.png'], z=0),
    bone('coin', ['ADBonus_coin.png'], x=48, y=-30, z=1),
], [
    move('idle', 60, LOOP, {
        'tv': bob(60, 4, rot=2),
        'coin': [(0, dict(y=0, ease=SINE_IN_OUT)), (15, dict(y=14, rot=-10, ease=SINE_IN_OUT)),
                 (30, dict(y=0, ease=SINE_IN_OUT)), ('end', dict(y=0))],
    }),
])

ARMATURES = [LEVEL_STAR, LEVEL_STAR_CHRIS, AD_BONUS]
