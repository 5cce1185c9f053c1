"""Reference plays: what the automatic player scored on each level on the fitting days (the
seed offsets 0-9 of the balance report), as the `skilled` profile fresh (a new player who has
just reached the level, no upgrades) and in a campaign (one player who plays the map in order,
buys ware upgrades, premium ingredients and boosters), and as the `slow` profile fresh, with
the slow player's play seconds. The star thresholds of the generated levels are set from these
plays (campaign.py): medians for the third star, a low quantile of the slow plays for the first.
The balance report checks them on other days (validation seeds).

The table is written from the balance report's level tables of the fitting days:

    scripts/balance-report --profile skilled --campaign --fitting
    scripts/balance-report --profile slow --fitting
    python3 content/db/generator/reference.py build/balance/skilled build/balance/slow

and kept in reference_plays.tsv; build_sql.py reads it, so the SQL is rebuilt from the committed
table alone. Levels it lacks (new ones) fall back on the score estimate. A level whose content
changes (orders, seats, pace, target, features, premium materials) needs new plays: each row
keeps the content fingerprint it was played with, and a row whose fingerprint no longer matches
is not used.
"""

import os
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
PATH = os.path.join(HERE, "reference_plays.tsv")
MAP_NAMES = {"main": 1, "christmas": 2, "festora": 3}
TABLES = {1: "Level", 2: "ChristmasLevel", 3: "FestoraLevel"}
MAP_NAMES_BY_TABLE = {v: k for k, v in TABLES.items()}
# The days the thresholds are fitted on; the report's other seed offsets validate them.
FITTING_DAYS = tuple(range(10))
COLUMNS = ("skilled", "campaign", "slow", "slow_seconds")
HEADER = "map\tlevel\tfingerprint\t" + "\t".join(COLUMNS) + "\n"


def fingerprint(lvl):
    """A short checksum of what the player meets in the level (not its star thresholds)."""
    keys = ("type", "total", "max_order", "interval", "arrivals", "orders", "special", "secret", "mucky",
            "broken", "requirement", "decay", "organic", "unlock")
    text = repr([(k, lvl.get(k)) for k in keys])
    return "%08x" % (zlib.crc32(text.encode("utf-8")) & 0xFFFFFFFF)


def tsv_rows(path):
    """The fields of each row of a tab-separated file after its header; none if it is missing."""
    if not os.path.exists(path):
        return
    with open(path, encoding="utf-8") as f:
        next(f, None)
        for line in f:
            if line.startswith("#"):
                continue
            yield line.rstrip("\n").split("\t")


def numbers(text, kind=int):
    return [kind(x) for x in text.split(",") if x not in ("", "-")]


def load(path=PATH):
    """(table, level) -> dict(fingerprint=text, skilled=[scores], campaign=[scores], slow=[scores],
    slow_seconds=[seconds]), one entry a fitting day (a list may be empty)."""
    out = {}
    for c in tsv_rows(path):
        if len(c) < 3 + len(COLUMNS) or not c[0].isdigit():
            continue
        row = dict(fingerprint=c[2])
        for i, name in enumerate(COLUMNS):
            row[name] = numbers(c[3 + i], float if name == "slow_seconds" else int)
        out[(TABLES[int(c[0])], int(c[1]))] = row
    return out


class NotAFittingTable(Exception):
    pass


def read_day(report_dir, day, name, profile):
    """(map number, level) -> (first try's score, seconds) from a report's table of one day, which
    must be a whole table of a run of the profile on that day (the record the report keeps beside
    it says so); NotAFittingTable names what is wrong."""
    sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "scripts"))
    import balance_tables
    path = os.path.join(report_dir, "day-%d" % day, name)
    problems = balance_tables.table_problems(path, profile, day, name == "campaign.tsv")
    if problems:
        raise NotAFittingTable("; ".join(problems))
    return {(MAP_NAMES[c[0]], int(c[1])): (int(c[16]), float(c[10])) for c in tsv_rows(path)}


def write(skilled_dir, slow_dir, levels_by_table):
    """Merges the reports' fitting days into reference_plays.tsv: a level played on every
    fitting day by both profiles gets a new row; the rows of levels not played are kept."""
    rows = {(MAP_NAMES_BY_TABLE[t], lv): v for (t, lv), v in load().items()}
    fresh = [read_day(skilled_dir, d, "levels.tsv", "skilled") for d in FITTING_DAYS]
    camp = [read_day(skilled_dir, d, "campaign.tsv", "skilled") for d in FITTING_DAYS]
    slow = [read_day(slow_dir, d, "levels.tsv", "slow") for d in FITTING_DAYS]
    missing = []
    for key in sorted(set().union(*fresh)):
        lvl = levels_by_table[TABLES[key[0]]].get(key[1])
        if lvl is None:
            continue
        if not all(key in day for day in fresh + slow):
            missing.append("%d:%d" % key)
            continue
        rows[key] = dict(fingerprint=fingerprint(lvl), skilled=[day[key][0] for day in fresh],
                         campaign=[day[key][0] for day in camp if key in day],
                         slow=[day[key][0] for day in slow], slow_seconds=[day[key][1] for day in slow])
    with open(PATH, "w", encoding="utf-8") as f:
        f.write("# Generated by content/db/generator/reference.py from the balance report's fitting days (seed\n")
        f.write("# offsets %s): per level the first try's score of each day, skilled fresh, skilled campaign and\n"
                % ",".join(map(str, FITTING_DAYS)))
        f.write("# slow fresh, and the slow player's seconds; see reference.py.\n")
        f.write(HEADER)
        for (m, lv), r in sorted(rows.items()):
            cells = [",".join(("%.0f" if name == "slow_seconds" else "%d") % x for x in r[name]) or "-"
                     for name in COLUMNS]
            f.write("%d\t%d\t%s\t%s\n" % (m, lv, r["fingerprint"], "\t".join(cells)))
    return missing


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    sys.path.insert(0, HERE)
    import build_sql
    levels = {t: {lv["level"]: lv for lv in lvls} for t, lvls in build_sql.campaign_levels(build_sql.Catalogue())}
    try:
        missing = write(argv[0], argv[1], levels)
    except NotAFittingTable as e:
        print("reference.py: nothing written: %s. Play the fitting days again: scripts/balance-report --profile "
              "skilled --campaign --fitting; scripts/balance-report --profile slow --fitting" % e, file=sys.stderr)
        return 1
    if missing:
        print("reference.py: not played on every fitting day by both profiles, kept as they were: %s"
              % " ".join(missing))
    print("reference.py: wrote %s" % PATH)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
