#pragma once

#include "cocostudio/armature/CCBone.h"
#include "cocostudio/armature/display/CCDisplayManager.h"

// Showing and hiding armature bones the way the game's armatures do: shown is display 0
// (nothing for a bone without displays), hidden is no display. A forced change keeps the
// animation's key frames from switching the display back.
class PKBoneDisplay {
public:
    static void show(cocos2d::extension::CCBone* bone, bool force)
    {
        if (!bone) return;
        bool any = bone->getDisplayManager()->getDisplayCount() > 0;
        bone->changeDisplayWithIndex(any ? 0 : -1, force);
    }
    static void hide(cocos2d::extension::CCBone* bone)
    {
        if (bone) bone->changeDisplayWithIndex(-1, true);
    }
    // Forced either way.
    static void set(cocos2d::extension::CCBone* bone, bool shown)
    {
        if (shown) {
            show(bone, true);
        } else {
            hide(bone);
        }
    }
    static bool isShown(cocos2d::extension::CCBone* bone)
    {
        return bone && bone->getDisplayManager()->getCurrentDisplayIndex() >= 0;
    }
};
