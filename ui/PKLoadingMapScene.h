#pragma once

#include "ui/PKLoadingScene.h"

class PKMapScene;

// The way back to the world map: drops what the level left in the caches, prepares the map
// and, at 100 %, applies the return mode (0 plain, 1 after a won level, 2 reopen the level's
// start dialog).

class PKLoadingMapScene : public PKLoadingScene {
public:
    enum ReturnMode { kReturnPlain = 0, kReturnWon = 1, kReturnLevelStart = 2 };

    // Adds a new map-loading layer to scene (z-order 0, no tag); null when scene is null or
    // the layer cannot be initialised. The caller then shows scene with a 0.3 s fade.
    // wonLevel: after a won level, that level (its progress is what the map shows, whatever
    // changed the map's current level meanwhile); -1 keeps the current level.
    static PKLoadingMapScene* create(cocos2d::CCScene* scene, int returnMode, int wonLevel = -1);

    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    void onProgress(int percent) override;

    int getReturnMode() const { return m_returnMode; }
    int getWonLevel() const { return m_wonLevel; }
    // The map being prepared (a child of the next scene), until this layer exits.
    PKMapScene* getMapScene() const;

    // The free textures are dropped on the first update of the first map-loading layer of
    // the run only.
    static bool hasPurgedTexturesThisRun();
    // Back to a new run (the shutdown ends one).
    static void resetRun();

private:
    int m_returnMode = kReturnPlain;
    int m_wonLevel = -1;
};
