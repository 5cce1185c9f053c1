#!/usr/bin/env python3
"""Writes the SQL sources of the content databases from the catalogue and level data.

    python3 content/db/generator/build_sql.py [--check]

Writes content/db/data/**.s3db.sql (one file per database, schema and rows). With --check it
only verifies that the committed files match what it would write. It fails with a message
when the data breaks a rule the game depends on (food ids without gaps, an order without its
two-dish food or order-food row, an unknown name in a level column, ...).
"""

import math
import os
import re
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import catalog as C  # noqa: E402
import campaign as G  # noqa: E402
import levels as L  # noqa: E402
import mapdesign as M  # noqa: E402
import reference as R  # noqa: E402
from i18n import COLUMN_LANGS, LANGS, sql_str, with_korean  # noqa: E402

sys.path.append(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "layouts"))
from layoutkit import sync_files  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT = os.path.join(ROOT, "data")

FIRST_FOOD_ID = 3001
FIRST_MATERIAL_ID = 2001


class DataError(Exception):
    pass


def fail(msg):
    raise DataError(msg)


def camel(name):
    words = re.split(r"[^A-Za-z0-9]+", name)
    words = [w for w in words if w]
    return words[0].lower() + "".join(w[:1].upper() + w[1:] for w in words[1:])


def names_of(rows):
    out = {}
    for key, texts in rows:
        if key in out:
            fail("name %r authored twice" % key)
        out[key] = texts
    return out


def fmt_num(x):
    if float(x).is_integer():
        return "%d" % x
    return ("%.2f" % x).rstrip("0")


def fmt_weight(x):
    """Order weights always carry a decimal point, as the level designers write them."""
    return "%.1f" % x if float(x).is_integer() else fmt_num(x)


# ---------------------------------------------------------------------------------------------
# Catalogue assembly
# ---------------------------------------------------------------------------------------------
class Catalogue:
    def __init__(self):
        self.material_names = names_of(C.MATERIAL_NAMES)
        self.food_names = names_of(C.FOOD_NAMES)
        self.ware_names = names_of(C.WARE_NAMES)
        self.materials = {}  # key -> id
        for i, (key, _) in enumerate(C.MATERIAL_NAMES):
            self.materials[key] = FIRST_MATERIAL_ID + i
        self.recipes = {}
        for key, family, inputs, price, make, burn in C.RECIPES:
            if key in self.recipes:
                fail("recipe %r given twice" % key)
            for item in inputs:
                if item not in self.materials and item not in self.recipes:
                    fail("recipe %r uses %r, which is neither a material nor an earlier food" % (key, item))
            self.recipes[key] = dict(family=family, inputs=inputs, price=price, make=make, burn=burn)
        self.episodes = C.EPISODES + C.CHRISTMAS_EPISODES + C.FESTORA_EPISODES
        for ep in self.episodes:
            for dish in ep[4]:
                self.require_dish(dish, "episode %s" % ep[1])
        self.build_foods()
        self.build_wares()

    def require_dish(self, key, where):
        r = self.recipes.get(key)
        if r is None or r["price"] < 1:
            fail("%s orders %r, which is not a dish with a price" % (where, key))

    def steps(self, key):
        """Recipe steps of a food in dependency order, as the game expands them."""
        out = []
        r = self.recipes[key]
        for item in r["inputs"]:
            if item not in self.materials:
                out.extend(self.steps(item))
        out.append(key)
        return out

    def material_list(self, key):
        out = []
        for item in self.recipes[key]["inputs"]:
            if item in self.materials:
                out.append(item)
            else:
                out.extend(self.material_list(item))
        return out

    def combo_parts(self, key):
        if "&" not in key:
            return None
        a, b = key.split("&", 1)
        return a, b

    def build_foods(self):
        pinned = {fid: (key, family, make) for key, family, fid, make in C.PATIENCE_DRINKS}
        ordered = [("burn", C.BURN_FOOD)]
        ordered += [("recipe", key) for key, *_ in C.RECIPES]
        combos = []
        seen = set()
        auto_pools = []
        for ep in self.episodes:
            explicit = ep[5]
            if explicit:
                for key in explicit:
                    parts = self.combo_parts(key)
                    if not parts:
                        fail("two-dish order %r has no '&'" % key)
                    for p in parts:
                        self.require_dish(p, "two-dish order %r" % key)
                    if key not in seen:
                        seen.add(key)
                        combos.append(key)
            else:
                dishes = [d for d in ep[4] if d != "Cola"]
                pool = []
                for i in range(len(dishes)):
                    for j in range(i + 1, len(dishes)):
                        pool.append("%s&%s" % (dishes[i], dishes[j]))
                auto_pools.append(pool[: C.AUTO_COMBOS_PER_EPISODE])
        # Generated pairs, round-robin over the episodes; with the rest they must number the
        # foods without gaps past the fixed ids of the patience drinks.
        target = max(pinned) - FIRST_FOOD_ID + 1
        total_fixed = len(ordered) + len(combos) + len(pinned)
        rr = []
        for k in range(max((len(p) for p in auto_pools), default=0)):
            for pool in auto_pools:
                if k < len(pool) and pool[k] not in seen:
                    rr.append(pool[k])
        needed = max(0, target - total_fixed)
        if needed > len(rr):
            fail("not enough two-dish foods to number the foods without gaps up to %d" % max(pinned))
        for key in rr:
            if key not in seen:
                seen.add(key)
                combos.append(key)
        ordered += [("combo", key) for key in combos]
        # Number the foods, skipping the fixed ids of the patience drinks.
        self.foods = {}  # key -> dict
        fid = FIRST_FOOD_ID
        queue = list(ordered)
        while queue or any(p >= fid for p in pinned):
            if fid in pinned:
                key, family, make = pinned[fid]
                self.foods[key] = dict(id=fid, kind="drink", family=family, make=make)
            else:
                if not queue:
                    fail("food ids would have a gap before %d" % fid)
                kind, key = queue.pop(0)
                if key in self.foods:
                    fail("food %r numbered twice" % key)
                self.foods[key] = dict(id=fid, kind=kind)
            fid += 1
        for key, info in self.foods.items():
            if info["kind"] == "combo":
                a, b = self.combo_parts(key)
                info["price"] = self.recipes[a]["price"] + self.recipes[b]["price"]
            elif info["kind"] == "recipe":
                info["price"] = self.recipes[key]["price"]
            else:
                info["price"] = 0
        for key in self.foods:
            if self.foods[key]["kind"] != "combo" and key not in self.food_names:
                fail("food %r has no names" % key)

    def shelf_slots(self):
        if not hasattr(self, "_slots"):
            self._slots = episode_slots(self)
        return self._slots

    def food_names_of(self, key):
        info = self.foods[key]
        if info["kind"] == "combo":
            a, b = self.combo_parts(key)
            na, nb = self.food_names[a], self.food_names[b]
            return {lang: na[lang] + C.COMBO_JOINER[lang] + nb[lang] for lang in LANGS}
        return self.food_names[key]

    def food_texture(self, key):
        info = self.foods[key]
        if info["kind"] == "combo":
            a, b = self.combo_parts(key)
            return "Food/combo/%s_%s.png" % (camel(a), camel(b))
        return "Food/%s.png" % camel(key)

    def build_wares(self):
        self.wares = []  # dicts in id order
        self.ware_key_ids = {}
        for base, key, folder, slot, lv, wastage, twins, default_food in C.WARE_FAMILIES:
            if key not in self.ware_names:
                fail("ware %r has no names" % key)
            if default_food and self.foods.get(default_food, {}).get("family") != base:
                fail("ware %r makes %r, which is not its drink" % (key, default_food))
            n = len(lv)
            for lvl in twins:
                if lvl != n:
                    fail("ware %r: only the top level may have a twin" % key)
            texture = "CookingWare/%s/%s.%s" % (folder, folder, "png" if base == C.PLATE else "ExportJson")
            for i, (coin, cash, work, burn, count) in enumerate(lv, start=1):
                wid = base + i
                twin = base + n + 1 if i in twins else 0
                self.wares.append(dict(id=wid, key=key, coin=coin, cash=cash, work=work, burn=burn, count=count,
                                       default=self.foods[default_food]["id"] if default_food else 0,
                                       slot=slot, texture=texture, twin=twin, wastage=wastage,
                                       thumb="%s_thumb.png" % folder))
                if i in twins:
                    self.wares.append(dict(id=twin, key=key, coin=0, cash=0, work=work, burn=burn, count=count,
                                           default=0, slot=twins[i], texture=texture, twin=0,
                                           wastage=wastage, thumb="%s_thumb.png" % folder))
            self.ware_key_ids[key] = base + 1
        self.wares.sort(key=lambda w: w["id"])
        ids = [w["id"] for w in self.wares]
        if len(set(ids)) != len(ids):
            fail("duplicate cooking-ware ids")
        families = sorted({C.PLATE} | {r["family"] for r in self.recipes.values() if r["family"]})
        known = {f[0] for f in C.WARE_FAMILIES}
        for fam in families:
            if fam not in known:
                fail("a recipe needs the cooking-ware family %d, which has no wares" % fam)


