"""The kitchen's armatures: effects, cooking wares and the chef, described for
build_armatures.py. Key frames are (frame index, values) with values relative to the bind
pose: x, y (points), sx, sy (scale factors), rot (degrees), alpha (0-255), tint (r, g, b),
dI (display index, -1 hides), ease (CocoStudio tween type), evt (frame event name).
"""

LOOP = True
ONCE = False
SINE_IN_OUT = 3


def armature(name, folder, bones, movements, sheets=None, anchors=None):
    return {
        'name': name,
        'path': '%s/%s.ExportJson' % (folder, name),
        'sheets': sheets or ['%s0.plist' % name],
        'bones': bones,
        'movements': movements,
        'anchors': anchors or {},
    }


def effect(name, bones, movements, anchors=None):
    return armature(name, 'effects/' + name, bones, movements, anchors=anchors)


def pop(start, peak, end, size=1.0, rot=0):
    """A part that pops in at start, is biggest at peak and gone at end."""
    return [(0, dict(sx=0.01, sy=0.01, alpha=0)), (start, dict(sx=0.2 * size, sy=0.2 * size, alpha=255)),
            (peak, dict(sx=size, sy=size, rot=rot / 2, alpha=255)), (end, dict(sx=0.2 * size, sy=0.2 * size, rot=rot, alpha=0)),
            ('end', dict(sx=0.01, sy=0.01, alpha=0))]


def bob(dr, dy, rot=0):
    """A loop that floats up by dy (and tilts by rot) and back."""
    mid = dr // 2
    return [(0, dict(y=0, rot=-rot, ease=SINE_IN_OUT)), (mid, dict(y=dy, rot=rot, ease=SINE_IN_OUT)),
            ('end', dict(y=0, rot=-rot))]


def bone(name, displays=(), **pose):
    b = {'name': name, 'displays': list(displays)}
    b.update(pose)
    return b


def move(name, dr, loop, tracks, **extra):
    m = {'name': name, 'dr': dr, 'loop': loop, 'tracks': tracks}
    m.update(extra)
    return m


def pulse(dr, lo, hi, ease=SINE_IN_OUT, **fixed):
    """A loop that breathes from scale lo to hi and back."""
    mid = dr // 2
    return [(0, dict(sx=lo, sy=lo, ease=ease, **fixed)), (mid, dict(sx=hi, sy=hi, ease=ease, **fixed)),
            ('end', dict(sx=lo, sy=lo, **fixed))]


# --- effects of materials and dishes ----------------------------------------------------

ORGANIC = effect('organicEffect', [
    bone('glow', ['organic_glow.png'], z=0),
    bone('sparkle', ['organic_sparkle.png'], x=-30, y=30, z=1),
    bone('leaf', ['organic_leaf.png'], x=34, y=-30, z=2),
], [
    move('shine', 90, LOOP, {
        'glow': pulse(90, 0.9, 1.05, alpha=200),
        'sparkle': [(0, dict(sx=0.4, sy=0.4, alpha=0)), (30, dict(sx=1.1, sy=1.1, rot=45, alpha=255)),
                    (60, dict(sx=0.4, sy=0.4, rot=90, alpha=0)), ('end', dict(sx=0.4, sy=0.4, rot=90, alpha=0))],
        'leaf': [(0, dict(rot=-8, ease=SINE_IN_OUT)), (45, dict(rot=8, ease=SINE_IN_OUT)), ('end', dict(rot=-8))],
    }),
])

MYSTERY = effect('mystery', [
    bone('cloche', ['mystery_cloche.png'], z=0),
    bone('mark', ['mystery_mark.png'], y=58, z=1),
], [
    move('wobble', 80, LOOP, {
        'cloche': [(0, dict(rot=-3, ease=SINE_IN_OUT)), (40, dict(rot=3, ease=SINE_IN_OUT)), ('end', dict(rot=-3))],
        'mark': [(0, dict(y=0, ease=SINE_IN_OUT)), (40, dict(y=8, ease=SINE_IN_OUT)), ('end', dict(y=0))],
    }),
])

# --- breakdown, repair and clean-up -------------------------------------------------------

