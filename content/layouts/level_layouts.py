#!/usr/bin/env python3
"""Writes the layouts of the level entry dialogs (level page, barrier dialogs, required cooking
ware) into sd/uiPanels/. Only tags, positions, sizes, scales, rotations and z-orders matter to
the game: the dialogs use the widgets as places.

    python3 content/layouts/level_layouts.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # keep the content folder free of caches
from layoutkit import image, label, panel, write_layout  # noqa: E402


def layout(file, width, height, sheets, children):
    write_layout(os.path.join("sd", "uiPanels", file), width, height, sheets, children)


# The level page (470 x 620, origin at its lower left corner).
layout("LevelInfoPage.ExportJson", 470, 620, ["LevelRes", "PublicRes"], [
    image("titleBg", 1261, 235, 560, "levelTitleBg.png", z=1),
    panel("title", 1226, 235, 566, 300, 60, z=2),
    # One board under the goal line, both rows and the premium heading and buttons.
    image("board", 1262, 235, 266, "levelBoard.png", z=0, w=440, h=324),
    panel("star1", 1290, 140, 470, 80, 80, z=3, scale=0.8, rot=-15),
    panel("star2", 1291, 235, 488, 80, 80, z=3),
    panel("star3", 1292, 330, 470, 80, 80, z=3, scale=0.8, rot=15),
    label("goal", 1716, 235, 400, z=2),
    panel("row1Icon", 1293, 120, 322, 56, 56, z=2),
    panel("row1Text", 1296, 160, 322, 160, 50, z=2),
    panel("row2Icon", 1294, 120, 258, 56, 56, z=2),
    panel("row2Text", 1297, 160, 258, 160, 50, z=2),
    label("organicTitle", 1274, 235, 202, z=2),
    image("organicRow", 1276, 235, 132, "levelBoard.png", z=0, w=300, h=90),
    image("market", 2112, 128, 52, "dialogBtn6.png", z=1, scale=0.9),
    image("play", 1289, 340, 52, "dialogBtn2.png", z=1, scale=0.95),
])

DIALOG_BOARD = image("board", 1, 640, 360, "dialogBoard.png", z=0, w=640, h=440)
CLOSE = 905, 548

# Star barrier (1280 x 720 design, moved into a content node at the window centre).
layout("RequireCollectedStar.ExportJson", 1280, 720, ["PublicRes", "LevelRes"], [
    DIALOG_BOARD,
    panel("title", 2628, 640, 520, 400, 60, z=2),
    image("starIcon", 2638, 600, 450, "starIcon.png", z=2),
    panel("starCount", 2639, 680, 450, 120, 50, z=2),
    panel("status", 2632, 640, 385, 500, 60, z=2),
    panel("notEnough", 2633, 640, 305, 400, 100, z=2),
    panel("unlockNow", 3343, 640, 236, 300, 40, z=2),
    panel("unlock", 2629, 640, 178, 200, 80, z=3),
    panel("close", 2634, CLOSE[0], CLOSE[1], 80, 80, z=3),
])

# Friend-help barrier.
layout("RequireFriendHelp.ExportJson", 1280, 720, ["PublicRes", "LevelRes"], [
    DIALOG_BOARD,
    panel("title", 2578, 640, 520, 400, 60, z=2),
    image("head1", 2587, 530, 440, "headSlot.png", z=2),
    image("head2", 2588, 640, 440, "headSlot.png", z=2),
    image("head3", 2589, 750, 440, "headSlot.png", z=2),
    panel("status", 2583, 640, 360, 500, 60, z=2),
    panel("content", 2585, 640, 300, 400, 100, z=2),
    panel("unlockNow", 3344, 770, 240, 260, 40, z=2),
    panel("ask", 2580, 505, 178, 200, 80, z=3),
    panel("unlock", 2579, 770, 178, 200, 80, z=3),
    panel("close", 2586, CLOSE[0], CLOSE[1], 80, 80, z=3),
])

# Required cooking ware.
layout("RequireCookingware.ExportJson", 1280, 720, ["PublicRes", "LevelRes"], [
    image("board", 1325, 640, 360, "dialogBoard.png", z=0, w=640, h=480),
    label("title", 1327, 640, 548, z=2),
    label("text", 1328, 640, 500, z=2),
    image("ware", 1329, 640, 300, "wareBox.png", z=1, w=170, h=130),
    image("getIt", 1330, 640, 172, "dialogBtn5.png", z=3),
    image("close", 1341, CLOSE[0], CLOSE[1] + 20, "closeBtn.png", z=3),
])
