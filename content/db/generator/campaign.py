"""The generated levels of the campaign: every level of the three maps that levels.py does not
write by hand, made from its episode's menu and a difficulty curve.

The curve is data: rows of targets at given levels (seats, order interval, length of each play
type, the share of the estimated score that earns the first star), interpolated linearly in
between, so neighbouring levels differ only a little. Features (dirty tables, breaking wares,
two-dish orders, special customers) come in at fixed levels and then recur on a pattern.

Everything is deterministic: a level's random choices are seeded with its map and number.
"""

import random

from catalog import CUSTOMERS

FC, FT, LC = "FIXED_CUSTOMER", "FIXED_TIME", "LOST_CUSTOMER"

# ---------------------------------------------------------------------------------------------
# Difficulty curves: (level, seats, order interval (min, max) seconds, timed-level seconds,
# customers of a fixed-customer level, customers a lost-customer level may lose, waiting-time
# decay factor of a lost-customer level, first-star share of the estimated score).
# ---------------------------------------------------------------------------------------------
MAIN_CURVE = [
    (16, 3, (5.0, 9.0), 150, 12, 4, 0.87, 0.36),
    (60, 3, (4.8, 8.6), 160, 13, 4, 0.87, 0.38),
    (140, 4, (4.8, 8.6), 170, 14, 4, 0.86, 0.40),
    (260, 4, (4.6, 8.3), 180, 16, 4, 0.85, 0.42),
    (380, 4, (4.4, 8.0), 190, 17, 4, 0.85, 0.44),
    (468, 4, (4.2, 7.8), 200, 18, 4, 0.84, 0.46),
]
CHRISTMAS_CURVE = [
    (11, 3, (5.0, 9.0), 150, 12, 4, 0.87, 0.38),
    (30, 4, (4.6, 8.4), 180, 16, 4, 0.85, 0.42),
]
FESTORA_CURVE = [
    (11, 3, (5.0, 9.0), 150, 12, 4, 0.87, 0.38),
    (15, 4, (4.8, 8.6), 170, 14, 4, 0.86, 0.40),
]

# The first star of a play type relative to the curve's share (the score estimate is rougher
# for some types than for others), and the second and third star above the first.
TYPE_SHARE = {FT: 1.0, FC: 1.0, LC: 0.55}
SECOND_STAR, THIRD_STAR = 1.45, 1.9
# The first-star share of the hand-written levels that give no thresholds of their own.
AUTHORED_SHARE = 0.45
# First-star share of each episode's kitchen relative to the curve, (level table, episode id) ->
# factor. The score estimate does not see every bottleneck of a kitchen (one fryer for a whole
# menu, intermediate steps on one ware); these factors come from the balance report
# (scripts/balance-report): the automatic player's median score sits near 1.6 times the first
# star and its least score above it. The seasonal kitchens take 1.6: at the default every one of
# their levels was won with three stars; at 1.6 the player's median score over their generated
# levels is about 2.3 times the first star (the main map's about 2.5) and a few earn two.
EPISODE_FACTOR = {
    ("Level", 1): 1.7, ("Level", 2): 1.65, ("Level", 3): 1.57, ("Level", 4): 1.24, ("Level", 5): 1.7,
    ("Level", 6): 0.45, ("Level", 7): 1.64, ("Level", 8): 1.21, ("Level", 9): 1.0,
    ("ChristmasLevel", 101): 1.6, ("FestoraLevel", 201): 1.6,
}
# Order intervals of an episode's kitchen relative to the curve, (level table, episode id) -> factor:
# where one cooking ware makes the whole menu (the Fry Shack's fryer) customers come slower, or
# a lost-customer level is lost before the first dishes are fried.
EPISODE_PACE = {("Level", 6): 1.5}
# Customers more that a lost-customer level of the episode's kitchen may lose: with one fryer for
# the menu, the customers who sit down together cannot all be served before some leave.
EPISODE_EXTRA_LOSSES = {("Level", 6): 3}
# Episodes the report has not measured yet.
DEFAULT_EPISODE_FACTOR = 1.2

