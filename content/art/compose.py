#!/usr/bin/env python3
"""Writes the art that is put together from other art, so it never drifts from its parts.

    python3 content/art/compose.py          # rewrite the composed SVGs
    python3 content/art/compose.py --check  # fail when they are out of date

Composed here (edit the parts, then rerun):
- two-dish pictures Food/combo/<a>_<b>.svg for every two-dish food of the food database whose
  two dishes are drawn (Food/<a>.svg, Food/<b>.svg);
- Food/<key>.svg of a material served as it is (the material's picture, scaled);
- customer icons Customer/icon/<name>.svg: a round badge cropped from the figure <name>0/<name>.svg;
- cooking-ware thumbnails <ware>_thumb.svg (shadow, back and front parts stacked) and the level
  skins L<n>_<part>.svg (the parts recoloured);
- foreground strips of backgrounds (the service counter, placed over the seated customers);
- the seasonal kitchens gamingBg/kitchenChristmas.svg and gamingBg/kitchenFestora.svg: the first
  kitchen redecorated (wall, window sky, curtains, seasonal decorations); the counters, floor and
  work counter stay, so the shared counter strip and every standing point fit them;
- customer armature parts <name>0/<name>_<part>.svg, cut from the whole figure <name>0/<name>.svg
  (ground shadow, legs, body, arms, head without its eyes, brows and mouth), and the four faces
  <name>_face<Expression>.svg drawn from the figure's own eyes and mouth; customer_parts.json in
  the armatures folder records each part's pivot for the armature descriptions.
"""

import json
import os
import re
import sys
import xml.etree.ElementTree as ET

ART = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(ART)
sys.dont_write_bytecode = True
sys.path.append(os.path.join(CONTENT, 'layouts'))
from layoutkit import sync_files  # noqa: E402
FOOD_SQL = os.path.join(CONTENT, 'db', 'data', 'Food', 'FoodInfo.s3db.sql')

# Material pictures that are served as food: food picture <- material picture.
SERVED_AS_IS = {'cola': 'cola'}

# Customer icon crop: figure folder -> (x, y, size) of the square taken from the figure.
ICON_CROPS = {
    'kid': (36, 50, 92),
    'lady': (30, 12, 100),
    'gentleman': (30, 14, 100),
    'student': (30, 14, 100),
    'granny': (30, 14, 100),
    'officer': (30, 10, 100),
    'twins': (20, 52, 160),
    'triplets': (14, 54, 212),
    'buddy': (30, 12, 100),
    'tycoon': (28, 18, 104),
    'grumpy': (30, 14, 100),
    'critic': (30, 10, 100),
    'tourist': (28, 16, 104),
    'santa': (26, 12, 108),
    'elf': (18, 28, 124),
    'farmer': (26, 14, 108),
    'dancer': (28, 8, 104),
}

