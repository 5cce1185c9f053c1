#pragma once

#include "ui/PKLoadingScene.h"

class PKGamingScene;
class PKLevelData;

// The way into a level: drops what the map left in the caches and prepares the play screen
// for the level.
class PKLoadingGameScene : public PKLoadingScene {
public:
    // A new scene holding a game-loading layer for the level; null when the layer cannot be
    // initialised.
    static cocos2d::CCScene* scene(PKLevelData* level);
    // Adds the layer to scene (z-order 0, no tag) and retains the level until the play
    // screen is made; null (nothing added) when scene is null or init fails.
    static PKLoadingGameScene* create(cocos2d::CCScene* scene, PKLevelData* level);

    ~PKLoadingGameScene() override;
    void onEnterTransitionDidFinish() override;

    PKLevelData* getLevel() const { return m_level; }
    // The play screen being prepared (a child of the next scene), until this layer exits.
    PKGamingScene* getGamingScene() const;

private:
    PKLevelData* m_level = nullptr;
};
