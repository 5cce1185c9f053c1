#!/usr/bin/env python3
"""Writes the inbox's layouts: the dialog (a table of requests between the title and a row of
select-all and accept) and one row of the table. Only tags, positions, sizes, scales and
z-orders matter to the game: the dialog and the rows use the widgets as places. The table
itself stands 40 points below the dialog's centre, so the table area is placed there.

    python3 content/layouts/inbox_layouts.py           # write the layouts
    python3 content/layouts/inbox_layouts.py --check   # fail when they are out of date
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # keep the content folder free of caches
from layoutkit import image, layout_text, panel, sync_files  # noqa: E402

ROW_WIDTH, ROW_HEIGHT = 760, 115
PLATE_INSETS = (18, 18, 28, 4)  # scorePlate.png: round ends, plain middle

OUT = {
    # Design coordinates of the 1280 x 720 screen.
    "sd/uiPanels/MessageDialog.ExportJson": layout_text(1280, 720, ["PublicRes", "LevelRes"], [
        image("board", 2990, 640, 360, "dialogBoard.png", z=0, w=880, h=684),
        panel("title", 2992, 640, 618, 500, 60, z=3),
        image("table", 2991, 643, 320, "boardIn1.png", z=1, w=770, h=410),
        panel("selectAll", 2993, 300, 72, 60, 60, z=3, scale=0.6),
        # The yellow "Select all" caption needs a dark ground on the cream board.
        image("selectAllPlate", 2994, 446, 72, "scorePlate.png", z=2, w=224, h=56, insets=PLATE_INSETS),
        panel("selectAllCaption", 2996, 420, 72, 200, 60, z=3),
        panel("process", 2997, 900, 72, 200, 80, z=3),
        panel("close", 2999, 1065, 675, 80, 80, z=3),
    ]),
    # One row, in the row's own coordinates (the table's width by the row height).
    "sd/uiPanels/MessageTableCell.ExportJson": layout_text(ROW_WIDTH, ROW_HEIGHT, ["MessageRes", "PublicRes"], [
        image("bar", 3002, 380, 57, "MessageBar.png", z=0),
        panel("check", 3003, 58, 57, 90, 90, z=1, scale=0.6),
        panel("head", 3005, 150, 57, 90, 90, z=1, scale=0.85),
        panel("title", 3006, 215, 78, 400, 30, z=1),
        panel("content", 3007, 415, 40, 400, 40, z=1),
        panel("kind", 3004, 680, 57, 64, 64, z=1),
        panel("ask", 3008, 708, 34, 56, 56, z=2, scale=0.6),
    ]),
}


def main():
    return sync_files(OUT, "layouts/inbox_layouts.py")


if __name__ == "__main__":
    sys.exit(main())
