#pragma once

#include "actions/CCActionInterval.h"

namespace cocos2d {

// Moves a CCProgressTimer's percentage from its current value to a target. A timer that
// stands at 100 % starts again from 0, so "fill up" can be run repeatedly.
class CCProgressTo : public CCActionInterval {
public:
    static CCProgressTo* create(float duration, float fPercent);
    bool initWithDuration(float duration, float fPercent);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    float m_fTo = 0.f;
    float m_fFrom = 0.f;
};

// Moves a CCProgressTimer's percentage between two given values.
class CCProgressFromTo : public CCActionInterval {
public:
    static CCProgressFromTo* create(float duration, float fFromPercentage, float fToPercentage);
    bool initWithDuration(float duration, float fFromPercentage, float fToPercentage);

    CCObject* copyWithZone(CCZone* pZone) override;
    CCActionInterval* reverse() override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    float m_fTo = 0.f;
    float m_fFrom = 0.f;
};

} // namespace cocos2d