# ---------------------------------------------------------------------------------------------
# SQL writers
# ---------------------------------------------------------------------------------------------
HEADER = "-- Generated by content/db/generator/build_sql.py; edit the generator's data, not this file.\n"


def insert(table, cols, rows):
    out = []
    for row in rows:
        out.append("INSERT INTO %s (%s) VALUES (%s);" % (
            table, ",".join(cols), ",".join(sql_str(v) for v in row)))
    return "\n".join(out) + "\n"


def lang_cols(prefix, langs, upper=False):
    return [prefix + (lang.upper() if upper else lang) for lang in langs]


def episode_slots(cat):
    """Shelf slots per kitchen: the materials of the episode's dishes, in recipe order."""
    slots = {}
    for ep in cat.episodes:
        order = []
        dishes = list(ep[4])
        if ep[0] == 1:
            dishes += [food for lvl in L.MAIN_LEVELS for food, _ in lvl.get("guide", [])]
        for dish in dishes:
            for m in cat.material_list(dish):
                if m not in order:
                    order.append(m)
        if len(order) > 20:
            fail("episode %s needs %d shelf slots; the kitchen has 20" % (ep[1], len(order)))
        for i, m in enumerate(order, start=1):
            slots.setdefault(m, {})[ep[0]] = "m%d" % i
    return slots


def material_db(cat):
    name_langs = [l for l in COLUMN_LANGS if l != "en"]
    positions = list(range(1, 18)) + [101, 201]
    cols = (["MaterialID", "KeyName"] + lang_cols("Name_", name_langs, True)
            + ["FoodID", "TexturePath"] + ["position%d" % p for p in positions])
    slots = cat.shelf_slots()
    rows = []
    for key, texts in C.MATERIAL_NAMES:
        full = with_korean(texts)
        served = C.MATERIAL_SERVED_AS.get(key)
        row = [cat.materials[key], key] + [full[l] for l in name_langs]
        row += [cat.foods[served]["id"] if served else 0, "Material/%s.png" % camel(key)]
        row += [slots.get(key, {}).get(p) for p in positions]
        rows.append(row)
    sql = [HEADER, "BEGIN TRANSACTION;\n"]
    sql.append("CREATE TABLE material (\n  " + ",\n  ".join(
        ["MaterialID INTEGER PRIMARY KEY", "KeyName TEXT NOT NULL UNIQUE"]
        + ["%s TEXT" % c for c in lang_cols("Name_", name_langs, True)]
        + ["FoodID INTEGER NOT NULL DEFAULT 0", "TexturePath TEXT"]
        + ["position%d TEXT" % p for p in positions]) + "\n);\n")
    sql.append(insert("material", cols, rows))
    # Shadow direction of each shelf slot (degrees); it also sets the tap size of the material.
    sql.append("CREATE TABLE shadowInfo (\n  slotName TEXT PRIMARY KEY,\n  angle INTEGER NOT NULL\n);\n")
    shadow = [("m%d" % i, 90 if i <= 12 else (160 if i <= 16 else 240)) for i in range(1, 21)]
    sql.append(insert("shadowInfo", ["slotName", "angle"], shadow))
    sql.append("COMMIT;\n")
    return "".join(sql)


def food_db(cat):
    cols = (["FoodID", "KeyName"] + lang_cols("Name_", COLUMN_LANGS, True)
            + ["TexturePath", "FoodPrice", "MakeTime", "BurnTime", "CookingwareType", "Materiallist"])
    rows = []
    for key, info in sorted(cat.foods.items(), key=lambda kv: kv[1]["id"]):
        names = with_korean(cat.food_names_of(key))
        kind = info["kind"]
        if kind == "recipe":
            r = cat.recipes[key]
            vals = [r["price"], r["make"], r["burn"], r["family"], ";".join(r["inputs"])]
        elif kind == "drink":
            vals = [0, info["make"], 0, info["family"], None]
        elif kind == "burn":
            vals = [0, 0, 0, 0, None]
        else:
            vals = [info["price"], 0, 0, 0, None]
        rows.append([info["id"], key] + [names[l] for l in COLUMN_LANGS] + [cat.food_texture(key)] + vals)
    sql = [HEADER, "BEGIN TRANSACTION;\n"]
    sql.append("CREATE TABLE food (\n  " + ",\n  ".join(
        ["FoodID INTEGER PRIMARY KEY", "KeyName TEXT NOT NULL UNIQUE"]
        + ["%s TEXT" % c for c in lang_cols("Name_", COLUMN_LANGS, True)]
        + ["TexturePath TEXT", "FoodPrice INTEGER NOT NULL DEFAULT 0", "MakeTime INTEGER NOT NULL DEFAULT 0",
           "BurnTime INTEGER NOT NULL DEFAULT 0", "CookingwareType INTEGER NOT NULL DEFAULT 0",
           "Materiallist TEXT"]) + "\n);\n")
    sql.append(insert("food", cols, rows))
    sql.append("COMMIT;\n")
    return "".join(sql)


