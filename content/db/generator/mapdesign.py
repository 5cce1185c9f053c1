"""The three world maps: how many levels each has, which levels each map part shows, where the
barriers close the episodes, the carriers that take the player's head over a barrier, and the
animations placed on the maps.

Both the map-design database (build_sql.py) and the map art and layouts
(content/art/worldmap.py) are written from this module, so the parts, their layouts and the
level tables always agree.

Fixed levels the game's code relies on: barriers at 138, 258, 348 and 438 on the main map (a
lost barrier there is put back), the Christmas map from 168 and the Festora map from 408 (both
barrier levels), the lucky spin from 19 (the first level behind the first barrier).
"""

# Levels and parts of each map. The main map's barriers close every episode: after level 18,
# then every 30 levels.
MAIN_LEVEL_COUNT = 468
CHRISTMAS_LEVEL_COUNT = 30
FESTORA_LEVEL_COUNT = 15
MAIN_PARTS = 38
CHRISTMAS_PARTS = 4
FESTORA_PARTS = 3

MAIN_BARRIER_LEVELS = list(range(18, MAIN_LEVEL_COUNT, 30))  # 18, 48, ..., 438

# Local y band of each part where buttons stay on screen at rest. The Christmas and Festora
# maps start 200 below their container and end below the top of their last part.
FULL_BAND = (70, 954)

MAPS = {
    # map type: table names, file prefix, level count, levels per part, visible band per part
    1: dict(design="mapDesign", barriers="barriers", prefix="maps/part", levels=MAIN_LEVEL_COUNT,
            parts=MAIN_PARTS, key_base=0),
    2: dict(design="christmasMapDesign", barriers="christmasBarriers", prefix="maps/christmas/part",
            levels=CHRISTMAS_LEVEL_COUNT, parts=CHRISTMAS_PARTS, key_base=10000),
    3: dict(design="festoraMapDesign", barriers="festoraBarriers", prefix="maps/festora/part",
            levels=FESTORA_LEVEL_COUNT, parts=FESTORA_PARTS, key_base=20000),
}

STAR, FRIEND = "REQUIRE_STAR", "REQUIRE_FRIEND"

# The main map's demo level (level 0 of its level table, levels.py DEMO_LEVELS) stands on a
# stage beside level 1, on the map's first screen. No part lists it: it is outside the
# campaign's progress, open to every player.
DEMO_LEVEL = 0
DEMO_PART = 1


def main_barriers():
    rows = []
    for k, level in enumerate(MAIN_BARRIER_LEVELS):
        kind = STAR if k % 2 == 0 else FRIEND
        stars = int(5 * round(level * 2.2 / 5.0)) if kind == STAR else 0
        rows.append((8011 + k, kind, level, stars, 10 + 2 * k,
                     "barrierUnlock1" if kind == STAR else "barrierUnlock2",
                     "barrierStar.png" if kind == STAR else "barrierFriend.png"))
    return rows


# table: [(id, kind, level, stars required, gem price, unlock armature, button frame)]
BARRIERS = {
    "barriers": main_barriers(),
    "christmasBarriers": [(8051, FRIEND, 15, 0, 15, "barrierUnlock2", "barrierChris.png")],
    "festoraBarriers": [(8071, STAR, 8, 18, 12, "barrierUnlock1", "barrierFestora.png")],
}


def barriers_of(map_type):
    return BARRIERS[MAPS[map_type]["barriers"]]


def _split(total, weights):
    """Cuts 1..total into consecutive runs sized in proportion to the weights."""
    runs, start, acc, whole = [], 1, 0.0, float(sum(weights))
    for w in weights:
        acc += w
        end = int(round(total * acc / whole))
        runs.append(list(range(start, end + 1)))
        start = end + 1
    return runs


def part_bands(map_type):
    """Local y band of each part that is on screen when the map rests."""
    parts = MAPS[map_type]["parts"]
    if map_type == 1:
        bands = [FULL_BAND] * parts
        bands[0] = (90, 954)          # part 0 lies below; the first level sits low
        bands[-1] = (70, 640)         # the top 200 points show only while pulling; the
                                      # road ends below the last restaurant
    elif map_type == 2:
        bands = [(270, 954), FULL_BAND, FULL_BAND, (40, 200)]
    else:
        bands = [(270, 954), FULL_BAND, (70, 700)]
    return bands


