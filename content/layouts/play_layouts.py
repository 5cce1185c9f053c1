#!/usr/bin/env python3
"""Writes the play screen of the 3:2 and 4:3 screen classes from the 16:9 one.

The 16:9 play screen (sd/GamingScene.json, 1280 x 720) is the authored one. The other classes
show the same kitchen at the class's art scale k (0.75 for 960 x 640, 0.8 for 1024 x 768), standing
on the bottom edge. The taller screen's room left over (its extra height in 16:9 points, E) is not
left as bare wall: it deepens the kitchen floor between the work counter and the service counter.
So the work counter with its materials keeps its 16:9 place (times k), the service counter with
the seats, the wall and the recipe board go up by E (as far below the top edge as on 16:9), and
what stands on the floor (the cooking wares, the trash, the chef's points) goes up in between, in
proportion to its height on the floor. The clock keeps its distance from the top edge. Pictures drawn at the class's scale already (the service
counter) keep their scale; everything else (placeholder rectangles, customers, the chef, cooking
wares, the recipe board's places) is scaled by k.

The HUD's bars (uiPanels/Gaming_*.ExportJson) have one layout for every class: the HUD scales
each bar by the screen's scale, and their pictures are drawn once at full size ("fullSize" in
art/GamingRes/sheet.json), so nothing in a bar shrinks twice.

It also writes the taller kitchen backgrounds of those classes (art/gamingBg3x2 and
art/gamingBg4x3) from the 16:9 pictures in art/gamingBgWide: the same picture with its dining room
and service counter (and seasonal decorations) moved up by E/2, its floor tiles carried up under
them and its wall carried up to the top.

    python3 content/layouts/play_layouts.py           # write
    python3 content/layouts/play_layouts.py --check   # fail when a written file is out of date
"""

import copy
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # keep the content folder free of caches
from layoutkit import CONTENT, sync_files  # noqa: E402

BASE = "sd/GamingScene.json"
# Screen class folder -> (design width, design height, art scale k).
CLASSES = {
    "960x640": (960, 640, 0.75),
    "1024x768": (1024, 768, 0.8),
}
BACKGROUND_FOLDERS = {"960x640": "gamingBg3x2", "1024x768": "gamingBg4x3"}
# Nodes whose pictures come from sheets drawn at every class's own scale (the service counter;
# the recipe board and its name plate, "tip_board.png" and "tipBar.png" of the class's GamingRes).
CLASS_SCALED_ART = {"counter", "tipBar", "tipBoardImage"}
# Nodes that keep their distance from the top edge of the screen.
TOP_ANCHORED = {"clock"}
BACKGROUND_TAG = 15000
PLACEHOLDER_SIZE = 16  # rect.png
# The kitchen floor in 16:9 points, y up: what stands at or below FLOOR_LOW (the work counter with
# its materials) keeps its place, what stands at or above FLOOR_HIGH (the service counter and
# everything behind it) goes up by the whole share of the extra height.
FLOOR_LOW = 220
FLOOR_HIGH = 380
# The background's groups that stand on or behind the service counter (moved up), and its rects
# carried up: the wall to the top, the floor tiles to the counter.
MOVED_GROUPS = ("diningRoom", "seasonal", "serviceCounter")


def rounded(v):
    v = round(v, 3)
    return int(v) if v == int(v) else v


def floor_share(height, k):
    """How far (16:9 points) the service counter goes up at this class: the whole extra height,
    so the dining room stands as far below the top edge as on 16:9 (half of it left a band of
    bare wall above the windows)."""
    return rounded(height / k - 720)


def raised(y, rise):
    """A 16:9 height (y up) on the class's deeper floor."""
    if y <= FLOOR_LOW:
        return y
    if y >= FLOOR_HIGH:
        return y + rise
    return y + rise * (y - FLOOR_LOW) / (FLOOR_HIGH - FLOOR_LOW)


