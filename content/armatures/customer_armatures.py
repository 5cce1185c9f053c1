"""The customers' armatures and their effects, described for build_armatures.py: the customer
figures (cut into parts by content/art/compose.py, whose pivots it records in
Customer/customer_parts.json) with the four movements patient, neutral, angry and satisfied,
and the effects of orders, payments and table items. Key frames are (frame index, values)
with values relative to the bind pose: x, y (points, y up), sx, sy (scale factors), rot
(degrees, clockwise on screen), alpha (0-255), dI (display index, -1 hides), ease.
"""

import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

LOOP = True
ONCE = False
SINE_IN_OUT = 3
SINE_OUT = 2
QUAD_OUT = 5
BACK_OUT = 26

EXPRESSIONS = ('Patient', 'Neutral', 'Angry', 'Satisfied')


def bone(name, displays=(), **pose):
    b = {'name': name, 'displays': list(displays)}
    b.update(pose)
    return b


def move(name, dr, loop, tracks, **extra):
    m = {'name': name, 'dr': dr, 'loop': loop, 'tracks': tracks}
    m.update(extra)
    return m


def armature(name, path, sheet, bones, movements, anchors=None):
    return {'name': name, 'path': path, 'sheets': [sheet], 'bones': bones, 'movements': movements,
            'anchors': anchors or {}}


def effect(name, bones, movements, anchors=None):
    return armature(name, 'effects/%s/%s.ExportJson' % (name, name), '%s0.plist' % name, bones, movements, anchors)


def wave(dr, phase=0.0, steps=8, shape=math.sin, **amplitudes):
    """Key frames of a smooth loop: each value follows shape over one period, shifted by phase."""
    keys = []
    for s in range(steps + 1):
        t = s / steps
        v = {k: round(a * shape(2 * math.pi * (t + phase)), 3) for k, a in amplitudes.items()}
        for k in ('sx', 'sy'):
            if k in v:
                v[k] = round(1 + v[k], 4)
        keys.append((min(round(t * dr), dr - 1) if s < steps else 'end', v))
    return keys


def hop(x):
    return abs(math.sin(x / 2))


def with_display(keys, index):
    return [(fi, dict(k, dI=index)) for fi, k in keys]


# --- customers ----------------------------------------------------------------------------

def customer(name, parts):
    w, h = parts['canvas']
    ox, oy = w / 2, parts['shadow'][1]

    def at(point):
        return {'x': round(point[0] - ox, 2), 'y': round(oy - point[1], 2)}

    def anchor(point):
        return (round(point[0] / w, 4), round(1 - point[1] / h, 4))

    bones = [bone('shadow', ['%s_shadow.png' % name], z=0, **at(parts['shadow']))]
    anchors = {'%s_shadow' % name: anchor(parts['shadow'])}
    members = parts['members']
    for m, member in enumerate(members):
        s, p = member['suffix'], member['pivots']
        z = 1 + 10 * m
        for part, dz in (('legs', 0), ('body', 1), ('armLeft', 2), ('armRight', 2), ('head', 3)):
            bones.append(bone(part + s, ['%s_%s%s.png' % (name, part, s)], z=z + dz, **at(p[part])))
            anchors['%s_%s%s' % (name, part, s)] = anchor(p[part])
        faces = ['%s_face%s%s.png' % (name, e, s) for e in EXPRESSIONS]
        bones.append(bone('face' + s, faces, parent='head' + s, z=z + 4))
        for e in EXPRESSIONS:
            anchors['%s_face%s%s' % (name, e, s)] = anchor(p['head'])

    def tracks(expression, shapes):
        out = {}
        for m, member in enumerate(members):
            s = member['suffix']
            phase = m / max(len(members), 1) / 2
            for part, keys in shapes(phase).items():
                out[part + s] = keys
            out['face' + s] = [(0, {'dI': expression})]
        return out

    patient = move('patient', 120, LOOP, tracks(0, lambda ph: {
        'body': wave(120, ph, sy=0.02),
        'head': wave(120, ph, y=-1.5, rot=1.5),
        'armLeft': wave(120, ph, rot=2.5),
        'armRight': wave(120, ph, rot=-2.5),
    }))
    neutral = move('neutral', 150, LOOP, tracks(1, lambda ph: {
        'body': wave(150, ph, sy=0.012),
        'head': wave(150, ph, rot=-3),
    }))
    angry = move('angry', 48, LOOP, tracks(2, lambda ph: {
        'body': wave(48, ph, steps=6, x=1.2),
        'head': wave(48, ph, steps=6, rot=6, x=1.2),
        'armLeft': [(fi, dict(k, rot=18 + k.get('rot', 0))) for fi, k in wave(48, ph, steps=6, rot=4)],
        'armRight': [(fi, dict(k, rot=-18 + k.get('rot', 0))) for fi, k in wave(48, ph, steps=6, rot=-4)],
    }))
    jump = 7.0

    def cheer(ph):
        return {
            'legs': wave(36, ph, shape=hop, y=jump),
            'body': wave(36, ph, shape=hop, y=jump),
            'head': wave(36, ph, shape=hop, y=jump),
            'armLeft': [(fi, dict(k, rot=150 + k.get('rot', 0))) for fi, k in wave(36, ph, shape=hop, y=jump)],
            'armRight': [(fi, dict(k, rot=-150 + k.get('rot', 0))) for fi, k in wave(36, ph, shape=hop, y=jump)],
        }
    satisfied = move('satisfied', 36, LOOP, dict(tracks(3, cheer), shadow=wave(36, 0, shape=hop, sx=-0.15)))
    return armature(name, 'Customer/%s/%s.ExportJson' % (name, name), '%s0.plist' % name, bones,
                    [patient, neutral, angry, satisfied], anchors)


