#pragma once

#include <string>

#include "cocostudio/armature/CCArmature.h"

namespace cocos2d::extension {
class CCBaseData;
class CCBone;
} // namespace cocos2d::extension
class PKCookingWare;

// The animated body of an interactive cooking ware. Its named bones give the ware its
// slots ("m1"-"m3", "food", "clock", looked up by the ware), its level skin ("back",
// "middle", "front", "shadow"), the drink machines' servings ("food1"-"food3") and the
// places of the breakdown and repair visuals ("repairIcon", "banzi", "brokenRoll",
// "broken"). Any bone may be missing. Movements by index: 0 idle, 1 at creation,
// 2 working, 3 dish ready, 4 burnt, 5 broken.
class PKCookingWareArmature : public cocos2d::extension::CCArmature {
public:
    enum Movement { kIdle = 0, kCreated = 1, kWorking = 2, kReady = 3, kBurnt = 4, kBroken = 5 };

    // Null (and a log line) when the armature data is not loaded.
    static PKCookingWareArmature* create(const std::string& armatureName);
    bool init(const char* name) override;

    // Dresses the body for the ware's level (level 2 and up): the skin pictures
    // "<texture folder>/L<level>_<part>.png" replace the level-1 parts; then the repair
    // bones are hidden. A missing skin picture logs and keeps the level-1 part.
    void applyLevelSkin(PKCookingWare* ware);
    // The folder of a texture path without its trailing slash ("" without one).
    static std::string textureFolder(const std::string& texturePath);

    void setRepairBonesShown(bool shown);
    void setFood1Shown(bool shown);
    void setFood2Shown(bool shown);
    void setFood3Shown(bool shown);

    // World info of the bones in the armature's space; null when the bone is missing.
    cocos2d::extension::CCBaseData* getRepairIconInfo() const;
    cocos2d::extension::CCBaseData* getBanziInfo() const;
    cocos2d::extension::CCBaseData* getBrokenRollInfo() const;
    cocos2d::extension::CCBaseData* getBrokenInfo() const;

private:
    static cocos2d::extension::CCBaseData* infoOf(cocos2d::extension::CCBone* bone);

    cocos2d::extension::CCBone* m_front = nullptr;
    cocos2d::extension::CCBone* m_middle = nullptr;
    cocos2d::extension::CCBone* m_back = nullptr;
    cocos2d::extension::CCBone* m_shadow = nullptr;
    cocos2d::extension::CCBone* m_food1 = nullptr;
    cocos2d::extension::CCBone* m_food2 = nullptr;
    cocos2d::extension::CCBone* m_food3 = nullptr;
    cocos2d::extension::CCBone* m_repairIcon = nullptr;
    cocos2d::extension::CCBone* m_banzi = nullptr;
    cocos2d::extension::CCBone* m_brokenRoll = nullptr;
    cocos2d::extension::CCBone* m_broken = nullptr;
};
