#!/usr/bin/env python3
"""Writes the pictures and layouts of the three world maps from the map design.

    python3 content/art/worldmap.py          # rewrite the part pictures and layouts
    python3 content/art/worldmap.py --check  # fail when they are out of date

One road winds through every part of a map. The levels of each part (content/db/generator/
mapdesign.py) sit on it at even steps, a barrier right after its level; the part's layout
(content/layouts/sd/maps/...) places them with the tags the map reads (10000 + level, the
barrier id, carrier path points, animals, armatures and still images), and the part's picture
(content/art/maps...) draws the ground, the road and the scenery of the part's region around
them. Everything is seeded, so the same design always gives the same files.
"""

import json
import math
import os
import random
import sys

sys.dont_write_bytecode = True
ART = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(ART)
sys.path.insert(0, os.path.join(CONTENT, "db", "generator"))
sys.path.append(os.path.join(CONTENT, "layouts"))

import mapdesign as M  # noqa: E402
import mapscenery as S  # noqa: E402
from layoutkit import sync_files  # noqa: E402

PART = 1024.0
ROAD_HALF = 32.0  # half the road's width, outline included
# The map scene's buttons at each side (inbox, menu, settings, gift, market, ...) stand in a
# column 56 units from the edge, about 44 either side of it, at every screen class (the map's
# 1024 units span the screen's width): with a margin, this much of each side is theirs.
EDGE_COLUMN = 108
# How far the demo stage reaches from its button's centre: its lamps to the left, the player's
# head beside the button to the right.
DEMO_STAGE_LEFT = 78
DEMO_STAGE_RIGHT = 120

OUT_SVG = {1: os.path.join(ART, "maps", "maps"), 2: os.path.join(ART, "mapsChristmas", "maps", "christmas"),
           3: os.path.join(ART, "mapsFestora", "maps", "festora")}
OUT_LAYOUT = {1: os.path.join(CONTENT, "layouts", "sd", "maps"),
              2: os.path.join(CONTENT, "layouts", "sd", "maps", "christmas"),
              3: os.path.join(CONTENT, "layouts", "sd", "maps", "festora")}


# ---------------------------------------------------------------------------------------------
# The road
# ---------------------------------------------------------------------------------------------

def catmull_rom(points, samples=24):
    """A smooth curve through the points (uniform Catmull-Rom), as a dense list of points."""
    out = []
    pts = [points[0]] + points + [points[-1]]
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for k in range(samples):
            t = k / float(samples)
            t2, t3 = t * t, t * t * t
            x = 0.5 * (2 * p1[0] + (-p0[0] + p2[0]) * t + (2 * p0[0] - 5 * p1[0] + 4 * p2[0] - p3[0]) * t2
                       + (-p0[0] + 3 * p1[0] - 3 * p2[0] + p3[0]) * t3)
            y = 0.5 * (2 * p1[1] + (-p0[1] + p2[1]) * t + (2 * p0[1] - 5 * p1[1] + 4 * p2[1] - p3[1]) * t2
                       + (-p0[1] + 3 * p1[1] - 3 * p2[1] + p3[1]) * t3)
            out.append((x, y))
    out.append(points[-1])
    return out