# Cooking-ware level skins: ware -> {level: {colour: replacement}}. Level 1 is the armature's own.
LEVEL_SKINS = {
    'fryingPan': {
        2: {'#8A98A6': '#D98A5A', '#3A424B': '#A8561E', '#C9D3DC': '#F2B48A', '#F2F6FA': '#FFE2C8'},
        3: {'#8A98A6': '#FFC93C', '#3A424B': '#E09A1A', '#C9D3DC': '#FFE08A', '#F2F6FA': '#FFF8EC',
            '#C98A4B': '#3A2A22', '#7A4A2A': '#22160F'},
    },
    'cuttingBoard': {
        2: {'#E8B878': '#C98A4B', '#C98A4B': '#7A4A2A', '#7A4A2A': '#4A2C1A', '#6B3E22': '#E0442E'},
        3: {'#E8B878': '#F2D49B', '#C98A4B': '#E09A1A', '#7A4A2A': '#C0701A', '#6B3E22': '#3A2A22',
            '#C9D3DC': '#FFE08A', '#F2F6FA': '#FFF8EC'},
    },
    'iceCreamMaker': {
        2: {'#F06C9B': '#4DB6E8', '#C0406E': '#2A7FB8'},
        3: {'#F06C9B': '#FFC93C', '#C0406E': '#E09A1A', '#FFF4D6': '#FFFFFF'},
    },
}
# Later families: the body colours their upgrades take (levels 2 and 3).
STEEL_SKINS = {
    2: {'#C9D3DC': '#F2B48A', '#8A98A6': '#D98A5A', '#F2F6FA': '#FFE2C8'},
    3: {'#C9D3DC': '#FFE08A', '#8A98A6': '#E09A1A', '#F2F6FA': '#FFF8EC'},
}
LEVEL_SKINS.update({
    'oven': STEEL_SKINS,
    'stockpot': STEEL_SKINS,
    'fryer': STEEL_SKINS,
    'workBoard': STEEL_SKINS,
    'mixer': {2: {'#E0442E': '#4A9EE0'}, 3: {'#E0442E': '#FFC93C'}},
    'mixingBowl': {2: {'#4DB6E8': '#F06C9B', '#2A7FB8': '#C0406E'}, 3: {'#4DB6E8': '#FFC93C', '#2A7FB8': '#E09A1A'}},
    'waffle': {2: {'#E0442E': '#4A9EE0', '#3A424B': '#2E70B0'}, 3: {'#E0442E': '#FFC93C', '#3A424B': '#E09A1A'}},
    'juiceExtractor': {2: {'#6CC04A': '#FF9A2E', '#3E8A2C': '#D0701A'}, 3: {'#6CC04A': '#FFC93C', '#3E8A2C': '#E09A1A'}},
    'saucePan': {2: {'#C98A4B': '#C9D3DC', '#7A4A2A': '#8A98A6'}, 3: {'#C98A4B': '#FFC93C', '#7A4A2A': '#E09A1A'}},
    'breadMaker': {2: {'#C9D3DC': '#F06C9B', '#4DB6E8': '#C0406E'}, 3: {'#C9D3DC': '#FFC93C', '#4DB6E8': '#E09A1A'}},
    'juicer': {2: {'#FF9A2E': '#6CC04A'}},
    'coffeeMaker': {2: {'#3A424B': '#6B3E22', '#8A98A6': '#C98A4B'}, 3: {'#3A424B': '#E09A1A', '#8A98A6': '#FFC93C'}},
    'riceCooker': {2: {'#E0442E': '#4A9EE0', '#4DB6E8': '#F06C9B'}, 3: {'#E0442E': '#E09A1A', '#FFF4D6': '#FFE08A'}},
    'grill': {2: {'#3A424B': '#A8261A'}, 3: {'#3A424B': '#E09A1A'}},
    'electricSteamer': {2: {'#C9D3DC': '#F06C9B', '#C98A4B': '#A8261A'}, 3: {'#C9D3DC': '#FFC93C', '#C98A4B': '#E09A1A'}},
    'yerbaMateMaker': {2: {'#6CC04A': '#4DB6E8', '#3E8A2C': '#2A7FB8'}, 3: {'#6CC04A': '#FFC93C', '#3E8A2C': '#E09A1A'}},
    'blackTeaMaker': {2: {'#C98A4B': '#E0442E', '#6B3E22': '#A8261A'}, 3: {'#C98A4B': '#FFC93C', '#6B3E22': '#E09A1A'}},
})
# Cooking wares drawn as armature parts in <ware>0/<ware>_<part>.svg. The sushi mat's second
# level wears the first level's parts.
PART_WARES = ('fryingPan', 'cuttingBoard', 'iceCreamMaker', 'oven', 'stockpot', 'mixer', 'fryer', 'mixingBowl',
              'waffle', 'juiceExtractor', 'saucePan', 'breadMaker', 'juicer', 'coffeeMaker', 'riceCooker', 'grill',
              'electricSteamer', 'sushiMat', 'workBoard', 'yerbaMateMaker', 'blackTeaMaker')
WARE_PARTS = ('shadow', 'back', 'middle', 'front')

# Foreground strips cut from a background: strip file <- (background, group id, top y, bottom y).
# The strip lies at (0, top y) of its background, at the same scale.
STRIPS = {
    'gamingBg/gamingBg/kitchen1Counter.svg': ('gamingBgWide/gamingBg/kitchen1.svg', 'serviceCounter', 240, 324),
}
PICTURE_WARES = ('holdingPlate',)  # wares shown as one picture: the thumbnail is that picture


def read(path):
    with open(path, encoding='utf-8') as f:
        return f.read()


