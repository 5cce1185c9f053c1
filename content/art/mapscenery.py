"""Scenery of the world-map parts: the regions the road runs through and how each is drawn.

Used by worldmap.py. A region plans its part (ponds, fields, houses, the episode's
restaurant, armatures that belong to drawn things such as chimney smoke or a duck on a pond),
then small scenery fills the free ground, and the part is drawn: ground, road, then everything
standing, back to front. Coordinates are the part's own: x right, y up, 0..1024; the SVG flips
y. Flat style, the palette of content/README.md.
"""

import math

OUTLINE = "#4A2C1A"
PART = 1024

# Room each armature and still image needs around its node (for placing them).
ARMATURE_RADIUS = {130: 80, 131: 30, 132: 60, 133: 30, 134: 25, 135: 110, 136: 45, 137: 30}
STILL_RADIUS = {700: 35, 701: 22, 702: 26, 703: 40, 704: 34, 705: 40, 706: 40}


def Y(y):
    return PART - y


def f(v):
    return ("%.1f" % v).rstrip("0").rstrip(".")


def g(x, y, body, scale=1.0, extra=""):
    s = "" if scale == 1.0 else " scale(%s)" % f(scale)
    return '<g transform="translate(%s,%s)%s"%s>%s</g>' % (f(x), f(Y(y)), s, extra, body)


def shadow(rx, ry=None, dy=0):
    ry = ry if ry is not None else rx * 0.32
    return '<ellipse cx="4" cy="%s" rx="%s" ry="%s" fill="#000000" opacity="0.18"/>' % (f(dy), f(rx), f(ry))


ST = ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"'


def st(w=4):
    return ST % (OUTLINE, w)


# ---------------------------------------------------------------------------------------------
# Standing things (origin: the point on the ground)
# ---------------------------------------------------------------------------------------------

def round_tree(x, y, r, leaf="#6CC04A", dark="#3E8A2C", fruit=None, blossom=False):
    trunk_h = r * 0.85
    body = shadow(r * 0.9, r * 0.3)
    body += '<rect x="%s" y="%s" width="%s" height="%s" rx="4" fill="#7A4A2A"%s/>' % (
        f(-r * 0.2), f(-trunk_h), f(r * 0.4), f(trunk_h), st())
    cy = -trunk_h - r * 0.7
    body += '<circle cx="0" cy="%s" r="%s" fill="%s"%s/>' % (f(cy), f(r), leaf, st())
    body += '<path d="M%s,%s A%s,%s 0 0 1 %s,%s A%s,%s 0 0 0 %s,%s Z" fill="%s"/>' % (
        f(r * 0.7), f(cy - r * 0.5), f(r), f(r), f(-r * 0.3), f(cy + r * 0.95), f(r * 0.8), f(r * 0.8),
        f(r * 0.7), f(cy - r * 0.5), dark)
    body += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#FFFFFF" opacity="0.38"/>' % (
        f(-r * 0.35), f(cy - r * 0.35), f(r * 0.3), f(r * 0.17))
    if fruit:
        for dx, dy in ((-0.4, 0.1), (0.3, -0.3), (0.1, 0.4), (-0.1, -0.55), (0.55, 0.2)):
            body += '<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="2"/>' % (
                f(dx * r), f(cy + dy * r), f(r * 0.13), fruit, OUTLINE)
    if blossom:
        for dx, dy in ((-0.5, -0.1), (0.2, -0.5), (0.45, 0.25), (-0.15, 0.45), (-0.3, -0.55)):
            body += '<circle cx="%s" cy="%s" r="%s" fill="#FFFFFF" opacity="0.7"/>' % (
                f(dx * r), f(cy + dy * r), f(r * 0.12))
    return g(x, y, body)


def pine(x, y, h, leaf="#3E8A2C", dark="#2E6A20", snow=False):
    w = h * 0.5
    body = shadow(w * 0.7, w * 0.22)
    body += '<rect x="-6" y="-%s" width="12" height="%s" rx="3" fill="#7A4A2A"%s/>' % (f(h * 0.2), f(h * 0.2), st(3))
    for k, (top, bot, half) in enumerate(((1.0, 0.55, 0.55), (0.8, 0.35, 0.75), (0.6, 0.15, 1.0))):
        pts = "0,%s %s,%s %s,%s" % (f(-h * top), f(w * half), f(-h * bot), f(-w * half), f(-h * bot))
        body += '<polygon points="%s" fill="%s"%s/>' % (pts, leaf, st(3))
        body += '<polygon points="0,%s %s,%s %s,%s" fill="%s"/>' % (
            f(-h * top + 6), f(w * half - 6), f(-h * bot - 2), f(w * half * 0.2), f(-h * bot - 2), dark)
        if snow:
            body += '<polygon points="0,%s %s,%s %s,%s" fill="#FFFFFF"%s/>' % (
                f(-h * top), f(w * half * 0.45), f(-h * (top - (top - bot) * 0.42)), f(-w * half * 0.45),
                f(-h * (top - (top - bot) * 0.42)), st(2))
    return g(x, y, body)


def cypress(x, y, h):
    body = shadow(h * 0.18, h * 0.07)
    body += '<ellipse cx="0" cy="%s" rx="%s" ry="%s" fill="#3E8A2C"%s/>' % (f(-h * 0.5), f(h * 0.15), f(h * 0.5), st(3))
    body += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#2E6A20"/>' % (f(h * 0.05), f(-h * 0.45), f(h * 0.06), f(h * 0.35))
    return g(x, y, body)


def palm(x, y, h):
    body = shadow(h * 0.35, h * 0.1)
    body += '<path d="M0,0 Q%s,%s %s,%s" fill="none" stroke="%s" stroke-width="16" stroke-linecap="round"/>' % (
        f(h * 0.15), f(-h * 0.5), f(h * 0.05), f(-h), OUTLINE)
    body += '<path d="M0,0 Q%s,%s %s,%s" fill="none" stroke="#C98A4B" stroke-width="10" stroke-linecap="round"/>' % (
        f(h * 0.15), f(-h * 0.5), f(h * 0.05), f(-h))
    top = (h * 0.05, -h)
    for ang in (-160, -120, -60, -20, 20, 200):
        a = math.radians(ang)
        ex, ey = top[0] + math.cos(a) * h * 0.55, top[1] + math.sin(a) * h * 0.3 + h * 0.1
        cx, cy = top[0] + math.cos(a) * h * 0.3, top[1] - h * 0.15
        body += '<path d="M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z" fill="#6CC04A"%s/>' % (
            f(top[0]), f(top[1]), f(cx), f(cy - 12), f(ex), f(ey), f(cx), f(cy + 10), f(top[0]), f(top[1]), st(3))
    body += '<circle cx="%s" cy="%s" r="8" fill="#7A4A2A"%s/>' % (f(top[0] - 6), f(top[1] + 8), st(2))
    return g(x, y, body)


def bamboo(x, y, h):
    body = shadow(h * 0.25, h * 0.07)
    for dx, hh in ((-14, 1.0), (0, 0.85), (14, 0.95)):
        body += '<rect x="%s" y="%s" width="10" height="%s" rx="4" fill="#6CC04A"%s/>' % (
            f(dx - 5), f(-h * hh), f(h * hh), st(3))
        for k in range(1, 4):
            body += '<path d="M%s,%s h10" stroke="%s" stroke-width="3"/>' % (f(dx - 5), f(-h * hh * k / 4), OUTLINE)
        body += '<path d="M%s,%s q14,-10 24,0 q-12,8 -24,0 Z" fill="#3E8A2C"%s/>' % (f(dx + 4), f(-h * hh * 0.75), st(2))
    return g(x, y, body)


