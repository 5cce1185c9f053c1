"""The balance rules of the content generator and of the balance report, on small fixtures:
thresholds fitted on several plays keep their promises on every fitting play, and the report
judges levels alike and novelty as the generator does."""

import importlib.machinery
import importlib.util
import math
import os
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "content", "db", "generator"))

import campaign as G  # noqa: E402


def load_report():
    path = os.path.join(ROOT, "scripts", "balance-report")
    loader = importlib.machinery.SourceFileLoader("balance_report", path)
    spec = importlib.util.spec_from_loader("balance_report", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


def generated_levels():
    """level table -> the map's generated levels (those after its hand-written ones)."""
    import build_sql
    authored = {"Level": build_sql.L.MAIN_LEVELS, "ChristmasLevel": build_sql.L.CHRISTMAS_LEVELS,
                "FestoraLevel": build_sql.L.FESTORA_LEVELS}
    return {table: lvls[len(authored[table]):] for table, lvls in build_sql.campaign_levels(build_sql.Catalogue())}


def level(number, kind=G.FT, share=True):
    lvl = dict(level=number, type=kind, total=120, max_order=3, orders=[("Salad", "Kid", 1.0)])
    if share:
        lvl["_share"] = 0.4
    return lvl


class LostCustomerLength(unittest.TestCase):
    def test_waits_halve_as_soon_in_every_kitchen(self):
        # A lost-customer level lasts until its waits are too short to keep up with; where a
        # kitchen's customers come slower, its waits must still shrink as fast in seconds, and
        # faster where twins and triplets order much of the menu (each brings two or three dishes).
        import build_sql
        levels = generated_levels()["Level"]

        def half_life(decay, interval):
            every, factor = decay
            return every * sum(interval) / 2 * math.log(0.5) / math.log(factor)

        for lvl in (lv for lv in levels if lv["type"] == G.LC):
            _, interval, _, _, _, decay, _ = G.curve_at(G.MAIN_CURVE, lvl["level"])
            episode = next(ep[0] for ep in build_sql.C.EPISODES if ep[2][0] <= lvl["level"] <= ep[2][1])
            with self.subTest(level=lvl["level"]):
                expected = half_life((G.DECAY_EVERY, decay), interval) / G.servings_pace(lvl["orders"])
                expected *= G.EPISODE_HALF_LIFE.get(("Level", episode), 1.0)
                self.assertLess(abs(half_life(lvl["decay"], lvl["interval"]) / expected - 1), 0.05)

    def test_no_kitchens_lost_customer_levels_outlast_the_others(self):
        # A good day on a lost-customer level lasts until the waits beat the player: where a
        # kitchen's slow plays of them run long, a casual player's good day runs past four minutes
        # (main 91: 262 s).
        assert_no_kitchen_outlasts(self, G.LC, 160, 130)

    def test_customers_who_add_losses_come_only_as_many_as_the_goal_needs_and_one(self):
        # Each one served in time allows one more loss; drawn by weight they come as the day
        # brings them, and on a day three dancers came first with one slow dish each a slow
        # player lost three of festora 9's four losses before serving anyone.
        assert_extending_customers_come_only_forced(self, G.LC)


def assert_no_kitchen_outlasts(test, kind, level_most, kitchen_most):
    """Every generated main level of the kind runs at most level_most seconds at the median of its
    slow fitting plays, the levels as they are now, and every kitchen's at most kitchen_most on average."""
    import build_sql
    import reference
    import statistics
    refs = reference.load()
    levels = generated_levels()["Level"]
    by_kitchen = {}
    for lvl in (lv for lv in levels if lv["type"] == kind):
        row = refs.get(("Level", lvl["level"]))
        with test.subTest(level=lvl["level"]):
            test.assertTrue(row and row["fingerprint"] == reference.fingerprint(lvl), "no fitting plays")
            seconds = statistics.median(row["slow_seconds"])
            episode = next(ep[1] for ep in build_sql.C.EPISODES if ep[2][0] <= lvl["level"] <= ep[2][1])
            by_kitchen.setdefault(episode, []).append(seconds)
            test.assertLessEqual(seconds, level_most)
    for kitchen, seconds in by_kitchen.items():
        with test.subTest(kitchen=kitchen):
            test.assertLessEqual(statistics.mean(seconds), kitchen_most)


def assert_extending_customers_come_only_forced(test, kind):
    """Customers who leave extension boxes come in levels of this kind only forced, at most one
    more than a goal counting them asks for: drawn by weight, they come as often as the day
    brings them, and each one's box brings more play."""
    import build_sql
    kinds = {c[1]: c[3] for c in build_sql.C.CUSTOMERS}
    for table, lvls in build_sql.campaign_levels(build_sql.Catalogue()):
        for lvl in (lv for lv in lvls if lv["type"] == kind):
            extending = [o for o in lvl["orders"] if kinds[o[1]] == "nation"]
            goal = lvl.get("requirement")
            needed = goal[1] if goal and goal[0] in {o[1] for o in extending} else 0
            with test.subTest(table=table, level=lvl["level"]):
                test.assertEqual([], [o for o in extending if o[2] > 0 or len(o) < 4])
                test.assertLessEqual(len(extending), needed + 1)


class FixedCustomerLength(unittest.TestCase):
    def test_no_kitchens_fixed_customer_levels_outlast_the_others(self):
        # Where one ware makes most of a kitchen's menu every customer waits on it: the Waffle
        # House's slow plays of main 122 ran 202 s at the median and a casual player's main 125
        # 241 s, where every other kitchen's ran 120-190 s.
        assert_no_kitchen_outlasts(self, G.FC, 190, 165)

    def test_customers_who_add_customers_come_only_as_many_as_the_goal_needs_and_one(self):
        # In a fixed-customer level the box brings three more customers, who may bring another
        # tourist: drawn by weight, a casual player's main 413 of twelve customers ran 245 s on a
        # day tourists kept coming, and a skilled player's main 318 248 s.
        assert_extending_customers_come_only_forced(self, G.FC)


class TimedLevelLength(unittest.TestCase):
    def test_customers_who_add_time_come_only_as_many_as_the_goal_needs_and_one(self):
        # A customer served in time who leaves an extension box adds half a minute to a timed
        # level: drawn by weight, they come as often as the day brings them and a casual player's
        # festora 10 ran to 281 s.
        assert_extending_customers_come_only_forced(self, G.FT)


class ManyServings(unittest.TestCase):
    def test_fixed_customer_levels_ask_no_more_dishes_where_twins_and_triplets_order(self):
        # Twins and triplets bring two or three dishes each: where they order much of the menu a
        # fixed-customer level has fewer customers, so a casual player's level stays as long.
        import build_sql
        levels = generated_levels()["Level"]
        for lvl in (lv for lv in levels if lv["type"] == G.FC):
            customers = G.curve_at(G.MAIN_CURVE, lvl["level"])[3]
            episode = next(ep[0] for ep in build_sql.C.EPISODES if ep[2][0] <= lvl["level"] <= ep[2][1])
            customers = round(customers * G.EPISODE_CUSTOMERS.get(("Level", episode), 1.0))
            with self.subTest(level=lvl["level"]):
                self.assertLessEqual(lvl["total"] * G.servings_pace(lvl["orders"]), customers + 0.5)

    def test_fixed_customer_levels_count_the_customers_a_tourists_box_brings(self):
        # A tourist served in time leaves a box that brings three more customers: main 446, with
        # thirteen of its own, had sixteen and ran 238 s for a casual player.
        curves = {"Level": G.MAIN_CURVE, "ChristmasLevel": G.CHRISTMAS_CURVE, "FestoraLevel": G.FESTORA_CURVE}
        for table, generated in generated_levels().items():
            for lvl in (lv for lv in generated if lv["type"] == G.FC and any(o[1] in G.NATION for o in lv["orders"])):
                with self.subTest(table=table, level=lvl["level"]):
                    self.assertLessEqual(lvl["total"] + G.EXTENSION_CUSTOMERS, G.curve_at(curves[table], lvl["level"])[3])

    def test_customers_who_order_three_servings_come_once_forced(self):
        # Customers seated when a timed level's clock runs out are still served: triplets drawn by
        # weight who sat down last kept a casual player nearly a minute and a half after main 15's
        # clock (244 s), and every timed level a casual player took over 225 s on had them (none of
        # 204 without). A fixed-customer level lasted as long as the day drew triplets (main 291,
        # 243 s). Forced once, they come early and as often on every day.
        import build_sql
        kinds = {c[1]: c[3] for c in build_sql.C.CUSTOMERS}
        for table, lvls in build_sql.campaign_levels(build_sql.Catalogue()):
            for lvl in (lv for lv in lvls if lv["type"] in (G.FT, G.FC)):
                many = [o for o in lvl["orders"] if kinds[o[1]] == "triple"]
                with self.subTest(table=table, level=lvl["level"]):
                    self.assertEqual([], [o for o in many if o[2] > 0 or len(o) < 4])
                    self.assertLessEqual(len(many), 1)


class ExtraGoals(unittest.TestCase):
    def test_the_customers_a_level_brings_can_meet_its_extra_goal(self):
        # "Serve 3 Christmas puddings" where a player meets one pudding order in 150 s is lost
        # whatever the player does: the orders a good player meets fall short of an extra goal's
        # count at most once in a hundred plays (orders forced once and special customers count as
        # sure; a picky customer's as none, as served late it pays nothing). A slow player meets
        # fewer, and lost christmas 8 three times in five; one who served main 13's critics late
        # lost the goal with every cheeseburger served.
        import build_sql
        cat = build_sql.Catalogue()
        for table, lvls in build_sql.campaign_levels(cat):
            for lvl in (lv for lv in lvls if lv.get("requirement")):
                with self.subTest(table=table, level=lvl["level"]):
                    self.assertLessEqual(G.requirement_shortfall(cat, lvl), 0.01, lvl["requirement"])

    def test_a_goal_that_forced_orders_meet_has_one_forced_more(self):
        # A player who loses one of exactly as many forced orders as the goal counts has lost the
        # level unless the day draws another (a slow player's main 13 lost its first try so).
        import build_sql
        for table, lvls in build_sql.campaign_levels(build_sql.Catalogue()):
            for lvl in (lv for lv in lvls if lv.get("requirement")):
                name, count = lvl["requirement"]
                forced = sum(G.SERVINGS.get(G.CUSTOMER_TYPE[o[1]], 1) * o[0].split("&").count(name)
                             if o[1] != name else 1 for o in lvl["orders"] if len(o) > 3)
                with self.subTest(table=table, level=lvl["level"]):
                    self.assertNotEqual(count, forced, lvl["requirement"])

    def test_a_spare_goal_order_comes_while_a_player_who_lost_one_still_meets_customers(self):
        # A spare forced order that comes after the customers a player meets helps nobody: festora
        # 10's came ninth, and a slow player who lost the first dancer ran out of clock before it.
        # A timed level counts the clock the served goal customers who add time add to it.
        import build_sql
        cat = build_sql.Catalogue()
        for table, lvls in build_sql.campaign_levels(cat):
            for lvl in (lv for lv in lvls if lv.get("requirement")):
                name, count = lvl["requirement"]
                forced = [o for o in lvl["orders"] if len(o) > 3 and (o[1] == name or name in o[0].split("&"))]
                if len(forced) <= count:
                    continue
                clock = dict(lvl)
                if lvl["type"] == G.FT and name in G.NATION:
                    clock["total"] = lvl["total"] + G.EXTENSION_SECONDS * (count - 1)
                with self.subTest(table=table, level=lvl["level"]):
                    self.assertLess(max(o[3] for o in forced), G.served_customers(cat, clock))

    def test_the_shortfall_counts_weighted_forced_and_special_orders(self):
        import build_sql
        cat = build_sql.Catalogue()
        base = dict(level=1, type=G.FC, total=10, max_order=3, interval=(5, 9), arrivals=[1, 5, 10])
        cases = [
            ("no goal", dict(orders=[("Salad", "Kid", 1.0)]), 0.0),
            ("every order counts", dict(orders=[("Salad", "Kid", 1.0)], requirement=("Salad", 3)), 0.0),
            ("none counts", dict(orders=[("Salad", "Kid", 1.0)], requirement=("Burger", 1)), 1.0),
            ("half the orders, one asked", dict(orders=[("Salad", "Kid", 1.0), ("Burger", "Lady", 1.0)],
                                                requirement=("Burger", 1)), 0.5 ** 10),
            ("twins bring two", dict(orders=[("Salad", "Twins", 1.0, 1), ("Burger", "Lady", 0.0)],
                                     requirement=("Salad", 20)), 0.0),
            ("a forced order is sure", dict(orders=[("Salad", "Kid", 1.0), ("Burger", "Lady", 0.0, 3)],
                                            requirement=("Burger", 1)), 0.0),
            ("a special customer by its rhythm", dict(orders=[("Salad", "Kid", 1.0)], special=[(3, 4, "Salad", "Santa")],
                                                      requirement=("Santa", 2)), 0.0),
            ("too few special customers", dict(orders=[("Salad", "Kid", 1.0)], special=[(3, 4, "Salad", "Santa")],
                                               requirement=("Santa", 4)), 1.0),
            # A picky customer served late pays nothing, and an unpaid dish meets no goal.
            ("a picky customer's order counts for none", dict(orders=[("Salad", "Critic", 1.0, 1)],
                                                               requirement=("Salad", 1)), 1.0),
            ("a forced order of one who pays late is sure", dict(orders=[("Salad", "Critic", 1.0),
                                                                         ("Salad", "Granny", 0.0, 3)],
                                                                 requirement=("Salad", 1)), 0.0),
        ]
        for name, fields, expected in cases:
            with self.subTest(name):
                self.assertAlmostEqual(expected, G.requirement_shortfall(cat, dict(base, **fields)))


class FittedThresholds(unittest.TestCase):
    # (what the level is, skilled fresh plays, campaign plays, slow plays)
    CASES = [
        ("steady", [400, 410, 420, 405, 415], [470, 480, 500, 490, 485], [300, 310, 305, 295, 320]),
        ("a slow player's bad day", [400, 410, 420, 405, 415], [470, 480, 500, 490, 485], [300, 120, 305, 295, 320]),
        ("upgrades barely help", [400, 410, 420, 405, 415], [405, 420, 410, 400, 415], [200, 210, 190, 205, 195]),
        ("no campaign plays", [600, 640, 610, 620, 630], [], [350, 360, 340, 355, 345]),
        ("a slow player's collapse on two days", [400, 410, 420, 405, 415], [470, 480, 500, 490, 485],
         [300, 60, 290, 62, 310]),
        ("campaign plays spread wider than fresh ones", [155, 215, 268, 128, 142], [186, 167, 343, 125, 136],
         [215, 172, 121, 115, 222]),
    ]

    def fitted(self, fresh, camp, slow, count=60):
        lvls = [level(n) for n in range(1, count + 1)]
        refs = {("Level", n): dict(fingerprint="f", skilled=fresh, campaign=camp, slow=slow) for n in range(1, count + 1)}
        episodes = [(1, "Kitchen", (1, count), 0, [], None)]
        G.assign_stars("Level", lvls, episodes, refs, lambda lvl: "f")
        return lvls

    def test_every_fitting_play_keeps_the_promises_of_its_level(self):
        for name, fresh, camp, slow in self.CASES:
            with self.subTest(name):
                for lvl in self.fitted(fresh, camp, slow):
                    one, two, three = lvl["stars"]
                    self.assertTrue(one < two < three, lvl["stars"])
                    self.assertLessEqual(one * (1 + G.SLOW_MARGIN), min(slow), "the slow player's margin")
                    self.assertGreaterEqual(one, min(slow) / 4.0, "a bad day falls to nothing")
                    self.assertGreaterEqual(three, min(fresh) / 2, "three stars for next to nothing")
                    kind = lvl["_star_kind"]
                    if kind == "easy":
                        self.assertLessEqual(three, G.median(fresh))
                    else:
                        self.assertGreater(three, G.median(fresh))
                    if kind == "upgrade":
                        self.assertLessEqual(three, G.median(camp))
                    if kind == "hard":
                        self.assertGreater(three, G.median(fresh + camp))

    def test_the_share_of_fresh_three_stars_follows_the_map(self):
        # Early in the map most third stars are within a fresh play's reach; where upgrades help
        # by far, later ones sit between the fresh and the campaign plays.
        refs = {("Level", n): dict(fingerprint="f", skilled=[400, 410, 420, 405, 415], campaign=[520, 530, 540, 525, 535],
                                   slow=[300, 310, 305, 295, 320]) for n in range(1, 469)}
        lvls = [level(n) for n in range(1, 469)]
        G.assign_stars("Level", lvls, [(1, "K", (1, 468), 0, [], None)], refs, lambda lvl: "f")
        early = [lv["_star_kind"] for lv in lvls[:60]]
        self.assertGreaterEqual(early.count("easy"), 45)
        late = [lv["_star_kind"] for lv in lvls[-60:]]
        self.assertLessEqual(late.count("easy"), 15)
        self.assertGreaterEqual(late.count("upgrade"), 40)

    def test_one_low_first_star_does_not_hold_down_the_levels_after_it(self):
        steady = dict(fingerprint="f", skilled=[400, 410, 420, 405, 415], campaign=[470, 480, 500, 490, 485],
                      slow=[300, 310, 305, 295, 320])
        refs = {("Level", n): steady for n in range(1, 61)}
        refs[("Level", 1)] = dict(steady, slow=[300, 6, 290, 5, 310])
        lvls = [level(n) for n in range(1, 61)]
        G.assign_stars("Level", lvls, [(1, "K", (1, 60), 0, [], None)], refs, lambda lvl: "f")
        alone = self.fitted(*self.CASES[0][1:])
        self.assertEqual(alone[-1]["stars"][0], lvls[-1]["stars"][0])

    def test_a_slow_players_bad_day_is_read_from_the_plays_of_the_levels_goal_too(self):
        # Ten plays of a level rarely show its worst day: a level whose own plays agree still keeps
        # its first star under the bad day the other levels of its goal show (a slow start that ends
        # a lost-customer level with a third of its usual score). A play that served next to nothing
        # lowers no other level (test_one_low_first_star_does_not_hold_down_the_levels_after_it).
        steady = [400, 410, 420, 405, 415, 400, 410, 420, 405, 415]
        fresh, camp = [600, 620, 640, 610, 630], [700, 720, 740, 710, 730]
        refs = {("Level", n): dict(fingerprint="f", skilled=fresh, campaign=camp,
                                   slow=steady[:-1] + [130] if n % 6 == 0 else steady) for n in range(1, 61)}
        lvls = [level(n) for n in range(1, 61)]
        G.assign_stars("Level", lvls, [(1, "K", (1, 60), 0, [], None)], refs, lambda lvl: "f")
        for lvl in lvls:
            with self.subTest(level=lvl["level"]):
                self.assertLessEqual(lvl["stars"][0] * (1 + G.SLOW_MARGIN), 130 + 5)

    @staticmethod
    def committed_fit():
        """(level, its reference plays) of every level the committed plays fit."""
        import build_sql
        import reference
        levels = build_sql.campaign_levels(build_sql.Catalogue())
        refs = reference.load()
        return [(lvl, refs[(table, lvl["level"])]) for table, lvls in levels for lvl in lvls
                if (table, lvl["level"]) in refs and refs[(table, lvl["level"])]["slow"]
                and refs[(table, lvl["level"])]["fingerprint"] == reference.fingerprint(lvl)]

    @staticmethod
    def under_margin(lvl, ref):
        """The slow first try's least score that keeps the margin, over the level's median play."""
        return lvl["stars"][0] * (1 + G.SLOW_MARGIN) / G.median(ref["slow"])

    def test_the_committed_fit_expects_a_slow_first_try_under_its_margin_on_few_days(self):
        # The slow player's first try must keep its margin on every level of a day. Taking each
        # fitted level's plays to spread as those of its goal do (each over its level's median),
        # the chances of a first try under the margin, summed over a day's levels, stay under one
        # day in ten; a bad day read at one play in two hundred of the goal came to one in four.
        import bisect
        fitted = self.committed_fit()
        pools = {}
        for lvl, ref in fitted:
            pools.setdefault(lvl["type"], []).extend(x / G.median(ref["slow"]) for x in ref["slow"])
        for pool in pools.values():
            pool.sort()
        self.assertGreater(len(fitted), 400)
        expected = sum(bisect.bisect_left(pools[lvl["type"]], self.under_margin(lvl, ref))
                       / float(len(pools[lvl["type"]])) for lvl, ref in fitted)
        self.assertLess(expected, 0.1)

    # The slow first tries of the twenty days the report drew to validate earlier fits, each over
    # its level's median fitting play: per goal the number of tries and every one below the ceiling.
    DRAWN_DAYS_FIRST_TRIES = {
        G.FC: (3720, 0.55, [0.402, 0.434, 0.469, 0.473, 0.49, 0.495, 0.496, 0.497, 0.498, 0.508, 0.509, 0.51,
                            0.512, 0.517, 0.517, 0.521, 0.521, 0.523, 0.531, 0.536, 0.538, 0.545]),
        G.FT: (5020, 0.55, [0.332, 0.423, 0.44, 0.45, 0.466, 0.482, 0.501, 0.515, 0.527, 0.539, 0.543, 0.548]),
        G.LC: (1520, 0.3, [0.074, 0.183, 0.217, 0.235, 0.253, 0.257, 0.261, 0.277]),
    }

    def test_the_committed_fit_keeps_the_slow_margin_on_the_days_drawn_to_validate(self):
        # The fitting plays of a goal are too few to show its worst days: on the days drawn to
        # validate, a slow start ended lost-customer levels lower than any of their 760 fitting
        # plays. Read off those days' first tries, a day expects a first try under the margin less
        # than once in twelve (five days in a row keep it about seven times in ten; once in five,
        # before the goals' bad days had a ceiling).
        import bisect
        expected = 0.0
        for lvl, ref in self.committed_fit():
            count, ceiling, low = self.DRAWN_DAYS_FIRST_TRIES[lvl["type"]]
            least = self.under_margin(lvl, ref)
            self.assertLess(least, ceiling, (lvl["type"], lvl["level"]))
            expected += bisect.bisect_left(low, least) / float(count)
        self.assertLess(expected, 1 / 12.0)

    def test_a_level_that_upgrades_do_not_help_asks_no_upgrades(self):
        kinds = {lvl["_star_kind"] for lvl in self.fitted(*self.CASES[2][1:])}
        self.assertNotIn("upgrade", kinds)

    def test_a_kitchens_first_levels_are_three_starred_on_a_usual_day(self):
        # A kitchen from level 109 where upgrades help by far: its later levels keep their third
        # star for the campaign, its first three stay within the reach of a fresh play below all
        # five (the fit alone put them out of any fresh play's reach).
        steady = dict(fingerprint="f", skilled=[400, 410, 420, 405, 415], campaign=[470, 480, 500, 490, 485],
                      slow=[300, 310, 305, 295, 320])
        fresh, camp = [371, 325, 366, 331, 280], [672, 670, 626, 620, 549]
        refs = {("Level", n): steady for n in range(1, 469)}
        for n in range(109, 139):
            refs[("Level", n)] = dict(steady, skilled=fresh, campaign=camp, slow=[312, 308, 251, 378, 272])
        lvls = [level(n) for n in range(1, 469)]
        episodes = [(1, "A", (1, 108), 0, [], None), (2, "B", (109, 468), 0, [], None)]
        G.assign_stars("Level", lvls, episodes, refs, lambda lvl: "f")
        for lvl in lvls[108:111]:
            self.assertLess(lvl["stars"][2], 0.95 * min(fresh), lvl)
        self.assertTrue(all(lvl["stars"][2] > max(fresh) for lvl in lvls[111:138]))

    def test_a_play_that_does_not_match_the_level_is_not_used(self):
        lvl = level(1)
        G.assign_stars("Level", [lvl], [(1, "K", (1, 1), 0, [], None)],
                       {("Level", 1): dict(fingerprint="old", skilled=[1], campaign=[], slow=[1])}, lambda l: "new")
        self.assertNotIn("stars", lvl)


class ReportAgreesWithTheGenerator(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.report = load_report()

    def test_novelty_needs_a_whole_thing_or_two_dishes_every_fifteen_levels(self):
        kitchens = {(1, n): ("A" if n <= 30 else "B") for n in range(1, 46)}
        cases = [
            ("two dishes make one", {(1, 10): ["dish x"], (1, 16): ["dish y"], (1, 30): ["Tourist"]}, True),
            ("one dish is half", {(1, 10): ["dish x"], (1, 30): ["dish y"]}, False),
            ("a ware is whole", {(1, 15): ["ware 4150"], (1, 30): ["broken"]}, True),
        ]
        for name, news, ok in cases:
            with self.subTest(name):
                target = self.report.content_targets(news, kitchens, None)[0]
                self.assertEqual(ok, target[2], target)

    def test_levels_that_differ_only_in_their_target_are_alike(self):
        keys = {1: ("K", "FIXED_TIME", 3, ("Salad",), ("normal",), (), False),
                2: ("K", "FIXED_CUSTOMER", 3, ("Salad",), ("normal",), (), False),
                3: ("K", "FIXED_TIME", 3, ("Salad",), ("normal",), (), False)}
        target = self.report.content_targets({}, {}, keys)[-1]
        self.assertFalse(target[2])
        self.assertIn("3=1", target[1])


# A stand-in for the scenario test program: writes a row per level it is given (three stars, the
# first try won; 60 s a level, 90 s for the slow profile, so a table tells whose it is), and as
# told by FAKE_PLAYER: "kill" is killed on main level 3, "skip" leaves main level 3 out and ends
# well, "hang" sleeps, "term" plays its last level until a SIGTERM, which it obeys as the real one
# does (its play abandoned, the test failed naming the stop).
FAKE_PLAYER = """#!%s
import os, signal, sys, time
def note_pid():
    with open(os.environ["FAKE_PIDS"], "a") as pids:
        pids.write("%%d\\n" %% os.getpid())
if os.environ.get("FAKE_PLAYER") == "hang":
    note_pid()
    time.sleep(600)
levels = [tuple(int(x) for x in piece.split(":")) for piece in os.environ["KITCHEN_CAMPAIGN_LEVELS"].split(",")]
seconds = 90 if os.environ["KITCHEN_CAMPAIGN_PROFILE"] == "slow" else 60
with open(os.environ["KITCHEN_CAMPAIGN_REPORT"], "w") as out:
    for n, (m, level) in enumerate(levels):
        if (m, level) == (1, 3) and os.environ.get("FAKE_PLAYER") == "skip":
            continue
        if (m, level) == (1, 3) and os.environ.get("FAKE_PLAYER") == "kill":
            out.flush()
            os.kill(os.getpid(), signal.SIGKILL)
        if n == len(levels) - 1 and os.environ.get("FAKE_PLAYER") == "term":
            out.flush()
            def stop(signum, frame, n=n, level=level):
                print("[  FAILED  ] CampaignReport.Levels: stopped by SIGTERM after %%d of %%d levels; the play "
                      "of map 1 level %%d was abandoned" %% (n, len(levels), level), flush=True)
                os._exit(1)
            signal.signal(signal.SIGTERM, stop)
            note_pid()
            time.sleep(600)
        first_loss = "requirement Lady: 1 of 2" if level == 2 else "-"
        if (m, level) == (1, 3) and os.environ.get("FAKE_PLAYER") == "fault":
            fault = "the automatic player could not finish the try: it could not close the pause dialog"
            out.write("\\t".join(map(str, [m, level, 0, 20, 100, 200, 250, 3600, fault, 1, 0, 0, 0, 50, 20, 0, 0, 0,
                                         0, 0, 0, 0, 0, fault])) + "\\n")
            continue
        out.write("\\t".join(map(str, [m, level, 3, 300, 100, 200, 250, seconds, "-", 2 if level == 2 else 1, 0, 0, 0,
                                     50, 300, 0, 0, 0, 0, 0, 0, 1, 2, first_loss])) + "\\n")
"""


class ReportRuns(unittest.TestCase):
    """The report judges the rows of one whole run: a process that fails or a level without a
    row fails the run by name, and nothing of an earlier run is judged."""

    @classmethod
    def setUpClass(cls):
        cls.report = load_report()

    def setUp(self):
        import sqlite3
        import tempfile
        self.tmp = tempfile.TemporaryDirectory()
        self.build = self.tmp.name
        data = os.path.join(self.build, "Resources", "data", "GameConfig")
        os.makedirs(data)
        db = sqlite3.connect(os.path.join(data, "GameConfig.s3db"))
        for table in ("Level", "ChristmasLevel", "FestoraLevel"):
            db.execute("CREATE TABLE %s (level INTEGER, type TEXT, max_order INTEGER, orders TEXT, "
                       "special_orders TEXT, secret_customers TEXT, mucky_interval TEXT, broken_interval TEXT, "
                       "requirement TEXT)" % table)
        db.executemany("INSERT INTO Level VALUES (?, 'FIXED_TIME', 2, ?, '', '', '', '', '')",
                       [(n, "(Dish%d,Kid,1.0)" % n) for n in range(1, 7)])
        db.commit()
        db.close()
        self.player = os.path.join(self.build, "fake_player")
        with open(self.player, "w") as f:
            f.write(FAKE_PLAYER % sys.executable)
        os.chmod(self.player, 0o755)
        self.out = os.path.join(self.build, "out")

    def tearDown(self):
        os.environ.pop("FAKE_PLAYER", None)
        self.tmp.cleanup()

    def run_report(self, mode, *args, out=None):
        import contextlib
        import io
        os.environ["FAKE_PLAYER"] = mode
        text = io.StringIO()
        with contextlib.redirect_stdout(text), contextlib.redirect_stderr(text):
            code = self.report.main(["--build", self.build, "--out", out or self.out, "--profile", "slow", "--jobs",
                                     "2", "--levels", "1:1-6"] + list(args), binary=[self.player])
        return code, text.getvalue()

    def table(self, day, name="levels.tsv", levels=None):
        return os.path.join(self.out, *((["levels-" + levels] if levels else []) + ["day-%d" % day, name]))

    def summary_text(self):
        with open(os.path.join(self.out, "summary.txt"), encoding="utf-8") as f:
            return f.read()

    def rows(self, day):
        with open(self.table(day), encoding="utf-8") as f:
            return len(f.readlines()) - 1

    def test_a_run_that_is_not_whole_fails_by_name_and_leaves_no_table(self):
        cases = [("kill", "was killed by signal 9 (SIGKILL)"), ("skip", "levels without a row: main 3")]
        for mode, named in cases:
            with self.subTest(mode):
                # A table of an earlier run of the day is not judged again.
                os.makedirs(os.path.dirname(self.table(5555)), exist_ok=True)
                with open(self.table(5555), "w") as f:
                    f.write("\t".join(self.report.COLUMNS) + "\n")
                code, text = self.run_report(mode, "--seed-offset", "5555")
                self.assertEqual(1, code, text)
                self.assertIn(named, text)
                self.assertIn("nothing is judged", text)
                self.assertNotIn("PASS", text)
                self.assertFalse(os.path.exists(self.table(5555)))
                self.assertTrue(os.path.exists(self.table(5555, "levels.incomplete.tsv")))
                code, text = self.run_report("", "--table-only", "--seed-offset", "5555")
                self.assertEqual(1, code, text)

    def test_a_whole_run_writes_its_own_rows_on_a_day_drawn_for_it(self):
        code, text = self.run_report("")
        self.assertIn("validation day", text)
        day = int(text.split("validation day ")[1].split(",")[0])
        self.assertNotIn(day, self.report.FITTING_DAYS + self.report.LOOKED_AT_DAYS)
        self.assertIn("--seed-offset %d" % day, text)
        self.assertEqual(6, self.rows(day))
        self.assertIn("first tries lost: 1 of 6: main 2 (requirement Lady: 1 of 2)", text)
        # The slow player's lost first try counts below zero, though its score was over the star.
        self.assertIn("FAIL   least first-star margin of the first try", text)
        self.assertEqual(1, code)
        code, again = self.run_report("", "--table-only")
        self.assertIn("validation day %d " % day, again)
        code, other = self.run_report("")
        self.assertNotIn("validation day %d " % day, other)

    def test_fitting_plays_the_fitting_days_and_judges_nothing(self):
        code, text = self.run_report("", "--fitting")
        self.assertEqual(0, code, text)
        self.assertIn("nothing is judged", text)
        for word in ("PASS", "FAIL", "targets", "validation"):
            self.assertNotIn(word, text)
        for day in self.report.FITTING_DAYS:
            self.assertEqual(6, self.rows(day))

    def test_the_reference_plays_take_only_whole_fitting_tables_of_their_profile(self):
        import reference
        code, text = self.run_report("", "--fitting")
        self.assertEqual(0, code, text)
        self.assertEqual(6, len(reference.read_day(self.out, 0, "levels.tsv", "slow")))
        with self.assertRaisesRegex(reference.NotAFittingTable, "made by profile slow, not skilled"):
            reference.read_day(self.out, 0, "levels.tsv", "skilled")
        with self.assertRaisesRegex(reference.NotAFittingTable, "no such table"):
            reference.read_day(self.out, 0, "campaign.tsv", "slow")
        self.edit_table(1, lambda lines: lines[:-1])
        with self.assertRaisesRegex(reference.NotAFittingTable, "without a row: main 6"):
            reference.read_day(self.out, 1, "levels.tsv", "slow")

    def test_a_first_try_that_lost_its_goal_has_a_margin_below_zero(self):
        margin = self.report.first_try_margin
        cases = [
            ("won", (150, 100, 2, 2, "-"), 0.5),
            ("short of its requirement, score over the star", (300, 100, 1, 2, "requirement Lady: 1 of 2"), -0.5),
            ("score under the star", (80, 100, 0, 0, "score 80 below the first star 100"), -0.2),
            ("did not end", (120, 100, 0, 0, "the level did not end"), -1.0),
        ]
        for name, args, expected in cases:
            with self.subTest(name):
                self.assertAlmostEqual(expected, margin(*args))

    def test_a_try_the_player_could_not_finish_is_its_fault_not_the_levels(self):
        # Main 3's only try ended with a dialog the automatic player could not close: the report
        # names it as the player's fault, and judges the level's own targets on the other levels.
        code, text = self.run_report("fault", "--profile", "casual", "--seed-offset", "5555")
        self.assertEqual(1, code, text)
        self.assertIn("FAIL   every try played out", text)
        self.assertIn("main 3 (the automatic player could not finish the try: it could not close the pause dialog)",
                      text)
        self.assertIn("PASS   every level won with a star within three tries", text)
        self.assertIn("PASS   no level longer than 240 s", text)

    def casual_day(self, day=5555, *args):
        """A whole casual run on the day, whose targets all pass on the fake player's rows."""
        code, text = self.run_report("", "--profile", "casual", "--seed-offset", str(day), *args)
        self.assertEqual(0, code, text)
        self.assertIn("PASS", text)
        return text

    def edit_table(self, day, edit):
        with open(self.table(day), encoding="utf-8") as f:
            lines = f.readlines()
        with open(self.table(day), "w", encoding="utf-8") as f:
            f.writelines(edit(lines))

    def test_table_only_judges_only_the_whole_table_of_the_run_it_names(self):
        extra = "\t".join(["main", "9"] + ["0"] * (len(self.report.COLUMNS) - 2)) + "\n"
        cases = [
            ("a row missing", lambda lines: [l for l in lines if not l.startswith("main\t3\t")], [], "main 3"),
            ("an extra row", lambda lines: lines + [extra], [], "main 9"),
            ("a row twice", lambda lines: lines + [lines[2]], [], "main 2"),
            ("judged as another profile", lambda lines: lines, ["--profile", "slow"], "profile casual"),
            ("another level set asked for", lambda lines: lines, ["--levels", "1:1-4"], "levels-1.1-4/day-5555"),
        ]
        for name, edit, args, named in cases:
            with self.subTest(name):
                self.casual_day()
                self.assertIn("PASS", self.summary_text())
                self.edit_table(5555, edit)
                code, text = self.run_report("", "--profile", "casual", "--table-only", "--seed-offset", "5555", *args)
                self.assertEqual(1, code, text)
                self.assertIn(named, text)
                self.assertIn("not judged", text)
                self.assertNotIn("PASS", text)
                # The summary of the earlier judgement, a pass, is not left to read as this one's.
                self.assertIn(named, self.summary_text())
                self.assertNotIn("PASS", self.summary_text())
                self.assertFalse(os.path.exists(os.path.join(self.out, "balance.png")))

    def test_a_table_without_the_record_of_its_run_is_not_judged(self):
        # A table of an older report: its rows alone do not tell which run made them.
        os.makedirs(os.path.dirname(self.table(5555)))
        with open(self.table(5555), "w", encoding="utf-8") as f:
            f.write("\t".join(self.report.COLUMNS) + "\n")
            for level in range(1, 7):
                f.write("\t".join(["main", str(level), "FIXED_TIME", "?", "3", "300", "100", "200", "250", "2.00",
                                   "60", "-", "1"] + ["0"] * (len(self.report.COLUMNS) - 13)) + "\n")
        code, text = self.run_report("", "--profile", "casual", "--table-only", "--seed-offset", "5555")
        self.assertEqual(1, code, text)
        self.assertIn("no record of the run that made it", text)
        self.assertIn("--profile casual --seed-offset 5555", text)
        self.assertNotIn("PASS", text)

    def test_a_run_never_replaces_another_profiles_or_level_sets_table(self):
        self.casual_day()
        # A slow run into casual's folder is refused before it plays: casual's table stays as it was.
        code, text = self.run_report("", "--seed-offset", "5555")
        self.assertEqual(2, code, text)
        self.assertIn("day-5555/levels.tsv (casual)", text)
        self.assertNotIn("plays day", text)
        self.assertEqual(6, self.rows(5555))
        self.assertEqual("casual", self.report.balance_tables.read_record(self.table(5555))["profile"])
        # In a folder of its own it plays, its own fitting day too (slow levels last 90 s).
        code, text = self.run_report("", "--seed-offset", "6666", out=os.path.join(self.build, "slow"))
        self.assertIn("plays day 0", text)
        self.assertRegex(text, r"longest level \(s\), fitting +90\n")
        # Another level set of the same day is kept under its own name beside the whole set's table,
        # and each is judged as its own.
        text = self.casual_day(5555, "--levels", "1:2-4")
        self.assertEqual(6, self.rows(5555))
        with open(self.table(5555, levels="1.2-4"), encoding="utf-8") as f:
            self.assertEqual(3, len(f.readlines()) - 1)
        for levels in ("1:1-6", "1:2-4"):
            code, text = self.run_report("", "--profile", "casual", "--table-only", "--seed-offset", "5555",
                                         "--levels", levels)
            self.assertEqual(0, code, text)
            self.assertIn("PASS", text)
            self.assertRegex(text, r"\n {46} +%s\n" % levels[2:])

    def test_the_fitting_day_is_kept_per_level_set(self):
        self.casual_day()
        # Another level set: its own fitting day, the block table headed by the levels of this run.
        text = self.casual_day(7777, "--levels", "1:2-4")
        self.assertIn("plays day 0", text)
        self.assertRegex(text, r"\n {46} +2-4\n")
        self.assertNotIn("1-6", text)
        # Each is kept: casual's whole level set plays no fitting day again.
        text = self.casual_day(8888)
        self.assertNotIn("plays day 0", text)
        self.assertRegex(text, r"longest level \(s\), fitting +60\n")

    def test_a_day_looked_at_or_below_a_thousand_plays_for_reproduction_and_judges_nothing(self):
        for day in (104729, 583921, 712406, 846213, 100, 555, 999):
            with self.subTest(day=day):
                for args in ([], ["--table-only"]):
                    code, text = self.run_report("", "--profile", "casual", "--seed-offset", str(day), *args)
                    self.assertEqual(0, code, text)
                    self.assertIn("day %d, for reproduction" % day, text)
                    self.assertIn("nothing is judged", text)
                    for word in ("PASS", "FAIL", "validation day", "plays day 0"):
                        self.assertNotIn(word, text)

    def test_table_only_after_a_failed_run_judges_nothing(self):
        self.casual_day()
        code, text = self.run_report("kill", "--profile", "casual")
        self.assertEqual(1, code, text)
        code, text = self.run_report("", "--profile", "casual", "--table-only")
        self.assertEqual(1, code, text)
        self.assertIn("did not complete", text)
        self.assertNotIn("PASS", text)
        # The day of the whole run, named, is judged again.
        code, text = self.run_report("", "--profile", "casual", "--table-only", "--seed-offset", "5555")
        self.assertEqual(0, code, text)

    def test_a_quit_signal_ends_the_run_and_its_players(self):
        """SIGTERM or SIGINT (a service manager, `timeout`, Ctrl+C) stops the report within seconds:
        its players end with it, and no table is written."""
        import shutil
        import signal
        import subprocess
        import time
        os.makedirs(os.path.join(self.build, "tests"))
        shutil.copy(self.player, os.path.join(self.build, "tests", "scenario_tests"))
        pids = os.path.join(self.build, "pids")
        env = dict(os.environ, FAKE_PLAYER="hang", FAKE_PIDS=pids)

        def running(pid):
            try:
                with open("/proc/%d/stat" % pid) as f:
                    return f.read().rsplit(")", 1)[1].split()[0] != "Z"
            except OSError:
                return False

        for quit_signal in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(quit_signal.name):
                open(pids, "w").close()
                proc = subprocess.Popen(
                    [sys.executable, os.path.join(ROOT, "scripts", "balance-report"), "--build", self.build,
                     "--out", self.out, "--profile", "slow", "--jobs", "2", "--levels", "1:1-6", "--seed-offset", "555"],
                    env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
                deadline = time.time() + 60
                while len(open(pids).read().split()) < 2 and time.time() < deadline:
                    time.sleep(0.05)
                players = [int(pid) for pid in open(pids).read().split()]
                self.addCleanup(lambda left=players: [os.kill(pid, signal.SIGKILL) for pid in left if running(pid)])
                self.assertEqual(2, len(players))
                start = time.time()
                proc.send_signal(quit_signal)
                text, _ = proc.communicate(timeout=60)
                self.assertLess(time.time() - start, 10)
                self.assertEqual(128 + quit_signal, proc.returncode, text)
                self.assertIn("stopped by %s" % quit_signal.name, text)
                for pid in players:
                    self.assertFalse(running(pid), "player %d still runs" % pid)
                self.assertFalse(os.path.exists(self.table(555)))

    def test_players_stopped_by_sigterm_fail_the_run_by_name(self):
        """`timeout` or a cancelled job sends SIGTERM to the players (and to the report, or not):
        each stops in order and says so, and the report fails naming each stop and keeps the rows
        that came as incomplete, judging nothing."""
        import signal
        import subprocess
        import time
        os.makedirs(os.path.join(self.build, "tests"), exist_ok=True)
        binary = os.path.join(self.build, "tests", "scenario_tests")
        with open(self.player) as f, open(binary, "w") as g:
            g.write(f.read())
        os.chmod(binary, 0o755)
        pids = os.path.join(self.build, "pids")
        for who, code in (("the players", 1), ("the report", 128 + signal.SIGTERM)):
            with self.subTest(who):
                open(pids, "w").close()
                proc = subprocess.Popen(
                    [sys.executable, os.path.join(ROOT, "scripts", "balance-report"), "--build", self.build,
                     "--out", self.out, "--profile", "slow", "--jobs", "2", "--levels", "1:1-6",
                     "--seed-offset", "555"],
                    env=dict(os.environ, FAKE_PLAYER="term", FAKE_PIDS=pids), stdout=subprocess.PIPE,
                    stderr=subprocess.STDOUT, text=True)
                deadline = time.time() + 60
                while len(self.read(pids).split()) < 2 and time.time() < deadline:
                    time.sleep(0.05)
                players = [int(pid) for pid in self.read(pids).split()]
                self.addCleanup(self.end_all, players)
                self.assertEqual(2, len(players))
                for pid in players if who == "the players" else [proc.pid]:
                    os.kill(pid, signal.SIGTERM)
                text, _ = proc.communicate(timeout=60)
                self.assertEqual(code, proc.returncode, text)
                self.assertEqual(2, text.count("was stopped by SIGTERM after 2 of 3 levels"), text)
                self.assertIn("the play of map 1 level 5 was abandoned", text)
                self.assertNotIn("PASS", text)
                self.assertFalse(os.path.exists(self.table(555)))
                self.assertEqual(5, len(self.read(self.table(555, "levels.incomplete.tsv")).splitlines()),
                                 "the header and the rows that came")

    @staticmethod
    def read(path):
        with open(path, encoding="utf-8") as f:
            return f.read()

    def end_all(self, pids):
        """Kills the fake players still running (only those: a pid may have been given again)."""
        import signal
        for pid in pids:
            try:
                with open("/proc/%d/cmdline" % pid, "rb") as f:
                    if self.build.encode() in f.read():
                        os.kill(pid, signal.SIGKILL)
            except OSError:
                pass

    def test_validation_days_are_never_ones_tuned_or_looked_at(self):
        class Rigged:
            def __init__(self, days):
                self.days = list(days)

            def randrange(self, first, last):
                return self.days.pop(0)
        tuned = list(self.report.FITTING_DAYS + self.report.LOOKED_AT_DAYS)
        self.assertEqual(5000, self.report.fresh_day(Rigged(tuned + [5000])))


if __name__ == "__main__":
    unittest.main()