def size_of(svg):
    m = re.search(r'<svg[^>]*\bwidth="([\d.]+)"[^>]*\bheight="([\d.]+)"', svg)
    return float(m.group(1)), float(m.group(2))


def inner(svg, prefix, keep_ground=True):
    """The drawing inside the root element, ids prefixed so several drawings can share a file."""
    body = re.sub(r'^\s*<svg[^>]*>\s*', '', svg, count=1)
    body = re.sub(r'\s*</svg>\s*$', '', body)
    body = re.sub(r'\s*<!--.*?-->', '', body, flags=re.S)
    if not keep_ground:
        body = re.sub(r'\s*<ellipse id="groundShadow"[^>]*/>', '', body)
    body = re.sub(r'\bid="([^"]+)"', lambda m: f'id="{prefix}{m.group(1)}"', body)
    body = re.sub(r'url\(#([^)]+)\)', lambda m: f'url(#{prefix}{m.group(1)})', body)
    body = re.sub(r'href="#([^"]+)"', lambda m: f'href="#{prefix}{m.group(1)}"', body)
    return '\n'.join('    ' + line.strip() if line.strip() else '' for line in body.splitlines()).strip('\n')


def header(w, h, comment):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w:g}" height="{h:g}" viewBox="0 0 {w:g} {h:g}">\n'
            f'  <!-- {comment} -->\n')


def rel(path):
    return os.path.relpath(path, ART)


def combos(out):
    if not os.path.exists(FOOD_SQL):
        return
    food = os.path.join(ART, 'Food', 'Food')
    for a, b in sorted(set(re.findall(r"'Food/combo/([A-Za-z0-9]+)_([A-Za-z0-9]+)\.png'", read(FOOD_SQL)))):
        pa, pb = os.path.join(food, a + '.svg'), os.path.join(food, b + '.svg')
        if not all(p in out or os.path.exists(p) for p in (pa, pb)):
            continue
        sa, sb = (out[p] if p in out else read(p) for p in (pa, pb))
        wa, _ = size_of(sa)
        wb, _ = size_of(sb)
        s = 0.68
        text = header(128, 128, f'Two dishes: {a} and {b}. Composed by compose.py from {rel(pa)} and {rel(pb)}.')
        text += f'  <g id="first" transform="translate(-2,-4) scale({s * 128 / wa:g})">\n    {inner(sa, "first-")}\n  </g>\n'
        text += f'  <g id="second" transform="translate(40,38) scale({s * 128 / wb:g})">\n    {inner(sb, "second-")}\n  </g>\n</svg>\n'
        out[os.path.join(food, 'combo', f'{a}_{b}.svg')] = text


def served_as_is(out):
    for food_name, material in SERVED_AS_IS.items():
        src = os.path.join(ART, 'Material', 'Material', material + '.svg')
        if not os.path.exists(src):
            continue
        svg = read(src)
        w, h = size_of(svg)
        text = header(128, 128, f'Served as it is: the material picture, scaled. Composed by compose.py from {rel(src)}.')
        text += f'  <g id="dish" transform="scale({128 / w:g})">\n    {inner(svg, "")}\n  </g>\n</svg>\n'
        out[os.path.join(ART, 'Food', 'Food', food_name + '.svg')] = text


def customer_icons(out):
    for name, (x, y, size) in sorted(ICON_CROPS.items()):
        src = os.path.join(ART, name + '0', name + '.svg')
        if not os.path.exists(src):
            continue
        svg = read(src)
        k = 88 / size
        text = header(96, 96, f'Badge of the customer {name}. Composed by compose.py from {rel(src)}.')
        text += ('  <defs>\n    <clipPath id="badgeClip"><circle cx="48" cy="48" r="42"/></clipPath>\n  </defs>\n'
                 '  <circle id="badge" cx="48" cy="48" r="44" fill="#FFF4D6"/>\n'
                 '  <circle id="badgeShade" cx="48" cy="66" r="30" fill="#E9C98F" clip-path="url(#badgeClip)"/>\n'
                 f'  <g id="portrait" clip-path="url(#badgeClip)">\n'
                 f'    <g transform="translate({4 - x * k:g},{4 - y * k:g}) scale({k:g})">\n      {inner(svg, "", keep_ground=False)}\n    </g>\n  </g>\n'
                 '  <circle id="ring" cx="48" cy="48" r="44" fill="none" stroke="#4A2C1A" stroke-width="4"/>\n</svg>\n')
        out[os.path.join(ART, 'CustomerIcon', 'Customer', 'icon', name + '.svg')] = text


