#pragma once

#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "nodes/CCNode.h"

// A duck that swims 300 points to the left and back, 7 s each way, and turns round (its
// turn movement played to the end) at each end.
class PKDuck : public cocos2d::CCNode {
public:
    static constexpr int kAnimationId = 112;
    static constexpr float kSwimX = -300.f;
    static constexpr float kSwimTime = 7.0f;

    static PKDuck* create();

    cocos2d::extension::CCArmature* getArmature() const { return m_armature; }
    bool isTurning() const { return m_turning; }

    void onMovementEvent(cocos2d::extension::CCArmature* armature, cocos2d::extension::MovementEventType type,
                         const char* movementId);

private:
    PKDuck() = default;
    bool init() override;
    void swim();
    void turn();

    cocos2d::extension::CCArmature* m_armature = nullptr;
    bool m_turning = false;
};