CLEAN = effect('cleanEffect', [
    bone('bubble1', ['clean_bubble.png'], x=-30, y=-10, z=0),
    bone('bubble2', ['clean_bubble.png'], x=26, y=-20, z=1),
    bone('sparkle1', ['clean_sparkle.png'], x=-18, y=24, z=2),
    bone('sparkle2', ['clean_sparkle.png'], x=30, y=18, z=3),
    bone('sparkle3', ['clean_sparkle.png'], x=0, y=-4, z=4),
], [
    move('clean', 40, ONCE, {
        'bubble1': [(0, dict(sx=0.3, sy=0.3, alpha=0)), (10, dict(sx=1, sy=1, y=10, alpha=255)),
                    (34, dict(sx=1.2, sy=1.2, y=46, alpha=0)), ('end', dict(sx=1.2, sy=1.2, y=46, alpha=0))],
        'bubble2': [(0, dict(sx=0.3, sy=0.3, alpha=0)), (14, dict(sx=0.8, sy=0.8, y=8, alpha=255)),
                    (36, dict(sx=1, sy=1, y=40, alpha=0)), ('end', dict(sx=1, sy=1, y=40, alpha=0))],
        'sparkle1': pop(4, 14, 26, 1.2, 90),
        'sparkle2': pop(10, 20, 32, 1.0, 90),
        'sparkle3': pop(2, 10, 22, 1.6, 90),
    }),
])

REPAIR_ICON = armature('repairIcon', 'CookingWare/broken', [
    bone('badge', ['repair_badge.png'], z=0),
    bone('wrench', ['repair_wrench.png'], y=6, z=1),
], [
    move('warn', 60, LOOP, {
        'badge': bob(60, 6),
        'wrench': [(0, dict(rot=-15, ease=SINE_IN_OUT)), (15, dict(y=3, rot=15, ease=SINE_IN_OUT)),
                   (30, dict(y=6, rot=-15, ease=SINE_IN_OUT)), (45, dict(y=3, rot=15, ease=SINE_IN_OUT)),
                   ('end', dict(rot=-15))],
    }),
])

BROKEN = armature('broken', 'CookingWare/broken', [
    bone('smoke', ['broken_smoke.png'], y=20, z=0),
    bone('spark1', ['broken_spark.png'], x=-26, y=0, z=1),
    bone('spark2', ['broken_spark.png'], x=28, y=8, z=2),
], [
    move('smoke', 60, LOOP, {
        'smoke': [(0, dict(sx=0.8, sy=0.8, alpha=230, ease=SINE_IN_OUT)), (30, dict(sx=1.05, sy=1.05, y=10, alpha=255, ease=SINE_IN_OUT)),
                  ('end', dict(sx=0.8, sy=0.8, alpha=230))],
        'spark1': [(0, dict(alpha=255)), (8, dict(alpha=0, rot=20)), (30, dict(alpha=0)), (34, dict(alpha=255)), ('end', dict(alpha=255))],
        'spark2': [(0, dict(alpha=0)), (16, dict(alpha=0)), (20, dict(alpha=255, rot=-20)), (28, dict(alpha=0)), ('end', dict(alpha=0))],
    }),
])

BANZI = armature('banzi', 'CookingWare/broken', [
    bone('bolt', ['banzi_bolt.png'], x=-14, y=-12, z=0),
    bone('wrench', ['banzi_wrench.png'], z=1),
], [
    move('repair', 30, LOOP, {
        'wrench': [(0, dict(rot=-25, ease=SINE_IN_OUT)), (15, dict(rot=25, ease=SINE_IN_OUT)), ('end', dict(rot=-25))],
        'bolt': [(0, dict(rot=0)), ('end', dict(rot=60))],
    }),
])

# --- booster effects on the wares -----------------------------------------------------------

INSTA_COOK_EFFECT = armature('instaCookEffect', 'CookingWare/Effect', [
    bone('glow', ['insta_flash.png'], z=0),
    bone('bolt1', ['insta_bolt.png'], x=-40, y=20, z=1),
    bone('bolt2', ['insta_bolt.png'], x=38, y=30, z=2),
], [
    move('flash', 36, ONCE, {
        'glow': [(0, dict(sx=0.3, sy=0.3, alpha=255)), (14, dict(sx=1.3, sy=1.3, alpha=220)), (34, dict(sx=1.6, sy=1.6, alpha=0)),
                 ('end', dict(sx=1.6, sy=1.6, alpha=0))],
        'bolt1': pop(2, 12, 26, 1.2, -10),
        'bolt2': pop(6, 16, 30, 1.0, 10),
    }),
])

