/*
 * Builds a button around one armature: the base init runs first, then movement 0 is started and
 * the armature is stored as both the normal and the pressed face. playAnimation later reaches the
 * armature through those face pointers.
 */
#include "core/PKButtonAnim.h"

#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/animation/CCArmatureAnimation.h"

using namespace cocos2d;
using namespace cocos2d::extension;

PKButtonAnim* PKButtonAnim::create(const char* armatureName, CCObject* target, SEL_MenuHandler callback)
{
    auto* button = new PKButtonAnim(target, callback);
    if (!button->initWithArmatureName(armatureName)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

bool PKButtonAnim::initWithArmatureName(const char* armatureName)
{
    if (!init()) return false;
    CCArmature* armature = CCArmature::create(armatureName);
    if (!armature) {
        CCLOG("PKButtonAnim: no armature '%s'", armatureName ? armatureName : "");
        return false;
    }
    armature->getAnimation()->playWithIndex(0);
    m_pContentNode->addChild(armature);
    m_pNormalFace = m_pPressedFace = armature;
    return true;
}

void PKButtonAnim::setTouchEnabled(bool enabled) { m_bTouchEnabled = enabled; }

void PKButtonAnim::playAnimation(int index)
{
    // Works only while both faces are the same node; the cast then skips a face that is not an
    // armature.
    if (m_pNormalFace != m_pPressedFace) return;
    if (auto* armature = dynamic_cast<CCArmature*>(m_pNormalFace)) armature->getAnimation()->playWithIndex(index);
}
