/*
 * Makes the extension box by adding its own picture to a bone of the gift armature.
 */
#include "gameplay/PKTableItem_ExtendBox.h"

#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/CCBone.h"

using namespace cocos2d;
using namespace cocos2d::extension;

PKTableItem_ExtendBox* PKTableItem_ExtendBox::create()
{
    auto* box = new PKTableItem_ExtendBox();
    if (!box->initWithArmature(kArmatureFile)) {
        box->release();
        return nullptr;
    }
    CCBone* bone = box->m_mainArmature->getBone(kBoxBone);
    CCSprite* picture = CCSprite::createWithSpriteFrameName(kBoxFrame);
    if (bone && picture) {
        bone->addDisplay(picture, 1);
        // Forcing the display keeps the animation's key frames from switching back to the
        // armature's own picture.
        bone->changeDisplayWithIndex(1, true);
    }
    box->autorelease();
    return box;
}
