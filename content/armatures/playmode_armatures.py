"""The play mode's own effect armatures, described for build_armatures.py in the format of
customer_armatures.py: the tap effect shown where the player touched something the chef goes
to.
"""

from customer_armatures import ONCE, QUAD_OUT, bone, effect, move

CLICK_EFFECT = effect('clickEffect', [bone('ring', ['clickEffect_ring.png'], z=0)] + [
    bone('spark%d' % i, ['clickEffect_spark.png'], z=1) for i in range(1, 5)], [
    move('tap', 18, ONCE, dict(
        ring=[(0, dict(sx=0.3, sy=0.3, alpha=255, ease=QUAD_OUT)), (10, dict(sx=1.0, sy=1.0, alpha=200)),
              ('end', dict(sx=1.2, sy=1.2, alpha=0))],
        **{'spark%d' % i: [(0, dict(x=0, y=0, sx=0.4, sy=0.4, alpha=255, ease=QUAD_OUT)),
                           ('end', dict(x=(30, 0, -30, 0)[i - 1], y=(0, 30, 0, -30)[i - 1], sx=0.8, sy=0.8,
                                        alpha=0))] for i in range(1, 5)})),
])

ARMATURES = [CLICK_EFFECT]
