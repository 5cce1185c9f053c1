#!/usr/bin/env python3
"""Writes CocoStudio armature files from the compact descriptions in the *_armatures.py
modules of this folder (each holds an ARMATURES list), so bones, movements and timings stay
readable and consistent.

    python3 content/armatures/build_armatures.py          # rewrite the .ExportJson sources
    python3 content/armatures/build_armatures.py --check  # fail when they are out of date

A description names each bone once (bind pose, displays, z order); a movement lists key
frames only for the bones that move, and every other bone of the armature gets a still
track, so no bone disappears while a movement plays. Angles are degrees (clockwise on
screen), positions points with y up, frame indexes at 60 frames a second. The engine plays
frames 0 .. dr - 1 of a movement, so a movement's last key sits at dr - 1.
"""

import glob
import importlib
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # keep the content folder free of caches
sys.path.append(os.path.join(os.path.dirname(HERE), 'layouts'))  # layoutkit's file writer
from layoutkit import sync_files  # noqa: E402


def descriptions():
    armatures = []
    for path in sorted(glob.glob(os.path.join(HERE, '*_armatures.py'))):
        if os.path.basename(path) == os.path.basename(__file__):
            continue
        module = importlib.import_module(os.path.splitext(os.path.basename(path))[0])
        armatures += module.ARMATURES
    return armatures


def frame_json(fi, k):
    rot = math.radians(k.get('rot', 0.0))
    out = {
        'fi': fi,
        'dI': k.get('dI', 0),
        'x': round(k.get('x', 0.0), 3),
        'y': round(k.get('y', 0.0), 3),
        'z': k.get('z', 0),
        'cX': round(k.get('sx', 1.0), 4),
        'cY': round(k.get('sy', 1.0), 4),
        'kX': round(rot, 5),
        'kY': round(-rot, 5),
        'twE': k.get('ease', 0),
        'tweenFrame': k.get('tween', True),
    }
    if 'alpha' in k or 'tint' in k:
        r, g, b = k.get('tint', (255, 255, 255))
        out['color'] = [{'a': k.get('alpha', 255), 'r': r, 'g': g, 'b': b}]
    if 'evt' in k:
        out['evt'] = k['evt']
    return out


def bone_json(b):
    displays = []
    for d in b.get('displays', []):
        name, dx, dy = (d, 0, 0) if isinstance(d, str) else d
        displays.append({
            'name': name,
            'displayType': 0,
            'skin_data': [{'x': dx, 'y': dy, 'cX': 1, 'cY': 1, 'kX': 0, 'kY': 0}],
        })
    rot = math.radians(b.get('rot', 0.0))
    return {
        'name': b['name'],
        'parent': b.get('parent', ''),
        'x': b.get('x', 0),
        'y': b.get('y', 0),
        'z': b.get('z', 0),
        'cX': b.get('sx', 1),
        'cY': b.get('sy', 1),
        'kX': round(rot, 5),
        'kY': round(-rot, 5),
        'display_data': displays,
    }


def movement_json(m, bones):
    dr = m['dr']
    last = max(dr - 1, 0)
    tracks = []
    for b in bones:
        keys = m['tracks'].get(b['name'])
        if keys is None:
            # A still track: the bone keeps its bind pose and its first display.
            shown = 0 if b.get('displays') else -1
            keys = [(0, {'dI': m.get('hidden', {}).get(b['name'], shown)})]
        frames = []
        if not b.get('displays') or b['name'] in m.get('hidden', {}):
            # Marker bones and bones the code shows have no picture in the movement.
            keys = [(fi, dict(k, dI=-1)) for fi, k in keys]
        for fi, k in keys:
            if fi == 'end':
                fi = last
            if fi > last:
                raise SystemExit('%s: key at %d beyond the last frame %d of "%s"' % (m['name'], fi, last, b['name']))
            frames.append(frame_json(fi, k))
        if frames[-1]['fi'] != last and last > 0:
            held = dict(frames[-1])
            held['fi'] = last
            held.pop('evt', None)
            frames.append(held)
        tracks.append({'name': b['name'], 'dl': 0.0, 'frame_data': frames})
    return {
        'name': m['name'],
        'dr': dr,
        'lp': m.get('loop', False),
        'to': m.get('blend', 0),
        'drTW': dr,
        'twE': 0,
        'sc': m.get('speed', 1.0),
        'mov_bone_data': tracks,
    }


def armature_json(a):
    bones = a['bones']
    shown = {(d if isinstance(d, str) else d[0]).rsplit('.', 1)[0] for b in bones for d in b.get('displays', [])}
    doc = {
        'content_scale': 1.0,
        'armature_data': [{
            'name': a['name'],
            'version': 1.0,
            'strVersion': '1.0.0.0',
            'bone_data': [bone_json(b) for b in bones],
        }],
        'animation_data': [{
            'name': a['name'],
            'mov_data': [movement_json(m, bones) for m in a['movements']],
        }],
        'texture_data': [{'name': n, 'pX': px, 'pY': py} for n, (px, py) in sorted(a.get('anchors', {}).items())
                         if n in shown],
        'config_file_path': a['sheets'],
    }
    return json.dumps(doc, indent=1, ensure_ascii=False) + '\n'


def main():
    return sync_files({a['path']: armature_json(a) for a in descriptions()}, 'armatures/build_armatures.py', HERE)


if __name__ == '__main__':
    sys.exit(main())