def ware_db(cat):
    name_langs = [l for l in COLUMN_LANGS if l != "en"]
    cols = (["ID", "CookingWareID", "KeyName"] + lang_cols("Name_", name_langs, True)
            + ["Coin", "Cash", "WorkSpeed", "BurnSpeed", "Makecount", "DefaultFoodID", "Position",
               "TexturePath", "TwinsID", "wastage", "Thumbnails"])
    rows = []
    for i, w in enumerate(cat.wares):
        names = with_korean(cat.ware_names[w["key"]])
        rows.append([i, w["id"], w["key"]] + [names[l] for l in name_langs]
                    + [w["coin"], w["cash"], w["work"], w["burn"], w["count"], w["default"], w["slot"],
                       w["texture"], w["twin"], 1 if w["wastage"] else 0, w["thumb"]])
    sql = [HEADER, "BEGIN TRANSACTION;\n"]
    sql.append("CREATE TABLE cookingware (\n  " + ",\n  ".join(
        ["ID INTEGER NOT NULL UNIQUE", "CookingWareID INTEGER PRIMARY KEY", "KeyName TEXT NOT NULL"]
        + ["%s TEXT" % c for c in lang_cols("Name_", name_langs, True)]
        + ["Coin INTEGER NOT NULL DEFAULT 0", "Cash INTEGER NOT NULL DEFAULT 0",
           "WorkSpeed INTEGER NOT NULL DEFAULT 100", "BurnSpeed INTEGER NOT NULL DEFAULT 100",
           "Makecount INTEGER NOT NULL DEFAULT 1", "DefaultFoodID INTEGER NOT NULL DEFAULT 0",
           "Position TEXT", "TexturePath TEXT", "TwinsID INTEGER NOT NULL DEFAULT 0",
           "wastage INTEGER NOT NULL DEFAULT 0", "Thumbnails TEXT"]) + "\n);\n")
    sql.append(insert("cookingware", cols, rows))
    sql.append("COMMIT;\n")
    return "".join(sql)


def dish_wait(cat, key):
    parts = cat.combo_parts(key)
    if parts:
        a, b = (dish_wait(cat, p) for p in parts)
        return max(a, b) + 0.6 * min(a, b)
    work = sum(cat.recipes[s]["make"] + 3 for s in cat.steps(key))
    return 20 + work + 2 * len(cat.material_list(key))


def orderable_foods(cat):
    return [k for k, v in sorted(cat.foods.items(), key=lambda kv: kv[1]["id"])
            if v["kind"] == "combo" or (v["kind"] == "recipe" and v["price"] > 0)]


def customer_db(cat):
    cols = ["customer_id", "customer_key", "name_cn", "first_level", "type", "level_ranges", "figure_kind",
            "resource_path", "texture_path", "icon", "scale", "frame_rate", "anim_patient", "anim_neutral",
            "anim_angry", "anim_satisfied", "anchor_x", "anchor_y"]
    rows = []
    for cid, key, cn, ctype, ranges, first, _wait, _tip, _consider, scale in C.CUSTOMERS:
        folder = camel(key)
        rows.append([cid, key, cn, first, ctype, ranges, "armature",
                     "Customer/%s/%s.ExportJson" % (folder, folder), None, "Customer/icon/%s.png" % folder,
                     scale, None, None, None, None, None, None, None])
    types = {r[4] for r in rows}
    for t in ["normal", "authority", "double", "triple", "friend", "generous", "irritable", "picky", "nation"]:
        if t not in types:
            fail("no customer of type %r" % t)
    sql = [HEADER, "BEGIN TRANSACTION;\n"]
    sql.append("""CREATE TABLE customerInfo (
  customer_id INTEGER PRIMARY KEY,
  customer_key TEXT NOT NULL UNIQUE,
  name_cn TEXT,
  first_level INTEGER NOT NULL DEFAULT 0,
  type TEXT NOT NULL,
  level_ranges TEXT,
  figure_kind TEXT NOT NULL,
  resource_path TEXT NOT NULL,
  texture_path TEXT,
  icon TEXT NOT NULL,
  scale REAL NOT NULL DEFAULT 1.0,
  frame_rate INTEGER,
  anim_patient TEXT,
  anim_neutral TEXT,
  anim_angry TEXT,
  anim_satisfied TEXT,
  anchor_x REAL,
  anchor_y REAL
);
""")
    sql.append(insert("customerInfo", cols, rows))
    sql.append("""CREATE TABLE orderfood (
  customer_id INTEGER NOT NULL REFERENCES customerInfo(customer_id),
  customer_key TEXT NOT NULL,
  food_id INTEGER NOT NULL,
  food_key TEXT NOT NULL,
  wait_time REAL NOT NULL,
  tips INTEGER NOT NULL,
  consider_time REAL NOT NULL,
  PRIMARY KEY (customer_id, food_id)
);
""")
    of_rows = []
    for cid, key, _cn, ctype, _r, _f, wait_f, tip_f, consider, _s in C.CUSTOMERS:
        for food in orderable_foods(cat):
            # A triple customer wants its first dish three times; a two-dish order would leave
            # its bubble four dishes and no picture.
            if ctype == "triple" and cat.foods[food]["kind"] == "combo":
                continue
            wait = round(dish_wait(cat, food) * wait_f * 2) / 2
            tips = max(1, int(round(cat.foods[food]["price"] * tip_f)))
            of_rows.append([cid, key, cat.foods[food]["id"], food, wait, tips, consider])
    sql.append(insert("orderfood", ["customer_id", "customer_key", "food_id", "food_key", "wait_time", "tips",
                                    "consider_time"], of_rows))
    sql.append("COMMIT;\n")
    return "".join(sql)