def cactus(x, y, h):
    body = shadow(h * 0.3, h * 0.08)
    body += '<rect x="-12" y="%s" width="24" height="%s" rx="12" fill="#6CC04A"%s/>' % (f(-h), f(h), st())
    body += '<path d="M-12,%s h-14 a10,10 0 0 1 -10,-10 v-22" fill="none" stroke="%s" stroke-width="16" stroke-linecap="round"/>' % (f(-h * 0.45), OUTLINE)
    body += '<path d="M-12,%s h-14 a10,10 0 0 1 -10,-10 v-22" fill="none" stroke="#6CC04A" stroke-width="9" stroke-linecap="round"/>' % f(-h * 0.45)
    body += '<path d="M12,%s h12 a10,10 0 0 0 10,-10 v-18" fill="none" stroke="%s" stroke-width="16" stroke-linecap="round"/>' % (f(-h * 0.6), OUTLINE)
    body += '<path d="M12,%s h12 a10,10 0 0 0 10,-10 v-18" fill="none" stroke="#6CC04A" stroke-width="9" stroke-linecap="round"/>' % f(-h * 0.6)
    body += '<path d="M-2,%s v%s" stroke="#3E8A2C" stroke-width="4"/>' % (f(-h + 10), f(h - 20))
    return g(x, y, body)


def bush(x, y, r, col="#6CC04A", dark="#3E8A2C", berries=None):
    body = shadow(r * 1.2, r * 0.3)
    body += '<path d="M%s,0 a%s,%s 0 0 1 %s,%s a%s,%s 0 0 1 %s,0 a%s,%s 0 0 1 %s,%s Z" fill="%s"%s/>' % (
        f(-r * 1.2), f(r * 0.6), f(r * 0.6), f(r * 0.7), f(-r * 0.7), f(r * 0.7), f(r * 0.7), f(r), f(r * 0.6),
        f(r * 0.6), f(r * 0.7), f(r * 0.7), col, st(3))
    body += '<path d="M%s,-3 q%s,%s %s,0 Z" fill="%s"/>' % (f(r * 0.1), f(r * 0.4), f(-r * 0.5), f(r * 0.9), dark)
    if berries:
        for dx in (-0.6, -0.1, 0.5):
            body += '<circle cx="%s" cy="%s" r="4" fill="%s"/>' % (f(dx * r), f(-r * 0.55), berries)
    return g(x, y, body)


def rock(x, y, r, col="#A9B3BD", dark="#78848F"):
    body = shadow(r, r * 0.3)
    body += '<path d="M%s,0 L%s,%s L%s,%s L%s,%s L%s,0 Z" fill="%s"%s/>' % (
        f(-r), f(-r * 0.7), f(-r * 0.8), f(r * 0.1), f(-r * 1.1), f(r * 0.8), f(-r * 0.6), f(r), col, st(3))
    body += '<path d="M%s,-2 L%s,%s L%s,-2 Z" fill="%s"/>' % (f(r * 0.2), f(r * 0.7), f(-r * 0.55), f(r * 0.9), dark)
    return g(x, y, body)


def flowers(x, y, cols):
    body = ""
    for k, (dx, dy) in enumerate(((-10, 0), (8, 4), (0, -10))):
        body += '<circle cx="%s" cy="%s" r="6" fill="%s" stroke="%s" stroke-width="2"/>' % (dx, dy, cols[k % len(cols)], OUTLINE)
        body += '<circle cx="%s" cy="%s" r="2" fill="#FFC93C"/>' % (dx, dy)
    return g(x, y, body)