# Within an episode the first levels are a little easier: a new kitchen is learnt there.
EPISODE_EASE = 0.10

# A lost-customer level shortens the waiting times by its decay factor every this many customers.
DECAY_EVERY = 3

# Play types of an episode's levels, in turn.
TYPE_CYCLE = [FC, FT, FC, FT, LC, FT]

# Level features: the level from which each may appear, and the pattern (over the level's
# index in its episode) of the levels that have it.
FEATURES = {
    "mucky": (6, lambda k, n: n % 3 != 0),
    "broken": (14, lambda k, n: n % 4 == 1),
    "combo": (10, lambda k, n: k >= 2),
    "special": (11, lambda k, n: k % 4 == 3),
    "secret": (13, lambda k, n: k % 7 == 5),
    "requirement": (5, lambda k, n: k % 5 == 2),
    "organic": (4, lambda k, n: True),
}

# Customers: plain ones by the level they join, then the special kinds with the level they join.
PLAIN_CUSTOMERS = [("Kid", 1), ("Lady", 1), ("Gentleman", 2), ("Student", 5), ("Granny", 6)]
SPECIAL_CUSTOMERS = [("Officer", 7), ("Twins", 9), ("Grumpy", 12), ("Critic", 13), ("Buddy", 14),
                     ("Triplets", 15), ("Tourist", 40)]
SEASON_CUSTOMERS = {
    "ChristmasLevel": (["Elf", "Kid", "Lady", "Gentleman", "Granny"], ["Twins", "Grumpy", "Triplets", "Santa"]),
    "FestoraLevel": (["Farmer", "Kid", "Lady", "Gentleman", "Granny"], ["Twins", "Grumpy", "Dancer", "Triplets"]),
}
GENEROUS = {"Level": "Tycoon", "ChristmasLevel": "Santa", "FestoraLevel": "Tycoon"}
# The most of a level's orders tourists may take. A tourist served in time leaves an extension box
# (30 more seconds, 3 more customers, one more loss allowed): with a larger share a good player
# earns more play than the play takes, and the level never ends.
TOURIST = "Tourist"
TOURIST_SHARE = {FT: 0.06, FC: 0.15, LC: 0.25}
MANY_DISHES = {"Twins", "Triplets"}

HINTS = {FT: "fast", FC: "parallel", LC: "lost"}


def lerp(a, b, t):
    return a + (b - a) * t


def curve_at(curve, level):
    """The curve's targets at a level: (seats, interval, seconds, customers, losses, decay, share)."""
    if level <= curve[0][0]:
        row = curve[0]
        return row[1], row[2], row[3], row[4], row[5], row[6], row[7]
    for lo, hi in zip(curve, curve[1:]):
        if lo[0] <= level <= hi[0]:
            t = (level - lo[0]) / float(hi[0] - lo[0])
            seats = int(round(lerp(lo[1], hi[1], t)))
            interval = (round(lerp(lo[2][0], hi[2][0], t), 1), round(lerp(lo[2][1], hi[2][1], t), 1))
            return (seats, interval, int(5 * round(lerp(lo[3], hi[3], t) / 5)), int(round(lerp(lo[4], hi[4], t))),
                    int(round(lerp(lo[5], hi[5], t))), round(lerp(lo[6], hi[6], t), 2), lerp(lo[7], hi[7], t))
    row = curve[-1]
    return row[1], row[2], row[3], row[4], row[5], row[6], row[7]


def arrivals_for(seats):
    return [1, 5, 10] if seats == 3 else [1, 4, 9, 14]


# Dishes a customer of the type wants of its order.
SERVINGS = {"double": 2, "triple": 3}
CUSTOMER_TYPE = {c[1]: c[3] for c in CUSTOMERS}