def store_db(cat):
    sql = [HEADER, "BEGIN TRANSACTION;\n"]
    badges = names_of(C.SHOP_BADGES)
    sql.append("CREATE TABLE Shop (\n  " + ",\n  ".join(
        ["type TEXT NOT NULL", "goodId INTEGER NOT NULL", "IAP_ID TEXT NOT NULL UNIQUE",
         "prevBuyNum INTEGER NOT NULL", "crtBuyNum INTEGER NOT NULL", "prevPrice TEXT", "crtPrice TEXT",
         "popular INTEGER NOT NULL DEFAULT 0", "bestValue INTEGER NOT NULL DEFAULT 0", "pngPath TEXT"]
        + ["%s TEXT" % c for c in lang_cols("evaluate_", COLUMN_LANGS)]) + "\n);\n")
    rows = []
    for kind, gid, suffix, prev_n, n, prev_p, p, popular, best, png in C.SHOP_PACKS:
        badge = badges["popular"] if popular else (badges["bestValue"] if best else None)
        texts = [with_korean(badge)[l] for l in COLUMN_LANGS] if badge else [None] * len(COLUMN_LANGS)
        rows.append([kind, gid, C.IAP_PREFIX + suffix, prev_n, n, prev_p, p, popular, best, png] + texts)
    sql.append(insert("Shop", ["type", "goodId", "IAP_ID", "prevBuyNum", "crtBuyNum", "prevPrice", "crtPrice",
                               "popular", "bestValue", "pngPath"] + lang_cols("evaluate_", COLUMN_LANGS), rows))
    names = names_of(C.PROP_NAMES)
    descs = names_of(C.PROP_DESCRIPTIONS)
    sql.append("CREATE TABLE Props (\n  " + ",\n  ".join(
        ["keyId INTEGER PRIMARY KEY", "keyName TEXT NOT NULL UNIQUE"]
        + ["%s TEXT" % c for c in lang_cols("name_", COLUMN_LANGS)]
        + ["num INTEGER NOT NULL", "price INTEGER NOT NULL", "texturePath TEXT"]
        + ["%s TEXT" % c for c in lang_cols("description_", COLUMN_LANGS)]) + "\n);\n")
    rows = []
    for pid, key, num, price, tex in C.PROPS:
        n, d = with_korean(names[key]), with_korean(descs[key])
        rows.append([pid, key] + [n[l] for l in COLUMN_LANGS] + [num, price, tex] + [d[l] for l in COLUMN_LANGS])
    sql.append(insert("Props", ["keyId", "keyName"] + lang_cols("name_", COLUMN_LANGS)
                      + ["num", "price", "texturePath"] + lang_cols("description_", COLUMN_LANGS), rows))
    sql.append("COMMIT;\n")
    return "".join(sql)


# ---------------------------------------------------------------------------------------------
# Levels
# ---------------------------------------------------------------------------------------------
CUSTOMER_BY_KEY = {c[1]: c for c in C.CUSTOMERS}
CURRENCY_WORDS = {"coin", "diamond", "consumption"}
PROP_KEYS = {p[1] for p in C.PROPS[:3]}
SEASON_OFFSET = {"Level": 0, "ChristmasLevel": 10000, "FestoraLevel": 20000}


def order_value(cat, food, customer):
    c = CUSTOMER_BY_KEY[customer]
    ctype, tip_f = c[3], c[7]
    price = cat.foods[food]["price"]
    tips = max(1, int(round(price * tip_f)))
    if ctype == "double":
        return 2 * price + 0.75 * tips * 1.2
    if ctype == "triple":
        return 3 * price + 0.75 * tips * 3.5
    if ctype == "picky":
        return 0.8 * (price + tips)
    return price + 0.75 * tips


def estimate_score(cat, lvl):
    entries = [(o[0], o[1], o[2]) for o in lvl["orders"]]
    wsum = sum(w for _, _, w in entries)
    value = sum(order_value(cat, f, c) * w for f, c, w in entries) / wsum
    return G.served_customers(cat, lvl) * value


def round5(x):
    return max(5, int(5 * round(x / 5.0)))


def stars_of(cat, lvl):
    if "stars" in lvl:
        return lvl["stars"]
    if "_share" in lvl:
        return G.star_thresholds(estimate_score(cat, lvl), lvl["_share"])
    return G.star_thresholds(estimate_score(cat, lvl), G.AUTHORED_SHARE * G.TYPE_SHARE[lvl["type"]])


def check_level(cat, table, lvl):
    where = "%s %d" % (table, lvl["level"])
    cust = CUSTOMER_BY_KEY
    for o in lvl["orders"] + [(f, c) for f, c in lvl.get("guide", [])]:
        food, customer = o[0], o[1]
        if customer not in cust:
            fail("%s: unknown customer %r" % (where, customer))
        if food not in cat.foods or cat.foods[food]["price"] < 1:
            fail("%s: order %r has no food with a price" % (where, food))
        if cust[customer][3] == "triple" and cat.foods[food]["kind"] == "combo":
            fail("%s: the triple customer %r cannot order the two dishes %r" % (where, customer, food))
    for a, b, food, customer in lvl.get("special", []):
        if customer not in cust or food not in cat.foods:
            fail("%s: special order (%s, %s) unknown" % (where, food, customer))
        if cust[customer][3] == "triple" and cat.foods[food]["kind"] == "combo":
            fail("%s: the triple customer %r cannot order the two dishes %r" % (where, customer, food))
    req = lvl.get("requirement")
    if req and req[0] not in cat.foods and req[0] not in cust:
        fail("%s: requirement %r is neither a food nor a customer" % (where, req[0]))
    for m in lvl.get("organic") or []:
        if m not in cat.materials:
            fail("%s: premium material %r unknown" % (where, m))
    for name, _ in lvl.get("rewards", []):
        if name not in cat.materials and name.lower() not in CURRENCY_WORDS and name not in PROP_KEYS:
            fail("%s: reward %r gives nothing" % (where, name))
    for s in lvl.get("secret") or []:
        if s not in cust:
            fail("%s: secret customer %r unknown" % (where, s))
    if lvl["type"] == "LOST_CUSTOMER" and not lvl.get("decay"):
        fail("%s: a lost-customer level needs a waiting-time decay" % where)
    if len(lvl["arrivals"]) > 4 or lvl["max_order"] > 4:
        fail("%s: more customers at once than the four seats" % where)


def level_foods(cat, lvl):
    foods = set()
    entries = [o[0] for o in lvl["orders"]] + [s[2] for s in lvl.get("special", [])]
    entries += [g[0] for g in lvl.get("guide", [])]
    for key in entries:
        for part in cat.combo_parts(key) or (key,):
            foods.add(part)
    return foods


def check_kitchen(cat, table, lvl, episode_id, slots):
    """The level's kitchen must be playable: each material has its own shelf slot in the
    episode, each cooking-ware family its own layout slot, and no recipe of a ware is a part of
    another recipe of the same ware (the ware would cook the smaller one as soon as its items lie
    on it)."""
    where = "%s %d" % (table, lvl["level"])
    by_family = {}
    shelf = {}
    for food in level_foods(cat, lvl):
        for step in cat.steps(food):
            r = cat.recipes[step]
            if r["family"]:
                by_family.setdefault(r["family"], {})[step] = set(r["inputs"])
        for m in cat.material_list(food):
            slot = slots.get(m, {}).get(episode_id)
            if slot is None:
                fail("%s: material %r has no shelf slot in episode %d" % (where, m, episode_id))
            if shelf.setdefault(slot, m) != m:
                fail("%s: materials %r and %r share the shelf slot %s" % (where, shelf[slot], m, slot))
    for family, recipes in by_family.items():
        for a, ia in recipes.items():
            if len(ia) > 3:
                fail("%s: %r needs more than the three places of a cooking ware" % (where, a))
            for b, ib in recipes.items():
                if a != b and ia < ib:
                    fail("%s: %r is a part of %r on the same cooking ware" % (where, a, b))
    check_shelf_geometry(where, sorted(shelf.items()))
    ware_places = {}
    places = layout_places()
    for family in by_family:
        fam = next(f for f in C.WARE_FAMILIES if f[0] == family)
        place = places.get(fam[3], fam[3])
        if ware_places.setdefault(place, family) != family:
            fail("%s: cooking-ware families %d and %d stand at the same place of the play screen" % (
                where, ware_places[place], family))


