#pragma once

#include "nodes/CCScene.h"

namespace cocos2d {

typedef enum {
    kCCTransitionOrientationLeftOver = 0,
    kCCTransitionOrientationRightOver = 1,
    kCCTransitionOrientationUpOver = 0,
    kCCTransitionOrientationDownOver = 1,
} tOrientation;

// A scene that shows the outgoing and the incoming scene while it runs, then hands over
// to the incoming one. The incoming scene gets onEnter at the start and
// onEnterTransitionDidFinish at the end; the outgoing one onExitTransitionDidStart at the
// start and onExit at the end. Touches are not dispatched meanwhile.
class CCTransitionScene : public CCScene {
public:
    CCTransitionScene() = default;
    ~CCTransitionScene() override;
    static CCTransitionScene* create(float t, CCScene* scene);
    virtual bool initWithDuration(float t, CCScene* scene);

    void draw() override;
    void visit() override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    // Called by subclasses when their animation is over.
    void finish();
    void hideOutShowIn();
    CCScene* getInScene() { return m_pInScene; }
    CCScene* getOutScene() { return m_pOutScene; }
    float getDuration() { return m_fDuration; }

protected:
    virtual void sceneOrder() { m_bIsInSceneOnTop = true; }

    CCScene* m_pInScene = nullptr;
    CCScene* m_pOutScene = nullptr;
    float m_fDuration = 0.f;
    bool m_bIsInSceneOnTop = true;
    bool m_bIsSendCleanupToScene = false;

private:
    void setNewScene(float dt);
};

} // namespace cocos2d