NEVER_BURN_EFFECT = armature('neverBurnEffect', 'CookingWare/Effect', [
    bone('glow', ['neverburn_glow.png'], z=0),
    bone('flake1', ['neverburn_flake.png'], x=-36, y=24, z=1),
    bone('flake2', ['neverburn_flake.png'], x=34, y=34, z=2),
    bone('flake3', ['neverburn_flake.png'], x=4, y=50, z=3),
], [
    move('frost', 40, ONCE, {
        'glow': [(0, dict(sx=0.3, sy=0.3, alpha=255)), (16, dict(sx=1.3, sy=1.3, alpha=220)), (38, dict(sx=1.6, sy=1.6, alpha=0)),
                 ('end', dict(sx=1.6, sy=1.6, alpha=0))],
        'flake1': pop(2, 14, 30, 1.0, 120),
        'flake2': pop(6, 18, 34, 0.8, -120),
        'flake3': pop(10, 22, 38, 1.2, 120),
    }),
])

# --- booster announcements and badges ------------------------------------------------------

EXTINGUISHER = effect('extinguisher', [
    bone('body', ['extinguisher_body.png'], z=0),
    bone('foam1', ['extinguisher_foam.png'], x=80, y=-10, z=1),
    bone('foam2', ['extinguisher_foam.png'], x=130, y=-40, z=2),
    bone('foam3', ['extinguisher_foam.png'], x=170, y=0, z=3),
], [
    move('spray', 80, ONCE, {
        'body': [(0, dict(sx=0.2, sy=0.2, alpha=0, ease=SINE_IN_OUT)), (14, dict(sx=1.15, sy=1.15, alpha=255, ease=SINE_IN_OUT)),
                 (20, dict(rot=-8)), (30, dict(rot=8)), (40, dict(rot=-8)), (50, dict(rot=8)), (66, dict(alpha=255)),
                 ('end', dict(sx=0.6, sy=0.6, alpha=0))],
        'foam1': pop(18, 34, 64, 1.2),
        'foam2': pop(26, 44, 70, 1.4),
        'foam3': pop(34, 52, 76, 1.6),
    }),
])

MAGIC_STICK = effect('magicStick', [
    bone('wand', ['magicStick_wand.png'], z=0),
    bone('star1', ['magicStick_star.png'], x=-60, y=90, z=1),
    bone('star2', ['magicStick_star.png'], x=50, y=110, z=2),
    bone('star3', ['magicStick_star.png'], x=0, y=140, z=3),
], [
    move('wave', 80, ONCE, {
        'wand': [(0, dict(sx=0.2, sy=0.2, alpha=0, ease=SINE_IN_OUT)), (14, dict(sx=1.1, sy=1.1, alpha=255, ease=SINE_IN_OUT)),
                 (28, dict(rot=-20, ease=SINE_IN_OUT)), (44, dict(rot=20, ease=SINE_IN_OUT)), (60, dict(rot=0)),
                 ('end', dict(sx=0.6, sy=0.6, alpha=0))],
        'star1': pop(20, 34, 60, 1.4, 180),
        'star2': pop(30, 44, 70, 1.2, 180),
        'star3': pop(38, 52, 76, 1.6, 180),
    }),
])

NEVER_BURN_BADGE = effect('neverBurn', [
    bone('glow', ['neverBurn_glow.png'], z=0),
    bone('badge', ['neverBurn_badge.png'], z=1),
], [
    move('glow', 60, LOOP, {'glow': pulse(60, 0.9, 1.1)}),
])

INSTA_COOK_BADGE = effect('instaCook', [
    bone('glow', ['instaCook_glow.png'], z=0),
    bone('badge', ['instaCook_badge.png'], z=1),
], [
    move('glow', 60, LOOP, {'glow': pulse(60, 0.9, 1.1)}),
])

# --- cooking wares ------------------------------------------------------------------------
# Each ware's parts share one canvas whose centre is the armature's origin; slots and the
# places of the breakdown visuals are given in canvas points (y down) and become marker bones
# without pictures. Movements by index: 0 idle, 1 at creation, 2 working, 3 dish ready,
# 4 burnt, 5 broken.

WARE_MOVEMENTS = ('idle', 'create', 'work', 'ready', 'burnt', 'broken')
BURNT = (120, 104, 96)


