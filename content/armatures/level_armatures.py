"""Armatures of the level entry: the stars of the level page (movement 0 not earned,
movement 1 earned with a pop), described for build_armatures.py."""

from kitchen_armatures import ONCE, armature, bone, move


def level_star(name):
    return armature(name, 'effects/' + name, [
        bone('star', ['%s_off.png' % name, '%s_on.png' % name], z=0),
    ], [
        move('unlit', 2, ONCE, {'star': [(0, dict(dI=0)), ('end', dict(dI=0))]}),
        move('light', 30, ONCE, {'star': [(0, dict(dI=1, sx=0.2, sy=0.2, rot=-40)),
                                          (12, dict(dI=1, sx=1.4, sy=1.4, rot=10)),
                                          ('end', dict(dI=1, sx=1.0, sy=1.0))]}),
    ])


ARMATURES = [level_star('levelStar'), level_star('levelStar_chris')]