# Screen class -> (layout below content/layouts, design width, height, art scale). The HUD's
# bars are scaled by the art scale and stand on the screen's edges; shelf materials are drawn
# and touched at the art scale around their slot (PKMaterial).
SCREEN_CLASSES = [("sd/GamingScene.json", 1280, 720, 1.0),
                  ("960x640/GamingScene.json", 960, 640, 0.75),
                  ("1024x768/GamingScene.json", 1024, 768, 0.8)]
_SLOT_POINTS = {}


def shelf_touch_size(slot):
    # The shadow angle of the slot (material_db's shadowInfo) picks the touch size.
    n = int(slot[1:])
    return (130, 80) if n <= 12 else ((80, 90) if n <= 16 else (88, 120))


def hud_bars(w, h, k):
    return {"love bar": (200 * k, 0, 580 * k, 70 * k), "booster bar": (w - 330 * k, 0, w, 96 * k),
            "extra-goal bar": (w / 2 - 110 * k, 0, w / 2 + 110 * k, 70 * k),
            "score panel": (w - 440 * k, h - 118 * k, w, h)}


def check_shelf_geometry(where, shelf):
    """Every material of a level lies wholly on screen in every screen class, clear of the HUD's
    bars and of every other material of the level: a tap names one material."""
    import json
    for layout, w, h, k in SCREEN_CLASSES:
        if layout not in _SLOT_POINTS:
            with open(os.path.join(ROOT, "..", "layouts", layout), encoding="utf-8") as f:
                _SLOT_POINTS[layout] = {n["name"]: (n["x"], n["y"]) for n in json.load(f)["gameobjects"]}
        points = _SLOT_POINTS[layout]
        rects = []
        for slot, material in shelf:
            if slot not in points:
                fail("%s: shelf slot %s is not in %s" % (where, slot, layout))
            tw, th = (int(v * k) for v in shelf_touch_size(slot))
            x, y = points[slot]
            rects.append((material, slot, (x - tw / 2, y - th / 2, x + tw / 2, y + th / 2)))
        for i, (material, slot, r) in enumerate(rects):
            if r[0] < 0 or r[1] < 0 or r[2] > w or r[3] > h:
                fail("%s, %dx%d: %r at %s is partly off screen" % (where, w, h, material, slot))
            for bar, b in hud_bars(w, h, k).items():
                if overlap(r, b):
                    fail("%s, %dx%d: %r at %s lies under the %s" % (where, w, h, material, slot, bar))
            for other, other_slot, o in rects[i + 1:]:
                if overlap(r, o):
                    fail("%s, %dx%d: the touch areas of %r at %s and %r at %s overlap" % (
                        where, w, h, material, slot, other, other_slot))


def overlap(a, b):
    return min(a[2], b[2]) > max(a[0], b[0]) and min(a[3], b[3]) > max(a[1], b[1])


_PLACES = {}


def layout_places():
    """Slot name -> its place on the play screen; slots at one place show one ware at a time."""
    if not _PLACES:
        import json
        with open(os.path.join(ROOT, "..", "layouts", "sd", "GamingScene.json"), encoding="utf-8") as f:
            doc = json.load(f)

        def walk(node):
            if isinstance(node, dict):
                name = node.get("name", "")
                if re.fullmatch(r"cw\d+", name):
                    _PLACES[name] = (node.get("x"), node.get("y"))
                    return
                for v in node.values():
                    walk(v)
            elif isinstance(node, list):
                for v in node:
                    walk(v)
        walk(doc)
    return _PLACES


def level_row(cat, table, lvl):
    check_level(cat, table, lvl)
    s1, s2, s3 = stars_of(cat, lvl)
    orders = []
    for o in lvl["orders"]:
        if len(o) == 4:
            orders.append("(%s,%s,%s,%d)" % (o[0], o[1], fmt_weight(o[2]), o[3]))
        else:
            orders.append("(%s,%s,%s)" % (o[0], o[1], fmt_weight(o[2])))
    special = ["([%d,%d],%s,%s)" % s for s in lvl.get("special", [])]
    guide = ["(%s,%s)" % g for g in lvl.get("guide", [])]
    decay = lvl.get("decay")
    req = lvl.get("requirement")
    hint_key = lvl.get("hint")
    hints = dict(L.HINT_TEXTS)
    hint_cols = []
    if hint_key:
        texts = with_korean(hints[hint_key])
        hint_id = L.HINT_IDS[hint_key]
        # The premium tip shows the level's own first premium material.
        if hint_key == "premium" and lvl.get("organic"):
            hint_id = cat.materials[lvl["organic"][0]]
        hint_cols = ["(%d|%s)" % (hint_id, texts[l]) for l in COLUMN_LANGS]
    else:
        hint_cols = [None] * len(COLUMN_LANGS)
    return [lvl["level"], lvl["type"], lvl["total"], "%d;%d;%d" % (s1, s2, s3), ";".join(orders),
            ";".join(special) or None, ";".join(guide) or None, lvl["max_order"],
            "%s,%s" % tuple(fmt_num(x) for x in lvl["interval"]),
            ",".join(fmt_num(x) for x in lvl["arrivals"]),
            "%d,%s" % (decay[0], fmt_num(decay[1])) if decay else None,
            ";".join(lvl["secret"]) if lvl.get("secret") else None,
            "%d,%d" % lvl["mucky"] if lvl.get("mucky") else None,
            "%d,%d" % lvl["broken"] if lvl.get("broken") else None,
            "%s*%d" % req if req else None,
            ";".join(lvl["organic"]) if lvl.get("organic") else None,
            lvl.get("required_kitchenware", 0), lvl.get("unlock", 0),
            ";".join("(%s*%d)" % r for r in lvl.get("rewards", [])) or None] + hint_cols


LEVEL_COLS = ["level", "type", "total", "star_score", "orders", "special_orders", "guide_orders", "max_order",
              "order_interval", "first_arrival", "waiting_time_decay", "secret_customers", "mucky_interval",
              "broken_interval", "requirement", "organic_materials", "required_kitchenware", "unlock",
              "rewards"] + lang_cols("hint_", COLUMN_LANGS)


def level_table_sql(table):
    return ("CREATE TABLE %s (\n  " % table + ",\n  ".join(
        ["level INTEGER PRIMARY KEY", "type TEXT NOT NULL", "total INTEGER NOT NULL", "star_score TEXT",
         "orders TEXT", "special_orders TEXT", "guide_orders TEXT", "max_order INTEGER NOT NULL",
         "order_interval TEXT", "first_arrival TEXT", "waiting_time_decay TEXT", "secret_customers TEXT",
         "mucky_interval TEXT", "broken_interval TEXT", "requirement TEXT", "organic_materials TEXT",
         "required_kitchenware INTEGER NOT NULL DEFAULT 0", "unlock INTEGER NOT NULL DEFAULT 0", "rewards TEXT"]
        + ["%s TEXT" % c for c in lang_cols("hint_", COLUMN_LANGS)]) + "\n);\n")