def ware(folder, size, parts, slots, servings=(), work='shake'):
    w, h = size
    to_bone = lambda cx, cy: dict(x=round(cx - w / 2.0, 1), y=round(h / 2.0 - cy, 1))
    bones = []
    z = {'shadow': 0, 'back': 1, 'middle': 5, 'front': 6}
    for p in parts:
        bones.append(bone(p, ['%s_%s.png' % (folder, p)], z=z[p]))
    for i, (cx, cy) in enumerate(servings):
        bones.append(bone('food%d' % (i + 1), ['%s_food.png' % folder], z=2 + i, **to_bone(cx, cy)))
    for name, spec in slots.items():
        cx, cy = spec[0], spec[1]
        scale = spec[2] if len(spec) > 2 else 1.0
        bones.append(bone(name, [], z=10, sx=scale, sy=scale, **to_bone(cx, cy)))
    body = [p for p in parts if p != 'shadow']
    hidden = {'food%d' % (i + 1): -1 for i in range(len(servings))}

    def all_of(keys):
        return {p: keys for p in body}

    if work == 'shake':
        working = [(0, dict(x=-1.5)), (3, dict(x=1.5)), (6, dict(x=-1.5)), (9, dict(x=1.5, y=1)), (12, dict(x=-1.5)),
                   (15, dict(x=1.5)), (18, dict(x=-1.5, y=1)), (21, dict(x=1.5)), ('end', dict(x=-1.5))]
    elif work == 'bounce':
        working = [(0, dict(sy=1.0, ease=SINE_IN_OUT)), (6, dict(sy=0.96, y=-2, ease=SINE_IN_OUT)),
                   (12, dict(sy=1.0, ease=SINE_IN_OUT)), (18, dict(sy=0.96, y=-2, ease=SINE_IN_OUT)), ('end', dict(sy=1.0))]
    else:  # wobble
        working = [(0, dict(rot=-1.5, ease=SINE_IN_OUT)), (12, dict(rot=1.5, ease=SINE_IN_OUT)), ('end', dict(rot=-1.5))]
    movements = [
        move('idle', 60, LOOP, {}, hidden=hidden),
        move('create', 24, ONCE, all_of([(0, dict(sx=0.8, sy=0.8, ease=SINE_IN_OUT)), (12, dict(sx=1.06, sy=1.06, ease=SINE_IN_OUT)),
                                         ('end', dict(sx=1, sy=1))]), hidden=hidden),
        move('work', 24, LOOP, all_of(working), hidden=hidden),
        move('ready', 60, LOOP, all_of([(0, dict(sy=1.0, ease=SINE_IN_OUT)), (30, dict(sy=1.02, ease=SINE_IN_OUT)),
                                        ('end', dict(sy=1.0))]), hidden=hidden),
        move('burnt', 60, LOOP, all_of([(0, dict(tint=BURNT, ease=SINE_IN_OUT)), (30, dict(tint=(96, 84, 78), ease=SINE_IN_OUT)),
                                        ('end', dict(tint=BURNT))]), hidden=hidden),
        move('broken', 60, LOOP, all_of([(0, dict(rot=-3, tint=(170, 170, 170), ease=SINE_IN_OUT)),
                                         (30, dict(rot=3, tint=(170, 170, 170), ease=SINE_IN_OUT)),
                                         ('end', dict(rot=-3, tint=(170, 170, 170)))]), hidden=hidden),
    ]
    return armature(folder, 'CookingWare/' + folder, bones, movements)


def slots(m, food, clock, repair, banzi, roll, broken, m_scale=0.75, food_scale=0.85):
    out = {'m%d' % (i + 1): (x, y, m_scale) for i, (x, y) in enumerate(m)}
    out.update({'food': (food[0], food[1], food_scale), 'clock': (clock[0], clock[1], 0.8),
                'repairIcon': repair, 'banzi': banzi, 'brokenRoll': roll, 'broken': broken})
    return out


def drink_slots(clock, repair, banzi, roll, broken):
    return {'clock': (clock[0], clock[1], 0.8), 'repairIcon': repair, 'banzi': banzi, 'brokenRoll': roll, 'broken': broken}