def part_levels(map_type):
    """The levels of each part of a map, in part order."""
    info = MAPS[map_type]
    bands = part_bands(map_type)
    return _split(info["levels"], [hi - lo for lo, hi in bands])


def part_of_level(map_type, level):
    for i, levels in enumerate(part_levels(map_type), start=1):
        if level in levels:
            return i
    return 0


def part_barriers(map_type):
    """Barrier levels of each part: a barrier stands in the part of its level."""
    out = []
    for levels in part_levels(map_type):
        out.append([b[2] for b in barriers_of(map_type) if b[2] in levels])
    return out


# Armatures and still images placed on the maps (map-animation table: id, armature name,
# armature file, or for still images a sprite-frame name of "maps/animations/mapDesignRes").
# A layout node tagged t places record t // 10: birds 1010-1019, rabbits 1100-1119, ducks
# 1120-1129, other armatures 1001-6999, still images 7001-7999.
ANIMATION_DIR = "maps/animations/"
ARMATURES = [
    (101, "bird"), (110, "rabbit"), (111, "rabbitBrown"), (112, "duck"),
    (130, "windmill"), (131, "chimneySmoke"), (132, "fountain"), (133, "flag"), (134, "butterfly"),
    (135, "ferrisWheel"), (136, "snowman"), (137, "lantern"),
    (506, "promotionSign"), (508, "promotionBtn"),
]
STILL_IMAGES = [
    (700, "mapBench"), (701, "mapLamp"), (702, "mapSignpost"), (703, "mapFlowerBed"),
    (704, "mapWell"), (705, "mapGiftPile"), (706, "mapPumpkins"),
]


def animation_rows():
    rows = [(i, name, "%s%s/%s.ExportJson" % (ANIMATION_DIR, name, name)) for i, name in ARMATURES]
    rows += [(i, name, "%s.png" % name) for i, name in STILL_IMAGES]
    return rows


# Head carriers: (id, armature name, barrier level) per map. The carrier's part must also hold
# the level after the barrier (where the head lands); its path nodes are tagged id * 10 + 1..3.
CARRIER_ARMATURES = {"balloonCarrier": "balloonCarrier", "sleighCarrier": "sleighCarrier"}
CARRIERS = {
    1: [(900, "balloonCarrier", 78), (901, "balloonCarrier", 228), (902, "balloonCarrier", 318)],
    2: [(910, "sleighCarrier", 15)],
    3: [(920, "balloonCarrier", 8)],
}


def carrier_rows():
    rows = []
    for map_type in (1, 2, 3):
        for cid, name, level in CARRIERS[map_type]:
            rows.append((cid, name, "%s%s/%s.ExportJson" % (ANIMATION_DIR, name, name), level))
    return rows


def check():
    """Fails (ValueError) when the design breaks what the game relies on."""
    problems = []
    for map_type, info in MAPS.items():
        parts = part_levels(map_type)
        if len(parts) != info["parts"]:
            problems.append("map %d has %d parts, not %d" % (map_type, len(parts), info["parts"]))
        flat = [lv for p in parts for lv in p]
        if flat != list(range(1, info["levels"] + 1)):
            problems.append("map %d parts do not list levels 1..%d once each" % (map_type, info["levels"]))
        if any(not p for p in parts):
            problems.append("map %d has a part without levels" % map_type)
        for b in barriers_of(map_type):
            if not 1 <= b[2] < info["levels"]:
                problems.append("map %d barrier %d at level %d outside the map" % (map_type, b[0], b[2]))
        for cid, name, level in CARRIERS[map_type]:
            if level not in [b[2] for b in barriers_of(map_type)]:
                problems.append("carrier %d serves level %d, which has no barrier" % (cid, level))
            if part_of_level(map_type, level) != part_of_level(map_type, level + 1):
                problems.append("carrier %d: level %d and %d lie in different parts" % (cid, level, level + 1))
    fixed = {138, 168, 258, 348, 408, 438}
    missing = fixed - set(MAIN_BARRIER_LEVELS)
    if missing:
        problems.append("the main map needs barriers at %s" % sorted(missing))
    if problems:
        raise ValueError("; ".join(problems))
