#pragma once

#include "nodes/CCLayer.h"

namespace cocos2d {
class CCScene;
}
class PKAsyncLoadingLayer;
class PKLoadingBar;

// Base of the loading layers: a full-screen background with the loading bar. A loading
// layer builds the next scene off screen once its own entry transition has ended, drives
// that scene's loader once per frame and, at 100 %, replaces itself by it with a 1.0 s fade.
class PKLoadingScene : public cocos2d::CCLayer {
public:
    static constexpr int kBarTag = 3;
    static constexpr float kHandOverFade = 1.0f;

    bool init() override;

    // The progress target handed to the scene being prepared.
    virtual void onProgress(int percent);
    virtual void setProgress(int percent);

    void update(float dt) override;
    void onExitTransitionDidStart() override;
    void onExit() override;

    cocos2d::CCNode* getContentNode() const { return m_contentNode; }
    PKLoadingBar* getLoadingBar() const { return m_bar; }
    cocos2d::CCScene* getNextScene() const { return m_nextScene; }
    // The layer inside the next scene whose loader this layer drives (not retained).
    PKAsyncLoadingLayer* getPreparedLayer() const { return m_prepared; }

protected:
    // Creates and retains the next scene.
    cocos2d::CCScene* createNextScene();
    // What the scene being left behind loaded and nothing holds any more: every registered
    // armature file, then the free textures, then the free sprite frames.
    static void dropUnusedResources();
    void setPreparedLayer(PKAsyncLoadingLayer* layer) { m_prepared = layer; }

    cocos2d::CCNode* m_contentNode = nullptr;
    cocos2d::CCScene* m_nextScene = nullptr;
    PKLoadingBar* m_bar = nullptr;
    PKAsyncLoadingLayer* m_prepared = nullptr;
};