def recolour(svg, mapping):
    # one pass, so a colour that is both replaced and a replacement is not changed twice
    pattern = re.compile('|'.join(re.escape(c) for c in mapping), re.I)
    upper = {k.upper(): v for k, v in mapping.items()}
    return pattern.sub(lambda m: upper[m.group(0).upper()], svg)


def wares(out):
    dest = os.path.join(ART, 'CookingWare', 'CookingWare')
    for ware in PART_WARES:
        folder = os.path.join(ART, ware + '0')
        parts = [(p, os.path.join(folder, f'{ware}_{p}.svg')) for p in WARE_PARTS]
        parts = [(p, path) for p, path in parts if os.path.exists(path)]
        if not parts:
            continue
        w, h = size_of(read(parts[0][1]))
        text = header(w, h, f'Thumbnail of the {ware}: its parts stacked. Composed by compose.py from {rel(folder)}.')
        for p, path in parts:
            text += f'  <g id="{p}">\n    {inner(read(path), p + "-")}\n  </g>\n'
        out[os.path.join(dest, ware, f'{ware}_thumb.svg')] = text + '</svg>\n'
        for level, mapping in sorted(LEVEL_SKINS.get(ware, {}).items()):
            for p, path in parts:
                svg = recolour(read(path), mapping)
                svg = re.sub(r'<!--(.*?)-->', f'<!-- Level {level} skin. Composed by compose.py from {rel(path)}, recoloured. -->', svg, count=1, flags=re.S)
                out[os.path.join(dest, ware, f'L{level}_{p}.svg')] = svg
    for ware in PICTURE_WARES:
        src = os.path.join(dest, ware, ware + '.svg')
        if os.path.exists(src):
            svg = read(src)
            w, h = size_of(svg)
            text = header(w, h, f'Thumbnail of the {ware}: the picture itself. Composed by compose.py from {rel(src)}.')
            out[os.path.join(dest, ware, f'{ware}_thumb.svg')] = text + f'  <g id="picture">\n    {inner(svg, "")}\n  </g>\n</svg>\n'


def group(svg, gid):
    start = svg.index(f'<g id="{gid}"')
    depth = 0
    for m in re.finditer(r'<g\b|</g>', svg[start:]):
        depth += 1 if m.group(0) == '<g' else -1
        if depth == 0:
            return svg[start:start + m.end()]
    raise ValueError(f'unclosed group {gid}')


def strips(out):
    for dest, (src, gid, top, bottom) in sorted(STRIPS.items()):
        path = os.path.join(ART, src)
        if not os.path.exists(path):
            continue
        svg = read(path)
        w, _ = size_of(svg)
        body = '\n'.join('    ' + line.strip() for line in group(svg, gid).splitlines())
        text = header(w, bottom - top, f'Foreground strip "{gid}" of {rel(path)}, rows {top}-{bottom}: lies at (0, {top}) of it. Composed by compose.py.')
        out[os.path.join(ART, dest)] = text + f'  <g transform="translate(0,{-top})">\n{body}\n  </g>\n</svg>\n'


SVG_NS = 'http://www.w3.org/2000/svg'
ET.register_namespace('', SVG_NS)
CUSTOMER_FIGURES = ('kid', 'lady', 'gentleman', 'student', 'granny', 'officer', 'twins', 'triplets', 'buddy',
                    'tycoon', 'grumpy', 'critic', 'tourist', 'santa', 'elf', 'farmer', 'dancer')
# Things a figure holds or wears outside its four groups, and the part they move with.
CUSTOMER_EXTRAS = {'hood': 'body', 'cane': 'armRight', 'handbag': 'armRight', 'notepad': 'armRight'}
CUSTOMER_EXPRESSIONS = ('Patient', 'Neutral', 'Angry', 'Satisfied')
CUSTOMER_PIVOTS = os.path.join(CONTENT, 'armatures', 'Customer', 'customer_parts.json')
OUTLINE = '#4A2C1A'