class Road:
    """The road of a whole map in map coordinates (x, y up; part p spans y 1024(p-1)..1024p)."""

    def __init__(self, map_type):
        rng = random.Random(1000 + map_type)
        themes = [S.theme_of(map_type, p, lv) for p, lv in enumerate(M.part_levels(map_type), start=1)]
        parts = M.MAPS[map_type]["parts"]
        bands = M.part_bands(map_type)
        pts = []
        start_y = -560.0 if map_type == 1 else bands[0][0] - 160.0
        pts.append((512.0, start_y))
        side = 1 if map_type != 2 else -1
        if map_type == 1:
            pts.append((400.0, -250.0))
        for p in range(1, parts + 1):
            base = PART * (p - 1)
            lo, hi = bands[p - 1]
            if p == parts:
                hi = hi + 60.0
            fractions = [0.0, 0.25, 0.5, 0.75] if hi - lo > 600 else [0.5]
            sea = themes[p - 1].sea
            centre = 512.0 - 70.0 * sea
            swing = (170, 240) if sea else (240, 330)
            for f in fractions:
                y = base + lo + (hi - lo) * f if len(fractions) == 1 else base + PART * f
                if f == 0.0 and p == 1 and map_type != 1:
                    continue
                if f == 0.0:
                    near_sea = sea or themes[p - 2].sea if p > 1 else sea
                    x = 512.0 - 70.0 * near_sea + rng.uniform(-100, 100)
                else:
                    x = centre + side * rng.uniform(*swing)
                    side = -side
                if y <= pts[-1][1] + 80:
                    continue
                pts.append((x, y))
        end_y = PART * (parts - 1) + bands[-1][1] + 90.0
        pts.append((512.0, end_y))
        self.points = catmull_rom(pts)
        self.length = [0.0]
        for a, b in zip(self.points, self.points[1:]):
            self.length.append(self.length[-1] + math.hypot(b[0] - a[0], b[1] - a[1]))
        self.end = self.points[-1]
        self.start = self.points[0]

    def at(self, s):
        """The point at arclength s."""
        s = max(0.0, min(s, self.length[-1]))
        lo, hi = 0, len(self.length) - 1
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if self.length[mid] <= s:
                lo = mid
            else:
                hi = mid
        a, b = self.points[lo], self.points[hi]
        seg = self.length[hi] - self.length[lo]
        t = 0.0 if seg == 0 else (s - self.length[lo]) / seg
        return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)

    def arclength_at_y(self, y):
        """The first arclength where the road reaches height y."""
        for i, (a, b) in enumerate(zip(self.points, self.points[1:])):
            if (a[1] - y) * (b[1] - y) <= 0 and a[1] != b[1]:
                t = (y - a[1]) / (b[1] - a[1])
                return self.length[i] + (self.length[i + 1] - self.length[i]) * t
        return self.length[-1] if y > self.points[-1][1] else 0.0

    def distance(self, x, y):
        best = 1e9
        for a, b in zip(self.points[::2], self.points[2::2]):
            dx, dy = b[0] - a[0], b[1] - a[1]
            l2 = dx * dx + dy * dy
            t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((x - a[0]) * dx + (y - a[1]) * dy) / l2))
            px, py = a[0] + dx * t, a[1] + dy * t
            best = min(best, math.hypot(x - px, y - py))
        return best

    def local_points(self, part, margin=80.0):
        """The road's points that show in part p, with some beyond its edges, in local
        coordinates; with their arclengths."""
        base = PART * (part - 1)
        out = []
        for (x, y), s in zip(self.points, self.length):
            if base - margin <= y <= base + PART + margin:
                out.append((x, y - base, s))
        return out


# ---------------------------------------------------------------------------------------------
# What each part holds
# ---------------------------------------------------------------------------------------------

