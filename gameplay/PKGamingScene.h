#pragma once

#include "ui/PKAsyncLoadingLayer.h"

namespace cocos2d {
class CCScene;
}
class PKLevelData;

// The play screen of a level, built by the game-loading layer inside the scene it hands
// over to. So far it is the frame the play screen grows in: it keeps the level, queues the
// kitchen's background and shows it with the level's title. The play modes, the kitchen's
// objects and the HUD are still to come.
class PKGamingScene : public PKAsyncLoadingLayer {
public:
    // Adds the play screen to parent (tag 65283) and starts loading; null when parent or
    // level is null or init fails.
    static PKGamingScene* create(cocos2d::CCScene* parent, PKLevelData* level, cocos2d::CCObject* progressTarget,
                                 SEL_PKProgress progressSelector);

    PKGamingScene(cocos2d::CCObject* progressTarget, SEL_PKProgress progressSelector) :
        PKAsyncLoadingLayer(progressTarget, progressSelector)
    {
    }
    ~PKGamingScene() override;
    bool initWithLevel(PKLevelData* level);

    PKLevelData* getLevelData() const { return m_level; }

private:
    PKLevelData* m_level = nullptr;
};