def map_table_sql(table):
    return ("CREATE TABLE %s (\n  id INTEGER PRIMARY KEY,\n  name_en TEXT NOT NULL,\n  levels TEXT NOT NULL,\n"
            "  json_file TEXT,\n  defaultCookingWareType INTEGER NOT NULL DEFAULT 0\n);\n" % table)


def guide_text(steps, lang):
    texts = L.GUIDE_TEXTS
    pieces = []
    for kind, key in steps:
        t = with_korean(texts[key])[lang]
        if re.search(r"[;{}|]", t):
            fail("guide text %r (%s) holds one of ; { } |" % (key, lang))
        pieces.append("{%s|%s}" % (t, kind))
    s = ";".join(pieces)
    if len(s.encode("utf-8")) > 499:
        fail("guide text of %s is %d bytes in %s; at most 499 fit" % (steps, len(s.encode("utf-8")), lang))
    return s


FT, FC, LC = L.FT, L.FC, L.LC


_CAMPAIGN = {}


def campaign_levels(cat):
    """(level table, levels) of the three maps: the authored levels, then the generated ones."""
    if not _CAMPAIGN:
        _CAMPAIGN["levels"] = (
            ("Level", G.fill(cat, "Level", L.MAIN_LEVELS, M.MAIN_LEVEL_COUNT, C.EPISODES, G.MAIN_CURVE)),
            ("ChristmasLevel", G.fill(cat, "ChristmasLevel", L.CHRISTMAS_LEVELS, M.CHRISTMAS_LEVEL_COUNT,
                                      C.CHRISTMAS_EPISODES, G.CHRISTMAS_CURVE)),
            ("FestoraLevel", G.fill(cat, "FestoraLevel", L.FESTORA_LEVELS, M.FESTORA_LEVEL_COUNT,
                                    C.FESTORA_EPISODES, G.FESTORA_CURVE)))
        references = R.load()
        # A slow player's bad day on a goal is read from the plays of all three maps.
        shares = G.goal_bad_day_shares(_CAMPAIGN["levels"], references, R.fingerprint)
        for (table, lvls), eps in zip(_CAMPAIGN["levels"], (C.EPISODES, C.CHRISTMAS_EPISODES, C.FESTORA_EPISODES)):
            G.assign_stars(table, lvls, eps, references, R.fingerprint, shares)
    return _CAMPAIGN["levels"]


def demo_levels_sql(cat):
    """The demo levels: rows of the main map's level table outside the campaign's numbers
    (mapdesign.DEMO_LEVEL), played in the first episode's kitchen with fixed thresholds."""
    slots = cat.shelf_slots()
    rows = []
    for lv in L.DEMO_LEVELS:
        where = "demo level %d" % lv["level"]
        if lv["type"] != L.DEMO or lv["level"] != M.DEMO_LEVEL:
            fail("%s: a demo level is of type DEMO and numbered %d" % (where, M.DEMO_LEVEL))
        if "stars" not in lv:
            fail("%s: a demo level keeps its own thresholds" % where)
        check_kitchen(cat, "Level", lv, C.EPISODES[0][0], slots)
        rows.append(level_row(cat, "Level", lv))
    return insert("Level", LEVEL_COLS, rows)


def check_map_agreement():
    """The episode, level, barrier and map-design tables agree on each map's levels: the
    episodes cover the map's levels in order, and on the main map every barrier closes an
    episode."""
    for map_type, eps in ((1, C.EPISODES), (2, C.CHRISTMAS_EPISODES), (3, C.FESTORA_EPISODES)):
        count = M.MAPS[map_type]["levels"]
        start = 1
        for ep in eps:
            a, b = ep[2]
            if a != start or b < a:
                fail("map %d: episode %s covers %d-%d; the next level is %d" % (map_type, ep[1], a, b, start))
            start = b + 1
        if start != count + 1:
            fail("map %d: the episodes end at level %d; the map has %d" % (map_type, start - 1, count))
    ends = {ep[2][1] for ep in C.EPISODES}
    for b in M.barriers_of(1):
        if b[2] not in ends:
            fail("the main map's barrier at level %d does not close an episode" % b[2])


def gameconfig_db(cat):
    sql = [HEADER, "BEGIN TRANSACTION;\n"]
    check_map_agreement()
    for table, lvls in campaign_levels(cat):
        nums = [lv["level"] for lv in lvls]
        if nums != list(range(1, len(nums) + 1)):
            fail("%s levels must run from 1 without gaps" % table)
        sql.append(level_table_sql(table))
        sql.append(insert(table, LEVEL_COLS, [level_row(cat, table, lv) for lv in lvls]))
        eps = {"Level": C.EPISODES, "ChristmasLevel": C.CHRISTMAS_EPISODES, "FestoraLevel": C.FESTORA_EPISODES}[table]
        slots = cat.shelf_slots()
        for lv in lvls:
            ep = [e for e in eps if e[2][0] <= lv["level"] <= e[2][1]]
            if not ep:
                fail("%s %d lies in no episode" % (table, lv["level"]))
            check_kitchen(cat, table, lv, ep[-1][0], slots)
    sql.append(demo_levels_sql(cat))
    check_news_spread(cat)
    check_levels_differ(cat)
    main_guides = [lv for lv in L.MAIN_LEVELS if lv.get("guide")]
    if [lv["level"] for lv in main_guides] != [1, 2]:
        fail("guide orders belong to the two tutorial levels 1 and 2")
    if len(L.MAIN_LEVELS[0]["guide"]) != 2 or not 1 <= len(L.MAIN_LEVELS[1]["guide"]) <= 5:
        fail("the make-food tutorial needs two guide orders and the trash tutorial one to five")
    sql.append("CREATE TABLE Guides (\n  " + ",\n  ".join(
        ["guideID INTEGER PRIMARY KEY", "GuideName TEXT NOT NULL UNIQUE"]
        + ["%s TEXT" % c for c in lang_cols("text_", COLUMN_LANGS)]) + "\n);\n")
    rows = [[gid, name] + [guide_text(steps, l) for l in COLUMN_LANGS] for gid, name, steps in L.GUIDES]
    sql.append(insert("Guides", ["guideID", "GuideName"] + lang_cols("text_", COLUMN_LANGS), rows))
    for table, eps, prefix in (("map", C.EPISODES, "maps/part"), ("ChristmasMap", C.CHRISTMAS_EPISODES,
                                                                  "maps/christmas/part"),
                               ("FestoraMap", C.FESTORA_EPISODES, "maps/festora/part")):
        sql.append(map_table_sql(table))
        rows = []
        for mid, name, (a, b), ware_type, *_ in eps:
            map_type = {"map": 1, "ChristmasMap": 2, "FestoraMap": 3}[table]
            rows.append([mid, name, "[%d,%d]" % (a, b), "%s%d.json" % (prefix, M.part_of_level(map_type, a)),
                         ware_type])
        sql.append(insert(table, ["id", "name_en", "levels", "json_file", "defaultCookingWareType"], rows))
    sql.append("COMMIT;\n")
    return "".join(sql)


