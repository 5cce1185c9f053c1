#pragma once

#include "base/CCObject.h"

namespace cocos2d {

class CCNode;

enum {
    kCCActionTagInvalid = -1,
};

// Base of all actions. The action manager calls startWithTarget, then step(dt) every
// frame until isDone, then stop.
class CCAction : public CCObject {
public:
    CCAction() = default;
    ~CCAction() override = default;
    static CCAction* create();

    CCObject* copyWithZone(CCZone* pZone) override;
    virtual bool isDone();
    virtual void startWithTarget(CCNode* pTarget);
    // Called after the action is done or removed; the target is forgotten.
    virtual void stop();
    virtual void step(float dt);
    // time in [0, 1] for interval actions.
    virtual void update(float time) override;

    CCNode* getTarget() { return m_pTarget; }
    void setTarget(CCNode* pTarget) { m_pTarget = pTarget; }
    CCNode* getOriginalTarget() { return m_pOriginalTarget; }
    void setOriginalTarget(CCNode* pOriginalTarget) { m_pOriginalTarget = pOriginalTarget; }
    int getTag() { return m_nTag; }
    void setTag(int nTag) { m_nTag = nTag; }

protected:
    CCNode* m_pOriginalTarget = nullptr;
    CCNode* m_pTarget = nullptr;
    int m_nTag = kCCActionTagInvalid;
};

// An action with a duration (instant actions have 0).
class CCFiniteTimeAction : public CCAction {
public:
    float getDuration() { return m_fDuration; }
    void setDuration(float duration) { m_fDuration = duration; }
    // A new action that does the opposite; null where the kind has no reverse.
    virtual CCFiniteTimeAction* reverse();

protected:
    float m_fDuration = 0.f;
};

class CCActionInterval;

// Runs an inner interval action at a speed factor.
class CCSpeed : public CCAction {
public:
    ~CCSpeed() override;
    static CCSpeed* create(CCActionInterval* pAction, float fSpeed);
    bool initWithAction(CCActionInterval* pAction, float fSpeed);

    float getSpeed() { return m_fSpeed; }
    void setSpeed(float fSpeed) { m_fSpeed = fSpeed; }
    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() override;
    // A CCSpeed over the reversed inner action (null when it has no reverse).
    virtual CCSpeed* reverse();
    void setInnerAction(CCActionInterval* pAction);
    CCActionInterval* getInnerAction() { return m_pInnerAction; }

protected:
    float m_fSpeed = 1.f;
    CCActionInterval* m_pInnerAction = nullptr;
};

} // namespace cocos2d