class Part:
    def __init__(self, map_type, index, road):
        self.map_type = map_type
        self.index = index
        self.base = PART * (index - 1)
        self.levels = M.part_levels(map_type)[index - 1]
        self.barrier_levels = M.part_barriers(map_type)[index - 1]
        self.band = M.part_bands(map_type)[index - 1]
        self.road = road
        self.rng = random.Random(map_type * 1000 + index)
        self.level_pos = {}    # level -> local (x, y)
        self.barrier_pos = {}  # barrier id -> local (x, y)
        self.carrier_path = {}  # tag -> local (x, y)
        self.decorations = []  # (tag, x, y, z, scale x, scale y, rotation)
        self.rabbit_walks = {}  # rabbit tag: how far it hops
        self.stills = []       # (tag, x, y, z, scale)
        self.taken = []        # (x, y, radius) of things placed, for the scenery
        self.ground = []       # flat SVG under the road
        self.scenery = []      # (y, SVG) standing things, drawn back to front
        self.counters = {}     # map-animation record -> nodes made
        self.theme = S.theme_of(map_type, index, self.levels)
        self.place_items()

    def add_decoration(self, record, x, y, z=1, sx=1.0, sy=1.0, rot=0.0):
        """A layout node for an armature of the map-animation table (birds take 1010-1019)."""
        first = 1010 if record == 101 else record * 10
        n = self.counters.get(record, 0)
        self.counters[record] = n + 1
        self.decorations.append((first + n, x, y, z, sx, sy, rot))
        self.taken.append((x, y, S.ARMATURE_RADIUS.get(record, 30)))

    def add_still(self, record, x, y, z=1, scale=1.0):
        n = self.counters.get(record, 0)
        self.counters[record] = n + 1
        self.stills.append((record * 10 + 1 + n, x, y, z, scale))

    def place_items(self):
        barriers = {b[2]: b for b in M.barriers_of(self.map_type)}
        items = []
        for lv in self.levels:
            items.append(("level", lv))
            if lv in barriers:
                items.append(("barrier", barriers[lv]))
        lo, hi = self.band
        s_lo = self.road.arclength_at_y(self.base + lo)
        s_hi = self.road.arclength_at_y(self.base + hi)
        step = (s_hi - s_lo) / len(items)
        for j, (kind, what) in enumerate(items):
            x, y = self.road.at(s_lo + (j + 0.5) * step)
            p = (round(x), round(y - self.base))
            if kind == "level":
                self.level_pos[what] = p
            else:
                self.barrier_pos[what[0]] = p
            self.taken.append((p[0], p[1], 70))
            self.taken.append((p[0] + 75, p[1], 45))  # a head beside the button
        if self.map_type == 1 and self.index == M.DEMO_PART:
            self.place_demo_stage()

    def place_demo_stage(self):
        """The demo level's button on its stage: the free place nearest to a spot beside
        level 1, clear of the road, its lamps and the player's head beside it clear of the map
        scene's edge-button columns (the map scrolls under those buttons)."""
        lx, ly = self.level_pos[1]
        aim = (lx + 170, ly + 60)
        lo = int(EDGE_COLUMN + DEMO_STAGE_LEFT)
        hi = int(PART - EDGE_COLUMN - DEMO_STAGE_RIGHT)
        spots = [(x, y) for x in range(lo, hi + 1, 10) for y in range(int(ly) - 40, int(ly) + 240, 10)]
        spots.sort(key=lambda p: math.hypot(p[0] - aim[0], p[1] - aim[1]))
        for x, y in spots:
            if self.free(x, y, 75):
                self.level_pos[M.DEMO_LEVEL] = (x, y)
                # Room for the stage and its lamps: nothing of the scenery stands in front.
                self.taken.append((x, y - 20, 110))
                self.scenery.append((y, demo_stage(x, y)))
                return
        raise ValueError("no room for the demo level's stage beside level 1")

    def free(self, x, y, r, road_gap=ROAD_HALF + 8):
        if not (r * 0.4 <= x <= PART - r * 0.4 and 10 <= y <= PART - 10):
            return False
        if self.road.distance(x, y + self.base) < road_gap + r:
            return False
        return all(math.hypot(x - a, y - b) >= r + c for a, b, c in self.taken)

    def find_spot(self, r, x_range=(0, PART), y_range=(20, PART - 20), tries=400, road_gap=ROAD_HALF + 8,
                  height=None):
        """A free place for something of radius r standing `height` tall (default 2r), whose top
        stays inside the part so the part above does not cut it."""
        top = PART - 4 - (height if height is not None else 2 * r)
        y_range = (y_range[0], min(y_range[1], top))
        if y_range[1] <= y_range[0]:
            return None
        for _ in range(tries):
            x = self.rng.uniform(*x_range)
            y = self.rng.uniform(*y_range)
            if self.free(x, y, r, road_gap):
                self.taken.append((x, y, r))
                return (round(x), round(y))
        return None


