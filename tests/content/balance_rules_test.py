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
        levels = dict(build_sql.campaign_levels(build_sql.Catalogue()))["Level"][len(build_sql.L.MAIN_LEVELS):]

        def half_life(decay, interval):
            every, factor = decay
            return every * sum(interval) / 2 * math.log(0.5) / math.log(factor)

        for lvl in (lv for lv in levels if lv["type"] == G.LC):
            _, interval, _, _, _, decay, _ = G.curve_at(G.MAIN_CURVE, lvl["level"])
            with self.subTest(level=lvl["level"]):
                expected = half_life((G.DECAY_EVERY, decay), interval) / G.servings_pace(lvl["orders"])
                self.assertLess(abs(half_life(lvl["decay"], lvl["interval"]) / expected - 1), 0.05)


class ManyServings(unittest.TestCase):
    def test_fixed_customer_levels_ask_no_more_dishes_where_twins_and_triplets_order(self):
        # Twins and triplets bring two or three dishes each: where they order much of the menu a
        # fixed-customer level has fewer customers, so a casual player's level stays as long.
        import build_sql
        levels = dict(build_sql.campaign_levels(build_sql.Catalogue()))["Level"][len(build_sql.L.MAIN_LEVELS):]
        for lvl in (lv for lv in levels if lv["type"] == G.FC):
            customers = G.curve_at(G.MAIN_CURVE, lvl["level"])[3]
            episode = next(ep[0] for ep in build_sql.C.EPISODES if ep[2][0] <= lvl["level"] <= ep[2][1])
            customers = round(customers * G.EPISODE_CUSTOMERS.get(("Level", episode), 1.0))
            with self.subTest(level=lvl["level"]):
                self.assertLessEqual(lvl["total"] * G.servings_pace(lvl["orders"]), customers + 0.5)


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


if __name__ == "__main__":
    unittest.main()