def customers():
    with open(os.path.join(HERE, 'Customer', 'customer_parts.json'), encoding='utf-8') as f:
        parts = json.load(f)
    return [customer(name, parts[name]) for name in sorted(parts)]


# --- effects --------------------------------------------------------------------------------

def burst(dr, distance, rot=0):
    """A piece that flies out from the middle while it grows and fades."""
    rad = math.radians(rot)
    dx, dy = round(distance * math.sin(rad), 1), round(distance * math.cos(rad), 1)
    return [(0, dict(sx=0.2, sy=0.2, alpha=255, ease=QUAD_OUT)), (dr // 2, dict(x=dx * 0.8, y=dy * 0.8, sx=1.0, sy=1.0)),
            ('end', dict(x=dx, y=dy, sx=0.6, sy=0.6, alpha=0))]


def patience_effect(name, loop):
    dr = 60 if not loop else 90
    hearts = {}
    for i, (x, delay) in enumerate(((-26, 0), (24, 0.3), (0, 0.6)), 1):
        start = int(dr * delay) if loop else int(dr * delay * 0.5)
        keys = [(0, dict(x=x, y=20, alpha=0))] if start > 0 else []
        keys += [(start, dict(x=x, y=20, sx=0.5, sy=0.5, alpha=255, ease=SINE_OUT)),
                 (min(start + dr // 2, dr - 1), dict(x=x * 0.6, y=130, sx=1.0, sy=1.0, alpha=0))]
        if keys[-1][0] < dr - 1:
            keys.append(('end', dict(x=x * 0.6, y=130, alpha=0)))
        hearts['heart%d' % i] = keys
    aura = (pulse_keys(dr, 0.9, 1.05) if loop else
            [(0, dict(sx=0.6, sy=0.6, alpha=0, ease=SINE_OUT)), (dr // 3, dict(sx=1.0, sy=1.0, alpha=255)),
             ('end', dict(sx=1.1, sy=1.1, alpha=0))])
    return effect(name, [bone('aura', ['%s_aura.png' % name], y=100, z=0)] + [
        bone('heart%d' % i, ['%s_heart.png' % name], z=1) for i in range(1, 4)], [
        move('rise', dr, loop, dict(hearts, aura=aura))])


def pulse_keys(dr, lo, hi):
    mid = dr // 2
    return [(0, dict(sx=lo, sy=lo, ease=SINE_IN_OUT)), (mid, dict(sx=hi, sy=hi, ease=SINE_IN_OUT)),
            ('end', dict(sx=lo, sy=lo))]


TURN_SMILE = effect('turnSmile', [bone('face', ['turnSmile_face.png'])], [
    move('turn', 40, ONCE, {'face': [(0, dict(sx=1.0, ease=SINE_IN_OUT)), (10, dict(sx=0.1)), (20, dict(sx=-1.0)),
                                     (30, dict(sx=-0.1)), ('end', dict(sx=1.0))]}),
])

LEFT_GOLD = effect('leftGold', [bone('coin', ['leftGold_coin.png'])], [
    move('spin', 24, LOOP, {'coin': [(0, dict(sx=1.0, ease=SINE_IN_OUT)), (6, dict(sx=0.15)), (12, dict(sx=1.0)),
                                     (18, dict(sx=0.15)), ('end', dict(sx=1.0))]}),
])

LEFT_SMILE = effect('leftSmile', [bone('face', ['leftSmile_face.png'])], [
    move('fly', 30, LOOP, {'face': pulse_keys(30, 0.95, 1.12)}),
])

STAR_BOMB = effect('starBomb', [bone('flash', ['starBomb_flash.png'], z=0)] + [
    bone('star%d' % i, ['starBomb_star.png'], z=1) for i in range(1, 7)], [
    move('burst', 36, ONCE, dict(
        {'star%d' % i: [(fi, dict(k, rot=k.get('rot', 0) + 40 * (i % 2 * 2 - 1) * (fi if fi != 'end' else 35) / 35))
                        for fi, k in burst(36, 80, 60 * i)] for i in range(1, 7)},
        flash=[(0, dict(sx=0.3, sy=0.3, alpha=255, ease=QUAD_OUT)), (12, dict(sx=1.3, sy=1.3, alpha=200)),
               ('end', dict(sx=1.6, sy=1.6, alpha=0))])),
])

GIFT = effect('gift', [bone('layer0', ['gift_box.png'], z=1), bone('sparkle', ['gift_sparkle.png'], x=30, y=30, z=2)], [
    move('idle', 60, LOOP, {
        'layer0': [(0, dict(sy=1.0, ease=SINE_IN_OUT)), (8, dict(sx=1.06, sy=0.92)), (16, dict(y=8, sx=0.96, sy=1.06)),
                   (24, dict(sx=1.0, sy=1.0)), ('end', dict())],
        'sparkle': [(0, dict(sx=0.2, sy=0.2, alpha=0)), (20, dict(sx=1.0, sy=1.0, rot=90, alpha=255)),
                    (40, dict(sx=0.2, sy=0.2, rot=180, alpha=0)), ('end', dict(alpha=0))],
    }),
    move('open', 40, ONCE, {
        'layer0': [(0, dict(ease=BACK_OUT)), (12, dict(y=24, sx=1.2, sy=1.2)), ('end', dict(y=30, sx=1.3, sy=1.3))],
        'sparkle': burst(40, 50, 30),
    }),
])

MAGIC_SMILE = effect('magicSmile', [bone('heart', ['magicSmile_heart.png'], z=1)] + [
    bone('sparkle%d' % i, ['magicSmile_sparkle.png'], z=2) for i in (1, 2)], [
    move('float', 80, LOOP, {
        'heart': [(0, dict(y=0, ease=SINE_IN_OUT)), (40, dict(y=8, sx=1.05, sy=1.05, ease=SINE_IN_OUT)),
                  ('end', dict(y=0))],
        'sparkle1': [(0, dict(x=-36, y=30, sx=0.2, sy=0.2, alpha=0)), (20, dict(x=-36, y=30, sx=0.9, sy=0.9, alpha=255)),
                     (40, dict(x=-36, y=30, sx=0.2, sy=0.2, alpha=0)), ('end', dict(x=-36, y=30, alpha=0))],
        'sparkle2': [(0, dict(x=34, y=-10, alpha=0)), (40, dict(x=34, y=-10, sx=0.2, sy=0.2, alpha=0)),
                     (60, dict(x=34, y=-10, sx=0.9, sy=0.9, alpha=255)), ('end', dict(x=34, y=-10, sx=0.2, sy=0.2, alpha=0))],
    }),
    move('taken', 30, ONCE, {'heart': [(0, dict(ease=BACK_OUT)), ('end', dict(y=30, sx=1.3, sy=1.3, alpha=0))]}),
])

ROTATE_EFFECT = effect('rotateEffect', [bone('rays', ['rotateEffect_rays.png'])], [
    move('turn', 240, LOOP, {'rays': [(0, dict(rot=0)), (120, dict(rot=180)), ('end', dict(rot=358.5))]}),
    move('vanish', 30, ONCE, {'rays': [(0, dict(ease=QUAD_OUT)), ('end', dict(rot=90, sx=1.8, sy=1.8, alpha=0))]}),
])

CLEAN_TABLE = effect('cleanTable', [bone('sponge', ['cleanTable_sponge.png'], z=2)] + [
    bone('bubble%d' % i, ['cleanTable_bubble.png'], z=1) for i in range(1, 4)], [
    move('rub', 40, LOOP, dict(
        sponge=[(0, dict(x=-30, rot=-8, ease=SINE_IN_OUT)), (20, dict(x=30, rot=8, ease=SINE_IN_OUT)),
                ('end', dict(x=-30, rot=-8))],
        **{'bubble%d' % i: [(0, dict(x=-40 + 30 * i, y=0, sx=0.3, sy=0.3, alpha=0)),
                            (8 * i, dict(x=-40 + 30 * i, y=10, sx=0.6, sy=0.6, alpha=255, ease=SINE_OUT)),
                            ('end', dict(x=-44 + 30 * i, y=44, sx=1.0, sy=1.0, alpha=0))] for i in range(1, 4)})),
])

def carry_alpha(armatures):
    """Every key of a track that fades names its alpha (a key without one would reset the colour)."""
    for a in armatures:
        for m in a['movements']:
            for keys in m['tracks'].values():
                if any('alpha' in k for _, k in keys):
                    alpha = 255
                    for _, k in keys:
                        alpha = k.setdefault('alpha', alpha)
    return armatures


ARMATURES = carry_alpha(customers() + [
    patience_effect('addPatienceOnce', False), patience_effect('addPatienceRepeat', True), TURN_SMILE,
    LEFT_GOLD, LEFT_SMILE, STAR_BOMB, GIFT, MAGIC_SMILE, ROTATE_EFFECT, CLEAN_TABLE,
])
