/*
 * Makes a gift box that carries its coin amount, or null if its armature fails.
 */
#include "gameplay/PKTableItem_GiftBox.h"

PKTableItem_GiftBox* PKTableItem_GiftBox::create(int coins)
{
    auto* box = new PKTableItem_GiftBox();
    box->m_coins = coins;
    if (!box->initWithArmature(kArmatureFile)) {
        box->release();
        return nullptr;
    }
    box->autorelease();
    return box;
}
