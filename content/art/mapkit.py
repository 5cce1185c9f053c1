#!/usr/bin/env python3
"""Writes the world map's interface art and armatures.

    python3 content/art/mapkit.py          # rewrite them
    python3 content/art/mapkit.py --check  # fail when they are out of date

Written here:
- the sheets MapRes (edge buttons, level buttons, stars, heads, barrier gates, bars, clouds),
  ChrisRes (the Christmas map's stars and gate) and mapDesignRes (still images on the maps);
- the money bar's frames in PublicRes and its layout uiPanels/MoneyBar.ExportJson;
- the map armatures (animals, windmill, smoke, fountain, flag, butterfly, Ferris wheel,
  snowman, lantern, promotion sign and button, head carriers) and the map scene's effects
  (cloud cover, switch button, selection ring), each as an armature source
  and the sheet of its parts;
- the more-games button picture and the Christmas particles.
Art sizes are at 1280x720 (scale 1.0); the map itself is drawn 1024 wide and scaled to the
screen, so its sheets go to sd/ unscaled.
"""

import json
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.append(os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "layouts"))
from layoutkit import sync_files  # noqa: E402

ART = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(ART)
OL = "#4A2C1A"


def st(w=3):
    return ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (OL, w)


def svg(w, h, body, note=""):
    comment = "  <!-- %s written by content/art/mapkit.py -->\n" % (note + ";" if note else "")
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s  %s\n</svg>\n'
            % (w, h, w, h, comment, body))


