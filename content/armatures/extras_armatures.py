"""The title panel's animated emblem, described for build_armatures.py: the board with its
plate and cutlery breathes, the chef's toque bobs above it and three stars twinkle."""

from kitchen_armatures import LOOP, SINE_IN_OUT, bone, effect, move, pulse


def twinkle(offset, dr):
    """A star that grows, turns and fades, starting at frame offset."""
    return [(0, dict(sx=0.3, sy=0.3, alpha=0)), (offset, dict(sx=0.3, sy=0.3, alpha=0)),
            (offset + 20, dict(sx=1.1, sy=1.1, rot=45, alpha=255, ease=SINE_IN_OUT)),
            (offset + 40, dict(sx=0.3, sy=0.3, rot=90, alpha=0)), ('end', dict(sx=0.3, sy=0.3, alpha=0))]


GAME_TITLE = effect('gameTitle', [
    bone('plate', ['title_plate.png'], x=0, y=-20, z=0),
    bone('hat', ['title_hat.png'], x=0, y=92, z=1),
    bone('star1', ['title_star.png'], x=-230, y=60, z=2),
    bone('star2', ['title_star.png'], x=236, y=48, z=2),
    bone('star3', ['title_star.png'], x=150, y=110, z=2),
], [
    move('idle', 120, LOOP, {
        'plate': pulse(120, 1.0, 1.03),
        'hat': [(0, dict(y=0, rot=-4, ease=SINE_IN_OUT)), (60, dict(y=10, rot=4, ease=SINE_IN_OUT)),
                ('end', dict(y=0, rot=-4))],
        'star1': twinkle(0, 120),
        'star2': twinkle(40, 120),
        'star3': twinkle(70, 120),
    }),
])

ARMATURES = [GAME_TITLE]