def demo_stage(x, y):
    """A round stage with two spotlights under the demo level's button."""
    body = S.shadow(66, 16, 10)
    body += '<ellipse cx="0" cy="8" rx="62" ry="22" fill="#8A3B2A"%s/>' % S.st(4)
    body += '<ellipse cx="0" cy="2" rx="58" ry="18" fill="#E0442E"/>'
    for dx in (-70, 70):
        body += '<rect x="%d" y="-44" width="8" height="52" rx="3" fill="#4A4A58"%s/>' % (dx - 4, S.st(2))
        body += '<path d="M%d,-44 l%d,-14 l%d,10 Z" fill="#FFC93C"%s/>' % (dx, -12 if dx < 0 else 12,
                                                                         14 if dx < 0 else -14, S.st(2))
    return S.g(x, y, body)


def place_carriers(part):
    for cid, name, level in M.CARRIERS[part.map_type]:
        if level not in part.levels:
            continue
        barrier = [b for b in M.barriers_of(part.map_type) if b[2] == level][0]
        bx, by = part.barrier_pos[barrier[0]]
        nx, ny = part.level_pos[level + 1]
        side = 1 if bx < 512 else -1
        start = (bx + side * 150, by - 40)
        carry = (nx + side * 150, ny + 30)
        leave = (carry[0] + side * 420, min(carry[1] + 520, 1200))
        for k, p in enumerate((start, carry, leave), start=1):
            part.carrier_path[cid * 10 + k] = (round(p[0]), round(p[1]))
        part.taken.append((start[0], start[1], 90))


RABBIT_WALK = 500  # the rabbit hops this far to the right and back (PKRabbit)
# Shorter hops where no band that long is free: its layout node's width says how far.
RABBIT_WALKS = (RABBIT_WALK, 400, 300, 200)
RABBIT_HALF_WIDTH = 40
RABBIT_HEIGHT = 100  # ears and hop included


# A level's button and the stars a won level shows over it (y up from the button's centre).
LEVEL_BOX = (-60, -55, 60, 100)


def rabbit_covers(part, x, y, walk=RABBIT_WALK):
    """What a rabbit standing at (x, y) would hop across: the part's planned standing things in
    front of it (a foot at (a, b), as wide as 2c and up to 2.9c tall, y up) whose foot is nearer
    than the rabbit's and whose box meets the band it hops through, and every level's button
    with its stars and every barrier (drawn over the rabbit, it seemed to walk over the stars)."""
    band = (x - RABBIT_HALF_WIDTH, y - 10, x + walk + RABBIT_HALF_WIDTH, y + RABBIT_HEIGHT)
    covered = [(a, b, c) for a, b, c in part.taken[part.planned_from:part.decorated_from]
               if b - 0.3 * c < y and band[0] < a + c and a - c < band[2] and band[1] < b + 2.9 * c
               and b - 0.3 * c < band[3]]
    for a, b in list(part.level_pos.values()) + list(part.barrier_pos.values()):
        if band[0] < a + LEVEL_BOX[2] and a + LEVEL_BOX[0] < band[2] and band[1] < b + LEVEL_BOX[3] \
                and b + LEVEL_BOX[1] < band[3]:
            covered.append((a, b, 0))
    return covered


def check_rabbits(parts):
    """Errors for every rabbit whose walk covers a level or scenery standing in front of it."""
    errors = []
    for part in parts:
        for tag, x, y, *_ in part.decorations:
            walk = part.rabbit_walks.get(tag, RABBIT_WALK)
            if 1100 <= tag <= 1119 and rabbit_covers(part, x, y, walk):
                errors.append("map %d part %d: the rabbit %d at (%d, %d) hops over a level or scenery in front of it at %s"
                              % (part.map_type, part.index, tag, x, y,
                                 ", ".join("(%d, %d)" % (a, b) for a, b, _ in rabbit_covers(part, x, y, walk))))
    return errors


