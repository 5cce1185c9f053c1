"""The generated levels of the campaign: every level of the three maps that levels.py does not
write by hand, made from its episode's menu and a difficulty curve.

The curve is data: rows of targets at given levels (seats, order interval, length of each play
type, the share of the estimated score that earns the first star), interpolated linearly in
between, so neighbouring levels differ only a little. Features (dirty tables, breaking wares,
two-dish orders, special customers) come in at fixed levels and then recur on a pattern.

Everything is deterministic: a level's random choices are seeded with its map and number.
"""

import math
import random
from statistics import NormalDist

from catalog import CUSTOMERS

FC, FT, LC = "FIXED_CUSTOMER", "FIXED_TIME", "LOST_CUSTOMER"

# ---------------------------------------------------------------------------------------------
# Difficulty curves: (level, seats, order interval (min, max) seconds, timed-level seconds,
# customers of a fixed-customer level, customers a lost-customer level may lose, waiting-time
# decay factor of a lost-customer level, first-star share of the estimated score).
# Customers, timed seconds and decay keep a casual player's level within four minutes on any day
# (about three and a half on most): customers seated when the clock runs out are still served,
# and a lost-customer level lasts as long as the player keeps up with the shrinking waiting times.
# ---------------------------------------------------------------------------------------------
MAIN_CURVE = [
    (16, 3, (5.0, 9.0), 130, 10, 3, 0.76, 0.36),
    (60, 3, (4.8, 8.6), 135, 11, 3, 0.75, 0.38),
    (140, 4, (4.8, 8.6), 140, 12, 4, 0.74, 0.40),
    (260, 4, (4.6, 8.3), 140, 12, 4, 0.72, 0.42),
    (380, 4, (4.4, 8.0), 135, 12, 4, 0.72, 0.44),
    (468, 4, (4.2, 7.8), 130, 13, 4, 0.72, 0.46),
]
CHRISTMAS_CURVE = [
    (11, 3, (5.0, 9.0), 130, 10, 4, 0.78, 0.38),
    (30, 4, (4.6, 8.4), 140, 13, 4, 0.75, 0.42),
]
FESTORA_CURVE = [
    (11, 3, (5.0, 9.0), 130, 10, 4, 0.78, 0.38),
    (15, 4, (4.8, 8.6), 140, 12, 4, 0.76, 0.40),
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
# A lost-customer level's waiting-time decay follows the pace (see make).
EPISODE_PACE = {("Level", 6): 1.35}
# How long a lost-customer level's waits take to halve in the episode's kitchen relative to the
# curve: where a player keeps up with short waits longer than elsewhere, they shrink faster. In
# Little Italy the slow player's lost-customer levels ran 138 s at the median against 95-121 s in
# every other kitchen, and a casual player's main 91 ran to 262 s on a good day (at four fifths
# of the time they still ran 133 s).
EPISODE_HALF_LIFE = {("Level", 4): 0.65}
# Timed levels of an episode's kitchen relative to the curve: the customers seated when the clock
# runs out are still served, and with one fryer (or the Bread Factory's slow bread maker) that
# takes long.
EPISODE_SECONDS = {("Level", 6): 0.6, ("Level", 8): 0.8}
# Customers more that a lost-customer level of the episode's kitchen may lose: in the Bread
# Factory one fewer, as a player who keeps up there bakes on for minutes.
EPISODE_EXTRA_LOSSES = {("Level", 8): -1}
# Customers of a fixed-customer level of the episode's kitchen relative to the curve: the Fry
# Shack's one fryer makes each customer take long, and so does the Waffle House's one waffle maker
# for most of its menu (its fixed-customer levels ran 161 s at the slow player's median, main 122
# 202 s, and a casual player's main 125 241 s; with nine tenths of the customers main 122 still
# ran 194 s).
EPISODE_CUSTOMERS = {("Level", 5): 0.8, ("Level", 6): 0.8}
# Episodes the report has not measured yet.
DEFAULT_EPISODE_FACTOR = 1.2

# Within an episode the first levels are a little easier: a new kitchen is learnt there.
EPISODE_EASE = 0.10

# A lost-customer level shortens the waiting times by its decay factor every this many customers:
# sooner or later customers leave, and a level lasts a few minutes, not ten.
DECAY_EVERY = 2

# Play types of an episode's levels: its first three are the gentle ones (a new kitchen is learnt
# there), then every six levels hold two fixed-customer, three timed and one lost-customer level
# in an order drawn for the episode, so the goal does not follow the level number.
EPISODE_OPENING = [FC, FT, FC]
TYPE_BLOCK = [FC, FC, FT, FT, FT, LC]


def episode_types(count, seed):
    """The play type of each level of an episode of count levels, from its seed."""
    rnd = random.Random(seed)
    out = list(EPISODE_OPENING[:count])
    while len(out) < count:
        block = list(TYPE_BLOCK)
        for _ in range(20):
            rnd.shuffle(block)
            # No two lost-customer levels in a row and no three levels of one type in a row.
            run = out[-2:] + block
            if all(not (a == b == LC) for a, b in zip(run, run[1:])) and \
                    all(not (a == b == c) for a, b, c in zip(run, run[1:], run[2:])):
                break
        out += block
    return out[:count]


# New dishes of an episode join at these indexes of its levels: the first levels know three (the
# dishes the map has shown before come first), one more joins at the first index and the rest at
# the second, so a kitchen brings something new in its middle too.
DISH_WAVES = (8, 15)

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
# Timed levels get no tourists: their boxes stretched a level of three minutes to five; lost-customer
# levels few, as each one served allows another loss. In fixed- and lost-customer levels the one its
# share allows comes once, forced (TOURIST_FORCED_AFTER), and a plain customer orders its share:
# drawn by weight, the customers each box brought brought more tourists on some days (a casual
# player's main 413 of twelve customers ran 245 s), and where several came first with one slow dish
# each, a slow player lost most of a lost-customer level's allowed losses before serving anyone.
TOURIST = "Tourist"
TOURIST_SHARE = {FT: 0.0, FC: 0.08, LC: 0.05}
TOURIST_FORCED_AFTER = 3
MANY_DISHES = {"Twins", "Triplets"}
# Customers who order for more than one (twins, triplets, a buddy and friend). Where one of them
# orders the newest dish, the most ordered one, a fixed-customer level takes this share of the
# curve's customers: each of them takes as long as two or three others.
MANY_SERVINGS = MANY_DISHES | {"Buddy"}
MANY_SERVINGS_CUSTOMERS = 0.85
# Servings an order may bring on average before a level asks less: a lost-customer level's waiting
# times shrink faster, a fixed-customer level has fewer customers. Where twins and triplets order
# much of the menu, a level lasts as long as the player keeps up with each one's two or three
# dishes, and played well it outlasts four minutes.
MOST_SERVINGS = 1.2
# Customers who leave extension boxes.
NATION = {TOURIST, "Dancer"}
# Customer types who order three servings. A timed level still serves whoever sits when its clock runs
# out, and triplets drawn by weight who sat down last kept a casual player nearly a minute and a
# half longer (main 15, 244 s); a fixed-customer level lasted as long as the day drew triplets
# (main 291, 243 s). In both they come once, forced (TOURIST_FORCED_AFTER or the first free place
# after it), and a plain customer orders their share.
THREE_SERVINGS = {"triple"}
# Seconds an extension box adds to a timed level, and customers to a fixed-customer level: where a
# tourist comes, the level's own customers are that many fewer (with the box's, main 446 had
# sixteen and ran 238 s for a casual player).
EXTENSION_SECONDS = 30
EXTENSION_CUSTOMERS = 3

# Fail-page tips by level type; each comes with a picture (every campaign level has premium
# materials, the fixed-customer tip shows the level's first).
HINTS = {FT: "fast", FC: "premium", LC: "lost"}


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
# Customer types who pay nothing when served late (below a fifth of their patience).
PAYS_NOTHING_LATE = {"picky"}


def order_service(cat, food):
    """Seconds a player needs for one order: every recipe step made and carried, then served."""
    parts = cat.combo_parts(food) or (food,)
    return sum(sum(cat.recipes[s]["make"] + 4 for s in cat.steps(p)) for p in parts) + 3


def servings_pace(orders):
    """How much faster a level goes for the servings its orders bring (1 for most)."""
    servings = sum(o[2] * SERVINGS.get(CUSTOMER_TYPE[o[1]], 1) for o in orders) / sum(o[2] for o in orders)
    return max(1.0, servings / MOST_SERVINGS)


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


def requirement_shortfall(cat, lvl):
    """The chance that the customers a good player meets in the level bring fewer of what its extra
    goal asks (dishes of a food, or customers of a kind) than it asks: weighted orders drawn at
    random, an order forced once and a special customer's rhythm counted as sure. 0 without a goal.
    A picky customer served late pays nothing and an unpaid dish meets no goal: a picky customer's
    order counts for none, as a player who serves late cannot count on it."""
    if not lvl.get("requirement"):
        return 0.0
    name, count = lvl["requirement"]
    met = int(served_customers(cat, lvl))

    def units(food, customer):
        if CUSTOMER_TYPE[customer] in PAYS_NOTHING_LATE:
            return 0
        if customer == name:
            return 1
        return food.split("&").count(name) * SERVINGS.get(CUSTOMER_TYPE[customer], 1)

    sure, drawn = 0, met
    for o in lvl["orders"]:
        if len(o) > 3 and 1 <= o[3] < met:
            sure += units(o[0], o[1])
            drawn -= 1
    for _, longest, food, customer in lvl.get("special", []):
        comes = (met - 1) // longest
        sure += units(food, customer) * comes
        drawn -= comes
    total = sum(o[2] for o in lvl["orders"])
    # The chance of each number of units over the drawn customers, cut at the count.
    chances = [1.0] + [0.0] * count
    for _ in range(max(0, drawn)):
        after = [0.0] * (count + 1)
        for have, chance in enumerate(chances):
            for o in lvl["orders"]:
                after[min(count, have + units(o[0], o[1]))] += chance * o[2] / total
        chances = after
    return sum(chances[:max(0, count - sure)])


def has_feature(name, level, k, map_level):
    first, pattern = FEATURES[name]
    return map_level >= first and pattern(k, level)


class LevelMaker:
    """Makes the levels of one map from its episodes."""

    def __init__(self, cat, table, episodes, curve, authored=()):
        self.cat = cat
        self.authored = list(authored)
        self._types, self._menus, self._shown = {}, {}, {}
        self.table = table
        self.episodes = episodes
        self.curve = curve
        self.seed = {"Level": 0, "ChristmasLevel": 10000, "FestoraLevel": 20000}[table]

    def types_of(self, ep):
        if ep[0] not in self._types:
            self._types[ep[0]] = episode_types(ep[2][1] - ep[2][0] + 1, self.seed + 7 * ep[0])
        return self._types[ep[0]]

    def shown_count(self, ep):
        """How many of the episode's dishes the map has shown before its first level."""
        self.menu_order(ep)
        return self._shown[ep[0]]

    def menu_order(self, ep):
        """The episode's dishes, those the map has shown before first (in menu order)."""
        if ep[0] not in self._menus:
            shown = set()
            for lvl in self.authored:
                for o in lvl["orders"]:
                    shown.update(self.cat.combo_parts(o[0]) or (o[0],))
            for other in self.episodes:
                if other[2][1] < ep[2][0]:
                    shown.update(other[4])
            menu = [d for d in ep[4] if d in shown] + [d for d in ep[4] if d not in shown]
            start = max(3, len([d for d in ep[4] if d in shown]))
            families = {self.cat.recipes[s]["family"] for d in shown | set(menu[:start]) for s in self.cat.steps(d)}

            def brings_ware(dish):
                return any(self.cat.recipes[s]["family"] not in families for s in self.cat.steps(dish))

            # Of the dishes that join later, one that needs a ware the kitchen has not shown yet
            # comes last: with the kitchen at the start and a dish between, something new comes
            # every half kitchen.
            self._menus[ep[0]] = menu[:start] + sorted(menu[start:], key=brings_ware)
            self._shown[ep[0]] = len([d for d in ep[4] if d in shown])
        return self._menus[ep[0]]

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
        """Orders whose tourists take at most their share (TOURIST_SHARE) of the level's orders; in a
        fixed- or lost-customer level a plain customer takes that share and the tourist comes once,
        forced."""
        others = sum(o[2] for o in orders if o[1] != TOURIST)
        cap = TOURIST_SHARE[kind] * others / (1.0 - TOURIST_SHARE[kind])
        if cap <= 0:
            return [(o[0], plain[level % len(plain)]) + o[2:] if o[1] in NATION else o for o in orders]
        out, forced = [], []
        for order in orders:
            if order[1] == TOURIST and order[2] > cap:
                weight = int(cap * 10) / 10.0
                if len(order) > 3 or weight < 0.1:
                    # The newest dish keeps its weight (its requirement counts on it): a plain customer orders it.
                    order = (order[0], plain[level % len(plain)]) + order[2:]
                else:
                    order = (order[0], order[1], weight)
            if kind in (FC, LC) and order[1] in NATION and order[2] > 0:
                if not forced:
                    forced.append((order[0], order[1], 0.0, TOURIST_FORCED_AFTER))
                order = (order[0], plain[level % len(plain)]) + order[2:]
            out.append(order)
        return out + forced

    @staticmethod
    def limit_triplets(orders, kind, plain, level):
        """Orders whose triplets in a timed or fixed-customer level come once, forced, a plain
        customer ordering their share."""
        if kind not in (FT, FC):
            return orders
        many = [o for o in orders if CUSTOMER_TYPE[o[1]] in THREE_SERVINGS]
        if not many:
            return orders
        taken = {o[3] for o in orders if len(o) > 3}
        place = TOURIST_FORCED_AFTER
        while place in taken:
            place += 1
        out = [(o[0], plain[level % len(plain)]) + o[2:] if o in many and o[2] > 0 else o
               for o in orders if o not in many or o[2] > 0]
        return out + [(many[0][0], many[0][1], 0.0, place)]

    def make_unique(self, lvl, seen):
        """The level changed in something a player meets until no level before it on its map is
        the same: another kind of customer takes one of its orders, or it gets dirty tables or
        breaking wares (or loses them). Its target is never what makes it another level."""
        level = lvl["level"]
        kitchen = self.episode_of(level)[1]
        if identity(self.cat, kitchen, lvl) not in seen:
            return lvl
        map_level = level if self.table == "Level" else 20 + level * 10
        _, special = self.customers(map_level)
        kinds = {CUSTOMER_TYPE[o[1]] for o in lvl["orders"]}
        for who in special:
            if CUSTOMER_TYPE[who] in kinds or who in NATION or \
                    (lvl["type"] in (FT, FC) and CUSTOMER_TYPE[who] in THREE_SERVINGS):
                continue
            for i, order in enumerate(lvl["orders"]):
                # The newest dish keeps its customer (the level's count and requirement lean on it).
                if CUSTOMER_TYPE[order[1]] != "normal" or len(order) > 3:
                    continue
                if who in MANY_DISHES and (self.cat.combo_parts(order[0]) or len(self.cat.steps(order[0])) > 1):
                    continue
                lvl["orders"][i] = (order[0], who) + tuple(order[2:])
                if identity(self.cat, kitchen, lvl) not in seen:
                    return lvl
                lvl["orders"][i] = order
        for feature, value in (("mucky", (4, 7)), ("broken", (10, 14))):
            old = lvl.pop(feature, None)
            if old is None:
                lvl[feature] = value
            if identity(self.cat, kitchen, lvl) not in seen:
                return lvl
            lvl.pop(feature, None)
            if old is not None:
                lvl[feature] = old
        raise ValueError("%s %d: no change makes it another level" % (self.table, level))

    def make(self, level):
        ep = self.episode_of(level)
        first, last = ep[2]
        k, n = level - first, last - first + 1
        rnd = random.Random(self.seed + level)
        menu_all = self.menu_order(ep)
        if n <= 6:
            known = len(menu_all)
        else:
            # The waves fall at the same share of a shorter episode; dishes the map has shown
            # stay on the menu from the start.
            first_wave, second_wave = [int(round(w * n / 30.0)) for w in DISH_WAVES]
            known = max(3, self.shown_count(ep)) + (1 if k >= first_wave else 0)
            if k >= second_wave:
                known = len(menu_all)
        menu = menu_all[:min(known, len(menu_all))]
        newest = menu[-1]
        seats, interval, seconds, customers, losses, decay, share = curve_at(self.curve, level)
        pace = EPISODE_PACE.get((self.table, ep[0]), 1.0)
        interval = (round(interval[0] * pace, 1), round(interval[1] * pace, 1))
        kind = self.types_of(ep)[k]
        seconds = int(5 * round(seconds * EPISODE_SECONDS.get((self.table, ep[0]), 1.0) / 5))
        customers = int(round(customers * EPISODE_CUSTOMERS.get((self.table, ep[0]), 1.0)))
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
        if kind == LC:
            # An irritable customer who leaves angry makes everyone impatient, and on a lost-customer
            # level the losses end it: the newest dish, forced first and ordered most, is never theirs
            # there (a slow player's first try of main 388 ended after 25 s without a point).
            orders = [(o[0], plain[(level + i) % len(plain)]) + o[2:]
                      if len(o) > 3 and CUSTOMER_TYPE[o[1]] == "irritable" else o for i, o in enumerate(orders)]
        orders = self.limit_tourists(orders, kind, plain, level)
        orders = self.limit_triplets(orders, kind, plain, level)
        if has_feature("combo", level, k, map_level):
            combos = self.combos_of(menu)
            rnd.shuffle(combos)
            for combo in combos[:2]:
                who = plain[rnd.randrange(len(plain))]
                orders.append((combo, who, 0.5))
        if kind == FC:
            # Fewer customers where they order many servings: the newest dish for more than one, or
            # twins and triplets on much of the menu (a mix of theirs drawn on a day made main 291
            # last 283 s for a casual player).
            newest_many = any(o[0] == newest and o[1] in MANY_SERVINGS for o in orders)
            total = int(round(total * min(MANY_SERVINGS_CUSTOMERS if newest_many else 1.0, 1.0 / servings_pace(orders))))
            if any(o[1] in NATION for o in orders):
                total -= EXTENSION_CUSTOMERS
        lvl = dict(level=level, type=kind, total=total, max_order=seats, interval=interval,
                   arrivals=arrivals_for(seats), orders=orders, hint=HINTS[kind])
        if kind == LC:
            # Waits shrink per customer: where customers come slower, or order more servings each,
            # they shrink more each time, as much per second as elsewhere, or the level outlasts
            # four minutes.
            half_life = EPISODE_HALF_LIFE.get((self.table, ep[0]), 1.0)
            lvl["decay"] = (DECAY_EVERY, round(decay ** (pace * servings_pace(orders) / half_life), 2))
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
                # The dish the goal counts is ordered by a customer who pays when served late: a
                # dish that pays nothing meets no goal (main 13's cheeseburgers, all a critic's,
                # went unpaid to a slow player).
                orders = lvl["orders"] = [
                    (o[0], plain[(level + i) % len(plain)]) + o[2:]
                    if o[0] == newest and CUSTOMER_TYPE[o[1]] in PAYS_NOTHING_LATE else o
                    for i, o in enumerate(orders)]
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


# Level features that change how a level plays (the waiting-time decay comes with the goal).
FEATURE_KEYS = ("special", "secret", "mucky", "broken", "requirement")


def identity(cat, kitchen, lvl):
    """What makes a level what it is to a player, its target aside: kitchen, goal, seats, the
    dishes, the kinds of customer (a twin and a grumpy one play differently, a kid and a lady
    alike) and the level features. Two levels of one map never share it."""
    dishes, kinds = set(), set()
    for o in lvl["orders"] + [(s[2], s[3]) for s in lvl.get("special", [])]:
        dishes.update(cat.combo_parts(o[0]) or (o[0],))
        kinds.add(CUSTOMER_TYPE[o[1]])
    return (kitchen, lvl["type"], lvl["max_order"], tuple(sorted(dishes)), tuple(sorted(kinds)),
            tuple(f for f in FEATURE_KEYS if lvl.get(f)), any("&" in o[0] for o in lvl["orders"]))


def fill(cat, table, authored, count, episodes, curve):
    """The map's levels: the authored ones, then generated ones up to count, none the same as
    another."""
    maker = LevelMaker(cat, table, episodes, curve, authored)
    out = list(authored)
    seen = {identity(cat, maker.episode_of(lv["level"])[1], lv) for lv in out}
    for level in range(len(authored) + 1, count + 1):
        kitchen = maker.episode_of(level)[1]
        lvl = maker.make_unique(maker.make(level), seen)
        seen.add(identity(cat, kitchen, lvl))
        out.append(lvl)
    return out


def star_thresholds(estimate, share):
    """Ascending thresholds from the estimated score and the first star's share of it."""
    def r5(x):
        return max(5, int(5 * round(x / 5.0)))
    one = r5(estimate * share)
    two = max(one + 5, r5(estimate * share * SECOND_STAR))
    three = max(two + 5, r5(estimate * share * THIRD_STAR))
    return one, two, three


# ---------------------------------------------------------------------------------------------
# Star thresholds from the reference plays (reference.py): several plays of each level on the
# fitting days (other customers each day), never one. The first star comes from a low quantile
# of the slow profile's scores, so that a slow player reaches it with room to spare on any day;
# the third from the skilled profile's scores fresh (no upgrades) and in a campaign.
# ---------------------------------------------------------------------------------------------
# The skilled player's margin over the first star along a map (share of the first star): the
# first star stays at most about half of what a good player scores, less so late in the map.
FIRST_STAR_MARGIN = [(0.0, 1.0), (0.5, 0.95), (1.0, 0.9)]
# A kitchen's first three levels, where it is learnt, ask for this share less (relief after
# each new kitchen).
OPENING_RELIEF = 0.15
OPENING_MARGIN = 0.7
# A casual player loses customers sooner, and a lost-customer level ends with them: its score falls
# further below the skilled one than on the other goals.
LOST_MARGIN = 0.4
# The hand-written levels that bring in the game's mechanics one by one: a first star any player
# who follows along reaches.
AUTHORED_MARGIN = 2.5
# The slow player's first star: the score it makes on a bad day, less the margin it must keep.
# A bad day is the mean of its plays less SLOW_SPREAD standard deviations (at least
# SLOW_LEAST_DEVIATION of the mean: ten plays tell the spread only roughly), and never above
# its worst play less SLOW_WORST_MARGIN, nor below SLOW_WORST_FLOOR of that play. Four deviations,
# as a day left out of the fit fell below three on a few levels each time. Nor is it above the
# level's median play times SLOW_POOLED_QUANTILE of the slow plays of every level of its goal, each
# over its own level's median: the worst days come about once in two hundred plays (a slow start on
# a lost-customer level ends it with a quarter of its usual score, on ten study days of all levels),
# which a level's own ten plays rarely show and its goal's thousands do. Five plays a level left the
# least first-try margin below a tenth on eight study days of ten; ten plays with the goal's
# quantile, on one. A play below SLOW_POOL_FLOOR of its level's median served next to nothing (no
# first star saves it): it stays out of the goal's plays, or one such play would lower every level.
# One play in two thousand (the lowest or second-lowest of a goal's), not one in two hundred: the
# margin must hold on every level of a day, and with one in two hundred the goal's own plays expected
# a first try under it on about one day in four (Christmas 18, a timed level whose ten plays agreed
# within 10 %, met a day of cheap orders at 0.55 of its median); now about one day in twenty.
SLOW_POOLED_QUANTILE = 0.0005
SLOW_POOL_FLOOR = 0.1
# The most a goal's bad day may be, over its level's median. A goal's fitting plays are a few
# thousand at most (a lost-customer level's 760) and cannot show a day in two thousand: on the
# twenty days the report drew to validate the fit, 1,520 slow first tries of lost-customer levels
# went below the least of their 760 fitting plays (a quarter of the median) four times, once to
# 0.07 (a slow start of two same-dish orders and a missed tap, after which every dish came just
# after its customer left), and the timed and fixed-customer levels' first tries went below their
# goals' quantile on a few more. Read off those days, a day expected a first try under the margin
# once in five, five days in a row passed about one time in three; with these ceilings about seven
# times in ten. A lost-customer level's first star is then the score of its first few customers.
GOAL_BAD_DAY_CEILING = {FT: 0.4, FC: 0.4, LC: 0.15}
SLOW_SPREAD = 4.0
SLOW_LEAST_DEVIATION = 0.08
SLOW_MARGIN = 0.10
SLOW_WORST_MARGIN = 0.25
SLOW_WORST_FLOOR = 0.45
# The largest rise of the first star from one level to the next.
MOST_FIRST_STAR_RISE = 1.55
# Share of the levels (per block of a map) whose third star the skilled player reaches fresh
# (without upgrades) along the map: most at the start, few at the end. Each level's third star
# is set where it serves the campaign's player (upgrades, premium ingredients) best for what it
# costs in this share: a level whose campaign plays beat its fresh ones by far gets a third star
# between the two. The second half asks a little less than the report allows (a quarter): with
# one fitting day left out of the fit, its plays three-star about 2 points more often than the
# share fitted, and other days vary by as much again. Each point fresh buys about one of the
# campaign's (at least a half there). On twenty drawn days the second half read 16-22 % fresh and
# 49-59 % with the campaign: the campaign's side is the nearer one, so the second half asks a point
# more than the middle of the two.
FRESH_THREE_STARS = [(0.0, 0.9), (0.13, 0.85), (0.3, 0.65), (0.5, 0.28), (0.62, 0.2), (0.75, 0.17), (1.0, 0.14)]
# The lowest third star: this share of the skilled player's worst fresh play.
EASIEST_THIRD_STAR = 0.75
# A kitchen's first three levels are where it is learnt: their third star is at most this share of
# the skilled player's worst fresh play, so that a usual day three-stars them (relief after each
# new kitchen) even where upgrades would help by far.
OPENING_THIRD_STAR = 0.9
# From this point of the map (share of its levels) on, where few levels of a kitchen earn three
# stars fresh, its first three keep them on this share of days: relief, yet not a sure thing.
OPENING_LATE_FROM = 0.5
OPENING_LATE_REACH = 0.8
# Five plays tell a level's spread roughly: at least this share of the mean.
LEAST_SPREAD = 0.06
# How much a fresh three-star weighs against a campaign one on lost-customer levels (their three
# stars are rarer) and on a kitchen's first three levels (easier).
LOST_WEIGHT, OPENING_WEIGHT = 2.5, 0.15
# Levels per block of each map: the seasonal maps are short, their blocks too.
THREE_STAR_BLOCK = {"Level": 60, "ChristmasLevel": 10, "FestoraLevel": 5}
def along(points, x):
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        if x0 <= x <= x1:
            return lerp(y0, y1, (x - x0) / float(x1 - x0))
    return points[-1][1]


def floor5(x):
    return max(5, 5 * int(x // 5))


def ceil5(x):
    return max(5, 5 * int(-(-x // 5)))


def median(values):
    v = sorted(values)
    n = len(v)
    return (v[(n - 1) // 2] + v[n // 2]) / 2.0


def bad_day(values, goal_share=None):
    """A low quantile of the plays: the mean less SLOW_SPREAD deviations, capped by the worst
    play less its margin and by the median play times goal_share (the low quantile of the plays of
    the level's goal, each over its level's median; see goal_bad_day_shares)."""
    n = len(values)
    mean = sum(values) / float(n)
    deviation = (sum((x - mean) ** 2 for x in values) / max(1, n - 1)) ** 0.5
    deviation = max(deviation, SLOW_LEAST_DEVIATION * mean)
    # A day or two of collapse spreads the plays so far that the quantile falls to nothing: the
    # worst play itself still bounds a bad day from below.
    low = max(mean - SLOW_SPREAD * deviation, SLOW_WORST_FLOOR * min(values))
    low = min(low, min(values) / (1.0 + SLOW_WORST_MARGIN) * (1.0 + SLOW_MARGIN))
    if goal_share is not None:
        low = min(low, median(values) * goal_share)
    return low


def goal_bad_day_shares(levels_by_table, references, fingerprint):
    """play type -> the SLOW_POOLED_QUANTILE quantile of the slow plays of every level of that goal
    whose reference plays match it (all maps), each play over its level's median, at most the goal's
    GOAL_BAD_DAY_CEILING."""
    shares = {}
    for table, lvls in levels_by_table:
        for lvl in lvls:
            ref = references.get((table, lvl["level"]))
            if "stars" in lvl or not ref or ref["fingerprint"] != fingerprint(lvl) or not ref["slow"]:
                continue
            mid = median(ref["slow"])
            if mid > 0:
                shares.setdefault(lvl["type"], []).extend(
                    x / float(mid) for x in ref["slow"] if x >= SLOW_POOL_FLOOR * mid)
    return {kind: min(sorted(values)[int(SLOW_POOLED_QUANTILE * len(values))], GOAL_BAD_DAY_CEILING[kind])
            for kind, values in shares.items()}


def spread(values):
    """Mean and standard deviation of plays, the deviation at least LEAST_SPREAD of the mean."""
    n = len(values)
    mean = sum(values) / float(n)
    deviation = (sum((x - mean) ** 2 for x in values) / max(1, n - 1)) ** 0.5
    return mean, max(deviation, LEAST_SPREAD * mean, 1.0)


def reach(mean, deviation, score):
    """The chance that a play of that mean and deviation reaches the score."""
    return 0.5 * (1.0 - math.erf((score - mean) / (deviation * math.sqrt(2.0))))


def three_star_chances(ref):
    """(third star, chance fresh, chance in a campaign) for candidate third stars of a level."""
    mf, sf = spread(ref["skilled"])
    mc, sc = spread(ref["campaign"] or ref["skilled"])
    low, high = mf - 3.5 * sf, max(mf + 3.5 * sf, mc + 3.5 * sc)
    steps = 80
    # Where campaign plays spread wider than fresh ones, the lowest candidate serves best: keep it
    # a score worth three stars.
    least = EASIEST_THIRD_STAR * min(ref["skilled"])
    candidates = [low + (high - low) * i / steps for i in range(steps + 1)]
    return [(t, reach(mf, sf, t), reach(mc, sc, t)) for t in candidates if t >= least or t == high]


def fit_third_stars(chances, weights, quota):
    """For each level the candidate whose campaign chance less price times its (weighted) fresh
    chance is best, the price chosen so that the fresh chances add up to the quota."""
    def pick(price):
        return [max(options, key=lambda o: o[2] - price * w * o[1] - 1e-6 * o[0]) for options, w in zip(chances, weights)]

    low, high = 0.0, 1000.0
    for _ in range(60):
        price = (low + high) / 2.0
        if sum(o[1] for o in pick(price)) > quota:
            low = price
        else:
            high = price
    return pick(high)


def assign_stars(table, lvls, episodes, references, fingerprint, goal_shares=None):
    """Sets "stars" of every level without its own from its reference plays, when they match
    the level's content; levels without them keep the estimate. goal_shares (goal_bad_day_shares of
    all maps; by default of this one) bound each slow player's bad day."""
    if goal_shares is None:
        goal_shares = goal_bad_day_shares([(table, lvls)], references, fingerprint)
    count = len(lvls)
    refs = {}
    for lvl in lvls:
        ref = references.get((table, lvl["level"]))
        if "stars" in lvl or not ref or ref["fingerprint"] != fingerprint(lvl) or not ref["skilled"] \
                or not ref["slow"]:
            continue
        refs[lvl["level"]] = ref
    if not refs:
        return

    def position(level):
        return (level - 1) / float(max(1, count - 1))

    def episode_index(level):
        for ep in episodes:
            if ep[2][0] <= level <= ep[2][1]:
                return level - ep[2][0]
        return 0

    kinds, thirds = {}, {}
    size = THREE_STAR_BLOCK[table]
    for start in range(1, count + 1, size):
        block = [lv for lv in lvls if start <= lv["level"] < start + size]
        mine = [lv for lv in block if lv["level"] in refs]
        if not mine:
            continue
        quota = sum(along(FRESH_THREE_STARS, position(lv["level"])) for lv in block) / len(block) * len(mine)
        weights = [(LOST_WEIGHT if lv["type"] == LC else 1.0) * (OPENING_WEIGHT if episode_index(lv["level"]) < 3 else 1.0)
                   for lv in mine]
        chances = [three_star_chances(refs[lv["level"]]) for lv in mine]
        picks = fit_third_stars(chances, weights, quota)
        for lv, (three, fresh_chance, camp_chance) in zip(mine, picks):
            thirds[lv["level"]] = three
            kinds[lv["level"]] = "easy" if fresh_chance >= 0.5 else ("upgrade" if camp_chance >= 0.5 else "hard")

    last_first = None
    for lvl in lvls:
        level = lvl["level"]
        if level not in refs:
            last_first = lvl.get("stars", (None,))[0] if "stars" in lvl else last_first
            continue
        ref = refs[level]
        fresh, camp = ref["skilled"], ref["campaign"]
        opening = episode_index(level) < 3
        margin = along(FIRST_STAR_MARGIN, position(level)) + (OPENING_MARGIN if opening else 0)
        if lvl["type"] == LC:
            margin += LOST_MARGIN
        if "_share" not in lvl:
            margin = AUTHORED_MARGIN + (OPENING_MARGIN if opening else 0)
        one = min(median(fresh) / (1.0 + margin), bad_day(ref["slow"], goal_shares.get(lvl["type"])) / (1.0 + SLOW_MARGIN))
        if opening:
            one /= 1.0 + OPENING_RELIEF
        if camp:
            # The campaign's player, with other upgrades and boosters, may score less.
            one = min(one, 0.9 * min(camp))
        one = floor5(one)
        if last_first and one > MOST_FIRST_STAR_RISE * last_first:
            # At least a step up, so that one low first star does not hold down all after it.
            one = max(last_first + 5, floor5(MOST_FIRST_STAR_RISE * last_first))
        kind = kinds[level]
        three = max(ceil5(thirds[level]), one + 10)
        if opening:
            # Late in the map a kitchen's openings are three-starred on most days, not on every one.
            easy = OPENING_THIRD_STAR * min(fresh)
            if position(level) >= OPENING_LATE_FROM:
                mean, deviation = spread(fresh)
                easy = max(easy, mean - deviation * NormalDist().inv_cdf(OPENING_LATE_REACH))
            if three > easy:
                three = max(floor5(easy), one + 10)
                kind = "easy"
        two = max(one + 5, min(three - 5, floor5((one * three) ** 0.5)))
        lvl["stars"] = (one, two, three)
        lvl["_star_kind"] = kind
        last_first = one
