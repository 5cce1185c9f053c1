"""Language helpers shared by the content-database generator.

Names are authored as pipe-separated rows in the order of LANGS. The databases carry one
column per language the game can select; Korean is never chosen by the device mapping, so its
columns repeat the English text.
"""

# Order of the authored columns.
LANGS = ["en", "cn", "tw", "fr", "it", "de", "es", "jp", "pt", "th"]

# Every language column a statement of the game may name, in table order.
COLUMN_LANGS = ["en", "cn", "tw", "fr", "it", "de", "es", "ko", "jp", "pt", "th"]


def parse_block(block):
    """Parses 'key | en | cn | ...' rows; returns a list of (key, {lang: text}).

    Rows without the English column use the key as the English text.
    """
    rows = []
    for raw in block.strip().splitlines():
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        cells = [c.strip() for c in line.split("|")]
        key, texts = cells[0], cells[1:]
        if len(texts) == len(LANGS) - 1:
            texts = [key] + texts  # the key is the English name
        if len(texts) != len(LANGS):
            raise ValueError("row %r has %d texts, expected %d" % (key, len(texts), len(LANGS)))
        rows.append((key, dict(zip(LANGS, texts))))
    return rows


def parse_texts(block):
    """Parses rows without a key column: 'en | cn | ...'; returns a list of {lang: text}."""
    out = []
    for raw in block.strip().splitlines():
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        cells = [c.strip() for c in line.split("|")]
        if len(cells) != len(LANGS):
            raise ValueError("text row %r has %d cells" % (cells[0], len(cells)))
        out.append(dict(zip(LANGS, cells)))
    return out


def with_korean(texts):
    """Adds the Korean column (English text) to a {lang: text} map."""
    full = dict(texts)
    full.setdefault("ko", texts["en"])
    return full


def sql_str(value):
    if value is None:
        return "NULL"
    if isinstance(value, bool):
        return "1" if value else "0"
    if isinstance(value, (int, float)):
        return repr(value)
    return "'" + str(value).replace("'", "''") + "'"