def rabbit_walk(part):
    """Where a rabbit can hop its way to the right and back, and how far: the band it hops
    through stays clear of the levels' buttons with their stars and of the scenery of the part's
    picture that stands in front of it (a tree whose foot is nearer than the rabbit's, with its
    crown, a house, a pond), which the rabbit, drawn over the picture, would otherwise cover.
    What stands behind it may be passed in front of. The longest walk that finds a place; the
    band is kept free of what is placed later. None when the part has no such place."""
    # Its own seed: the part's other random choices stay as they were.
    rng = random.Random(part.map_type * 1000 + part.index + 7919)
    for walk in RABBIT_WALKS:
        # Random places first, then every place of a grid in a random order.
        tries = [(rng.uniform(RABBIT_HALF_WIDTH, PART - walk - RABBIT_HALF_WIDTH), rng.uniform(60, 880))
                 for _ in range(400)]
        grid = [(x, y) for x in range(RABBIT_HALF_WIDTH, int(PART - walk - RABBIT_HALF_WIDTH) + 1, 16)
                for y in range(60, 881, 16)]
        rng.shuffle(grid)
        for x, y in tries + grid:
            if rabbit_covers(part, x, y, walk):
                continue
            for k in range(0, walk + 1, 50):
                part.taken.append((x + k, y + RABBIT_HEIGHT / 2, RABBIT_HEIGHT / 2))
            return (round(x), round(y), walk)
    return None


def place_decorations(part):
    """Animals, armatures and still images of the part's region, away from road and items."""
    theme = part.theme
    last = part.index == M.MAPS[part.map_type]["parts"]
    if last and part.map_type in (1, 3):
        # The promotion placeholder beside the end of the road.
        ex, ey = part.road.end[0], part.road.end[1] - part.base
        spot = (ex + 210 if ex < 600 else ex - 210, ey - 60)
        part.taken.append((spot[0], spot[1], 80))
        part.decorations.append((5060, round(spot[0]), round(spot[1]), 4, 1.0, 1.0, 0.0))
    for record, count in theme.armatures:
        for _ in range(count):
            spot = part.find_spot(S.ARMATURE_RADIUS.get(record, 50))
            if spot:
                part.add_decoration(record, spot[0], spot[1])
    if theme.birds and part.rng.random() < 0.8:
        spot = part.find_spot(30, x_range=(40, 320), y_range=(80, 700))
        if spot:
            part.add_decoration(101, spot[0], spot[1], z=5)
    if theme.rabbits and part.rng.random() < 0.7:
        record = 110 + part.rng.randint(0, 1)
        spot = rabbit_walk(part)
        if spot:
            part.add_decoration(record, spot[0], spot[1], z=1)
            part.rabbit_walks[part.decorations[-1][0]] = spot[2]
    if theme.butterflies:
        for _ in range(part.rng.randint(1, 2)):
            spot = part.find_spot(25)
            if spot:
                part.add_decoration(134, spot[0], spot[1], z=4)
    for record, count in theme.stills:
        for _ in range(count):
            spot = part.find_spot(S.STILL_RADIUS.get(record, 30), road_gap=ROAD_HALF + 4)
            if spot:
                part.add_still(record, spot[0], spot[1])


# ---------------------------------------------------------------------------------------------
# Writing
# ---------------------------------------------------------------------------------------------

def node(tag, x, y, z=1, sx=1.0, sy=1.0, rot=0.0, name=None, width=0):
    options = {"name": name or "n%d" % tag, "tag": tag, "x": x, "y": y, "width": width, "height": 0,
               "ZOrder": z, "layoutType": 0, "colorType": 0, "clipAble": False,
               "backGroundImageData": {"path": "", "resourceType": 0}}
    if sx != 1.0:
        options["scaleX"] = sx
    if sy != 1.0:
        options["scaleY"] = sy
    if rot:
        options["rotation"] = rot
    return {"classname": "Panel", "options": options, "children": []}


