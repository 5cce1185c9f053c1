/*
 * Turns an action's progress into sprite frames. Initialising makes the duration cover all loops
 * and precomputes each frame's start as a fraction of one loop; starting resets the frame and loop
 * counters; each update then folds the progress into the current loop and shows the frames that
 * have fallen due. An animation must be set before the action is started, updated, stopped, copied
 * or reversed, since those methods dereference it.
 */
#include "sprites/CCAnimate.h"

#include <cmath>

#include "base/ccMacros.h"
#include "events/CCNotificationCenter.h"
#include "sprites/CCAnimation.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteFrame.h"

namespace cocos2d {

CCAnimate::~CCAnimate()
{
    CC_SAFE_RELEASE(m_pAnimation);
    CC_SAFE_RELEASE(m_pOrigFrame);
}

CCAnimate* CCAnimate::create(CCAnimation* pAnimation)
{
    auto* animate = new CCAnimate();
    if (animate->initWithAnimation(pAnimation)) {
        animate->autorelease();
        return animate;
    }
    delete animate;
    return nullptr;
}

// Swaps only the animation. Duration and split times are computed in initWithAnimation and stay as
// they were.
void CCAnimate::setAnimation(CCAnimation* pAnimation)
{
    if (m_pAnimation != pAnimation) {
        CC_SAFE_RETAIN(pAnimation);
        CC_SAFE_RELEASE(m_pAnimation);
        m_pAnimation = pAnimation;
    }
}

bool CCAnimate::initWithAnimation(CCAnimation* pAnimation)
{
    if (!pAnimation) {
        CCLOG("CCAnimate: null animation");
        return false;
    }
    float singleDuration = pAnimation->getDuration();
    if (!initWithDuration(singleDuration * pAnimation->getLoops())) {
        return false;
    }
    m_nNextFrame = 0;
    setAnimation(pAnimation);
    CC_SAFE_RELEASE_NULL(m_pOrigFrame);
    m_uExecutedLoops = 0;

    // Delay units of 1, 2 and 1 total 4 and give split times 0, 0.25 and 0.75.
    m_splitTimes.clear();
    CCArray* frames = pAnimation->getFrames();
    float totalUnits = pAnimation->getTotalDelayUnits();
    float accumUnits = 0.f;
    CCObject* item = nullptr;
    CCARRAY_FOREACH(frames, item)
    {
        auto* frame = static_cast<CCAnimationFrame*>(item);
        // Split times are fractions of one loop; with no delay at all every frame starts at 0.
        m_splitTimes.push_back(totalUnits > 0.f ? accumUnits / totalUnits : 0.f);
        accumUnits += frame->getDelayUnits();
    }
    return true;
}

CCObject* CCAnimate::copyWithZone(CCZone* pZone)
{
    // A zone that already carries an object comes from a subclass copying itself, so that object
    // is filled in instead of a new one. The copied animation is released below because
    // initWithAnimation retains it.
    CCAnimate* copy = (pZone && pZone->m_pCopyObject) ? static_cast<CCAnimate*>(pZone->m_pCopyObject) : new CCAnimate();
    CCZone zone(copy);
    CCActionInterval::copyWithZone(&zone);
    auto* animation = static_cast<CCAnimation*>(m_pAnimation->copy());
    copy->initWithAnimation(animation);
    animation->release();
    return copy;
}

void CCAnimate::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    CC_SAFE_RELEASE_NULL(m_pOrigFrame);
    // A target that is no sprite is accepted: no frame is saved or shown, but update still posts
    // the notifications.
    auto* sprite = dynamic_cast<CCSprite*>(pTarget);
    if (sprite && m_pAnimation->getRestoreOriginalFrame()) {
        m_pOrigFrame = sprite->displayFrame();
        CC_SAFE_RETAIN(m_pOrigFrame);
    }
    m_nNextFrame = 0;
    m_uExecutedLoops = 0;
}

void CCAnimate::stop()
{
    if (m_pAnimation->getRestoreOriginalFrame() && m_pOrigFrame) {
        if (auto* sprite = dynamic_cast<CCSprite*>(m_pTarget)) {
            sprite->setDisplayFrame(m_pOrigFrame);
        }
    }
    CCActionInterval::stop();
}

void CCAnimate::update(float t)
{
    // Which loop are we in; a new one starts again from the first frame.
    if (t < 1.0f) {
        // With 2 loops, t = 0.6 becomes 1.2: loop 1 has begun, the frame index restarts and t
        // wraps to 0.2. At exactly 1 this is skipped, since wrapping would give 0 and the last
        // frames still due would not be shown.
        t *= m_pAnimation->getLoops();
        auto loopNumber = (unsigned int)t;
        if (loopNumber > m_uExecutedLoops) {
            m_nNextFrame = 0;
            m_uExecutedLoops++;
        }
        t = std::fmod(t, 1.0f);
    }

    auto* sprite = dynamic_cast<CCSprite*>(m_pTarget);
    CCArray* frames = m_pAnimation->getFrames();
    unsigned int numberOfFrames = frames ? frames->count() : 0;
    // Several frames may be due in one tick when frames are short; show them in order so
    // their notifications all go out.
    for (unsigned int i = m_nNextFrame; i < numberOfFrames && i < m_splitTimes.size(); i++) {
        if (m_splitTimes[i] > t) {
            break;
        }
        auto* frame = static_cast<CCAnimationFrame*>(frames->objectAtIndex(i));
        if (sprite && frame->getSpriteFrame()) {
            sprite->setDisplayFrame(frame->getSpriteFrame());
        }
        if (frame->getUserInfo()) {
            CCNotificationCenter::sharedNotificationCenter()->postNotification("CCAnimationFrameDisplayedNotification",
                                                                               m_pTarget);
        }
        // Each frame is shown once per loop: with split times 0, 0.25 and 0.75, a first update at
        // 0.3 shows frames 0 and 1 and leaves 2 here.
        m_nNextFrame = i + 1;
    }
}

CCActionInterval* CCAnimate::reverse()
{
    CCArray* frames = m_pAnimation->getFrames();
    CCArray* reversed = CCArray::createWithCapacity(frames ? frames->count() : 0);
    CCObject* item = nullptr;
    CCARRAY_FOREACH_REVERSE(frames, item)
    {
        CCObject* copy = item->copy();
        reversed->addObject(copy);
        copy->release();
    }
    // Split times are worked out anew for the reversed order: delay units 1 and 3 start at 0 and
    // 0.25, reversed they start at 0 and 0.75.
    CCAnimation* animation = CCAnimation::create(reversed, m_pAnimation->getDelayPerUnit(), m_pAnimation->getLoops());
    animation->setRestoreOriginalFrame(m_pAnimation->getRestoreOriginalFrame());
    return CCAnimate::create(animation);
}

} // namespace cocos2d