def star_path(cx, cy, r, inner=0.5, points=5):
    pts = []
    for k in range(points * 2):
        a = -math.pi / 2 + k * math.pi / points
        rr = r if k % 2 == 0 else r * inner
        pts.append("%.1f,%.1f" % (cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    return "M" + " L".join(pts) + " Z"


def round_button(size, fill, dark, inner):
    c = size / 2
    body = '<circle cx="%g" cy="%g" r="%g" fill="%s"%s/>' % (c, c + 3, c - 4, dark, st(4))
    body += '<circle cx="%g" cy="%g" r="%g" fill="%s"%s/>' % (c, c - 1, c - 6, fill, st(4))
    body += '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#FFFFFF" opacity="0.35"/>' % (c - 10, c - 16, c * 0.4, c * 0.2)
    return body + inner


# ---------------------------------------------------------------------------------------------
# MapRes
# ---------------------------------------------------------------------------------------------

def level_face(fill, dark, mark):
    return svg(100, 100, round_button(100, fill, dark, mark))


def map_res():
    out = {}
    out["messageBtn"] = svg(96, 96, round_button(96, "#4A9EE0", "#2E70B0",
                            '<rect x="26" y="32" width="44" height="30" rx="4" fill="#FFFFFF"%s/>'
                            '<path d="M26,34 L48,50 L70,34" fill="none"%s/>' % (st(3), st(3))))
    out["menuBtn"] = svg(96, 96, round_button(96, "#FF9A2E", "#D0701A",
                         '<path d="M30,34 H66 M30,47 H66 M30,60 H66" stroke="#FFFFFF" stroke-width="7" stroke-linecap="round"/>'))
    out["openNormalMapBtn"] = svg(96, 96, round_button(96, "#78C85A", "#4E9A38",
                                  '<path d="M28,50 L48,30 L68,50 M34,46 V66 H62 V46" fill="#FFF4D6"%s/>'
                                  '<rect x="44" y="52" width="9" height="14" fill="#C98A4B"/>' % st(3)))
    out["onlineGiftBTn"] = svg(100, 100, '<rect x="14" y="36" width="72" height="54" rx="6" fill="#E0442E"%s/>'
                               '<rect x="8" y="24" width="84" height="20" rx="5" fill="#F06C9B"%s/>'
                               '<path d="M50,24 V90" stroke="#FFC93C" stroke-width="10"/>'
                               '<path d="M50,24 q-22,-20 -24,-4 q4,8 24,4 q20,4 24,-4 q-2,-16 -24,4" fill="#FFC93C"%s/>'
                               '<circle cx="70" cy="70" r="16" fill="#FFFFFF"%s/><path d="M65,61 L79,70 L65,79 Z" fill="#E0442E"/>'
                               % (st(4), st(4), st(3), st(3)))
    out["marketBtn"] = svg(110, 110, '<rect x="16" y="48" width="78" height="52" rx="6" fill="#FFF4D6"%s/>'
                           '<path d="M10,50 L20,20 H90 L100,50 Z" fill="#F06C9B"%s/>'
                           '<path d="M33,20 L30,50 M55,20 V50 M77,20 L80,50" stroke="#FFFFFF" stroke-width="8"/>'
                           '<path d="M10,50 L20,20 H90 L100,50 Z" fill="none"%s/>'
                           '<rect x="44" y="66" width="22" height="34" rx="3" fill="#C98A4B"%s/>' % (st(4), st(4), st(4), st(3)))
    wedges = ""
    cols = ["#E0442E", "#FFC93C", "#4A9EE0", "#78C85A", "#F06C9B", "#FF9A2E"]
    for k in range(6):
        a0, a1 = math.radians(k * 60 - 90), math.radians(k * 60 - 30)
        wedges += '<path d="M55,55 L%.1f,%.1f A40,40 0 0 1 %.1f,%.1f Z" fill="%s"/>' % (
            55 + 40 * math.cos(a0), 55 + 40 * math.sin(a0), 55 + 40 * math.cos(a1), 55 + 40 * math.sin(a1), cols[k])
    out["awardBtn"] = svg(110, 110, '<circle cx="55" cy="55" r="46" fill="#FFF4D6"%s/>%s<circle cx="55" cy="55" r="40" fill="none"%s/>'
                          '<circle cx="55" cy="55" r="9" fill="#FFF4D6"%s/><path d="M47,4 h16 l-8,14 Z" fill="#E0442E"%s/>'
                          % (st(5), wedges, st(3), st(3), st(3)))
    out["msgNumBg"] = svg(44, 44, '<circle cx="22" cy="22" r="18" fill="#E8503A"%s/>' % st(3))
    # Emblems sit on the lower rim; the level number is drawn in the middle.
    lock = ('<rect x="40" y="72" width="20" height="16" rx="3" fill="#FFC93C"%s/>'
            '<path d="M44,72 v-5 a6,6 0 0 1 12,0 v5" fill="none"%s/>' % (st(2), st(3)))
    out["lockedLevelBtn"] = level_face("#A9B3BD", "#78848F", lock)
    inner = '<circle cx="50" cy="47" r="27" fill="#FFF4D6"%s/>' % st(3)
    clock = inner + ('<circle cx="50" cy="82" r="9" fill="#FFFFFF"%s/><path d="M50,77 V82 L54,84" fill="none"%s/>' % (st(2), st(2)))
    person = inner + ('<circle cx="50" cy="77" r="5" fill="#FFFFFF"%s/><path d="M41,90 q9,-11 18,0 Z" fill="#FFFFFF"%s/>' % (st(2), st(2)))
    heart = inner + '<path d="M50,91 l-9,-9 a5.5,5.5 0 0 1 9,-7 a5.5,5.5 0 0 1 9,7 Z" fill="#FFFFFF"%s/>' % st(2)
    lock = '<circle cx="50" cy="47" r="27" fill="#C9D3DC"%s/>' % st(3) + lock
    out["fixTimeLevelBtn"] = level_face("#78C85A", "#4E9A38", clock)
    out["fixCusLevelBtn"] = level_face("#4A9EE0", "#2E70B0", person)
    out["lostCusLevelBtn"] = level_face("#FF9A2E", "#D0701A", heart)
    # The demo level records a video: a play sign in place of the number, a film reel below.
    play = ('<circle cx="50" cy="47" r="27" fill="#FFF4D6"%s/><path d="M41,32 L66,47 L41,62 Z" fill="#E0442E"%s/>'
            '<circle cx="50" cy="83" r="9" fill="#4A4A58"%s/><circle cx="50" cy="83" r="3" fill="#FFF4D6"/>'
            % (st(3), st(3), st(2)))
    out["demoLevelBtn"] = level_face("#9B7BD0", "#6E52A0", play)
    # The community's videos: a film strip with a play sign.
    holes = "".join('<rect x="%d" y="%d" width="6" height="5" rx="1" fill="#4A4A58"/>' % (x, y)
                    for x in (27, 63) for y in (33, 43, 53, 63))
    out["communityBtn"] = svg(96, 96, round_button(96, "#E0442E", "#A8301F",
                              '<rect x="22" y="28" width="52" height="44" rx="5" fill="#FFF4D6"%s/>%s'
                              '<path d="M42,38 L58,50 L42,62 Z" fill="#E0442E"%s/>' % (st(3), holes, st(2))))
    out["mapStar"] = svg(48, 48, '<path d="%s" fill="#FFC93C"%s/><path d="%s" fill="#FFF4D6" opacity="0.5"/>'
                         % (star_path(24, 25, 21), st(3), star_path(21, 21, 7)))
    out["mapStar_g"] = svg(48, 48, '<path d="%s" fill="#A9B3BD"%s/>' % (star_path(24, 25, 21), st(3)))
    clouds = ""
    for k, (cx, r) in enumerate(((18, 50), (52, 34), (10, 58), (40, 42), (4, 52), (50, 38), (20, 56), (10, 46))):
        clouds += '<circle cx="%d" cy="%d" r="%d" fill="#FFFFFF" stroke="#C9D3DC" stroke-width="4"/>' % (cx, 50 + k * 100, r)
    for k in range(8):
        clouds += '<circle cx="%d" cy="%d" r="%d" fill="#FFFFFF"/>' % (6, 50 + k * 100, 40)
    out["cloudLeft"] = svg(100, 800, '<g opacity="0.9">%s</g>' % clouds)
    out["cloudRight"] = svg(100, 800, '<g opacity="0.9" transform="translate(100,0) scale(-1,1)">%s</g>' % clouds)
    out["selfHeadBoardBg"] = svg(96, 96, '<circle cx="48" cy="48" r="44" fill="#FFC93C"%s/><circle cx="48" cy="48" r="38" fill="#E09A1A"/>' % st(4))
    out["friendHeadBoardBg"] = svg(96, 96, '<circle cx="48" cy="48" r="44" fill="#4A9EE0"%s/><circle cx="48" cy="48" r="38" fill="#2E70B0"/>' % st(4))
    out["headBoardMask"] = svg(76, 76, '<circle cx="38" cy="38" r="36" fill="#FFFFFF"/>')
    out["headBoardEffect"] = svg(96, 96, '<path d="M16,40 A34,34 0 0 1 64,14 A40,40 0 0 0 16,40 Z" fill="#FFFFFF" opacity="0.55"/>')
    out["headDefault"] = svg(80, 80, '<circle cx="40" cy="40" r="40" fill="#8FD4F4"/><circle cx="40" cy="46" r="22" fill="#FFD9B8"%s/>'
                             '<path d="M18,34 q-2,-22 22,-24 q24,2 22,24 Z" fill="#FFFFFF"%s/>'
                             '<circle cx="33" cy="46" r="3" fill="%s"/><circle cx="47" cy="46" r="3" fill="%s"/>'
                             '<path d="M34,56 q6,5 12,0" fill="none"%s/>' % (st(3), st(3), OL, OL, st(3)))
    out["snsHeadDefault"] = svg(80, 80, '<circle cx="40" cy="40" r="40" fill="#C9D3DC"/><circle cx="40" cy="32" r="14" fill="#8A98A6"/>'
                                '<path d="M14,76 q26,-40 52,0 Z" fill="#8A98A6"/>')
    out["headBoardEmpty"] = svg(96, 96, '<circle cx="48" cy="48" r="42" fill="#FFF4D6" stroke="#C98A4B" stroke-width="5" stroke-dasharray="10 8"/>'
                                '<path d="M48,34 v28 M34,48 h28" stroke="#C98A4B" stroke-width="6" stroke-linecap="round"/>')
    out["requireStarBar"] = svg(150, 76, '<rect x="4" y="4" width="142" height="68" rx="22" fill="#FFF4D6"%s/>' % st(4))
    out["requireFriendBar"] = svg(250, 96, '<rect x="4" y="4" width="242" height="88" rx="26" fill="#FFF4D6"%s/>' % st(4))
    out["selectSign"] = svg(44, 44, '<circle cx="22" cy="22" r="19" fill="#78C85A"%s/><path d="M12,22 l7,7 l13,-14" fill="none" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>' % st(3))
    out["screenMask"] = svg(64, 64, '<rect x="0" y="0" width="64" height="64" fill="#000000" opacity="0.7"/>')
    out["barrierStar"] = gate("#C98A4B", "#E8B878", '<path d="%s" fill="#FFC93C"%s/>' % (star_path(65, 44, 20), st(3)))
    out["barrierFriend"] = gate("#C98A4B", "#E8B878", '<path d="M65,62 l-17,-17 a10,10 0 0 1 17,-13 a10,10 0 0 1 17,13 Z" fill="#F06C9B"%s/>' % st(3))
    out["barrierFestora"] = gate("#D0701A", "#FF9A2E", '<ellipse cx="65" cy="46" rx="18" ry="14" fill="#FF9A2E"%s/><rect x="62" y="27" width="6" height="7" fill="#3E8A2C"/>' % st(3))
    return out


def gate(wood, light, emblem):
    body = '<ellipse cx="65" cy="112" rx="60" ry="8" fill="#000000" opacity="0.18"/>'
    body += '<rect x="8" y="20" width="18" height="94" rx="5" fill="%s"%s/>' % (wood, st(4))
    body += '<rect x="104" y="20" width="18" height="94" rx="5" fill="%s"%s/>' % (wood, st(4))
    for y in (52, 82):
        body += '<rect x="14" y="%d" width="102" height="16" rx="4" fill="%s"%s/>' % (y, light, st(4))
    body += '<path d="M26,60 L104,90 M26,90 L104,60" stroke="%s" stroke-width="6"/>' % wood
    body += '<circle cx="65" cy="44" r="28" fill="#FFF4D6"%s/>' % st(4)
    return svg(130, 122, body + emblem)


def chris_res():
    out = {}
    out["mapStar_chris"] = svg(48, 48, '<path d="%s" fill="#E0442E"%s/><path d="%s" fill="#FFFFFF" opacity="0.6"/>'
                               % (star_path(24, 25, 21), st(3), star_path(21, 21, 7)))
    out["mapStar_g_chris"] = svg(48, 48, '<path d="%s" fill="#C9D3DC"%s/>' % (star_path(24, 25, 21), st(3)))
    out["starIcon_chris"] = svg(64, 64, '<path d="%s" fill="#E0442E"%s/><path d="M14,22 q18,-12 36,0 q-18,-4 -36,0 Z" fill="#FFFFFF"%s/>'
                                % (star_path(32, 34, 28), st(3), st(2)))
    out["barrierChris"] = gate("#E0442E", "#FFFFFF", '<rect x="51" y="32" width="28" height="24" rx="3" fill="#3E8A2C"%s/>'
                               '<path d="M65,32 v24 M51,44 h28" stroke="#FFC93C" stroke-width="5"/>' % st(3))
    return out


def design_res():
    out = {}
    out["mapBench"] = svg(90, 60, '<ellipse cx="45" cy="54" rx="40" ry="6" fill="#000000" opacity="0.18"/>'
                          '<rect x="10" y="10" width="70" height="14" rx="3" fill="#C98A4B"%s/>'
                          '<rect x="6" y="28" width="78" height="12" rx="3" fill="#E8B878"%s/>'
                          '<path d="M16,40 v14 M74,40 v14" stroke="%s" stroke-width="6"/>' % (st(3), st(3), OL))
    out["mapLamp"] = svg(40, 110, '<ellipse cx="20" cy="105" rx="14" ry="4" fill="#000000" opacity="0.18"/>'
                         '<rect x="16" y="30" width="8" height="74" fill="#404257"%s/>'
                         '<rect x="8" y="8" width="24" height="26" rx="5" fill="#FFC93C"%s/>' % (st(3), st(3)))
    out["mapSignpost"] = svg(80, 100, '<ellipse cx="40" cy="95" rx="22" ry="5" fill="#000000" opacity="0.18"/>'
                             '<rect x="35" y="20" width="10" height="76" fill="#7A4A2A"%s/>'
                             '<path d="M8,14 H62 L74,26 L62,38 H8 Z" fill="#E8B878"%s/>'
                             '<path d="M18,50 H70 V68 H18 L8,59 Z" fill="#C98A4B"%s/>' % (st(3), st(3), st(3)))
    flowers = ""
    for k, (x, c) in enumerate(((22, "#F06C9B"), (40, "#FFC93C"), (58, "#E0442E"), (76, "#9B7BD0"))):
        flowers += '<circle cx="%d" cy="%d" r="8" fill="%s"%s/><circle cx="%d" cy="%d" r="3" fill="#FFC93C"/>' % (
            x, 24 + (k % 2) * 8, c, st(2), x, 24 + (k % 2) * 8)
    out["mapFlowerBed"] = svg(100, 60, '<ellipse cx="50" cy="42" rx="46" ry="16" fill="#7A4A2A"%s/>%s' % (st(3), flowers))
    out["mapWell"] = svg(80, 100, '<ellipse cx="40" cy="94" rx="34" ry="6" fill="#000000" opacity="0.18"/>'
                         '<rect x="10" y="56" width="60" height="38" rx="6" fill="#A9B3BD"%s/>'
                         '<path d="M14,56 V20 M66,56 V20" stroke="%s" stroke-width="6"/>'
                         '<path d="M4,24 L40,4 L76,24 Z" fill="#E0442E"%s/>'
                         '<ellipse cx="40" cy="58" rx="28" ry="8" fill="#2A7FB8"%s/>' % (st(3), OL, st(3), st(3)))
    gifts = ('<rect x="8" y="40" width="40" height="36" rx="4" fill="#E0442E"%s/><path d="M28,40 v36" stroke="#FFC93C" stroke-width="6"/>'
             '<rect x="44" y="48" width="36" height="28" rx="4" fill="#3E8A2C"%s/><path d="M62,48 v28" stroke="#FFFFFF" stroke-width="6"/>'
             '<rect x="26" y="16" width="32" height="28" rx="4" fill="#4A9EE0"%s/><path d="M26,30 h32" stroke="#FFC93C" stroke-width="6"/>'
             % (st(3), st(3), st(3)))
    out["mapGiftPile"] = svg(90, 84, gifts)
    pumpkins = ""
    for cx, cy, r in ((28, 58, 20), (62, 62, 16), (46, 36, 14)):
        pumpkins += ('<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="#FF9A2E"%s/><rect x="%d" y="%d" width="5" height="7" fill="#3E8A2C"/>'
                     % (cx, cy, r, r * 0.8, st(3), cx - 2, cy - r * 0.8 - 6))
    out["mapPumpkins"] = svg(90, 84, pumpkins)
    return out


def money_bar_res():
    """The money bar's own sheet (loaded by its layout), so the bar looks the same on the map
    and the play screen."""
    out = {}
    for name, source in (("moneyBarCoin", "coinIcon"), ("moneyBarGem", "diamondIcon"), ("moneyBarEnergy", "energyIcon"),
                         ("moneyBarStar", "starIcon")):
        out[name] = open(os.path.join(ART, "PublicRes", source + ".svg"), encoding="utf-8").read()
    body = '<rect x="3" y="3" width="894" height="58" rx="29" fill="#FFF4D6"%s/>' % st(5)
    for x in (262, 482, 702):
        body += '<path d="M%d,14 V50" stroke="#E9C98F" stroke-width="4" stroke-linecap="round"/>' % x
    out["moneyBarBg"] = svg(900, 64, body)
    # Without the star counter (the play screen) the board ends after the gem part, so the bar
    # fits between the level clock and the score panel.
    short = '<rect x="3" y="3" width="718" height="58" rx="29" fill="#FFF4D6"%s/>' % st(5)
    for x in (262, 482):
        short += '<path d="M%d,14 V50" stroke="#E9C98F" stroke-width="4" stroke-linecap="round"/>' % x
    out["moneyBarBgShort"] = svg(724, 64, short)
    out["moneyBarStarBg"] = svg(150, 52, '<rect x="3" y="3" width="144" height="46" rx="23" fill="#FFF8EC"%s/>' % st(3))
    out["moneyBarSpark"] = svg(20, 20, '<path d="M10,1 L12,8 L19,10 L12,12 L10,19 L8,12 L1,10 L8,8 Z" fill="#FFFFFF"%s/>' % st(1))
    out["addButtonNormal"] = svg(44, 44, '<circle cx="22" cy="22" r="19" fill="#78C85A"%s/>'
                                 '<path d="M22,12 V32 M12,22 H32" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round"/>' % st(3))
    return out


# ---------------------------------------------------------------------------------------------
# Armatures
# ---------------------------------------------------------------------------------------------

class Arm:
    """An armature: its folder, parts (SVG with a pivot), bones and movements."""

    def __init__(self, name, folder):
        self.name = name
        self.folder = folder
        self.parts = {}   # image name -> (svg, pX, pY)
        self.bones = []
        self.movements = []

    def part(self, name, w, h, px, py, body):
        """A part drawn on a w x h canvas whose pivot is (px, py) in SVG pixels (y down)."""
        self.parts[name] = (svg(w, h, body), round(px / float(w), 4), round(1 - py / float(h), 4))

    def bone(self, name, image, x=0, y=0, z=0, parent="", sx=1, sy=1, rot=0):
        self.bones.append(dict(name=name, image=image, x=x, y=y, z=z, parent=parent, sx=sx, sy=sy, rot=rot))

    def move(self, name, dr, loop, tracks, to=0):
        """tracks: bone -> [(frame, {x, y, sx, sy, rot (degrees), a (alpha 0-255), hide})]."""
        self.movements.append((name, dr, loop, tracks, to))

    def export(self):
        def node(d):
            rot = math.radians(d.get("rot", 0))
            return {"x": d.get("x", 0), "y": d.get("y", 0), "z": 0, "cX": d.get("sx", 1), "cY": d.get("sy", 1),
                    "kX": round(rot, 4), "kY": round(-rot, 4)}

        bones = []
        for b in self.bones:
            rot = math.radians(b["rot"])
            bones.append({"name": b["name"], "parent": b["parent"], "x": b["x"], "y": b["y"], "z": b["z"],
                          "cX": b["sx"], "cY": b["sy"], "kX": round(rot, 4), "kY": round(-rot, 4),
                          "display_data": [{"name": b["image"] + ".png", "displayType": 0,
                                            "skin_data": [{"x": 0, "y": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0}]}]})
        movs = []
        for name, dr, loop, tracks, to in self.movements:
            mb = []
            for b in self.bones:
                keys = tracks.get(b["name"], [(0, {})])
                frames = []
                for k, (fi, d) in enumerate(keys):
                    fr = {"fi": fi, "dI": -1 if d.get("hide") else 0, "twE": 0, "tweenFrame": True}
                    fr.update(node(d))
                    if "a" in d:
                        fr["color"] = {"a": d["a"], "r": 255, "g": 255, "b": 255}
                    frames.append(fr)
                if frames[-1]["fi"] < dr:
                    last = dict(frames[-1])
                    last["fi"] = dr
                    frames.append(last)
                mb.append({"name": b["name"], "dl": 0.0, "frame_data": frames})
            # A pass shows frames 0 to dr - 1: one more than the last key, so it is shown.
            movs.append({"name": name, "dr": dr + 1, "lp": loop, "to": to, "drTW": dr + 1, "twE": 0, "sc": 1.0,
                         "mov_bone_data": mb})
        doc = {"content_scale": 1.0,
               "armature_data": [{"name": self.name, "version": 1.1, "strVersion": "1.1.0.0", "bone_data": bones}],
               "animation_data": [{"name": self.name, "mov_data": movs}],
               "texture_data": [{"name": n, "width": 0, "height": 0, "pX": px, "pY": py}
                                for n, (_, px, py) in sorted(self.parts.items())],
               "config_file_path": ["%s0.plist" % self.name]}
        return json.dumps(doc, indent=1) + "\n"


def spin(dr):
    return [(0, {"rot": 0}), (dr // 2, {"rot": 180}), (dr, {"rot": 360})]


def armatures():
    arms = []
    a = Arm("bird", "maps/animations/bird")
    a.part("bird_body", 60, 40, 30, 22, '<ellipse cx="30" cy="22" rx="22" ry="13" fill="#4A9EE0"%s/>'
           '<circle cx="46" cy="16" r="9" fill="#4A9EE0"%s/><path d="M54,16 l7,3 l-7,3 Z" fill="#FFC93C"%s/>'
           '<circle cx="48" cy="14" r="2" fill="%s"/>' % (st(), st(), st(2), OL))
    a.part("bird_wing", 40, 24, 6, 20, '<path d="M6,20 Q14,2 36,4 Q24,14 6,20 Z" fill="#8FD4F4"%s/>' % st())
    a.bone("body", "bird_body")
    a.bone("wing", "bird_wing", x=-2, y=6, z=1, parent="body")
    a.move("fly", 20, True, {"wing": [(0, {"rot": -40}), (10, {"rot": 35}), (20, {"rot": -40})],
                             "body": [(0, {"y": 0}), (10, {"y": 4}), (20, {"y": 0})]})
    arms.append(a)
    for name, fur, dark in (("rabbit", "#FFFFFF", "#C9D3DC"), ("rabbitBrown", "#C98A4B", "#9A5A32")):
        a = Arm(name, "maps/animations/" + name)
        a.part(name + "_body", 70, 56, 35, 54, '<ellipse cx="34" cy="38" rx="24" ry="16" fill="%s"%s/>'
               '<circle cx="54" cy="24" r="12" fill="%s"%s/><circle cx="58" cy="22" r="2.5" fill="%s"/>'
               '<circle cx="12" cy="34" r="7" fill="#FFFFFF"%s/><ellipse cx="40" cy="52" rx="10" ry="4" fill="%s"%s/>'
               % (fur, st(), fur, st(), OL, st(2), dark, st(2)))
        a.part(name + "_ear", 16, 34, 8, 32, '<ellipse cx="8" cy="17" rx="6" ry="15" fill="%s"%s/>'
               '<ellipse cx="8" cy="18" rx="2.5" ry="10" fill="#F06C9B"/>' % (fur, st()))
        a.bone("body", name + "_body")
        a.bone("ear", name + "_ear", x=17, y=40, z=1, parent="body", rot=15)
        a.move("idle", 60, True, {"ear": [(0, {}), (40, {}), (46, {"rot": -20}), (52, {})]})
        a.move("hop", 30, True, {"body": [(0, {"y": 0, "sy": 1}), (8, {"y": 22, "sy": 1.08}), (16, {"y": 0, "sy": 0.9}),
                                          (22, {"y": 0, "sy": 1})],
                                 "ear": [(0, {}), (8, {"rot": -25}), (16, {"rot": 10}), (22, {})]})
        arms.append(a)
    a = Arm("duck", "maps/animations/duck")
    a.part("duck_body", 80, 60, 40, 54, '<path d="M8,34 Q8,56 40,56 Q70,56 72,36 Q56,42 40,40 Q24,40 8,34 Z" fill="#FFFFFF"%s/>'
           '<circle cx="20" cy="22" r="12" fill="#FFFFFF"%s/><path d="M8,22 l-8,2 l8,4 Z" fill="#FF9A2E"%s/>'
           '<circle cx="17" cy="19" r="2.5" fill="%s"/><path d="M44,42 q10,-4 18,-2" fill="none" stroke="#C9D3DC" stroke-width="4"/>'
           % (st(), st(), st(2), OL))
    a.part("duck_ripple", 100, 16, 50, 8, '<ellipse cx="50" cy="8" rx="46" ry="5" fill="none" stroke="#FFFFFF" stroke-width="3" opacity="0.8"/>')
    a.bone("ripple", "duck_ripple", y=0)
    a.bone("body", "duck_body", z=1)
    a.move("swim", 40, True, {"body": [(0, {"y": 0, "rot": -3}), (20, {"y": 2, "rot": 3}), (40, {"y": 0, "rot": -3})],
                              "ripple": [(0, {"sx": 0.9}), (20, {"sx": 1.1}), (40, {"sx": 0.9})]})
    a.move("turn", 24, False, {"body": [(0, {"sx": 1}), (12, {"sx": 0.2}), (24, {"sx": 1})]})
    arms.append(a)
    a = Arm("windmill", "maps/animations/windmill")
    a.part("windmill_tower", 100, 160, 50, 156, '<ellipse cx="50" cy="152" rx="44" ry="7" fill="#000000" opacity="0.18"/>'
           '<path d="M24,152 L34,40 H66 L76,152 Z" fill="#FFF4D6"%s/><path d="M28,44 L50,14 L72,44 Z" fill="#E0442E"%s/>'
           '<rect x="42" y="116" width="16" height="36" rx="3" fill="#C98A4B"%s/>' % (st(4), st(4), st(3)))
    blades = "".join('<g transform="rotate(%d 80 80)"><rect x="76" y="6" width="8" height="70" fill="#C98A4B"%s/>'
                     '<rect x="84" y="10" width="22" height="58" fill="#FFF8EC"%s/></g>' % (k * 90, st(3), st(3)) for k in range(4))
    a.part("windmill_blades", 160, 160, 80, 80, blades + '<circle cx="80" cy="80" r="10" fill="#E09A1A"%s/>' % st(3))
    a.bone("tower", "windmill_tower")
    a.bone("blades", "windmill_blades", y=118, z=1)
    a.move("turn", 240, True, {"blades": spin(240)})
    arms.append(a)
    a = Arm("chimneySmoke", "maps/animations/chimneySmoke")
    a.part("smoke_puff", 36, 36, 18, 18, '<circle cx="18" cy="18" r="15" fill="#E3E8EE" stroke="#A9B3BD" stroke-width="3"/>')

    def puff(p):
        return {"x": round(10 * p, 1), "y": round(44 * p, 1), "sx": round(0.4 + 0.9 * p, 2),
                "sy": round(0.4 + 0.9 * p, 2), "a": int(220 * (1 - p))}

    tracks = {}
    for k in range(3):
        a.bone("puff%d" % k, "smoke_puff", z=k)
        o = 20 * k
        keys = [(0, puff(o / 60.0))]
        if o:
            keys += [(60 - o, puff(1.0)), (61 - o, puff(0.0))]
        keys.append((60, puff(o / 60.0) if o else puff(1.0)))
        tracks["puff%d" % k] = keys
    a.move("puff", 60, True, tracks)
    arms.append(a)
    a = Arm("fountain", "maps/animations/fountain")
    a.part("fountain_basin", 130, 70, 65, 64, '<ellipse cx="65" cy="40" rx="60" ry="22" fill="#C9D3DC"%s/>'
           '<ellipse cx="65" cy="36" rx="48" ry="14" fill="#4DB6E8"%s/><rect x="58" y="16" width="14" height="22" fill="#C9D3DC"%s/>'
           % (st(4), st(3), st(3)))
    a.part("fountain_water", 60, 70, 30, 66, '<path d="M30,66 Q10,30 30,6 Q50,30 30,66 Z" fill="#8FD4F4" stroke="#2A7FB8" stroke-width="3"/>'
           '<path d="M30,40 Q6,36 4,60 M30,40 Q54,36 56,60" fill="none" stroke="#8FD4F4" stroke-width="6" stroke-linecap="round"/>')
    a.bone("basin", "fountain_basin")
    a.bone("water", "fountain_water", y=44, z=1)
    a.move("spray", 30, True, {"water": [(0, {"sy": 0.85}), (15, {"sy": 1.1}), (30, {"sy": 0.85})]})
    arms.append(a)
    a = Arm("flag", "maps/animations/flag")
    a.part("flag_pole", 12, 80, 6, 78, '<rect x="3" y="6" width="6" height="72" fill="#8A98A6"%s/><circle cx="6" cy="5" r="4" fill="#FFC93C"%s/>' % (st(2), st(2)))
    a.part("flag_cloth", 48, 30, 2, 4, '<path d="M2,2 Q24,-2 46,6 Q36,14 46,24 Q24,18 2,26 Z" fill="#E0442E"%s/>' % st(3))
    a.bone("pole", "flag_pole")
    a.bone("cloth", "flag_cloth", x=4, y=70, z=1)
    a.move("wave", 40, True, {"cloth": [(0, {"sx": 1, "rot": 0}), (20, {"sx": 0.85, "rot": 6}), (40, {"sx": 1, "rot": 0})]})
    arms.append(a)
    a = Arm("butterfly", "maps/animations/butterfly")
    a.part("butterfly_wing", 30, 30, 2, 15, '<path d="M2,15 Q10,-4 28,6 Q22,15 28,24 Q10,34 2,15 Z" fill="#F06C9B"%s/>'
           '<circle cx="16" cy="10" r="3" fill="#FFFFFF"/>' % st(2))
    a.part("butterfly_body", 8, 24, 4, 12, '<ellipse cx="4" cy="12" rx="3" ry="10" fill="%s"/>' % OL)
    a.bone("fly", "butterfly_body", z=1)
    a.bone("wingR", "butterfly_wing", parent="fly", z=0)
    a.bone("wingL", "butterfly_wing", parent="fly", z=0, sx=-1)
    path = [(0, {"x": 0, "y": 0}), (40, {"x": 40, "y": 30}), (80, {"x": 80, "y": 0}), (120, {"x": 40, "y": -20}), (160, {"x": 0, "y": 0})]
    flap = [(k * 6, {"sx": 1 if k % 2 == 0 else 0.3}) for k in range(27)]
    # Frame scales are relative to the bone's own (here mirrored, -1): 1.7 gives -0.3.
    flapL = [(k * 6, {"sx": 1 if k % 2 == 0 else 1.7}) for k in range(27)]
    a.move("flutter", 160, True, {"fly": path, "wingR": flap, "wingL": flapL})
    arms.append(a)
    a = Arm("ferrisWheel", "maps/animations/ferrisWheel")
    a.part("ferris_stand", 200, 190, 100, 186, '<ellipse cx="100" cy="182" rx="80" ry="8" fill="#000000" opacity="0.18"/>'
           '<path d="M40,182 L100,60 L160,182" fill="none" stroke="%s" stroke-width="14" stroke-linecap="round"/>'
           '<path d="M40,182 L100,60 L160,182" fill="none" stroke="#9B7BD0" stroke-width="8" stroke-linecap="round"/>' % OL)
    spokes = "".join('<path d="M110,110 L%.1f,%.1f" stroke="#FFFFFF" stroke-width="5"/>' % (
        110 + 90 * math.cos(math.radians(k * 45)), 110 + 90 * math.sin(math.radians(k * 45))) for k in range(8))
    cabins = "".join('<rect x="%.1f" y="%.1f" width="22" height="18" rx="5" fill="%s"%s/>' % (
        110 + 90 * math.cos(math.radians(k * 45)) - 11, 110 + 90 * math.sin(math.radians(k * 45)) - 9,
        ["#E0442E", "#FFC93C", "#4A9EE0", "#78C85A"][k % 4], st(3)) for k in range(8))
    a.part("ferris_wheel", 220, 220, 110, 110, '<circle cx="110" cy="110" r="90" fill="none" stroke="%s" stroke-width="10"/>'
           '<circle cx="110" cy="110" r="90" fill="none" stroke="#FF9A2E" stroke-width="5"/>%s%s'
           '<circle cx="110" cy="110" r="12" fill="#FFC93C"%s/>' % (OL, spokes, cabins, st(3)))
    a.bone("stand", "ferris_stand")
    a.bone("wheel", "ferris_wheel", y=126, z=1)
    a.move("turn", 600, True, {"wheel": spin(600)})
    arms.append(a)
    a = Arm("snowman", "maps/animations/snowman")
    a.part("snowman_body", 80, 110, 40, 106, '<ellipse cx="40" cy="104" rx="30" ry="6" fill="#000000" opacity="0.15"/>'
           '<circle cx="40" cy="78" r="26" fill="#FFFFFF"%s/><circle cx="40" cy="38" r="18" fill="#FFFFFF"%s/>'
           '<path d="M40,40 l12,3 l-12,3 Z" fill="#FF9A2E"/><circle cx="34" cy="34" r="2.5" fill="%s"/><circle cx="45" cy="34" r="2.5" fill="%s"/>'
           '<rect x="26" y="12" width="28" height="8" fill="#404257"%s/><rect x="31" y="-2" width="18" height="16" fill="#404257"%s/>'
           '<path d="M24,54 h32" stroke="#E0442E" stroke-width="7" stroke-linecap="round"/>'
           % (st(3), st(3), OL, OL, st(2), st(2)))
    a.part("snowman_arm", 44, 12, 2, 6, '<path d="M2,6 H40 M30,6 l8,-6 M30,6 l8,6" stroke="#7A4A2A" stroke-width="4" stroke-linecap="round"/>')
    a.bone("body", "snowman_body")
    a.bone("arm", "snowman_arm", x=18, y=30, z=1, rot=-30)
    a.move("wave", 60, True, {"arm": [(0, {}), (15, {"rot": -25}), (30, {}), (45, {"rot": -25}), (60, {})]})
    arms.append(a)
    a = Arm("lantern", "maps/animations/lantern")
    a.part("lantern_post", 50, 120, 8, 116, '<rect x="4" y="10" width="8" height="106" fill="#7A4A2A"%s/><path d="M8,12 H44" stroke="%s" stroke-width="6" stroke-linecap="round"/>' % (st(2), OL))
    a.part("lantern_light", 30, 44, 15, 2, '<path d="M15,2 v6" stroke="%s" stroke-width="3"/><ellipse cx="15" cy="24" rx="12" ry="16" fill="#FF9A2E"%s/>'
           '<ellipse cx="15" cy="24" rx="6" ry="10" fill="#FFC93C"/>' % (OL, st(3)))
    a.bone("post", "lantern_post")
    a.bone("light", "lantern_light", x=28, y=104, z=1)
    a.move("swing", 80, True, {"light": [(0, {"rot": -10}), (40, {"rot": 10}), (80, {"rot": -10})]})
    arms.append(a)
    a = Arm("promotionSign", "maps/animations/promotionSign")
    a.part("promo_sign", 130, 130, 65, 126, '<ellipse cx="65" cy="124" rx="40" ry="6" fill="#000000" opacity="0.18"/>'
           '<rect x="60" y="50" width="10" height="74" fill="#7A4A2A"%s/><rect x="10" y="10" width="110" height="60" rx="12" fill="#FFF4D6"%s/>'
           '<path d="M40,30 h50 M40,48 h34" stroke="#C98A4B" stroke-width="6" stroke-linecap="round"/>' % (st(3), st(4)))
    a.bone("sign", "promo_sign")
    a.move("idle", 90, True, {"sign": [(0, {"rot": -2}), (45, {"rot": 2}), (90, {"rot": -2})]})
    arms.append(a)
    a = Arm("promotionBtn", "maps/animations/promotionBtn")
    a.part("promo_btn", 140, 140, 70, 70, '<circle cx="70" cy="70" r="60" fill="#9B7BD0"%s/><circle cx="70" cy="70" r="48" fill="#FFF4D6"%s/>'
           '<path d="%s" fill="#FFC93C"%s/>' % (st(5), st(3), star_path(70, 72, 32), st(3)))
    a.bone("button", "promo_btn")
    a.move("bounce", 60, True, {"button": [(0, {"sx": 1, "sy": 1}), (30, {"sx": 1.08, "sy": 0.94}), (60, {"sx": 1, "sy": 1})]})
    arms.append(a)
    a = Arm("balloonCarrier", "maps/animations/balloonCarrier")
    stripes = "".join('<path d="M%d,8 Q%d,70 60,132" fill="none" stroke="#FFFFFF" stroke-width="6"/>' % (x, x) for x in (40, 80))
    a.part("balloon_envelope", 120, 150, 60, 146, '<path d="M60,146 Q8,96 8,58 A52,52 0 0 1 112,58 Q112,96 60,146 Z" fill="#E0442E"%s/>%s'
           '<path d="M60,146 Q8,96 8,58 A52,52 0 0 1 112,58 Q112,96 60,146 Z" fill="none"%s/>' % (st(4), stripes, st(4)))
    a.part("balloon_basket", 56, 60, 28, 58, '<path d="M10,4 L18,30 M46,4 L38,30" stroke="%s" stroke-width="3"/>'
           '<rect x="8" y="28" width="40" height="28" rx="5" fill="#C98A4B"%s/>' % (OL, st(3)))
    a.bone("basket", "balloon_basket")
    a.bone("envelope", "balloon_envelope", y=52, z=1, parent="basket")
    a.move("float", 90, True, {"basket": [(0, {"y": 0}), (45, {"y": 10}), (90, {"y": 0})]})
    arms.append(a)
    a = Arm("sleighCarrier", "maps/animations/sleighCarrier")
    a.part("sleigh_body", 150, 80, 75, 76, '<path d="M10,72 H130 Q146,72 146,58" fill="none" stroke="#FFC93C" stroke-width="6" stroke-linecap="round"/>'
           '<path d="M20,60 L14,20 Q60,30 90,20 L120,24 L116,60 Z" fill="#E0442E"%s/>'
           '<path d="M28,60 v12 M104,60 v12" stroke="%s" stroke-width="5"/>' % (st(4), OL))
    a.part("sleigh_deer", 80, 80, 40, 76, '<ellipse cx="36" cy="46" rx="24" ry="13" fill="#9A5A32"%s/>'
           '<circle cx="62" cy="28" r="10" fill="#9A5A32"%s/><circle cx="71" cy="30" r="4" fill="#E0442E"/>'
           '<path d="M56,18 l-4,-12 M60,18 l4,-12 M54,10 l-6,-2 M66,10 l6,-2" stroke="#7A4A2A" stroke-width="3" stroke-linecap="round"/>'
           '<path d="M22,56 v18 M30,56 v18 M44,56 v18 M50,56 v18" stroke="%s" stroke-width="4"/>' % (st(3), st(3), OL))
    a.bone("sleigh", "sleigh_body")
    a.bone("deer", "sleigh_deer", x=100, y=4, z=1, parent="sleigh")
    a.move("idle", 40, True, {"deer": [(0, {"y": 0}), (20, {"y": 5}), (40, {"y": 0})],
                              "sleigh": [(0, {"rot": -1}), (20, {"rot": 1}), (40, {"rot": -1})]})
    arms.append(a)

    # --- effects of the map scene ---
    a = Arm("selectLevelEffect", "effects/selectLevelEffect")
    a.part("select_ring", 150, 70, 75, 35, '<ellipse cx="75" cy="35" rx="68" ry="28" fill="#FFC93C" opacity="0.35" stroke="#FFFFFF" stroke-width="6"/>')
    a.bone("ring", "select_ring")
    a.move("pulse", 60, True, {"ring": [(0, {"sx": 0.8, "sy": 0.8, "a": 255}), (30, {"sx": 1.1, "sy": 1.1, "a": 120}),
                                        (60, {"sx": 0.8, "sy": 0.8, "a": 255})]})
    arms.append(a)
    a = Arm("fadeCloud", "effects/fadeCloud")
    cloud = ('<g fill="#FFFFFF" stroke="#C9D3DC" stroke-width="8"><circle cx="150" cy="230" r="140"/><circle cx="330" cy="170" r="160"/>'
             '<circle cx="520" cy="230" r="150"/><circle cx="340" cy="320" r="150"/></g>'
             '<g fill="#FFFFFF"><circle cx="150" cy="230" r="132"/><circle cx="330" cy="170" r="152"/>'
             '<circle cx="520" cy="230" r="142"/><circle cx="340" cy="320" r="142"/><rect x="150" y="180" width="370" height="200"/></g>')
    a.part("cloud_big", 680, 480, 340, 240, cloud)
    spots = [(-420, 250), (0, 300), (420, 250), (-460, -20), (0, 0), (460, -20), (-420, -300), (0, -300), (420, -300)]
    tracks_a, tracks_b = {}, {}
    for k, (x, y) in enumerate(spots):
        a.bone("cloud%d" % k, "cloud_big", z=k)
        away = (x * 3.2 if x else (900 if k % 2 else -900), y * 3.2 if y else 0)
        tracks_a["cloud%d" % k] = [(0, {"x": away[0] - 0, "y": away[1]}), (30, {"x": x, "y": y})]
        tracks_b["cloud%d" % k] = [(0, {"x": x, "y": y}), (30, {"x": away[0], "y": away[1]})]
    a.move("a", 30, False, tracks_a)
    a.move("b", 30, False, tracks_b)
    arms.append(a)
    a = Arm("switchMap", "effects/switchMap")
    a.part("switch_globe", 110, 110, 55, 55, '<circle cx="55" cy="58" r="46" fill="#2E70B0"%s/><circle cx="55" cy="54" r="44" fill="#4A9EE0"%s/>'
           '<path d="M26,62 L40,38 L52,58 L62,44 L84,70 Z" fill="#FFFFFF"%s/>'
           '<circle cx="34" cy="30" r="5" fill="#FFFFFF"/><circle cx="76" cy="28" r="4" fill="#FFFFFF"/><circle cx="60" cy="20" r="3" fill="#FFFFFF"/>'
           % (st(4), st(4), st(3)))
    a.part("switch_hat", 60, 50, 30, 44, '<path d="M6,40 Q20,4 50,8 L44,40 Z" fill="#E0442E"%s/><rect x="2" y="36" width="52" height="10" rx="5" fill="#FFFFFF"%s/>'
           '<circle cx="52" cy="8" r="6" fill="#FFFFFF"%s/>' % (st(3), st(2), st(2)))
    a.bone("globe", "switch_globe")
    a.bone("hat", "switch_hat", x=14, y=36, z=1, parent="globe", rot=-15)
    a.move("idle", 90, True, {"globe": [(0, {"rot": -4}), (45, {"rot": 4}), (90, {"rot": -4})],
                              "hat": [(0, {}), (60, {}), (70, {"rot": -10}), (80, {})]})
    arms.append(a)
    return arms


# ---------------------------------------------------------------------------------------------
# The money bar's layout
# ---------------------------------------------------------------------------------------------

def moneybar_layout():
    def image(tag, name, x, y, frame, z=1):
        return {"classname": "ImageView", "options": {"name": name, "tag": tag, "x": x, "y": y, "ZOrder": z,
                                                      "fileNameData": {"path": frame, "resourceType": 1}},
                "children": []}

    def place(tag, name, x, y, z=2):
        return {"classname": "Panel", "options": {"name": name, "tag": tag, "x": x, "y": y, "width": 0, "height": 0,
                                                  "ZOrder": z, "layoutType": 0, "colorType": 0, "clipAble": False,
                                                  "backGroundImageData": {"path": "", "resourceType": 0}},
                "children": []}

    children = [
        image(1873, "background", 450, 32, "moneyBarBg.png", z=0),
        # The energy part is the widest: a five-character countdown at size 34 stands between the
        # count and the add button, with a clear gap on both sides in every language.
        image(2301, "energyIcon", 30, 32, "moneyBarEnergy.png"),
        place(2304, "energyCount", 66, 32),
        place(2641, "energyStatus", 150, 39),
        place(2303, "energyAdd", 236, 32, z=3),
        image(1876, "coinIcon", 296, 32, "moneyBarCoin.png"),
        place(1880, "coinCount", 372, 32),
        place(1878, "coinAdd", 454, 32, z=3),
        image(1877, "cashIcon", 516, 32, "moneyBarGem.png"),
        place(1881, "cashCount", 592, 32),
        place(1879, "cashAdd", 674, 32, z=3),
        image(2310, "starBack", 808, 32, "moneyBarStarBg.png"),
        image(2311, "starIcon", 752, 33, "moneyBarStar.png", z=2),
        image(2312, "starShine", 730, 46, "moneyBarSpark.png", z=3),
        place(2313, "starCount", 822, 32),
    ]
    doc = {"version": "1.2.0.1", "designWidth": 900, "designHeight": 64, "textures": ["MoneyBar.plist"],
           "texturesPng": ["MoneyBar.png"],
           "widgetTree": {"classname": "Panel", "options": {"name": "moneyBar", "tag": 1872, "x": 0, "y": 0, "width": 900,
                                                            "height": 64, "layoutType": 0, "colorType": 0, "clipAble": False,
                                                            "touchAble": False,
                                                            "backGroundImageData": {"path": "", "resourceType": 0}},
                          "children": children},
           "animation": {"actionlist": []}}
    return json.dumps(doc, indent=1) + "\n"


# ---------------------------------------------------------------------------------------------
# Writing
# ---------------------------------------------------------------------------------------------

def sheet_json(name, outputs):
    return json.dumps({"kind": "sheet", "name": name, "outputs": outputs, "trim": True, "rotate": False,
                       "padding": 2, "extrude": 1}, indent=2) + "\n"


def images_json(outputs):
    return json.dumps({"kind": "images", "outputs": outputs}, indent=2) + "\n"


SD = [{"dir": "sd", "scale": 1.0}]


def outputs():
    files = {}
    for folder, sheet, art in (("MapRes", "MapRes", map_res()), ("ChrisRes", "ChrisRes", chris_res()),
                               ("mapDesignRes", "mapDesignRes", design_res())):
        outs = SD if folder != "mapDesignRes" else [{"dir": "maps/animations", "scale": 1.0}]
        files[os.path.join(ART, folder, "sheet.json")] = sheet_json(sheet, outs)
        for name, text in art.items():
            files[os.path.join(ART, folder, name + ".svg")] = text
    files[os.path.join(ART, "MoneyBar", "sheet.json")] = sheet_json("MoneyBar", [{"dir": "sd/uiPanels", "scale": 1.0}])
    for name, text in money_bar_res().items():
        files[os.path.join(ART, "MoneyBar", name + ".svg")] = text
    for a in armatures():
        folder = os.path.join(ART, a.name + "0")
        files[os.path.join(folder, "sheet.json")] = sheet_json(a.name + "0", [{"dir": a.folder, "scale": 1.0}])
        for name, (text, _, _) in a.parts.items():
            files[os.path.join(folder, name + ".svg")] = text
        files[os.path.join(CONTENT, "armatures", a.folder, a.name + ".ExportJson")] = a.export()
    files[os.path.join(CONTENT, "layouts", "sd", "uiPanels", "MoneyBar.ExportJson")] = moneybar_layout()
    files[os.path.join(ART, "moreGames", "sheet.json")] = images_json(SD)
    files[os.path.join(ART, "moreGames", "moreGames", "ButtonMoreGame.svg")] = svg(
        110, 110, '<rect x="8" y="8" width="94" height="94" rx="24" fill="#9B7BD0"%s/>'
        '<rect x="22" y="22" width="30" height="30" rx="6" fill="#FFC93C"%s/><rect x="58" y="22" width="30" height="30" rx="6" fill="#78C85A"%s/>'
        '<rect x="22" y="58" width="30" height="30" rx="6" fill="#4A9EE0"%s/><rect x="58" y="58" width="30" height="30" rx="6" fill="#F06C9B"%s/>'
        % (st(5), st(3), st(3), st(3), st(3)))
    files[os.path.join(ART, "particles", "sheet.json")] = images_json(SD)
    files[os.path.join(ART, "particles", "particles", "snow.svg")] = svg(
        32, 32, '<path d="M16,2 V30 M2,16 H30 M6,6 L26,26 M26,6 L6,26" stroke="#FFFFFF" stroke-width="3" stroke-linecap="round"/>'
        '<circle cx="16" cy="16" r="4" fill="#FFFFFF"/>')
    files[os.path.join(ART, "particles", "particles", "fire.svg")] = svg(
        32, 32, '<defs><radialGradient id="glow"><stop offset="0" stop-color="#FFFFFF" stop-opacity="1"/>'
        '<stop offset="0.4" stop-color="#FFF4D6" stop-opacity="0.8"/><stop offset="1" stop-color="#FFC93C" stop-opacity="0"/>'
        '</radialGradient></defs><circle cx="16" cy="16" r="15" fill="url(#glow)"/>')
    return files


def main(argv):
    return sync_files(outputs(), "art/mapkit.py", argv=argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
