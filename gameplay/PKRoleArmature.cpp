/*
 * Keeps the chef's two hands in step with what he carries. Each hand is handled as a bundle of
 * bones, a measured rectangle and the item shown, so filling and emptying share one path for left
 * and right. A carried item is copied, built and scaled to the hand's rectangle before it becomes
 * the item bone's display. The x scale sets the order of the hands, so it must be set before items
 * are added.
 */
#include "gameplay/PKRoleArmature.h"

#include <algorithm>

#include "cocostudio/armature/CCBone.h"
#include "cocostudio/armature/display/CCDisplayManager.h"
#include "gameplay/PKBoneDisplay.h"
#include "gameplay/PKItemCopy.h"
#include "gameplay/PKReachableItem.h"
#include "gameplay/PKRole.h"

using namespace cocos2d;
using namespace cocos2d::extension;

PKRoleArmature* PKRoleArmature::create(const char* name)
{
    auto* armature = new PKRoleArmature();
    if (!armature->init(name)) {
        CCLOG("PKRoleArmature: no armature '%s' (is its file loaded?)", name ? name : "");
        delete armature;
        return nullptr;
    }
    armature->autorelease();
    return armature;
}

CCRect PKRoleArmature::displayBox(CCBone* bone)
{
    // A missing bone or one without a display gives an empty rectangle, and makeItemDisplay then
    // leaves the item unscaled.
    if (!bone || !bone->getDisplayRenderNode()) return CCRect(0, 0, 0, 0);
    return bone->getDisplayManager()->getBoundingBox();
}

bool PKRoleArmature::init(const char* name)
{
    if (!CCArmature::init(name)) return false;
    m_leftArmHolding = getBone("left_arm_holding");
    m_rightArmHolding = getBone("right_arm_holding");
    m_leftArmIdle = getBone("left_arm_idle");
    m_rightArmIdle = getBone("right_arm_idle");
    m_leftItemBone = getBone("left_item");
    m_rightItemBone = getBone("right_item");
    // Measured before any item is shown, because fill replaces the display of these bones and the
    // box would then be that of an item.
    m_rightItemRect = displayBox(m_rightItemBone);
    m_leftItemRect = displayBox(m_leftItemBone);
    return true;
}

// The rectangle and item are pointers to the members, so fill and empty change the real hand
// through this temporary bundle.
PKRoleArmature::Hand PKRoleArmature::hand(bool right)
{
    if (right) return {m_rightArmHolding, m_rightArmIdle, m_rightItemBone, &m_rightItemRect, &m_rightItem};
    return {m_leftArmHolding, m_leftArmIdle, m_leftItemBone, &m_leftItemRect, &m_leftItem};
}

void PKRoleArmature::showCarriedItems(PKRole* role)
{
    PKBoneDisplay::show(m_leftArmIdle, false);
    PKBoneDisplay::show(m_rightArmIdle, false);
    for (CCBone* bone : {m_leftArmHolding, m_rightArmHolding, m_leftItemBone, m_rightItemBone})
        PKBoneDisplay::hide(bone);
    // A hand still marked as holding something would be refused by fill.
    m_leftItem = m_rightItem = nullptr;
    if (!role) return;
    for (PKReachableItem* item : role->getCarriedItems())
        if (!addItem(item)) break;
}

PKReachableItem* PKRoleArmature::makeItemDisplay(PKReachableItem* item, const CCRect& rect)
{
    PKReachableItem* copy = PKItemCopy::create(*item);
    if (!copy) return nullptr;
    copy->autorelease();
    // Built now, so its size is known before it becomes a display.
    copy->onEnter();
    const CCSize& content = copy->getContentSize();
    if (rect.size.width > 1e-6 && rect.size.height > 1e-6 && content.width > 0 && content.height > 0) {
        // Fits the tighter side and never exceeds 0.9. For a 40 by 40 rectangle and an 80 by 50
        // item the factors are 0.5, 0.8 and 0.9, so the scale is 0.5 and y becomes 12.5 - 20 =
        // -7.5. A centred item then rests on the rectangle's bottom edge.
        float scale = std::min({rect.size.width / content.width, rect.size.height / content.height, 0.9f});
        copy->setScale(scale);
        copy->setPositionY(scale * content.height * 0.5f - rect.size.height * 0.5f);
    }
    return copy;
}

bool PKRoleArmature::fill(bool right, PKReachableItem* item)
{
    Hand h = hand(right);
    // Checked before any bone changes, so a refused hand stays as it was and addItem can try the
    // other.
    if (*h.item || !h.itemBone) return false;
    PKReachableItem* display = makeItemDisplay(item, *h.rect);
    if (!display) return false;
    PKBoneDisplay::hide(h.idleArm);
    PKBoneDisplay::show(h.holdingArm, false);
    h.itemBone->addDisplay(display, 0);
    h.itemBone->changeDisplayWithIndex(0, true);
    *h.item = display;
    return true;
}

bool PKRoleArmature::addItem(PKReachableItem* item)
{
    if (!item) return false;
    bool rightFirst = getScaleX() > 0;
    return fill(rightFirst, item) || fill(!rightFirst, item);
}

void PKRoleArmature::empty(bool right)
{
    Hand h = hand(right);
    PKBoneDisplay::show(h.idleArm, false);
    PKBoneDisplay::hide(h.holdingArm);
    PKBoneDisplay::hide(h.itemBone);
    *h.item = nullptr;
}

bool PKRoleArmature::removeItem(PKReachableItem* item)
{
    if (!item) return false;
    bool rightFirst = getScaleX() > 0;
    // Looks in the same order as addItem and empties one hand only, even if both show the same
    // item. Matching goes by item id, as the hand holds a copy and pointers would differ.
    for (bool right : {rightFirst, !rightFirst}) {
        PKReachableItem* held = *hand(right).item;
        if (held && held->isSameItem(item)) {
            empty(right);
            return true;
        }
    }
    return false;
}

void PKRoleArmature::clearItems()
{
    if (m_rightItem) empty(true);
    if (m_leftItem) empty(false);
}