def mapdesign_db(cat):
    try:
        M.check()
    except ValueError as e:
        fail("map design: %s" % e)
    level_tables = dict(campaign_levels(cat))
    sql = [HEADER, "BEGIN TRANSACTION;\n"]
    for map_type, level_table in ((1, "Level"), (2, "ChristmasLevel"), (3, "FestoraLevel")):
        info = M.MAPS[map_type]
        if len(level_tables[level_table]) != info["levels"]:
            fail("%s has %d levels; the map parts list %d" % (level_table, len(level_tables[level_table]),
                                                              info["levels"]))
        sql.append("CREATE TABLE %s (\n  mapId INTEGER PRIMARY KEY,\n  mapKey TEXT NOT NULL,\n"
                   "  levels TEXT NOT NULL,\n  barriers TEXT,\n  jsonFile TEXT NOT NULL,\n"
                   "  pngFile TEXT NOT NULL\n);\n" % info["design"])
        rows = []
        for i, (lv, bl) in enumerate(zip(M.part_levels(map_type), M.part_barriers(map_type)), start=1):
            rows.append([i, "part%d" % i, ",".join(str(x) for x in lv), ",".join(str(x) for x in bl) or None,
                         "%s%d.json" % (info["prefix"], i), "%s%d.png" % (info["prefix"], i)])
        sql.append(insert(info["design"], ["mapId", "mapKey", "levels", "barriers", "jsonFile", "pngFile"], rows))
    sql.append("CREATE TABLE mapAnimations (\n  animId INTEGER PRIMARY KEY,\n  animName TEXT NOT NULL,\n"
               "  animPath TEXT NOT NULL\n);\n")
    sql.append(insert("mapAnimations", ["animId", "animName", "animPath"], M.animation_rows()))
    for table, rows in M.BARRIERS.items():
        sql.append("CREATE TABLE %s (\n  id INTEGER PRIMARY KEY,\n  type TEXT NOT NULL,\n  level INTEGER NOT NULL,\n"
                   "  starsRequired INTEGER NOT NULL DEFAULT 0,\n  gemPrice INTEGER NOT NULL DEFAULT 0,\n"
                   "  unlockArmature TEXT,\n  buttonImage TEXT\n);\n" % table)
        sql.append(insert(table, ["id", "type", "level", "starsRequired", "gemPrice", "unlockArmature",
                                  "buttonImage"], rows))
    sql.append("CREATE TABLE windowView (\n  containLevels TEXT NOT NULL,\n  texturePath TEXT NOT NULL\n);\n")
    # The main map's kitchen from its demo level on.
    views = [("%d-%d" % (M.DEMO_LEVEL, M.MAIN_LEVEL_COUNT), "gamingBg/kitchen1.png"),
             ("10001-%d" % (10000 + M.CHRISTMAS_LEVEL_COUNT), "gamingBg/kitchenChristmas.png"),
             ("20001-%d" % (20000 + M.FESTORA_LEVEL_COUNT), "gamingBg/kitchenFestora.png")]
    sql.append(insert("windowView", ["containLevels", "texturePath"], views))
    sql.append("CREATE TABLE transitionCarriers (\n  animId INTEGER PRIMARY KEY,\n  animName TEXT NOT NULL,\n"
               "  animPath TEXT NOT NULL,\n  level INTEGER NOT NULL\n);\n")
    sql.append(insert("transitionCarriers", ["animId", "animName", "animPath", "level"], M.carrier_rows()))
    sql.append("COMMIT;\n")
    return "".join(sql)


# ---------------------------------------------------------------------------------------------
# Play screen: standing points, item slots and the chef's routes
# ---------------------------------------------------------------------------------------------
# Where the chef stands (design coordinates of the 1280 x 720 play screen, origin bottom left).
# Seats stand along the counter at the top; cooking wares and the shelf at the bottom. The chef
# walks one line just behind the cooking wares: below the order bubbles, and never on the
# shelf in front of them.
# A seat's point is beside it, halfway to the seat on its left (seats stand at x 296, 456, 616
# and 766): the chef standing there leaves the customer and the order bubble in view.
# The recipe board hangs on the wall at the right, its name plate reaching down to the chef's
# walking line (x 1045 to 1275): the points of the wares, materials and trash on that side stand
# left of it, so that the board covers at most a small share of him.
ROLE_POINTS = {
    "rp1": (216, 330), "rp2": (376, 330), "rp3": (536, 330), "rp4": (686, 330),
    "rp5": (985, 330),
    "rp6": (170, 330), "rp7": (536, 330), "rp8": (844, 330), "rp9": (985, 330), "rp10": (1040, 190),
}
WARE_SLOT_POINT = {
    "cw1": "rp6", "cw3": "rp6", "cw5": "rp6", "cw11": "rp6", "cw18": "rp6",
    "cw2": "rp7", "cw4": "rp7", "cw14": "rp7", "cw19": "rp7", "cw20": "rp7",
    "cw9": "rp8", "cw10": "rp8", "cw12": "rp8", "cw15": "rp8", "cw17": "rp8",
    "cw6": "rp9", "cw7": "rp9", "cw8": "rp9", "cw13": "rp9", "cw16": "rp9",
}
CHEF_SPEED = 520.0  # points per second


