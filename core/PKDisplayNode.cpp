/*
 * Builds a node whose visible parts hang under an inner content node, and animates the outer node
 * so that they move together. Children added through addDisplayChild go to the content node and
 * into a retained array, which later tells removeAllDisplayChildren what to take off. A pop or
 * stretch stops the running actions, raises a flag and hands its tween to runPop, whose finish
 * call lowers that flag. A pulse asked for while a flag is up waits in m_pendingPulse for
 * onPopInFinished.
 */
#include "core/PKDisplayNode.h"

#include <algorithm>

#include "actions/CCActionEase.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "core/PKLabelFit.h"

using namespace cocos2d;

namespace {

const float kDisplayElasticPeriod = 0.3f;

} // namespace

// Balances the retain in init. The content node needs no release here, because the child list
// holds it.
PKDisplayNode::~PKDisplayNode() { CC_SAFE_RELEASE(m_pAttachedChildren); }

bool PKDisplayNode::init()
{
    if (!CCNodeRGBA::init()) return false;
    m_pContentNode = CCNodeRGBA::create();
    if (!m_pContentNode) return false;
    m_pContentNode->setCascadeOpacityEnabled(true);
    addChild(m_pContentNode);
    // The array comes autoreleased, so it is retained to stay alive; the check keeps a second init
    // from retaining another.
    if (!m_pAttachedChildren) {
        m_pAttachedChildren = CCArray::create();
        m_pAttachedChildren->retain();
    }
    return true;
}

void PKDisplayNode::onEnter()
{
    CCNodeRGBA::onEnter();
    fitContentSize();
}

// A pop already running keeps the target it was created with, so a new base scale counts from the
// next pop.
void PKDisplayNode::setBaseScale(float scale)
{
    m_fBaseScaleX = m_fBaseScaleY = scale;
    setScale(scale);
}

void PKDisplayNode::runPop(CCActionInterval* action, bool popIn)
{
    SEL_CallFunc finish = popIn ? callfunc_selector(PKDisplayNode::onPopInFinished)
                                : callfunc_selector(PKDisplayNode::onPopOutFinished);
    runAction(CCSequence::create(action, CCCallFunc::create(this, finish), nullptr));
}

void PKDisplayNode::popInElastic()
{
    stopAllActions();
    m_bShowing = true;
    setScale(0.0f);
    runPop(CCEaseElasticOut::create(CCScaleTo::create(kPopInDuration, m_fBaseScaleX, m_fBaseScaleY),
                                    kDisplayElasticPeriod),
           true);
}

void PKDisplayNode::popInBounce()
{
    stopAllActions();
    m_bShowing = true;
    setScale(0.0f);
    runPop(CCEaseBounceOut::create(CCScaleTo::create(kPopInDuration, m_fBaseScaleX, m_fBaseScaleY)), true);
}

void PKDisplayNode::stretchInHorizontal()
{
    stopAllActions();
    m_bShowing = true;
    setScaleX(0.0f);
    runPop(CCEaseBackOut::create(CCScaleTo::create(kStretchHorizontalDuration, m_fBaseScaleX, m_fBaseScaleY)), true);
}

void PKDisplayNode::stretchInVertical()
{
    stopAllActions();
    m_bShowing = true;
    setScaleY(0.0f);
    runPop(CCEaseElasticOut::create(CCScaleTo::create(kPopInDuration, m_fBaseScaleX, m_fBaseScaleY),
                                    kDisplayElasticPeriod),
           true);
}

void PKDisplayNode::popOut()
{
    stopAllActions();
    m_bHiding = true;
    // An interrupted pop-in may have left a partial scale, so shrinking starts from the full base
    // scale.
    setScaleX(m_fBaseScaleX);
    setScaleY(m_fBaseScaleY);
    runPop(CCEaseSineOut::create(CCScaleTo::create(kPopOutDuration, 0.0f)), false);
}

void PKDisplayNode::onPopInFinished()
{
    m_bShowing = false;
    if (m_pendingPulse) {
        // The showing flag is already down here, otherwise pulseXY would put the pulse back to
        // wait instead of starting it.
        PendingPulse pulse = *m_pendingPulse;
        m_pendingPulse.reset();
        pulseXY(pulse.duration, pulse.scaleX, pulse.scaleY);
    }
}

