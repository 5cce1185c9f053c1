"""The guides' armatures, described for build_armatures.py in the format of
customer_armatures.py: the arrow that points at a guide's hole (it points down; the mask
flips it to point up from below), and the hand that shows how to rub a dirty table clean.
"""

from customer_armatures import LOOP, SINE_IN_OUT, bone, effect, move

GUIDE_ARROW = effect('guideArrow', [bone('arrow', ['guideArrow_arrow.png'], z=0)], [
    move('point', 40, LOOP, dict(
        arrow=[(0, dict(y=0, ease=SINE_IN_OUT)), (20, dict(y=18, ease=SINE_IN_OUT)), ('end', dict(y=0))])),
])

TEACH_CLEAN_TABLE = effect('teachCleanTable', [bone('hand', ['teachCleanTable_hand.png'], z=0)], [
    move('rub', 48, LOOP, dict(
        hand=[(0, dict(x=-60, y=0, rot=-8, ease=SINE_IN_OUT)), (12, dict(x=60, y=10, rot=8, ease=SINE_IN_OUT)),
              (24, dict(x=-60, y=20, rot=-8, ease=SINE_IN_OUT)), (36, dict(x=60, y=10, rot=8, ease=SINE_IN_OUT)),
              ('end', dict(x=-60, y=0, rot=-8))])),
])

ARMATURES = [GUIDE_ARROW, TEACH_CLEAN_TABLE]
