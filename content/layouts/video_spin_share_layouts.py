#!/usr/bin/env python3
"""Writes the layouts of the map's extras: the rewarded-video dialog, the lucky spin (its
dialog and its wheel) and the share dialog with its ranking strip. Only tags, positions,
sizes, scales and z-orders matter to the game: the dialogs use the widgets as places.

    python3 content/layouts/video_spin_share_layouts.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # keep the content folder free of caches
from layoutkit import image, label, panel, title_ribbon, write_layout as layout  # noqa: E402


# The rewarded-video dialog (design coordinates of the 1280 x 720 screen).
layout("sd/uiPanels/MovieDialog.ExportJson", 1280, 720, ["PublicRes", "ExtrasRes"], [
    image("board", 3030, 640, 360, "dialogBoard.png", z=0, w=720, h=480),
    title_ribbon("ribbon", 3060, 640, 554, 640, z=2),
    panel("title", 3022, 640, 562, 400, 60, z=3),
    image("reel", 3038, 420, 370, "movieReel.png", z=2, scale=0.8),
    image("clapper", 3054, 860, 370, "movieClapper.png", z=2, scale=0.8),
    panel("message", 3049, 640, 470, 460, 80, z=3),
    image("rewardBoard", 3047, 640, 340, "boardIn1.png", z=1, w=300, h=130),
    image("action", 3048, 640, 190, "dialogBtn3.png", z=3),
    image("close", 3018, 975, 575, "closeBtn.png", z=3),
])

# The lucky spin dialog: the wheel on the left, the offer on the right.
layout("sd/uiPanels/AwardDialog.ExportJson", 1280, 720, ["PublicRes", "ExtrasRes"], [
    image("board", 2330, 640, 350, "dialogBoard.png", z=0, w=960, h=580),
    title_ribbon("ribbon", 2350, 640, 595, 560, z=2),
    panel("title", 2337, 640, 603, 400, 60, z=3),
    panel("wheel", 2333, 420, 318, 470, 470, z=2),
    image("tryBoard", 2334, 885, 490, "boardIn1.png", z=1, w=380, h=110),
    panel("try", 2338, 885, 490, 360, 100, z=2),
    panel("spin", 2336, 885, 350, 200, 90, z=3),
    panel("noteBoard", 2335, 885, 215, 350, 64, z=1),
    label("freeTomorrow", 4638, 885, 215, z=2),
    image("close", 2339, 1095, 612, "closeBtn.png", z=3),
])

# The wheel, centred on its container: the wheel image turns, the rim and the bulbs do not.
layout("effects/luckSpin/LuckSpin.ExportJson", 470, 470, ["luckSpinTexture"], [
    image("stand", 2340, 0, -230, "luckSpinStand.png", z=0),
    image("wheel", 2342, 0, 0, "luckSpinWheel.png", z=1),
    image("rim", 2343, 0, 0, "luckSpinRim.png", z=2),
    panel("light", 2345, 0, 0, 10, 10, z=3),
    image("hub", 2341, 0, 0, "luckSpinHub.png", z=4),
    panel("pointer", 2344, 0, 218, 60, 90, z=5),
])

# The share dialog: the picture on the left, the text on the right.
layout("sd/uiPanels/ShareDialog.ExportJson", 1280, 720, ["PublicRes", "ExtrasRes"], [
    image("board", 4618, 640, 360, "dialogBoard.png", z=0, w=860, h=520),
    title_ribbon("ribbon", 4640, 640, 574, 680, z=2),
    panel("title", 4619, 640, 582, 400, 60, z=3),
    panel("picture", 4623, 440, 360, 300, 260, z=2),
    panel("text", 4620, 800, 390, 420, 300, z=2),
    panel("share", 4621, 640, 170, 220, 90, z=3),
    panel("bonus", 4639, 800, 250, 300, 40, z=2),
    image("close", 4622, 1045, 590, "closeBtn.png", z=3),
])

# The ranking strip of the passed-friends share: the player above the friend passed. The light
# scores stand on dark plates (round ends whole, the middle stretches) as tall as their outlined
# digits and a little room (Thai line boxes are taller); the names have the rows' upper halves
# from the head on, clear of the dialog's text beside the strip.
PLATE_INSETS = (18, 18, 28, 4)
layout("sd/uiPanels/VelmoraRanking.ExportJson", 300, 260, ["PublicRes"], [
    image("meRow", 4626, 0, 60, "shareRankRow.png", z=0, w=300, h=110),
    image("friendRow", 4627, 0, -60, "shareRankRow.png", z=0, w=300, h=110),
    panel("meRank", 4631, -120, 60, 40, 40, z=2),
    panel("meHead", 4629, -60, 60, 80, 80, z=2),
    panel("meName", 4633, 64, 84, 164, 40, z=2),
    panel("meScore", 4635, 60, 36, 140, 48, z=2),
    image("meScorePlate", 4637, 60, 36, "scorePlate.png", z=1, w=140, h=48, insets=PLATE_INSETS),
    panel("friendRank", 4632, -120, -60, 40, 40, z=2),
    panel("friendHead", 4630, -60, -60, 80, 80, z=2),
    panel("friendName", 4634, 64, -36, 164, 40, z=2),
    panel("friendScore", 4636, 60, -84, 140, 48, z=2),
    image("friendScorePlate", 4641, 60, -84, "scorePlate.png", z=1, w=140, h=48, insets=PLATE_INSETS),
])
