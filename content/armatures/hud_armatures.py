"""The play screen's armatures: the level clock and the score bar's grade star, described
for build_armatures.py (same key-frame conventions as kitchen_armatures.py)."""

from kitchen_armatures import LOOP, ONCE, SINE_IN_OUT, armature, bone, move

# The kitchen timer of timed levels: movement 0 "idle", movement 1 "warning" (the last ten
# seconds). The play screen shows the time on the bone "timeLabel" as its display 1.
CLOCK = armature('clock', 'effects/clock', [
    bone('warn', ['clock_warn.png'], z=0),
    bone('body', ['clock_body.png'], z=1),
    bone('timeLabel', ['clock_plate.png'], y=-4, z=2),
], [
    move('idle', 60, LOOP, {
        'warn': [(0, dict(alpha=0)), ('end', dict(alpha=0))],
    }),
    move('warning', 30, LOOP, {
        'warn': [(0, dict(sx=0.95, sy=0.95, alpha=255, ease=SINE_IN_OUT)), (15, dict(sx=1.12, sy=1.12, alpha=120, ease=SINE_IN_OUT)),
                 ('end', dict(sx=0.95, sy=0.95, alpha=255))],
        'body': [(0, dict(rot=-6, ease=SINE_IN_OUT)), (8, dict(rot=6, ease=SINE_IN_OUT)), (15, dict(rot=-6, ease=SINE_IN_OUT)),
                 (22, dict(rot=6, ease=SINE_IN_OUT)), ('end', dict(rot=-6))],
        'timeLabel': [(0, dict(rot=-6, ease=SINE_IN_OUT)), (8, dict(rot=6, ease=SINE_IN_OUT)), (15, dict(rot=-6, ease=SINE_IN_OUT)),
                      (22, dict(rot=6, ease=SINE_IN_OUT)), ('end', dict(rot=-6))],
    }),
])

# A star of the score bar: movement 0 unlit, movement 1 lights it with a pop.
GRADE_STAR = armature('gradeStar', 'effects/gradeStar', [
    bone('star', ['gradeStar_off.png', 'gradeStar_on.png'], z=0),
], [
    move('unlit', 2, ONCE, {'star': [(0, dict(dI=0)), ('end', dict(dI=0))]}),
    move('light', 24, ONCE, {'star': [(0, dict(dI=1, sx=0.4, sy=0.4)), (10, dict(dI=1, sx=1.35, sy=1.35, rot=20)),
                                      ('end', dict(dI=1, sx=1.0, sy=1.0))]}),
])

ARMATURES = [CLOCK, GRADE_STAR]
