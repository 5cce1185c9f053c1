#pragma once

#include "ui/PKAsyncLoadingLayer.h"

namespace cocos2d {
class CCLabelTTF;
class CCScene;
} // namespace cocos2d

// The world map's scene layer, built by the loading layers inside the scene they hand over
// to. So far it is the frame the map grows in: it queues the map's shared sheets (those
// present), shows the open level of the current map on a plain ground, marks the map as
// active while it is on screen, and unloads its resources when destroyed. The scrolling
// maps, their buttons and dialogs are still to come.
class PKMapScene : public PKAsyncLoadingLayer {
public:
    static constexpr int kTag = 65282;

    // Adds the layer to parent (tag kTag) and starts loading; null when parent is null or
    // init fails.
    static PKMapScene* create(cocos2d::CCScene* parent, cocos2d::CCObject* progressTarget,
                              SEL_PKProgress progressSelector);
    // Recomputes the open level of the current map and, when the running scene holds the
    // map, refreshes it; nothing else without a map on screen.
    static void refreshRunningMap();
    // The map of the running scene, or null.
    static PKMapScene* getRunningMap();

    PKMapScene(cocos2d::CCObject* progressTarget, SEL_PKProgress progressSelector) :
        PKAsyncLoadingLayer(progressTarget, progressSelector)
    {
    }
    ~PKMapScene() override;
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Shows the current map's state again.
    void refresh();
    // After a won level: the map shows the progress (the plain map: the new open level).
    void startProgressAnimation() { refresh(); }
    // Reopens the start dialog of the level last played (no dialogs on the plain map yet).
    void openLevelStart() {}

    int getShownLevel() const { return m_shownLevel; }

private:
    cocos2d::CCLabelTTF* m_levelLabel = nullptr;
    int m_shownLevel = 0;
};
