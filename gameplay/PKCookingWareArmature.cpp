/*
 * Builds the drawn body of a cooking ware from named armature data and keeps pointers to the bones
 * that the ware and its states work with. init looks the bones up once. applyLevelSkin then swaps
 * pictures on four of them and hides the repair bones, so it has to run after a successful create.
 * The remaining methods show or hide single bones, or hand out bone placement so that effects can
 * be put where the armature has them.
 */
#include "gameplay/PKCookingWareArmature.h"

#include "cocostudio/armature/CCBone.h"
#include "cocostudio/armature/datas/CCDatas.h"
#include "data/PKCookingWareRecord.h"
#include "gameplay/PKBoneDisplay.h"
#include "gameplay/PKCookingWare.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;
using namespace cocos2d::extension;

PKCookingWareArmature* PKCookingWareArmature::create(const std::string& armatureName)
{
    // A failed init deletes the object before it reaches the autorelease pool. On success the
    // caller gets an autoreleased body and must add it to a node or retain it to keep it.
    auto* armature = new PKCookingWareArmature();
    if (!armature->init(armatureName.c_str())) {
        CCLOG("PKCookingWareArmature: no armature '%s' (is its file loaded?)", armatureName.c_str());
        delete armature;
        return nullptr;
    }
    armature->autorelease();
    return armature;
}

bool PKCookingWareArmature::init(const char* name)
{
    // The base init builds the bones, so the lookups below can only come after it.
    if (!CCArmature::init(name)) return false;
    m_front = getBone("front");
    m_middle = getBone("middle");
    m_back = getBone("back");
    m_shadow = getBone("shadow");
    m_food1 = getBone("food1");
    m_food2 = getBone("food2");
    m_food3 = getBone("food3");
    m_repairIcon = getBone("repairIcon");
    m_banzi = getBone("banzi");
    m_brokenRoll = getBone("brokenRoll");
    m_broken = getBone("broken");
    return true;
}

std::string PKCookingWareArmature::textureFolder(const std::string& texturePath)
{
    // "a/b/c.png" gives "a/b"; "c.png" gives an empty string.
    size_t slash = texturePath.find_last_of('/');
    return slash == std::string::npos ? std::string() : texturePath.substr(0, slash);
}

void PKCookingWareArmature::applyLevelSkin(PKCookingWare* ware)
{
    const PKCookingWareRecord* record = ware ? ware->getRecord() : nullptr;
    int level = ware ? ware->getSkinLevel() : 0;
    if (record && level >= 2) {
        // With texture path "a/b/c.png" and level 2, the back part is loaded from
        // "a/b/L2_back.png".
        std::string prefix = textureFolder(record->texturePath) + "/L" + std::to_string(level) + "_";
        const std::pair<CCBone*, const char*> parts[]
            = {{m_back, "back.png"}, {m_middle, "middle.png"}, {m_front, "front.png"}, {m_shadow, "shadow.png"}};
        for (const auto& [bone, part] : parts) {
            if (!bone) continue;
            std::string file = prefix + part;
            CCSprite* skin = CCSprite::create(file.c_str());
            if (!skin) {
                CCLOG("PKCookingWareArmature: no level skin '%s'; the level-1 part stays", file.c_str());
                continue;
            }
            // Display index 0 is the slot of the level-1 picture, so the skin takes its place
            // instead of becoming a further display.
            bone->addDisplay(skin, 0);
        }
    }
    if (m_broken) setRepairBonesShown(false);
}

void PKCookingWareArmature::setRepairBonesShown(bool shown)
{
    for (CCBone* bone : {m_repairIcon, m_banzi, m_brokenRoll, m_broken}) PKBoneDisplay::set(bone, shown);
}

void PKCookingWareArmature::setFood1Shown(bool shown) { PKBoneDisplay::set(m_food1, shown); }
void PKCookingWareArmature::setFood2Shown(bool shown) { PKBoneDisplay::set(m_food2, shown); }
void PKCookingWareArmature::setFood3Shown(bool shown) { PKBoneDisplay::set(m_food3, shown); }

// The data still belongs to the bone: callers read it and must not free it.
CCBaseData* PKCookingWareArmature::infoOf(CCBone* bone) { return bone ? bone->getWorldInfo() : nullptr; }

CCBaseData* PKCookingWareArmature::getRepairIconInfo() const { return infoOf(m_repairIcon); }
CCBaseData* PKCookingWareArmature::getBanziInfo() const { return infoOf(m_banzi); }
CCBaseData* PKCookingWareArmature::getBrokenRollInfo() const { return infoOf(m_brokenRoll); }
CCBaseData* PKCookingWareArmature::getBrokenInfo() const { return infoOf(m_broken); }