def layout_json(part):
    children = []
    for lv, (x, y) in sorted(part.level_pos.items()):
        children.append(node(10000 + lv, x, y, 2, name="level%d" % lv))
    for bid, (x, y) in sorted(part.barrier_pos.items()):
        children.append(node(bid, x, y, 2, name="barrier%d" % bid))
    for tag, (x, y) in sorted(part.carrier_path.items()):
        children.append(node(tag, x, y, 3, name="carrier%d" % tag))
    for tag, x, y, z, sx, sy, rot in sorted(part.decorations):
        # A rabbit's width: how far it hops (the whole way when it is not given).
        walk = part.rabbit_walks.get(tag, RABBIT_WALK)
        children.append(node(tag, x, y, z, sx, sy, rot, width=walk if walk != RABBIT_WALK else 0))
    for tag, x, y, z, scale in sorted(part.stills):
        children.append(node(tag, x, y, z, scale, scale))
    doc = {"version": "1.2.0.1", "designWidth": 1024, "designHeight": 1024, "textures": [], "texturesPng": [],
           "widgetTree": {"classname": "Panel",
                          "options": {"name": "part%d" % part.index, "tag": 1, "x": 0, "y": 0, "width": 1024,
                                      "height": 1024, "layoutType": 0, "colorType": 0, "clipAble": False,
                                      "touchAble": False, "backGroundImageData": {"path": "", "resourceType": 0}},
                          "children": children},
           "animation": {"actionlist": []}}
    return json.dumps(doc, indent=1, sort_keys=True) + "\n"


def build_map(map_type):
    road = Road(map_type)
    parts = []
    for i in range(1, M.MAPS[map_type]["parts"] + 1):
        part = Part(map_type, i, road)
        place_carriers(part)
        parts.append(part)
    for part in parts:
        part.planned_from = len(part.taken)
        S.plan_part(part)
        part.decorated_from = len(part.taken)
        place_decorations(part)
        S.fill_part(part)
    return road, parts


def required_list(all_parts):
    """Content-check lines: every part's picture and layout with the tags of its levels and
    barriers, and every map animation the parts place."""
    lines = ["# Written by content/art/worldmap.py from the map design: each part's picture and layout,",
             "# whose nodes place the part's levels (10000 + level) and barriers (their ids), and the map",
             "# animations and still images the layouts use.", ""]
    for map_type, parts in all_parts:
        prefix = M.MAPS[map_type]["prefix"]
        for part in parts:
            lines.append("image %s%d.png %s%d.json" % (prefix, part.index, prefix, part.index))
            tags = [10000 + lv for lv in sorted(part.level_pos)] + sorted(part.barrier_pos)
            for k in range(0, len(tags), 14):
                lines.append("tags %s%d.json %s" % (prefix, part.index, " ".join(str(t) for t in tags[k:k + 14])))
    lines.append("")
    for aid, name, path in M.animation_rows():
        if path.endswith(".ExportJson"):
            lines.append("armature %s %s" % (path, name))
        else:
            lines.append("frame maps/animations/mapDesignRes.plist %s" % path)
    for aid, name, path, level in M.carrier_rows():
        lines.append("armature %s %s" % (path, name))
    return "\n".join(lines) + "\n"


def outputs():
    files = {}
    all_parts = []
    errors = []
    for map_type in (1, 2, 3):
        road, parts = build_map(map_type)
        all_parts.append((map_type, parts))
        errors += check_rabbits(parts)
        for part in parts:
            below = parts[part.index - 2].theme if part.index > 1 else None
            files[os.path.join(OUT_SVG[map_type], "part%d.svg" % part.index)] = S.part_svg(part, road, below)
            files[os.path.join(OUT_LAYOUT[map_type], "part%d.json" % part.index)] = layout_json(part)
        if map_type == 1:
            files[os.path.join(OUT_SVG[1], "part0.svg")] = S.part0_svg(road)
    files[os.path.join(CONTENT, "required", "map_parts.txt")] = required_list(all_parts)
    if errors:
        sys.exit("worldmap: " + "\nworldmap: ".join(errors))
    return files


def main(argv):
    return sync_files(outputs(), "art/worldmap.py", argv=argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
