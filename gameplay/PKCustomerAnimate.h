#pragma once

#include "cocos2d.h"
#include "gameplay/PKCustomerInfo.h"

// A customer's figure: a skeletal armature or a frame animation (the customer database row
// decides) that plays one of four animations, PKCustomerInfo::Animation: patient (the first
// shown), neutral, angry and satisfied. Playing the animation already shown changes nothing.
class PKCustomerAnimate : public cocos2d::CCSprite {
public:
    virtual void playAnimation(int index) = 0;

    int getCurrentAnimation() const { return m_currentAnimation; }
    const PKCustomerInfo& getInfo() const { return m_info; }

protected:
    PKCustomerAnimate() = default;

    PKCustomerInfo m_info;
    int m_currentAnimation = -1;
};
