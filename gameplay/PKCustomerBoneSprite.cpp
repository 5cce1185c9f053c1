/*
 * Wraps a loaded armature in a sprite of the same size and anchor, and switches its movements by
 * index, so a customer can use it like any other figure.
 */
#include "gameplay/PKCustomerBoneSprite.h"

#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"

using namespace cocos2d;
using namespace cocos2d::extension;

PKCustomerBoneSprite* PKCustomerBoneSprite::create(const PKCustomerInfo& info)
{
    auto* figure = new PKCustomerBoneSprite();
    if (!figure->initWithInfo(info)) {
        figure->release();
        return nullptr;
    }
    figure->autorelease();
    return figure;
}

bool PKCustomerBoneSprite::initWithInfo(const PKCustomerInfo& info)
{
    if (!CCSprite::init()) return false;
    m_info = info;
    setCascadeOpacityEnabled(true);
    // The engine would make an empty armature for a name it does not hold.
    if (!CCArmatureDataManager::sharedArmatureDataManager()->getArmatureData(info.frameName.c_str())) return false;
    m_armature = CCArmature::create(info.frameName.c_str());
    if (!m_armature) return false;
    m_armature->getAnimation()->playWithIndex(0);
    m_armature->setCascadeOpacityEnabled(true);
    setContentSize(m_armature->getContentSize());
    setAnchorPoint(m_armature->getAnchorPoint());
    // Places the armature's anchor on the sprite's own, so both boxes coincide: size 100 x 200 and
    // anchor (0.5, 0) give position (50, 0).
    m_armature->setPosition(getAnchorPointInPoints());
    addChild(m_armature);
    m_currentAnimation = 0;
    return true;
}

void PKCustomerBoneSprite::playAnimation(int index)
{
    if (index == m_currentAnimation) return;
    m_currentAnimation = index;
    // The zero durations switch without a blend, and loop -1 keeps the looping stored in the
    // movement's data.
    m_armature->getAnimation()->playWithIndex(index, 0, 0, -1, 0);
}

CCSize PKCustomerBoneSprite::getFigureSize() const { return m_armature->getContentSize(); }