def tag(el):
    return el.tag.split('}')[-1]


def numbers(text):
    return [float(n) for n in re.findall(r'-?\d+(?:\.\d+)?', text or '')]


def fmt(v):
    return f'{v:.1f}'.rstrip('0').rstrip('.')


def part_svg(root, chain, elements, comment):
    """A copy of the figure's canvas holding only the elements, inside copies of their groups."""
    w, h = root.get('width'), root.get('height')
    text = header(float(w), float(h), comment)
    body = ''.join(ET.tostring(e, encoding='unicode') for e in elements)
    for g in reversed(chain):
        attrs = ''.join(f' {k}="{v}"' for k, v in g.attrib.items())
        body = f'<g{attrs}>{body}</g>'
    body = re.sub(r'\s*\n\s*', ' ', body.replace(f' xmlns="{SVG_NS}"', ''))
    return text + f'  {body}\n</svg>\n'


def face_features(head):
    """Eyes, lashes, brows and mouth of a head group (absolute coordinates)."""
    f = {'eyes': [], 'shines': [], 'lashes': [], 'brows': [], 'mouth': None, 'mouthColour': OUTLINE}
    face = next((c for c in head if c.get('id') == 'face'), None)
    for el in (list(face) if face is not None else []):
        i = el.get('id') or ''
        if i in ('eyeLeft', 'eyeRight'):
            f['eyes'].append(tuple(float(el.get(k)) for k in ('cx', 'cy', 'rx', 'ry')))
        elif i.startswith('eye') and i.endswith('Shine'):
            f['shines'].append(el)
        elif i.startswith('lash'):
            f['lashes'].append(el)
        elif i.startswith('brow') or (not i and tag(el) == 'path'):
            f['brows'].append(el)
        elif i == 'mouth':
            f['mouth'] = el
    for el in head:
        if el.get('id') == 'smileInBeard':
            f['mouth'] = el
    f['eyes'].sort()
    if f['mouth'] is not None:
        n = numbers(f['mouth'].get('d'))
        x1, y1, x2, y2 = n[0], n[1], n[-2], n[-1]
        f['mouthAt'] = ((x1 + x2) / 2, (y1 + y2) / 2, abs(x2 - x1) / 2)
        f['mouthColour'] = f['mouth'].get('stroke', OUTLINE)
    else:
        moustache = next(el for el in head.iter() if (el.get('id') or '').endswith(('oustache', 'Moustache')))
        ys = numbers(moustache.get('d'))[1::2]
        cx = sum(e[0] for e in f['eyes']) / len(f['eyes'])
        f['mouthAt'] = (cx, max(ys) + 4.5, 5.0)
    return f