PARTS3 = ('shadow', 'back', 'front')
PARTS2 = ('shadow', 'back')
WARES = [
    ware('fryingPan', (220, 150), PARTS3,
         slots([(62, 78), (94, 70), (122, 84)], (90, 80), (196, 24), (90, 14), (40, 60), (204, 84), (90, 60))),
    ware('cuttingBoard', (210, 150), PARTS2,
         slots([(50, 78), (100, 86), (150, 78)], (100, 80), (26, 18), (100, 22), (36, 96), (200, 96), (100, 70),
               m_scale=0.8), work='bounce'),
    ware('oven', (180, 190), PARTS3,
         slots([(60, 112), (90, 112), (120, 112)], (90, 108), (162, 16), (90, 8), (40, 130), (172, 100), (90, 80))),
    ware('stockpot', (170, 170), PARTS3,
         slots([(60, 48), (85, 42), (110, 48)], (85, 60), (152, 16), (85, 6), (40, 100), (162, 110), (85, 90),
               m_scale=0.7), work='wobble'),
    ware('mixer', (150, 200), ('shadow', 'back', 'front'),
         slots([(75, 60), (75, 90), (75, 120)], (75, 100), (130, 14), (75, 6), (24, 150), (142, 150), (75, 80),
               m_scale=0.7, food_scale=0.8)),
    ware('fryer', (190, 160), PARTS2,
         slots([(66, 56), (96, 56), (126, 56)], (96, 80), (22, 26), (96, 24), (50, 110), (182, 100), (96, 90),
               m_scale=0.7)),
    ware('mixingBowl', (170, 130), PARTS2,
         slots([(56, 54), (85, 50), (114, 54)], (85, 62), (24, 16), (85, 20), (40, 86), (162, 80), (85, 80),
               m_scale=0.7, food_scale=0.8), work='wobble'),
    ware('waffle', (190, 140), PARTS2,
         slots([(62, 86), (96, 86), (130, 86)], (96, 86), (180, 24), (96, 12), (40, 110), (184, 100), (96, 80),
               m_scale=0.7, food_scale=0.8), work='bounce'),
    ware('juiceExtractor', (150, 190), PARTS2,
         slots([(61, 34), (44, 96), (80, 96)], (114, 140), (130, 30), (61, 6), (30, 150), (142, 150), (61, 120),
               m_scale=0.7, food_scale=0.8)),
    ware('saucePan', (210, 130), PARTS3,
         slots([(60, 48), (86, 44), (112, 48)], (86, 62), (20, 14), (86, 10), (40, 90), (196, 96), (86, 80),
               m_scale=0.7, food_scale=0.8), work='wobble'),
    ware('breadMaker', (170, 170), PARTS2,
         slots([(60, 70), (85, 70), (110, 70)], (85, 72), (152, 16), (85, 12), (36, 130), (162, 110), (85, 100),
               m_scale=0.65, food_scale=0.75), work='bounce'),
    ware('iceCreamMaker', (170, 200), PARTS3,
         drink_slots((34, 20), (110, 8), (40, 120), (162, 120), (90, 60)),
         servings=[(96, 112), (136, 112)]),
    ware('juicer', (150, 190), PARTS2,
         drink_slots((136, 14), (75, 8), (30, 120), (144, 120), (75, 60)),
         servings=[(96, 117), (124, 117), (68, 117)]),
    ware('coffeeMaker', (160, 190), PARTS2,
         slots([(60, 120), (80, 128), (100, 120)], (80, 128), (150, 40), (80, 6), (30, 120), (152, 120), (80, 60),
               m_scale=0.6, food_scale=0.8)),
    ware('riceCooker', (160, 150), PARTS2,
         slots([(56, 40), (80, 34), (104, 40)], (80, 100), (146, 18), (80, 6), (30, 110), (154, 100), (80, 80),
               m_scale=0.7), work='bounce'),
    ware('grill', (200, 150), PARTS3,
         slots([(66, 52), (100, 52), (134, 52)], (100, 56), (184, 18), (100, 14), (40, 96), (192, 90), (100, 84))),
    ware('electricSteamer', (160, 170), PARTS2,
         slots([(56, 44), (80, 40), (104, 44)], (80, 84), (146, 14), (80, 6), (30, 110), (154, 110), (80, 70),
               m_scale=0.65), work='bounce'),
    ware('sushiMat', (190, 120), PARTS2,
         slots([(50, 64), (85, 64), (120, 64)], (90, 64), (176, 14), (90, 12), (30, 90), (184, 80), (90, 60),
               food_scale=0.8), work='bounce'),
    ware('workBoard', (210, 120), PARTS2,
         slots([(44, 62), (88, 62), (132, 62)], (90, 62), (20, 14), (100, 12), (40, 96), (204, 70), (100, 60),
               m_scale=0.8), work='bounce'),
    ware('yerbaMateMaker', (150, 190), PARTS2,
         drink_slots((136, 14), (75, 8), (30, 120), (144, 120), (75, 60))),
    ware('blackTeaMaker', (150, 190), PARTS2,
         drink_slots((136, 14), (75, 8), (30, 120), (144, 120), (75, 60))),
]

