#pragma once

#include <vector>

#include "actions/CCActionInterval.h"

namespace cocos2d {

class CCAnimation;
class CCSpriteFrame;

// Plays a CCAnimation on a sprite: each frame is shown from its split time (its share of the
// total delay units) on, over all loops of the animation. With restoreOriginalFrame the
// sprite gets back the frame it showed before when the action stops. Frames that carry user
// info post "CCAnimationFrameDisplayedNotification" with the target as object.
class CCAnimate : public CCActionInterval {
public:
    CCAnimate() = default;
    ~CCAnimate() override;

    static CCAnimate* create(CCAnimation* pAnimation);
    bool initWithAnimation(CCAnimation* pAnimation);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float t) override;
    // The same frames in reverse order.
    CCActionInterval* reverse() override;

    CCAnimation* getAnimation() { return m_pAnimation; }
    void setAnimation(CCAnimation* pAnimation);

protected:
    CCAnimation* m_pAnimation = nullptr;
    std::vector<float> m_splitTimes;
    unsigned int m_nNextFrame = 0;
    CCSpriteFrame* m_pOrigFrame = nullptr;
    unsigned int m_uExecutedLoops = 0;
};

} // namespace cocos2d
