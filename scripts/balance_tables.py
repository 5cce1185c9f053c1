"""The record of the run that made a table of scripts/balance-report, kept beside it, and the check
every reader makes before it uses the table (the report itself, content/db/generator/reference.py).

A table's rows alone do not tell whose they are: a table with rows deleted, one of another profile
or level set, or one an older report wrote reads like any other. levels.tsv gets levels.run.json
(campaign.tsv campaign.run.json): the profile, the day, whether the campaign's player played it,
the level set the run was asked for and whether the run completed."""

import collections
import json
import os

MAP_NAMES = {1: "main", 2: "christmas", 3: "festora"}
MAP_NUMBERS = {name: number for number, name in MAP_NAMES.items()}


def record_path(table):
    """levels.tsv -> levels.run.json."""
    return os.path.splitext(table)[0] + ".run.json"


def ranges_text(levels):
    """(map, level) pairs as "1:1-468,2:1-30" (the report's --levels form), in order."""
    pieces = []
    for m, level in sorted(set(levels)):
        if pieces and pieces[-1][0] == m and pieces[-1][2] == level - 1:
            pieces[-1][2] = level
        else:
            pieces.append([m, level, level])
    return ",".join("%d:%d" % (m, a) if a == b else "%d:%d-%d" % (m, a, b) for m, a, b in pieces)


def parse_ranges(text):
    """"1:1-3,2:5" -> [(1, 1), (1, 2), (1, 3), (2, 5)]."""
    out = []
    for piece in filter(None, text.split(",")):
        m, _, rng = piece.partition(":")
        first, _, last = rng.partition("-")
        out += [(int(m), level) for level in range(int(first), int(last or first) + 1)]
    return out


def levels_text(levels, most=6):
    """A few of the levels, for a message."""
    text = " ".join("%s %d" % (MAP_NAMES.get(m, str(m)), lv) for m, lv in levels[:most])
    return text + (" and %d more" % (len(levels) - most) if len(levels) > most else "")


def write_record(table, profile, day, campaign, levels, complete=True):
    with open(record_path(table), "w", encoding="utf-8") as f:
        json.dump(dict(profile=profile, day=day, campaign=campaign, levels=ranges_text(levels), complete=complete),
                  f, sort_keys=True)
        f.write("\n")


def read_record(table):
    """The record beside the table, or None when there is none (or it cannot be read)."""
    try:
        with open(record_path(table), encoding="utf-8") as f:
            record = json.load(f)
    except (OSError, ValueError):
        return None
    keys = {"profile": str, "day": int, "campaign": bool, "levels": str, "complete": bool}
    if not isinstance(record, dict) or any(not isinstance(record.get(k), t) for k, t in keys.items()):
        return None
    return record


def table_keys(table):
    """(map, level) of each row of the table, in its order (a level twice is there twice)."""
    out = []
    with open(table, encoding="utf-8") as f:
        header = next(f, "").rstrip("\n").split("\t")
        for line in f:
            c = dict(zip(header, line.rstrip("\n").split("\t")))
            out.append((MAP_NUMBERS.get(c.get("map"), 0), int(c.get("level") or 0)))
    return out


def table_problems(table, profile, day, campaign, levels=None):
    """Why the table is not one of a whole run of the profile on the day (the campaign's player's
    or the fresh one's, and, when levels is given, of that level set): one line a reason, none
    when it is. A missing or extra row is named by its level."""
    if not os.path.exists(table):
        return ["%s: no such table" % table]
    record = read_record(table)
    if record is None:
        return ["%s has no record of the run that made it (%s): a table of an older report" % (
            table, os.path.basename(record_path(table)))]
    out = []
    if not record["complete"]:
        out.append("its run did not complete")
    if record["profile"] != profile:
        out.append("made by profile %s, not %s" % (record["profile"], profile))
    if record["day"] != day:
        out.append("of day %d, not %d" % (record["day"], day))
    if record["campaign"] != campaign:
        def who(c):
            return "the campaign's player" if c else "new players"
        out.append("played by %s, not %s" % (who(record["campaign"]), who(campaign)))
    expected = parse_ranges(record["levels"])
    if levels is not None and sorted(set(levels)) != sorted(set(expected)):
        asked, made = set(levels), set(expected)
        out.append("made for the levels %s, not for %s asked for (%s)" % (
            record["levels"], ranges_text(levels), "; ".join(part for part in (
                "it lacks %s" % levels_text(sorted(asked - made)) if asked - made else "",
                "it has %s besides" % levels_text(sorted(made - asked)) if made - asked else "") if part)))
    rows = table_keys(table)
    lack = sorted(set(expected) - set(rows))
    if lack:
        out.append("%d of the run's %d levels without a row: %s" % (len(lack), len(expected), levels_text(lack)))
    extra = sorted(set(rows) - set(expected))
    if extra:
        out.append("%d rows of levels the run was not asked for: %s" % (len(extra), levels_text(extra)))
    twice = sorted(key for key, count in collections.Counter(rows).items() if count > 1)
    if twice:
        out.append("levels with more than one row: %s" % levels_text(twice))
    return ["%s: %s" % (table, line) for line in out]