def face_drawing(f, expression):
    """Eyes, brows and mouth of one expression, as SVG elements."""
    mx, my, hw = f['mouthAt']
    colour = f['mouthColour']
    out = []
    stroke = f'fill="none" stroke="{OUTLINE}" stroke-width="3" stroke-linecap="round"'
    if expression == 'Satisfied':
        for cx, cy, rx, ry in f['eyes']:
            out.append(f'<path d="M{fmt(cx - rx - 1)},{fmt(cy + 1.5)} Q{fmt(cx)},{fmt(cy - ry - 2)} '
                       f'{fmt(cx + rx + 1)},{fmt(cy + 1.5)}" {stroke}/>')
    elif expression == 'Angry':
        for cx, cy, rx, ry in f['eyes']:
            out.append(f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy + 1.5)}" rx="{fmt(rx)}" ry="{fmt(ry * 0.7)}" '
                       f'fill="{OUTLINE}"/>')
    else:
        for cx, cy, rx, ry in f['eyes']:
            out.append(f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx)}" ry="{fmt(ry)}" fill="{OUTLINE}"/>')
    if expression != 'Satisfied':
        out += [ET.tostring(e, encoding='unicode') for e in f['shines']]
    out += [ET.tostring(e, encoding='unicode') for e in f['lashes']]
    if expression == 'Angry':
        centre = sum(e[0] for e in f['eyes']) / len(f['eyes'])
        for cx, cy, rx, ry in f['eyes']:
            side = -1 if cx < centre else 1
            outer, inner = cx + side * (rx + 3), cx - side * (rx + 2)
            out.append(f'<path d="M{fmt(outer)},{fmt(cy - ry - 6)} L{fmt(inner)},{fmt(cy - ry - 1.5)}" '
                       f'fill="none" stroke="{OUTLINE}" stroke-width="3.5" stroke-linecap="round"/>')
    else:
        out += [ET.tostring(e, encoding='unicode') for e in f['brows']]
    mouth = f'stroke="{colour}" stroke-width="3" stroke-linecap="round"'
    if expression == 'Patient':
        out.append(f'<path d="M{fmt(mx - hw)},{fmt(my)} Q{fmt(mx)},{fmt(my + 0.75 * hw)} {fmt(mx + hw)},{fmt(my)}" '
                   f'fill="none" {mouth}/>')
    elif expression == 'Neutral':
        out.append(f'<path d="M{fmt(mx - 0.7 * hw)},{fmt(my + 1.5)} L{fmt(mx + 0.7 * hw)},{fmt(my + 1.5)}" '
                   f'fill="none" {mouth}/>')
    elif expression == 'Angry':
        out.append(f'<path d="M{fmt(mx - hw)},{fmt(my + 3)} Q{fmt(mx)},{fmt(my - 0.6 * hw + 1)} '
                   f'{fmt(mx + hw)},{fmt(my + 3)}" fill="none" {mouth}/>')
    else:
        out.append(f'<path d="M{fmt(mx - hw - 1.5)},{fmt(my - 1)} Q{fmt(mx)},{fmt(my + 1.8 * hw + 2)} '
                   f'{fmt(mx + hw + 1.5)},{fmt(my - 1)} Z" fill="#A8261A" stroke="{OUTLINE}" stroke-width="2.5" '
                   'stroke-linejoin="round"/>')
    return ''.join(out)


def strip_face(head):
    """The head without what the faces draw (cheeks, glasses and hats stay)."""
    head = ET.fromstring(ET.tostring(head))
    for el in list(head):
        if el.get('id') == 'smileInBeard':
            head.remove(el)
    for face in [c for c in head if c.get('id') == 'face']:
        for el in list(face):
            i = el.get('id') or ''
            if i.startswith(('eye', 'lash', 'brow')) or i == 'mouth' or (not i and tag(el) == 'path'):
                face.remove(el)
    return head


def customer_parts(out):
    pivots = {}
    for name in CUSTOMER_FIGURES:
        src = os.path.join(ART, name + '0', name + '.svg')
        if not os.path.exists(src):
            continue
        root = ET.fromstring(read(src))
        w, h = float(root.get('width')), float(root.get('height'))
        members = [g for g in root.iter() if tag(g) == 'g' and re.fullmatch(r'figure|twin\d|triplet\d', g.get('id') or '')]
        chains = {}
        for g in root.iter():
            for c in g:
                chains[c] = chains.get(g, []) + ([g] if g is not root else [])
        figure = {'canvas': [w, h], 'members': []}
        def emit(part, chain, elements, what):
            out[os.path.join(ART, name + '0', f'{name}_{part}.svg')] = part_svg(
                root, chain, elements, f'{what} of the customer {name}. Composed by compose.py from {rel(src)}.')
        shadow = next(e for e in root if e.get('id') == 'groundShadow')
        emit('shadow', [], [shadow], 'Ground shadow')
        figure['shadow'] = [float(shadow.get('cx')), float(shadow.get('cy'))]
        for n, member in enumerate(members, 1):
            suffix = str(n) if len(members) > 1 else ''
            chain = chains[member] + [member]
            parts = {'legs': [], 'body': [], 'armLeft': [], 'armRight': [], 'head': []}
            extra_part = 'body'
            for c in member:
                i = c.get('id') or ''
                if i == 'arms':
                    for arm in c:
                        parts[arm.get('id')].append(arm)
                elif i in parts:
                    parts[i].append(c)
                else:
                    extra_part = CUSTOMER_EXTRAS.get(i, extra_part)
                    parts[extra_part].append(c)
            head = next(e for e in parts['head'] if e.get('id') == 'head')
            skull = next(e for e in head if e.get('id') == 'skull')
            cx, cy, r = (float(skull.get(k)) for k in ('cx', 'cy', 'r'))
            legs = next(e for e in parts['legs'] if e.get('id') == 'legs')
            hip = float(next(e for e in legs.iter() if tag(e) == 'rect').get('y'))
            arms = {}
            for a in ('armLeft', 'armRight'):
                arm = next(e for e in parts[a] if e.get('id') == a)
                arms[a] = numbers(next(p for p in arm if tag(p) == 'path').get('d'))[:2]
            member_pivots = {'legs': [cx, figure['shadow'][1]], 'body': [cx, hip], 'armLeft': arms['armLeft'],
                             'armRight': arms['armRight'], 'head': [cx, cy + r]}
            for part in ('legs', 'body', 'armLeft', 'armRight'):
                emit(part + suffix, chain, parts[part], f'Part "{part}"')
            parts['head'][parts['head'].index(head)] = strip_face(head)
            emit('head' + suffix, chain, parts['head'], 'Head without eyes, brows and mouth')
            features = face_features(head)
            for expression in CUSTOMER_EXPRESSIONS:
                drawing = ET.fromstring(f'<g xmlns="{SVG_NS}">{face_drawing(features, expression)}</g>')
                emit(f'face{expression}{suffix}', chain, list(drawing), f'{expression} face')
            figure['members'].append({'suffix': suffix, 'pivots': member_pivots})
        pivots[name] = figure
    out[CUSTOMER_PIVOTS] = json.dumps(pivots, indent=1, sort_keys=True) + '\n'


