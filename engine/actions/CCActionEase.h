/*
 * Declares the easing actions, which wrap an interval action and change how its progress runs over
 * time. CCActionEase owns the inner action and handles its start, stop, copy and reverse; the
 * concrete curves override update to transform time. Intermediate classes hold what a family
 * shares, such as a rate, a period or the bounce function, and apply no curve themselves. An ease
 * has to be given its inner action through create or initWithAction before it runs.
 */
#pragma once

#include "actions/CCActionInterval.h"

namespace cocos2d {

// Wraps an interval action and reshapes its time curve. The base class passes time through;
// the reverse of an ease is the opposite ease over the reversed inner action.
class CCActionEase : public CCActionInterval {
public:
    ~CCActionEase() override;
    static CCActionEase* create(CCActionInterval* pAction);
    // Not virtual: the versions with a rate or a period hide this one, and call it first to take
    // over the action.
    bool initWithAction(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    // Stops the inner action as well, but only while the ease has a target.
    void stop() override;
    void update(float time) override;
    CCActionInterval* reverse() override;
    virtual CCActionInterval* getInnerAction() { return m_pInner; }

protected:
    // Retained by initWithAction and released in the destructor.
    CCActionInterval* m_pInner = nullptr;
};

// An ease with a rate parameter.
class CCEaseRateAction : public CCActionEase {
public:
    static CCEaseRateAction* create(CCActionInterval* pAction, float fRate);
    bool initWithAction(CCActionInterval* pAction, float fRate);

    CCObject* copyWithZone(CCZone* pZone) override;
    CCActionInterval* reverse() override;
    // Read on every update, so a change during a run takes effect at the next frame and can make
    // the progress jump.
    void setRate(float rate) { m_fRate = rate; }
    float getRate() { return m_fRate; }

protected:
    // At 1 the rate curves are linear. CCEaseOut and the reverse of the base class divide by it,
    // so it must not be 0 there.
    float m_fRate = 1.f;
};

// t^rate
class CCEaseIn : public CCEaseRateAction {
public:
    static CCEaseIn* create(CCActionInterval* pAction, float fRate);
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// t^(1/rate)
class CCEaseOut : public CCEaseRateAction {
public:
    static CCEaseOut* create(CCActionInterval* pAction, float fRate);
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Ease in for the first half, ease out for the second.
class CCEaseInOut : public CCEaseRateAction {
public:
    static CCEaseInOut* create(CCActionInterval* pAction, float fRate);
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Hardly moves at first and then speeds up steeply: halfway through its time it has covered only
// about 3% of the way.
class CCEaseExponentialIn : public CCActionEase {
public:
    static CCEaseExponentialIn* create(CCActionInterval* pAction);
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Leaves at full speed and slows down sharply, with about 97% of the way covered at half time.
class CCEaseExponentialOut : public CCActionEase {
public:
    static CCEaseExponentialOut* create(CCActionInterval* pAction);
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Exponential start in the first half and exponential arrival in the second. It is its own
// opposite, so reverse builds the same kind.
class CCEaseExponentialInOut : public CCActionEase {
public:
    static CCEaseExponentialInOut* create(CCActionInterval* pAction);
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// A gentle start that follows a quarter of a cosine wave.
class CCEaseSineIn : public CCActionEase {
public:
    static CCEaseSineIn* create(CCActionInterval* pAction);
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// A gentle arrival that follows a quarter of a sine wave.
class CCEaseSineOut : public CCActionEase {
public:
    static CCEaseSineOut* create(CCActionInterval* pAction);
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Gentle at both ends and fastest in the middle; reversing keeps the kind.
class CCEaseSineInOut : public CCActionEase {
public:
    static CCEaseSineInOut* create(CCActionInterval* pAction);
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Elastic eases oscillate with a period (default 0.3) around the start or the end.
class CCEaseElastic : public CCActionEase {
public:
    // Objects of this class itself run linearly, since update is inherited from CCActionEase. The
    // inherited reverse likewise gives a plain CCActionEase without the period.
    static CCEaseElastic* create(CCActionInterval* pAction);
    static CCEaseElastic* create(CCActionInterval* pAction, float fPeriod);
    bool initWithAction(CCActionInterval* pAction, float fPeriod = 0.3f);

    CCObject* copyWithZone(CCZone* pZone) override;
    float getPeriod() { return m_fPeriod; }
    void setPeriod(float fPeriod) { m_fPeriod = fPeriod; }

protected:
    // Length of one swing as a fraction of the eased time; a shorter period gives more swings. The
    // in and out curves divide by it and need a value other than 0, while the in-out curve reads 0
    // as 0.45.
    float m_fPeriod = 0.3f;
};

// Swings around the start with growing strength, then leaps to the end.
class CCEaseElasticIn : public CCEaseElastic {
public:
    static CCEaseElasticIn* create(CCActionInterval* pAction);
    static CCEaseElasticIn* create(CCActionInterval* pAction, float fPeriod);
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Shoots past the end and swings around it with fading strength.
class CCEaseElasticOut : public CCEaseElastic {
public:
    static CCEaseElasticOut* create(CCActionInterval* pAction);
    static CCEaseElasticOut* create(CCActionInterval* pAction, float fPeriod);
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Swings around the start in the first half and around the end in the second, each at half
// strength.
class CCEaseElasticInOut : public CCEaseElastic {
public:
    static CCEaseElasticInOut* create(CCActionInterval* pAction);
    static CCEaseElasticInOut* create(CCActionInterval* pAction, float fPeriod);
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Bounce eases share the bounce curve.
class CCEaseBounce : public CCActionEase {
public:
    // Like CCEaseElastic, runs linearly when used directly; the subclasses are the ones that call
    // bounceTime.
    static CCEaseBounce* create(CCActionInterval* pAction);
    // The bounce-out curve: 0 -> 1 with three shrinking bounces on arrival.
    float bounceTime(float time);
    CCObject* copyWithZone(CCZone* pZone) override;
};

// Bounces at the start with growing height before leaving for good.
class CCEaseBounceIn : public CCEaseBounce {
public:
    static CCEaseBounceIn* create(CCActionInterval* pAction);
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Applies bounceTime unchanged, so the bounces come on arrival.
class CCEaseBounceOut : public CCEaseBounce {
public:
    static CCEaseBounceOut* create(CCActionInterval* pAction);
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Bounces at both ends, with half of the way given to each.
class CCEaseBounceInOut : public CCEaseBounce {
public:
    static CCEaseBounceInOut* create(CCActionInterval* pAction);
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Back eases overshoot (1.70158) before or after the move.
class CCEaseBackIn : public CCActionEase {
public:
    static CCEaseBackIn* create(CCActionInterval* pAction);
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Runs past the end and comes back to it, so the inner action sees progress above 1.
class CCEaseBackOut : public CCActionEase {
public:
    static CCEaseBackOut* create(CCActionInterval* pAction);
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Backs away before the start and runs past the end, by about a tenth of the way on each side.
class CCEaseBackInOut : public CCActionEase {
public:
    static CCEaseBackInOut* create(CCActionInterval* pAction);
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

} // namespace cocos2d
