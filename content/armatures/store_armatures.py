"""The store's effect armatures, described for build_armatures.py: the signal bars of the
purchase dialog's "connecting" state and the spinner of its "waiting" state (also the busy
indicator's)."""

from kitchen_armatures import LOOP, SINE_IN_OUT, bone, effect, move

SIGNAL = effect('signalIntensity', [
    bone('bar1', ['signal_bar1.png'], x=-30, y=-14, z=0),
    bone('bar2', ['signal_bar2.png'], x=-10, y=-6, z=1),
    bone('bar3', ['signal_bar3.png'], x=10, y=2, z=2),
    bone('bar4', ['signal_bar4.png'], x=30, y=10, z=3),
], [
    move('search', 80, LOOP, {
        'bar%d' % i: [(0, dict(alpha=60)), (10 + 12 * i, dict(alpha=60)), (14 + 12 * i, dict(alpha=255)),
                      (72, dict(alpha=255)), ('end', dict(alpha=60))]
        for i in range(1, 5)
    }),
])

CONNECTING = effect('connecting', [
    bone('dot%d' % i, ['connecting_dot.png'], x=round(34 * __import__('math').sin(i * 0.7854), 2),
         y=round(34 * __import__('math').cos(i * 0.7854), 2), z=i)
    for i in range(8)
], [
    move('spin', 64, LOOP, {
        'dot%d' % i: [(0, dict(sx=0.5, sy=0.5, alpha=90)), (i * 8, dict(sx=0.5, sy=0.5, alpha=90)),
                      (i * 8 + 4, dict(sx=1.1, sy=1.1, alpha=255, ease=SINE_IN_OUT)),
                      (i * 8 + 16 if i * 8 + 16 < 63 else 62, dict(sx=0.5, sy=0.5, alpha=90)),
                      ('end', dict(sx=0.5, sy=0.5, alpha=90))]
        for i in range(8)
    }),
])

ARMATURES = [SIGNAL, CONNECTING]
