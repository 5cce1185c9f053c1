#pragma once

#include "ui/PKAsyncLoadingLayer.h"

namespace cocos2d {
class CCScene;
}

// STAND-IN for the world map until the map scene exists: the loading layers build this in
// its place. It queues the map's shared sheets (those present), shows a plain kitchen-coloured
// screen with the open level, and unloads its resources when destroyed, as the map will.
class PKStandInMapLayer : public PKAsyncLoadingLayer {
public:
    static constexpr int kTag = 65290; // not the map scene's tag: nothing mistakes it for the map

    // Adds the layer to parent and starts loading; null when parent is null or init fails.
    static PKStandInMapLayer* create(cocos2d::CCScene* parent, cocos2d::CCObject* progressTarget,
                                     SEL_PKProgress progressSelector);
    PKStandInMapLayer(cocos2d::CCObject* progressTarget, SEL_PKProgress progressSelector)
        : PKAsyncLoadingLayer(progressTarget, progressSelector)
    {
    }
    ~PKStandInMapLayer() override;
    bool init() override;
};
