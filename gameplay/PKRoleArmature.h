#pragma once

#include "cocostudio/armature/CCArmature.h"

class PKReachableItem;
class PKRole;

// One of the chef's armatures. It shows up to two carried items, one in each hand: a hand
// that holds something shows its holding arm and the item bone with a copy of the item;
// an empty hand shows its idle arm. Facing normally the right hand is filled first, mirrored
// (x scale 0 or below) the left. Bones a look lacks are simply not used.
class PKRoleArmature : public cocos2d::extension::CCArmature {
public:
    // Null (and a log line) when the armature data is not loaded.
    static PKRoleArmature* create(const char* name);
    bool init(const char* name) override;

    // Empties both hands, then shows the chef's carried items in order, stopping at the
    // first that finds no free hand.
    void showCarriedItems(PKRole* role);
    bool addItem(PKReachableItem* item);
    bool removeItem(PKReachableItem* item);
    void clearItems();
    // A copy of the item (a dish or a material, else null) built and fitted into the rect.
    PKReachableItem* makeItemDisplay(PKReachableItem* item, const cocos2d::CCRect& rect);

    PKReachableItem* getLeftItem() const { return m_leftItem; }
    PKReachableItem* getRightItem() const { return m_rightItem; }
    const cocos2d::CCRect& getLeftItemRect() const { return m_leftItemRect; }
    const cocos2d::CCRect& getRightItemRect() const { return m_rightItemRect; }

private:
    struct Hand {
        cocos2d::extension::CCBone* holdingArm;
        cocos2d::extension::CCBone* idleArm;
        cocos2d::extension::CCBone* itemBone;
        const cocos2d::CCRect* rect;
        PKReachableItem** item;
    };
    Hand hand(bool right);
    bool fill(bool right, PKReachableItem* item);
    void empty(bool right);
    static cocos2d::CCRect displayBox(cocos2d::extension::CCBone* bone);

    cocos2d::extension::CCBone* m_leftArmHolding = nullptr;
    cocos2d::extension::CCBone* m_rightArmHolding = nullptr;
    cocos2d::extension::CCBone* m_leftArmIdle = nullptr;
    cocos2d::extension::CCBone* m_rightArmIdle = nullptr;
    cocos2d::extension::CCBone* m_leftItemBone = nullptr;
    cocos2d::extension::CCBone* m_rightItemBone = nullptr;
    cocos2d::CCRect m_rightItemRect;
    cocos2d::CCRect m_leftItemRect;
    PKReachableItem* m_leftItem = nullptr;  // display node owned by the bone
    PKReachableItem* m_rightItem = nullptr; // display node owned by the bone
};
