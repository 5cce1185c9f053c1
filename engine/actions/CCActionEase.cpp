/*
 * Reshapes the progress of a wrapped interval action. An ease retains its inner action, takes over
 * its duration, and starts and stops it along with itself. While running, the update of each curve
 * turns linear time into eased time and passes that to the inner action's update; the inner
 * action's step is not called here. Elastic and back curves leave the range 0 to 1 on the way, so
 * the inner action must accept such values. Copying duplicates the inner action too, and reversing
 * wraps the inner action's reverse in a matching ease.
 */
#include "actions/CCActionEase.h"

#include <cmath>

#include "actions/CCActionSupport.h"
#include "base/ccMath.h"

namespace cocos2d {

namespace {

constexpr float kBackOvershoot = 1.70158f;

// Shared body of the create methods. The call picks the initWithAction that T declares or
// inherits, so the arguments must match that signature: the action alone, or the action with a
// rate or a period.
template <class T, class... Args>
T* createEase(Args... args)
{
    T* ease = new T();
    return actionFinishCreate(ease, ease->initWithAction(args...));
}

// Builds the ease of kind T over the reverse of an inner action; null when the inner
// action has no reverse.
template <class T, class... Args>
CCActionInterval* easeOverReverse(CCActionInterval* inner, Args... args)
{
    CCActionInterval* reversed = inner ? inner->reverse() : nullptr;
    return reversed ? T::create(reversed, args...) : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------
// CCActionEase

CCActionEase::~CCActionEase() { CC_SAFE_RELEASE(m_pInner); }

CCActionEase* CCActionEase::create(CCActionInterval* pAction) { return createEase<CCActionEase>(pAction); }

// Adopts the action to be eased. Null is refused before anything is changed, so a failed call
// leaves an earlier inner action in place.
bool CCActionEase::initWithAction(CCActionInterval* pAction)
{
    if (!pAction) {
        CCLOG("CCActionEase: null action");
        return false;
    }
    // The duration is read once, here; changing the inner action's duration afterwards does not
    // alter how long the ease runs.
    CCActionInterval::initWithDuration(pAction->getDuration());
    // Initialising again with the same action only refreshes the duration. For a different one,
    // the new action is retained before the old one is released, in case the old one holds the
    // last reference to it.
    if (pAction != m_pInner) {
        pAction->retain();
        CC_SAFE_RELEASE(m_pInner);
        m_pInner = pAction;
    }
    return true;
}

CCObject* CCActionEase::copyWithZone(CCZone* pZone)
{
    CCActionEase* copy = actionCopyTarget<CCActionEase>(pZone);
    // Wrapping the copy in a zone makes the base copyWithZone fill in this object instead of
    // allocating another; every level of the hierarchy passes its copy down this way.
    CCZone zone(copy);
    CCActionInterval::copyWithZone(&zone);
    // The inner action is duplicated rather than shared, because it keeps its own target and
    // running state and both eases may run at the same time.
    CCActionInterval* inner = actionCopyOf(m_pInner);
    copy->CCActionEase::initWithAction(inner);
    // initWithAction took its own reference, so the one that came with the duplicate is dropped
    // here; without this the inner copy would leak.
    CC_SAFE_RELEASE(inner);
    return copy;
}

void CCActionEase::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (m_pInner) m_pInner->startWithTarget(pTarget);
}

void CCActionEase::stop()
{
    // The inner action is stopped only if the ease has a target, that is, if it was started. This
    // has to come before the base stop, because stopping forgets the target that the check reads.
    if (m_pInner && m_pTarget) m_pInner->stop();
    CCActionInterval::stop();
}

void CCActionEase::update(float time)
{
    if (m_pInner) m_pInner->update(time);
}

CCActionInterval* CCActionEase::reverse() { return easeOverReverse<CCActionEase>(m_pInner); }

// ---------------------------------------------------------------------------------------
// Rate eases

CCEaseRateAction* CCEaseRateAction::create(CCActionInterval* pAction, float fRate)
{
    return createEase<CCEaseRateAction>(pAction, fRate);
}

// The rate is stored only after the base has accepted the action. The class adds no curve of its
// own: update is inherited and passes time through, so the rate matters only to the subclasses.
bool CCEaseRateAction::initWithAction(CCActionInterval* pAction, float fRate)
{
    if (!CCActionEase::initWithAction(pAction)) return false;
    m_fRate = fRate;
    return true;
}

CCObject* CCEaseRateAction::copyWithZone(CCZone* pZone)
{
    CCEaseRateAction* copy = actionCopyTarget<CCEaseRateAction>(pZone);
    CCZone zone(copy);
    CCActionEase::copyWithZone(&zone);
    copy->m_fRate = m_fRate;
    return copy;
}

// Inverts the rate because the kind stays the same: rate 2 becomes 0.5. The in and out kinds swap
// class instead and keep the rate.
CCActionInterval* CCEaseRateAction::reverse() { return easeOverReverse<CCEaseRateAction>(m_pInner, 1.f / m_fRate); }

CCEaseIn* CCEaseIn::create(CCActionInterval* pAction, float fRate) { return createEase<CCEaseIn>(pAction, fRate); }

// The short form of copying, used by kinds that add no fields to their parent, which is the second
// template argument. A kind that gains a field needs the long form, as in CCEaseRateAction, or its
// copies would lose the value.
CCObject* CCEaseIn::copyWithZone(CCZone* pZone) { return actionCopyAs<CCEaseIn, CCEaseRateAction>(this, pZone); }

// With rate 2, time 0.5 gives 0.25. Unlike the base update, the curves use the inner action
// without a null check, so they rely on a successful initWithAction.
void CCEaseIn::update(float time) { m_pInner->update(powf(time, m_fRate)); }

CCActionInterval* CCEaseIn::reverse() { return easeOverReverse<CCEaseOut>(m_pInner, m_fRate); }

CCEaseOut* CCEaseOut::create(CCActionInterval* pAction, float fRate) { return createEase<CCEaseOut>(pAction, fRate); }

CCObject* CCEaseOut::copyWithZone(CCZone* pZone) { return actionCopyAs<CCEaseOut, CCEaseRateAction>(this, pZone); }

// With rate 2, time 0.5 gives about 0.707. The inverse is taken here, which is why CCEaseIn and
// CCEaseOut hand each other the same rate when reversed.
void CCEaseOut::update(float time) { m_pInner->update(powf(time, 1.f / m_fRate)); }

CCActionInterval* CCEaseOut::reverse() { return easeOverReverse<CCEaseIn>(m_pInner, m_fRate); }

CCEaseInOut* CCEaseInOut::create(CCActionInterval* pAction, float fRate)
{
    return createEase<CCEaseInOut>(pAction, fRate);
}

CCObject* CCEaseInOut::copyWithZone(CCZone* pZone) { return actionCopyAs<CCEaseInOut, CCEaseRateAction>(this, pZone); }

void CCEaseInOut::update(float time)
{
    // Doubling the time gives each half its own 0 to 1 range. With rate 2, time 0.25 becomes 0.5
    // and yields 0.125, and time 0.75 becomes 1.5 and yields 0.875. Both formulas give 0.5 at the
    // middle, so the halves join without a jump.
    time *= 2.f;
    if (time < 1.f) {
        m_pInner->update(0.5f * powf(time, m_fRate));
    } else {
        m_pInner->update(1.f - 0.5f * powf(2.f - time, m_fRate));
    }
}

CCActionInterval* CCEaseInOut::reverse() { return easeOverReverse<CCEaseInOut>(m_pInner, m_fRate); }

// ---------------------------------------------------------------------------------------
// Exponential eases

CCEaseExponentialIn* CCEaseExponentialIn::create(CCActionInterval* pAction)
{
    return createEase<CCEaseExponentialIn>(pAction);
}

CCObject* CCEaseExponentialIn::copyWithZone(CCZone* pZone)
{
    return actionCopyAs<CCEaseExponentialIn, CCActionEase>(this, pZone);
}

// Zero is handled apart because the formula would give 2^-10 - 0.001, slightly below 0, and the
// inner action would not begin exactly at its start.
void CCEaseExponentialIn::update(float time)
{
    // The engine's curve: it ends at 0.999, not 1.
    m_pInner->update(time == 0.f ? 0.f : powf(2.f, 10.f * (time - 1.f)) - 0.001f);
}

CCActionInterval* CCEaseExponentialIn::reverse() { return easeOverReverse<CCEaseExponentialOut>(m_pInner); }

CCEaseExponentialOut* CCEaseExponentialOut::create(CCActionInterval* pAction)
{
    return createEase<CCEaseExponentialOut>(pAction);
}

CCObject* CCEaseExponentialOut::copyWithZone(CCZone* pZone)
{
    return actionCopyAs<CCEaseExponentialOut, CCActionEase>(this, pZone);
}

// At time 1 the formula would stop at 1 - 2^-10, about 0.999, so the end is pinned to 1. At time 0
// it gives exactly 0 and needs no special case.
void CCEaseExponentialOut::update(float time) { m_pInner->update(time == 1.f ? 1.f : 1.f - powf(2.f, -10.f * time)); }

CCActionInterval* CCEaseExponentialOut::reverse() { return easeOverReverse<CCEaseExponentialIn>(m_pInner); }

CCEaseExponentialInOut* CCEaseExponentialInOut::create(CCActionInterval* pAction)
{
    return createEase<CCEaseExponentialInOut>(pAction);
}

CCObject* CCEaseExponentialInOut::copyWithZone(CCZone* pZone)
{
    return actionCopyAs<CCEaseExponentialInOut, CCActionEase>(this, pZone);
}

void CCEaseExponentialInOut::update(float time)
{
    // Splits the run into two halves, as in CCEaseInOut. The ends are not pinned: time 0 gives
    // about 0.0005 and time 1 about 0.9995, while the middle is exactly 0.5.
    time /= 0.5f;
    if (time < 1.f) {
        time = 0.5f * powf(2.f, 10.f * (time - 1.f));
    } else {
        time = 0.5f * (2.f - powf(2.f, -10.f * (time - 1.f)));
    }
    m_pInner->update(time);
}

CCActionInterval* CCEaseExponentialInOut::reverse() { return easeOverReverse<CCEaseExponentialInOut>(m_pInner); }

// ---------------------------------------------------------------------------------------
// Sine eases

CCEaseSineIn* CCEaseSineIn::create(CCActionInterval* pAction) { return createEase<CCEaseSineIn>(pAction); }

CCObject* CCEaseSineIn::copyWithZone(CCZone* pZone) { return actionCopyAs<CCEaseSineIn, CCActionEase>(this, pZone); }

// The first quarter of a cosine wave, turned over: time 0.5 gives about 0.293, and CCEaseSineOut
// gives 0.707 for the same time.
void CCEaseSineIn::update(float time) { m_pInner->update(1.f - cosf(time * kHalfPi)); }

CCActionInterval* CCEaseSineIn::reverse() { return easeOverReverse<CCEaseSineOut>(m_pInner); }

CCEaseSineOut* CCEaseSineOut::create(CCActionInterval* pAction) { return createEase<CCEaseSineOut>(pAction); }

CCObject* CCEaseSineOut::copyWithZone(CCZone* pZone) { return actionCopyAs<CCEaseSineOut, CCActionEase>(this, pZone); }

void CCEaseSineOut::update(float time) { m_pInner->update(sinf(time * kHalfPi)); }

CCActionInterval* CCEaseSineOut::reverse() { return easeOverReverse<CCEaseSineIn>(m_pInner); }

CCEaseSineInOut* CCEaseSineInOut::create(CCActionInterval* pAction) { return createEase<CCEaseSineInOut>(pAction); }

CCObject* CCEaseSineInOut::copyWithZone(CCZone* pZone)
{
    return actionCopyAs<CCEaseSineInOut, CCActionEase>(this, pZone);
}

// Half a cosine wave scaled to run from 0 to 1, so it is slow at both ends: time 0.25 gives about
// 0.146 and time 0.5 gives 0.5.
void CCEaseSineInOut::update(float time) { m_pInner->update(-0.5f * (cosf(kPi * time) - 1.f)); }

CCActionInterval* CCEaseSineInOut::reverse() { return easeOverReverse<CCEaseSineInOut>(m_pInner); }

// ---------------------------------------------------------------------------------------
// Elastic eases

CCEaseElastic* CCEaseElastic::create(CCActionInterval* pAction) { return createEase<CCEaseElastic>(pAction, 0.3f); }

CCEaseElastic* CCEaseElastic::create(CCActionInterval* pAction, float fPeriod)
{
    return createEase<CCEaseElastic>(pAction, fPeriod);
}

bool CCEaseElastic::initWithAction(CCActionInterval* pAction, float fPeriod)
{
    if (!CCActionEase::initWithAction(pAction)) return false;
    m_fPeriod = fPeriod;
    return true;
}

CCObject* CCEaseElastic::copyWithZone(CCZone* pZone)
{
    CCEaseElastic* copy = actionCopyTarget<CCEaseElastic>(pZone);
    CCZone zone(copy);
    CCActionEase::copyWithZone(&zone);
    copy->m_fPeriod = m_fPeriod;
    return copy;
}

CCEaseElasticIn* CCEaseElasticIn::create(CCActionInterval* pAction)
{
    return createEase<CCEaseElasticIn>(pAction, 0.3f);
}

CCEaseElasticIn* CCEaseElasticIn::create(CCActionInterval* pAction, float fPeriod)
{
    return createEase<CCEaseElasticIn>(pAction, fPeriod);
}

CCObject* CCEaseElasticIn::copyWithZone(CCZone* pZone)
{
    return actionCopyAs<CCEaseElasticIn, CCEaseElastic>(this, pZone);
}

void CCEaseElasticIn::update(float time)
{
    float newT = time;
    // The end points skip the formula, which would leave a small remainder at time 0, so the inner
    // action begins and ends exactly.
    if (time != 0.f && time != 1.f) {
        // A quarter period of phase shift. It puts the sine at -1 when the shifted time reaches 0,
        // so the negated product arrives at 1. With period 0.3, time 0.5 gives about -0.016, a
        // small swing below the start.
        float s = m_fPeriod / 4.f;
        time -= 1.f;
        newT = -powf(2.f, 10.f * time) * sinf((time - s) * kTwoPi / m_fPeriod);
    }
    m_pInner->update(newT);
}

CCActionInterval* CCEaseElasticIn::reverse() { return easeOverReverse<CCEaseElasticOut>(m_pInner, m_fPeriod); }

CCEaseElasticOut* CCEaseElasticOut::create(CCActionInterval* pAction)
{
    return createEase<CCEaseElasticOut>(pAction, 0.3f);
}

CCEaseElasticOut* CCEaseElasticOut::create(CCActionInterval* pAction, float fPeriod)
{
    return createEase<CCEaseElasticOut>(pAction, fPeriod);
}

CCObject* CCEaseElasticOut::copyWithZone(CCZone* pZone)
{
    return actionCopyAs<CCEaseElasticOut, CCEaseElastic>(this, pZone);
}

void CCEaseElasticOut::update(float time)
{
    float newT = time;
    if (time != 0.f && time != 1.f) {
        float s = m_fPeriod / 4.f;
        // The swing dies away around 1 instead of growing from 0. With period 0.3, time 0.5 gives
        // about 1.016, just past the end.
        newT = powf(2.f, -10.f * time) * sinf((time - s) * kTwoPi / m_fPeriod) + 1.f;
    }
    m_pInner->update(newT);
}

CCActionInterval* CCEaseElasticOut::reverse() { return easeOverReverse<CCEaseElasticIn>(m_pInner, m_fPeriod); }

CCEaseElasticInOut* CCEaseElasticInOut::create(CCActionInterval* pAction)
{
    return createEase<CCEaseElasticInOut>(pAction, 0.3f);
}

CCEaseElasticInOut* CCEaseElasticInOut::create(CCActionInterval* pAction, float fPeriod)
{
    return createEase<CCEaseElasticInOut>(pAction, fPeriod);
}

CCObject* CCEaseElasticInOut::copyWithZone(CCZone* pZone)
{
    return actionCopyAs<CCEaseElasticInOut, CCEaseElastic>(this, pZone);
}

void CCEaseElasticInOut::update(float time)
{
    float newT = time;
    if (time != 0.f && time != 1.f) {
        // A zero period means the engine's default for the in-out curve.
        float period = m_fPeriod != 0.f ? m_fPeriod : 0.3f * 1.5f;
        float s = period / 4.f;
        // Maps 0 to 1 onto -1 to 1, so the sign selects the half. At the middle the shifted time
        // is 0, the sine is -1 and the second formula gives 1 - 0.5 = 0.5, where the first half
        // also arrives.
        time = time * 2.f - 1.f;
        if (time < 0.f) {
            newT = -0.5f * powf(2.f, 10.f * time) * sinf((time - s) * kTwoPi / period);
        } else {
            newT = powf(2.f, -10.f * time) * sinf((time - s) * kTwoPi / period) * 0.5f + 1.f;
        }
    }
    m_pInner->update(newT);
}

CCActionInterval* CCEaseElasticInOut::reverse() { return easeOverReverse<CCEaseElasticInOut>(m_pInner, m_fPeriod); }

// ---------------------------------------------------------------------------------------
// Bounce eases

CCEaseBounce* CCEaseBounce::create(CCActionInterval* pAction) { return createEase<CCEaseBounce>(pAction); }

// Four pieces of one parabola. Since 7.5625 is 2.75 squared, the first piece reaches 1 at 1/2.75.
// Each later piece is centred on its own low point, 0.75, 0.9375 and 0.984375, and meets its
// neighbours at 1, so the constants must change together. Time 0.5 falls in the second piece and
// gives 0.015625 + 0.75 = 0.765625.
float CCEaseBounce::bounceTime(float time)
{
    if (time < 1.f / 2.75f) {
        return 7.5625f * time * time;
    }
    if (time < 2.f / 2.75f) {
        time -= 1.5f / 2.75f;
        return 7.5625f * time * time + 0.75f;
    }
    if (time < 2.5f / 2.75f) {
        time -= 2.25f / 2.75f;
        return 7.5625f * time * time + 0.9375f;
    }
    time -= 2.625f / 2.75f;
    return 7.5625f * time * time + 0.984375f;
}

CCObject* CCEaseBounce::copyWithZone(CCZone* pZone) { return actionCopyAs<CCEaseBounce, CCActionEase>(this, pZone); }

CCEaseBounceIn* CCEaseBounceIn::create(CCActionInterval* pAction) { return createEase<CCEaseBounceIn>(pAction); }

CCObject* CCEaseBounceIn::copyWithZone(CCZone* pZone)
{
    return actionCopyAs<CCEaseBounceIn, CCEaseBounce>(this, pZone);
}

// The bounce-out curve played backwards and upside down: time 0.5 gives 1 - 0.765625 = 0.234375.
void CCEaseBounceIn::update(float time) { m_pInner->update(1.f - bounceTime(1.f - time)); }

CCActionInterval* CCEaseBounceIn::reverse() { return easeOverReverse<CCEaseBounceOut>(m_pInner); }

CCEaseBounceOut* CCEaseBounceOut::create(CCActionInterval* pAction) { return createEase<CCEaseBounceOut>(pAction); }

CCObject* CCEaseBounceOut::copyWithZone(CCZone* pZone)
{
    return actionCopyAs<CCEaseBounceOut, CCEaseBounce>(this, pZone);
}

void CCEaseBounceOut::update(float time) { m_pInner->update(bounceTime(time)); }

CCActionInterval* CCEaseBounceOut::reverse() { return easeOverReverse<CCEaseBounceIn>(m_pInner); }

CCEaseBounceInOut* CCEaseBounceInOut::create(CCActionInterval* pAction)
{
    return createEase<CCEaseBounceInOut>(pAction);
}

CCObject* CCEaseBounceInOut::copyWithZone(CCZone* pZone)
{
    return actionCopyAs<CCEaseBounceInOut, CCEaseBounce>(this, pZone);
}

void CCEaseBounceInOut::update(float time)
{
    float newT;
    // Each half runs the full bounce curve at double speed and half height: time 0.25 gives about
    // 0.117 and time 0.75 about 0.883.
    if (time < 0.5f) {
        newT = (1.f - bounceTime(1.f - time * 2.f)) * 0.5f;
    } else {
        newT = bounceTime(time * 2.f - 1.f) * 0.5f + 0.5f;
    }
    m_pInner->update(newT);
}

CCActionInterval* CCEaseBounceInOut::reverse() { return easeOverReverse<CCEaseBounceInOut>(m_pInner); }

// ---------------------------------------------------------------------------------------
// Back eases

CCEaseBackIn* CCEaseBackIn::create(CCActionInterval* pAction) { return createEase<CCEaseBackIn>(pAction); }

CCObject* CCEaseBackIn::copyWithZone(CCZone* pZone) { return actionCopyAs<CCEaseBackIn, CCActionEase>(this, pZone); }

void CCEaseBackIn::update(float time)
{
    const float overshoot = kBackOvershoot;
    // The result is negative until time passes overshoot / (overshoot + 1), about 0.63, so the
    // target first moves backwards; time 0.5 gives about -0.088. At time 1 the bracket is exactly
    // 1.
    m_pInner->update(time * time * ((overshoot + 1.f) * time - overshoot));
}

CCActionInterval* CCEaseBackIn::reverse() { return easeOverReverse<CCEaseBackOut>(m_pInner); }

CCEaseBackOut* CCEaseBackOut::create(CCActionInterval* pAction) { return createEase<CCEaseBackOut>(pAction); }

CCObject* CCEaseBackOut::copyWithZone(CCZone* pZone) { return actionCopyAs<CCEaseBackOut, CCActionEase>(this, pZone); }

void CCEaseBackOut::update(float time)
{
    const float overshoot = kBackOvershoot;
    // Measures time back from the end, so the curve passes 1 and then settles on it: time 0.5
    // gives about 1.088.
    time -= 1.f;
    m_pInner->update(time * time * ((overshoot + 1.f) * time + overshoot) + 1.f);
}

CCActionInterval* CCEaseBackOut::reverse() { return easeOverReverse<CCEaseBackIn>(m_pInner); }

CCEaseBackInOut* CCEaseBackInOut::create(CCActionInterval* pAction) { return createEase<CCEaseBackInOut>(pAction); }

CCObject* CCEaseBackInOut::copyWithZone(CCZone* pZone)
{
    return actionCopyAs<CCEaseBackInOut, CCActionEase>(this, pZone);
}

void CCEaseBackInOut::update(float time)
{
    // A larger overshoot, about 2.595, because each half is scaled down by 2. Time 0.25 gives
    // about -0.1 and time 0.75 about 1.1.
    const float overshoot = kBackOvershoot * 1.525f;
    time *= 2.f;
    if (time < 1.f) {
        m_pInner->update((time * time * ((overshoot + 1.f) * time - overshoot)) / 2.f);
    } else {
        time -= 2.f;
        m_pInner->update((time * time * ((overshoot + 1.f) * time + overshoot)) / 2.f + 1.f);
    }
}

CCActionInterval* CCEaseBackInOut::reverse() { return easeOverReverse<CCEaseBackInOut>(m_pInner); }

} // namespace cocos2d