# Seasonal kitchens: (file, wallpaper stripes, window sky top and bottom, curtain colour,
# decorations drawn on the wall).
def _garland():
    scallops = ''.join(f'Q{x + 40},{46} {x + 80},{22} ' for x in range(0, 1280, 80))
    baubles = ''.join(
        f'<circle cx="{x + 40}" cy="{38}" r="8" fill="{c}"/>'
        for x, c in zip(range(0, 1280, 80), ['#E0442E', '#FFC93C'] * 8))
    return (f'<g id="garland" stroke="#4A2C1A" stroke-width="3" stroke-linejoin="round">'
            f'<path d="M0,22 {scallops}" fill="none" stroke="#3E8A2C" stroke-width="12" stroke-linecap="round"/>'
            f'<path d="M0,22 {scallops}" fill="none" stroke="#6CC04A" stroke-width="6" stroke-linecap="round"/>'
            f'{baubles}</g>')


def _tree(x, base):
    tiers = ''.join(
        f'<path d="M{x},{base - 150 + 34 * i} L{x + 40 + 12 * i},{base - 86 + 34 * i} '
        f'L{x - 40 - 12 * i},{base - 86 + 34 * i} Z" fill="#6CC04A"/>' for i in range(3))
    shade = f'<path d="M{x},{base - 116} L{x + 64},{base - 18} L{x + 10},{base - 18} Z" fill="#3E8A2C" stroke="none"/>'
    lights = ''.join(f'<circle cx="{x + dx}" cy="{base - dy}" r="6" fill="{c}"/>' for dx, dy, c in
                     [(-18, 100, '#E0442E'), (20, 80, '#FFC93C'), (-30, 48, '#4DB6E8'), (28, 36, '#F06C9B'),
                      (0, 60, '#FFC93C')])
    return (f'<g id="christmasTree" stroke="#4A2C1A" stroke-width="4" stroke-linejoin="round">'
            f'<rect x="{x - 12}" y="{base - 20}" width="24" height="20" fill="#7A4A2A"/>{tiers}{shade}{lights}'
            f'<path d="M{x},{base - 172} L{x + 7},{base - 158} L{x + 22},{base - 156} L{x + 11},{base - 146} '
            f'L{x + 14},{base - 131} L{x},{base - 139} L{x - 14},{base - 131} L{x - 11},{base - 146} '
            f'L{x - 22},{base - 156} L{x - 7},{base - 158} Z" fill="#FFC93C"/></g>')


def _snow():
    flakes = [(404, 80), (452, 124), (470, 74), (620, 96), (668, 70), (642, 136), (828, 84), (880, 120), (850, 140)]
    return ('<g id="snowflakes" fill="#FFFFFF" opacity="0.85">'
            + ''.join(f'<circle cx="{x}" cy="{y}" r="4"/>' for x, y in flakes) + '</g>')


