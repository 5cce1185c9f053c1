#pragma once

#include "ui/PKLoadingScene.h"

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
};
