#pragma once

#include <string>

#include "cocostudio/armature/CCArmature.h"

// Armatures made straight from a CocoStudio file: the file is loaded into the engine's
// armature data and recorded in PKArmatureFileRegistry, then the armature named after the
// file's base name is created. Failures log and give null, so a missing effect never stops
// the game.
class PKArmatureEffects {
public:
    // "effects/cleanEffect/cleanEffect.ExportJson" gives the armature "cleanEffect",
    // autoreleased, not playing; null when the file holds no armature of that name.
    static cocos2d::extension::CCArmature* create(const std::string& exportJsonPath);
    // The same, playing its first movement.
    static cocos2d::extension::CCArmature* createPlaying(const std::string& exportJsonPath);
    // Playing its first movement and removing itself (after clearing its movement handler)
    // when that movement completes.
    static cocos2d::extension::CCArmature* createOneShot(const std::string& exportJsonPath);
    // Makes a playing armature remove itself when its movement completes.
    static void removeWhenComplete(cocos2d::extension::CCArmature* armature);
};