def _bunting():
    colours = ['#E0442E', '#FFC93C', '#6CC04A', '#4DB6E8', '#F06C9B', '#FF9A2E']
    flags = []
    for i, x in enumerate(range(10, 1280, 56)):
        sag = 8 * (1 - ((x - 640) / 640.0) ** 2)
        y = 26 + sag
        flags.append(f'<path d="M{x},{y:.0f} L{x + 40},{y:.0f} L{x + 20},{y + 34:.0f} Z" fill="{colours[i % 6]}"/>')
    return ('<g id="bunting" stroke="#4A2C1A" stroke-width="3" stroke-linejoin="round">'
            '<path d="M0,26 Q640,42 1280,26" fill="none" stroke-width="3"/>' + ''.join(flags) + '</g>')


def _pumpkins():
    out = ['<g id="pumpkins" stroke="#4A2C1A" stroke-width="4" stroke-linejoin="round">']
    for x, y, r in [(236, 226, 26), (296, 222, 32), (350, 230, 20)]:
        out.append(f'<ellipse cx="{x}" cy="{y}" rx="{r + 8}" ry="{r}" fill="#FF9A2E"/>'
                   f'<path d="M{x},{y - r} C{x - 10},{y - r / 2} {x - 10},{y + r / 2} {x},{y + r}" fill="none" '
                   f'stroke="#D0701A" stroke-width="3"/>'
                   f'<rect x="{x - 4}" y="{y - r - 12}" width="8" height="14" rx="3" fill="#3E8A2C"/>')
    out.append('</g>')
    return ''.join(out)


SEASONAL_KITCHENS = {
    'gamingBgWide/gamingBg/kitchenChristmas.svg': dict(
        title='the Christmas map (a snowy lodge)', stripes=('#F2F6FA', '#E3E8EE'), sky=('#2E5A90', '#4A7FC0'),
        curtain='#3E8A2C', decorations=lambda: _garland() + _tree(280, 244), window_extra=_snow),
    'gamingBgWide/gamingBg/kitchenFestora.svg': dict(
        title='the Festora map (a harvest festival)', stripes=('#FFF0DC', '#FAD6A8'), sky=('#FFB870', '#FFE3B0'),
        curtain='#FF9A2E', decorations=lambda: _bunting() + _pumpkins(), window_extra=lambda: ''),
}


def seasonal_kitchens(out):
    base = read(os.path.join(ART, 'gamingBgWide', 'gamingBg', 'kitchen1.svg'))
    for path, k in SEASONAL_KITCHENS.items():
        text = base.replace('Play-screen background of the first restaurant (a sunny diner)',
                            'Play-screen background of ' + k['title'] + ', composed by compose.py from kitchen1.svg')
        text = text.replace('<rect width="64" height="64" fill="#FFF4D6"/>',
                            f'<rect width="64" height="64" fill="{k["stripes"][0]}"/>', 1)
        text = text.replace('<rect x="0" y="0" width="26" height="64" fill="#F9E6BC"/>',
                            f'<rect x="0" y="0" width="26" height="64" fill="{k["stripes"][1]}"/>', 1)
        text = text.replace('<stop offset="0" stop-color="#8FD4F4"/>', f'<stop offset="0" stop-color="{k["sky"][0]}"/>')
        text = text.replace('<stop offset="1" stop-color="#C4EAFA"/>', f'<stop offset="1" stop-color="{k["sky"][1]}"/>')
        text = re.sub(r'(<path d="M\d+,52 C[^"]*Z" fill=")#E0442E(")', r'\g<1>' + k['curtain'] + r'\2', text)
        extra = k['window_extra']() + k['decorations']()
        text = text.replace('  <g id="kitchenFloor">', '  <g id="seasonal">' + extra + '</g>\n  <g id="kitchenFloor">', 1)
        out[os.path.join(ART, path)] = text


def main():
    out = {}
    served_as_is(out)  # before the two-dish pictures, which may use these
    combos(out)
    customer_icons(out)
    customer_parts(out)
    wares(out)
    strips(out)
    seasonal_kitchens(out)
    return sync_files(out, 'art/compose.py', message='compose.py: out of date (run python3 content/art/compose.py):')


if __name__ == '__main__':
    sys.exit(main())