def tuft(x, y, col="#3E8A2C"):
    return g(x, y, '<path d="M-6,0 l4,-10 M0,0 l0,-12 M6,0 l-4,-10" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % col)


def house(x, y, w, wall="#FFF4D6", roof="#E0442E", door="#C98A4B", snow=False):
    """A cottage; returns the SVG and the local point at the chimney's top."""
    h = w * 0.62
    body = shadow(w * 0.6, w * 0.12)
    body += '<rect x="%s" y="%s" width="%s" height="%s" rx="4" fill="%s"%s/>' % (f(-w / 2), f(-h), f(w), f(h), wall, st())
    body += '<rect x="%s" y="%s" width="14" height="34" rx="2" fill="#C98A4B"%s/>' % (f(w * 0.18), f(-h - w * 0.42), st(3))
    body += '<path d="M%s,%s L0,%s L%s,%s Z" fill="%s"%s/>' % (
        f(-w / 2 - 10), f(-h + 4), f(-h - w * 0.5), f(w / 2 + 10), f(-h + 4), roof, st())
    if snow:
        body += '<path d="M%s,%s L0,%s L%s,%s Q0,%s %s,%s Z" fill="#FFFFFF"%s/>' % (
            f(-w / 2 - 10), f(-h + 4), f(-h - w * 0.5), f(w / 2 + 10), f(-h + 4), f(-h - w * 0.25),
            f(-w / 2 - 10), f(-h + 4), st(3))
    body += '<rect x="%s" y="%s" width="%s" height="%s" rx="3" fill="%s"%s/>' % (
        f(-w * 0.1), f(-h * 0.55), f(w * 0.2), f(h * 0.55), door, st(3))
    for dx in (-0.32, 0.32):
        body += '<rect x="%s" y="%s" width="%s" height="%s" rx="3" fill="#8FD4F4"%s/>' % (
            f(w * dx - w * 0.09), f(-h * 0.72), f(w * 0.18), f(h * 0.3), st(3))
    chimney = (x + w * 0.18 + 7, y + h + w * 0.42 + 4)
    return g(x, y, body), chimney


ICON_DRAW = {
    "egg": '<ellipse cx="0" cy="0" rx="16" ry="11" fill="#FFF8EC"{st}/><circle cx="2" cy="0" r="6" fill="#FFC93C"/>',
    "bread": '<path d="M-16,6 Q-18,-12 0,-12 Q18,-12 16,6 Z" fill="#E8A04E"{st}/><path d="M-6,-8 l4,6 M4,-9 l4,6" stroke="#7A4A2A" stroke-width="3"/>',
    "soup": '<path d="M-17,-4 h34 a17,14 0 0 1 -34,0 Z" fill="#E0442E"{st}/><path d="M-4,-10 q4,-6 0,-10 M5,-10 q4,-6 0,-10" fill="none" stroke="#FFFFFF" stroke-width="3"/>',
    "pizza": '<path d="M-16,-10 L16,-10 L0,16 Z" fill="#FFC93C"{st}/><circle cx="-4" cy="-3" r="4" fill="#E0442E"/><circle cx="5" cy="2" r="3" fill="#E0442E"/>',
    "waffle": '<rect x="-15" y="-12" width="30" height="24" rx="4" fill="#E8B878"{st}/><path d="M-5,-12 v24 M5,-12 v24 M-15,-4 h30 M-15,4 h30" stroke="#C98A4B" stroke-width="3"/>',
    "fries": '<path d="M-8,-16 v14 M-2,-18 v16 M4,-16 v14 M9,-14 v12" stroke="#FFC93C" stroke-width="5"/><path d="M-13,-4 h26 l-4,18 h-18 Z" fill="#E0442E"{st}/>',
    "juice": '<path d="M-10,-14 h20 l-3,28 h-14 Z" fill="#FF9A2E"{st}/><path d="M4,-14 l6,-8" stroke="{ol}" stroke-width="3"/>',
    "loaf": '<rect x="-17" y="-8" width="34" height="18" rx="8" fill="#C98A4B"{st}/><path d="M-8,-8 q3,8 0,16 M2,-8 q3,8 0,16" stroke="#7A4A2A" stroke-width="2" fill="none"/>',
    "coffee": '<path d="M-12,-10 h22 v14 a11,11 0 0 1 -22,0 Z" fill="#FFFFFF"{st}/><path d="M10,-6 a6,6 0 0 1 0,10" fill="none" stroke="{ol}" stroke-width="3"/><rect x="-10" y="-8" width="18" height="5" fill="#6B3E22"/>',
    "rice": '<path d="M-17,-2 h34 a17,14 0 0 1 -34,0 Z" fill="#4DB6E8"{st}/><path d="M-13,-2 a13,9 0 0 1 26,0 Z" fill="#FFFFFF"{st}/>',
    "dumpling": '<path d="M-16,6 Q-16,-14 0,-14 Q16,-14 16,6 Z" fill="#FFF8EC"{st}/><path d="M-6,-12 q2,4 0,8 M0,-14 v8 M6,-12 q-2,4 0,8" stroke="#C98A4B" stroke-width="2" fill="none"/>',
    "sushi": '<rect x="-14" y="-4" width="28" height="12" rx="5" fill="#FFFFFF"{st}/><rect x="-16" y="-12" width="32" height="10" rx="5" fill="#FF9A2E"{st}/>',
    "steak": '<path d="M-16,0 Q-16,-12 0,-12 Q18,-12 16,2 Q14,12 0,10 Q-16,10 -16,0 Z" fill="#9A5A32"{st}/><path d="M-8,-4 l14,0 M-6,3 l12,0" stroke="#6B3E22" stroke-width="3"/>',
    "taco": '<path d="M-17,8 A17,17 0 0 1 17,8 Z" fill="#FFC93C"{st}/><path d="M-12,2 q6,-8 12,-2 q6,-6 10,2" fill="none" stroke="#6CC04A" stroke-width="4"/>',
    "sandwich": '<path d="M-16,6 L0,-14 L16,6 Z" fill="#E8B878"{st}/><path d="M-12,2 h24" stroke="#6CC04A" stroke-width="4"/><path d="M-10,-2 h20" stroke="#E0442E" stroke-width="3"/>',
    "cake": '<rect x="-14" y="-6" width="28" height="18" rx="3" fill="#F06C9B"{st}/><path d="M-14,-6 h28" stroke="#FFFFFF" stroke-width="5"/><circle cx="0" cy="-12" r="5" fill="#E0442E"{st}/>',
    "gift": '<rect x="-14" y="-10" width="28" height="22" rx="3" fill="#E0442E"{st}/><path d="M0,-10 v22 M-14,0 h28" stroke="#FFC93C" stroke-width="5"/>',
    "pumpkin": '<ellipse cx="0" cy="2" rx="17" ry="13" fill="#FF9A2E"{st}/><path d="M-6,-10 q-3,12 0,24 M6,-10 q3,12 0,24" stroke="#D0701A" stroke-width="3" fill="none"/><rect x="-2" y="-16" width="5" height="7" fill="#3E8A2C"/>',
    "tea": '<path d="M-14,-8 h24 v10 a12,10 0 0 1 -24,0 Z" fill="#78C85A"{st}/><path d="M10,-4 a6,6 0 0 1 0,10" fill="none" stroke="{ol}" stroke-width="3"/>',
}


def icon(name):
    return ICON_DRAW[name].replace("{st}", ST % (OUTLINE, 3)).replace("{ol}", OUTLINE)


def restaurant(x, y, w, wall, awning, icon_name, roof="#C98A4B"):
    """The episode's restaurant: a shop with a striped awning and a sign with its dish. Returns
    the SVG and the point where its flag stands."""
    h = w * 0.55
    body = shadow(w * 0.62, w * 0.12)
    body += '<rect x="%s" y="%s" width="%s" height="%s" rx="6" fill="%s"%s/>' % (f(-w / 2), f(-h), f(w), f(h), wall, st())
    body += '<path d="M%s,%s L%s,%s L%s,%s L%s,%s Z" fill="%s"%s/>' % (
        f(-w / 2 - 8), f(-h), f(-w / 2 + 12), f(-h - w * 0.28), f(w / 2 - 12), f(-h - w * 0.28), f(w / 2 + 8), f(-h),
        roof, st())
    stripes = 6
    sw = (w + 24) / stripes
    for k in range(stripes):
        col = awning if k % 2 == 0 else "#FFFFFF"
        x0 = -w / 2 - 12 + k * sw
        body += '<path d="M%s,%s h%s l-4,%s a%s,%s 0 0 1 %s,0 Z" fill="%s"%s/>' % (
            f(x0), f(-h * 0.78), f(sw), f(h * 0.2), f(sw / 2), f(sw / 3), f(-sw + 8), col, st(2))
    body += '<rect x="%s" y="%s" width="%s" height="%s" rx="4" fill="%s"%s/>' % (
        f(-w * 0.12), f(-h * 0.5), f(w * 0.24), f(h * 0.5), "#C98A4B", st(3))
    body += '<rect x="%s" y="%s" width="%s" height="%s" rx="4" fill="#8FD4F4"%s/>' % (
        f(-w * 0.42), f(-h * 0.48), f(w * 0.22), f(h * 0.26), st(3))
    body += '<rect x="%s" y="%s" width="%s" height="%s" rx="4" fill="#8FD4F4"%s/>' % (
        f(w * 0.2), f(-h * 0.48), f(w * 0.22), f(h * 0.26), st(3))
    body += '<rect x="-34" y="%s" width="68" height="44" rx="10" fill="#FFF4D6"%s/>' % (f(-h - w * 0.28 - 30), st(4))
    body += '<g transform="translate(0,%s)">%s</g>' % (f(-h - w * 0.28 - 8), icon(icon_name))
    flag = (x + w / 2 - 14, y + h + w * 0.28 - 6)
    return g(x, y, body), flag


def gate_posts(x, y):
    body = shadow(60, 10)
    for dx in (-52, 52):
        body += '<rect x="%s" y="-58" width="14" height="58" rx="4" fill="#C98A4B"%s/>' % (f(dx - 7), st(3))
        body += '<circle cx="%s" cy="-62" r="9" fill="#E8B878"%s/>' % (f(dx), st(3))
    return g(x, y, body)


def fence(x, y, length, col="#FFF4D6"):
    body = '<rect x="0" y="-14" width="%s" height="6" rx="2" fill="%s"%s/>' % (f(length), col, st(3))
    body += '<rect x="0" y="-4" width="%s" height="6" rx="2" fill="%s"%s/>' % (f(length), col, st(3))
    for k in range(int(length // 28) + 1):
        body += '<rect x="%s" y="-20" width="8" height="24" rx="2" fill="%s"%s/>' % (f(k * 28), col, st(3))
    return g(x, y, body)


def mountain(x, y, w, h, col="#A9B3BD", dark="#78848F", snow=True):
    body = '<polygon points="%s,0 0,%s %s,0" fill="%s"%s/>' % (f(-w / 2), f(-h), f(w / 2), col, st())
    body += '<polygon points="0,%s %s,0 %s,0" fill="%s"/>' % (f(-h + 8), f(w / 2 - 6), f(w * 0.1), dark)
    if snow:
        body += '<polygon points="0,%s %s,%s %s,%s %s,%s %s,%s" fill="#FFFFFF"%s/>' % (
            f(-h), f(w * 0.16), f(-h * 0.68), f(w * 0.05), f(-h * 0.74), f(-w * 0.05), f(-h * 0.66),
            f(-w * 0.16), f(-h * 0.68), st(3))
    return g(x, y, body)


def tent(x, y, w, col, col2="#FFFFFF"):
    h = w * 0.8
    body = shadow(w * 0.6, w * 0.12)
    body += '<path d="M%s,0 L0,%s L%s,0 Z" fill="%s"%s/>' % (f(-w / 2), f(-h), f(w / 2), col, st())
    body += '<path d="M%s,0 L0,%s L%s,0 Z" fill="%s"%s/>' % (f(-w * 0.16), f(-h * 0.62), f(w * 0.16), col2, st(3))
    body += '<path d="M0,%s v-18" stroke="%s" stroke-width="3"/><path d="M0,%s l16,6 l-16,6 Z" fill="#FFC93C"%s/>' % (
        f(-h), OUTLINE, f(-h - 18), st(2))
    return g(x, y, body)


def pagoda(x, y, w):
    body = shadow(w * 0.6, w * 0.12)
    h = 0
    for k, scale in enumerate((1.0, 0.8, 0.6)):
        ww = w * scale
        body += '<rect x="%s" y="%s" width="%s" height="%s" fill="#FFF4D6"%s/>' % (
            f(-ww * 0.38), f(-h - w * 0.28), f(ww * 0.76), f(w * 0.28), st(3))
        body += '<rect x="%s" y="%s" width="%s" height="%s" fill="#E0442E"/>' % (
            f(-ww * 0.06), f(-h - w * 0.2), f(ww * 0.12), f(w * 0.2))
        h += w * 0.28
        body += '<path d="M%s,%s Q%s,%s 0,%s Q%s,%s %s,%s Z" fill="#A8261A"%s/>' % (
            f(-ww * 0.62), f(-h + 4), f(-ww * 0.3), f(-h - 4), f(-h - w * 0.14), f(ww * 0.3), f(-h - 4),
            f(ww * 0.62), f(-h + 4), st(3))
        h += w * 0.1
    return g(x, y, body)


def barn(x, y, w):
    h = w * 0.6
    body = shadow(w * 0.6, w * 0.12)
    body += '<path d="M%s,0 V%s L0,%s L%s,%s V0 Z" fill="#E0442E"%s/>' % (
        f(-w / 2), f(-h), f(-h - w * 0.35), f(w / 2), f(-h), st())
    body += '<rect x="%s" y="%s" width="%s" height="%s" fill="#FFF4D6"%s/>' % (
        f(-w * 0.18), f(-h * 0.7), f(w * 0.36), f(h * 0.7), st(3))
    body += '<path d="M%s,%s L%s,0 M%s,0 L%s,%s" stroke="%s" stroke-width="3"/>' % (
        f(-w * 0.18), f(-h * 0.7), f(w * 0.18), f(-w * 0.18), f(w * 0.18), f(-h * 0.7), OUTLINE)
    return g(x, y, body)


def mesa(x, y, w, h):
    body = '<path d="M%s,0 L%s,%s H%s L%s,0 Z" fill="#E09A1A"%s/>' % (
        f(-w / 2), f(-w * 0.35), f(-h), f(w * 0.35), f(w / 2), st())
    body += '<path d="M%s,%s H%s M%s,%s H%s" stroke="#C0701A" stroke-width="4"/>' % (
        f(-w * 0.4), f(-h * 0.4), f(w * 0.4), f(-w * 0.37), f(-h * 0.7), f(w * 0.37))
    return g(x, y, body)


def building(x, y, w, h, col, roof):
    body = shadow(w * 0.6, w * 0.1)
    body += '<rect x="%s" y="%s" width="%s" height="%s" rx="3" fill="%s"%s/>' % (f(-w / 2), f(-h), f(w), f(h), col, st())
    body += '<rect x="%s" y="%s" width="%s" height="10" rx="2" fill="%s"%s/>' % (f(-w / 2 - 4), f(-h - 6), f(w + 8), roof, st(3))
    rows = max(1, int((h - 30) // 28))
    cols = max(1, int((w - 12) // 24))
    for r in range(rows):
        for c in range(cols):
            body += '<rect x="%s" y="%s" width="12" height="14" rx="2" fill="#8FD4F4" stroke="%s" stroke-width="2"/>' % (
                f(-w / 2 + 10 + c * 24), f(-h + 12 + r * 28), OUTLINE)
    return g(x, y, body)


def lollipop(x, y, h, col):
    body = shadow(h * 0.2, h * 0.06)
    body += '<rect x="-4" y="%s" width="8" height="%s" fill="#FFFFFF"%s/>' % (f(-h), f(h), st(3))
    body += '<circle cx="0" cy="%s" r="%s" fill="%s"%s/>' % (f(-h), f(h * 0.35), col, st())
    body += '<path d="M0,%s m-%s,0 a%s,%s 0 1 1 %s,0" fill="none" stroke="#FFFFFF" stroke-width="5"/>' % (
        f(-h), f(h * 0.18), f(h * 0.18), f(h * 0.18), f(h * 0.3))
    return g(x, y, body)


def candy_cane(x, y, h):
    body = '<path d="M0,0 V%s a14,14 0 0 1 28,0" fill="none" stroke="%s" stroke-width="14" stroke-linecap="round"/>' % (f(-h), OUTLINE)
    body += '<path d="M0,0 V%s a14,14 0 0 1 28,0" fill="none" stroke="#FFFFFF" stroke-width="8" stroke-linecap="round"/>' % f(-h)
    body += '<path d="M0,0 V%s a14,14 0 0 1 28,0" fill="none" stroke="#E0442E" stroke-width="8" stroke-dasharray="8 8"/>' % f(-h)
    return g(x, y, body)


def cupcake_house(x, y, w):
    h = w * 0.55
    body = shadow(w * 0.6, w * 0.12)
    body += '<path d="M%s,%s L%s,0 H%s L%s,%s Z" fill="#E8B878"%s/>' % (
        f(-w / 2), f(-h), f(-w * 0.4), f(w * 0.4), f(w / 2), f(-h), st())
    body += '<path d="M%s,%s Q%s,%s 0,%s Q%s,%s %s,%s Z" fill="#F06C9B"%s/>' % (
        f(-w / 2 - 8), f(-h), f(-w / 2), f(-h - w * 0.5), f(-h - w * 0.55), f(w / 2), f(-h - w * 0.5),
        f(w / 2 + 8), f(-h), st())
    body += '<circle cx="0" cy="%s" r="10" fill="#E0442E"%s/>' % (f(-h - w * 0.55), st(3))
    body += '<rect x="-12" y="%s" width="24" height="%s" rx="10" fill="#6B3E22"%s/>' % (f(-h * 0.6), f(h * 0.6), st(3))
    return g(x, y, body)


def pumpkin(x, y, r):
    body = shadow(r, r * 0.3)
    body += '<ellipse cx="0" cy="%s" rx="%s" ry="%s" fill="#FF9A2E"%s/>' % (f(-r * 0.75), f(r), f(r * 0.75), st(3))
    body += '<path d="M%s,%s q%s,%s 0,%s M%s,%s q%s,%s 0,%s" fill="none" stroke="#D0701A" stroke-width="3"/>' % (
        f(-r * 0.35), f(-r * 1.4), f(-r * 0.2), f(r * 0.65), f(r * 1.3), f(r * 0.35), f(-r * 1.4), f(r * 0.2),
        f(r * 0.65), f(r * 1.3))
    body += '<rect x="-3" y="%s" width="6" height="%s" rx="2" fill="#3E8A2C"%s/>' % (f(-r * 1.75), f(r * 0.35), st(2))
    return g(x, y, body)


def snowdrift(x, y, w):
    body = '<path d="M%s,0 Q%s,%s 0,%s Q%s,%s %s,0 Z" fill="#FFFFFF"%s/>' % (
        f(-w / 2), f(-w / 3), f(-w * 0.3), f(-w * 0.18), f(w / 3), f(-w * 0.28), f(w / 2), st(3))
    body += '<path d="M%s,-3 Q%s,%s %s,-3 Z" fill="#E3E8EE"/>' % (f(w * 0.05), f(w * 0.25), f(-w * 0.12), f(w * 0.45))
    return g(x, y, body)


# ---------------------------------------------------------------------------------------------
# Ground (drawn under the road)
# ---------------------------------------------------------------------------------------------

def patch(x, y, rx, ry, col):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>' % (f(x), f(Y(y)), f(rx), f(ry), col)


def pond(x, y, rx, ry, water="#4DB6E8", edge="#2A7FB8", ice=False):
    out = '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" stroke="%s" stroke-width="6"/>' % (
        f(x), f(Y(y)), f(rx + 8), f(ry + 8), "#C98A4B" if not ice else "#E3E8EE", OUTLINE)
    out += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>' % (f(x), f(Y(y)), f(rx), f(ry), water)
    out += '<path d="M%s,%s q%s,%s %s,0" fill="none" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round" opacity="0.7"/>' % (
        f(x - rx * 0.55), f(Y(y) - ry * 0.35), f(rx * 0.3), f(-ry * 0.25), f(rx * 0.6))
    if not ice:
        out += '<ellipse cx="%s" cy="%s" rx="12" ry="7" fill="#6CC04A" stroke="%s" stroke-width="2"/>' % (
            f(x + rx * 0.4), f(Y(y) + ry * 0.3), edge)
    return out


def field(x, y, w, h, col, line):
    out = '<rect x="%s" y="%s" width="%s" height="%s" rx="10" fill="%s" stroke="%s" stroke-width="4"/>' % (
        f(x - w / 2), f(Y(y) - h / 2), f(w), f(h), col, OUTLINE)
    for k in range(1, int(h // 18)):
        out += '<path d="M%s,%s h%s" stroke="%s" stroke-width="4" stroke-linecap="round"/>' % (
            f(x - w / 2 + 10), f(Y(y) - h / 2 + k * 18), f(w - 20), line)
    return out


def sea(side, shore_x, water="#4DB6E8", sand="#F3D9A8"):
    """Water along one side of the part, beyond a sandy shore."""
    wave = []
    for k in range(0, 1025, 64):
        wave.append("%s,%s" % (f(shore_x + (18 if (k // 64) % 2 else -18) * side), k))
    if side > 0:
        sand_path = "M%s,-10 L1034,-10 L1034,1034 L%s,1034 Z" % (f(shore_x - 40), f(shore_x - 40))
        water_path = "M%s L1034,1034 L1034,-10 Z" % " L".join(wave)
    else:
        sand_path = "M-10,-10 L%s,-10 L%s,1034 L-10,1034 Z" % (f(shore_x + 40), f(shore_x + 40))
        water_path = "M%s L-10,1034 L-10,-10 Z" % " L".join(wave)
    out = '<path d="%s" fill="%s"/>' % (sand_path, sand)
    out += '<path d="%s" fill="%s" stroke="%s" stroke-width="5"/>' % (water_path, water, "#2A7FB8")
    for k in range(80, 1024, 160):
        out += '<path d="M%s,%s q12,-8 24,0 q12,8 24,0" fill="none" stroke="#FFFFFF" stroke-width="4" opacity="0.7"/>' % (
            f(shore_x + side * 90), k)
    return out


def terraces(col, edge):
    out = ""
    for k in range(0, 1024, 128):
        out += '<path d="M-10,%s Q256,%s 512,%s T1034,%s V%s H-10 Z" fill="%s" stroke="%s" stroke-width="4"/>' % (
            k + 100, k + 70, k + 100, k + 100, k + 128, col if (k // 128) % 2 else edge, "#3E8A2C")
    return out


# ---------------------------------------------------------------------------------------------
# Regions
# ---------------------------------------------------------------------------------------------

class Theme:
    def __init__(self, name, ground, patch_col, icon_name, plan, armatures=(), stills=(), birds=True,
                 rabbits=False, butterflies=False, road=("#F3D9A8", "#C98A4B", "#E8B878"), restaurant=None,
                 sea=0):
        self.name = name
        self.ground = ground
        self.patch = patch_col
        self.icon = icon_name
        self.plan = plan
        self.armatures = list(armatures)
        self.stills = list(stills)
        self.birds = birds
        self.rabbits = rabbits
        self.butterflies = butterflies
        self.road = road
        self.restaurant = restaurant or ("#FFF4D6", "#E0442E")
        # The side (1 right, -1 left) where the region meets the sea; the road keeps off it.
        self.sea = sea


def scatter(part, count, radius, draw, height=None):
    for _ in range(count):
        spot = part.find_spot(radius, tries=60, height=height if height is not None else 2.9 * radius)
        if spot:
            part.scenery.append((spot[1], draw(spot[0], spot[1], part.rng)))


def add_house(part, colours, roofs, snow=False, smoke=True):
    spot = part.find_spot(70, y_range=(80, 930), height=140)
    if not spot:
        return
    w = part.rng.uniform(90, 120)
    svg, chimney = house(spot[0], spot[1], w, part.rng.choice(colours), part.rng.choice(roofs), snow=snow)
    part.scenery.append((spot[1], svg))
    if smoke:
        part.add_decoration(131, round(chimney[0]), round(chimney[1]), z=1)


def add_pond(part, duck=True, ice=False):
    rx, ry = part.rng.uniform(150, 190), part.rng.uniform(70, 95)
    spot = part.find_spot(rx + 10, x_range=(rx + 20, PART - rx - 20), y_range=(ry + 40, PART - ry - 40))
    if not spot:
        return False
    part.taken.append((spot[0] - rx * 0.6, spot[1], ry + 10))
    part.taken.append((spot[0] + rx * 0.6, spot[1], ry + 10))
    part.ground.append(pond(spot[0], spot[1], rx, ry, ice=ice))
    if duck and rx > 160:
        part.add_decoration(112, round(spot[0] + 140), round(spot[1] - 5), z=1)
    return True


def plan_meadow(part):
    if part.rng.random() < 0.6:
        add_pond(part)
    for _ in range(part.rng.randint(1, 2)):
        add_house(part, ["#FFF4D6", "#F9E6BC"], ["#E0442E", "#4A9EE0", "#C98A4B"])
    scatter(part, 16, 38, lambda x, y, r: round_tree(x, y, r.uniform(28, 40)))
    scatter(part, 8, 28, lambda x, y, r: bush(x, y, r.uniform(18, 26)))
    scatter(part, 10, 14, lambda x, y, r: flowers(x, y, r.choice([["#F06C9B", "#FFFFFF"], ["#FFC93C", "#E0442E"]])))


def plan_town(part):
    for _ in range(part.rng.randint(3, 4)):
        add_house(part, ["#FFF4D6", "#F9E6BC", "#F2D49B"], ["#E0442E", "#4A9EE0", "#9B7BD0", "#78C85A"])
    scatter(part, 10, 36, lambda x, y, r: round_tree(x, y, r.uniform(26, 36)))
    scatter(part, 6, 20, lambda x, y, r: bush(x, y, 18, berries="#E0442E"))


def plan_forest(part):
    if part.rng.random() < 0.4:
        add_pond(part)
    add_house(part, ["#C98A4B"], ["#7A4A2A"], smoke=True)
    scatter(part, 22, 34, lambda x, y, r: pine(x, y, r.uniform(70, 100)))
    scatter(part, 8, 20, lambda x, y, r: mushroom(x, y))
    scatter(part, 6, 24, lambda x, y, r: rock(x, y, r.uniform(14, 22)))


def mushroom(x, y):
    body = '<rect x="-5" y="-16" width="10" height="16" rx="3" fill="#FFF4D6"%s/>' % st(3)
    body += '<path d="M-16,-14 a16,14 0 0 1 32,0 Z" fill="#E0442E"%s/>' % st(3)
    body += '<circle cx="-5" cy="-21" r="3" fill="#FFFFFF"/><circle cx="6" cy="-18" r="2.5" fill="#FFFFFF"/>'
    return g(x, y, body)


def plan_vineyard(part):
    for _ in range(2):
        spot = part.find_spot(120, y_range=(120, 900))
        if spot:
            part.ground.append(field(spot[0], spot[1], 200, 130, "#98D672", "#6B3E22"))
    add_house(part, ["#F2D49B"], ["#E0442E"])
    scatter(part, 14, 20, lambda x, y, r: cypress(x, y, r.uniform(70, 95)))
    scatter(part, 8, 24, lambda x, y, r: round_tree(x, y, 24, leaf="#98D672", fruit="#9B7BD0"))


def plan_mountains(part):
    for _ in range(2):
        spot = part.find_spot(120, y_range=(500, 980), height=250)
        if spot:
            part.scenery.append((spot[1] + 40, mountain(spot[0], spot[1], part.rng.uniform(220, 300), part.rng.uniform(180, 240))))
    if part.rng.random() < 0.6:
        add_pond(part)
    add_house(part, ["#C98A4B"], ["#E0442E"])
    scatter(part, 16, 32, lambda x, y, r: pine(x, y, r.uniform(60, 90)))
    scatter(part, 6, 24, lambda x, y, r: rock(x, y, r.uniform(16, 24)))


def add_sea(part, sand="#F3D9A8"):
    """The region's sea along its side of the part; nothing stands in it."""
    side = part.theme.sea
    shore = 880 if side > 0 else 144
    part.ground.append(sea(side, shore, sand=sand))
    for y in range(0, 1025, 60):
        part.taken.append((shore + side * 115, y, 105))


def plan_beach(part):
    add_sea(part)
    scatter(part, 10, 34, lambda x, y, r: palm(x, y, r.uniform(80, 110)))
    scatter(part, 6, 20, lambda x, y, r: shell(x, y, r))
    scatter(part, 4, 40, lambda x, y, r: beach_umbrella(x, y, r.choice(["#E0442E", "#4A9EE0", "#FFC93C"])))


def shell(x, y, rng):
    body = '<path d="M-12,0 a12,12 0 0 1 24,0 Z" fill="#F06C9B"%s/><path d="M0,0 v-10 M-6,0 l-2,-8 M6,0 l2,-8" stroke="%s" stroke-width="2"/>' % (st(2), OUTLINE)
    return g(x, y, body)


def beach_umbrella(x, y, col):
    body = shadow(30, 8)
    body += '<path d="M0,0 v-60" stroke="%s" stroke-width="5"/>' % OUTLINE
    body += '<path d="M-40,-56 Q0,-96 40,-56 Q20,-64 0,-56 Q-20,-64 -40,-56 Z" fill="%s"%s/>' % (col, st(3))
    return g(x, y, body)


def plan_orchard(part):
    fruits = ["#E0442E", "#FF9A2E", "#FFC93C", "#F06C9B"]
    add_house(part, ["#FFF4D6"], ["#78C85A"])
    scatter(part, 18, 36, lambda x, y, r: round_tree(x, y, r.uniform(28, 36), fruit=r.choice(fruits)))
    scatter(part, 6, 18, lambda x, y, r: crate(x, y))


def crate(x, y):
    body = shadow(20, 6)
    body += '<rect x="-18" y="-24" width="36" height="24" rx="2" fill="#C98A4B"%s/>' % st(3)
    body += '<circle cx="-8" cy="-28" r="7" fill="#E0442E"%s/><circle cx="6" cy="-28" r="7" fill="#FF9A2E"%s/>' % (st(2), st(2))
    return g(x, y, body)


def plan_wheat(part):
    for _ in range(3):
        spot = part.find_spot(110, y_range=(110, 920))
        if spot:
            part.ground.append(field(spot[0], spot[1], 190, 120, "#FFC93C", "#E09A1A"))
    for _ in range(part.rng.randint(1, 2)):
        spot = part.find_spot(80, y_range=(100, 900), height=200)
        if spot:
            part.add_decoration(130, spot[0], spot[1], z=1)
    add_house(part, ["#FFF4D6"], ["#E0442E"])
    scatter(part, 8, 34, lambda x, y, r: round_tree(x, y, r.uniform(26, 34)))
    scatter(part, 6, 20, lambda x, y, r: hay(x, y))


def hay(x, y):
    body = shadow(22, 7)
    body += '<rect x="-22" y="-30" width="44" height="30" rx="12" fill="#FFC93C"%s/>' % st(3)
    body += '<path d="M-12,-22 h24 M-14,-12 h28" stroke="#E09A1A" stroke-width="3"/>'
    return g(x, y, body)


def plan_city(part):
    spot = part.find_spot(60, y_range=(150, 850))
    if spot:
        part.add_decoration(132, spot[0], spot[1], z=1)
    for _ in range(part.rng.randint(4, 6)):
        spot = part.find_spot(60, y_range=(60, 900), height=180)
        if spot:
            w, h = part.rng.uniform(80, 110), part.rng.uniform(110, 170)
            part.scenery.append((spot[1], building(spot[0], spot[1], w, h,
                                                   part.rng.choice(["#F9E6BC", "#FFF4D6", "#C9D3DC", "#F2D49B"]),
                                                   part.rng.choice(["#E0442E", "#4A9EE0", "#78848F"]))))
    scatter(part, 10, 30, lambda x, y, r: round_tree(x, y, r.uniform(22, 30)))


def plan_rice(part):
    part.ground.append(terraces("#98D672", "#8FD4A0"))
    add_house(part, ["#F9E6BC"], ["#7A4A2A"])
    scatter(part, 6, 30, lambda x, y, r: round_tree(x, y, 26))
    scatter(part, 8, 18, lambda x, y, r: tuft(x, y))


def plan_bamboo(part):
    spot = part.find_spot(90, y_range=(150, 880), height=155)
    if spot:
        part.scenery.append((spot[1], pagoda(spot[0], spot[1], 130)))
    if part.rng.random() < 0.5:
        add_pond(part)
    scatter(part, 20, 26, lambda x, y, r: bamboo(x, y, r.uniform(90, 130)))
    scatter(part, 6, 22, lambda x, y, r: rock(x, y, 18))


def plan_cherry(part):
    add_sea(part)
    add_house(part, ["#FFF4D6"], ["#404257"])
    scatter(part, 16, 36, lambda x, y, r: round_tree(x, y, r.uniform(28, 36), leaf="#F7B3CB", dark="#F06C9B", blossom=True))


def plan_ranch(part):
    spot = part.find_spot(90, y_range=(120, 880), height=140)
    if spot:
        part.scenery.append((spot[1], barn(spot[0], spot[1], 140)))
    for _ in range(3):
        spot = part.find_spot(70, y_range=(80, 940))
        if spot:
            part.scenery.append((spot[1], fence(spot[0] - 70, spot[1], 140)))
    scatter(part, 8, 34, lambda x, y, r: round_tree(x, y, r.uniform(26, 34), leaf="#98D672"))
    scatter(part, 8, 20, lambda x, y, r: hay(x, y))


def plan_desert(part):
    for _ in range(2):
        spot = part.find_spot(110, y_range=(400, 980), height=180)
        if spot:
            part.scenery.append((spot[1] + 20, mesa(spot[0], spot[1], part.rng.uniform(170, 220), part.rng.uniform(130, 170))))
    scatter(part, 14, 26, lambda x, y, r: cactus(x, y, r.uniform(60, 80)))
    scatter(part, 8, 22, lambda x, y, r: rock(x, y, r.uniform(14, 20), col="#E8B878", dark="#C98A4B"))


def plan_harbour(part):
    add_sea(part, sand="#C9D3DC")
    for _ in range(part.rng.randint(3, 4)):
        spot = part.find_spot(60, y_range=(60, 900), height=160)
        if spot:
            part.scenery.append((spot[1], building(spot[0], spot[1], part.rng.uniform(80, 100), part.rng.uniform(100, 150),
                                                   part.rng.choice(["#F9E6BC", "#FFF4D6", "#C9D3DC"]), "#4A9EE0")))
    scatter(part, 8, 28, lambda x, y, r: round_tree(x, y, 26))


def plan_candy(part):
    for _ in range(2):
        spot = part.find_spot(70, y_range=(90, 900), height=130)
        if spot:
            part.scenery.append((spot[1], cupcake_house(spot[0], spot[1], 110)))
    cols = ["#F06C9B", "#4DB6E8", "#FFC93C", "#9B7BD0", "#78C85A"]
    scatter(part, 14, 30, lambda x, y, r: lollipop(x, y, r.uniform(60, 80), r.choice(cols)))
    scatter(part, 8, 22, lambda x, y, r: candy_cane(x, y, 50))
    scatter(part, 6, 28, lambda x, y, r: round_tree(x, y, 26, leaf="#F7B3CB", dark="#F06C9B"))


def plan_tea(part):
    for _ in range(3):
        spot = part.find_spot(110, y_range=(110, 920))
        if spot:
            part.ground.append(field(spot[0], spot[1], 200, 120, "#78C85A", "#3E8A2C"))
    add_house(part, ["#FFF4D6"], ["#3E8A2C"])
    scatter(part, 12, 30, lambda x, y, r: round_tree(x, y, r.uniform(24, 32), leaf="#78C85A"))


def plan_christmas(part):
    if part.rng.random() < 0.6:
        add_pond(part, duck=False, ice=True)
    for _ in range(part.rng.randint(2, 3)):
        add_house(part, ["#C98A4B", "#FFF4D6"], ["#E0442E", "#3E8A2C"], snow=True)
    if part.rng.random() < 0.8:
        spot = part.find_spot(45)
        if spot:
            part.add_decoration(136, spot[0], spot[1], z=1)
    scatter(part, 18, 32, lambda x, y, r: pine(x, y, r.uniform(70, 100), snow=True))
    scatter(part, 8, 34, lambda x, y, r: snowdrift(x, y, r.uniform(50, 70)))


def plan_festora(part):
    spot = part.find_spot(110, y_range=(200, 820))
    if spot and part.index != 1:
        part.add_decoration(135, spot[0], spot[1], z=1)
    for _ in range(part.rng.randint(2, 3)):
        spot = part.find_spot(60, y_range=(80, 900), height=115)
        if spot:
            part.scenery.append((spot[1], tent(spot[0], spot[1], part.rng.uniform(80, 110),
                                               part.rng.choice(["#E0442E", "#9B7BD0", "#FF9A2E"]))))
    for _ in range(3):
        spot = part.find_spot(30)
        if spot:
            part.add_decoration(137, spot[0], spot[1], z=1)
    scatter(part, 12, 34, lambda x, y, r: round_tree(x, y, r.uniform(28, 36), leaf="#FF9A2E", dark="#D0701A"))
    scatter(part, 10, 24, lambda x, y, r: pumpkin(x, y, r.uniform(14, 22)))


GREEN_ROAD = ("#F3D9A8", "#C98A4B", "#E8B878")
MAIN_THEMES = [
    Theme("meadow", "#A8DE84", "#98D672", "egg", plan_meadow, rabbits=True, butterflies=True,
          stills=[(703, 1), (700, 1)]),
    Theme("town", "#A8DE84", "#98D672", "bread", plan_town, stills=[(701, 2), (700, 1)]),
    Theme("forest", "#8FCB6E", "#7DBE5E", "soup", plan_forest, rabbits=True, stills=[(704, 1)]),
    Theme("vineyard", "#B8DE84", "#A6D472", "pizza", plan_vineyard, butterflies=True, stills=[(702, 1)]),
    Theme("mountains", "#9ED27C", "#8CC66C", "waffle", plan_mountains, rabbits=True, stills=[(702, 1)]),
    Theme("beach", "#A8DE84", "#98D672", "fries", plan_beach, stills=[(700, 1)],
          restaurant=("#FFF4D6", "#4A9EE0"), sea=1),
    Theme("orchard", "#A8DE84", "#98D672", "juice", plan_orchard, butterflies=True, stills=[(703, 1)],
          restaurant=("#FFF4D6", "#FF9A2E")),
    Theme("wheat", "#B8DE84", "#A6D472", "loaf", plan_wheat, rabbits=True, stills=[(704, 1)]),
    Theme("city", "#A8DE84", "#98D672", "coffee", plan_city, stills=[(701, 3), (700, 2)],
          restaurant=("#FFF4D6", "#6B3E22")),
    Theme("rice", "#98D672", "#8CC66C", "rice", plan_rice, stills=[(702, 1)]),
    Theme("bamboo", "#98D672", "#8CC66C", "dumpling", plan_bamboo, stills=[(701, 1)],
          restaurant=("#FFF4D6", "#A8261A")),
    Theme("cherry", "#B8DE84", "#A6D472", "sushi", plan_cherry, butterflies=True, stills=[(700, 1)],
          restaurant=("#FFF4D6", "#404257"), sea=-1),
    Theme("ranch", "#C8DE84", "#B6D472", "steak", plan_ranch, rabbits=True, stills=[(704, 1)]),
    Theme("desert", "#F3D9A8", "#E8C890", "taco", plan_desert, birds=False, stills=[(702, 1)],
          road=("#FFF4D6", "#C98A4B", "#E8B878"), restaurant=("#F9E6BC", "#78C85A")),
    Theme("harbour", "#A8DE84", "#98D672", "sandwich", plan_harbour, stills=[(701, 2), (700, 1)], sea=1),
    Theme("candy", "#FAD0DF", "#F7B3CB", "cake", plan_candy, butterflies=True, stills=[(703, 1)],
          restaurant=("#FFF4D6", "#F06C9B")),
]
TEA_THEME = Theme("tea", "#A8DE84", "#98D672", "tea", plan_tea, butterflies=True, stills=[(700, 1)])
CHRISTMAS_THEME = Theme("christmas", "#F2F6FA", "#E3E8EE", "gift", plan_christmas, birds=False,
                        road=("#C9D3DC", "#8A98A6", "#E3E8EE"), stills=[(705, 1), (701, 1)],
                        restaurant=("#FFF4D6", "#E0442E"))
FESTORA_THEME = Theme("festora", "#E8C878", "#DDB866", "pumpkin", plan_festora, rabbits=False,
                      stills=[(706, 2), (700, 1)], restaurant=("#FFF4D6", "#FF9A2E"))


def episode_of_level(level):
    """Main-map episode index: 0 for levels 1-18, then one per 30 levels."""
    return 0 if level <= 18 else 1 + (level - 19) // 30


def theme_of(map_type, index, levels):
    if map_type == 2:
        return CHRISTMAS_THEME
    if map_type == 3:
        return FESTORA_THEME
    mid = levels[len(levels) // 2]
    ep = episode_of_level(mid)
    return MAIN_THEMES[ep] if ep < len(MAIN_THEMES) else TEA_THEME


# ---------------------------------------------------------------------------------------------
# Drawing a part
# ---------------------------------------------------------------------------------------------

def road_svg(local, colours):
    """The road through the part: edge, fill and stepping stones (dashes) phased by the road's
    arclength so they meet their continuation in the next part."""
    if len(local) < 2:
        return ""
    d = "M" + " L".join("%s,%s" % (f(x), f(Y(y))) for x, y, _ in local)
    phase = local[0][2]
    fill, edge, stones = colours
    out = '<g fill="none" stroke-linecap="round" stroke-linejoin="round">'
    out += '<path d="%s" stroke="%s" stroke-width="68"/>' % (d, edge)
    out += '<path d="%s" stroke="%s" stroke-width="56"/>' % (d, fill)
    out += '<path d="%s" stroke="%s" stroke-width="12" stroke-dasharray="18 30" stroke-dashoffset="%s"/>' % (
        d, stones, f(phase))
    return out + "</g>"


def plan_part(part):
    """The region's own scenery; the episode's restaurant where an episode begins."""
    theme = part.theme
    # The main map's first restaurant stands where the road begins, in part 0.
    first_levels = {1} if part.map_type != 1 else {19 + 30 * k for k in range(16)}
    for lv in [lv for lv in part.levels if lv in first_levels][:1]:
        lx, ly = part.level_pos[lv]
        spots = [(lx + dx, ly + dy) for dy in (-20, 60, -100, 140) for dx in (190, -190, 240, -240, 300, -300)]
        for x, y in spots:
            if 120 < x < PART - 120 and 60 < y < PART - 190 and part.free(x, y, 95):
                part.taken.append((x, y, 95))
                part.taken.append((x, y + 120, 80))
                svg, flag = restaurant(x, y, 150, theme.restaurant[0], theme.restaurant[1], theme.icon)
                part.scenery.append((y, svg))
                part.add_decoration(133, round(flag[0]), round(flag[1]), z=1)
                break
    for bid, (bx, by) in part.barrier_pos.items():
        part.scenery.append((by - 1, gate_posts(bx, by - 8)))
    last = part.index == _part_count(part.map_type)
    if last:
        ex, ey = part.road.end[0], part.road.end[1] - part.base
        part.taken.append((ex, ey + 40, 120))
        part.scenery.append((ey + 30, finale(part.map_type, ex, ey + 30)))
    theme.plan(part)


def _part_count(map_type):
    import mapdesign as M
    return M.MAPS[map_type]["parts"]


def finale(map_type, x, y):
    """What stands at the end of a map's road."""
    if map_type == 2:
        body = shadow(130, 22)
        body += '<rect x="-120" y="-130" width="240" height="130" rx="8" fill="#E0442E"%s/>' % st(5)
        body += '<path d="M-140,-126 L0,-220 L140,-126 Z" fill="#FFFFFF"%s/>' % st(5)
        body += '<rect x="-30" y="-80" width="60" height="80" rx="6" fill="#3E8A2C"%s/>' % st(4)
        body += '<g transform="translate(0,-170)">%s</g>' % icon("gift")
        return g(x, y, body)
    if map_type == 3:
        body = shadow(120, 20)
        body += '<path d="M-120,0 V-120 H120 V0 Z" fill="#FFF4D6"%s/>' % st(5)
        for k in range(-120, 120, 40):
            body += '<path d="M%s,-120 h40 l-6,26 a14,10 0 0 1 -28,0 Z" fill="%s"%s/>' % (
                k, "#FF9A2E" if (k // 40) % 2 else "#E0442E", st(3))
        body += '<g transform="translate(0,-150) scale(1.6)">%s</g>' % icon("pumpkin")
        return g(x, y, body)
    body = shadow(150, 24)
    body += '<rect x="-130" y="-150" width="260" height="150" rx="8" fill="#FFF4D6"%s/>' % st(5)
    for dx in (-150, 110):
        body += '<rect x="%s" y="-210" width="40" height="210" rx="4" fill="#F9E6BC"%s/>' % (dx, st(5))
        body += '<path d="M%s,-210 l20,-40 l20,40 Z" fill="#E0442E"%s/>' % (dx, st(4))
    body += '<path d="M-110,-150 L0,-230 L110,-150 Z" fill="#E0442E"%s/>' % st(5)
    body += '<rect x="-28" y="-80" width="56" height="80" rx="24" fill="#C98A4B"%s/>' % st(4)
    body += '<rect x="-44" y="-200" width="88" height="50" rx="12" fill="#FFC93C"%s/>' % st(4)
    body += '<g transform="translate(0,-176)">%s</g>' % icon("cake")
    return g(x, y, body)


def fill_part(part):
    """Grass tufts and small patches on the free ground."""
    for _ in range(14):
        x, y = part.rng.uniform(0, PART), part.rng.uniform(0, PART)
        rx, ry = part.rng.uniform(50, 110), part.rng.uniform(22, 48)
        # A patch cut by the part's edge would draw a straight seam across the map.
        y = min(max(y, ry), PART - ry)
        part.ground.insert(0, patch(x, y, rx, ry, part.theme.patch))
    if part.theme.name not in ("desert", "christmas", "candy"):
        for _ in range(18):
            spot = part.find_spot(8, tries=20)
            if spot:
                part.scenery.append((spot[1], tuft(spot[0], spot[1])))


def blend_below(below):
    """The ground of the region below fades out over the bottom of a part, so regions meet
    without a hard edge."""
    return ('<defs><linearGradient id="below" x1="0" y1="1" x2="0" y2="0">'
            '<stop offset="0" stop-color="%s" stop-opacity="1"/><stop offset="1" stop-color="%s" '
            'stop-opacity="0"/></linearGradient></defs><rect x="0" y="824" width="1024" height="200" '
            'fill="url(#below)"/>' % (below, below))


def part_svg(part, road, below=None):
    body = ['<rect x="0" y="0" width="1024" height="1024" fill="%s"/>' % part.theme.ground]
    if below and below.ground != part.theme.ground:
        body.append(blend_below(below.ground))
    body += part.ground
    body.append(road_svg(road.local_points(part.index), part.theme.road))
    for _, svg in sorted(part.scenery, key=lambda e: -e[0]):
        body.append(svg)
    title = "%s map part %d (levels %d-%d): %s" % ({1: "Main", 2: "Christmas", 3: "Festora"}[part.map_type],
                                                   part.index, part.levels[0], part.levels[-1], part.theme.name)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="1024" viewBox="0 0 1024 1024">\n'
            "  <!-- %s; written by content/art/worldmap.py -->\n  " % title + "\n  ".join(body) + "\n</svg>\n")


def part0_svg(road):
    """The meadow below part 1 where the road begins at the player's diner; drawn squashed to
    half height (the map shows it stretched twice as high)."""
    import random
    rng = random.Random(7)
    body = ['<rect x="0" y="0" width="1024" height="1024" fill="#A8DE84"/>']
    # Part 1 starts at the top edge: nothing may be cut off there.
    for _ in range(16):
        rx, ry = rng.uniform(50, 110), rng.uniform(22, 48)
        body.append(patch(rng.uniform(0, 1024), rng.uniform(0, 1024 - ry), rx, ry, "#98D672"))
    # Part 0 spans map y -1024..0; shift the road into its own coordinates.
    local = [(x, y + 1024, s) for (x, y), s in zip(road.points, road.length) if y <= 80]
    body.append(road_svg(local, MAIN_THEMES[0].road))
    start = road.start
    items = []
    svg, _ = restaurant(start[0], start[1] + 1024 - 10, 190, "#FFF4D6", "#E0442E", "egg")
    items.append((start[1] + 1024 - 10, svg))
    taken = [(start[0], start[1] + 1024, 140)]

    def free(x, y, r):
        if any(math.hypot(x - a, y - b) < r + c for a, b, c in taken):
            return False
        return road.distance(x, y - 1024) > ROAD + r

    for _ in range(40):
        r = rng.uniform(28, 40)
        x, y = rng.uniform(20, 1004), rng.uniform(40, 1024 - 2.6 * r - 8)
        if free(x, y, 40):
            taken.append((x, y, 40))
            items.append((y, round_tree(x, y, r)))
    for _ in range(20):
        x, y = rng.uniform(20, 1004), rng.uniform(40, 1000)
        if free(x, y, 16):
            taken.append((x, y, 16))
            items.append((y, flowers(x, y, ["#F06C9B", "#FFFFFF"])))
    for _, svg in sorted(items, key=lambda e: -e[0]):
        body.append(svg)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="512" viewBox="0 0 1024 512">\n'
            "  <!-- Main map part 0: the meadow and the diner where the road begins, squashed to half "
            "height; written by content/art/worldmap.py -->\n"
            '  <g transform="scale(1,0.5)">\n  ' + "\n  ".join(body) + "\n  </g>\n</svg>\n")


ROAD = 40