void PKDisplayNode::onPopOutFinished() { m_bHiding = false; }

void PKDisplayNode::swing(float duration, float angle)
{
    // Half the angle back first makes the swing symmetric: an angle of 10 runs from -5 to 5 and
    // back, taking duration each way.
    setRotation(-angle / 2);
    CCActionInterval* rotate = CCRotateBy::create(duration, angle);
    runAction(CCRepeatForever::create(CCSequence::create(rotate, rotate->reverse(), nullptr)));
}

void PKDisplayNode::skewSwing(float duration, float skewX, float skewY)
{
    setSkewX(-skewX / 2);
    setSkewY(-skewY / 2);
    CCActionInterval* skew = CCSkewBy::create(duration, skewX, skewY);
    runAction(CCRepeatForever::create(CCSequence::create(skew, skew->reverse(), nullptr)));
}

void PKDisplayNode::pulse(float duration, float scale)
{
    getDisplaySize();
    pulseXY(duration, scale, scale);
}

void PKDisplayNode::pulseXY(float duration, float scaleX, float scaleY)
{
    // A pop and a pulse both change the scale, so the pulse waits; a later request replaces one
    // still waiting.
    if (m_bShowing || m_bHiding) {
        m_pendingPulse = PendingPulse {duration, scaleX, scaleY};
        return;
    }
    CCActionInterval* scale = CCScaleBy::create(duration, scaleX, scaleY);
    runAction(CCRepeatForever::create(CCSequence::create(scale, scale->reverse(), nullptr)));
}

void PKDisplayNode::fitContentSize()
{
    // The bounds start at 0, so the origin is inside the box: a child 20 wide at x 50 with anchor
    // 0.5 spans 40 to 60, yet the width becomes 60. Rotation of children is not counted.
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    if (m_pContentNode && m_pContentNode->getChildren()) {
        CCObject* object = nullptr;
        CCARRAY_FOREACH(m_pContentNode->getChildren(), object)
        {
            auto* child = static_cast<CCNode*>(object);
            const CCPoint& p = child->getPosition();
            const CCPoint& anchor = child->getAnchorPoint();
            float w = child->getContentSize().width * child->getScaleX();
            float h = child->getContentSize().height * child->getScaleY();
            minX = std::min(minX, p.x - w * anchor.x);
            maxX = std::max(maxX, p.x + w * (1 - anchor.x));
            minY = std::min(minY, p.y - h * anchor.y);
            maxY = std::max(maxY, p.y + h * (1 - anchor.y));
        }
    }
    setContentSize(CCSizeMake(maxX - minX, maxY - minY));
}

CCSize PKDisplayNode::getDisplaySize()
{
    fitContentSize();
    return getContentSize();
}

CCRect PKDisplayNode::boundingBox()
{
    // Always refitted, square sizes included: a stale size would give a wrong hit area.
    getDisplaySize();
    return CCNodeRGBA::boundingBox();
}

void PKDisplayNode::addDisplayChild(CCNode* node, int zOrder, int tag)
{
    if (!node || !m_pContentNode) return;
    PKLabelFit::fitCaption(m_pContentNode, node);
    m_pContentNode->addChild(node, zOrder, tag);
    m_pAttachedChildren->addObject(node);
}

CCNode* PKDisplayNode::getDisplayChildByTag(int tag)
{
    return m_pContentNode ? m_pContentNode->getChildByTag(tag) : nullptr;
}

void PKDisplayNode::removeAllDisplayChildren()
{
    if (!m_pAttachedChildren) return;
    // Nodes put into the content node directly are not in this array and stay where they are.
    for (int i = static_cast<int>(m_pAttachedChildren->count()) - 1; i >= 0; --i) {
        auto* node = static_cast<CCNode*>(m_pAttachedChildren->objectAtIndex(static_cast<unsigned>(i)));
        if (node->getParent()) node->removeFromParent();
    }
}