def itempos_db():
    rows = [("cs%d" % i, "rp%d" % i) for i in range(1, 5)]
    for i in range(1, 21):
        rows.append(("m%d" % i, "rp%d" % (6 + (i - 1) // 4)))
    for i in range(1, 21):
        rows.append(("cw%d" % i, WARE_SLOT_POINT["cw%d" % i]))
    rows.append(("trash", "rp5"))
    comment = "".join("--   %s at (%d, %d)\n" % (k, *v) for k, v in sorted(ROLE_POINTS.items(),
                                                                            key=lambda kv: int(kv[0][2:])))
    return (HEADER + "-- Item slot of the play-screen layout -> the chef's standing point. The routes in\n"
            "-- data/Role/role.s3db assume these standing points on the 1280 x 720 screen:\n" + comment
            + "BEGIN TRANSACTION;\nCREATE TABLE pos (\n  itemName TEXT PRIMARY KEY,\n  rolePoint TEXT NOT NULL\n);\n"
            + insert("pos", ["itemName", "rolePoint"], rows) + "COMMIT;\n")


def direction(dx, dy):
    if abs(dx) <= 0.3 * abs(dy):
        return "up" if dy > 0 else "down"
    side = "left" if dx < 0 else "right"
    return ("up_" if dy > 0 else "down_") + side


def role_db():
    rows = []
    names = sorted(ROLE_POINTS, key=lambda n: int(n[2:]))
    for a in names:
        for b in names:
            if a == b:
                continue
            (x0, y0), (x1, y1) = ROLE_POINTS[a], ROLE_POINTS[b]
            dist = math.hypot(x1 - x0, y1 - y0)
            ms = max(250, int(round(dist / CHEF_SPEED * 100)) * 10)
            rows.append((a, b, direction(x1 - x0, y1 - y0), float(ms)))
    return (HEADER + "-- One route for every ordered pair of standing points: direction of the walk animation\n"
            "-- and duration in milliseconds.\nBEGIN TRANSACTION;\nCREATE TABLE rp (\n  fromPoint TEXT NOT NULL,\n"
            "  toPoint TEXT NOT NULL,\n  direction TEXT NOT NULL,\n  duration REAL NOT NULL,\n"
            "  PRIMARY KEY (fromPoint, toPoint)\n);\n"
            + insert("rp", ["fromPoint", "toPoint", "direction", "duration"], rows) + "COMMIT;\n")


# ---------------------------------------------------------------------------------------------

def level_news(cat, lvls):
    """Level number -> what it brings that its map has not shown before: a play type, a level
    feature, a customer kind, two-dish orders, a dish or a cooking-ware family."""
    out, seen = {}, set()
    for lv in lvls:
        news = [lv["type"]] + [f for f in ("mucky", "broken", "special", "secret", "requirement", "decay")
                               if lv.get(f)]
        for o in lv["orders"] + [(s[2], s[3]) for s in lv.get("special", [])]:
            news.append(o[1])
            if "&" in o[0]:
                news.append("two dishes")
            for part in cat.combo_parts(o[0]) or (o[0],):
                news.append("dish %s" % part)
                news += ["ware %d" % cat.recipes[s]["family"] for s in cat.steps(part)]
        fresh = [n for n in dict.fromkeys(news) if n not in seen]
        seen.update(news)
        if fresh:
            out[lv["level"]] = fresh
    return out


# The most main-map levels in a row without something new: a kitchen, a cooking ware, a customer
# kind, a play type or a level feature; a level whose only news are dishes counts half, so two
# of them make one.
MOST_LEVELS_WITHOUT_NEWS = 15
DISH_NEWS_WEIGHT = 0.5


def news_marks(cat, lvls, episodes):
    """The levels where something new has come since the last mark (a whole novelty, or two
    halves), the first level and the map's last level included."""
    news = level_news(cat, lvls)
    starts = {ep[2][0] for ep in episodes}
    marks, credit = [lvls[0]["level"]], 0.0
    for lv in lvls[1:]:
        level = lv["level"]
        fresh = news.get(level, [])
        if level in starts or any(not n.startswith("dish ") for n in fresh):
            credit += 1.0
        elif fresh:
            credit += DISH_NEWS_WEIGHT
        if credit >= 1.0:
            marks.append(level)
            credit = 0.0
    return marks + [lvls[-1]["level"]]


def check_news_spread(cat):
    lvls = dict(campaign_levels(cat))["Level"]
    marks = news_marks(cat, lvls, C.EPISODES)
    for a, b in zip(marks, marks[1:]):
        if b - a > MOST_LEVELS_WITHOUT_NEWS:
            fail("main levels %d to %d bring nothing new (at most %d in a row may; a dish alone counts half)" % (
                a, b, MOST_LEVELS_WITHOUT_NEWS))


def check_levels_differ(cat):
    for table, lvls in campaign_levels(cat):
        eps = {"Level": C.EPISODES, "ChristmasLevel": C.CHRISTMAS_EPISODES, "FestoraLevel": C.FESTORA_EPISODES}[table]
        seen = {}
        for lv in lvls:
            kitchen = next(e[1] for e in eps if e[2][0] <= lv["level"] <= e[2][1])
            key = G.identity(cat, kitchen, lv)
            if key in seen:
                fail("%s %d is level %d again (kitchen, goal, seats, dishes, customer kinds and features)" % (
                    table, lv["level"], seen[key]))
            seen[key] = lv["level"]


def campaign_sample(cat):
    """The levels CI plays with the automatic player: the first and last level of every kitchen
    and of every map, every barrier level and every level that brings something new (a play
    type, a level feature, a customer, a dish or a cooking-ware family first seen on its map).
    scripts/balance-report plays the others; every level of a map is not worth its CI time."""
    picked = {}

    def pick(map_type, level, why):
        picked.setdefault((map_type, level), why)

    for (map_type, (table, lvls)), eps in zip(zip((1, 2, 3), campaign_levels(cat)),
                                              (C.EPISODES, C.CHRISTMAS_EPISODES, C.FESTORA_EPISODES)):
        pick(map_type, lvls[0]["level"], "first of its map")
        pick(map_type, lvls[-1]["level"], "last of its map")
        for b in M.barriers_of(map_type):
            pick(map_type, b[2], "barrier")
        for ep in eps:
            pick(map_type, ep[2][0], "first of %s" % ep[1])
            pick(map_type, ep[2][1], "last of %s" % ep[1])
        for level, fresh in level_news(cat, lvls).items():
            pick(map_type, level, "new: " + ", ".join(fresh))
    lines = ["// Generated by content/db/generator/build_sql.py: the levels CI plays with the automatic player.\n"]
    for (map_type, level), why in sorted(picked.items()):
        lines.append('{%d, %d, "%s"},\n' % (map_type, level, why.replace('"', "'")))
    return "".join(lines)


def catalogue_pictures(cat):
    """Required list: a picture for every material and every food of the catalogues."""
    names = ["Material/%s.png" % camel(key) for key, _ in C.MATERIAL_NAMES]
    names += [cat.food_texture(key) for key, _ in sorted(cat.foods.items(), key=lambda kv: kv[1]["id"])]
    lines = ["# Generated by content/db/generator/build_sql.py: a picture for every material and every food of\n",
             "# the catalogues (two-dish pictures included).\n"]
    for i in range(0, len(names), 6):
        lines.append("image " + " ".join(names[i:i + 6]) + "\n")
    return "".join(lines)


def outputs(cat):
    return {
        "../required/catalogue_pictures.txt": catalogue_pictures(cat),
        "../../tests/scenarios/campaign_sample.inc": campaign_sample(cat),
        "data/GameConfig/GameConfig.s3db.sql": gameconfig_db(cat),
        "data/GameConfig/MapDesign.s3db.sql": mapdesign_db(cat),
        "data/Customer/customer.s3db.sql": customer_db(cat),
        "data/Material/MaterialInfo.s3db.sql": material_db(cat),
        "data/Food/FoodInfo.s3db.sql": food_db(cat),
        "data/CookingWare/CookingWareInfo.s3db.sql": ware_db(cat),
        "data/Store/Store.s3db.sql": store_db(cat),
        "data/Role/role.s3db.sql": role_db(),
        "data/GamingScene/itempos.s3db.sql": itempos_db(),
    }


def main(argv):
    try:
        cat = Catalogue()
        files = outputs(cat)
    except DataError as e:
        print("content data error: %s" % e, file=sys.stderr)
        return 1
    return sync_files(files, "db/generator/build_sql.py", ROOT, argv=argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