def order_service(cat, food):
    """Seconds a player needs for one order: every recipe step made and carried, then served."""
    parts = cat.combo_parts(food) or (food,)
    return sum(sum(cat.recipes[s]["make"] + 4 for s in cat.steps(p)) for p in parts) + 3


def served_customers(cat, lvl):
    """How many customers a good player serves in the level."""
    entries = [(o[0], o[1], o[2]) for o in lvl["orders"]]
    wsum = sum(w for _, _, w in entries)
    service = sum(order_service(cat, f) * SERVINGS.get(CUSTOMER_TYPE[c], 1) * w for f, c, w in entries) / wsum
    if lvl["type"] == FC:
        return lvl["total"]
    if lvl["type"] == FT:
        lo, hi = lvl["interval"]
        streams = min(len(lvl["arrivals"]), lvl["max_order"])
        cycle = service + (lo + hi) / 2.0 + 2
        return min(streams * lvl["total"] / cycle, lvl["total"] / (0.55 * service))
    # The losses a kitchen's ease adds (EPISODE_EXTRA_LOSSES) do not raise the score expected.
    return 12 + 4 * lvl.get("_curve_losses", lvl["total"])


def has_feature(name, level, k, map_level):
    first, pattern = FEATURES[name]
    return map_level >= first and pattern(k, level)