# --- the chef ------------------------------------------------------------------------------
# Every part is drawn on one 160 x 240 canvas with the feet at (80, 232); a part's anchor is
# its pivot on that canvas and its bone sits at the pivot, with the feet as the origin.

CHEF_W, CHEF_H, CHEF_FEET = 160, 240, (80, 232)
CHEF_PIVOTS = {
    'chef_shadow': (80, 232), 'chef_leg_left': (92, 154), 'chef_leg_right': (68, 154),
    'chef_body_front': (80, 160), 'chef_body_back': (80, 160), 'chef_head_front': (80, 96), 'chef_head_back': (80, 96),
    'chef_arm_idle_right': (50, 104), 'chef_arm_idle_left': (110, 104),
    'chef_arm_hold_right': (50, 104), 'chef_arm_hold_left': (110, 104),
    'chef_item_tray': (80, 120), 'chef_sweat': (112, 56), 'chef_star': (80, 24),
}
CHEF_ANCHORS = {name: (round(x / CHEF_W, 4), round(1 - y / CHEF_H, 4)) for name, (x, y) in CHEF_PIVOTS.items()}


def chef_bone(name, display, z, at=None, extra=()):
    cx, cy = at or CHEF_PIVOTS[display]
    return bone(name, ['%s.png' % display] + ['%s.png' % d for d in extra], z=z,
                x=cx - CHEF_FEET[0], y=CHEF_FEET[1] - cy)


def chef_bones(items=True, extras=()):
    bones = [
        chef_bone('shadow', 'chef_shadow', 0),
        chef_bone('leg_left', 'chef_leg_left', 1),
        chef_bone('leg_right', 'chef_leg_right', 1),
        chef_bone('body', 'chef_body_front', 2, extra=['chef_body_back']),
        chef_bone('right_arm_idle', 'chef_arm_idle_right', 3),
        chef_bone('left_arm_idle', 'chef_arm_idle_left', 3),
        chef_bone('head', 'chef_head_front', 4, extra=['chef_head_back']),
        chef_bone('right_arm_holding', 'chef_arm_hold_right', 5),
        chef_bone('left_arm_holding', 'chef_arm_hold_left', 5),
    ]
    if items:
        bones += [chef_bone('right_item', 'chef_item_tray', 6, at=(36, 116)),
                  chef_bone('left_item', 'chef_item_tray', 6, at=(124, 116))]
    bones += [chef_bone(e, 'chef_' + e, 7) for e in extras]
    return bones


def chef(name, movements, items=True, extras=()):
    return armature(name, 'Role/' + name, chef_bones(items, extras), movements, sheets=['../role_animation.plist'],
                    anchors=CHEF_ANCHORS)


