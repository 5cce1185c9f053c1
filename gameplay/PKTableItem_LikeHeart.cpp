/*
 * Makes the heart bonus from its own armature, returning null if that fails.
 */
#include "gameplay/PKTableItem_LikeHeart.h"

PKTableItem_LikeHeart* PKTableItem_LikeHeart::create()
{
    auto* heart = new PKTableItem_LikeHeart();
    if (!heart->initWithArmature(kArmatureFile)) {
        heart->release();
        return nullptr;
    }
    heart->autorelease();
    return heart;
}