class LevelMaker:
    """Makes the levels of one map from its episodes."""

    def __init__(self, cat, table, episodes, curve):
        self.cat = cat
        self.table = table
        self.episodes = episodes
        self.curve = curve
        self.seed = {"Level": 0, "ChristmasLevel": 10000, "FestoraLevel": 20000}[table]

    def episode_of(self, level):
        for ep in self.episodes:
            if ep[2][0] <= level <= ep[2][1]:
                return ep
        raise ValueError("%s %d lies in no episode" % (self.table, level))

    def customers(self, level):
        if self.table in SEASON_CUSTOMERS:
            plain, special = SEASON_CUSTOMERS[self.table]
            return plain, [c for c in special if c != GENEROUS[self.table]]
        plain = [c for c, first in PLAIN_CUSTOMERS if first <= level]
        special = [c for c, first in SPECIAL_CUSTOMERS if first <= level]
        return plain, special

    def combos_of(self, menu):
        out = []
        for key, info in self.cat.foods.items():
            if info["kind"] != "combo":
                continue
            a, b = self.cat.combo_parts(key)
            if a in menu and b in menu:
                out.append(key)
        return sorted(out, key=lambda k: self.cat.foods[k]["id"])

    @staticmethod
    def limit_tourists(orders, kind, plain, level):
        """Orders whose tourists take at most their share (TOURIST_SHARE) of the level's orders."""
        others = sum(o[2] for o in orders if o[1] != TOURIST)
        cap = TOURIST_SHARE[kind] * others / (1.0 - TOURIST_SHARE[kind])
        out = []
        for order in orders:
            if order[1] == TOURIST and order[2] > cap:
                weight = int(cap * 10) / 10.0
                if len(order) > 3 or weight < 0.1:
                    # The newest dish keeps its weight (its requirement counts on it): a plain customer orders it.
                    order = (order[0], plain[level % len(plain)]) + order[2:]
                else:
                    order = (order[0], order[1], weight)
            out.append(order)
        return out

    def make(self, level):
        ep = self.episode_of(level)
        first, last = ep[2]
        k, n = level - first, last - first + 1
        rnd = random.Random(self.seed + level)
        menu_all = [d for d in ep[4]]
        # New dishes join one every three levels; the start of an episode knows three.
        known = min(len(menu_all), 3 + k // 3) if n > 6 else len(menu_all)
        menu = menu_all[:known]
        newest = menu[-1]
        seats, interval, seconds, customers, losses, decay, share = curve_at(self.curve, level)
        pace = EPISODE_PACE.get((self.table, ep[0]), 1.0)
        interval = (round(interval[0] * pace, 1), round(interval[1] * pace, 1))
        kind = TYPE_CYCLE[level % len(TYPE_CYCLE)]
        total = {FT: seconds, FC: customers, LC: losses + EPISODE_EXTRA_LOSSES.get((self.table, ep[0]), 0)}[kind]
        map_level = level if self.table == "Level" else 20 + level * 10
        plain, special = self.customers(map_level)

        orders = []
        specials = list(special)
        rnd.shuffle(specials)
        for i, dish in enumerate(menu):
            who = plain[(level + i) % len(plain)]
            if specials and i % 2 == 1:
                candidate = specials.pop()
                # Twins and triplets want their dish two or three times: only dishes of one step.
                many = candidate in MANY_DISHES
                if not (many and len(self.cat.steps(dish)) > 1):
                    who = candidate
                else:
                    specials.insert(0, candidate)
            weight = 1.0 if dish == newest else round(0.5 + 0.1 * rnd.randint(0, 3), 1)
            orders.append((dish, who, weight, 1) if dish == newest else (dish, who, weight))
        orders = self.limit_tourists(orders, kind, plain, level)
        if has_feature("combo", level, k, map_level):
            combos = self.combos_of(menu)
            rnd.shuffle(combos)
            for combo in combos[:2]:
                who = plain[rnd.randrange(len(plain))]
                orders.append((combo, who, 0.5))
        lvl = dict(level=level, type=kind, total=total, max_order=seats, interval=interval,
                   arrivals=arrivals_for(seats), orders=orders, hint=HINTS[kind])
        if kind == LC:
            lvl["decay"] = (DECAY_EVERY, decay)
            lvl["_curve_losses"] = losses
        if has_feature("special", level, k, map_level):
            dish = menu[rnd.randrange(len(menu))]
            lvl["special"] = [(4, 7, dish, GENEROUS[self.table])]
        if has_feature("secret", level, k, map_level):
            lvl["secret"] = [plain[0]]
        if has_feature("mucky", level, k, map_level):
            lvl["mucky"] = (4, 7)
        if has_feature("broken", level, k, map_level):
            lvl["broken"] = (10, 14)
        if kind != LC and has_feature("requirement", level, k, map_level):
            # Half the orders of the newest dish a good player sees, at least two.
            share_of_orders = 1.0 / sum(o[2] for o in orders)
            count = min(5, int(0.5 * served_customers(self.cat, lvl) * share_of_orders))
            if count >= 2:
                lvl["requirement"] = (newest, count)
        if has_feature("organic", level, k, map_level):
            mats = []
            for dish in menu:
                for m in self.cat.material_list(dish):
                    if m not in mats and m != "Cola":
                        mats.append(m)
            lvl["organic"] = mats[:1 + min(3, level // 60)]
        coins = 50 + 10 * (level // 10)
        lvl["rewards"] = [("coin", coins)] if level % 5 else [("diamond", 1 + level // 150)]
        factor = EPISODE_FACTOR.get((self.table, ep[0]), DEFAULT_EPISODE_FACTOR)
        lvl["_share"] = share * factor * TYPE_SHARE[kind] * (1.0 - EPISODE_EASE * (1.0 - k / float(max(1, n - 1))))
        return lvl


def fill(cat, table, authored, count, episodes, curve):
    """The map's levels: the authored ones, then generated ones up to count."""
    maker = LevelMaker(cat, table, episodes, curve)
    out = list(authored)
    for level in range(len(authored) + 1, count + 1):
        out.append(maker.make(level))
    return out


def star_thresholds(estimate, share):
    """Ascending thresholds from the estimated score and the first star's share of it."""
    def r5(x):
        return max(5, int(5 * round(x / 5.0)))
    one = r5(estimate * share)
    two = max(one + 5, r5(estimate * share * SECOND_STAR))
    three = max(two + 5, r5(estimate * share * THIRD_STAR))
    return one, two, three
