"""The lucky spin's armatures, described for build_armatures.py: the pointer at the top of the
wheel and the ring of bulbs around it. The first movement of each is the idle look, the
second the spinning look."""

import math

from kitchen_armatures import LOOP, SINE_IN_OUT, armature, bone, move

FOLDER = 'effects/luckSpin'
BULBS = 12
RADIUS = 222

POINTER = armature('awardPoint', FOLDER, [
    bone('pointer', ['awardPointer.png'], y=20, z=0),
], [
    move('idle', 120, LOOP, {
        'pointer': [(0, dict(y=0, ease=SINE_IN_OUT)), (60, dict(y=4, ease=SINE_IN_OUT)), ('end', dict(y=0))],
    }),
    move('spin', 8, LOOP, {
        'pointer': [(0, dict(rot=0)), (3, dict(rot=-14)), ('end', dict(rot=0))],
    }),
])


def bulb_track(i, dr, lit_for, step):
    """Dim, lit from frame i x step for lit_for frames, dim again (frames strictly rising)."""
    start = (i * step) % dr
    dim = dict(alpha=90, sx=0.85, sy=0.85)
    lit = dict(alpha=255, sx=1.1, sy=1.1)
    frames = {0: dim, start: lit}
    off = start + lit_for
    if off <= dr - 1:
        frames[off] = dim
    frames.setdefault(dr - 1, dim if off <= dr - 1 else lit)
    return sorted(frames.items())


LIGHT = armature('awardLight', FOLDER, [
    bone('bulb%d' % i, ['awardBulb.png'], x=round(RADIUS * math.sin(math.radians(15 + 30 * i)), 2),
         y=round(RADIUS * math.cos(math.radians(15 + 30 * i)), 2), z=i)
    for i in range(BULBS)
], [
    # Every other bulb in turn.
    move('idle', 60, LOOP, {
        'bulb%d' % i: ([(0, dict(alpha=255)), (29, dict(alpha=255)), (30, dict(alpha=90)), ('end', dict(alpha=90))]
                       if i % 2 == 0 else
                       [(0, dict(alpha=90)), (29, dict(alpha=90)), (30, dict(alpha=255)), ('end', dict(alpha=255))])
        for i in range(BULBS)
    }),
    # A light that chases round the rim.
    move('spin', 24, LOOP, {'bulb%d' % i: bulb_track(i, 24, 4, 2) for i in range(BULBS)}),
])

ARMATURES = [POINTER, LIGHT]
