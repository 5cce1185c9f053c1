#pragma once

#include "ui/PKLoadingScene.h"

class PKMapScene;

// The start-up loading screen: opens the content databases, then prepares the world map
// behind the loading bar.
class PKLoadingAppScene : public PKLoadingScene {
public:
    static constexpr int kTag = 65281;

    // A new scene holding a new start-up loading layer (tag 65281).
    static cocos2d::CCScene* scene();
    static PKLoadingAppScene* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;

    // The map being prepared (a child of the next scene), until this layer exits.
    PKMapScene* getMapScene() const;
};
