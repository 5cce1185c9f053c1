#pragma once

#include "base/CCWeakRef.h"
#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "nodes/CCLayer.h"

// Clouds that roll in over the whole screen, tell their owner once they cover it (the map
// scene then swaps the map behind them) and roll away when told to, removing themselves.
// While they are up no touch reaches anything below. Without the cloud armature the cover is
// invisible: it reports covered on the next frame and leaves at once when told.
class PKFadeCloudLayer : public cocos2d::CCLayer {
public:
    static constexpr const char* kArmatureFile = "effects/fadeCloud/fadeCloud.ExportJson";

    // The user object (may be null) is kept until the layer is destroyed and handed to the
    // selector when the clouds have closed.
    static PKFadeCloudLayer* create(cocos2d::CCObject* target, cocos2d::SEL_CallFuncO selector,
                                    cocos2d::CCObject* userObject);
    ~PKFadeCloudLayer() override;

    // The clouds open and leave.
    void fadeOut();
    void onMovementEvent(cocos2d::extension::CCArmature* armature, cocos2d::extension::MovementEventType type,
                         const char* movementId);

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    bool isModalBarrier() override { return true; }

    cocos2d::extension::CCArmature* getArmature() const { return m_armature; }
    cocos2d::CCObject* getUserObject() const { return m_userObject; }

private:
    PKFadeCloudLayer() = default;
    bool initWith(cocos2d::CCObject* target, cocos2d::SEL_CallFuncO selector, cocos2d::CCObject* userObject);
    void onCovered();
    void reportCovered(float dt);

    cocos2d::extension::CCArmature* m_armature = nullptr;
    cocos2d::CCWeakRef m_target;
    cocos2d::SEL_CallFuncO m_selector = nullptr;
    cocos2d::CCObject* m_userObject = nullptr;
};