def breathe(dr):
    return {
        'body': [(0, dict(sy=1.0, ease=SINE_IN_OUT)), (dr // 2, dict(sy=1.025, ease=SINE_IN_OUT)), ('end', dict(sy=1.0))],
        'head': [(0, dict(y=0, ease=SINE_IN_OUT)), (dr // 2, dict(y=2, ease=SINE_IN_OUT)), ('end', dict(y=0))],
    }


def walk(back=False, lean=0):
    d = 1 if back else 0
    swing = [(0, dict(rot=-18, ease=SINE_IN_OUT)), (15, dict(rot=18, ease=SINE_IN_OUT)), ('end', dict(rot=-18))]
    counter = [(0, dict(rot=18, ease=SINE_IN_OUT)), (15, dict(rot=-18, ease=SINE_IN_OUT)), ('end', dict(rot=18))]
    bob_keys = [(0, dict(dI=d, x=lean, y=0, ease=SINE_IN_OUT)), (7, dict(dI=d, x=lean, y=3, ease=SINE_IN_OUT)),
                (15, dict(dI=d, x=lean, y=0, ease=SINE_IN_OUT)), (22, dict(dI=d, x=lean, y=3, ease=SINE_IN_OUT)),
                ('end', dict(dI=d, x=lean, y=0))]
    head = [(0, dict(dI=d, x=lean * 1.5, y=0, ease=SINE_IN_OUT)), (7, dict(dI=d, x=lean * 1.5, y=3, ease=SINE_IN_OUT)),
            (15, dict(dI=d, x=lean * 1.5, y=0, ease=SINE_IN_OUT)), (22, dict(dI=d, x=lean * 1.5, y=3, ease=SINE_IN_OUT)),
            ('end', dict(dI=d, x=lean * 1.5, y=0))]
    return {'leg_left': swing, 'leg_right': counter, 'right_arm_idle': counter, 'left_arm_idle': swing,
            'body': bob_keys, 'head': head}


CHEF = [
    chef('role_animation_idle', [move('idle', 240, LOOP, breathe(120))]),
    chef('role_animation_idle_stretch', [move('stretch', 60, ONCE, {
        'right_arm_idle': [(0, dict()), (20, dict(rot=150, ease=SINE_IN_OUT)), (40, dict(rot=150, ease=SINE_IN_OUT)), ('end', dict())],
        'left_arm_idle': [(0, dict()), (20, dict(rot=-150, ease=SINE_IN_OUT)), (40, dict(rot=-150, ease=SINE_IN_OUT)), ('end', dict())],
        'body': [(0, dict()), (20, dict(sy=1.05, ease=SINE_IN_OUT)), (40, dict(sy=1.05, ease=SINE_IN_OUT)), ('end', dict())],
        'head': [(0, dict()), (20, dict(y=5, ease=SINE_IN_OUT)), (40, dict(y=5, ease=SINE_IN_OUT)), ('end', dict())],
    })]),
    chef('role_animation_idle1', [move('hold', 120, LOOP, breathe(120))]),
    chef('role_animation_idle2', [move('hold', 120, LOOP, breathe(120))]),
    chef('role_animation_walk1', [move('down', 30, LOOP, walk()), move('down_left', 30, LOOP, walk(lean=-3)),
                                  move('up', 30, LOOP, walk(back=True))]),
    chef('role_animation_walk2', [move('up_right', 30, LOOP, walk(back=True, lean=3)),
                                  move('down_right', 30, LOOP, walk(lean=3))]),
    chef('role_animation_victory', [move('win', 100, ONCE, {
        'right_arm_idle': [(0, dict()), (12, dict(rot=160, ease=SINE_IN_OUT)), ('end', dict(rot=160))],
        'left_arm_idle': [(0, dict()), (12, dict(rot=-160, ease=SINE_IN_OUT)), ('end', dict(rot=-160))],
        **{b: [(0, dict()), (20, dict(y=24, ease=SINE_IN_OUT)), (34, dict(y=0, ease=SINE_IN_OUT)), (52, dict(y=24, ease=SINE_IN_OUT)),
               (66, dict(y=0))] for b in ('body', 'head', 'leg_left', 'leg_right')},
        'star': [(0, dict(sx=0.01, sy=0.01, alpha=0)), (20, dict(sx=1.2, sy=1.2, y=30, rot=90, alpha=255)),
                 (60, dict(sx=1, sy=1, y=40, rot=180)), ('end', dict(sx=1, sy=1, y=40, rot=360))],
    })], items=False, extras=('star',)),
    chef('role_animation_fail', [move('lose', 100, ONCE, {
        'head': [(0, dict()), (30, dict(rot=14, y=-6, ease=SINE_IN_OUT)), ('end', dict(rot=14, y=-6))],
        'body': [(0, dict()), (30, dict(sy=0.95, ease=SINE_IN_OUT)), ('end', dict(sy=0.95))],
        'right_arm_idle': [(0, dict()), (30, dict(rot=-6)), ('end', dict(rot=-6))],
        'left_arm_idle': [(0, dict()), (30, dict(rot=6)), ('end', dict(rot=6))],
        'sweat': [(0, dict(alpha=0)), (30, dict(alpha=0)), (40, dict(alpha=255)), (80, dict(y=-14, alpha=255)),
                  ('end', dict(y=-18, alpha=0))],
    })], items=False, extras=('sweat',)),
]

ARMATURES = [ORGANIC, MYSTERY, CLEAN, REPAIR_ICON, BROKEN, BANZI, INSTA_COOK_EFFECT, NEVER_BURN_EFFECT,
             EXTINGUISHER, MAGIC_STICK, NEVER_BURN_BADGE, INSTA_COOK_BADGE] + WARES + CHEF