def class_layout(base, width, height, k):
    doc = copy.deepcopy(base)
    rise = floor_share(height, k)
    for node in doc["gameobjects"]:
        if node["objecttag"] == BACKGROUND_TAG:
            node["x"], node["y"] = rounded(width / 2), rounded(height / 2)
            node["scalex"], node["scaley"] = rounded(width / PLACEHOLDER_SIZE), rounded(height / PLACEHOLDER_SIZE)
            continue
        node["x"] = rounded(node["x"] * k)
        node["y"] = rounded(height - (720 - node["y"]) * k if node["name"] in TOP_ANCHORED
                            else raised(node["y"], rise) * k)
        if node["name"] not in CLASS_SCALED_ART:
            node["scalex"] = rounded(node["scalex"] * k)
            node["scaley"] = rounded(node["scaley"] * k)
    return json.dumps(doc, indent=1, ensure_ascii=False) + "\n"


def tall_background(svg, width, height, k):
    """The 1280 x 720 picture in a frame of the class's aspect: the dining room, the service
    counter and the seasonal decorations moved up by the floor's share of the extra height, the
    floor tiles (and the counter's shadow on them) carried up under the counter, the wall (the
    rect with id="wall", from y 0 down) carried up to the top."""
    extra = rounded(height / k - 720)
    rise = floor_share(height, k)
    head = re.match(r'<svg [^>]*width="1280" height="720" viewBox="0 0 1280 720">', svg)
    wall = re.search(r'<rect id="wall" x="0" y="0" width="1280" height="([0-9.]+)"( [^>]*)/>', svg)
    tiles = re.search(r'<rect id="tiles" x="0" y="([0-9.]+)" width="1280" height="([0-9.]+)"', svg)
    shadow = re.search(r'<rect id="counterShadow" ', svg)
    if not head or not wall or not tiles or not shadow:
        raise SystemExit("play_layouts.py: a background without the expected frame, wall, tiles or shadow")
    tall = rounded(720 + extra)
    svg = svg.replace(head.group(0), head.group(0).replace('height="720" viewBox="0 0 1280 720"',
                                                           'height="%s" viewBox="0 -%s 1280 %s"' % (tall, extra, tall)))
    # The wall lies in the moved dining room: from the top of the frame, in its own coordinates.
    above = rounded(extra - rise)
    grown = '<rect id="wall" x="0" y="-%s" width="1280" height="%s"%s/>' % (
        above, rounded(above + float(wall.group(1))), wall.group(2))
    svg = svg.replace(wall.group(0), grown)
    svg = svg.replace(tiles.group(0), '<rect id="tiles" x="0" y="%s" width="1280" height="%s"' % (
        rounded(float(tiles.group(1)) - rise), rounded(float(tiles.group(2)) + rise)))
    lift = ' transform="translate(0 -%s)"' % rise
    svg = svg.replace(shadow.group(0), shadow.group(0) + lift[1:] + " ")
    for group in MOVED_GROUPS:
        svg = svg.replace('<g id="%s"' % group, '<g id="%s"%s' % (group, lift))
    return svg


def outputs():
    out = {}
    with open(os.path.join(CONTENT, "layouts", BASE), encoding="utf-8") as f:
        base = json.load(f)
    wide = os.path.join(CONTENT, "art", "gamingBgWide")
    for folder, (width, height, k) in CLASSES.items():
        out[os.path.join("layouts", folder, "GamingScene.json")] = class_layout(base, width, height, k)
        art = BACKGROUND_FOLDERS[folder]
        out[os.path.join("art", art, "sheet.json")] = json.dumps(
            {"kind": "images", "outputs": [{"dir": folder, "scale": k}]}, indent=2) + "\n"
        for name in sorted(os.listdir(os.path.join(wide, "gamingBg"))):
            with open(os.path.join(wide, "gamingBg", name), encoding="utf-8") as f:
                out[os.path.join("art", art, "gamingBg", name)] = tall_background(f.read(), width, height, k)
    return out


if __name__ == "__main__":
    sys.exit(sync_files(outputs(), "layouts/play_layouts.py", root=CONTENT))
