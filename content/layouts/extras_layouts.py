#!/usr/bin/env python3
"""Writes the layouts of the map's title panel, settings dialog and notices (Christmas map,
rate prompt). Only tags, positions, sizes, scales and z-orders matter to the game: the dialogs
use the widgets as places. The title panel stands in window coordinates, so it has one layout
per screen class; the others are designed at 1280 x 720 and moved into a centred content node.

    python3 content/layouts/extras_layouts.py          # rewrite the layouts
    python3 content/layouts/extras_layouts.py --check  # fail when they are out of date
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # keep the content folder free of caches
from layoutkit import layout_text, panel, sync_files, title_ribbon  # noqa: E402
from layoutkit import image as kit_image  # noqa: E402

OUT = {}


def image(name, tag, x, y, frame, z=0, w=None, h=None, cap=32):
    return kit_image(name, tag, x, y, frame, z=z, w=w, h=h, insets=(cap, 2 * cap))


def layout(path, width, height, sheets, children):
    OUT[path] = layout_text(width, height, sheets, children)


# Title panel, per screen class: the picture fills the window, the title sits in the upper
# half, "play" below it and the login button in the lower right corner.
for folder, (w, h) in {"sd/uiPanels": (1280, 720), "960x640": (960, 640), "1024x768": (1024, 768)}.items():
    s = w / 1280.0
    layout(folder + "/MainPage.json", w, h, ["PublicRes"], [
        panel("background", 4, w / 2, h / 2, w, h, z=0),
        panel("title", 5, w / 2, round(h * 0.64), 600, 260, z=2, scale=round(s, 3)),
        panel("play", 6, w / 2, round(h * 0.25), 220, 90, z=3, scale=round(s, 3)),
        panel("login", 7, round(w - 200 * s), round(70 * s), 300, 90, z=3, scale=round(0.9 * s, 3)),
    ])

# Settings: a board with the title, the two switches side by side, invite and login below.
layout("sd/uiPanels/SettingDialog.ExportJson", 1280, 720, ["PublicRes"], [
    image("board", 1314, 640, 350, "dialogBoard.png", z=0, w=640, h=460),
    panel("inner", 1315, 640, 330, 560, 300, z=1),
    panel("decoration", 1316, 640, 560, 360, 96, z=1),
    panel("title", 1321, 640, 530, 400, 60, z=2),
    panel("music", 1317, 540, 400, 120, 120, z=2),
    panel("sound", 1318, 740, 400, 120, 120, z=2),
    panel("invite", 1319, 505, 255, 180, 80, z=2),
    panel("login", 1320, 760, 255, 300, 80, z=2),
    panel("close", 1322, 935, 555, 80, 80, z=3),
])

# Christmas map notice: Santa on the left, the text on the right, confirm below.
layout("sd/uiPanels/ChristmasMapOpenDialog.ExportJson", 1280, 720, ["PublicRes", "MapRes"], [
    image("board", 5085, 640, 360, "dialogBoard.png", z=0, w=580, h=440),
    panel("santa", 5096, 640, 455, 180, 220, z=1),
    panel("text", 5093, 640, 300, 540, 80, z=2),
    panel("confirm", 5094, 640, 205, 200, 80, z=3),
    panel("close", 5095, 905, 555, 80, 80, z=3),
])

# Rate prompt: title on a ribbon, a short text, "rate now".
layout("sd/uiPanels/RateDialog.ExportJson", 1280, 720, ["PublicRes"], [
    image("board", 3920, 640, 360, "dialogBoard.png", z=0, w=660, h=360),
    title_ribbon("ribbon", 3933, 640, 452, 620),
    panel("title", 3923, 640, 460, 420, 60, z=2),
    panel("text", 3930, 640, 380, 500, 120, z=2),
    panel("review", 3931, 640, 255, 200, 80, z=3),
    panel("close", 3932, 945, 515, 80, 80, z=3),
])


def main():
    return sync_files(OUT, "layouts/extras_layouts.py")


if __name__ == "__main__":
    sys.exit(main())
