#pragma once

#include <map>

#include "cocos2d.h"

class PKAsyncLoadingLayer;
class PKCookingWare;

// What the boosters and their manager ask of the running play mode.
class PKItemDelegate {
public:
    virtual ~PKItemDelegate() = default;

    // One more use of the booster in the level's play statistics.
    virtual void addItemUseCount(int itemId) = 0;
    // The screen point of a HUD booster slot (1 or 2).
    virtual cocos2d::CCPoint getTopBarPoint(int kind) = 0;
    // Shows a booster's node on the effect layer.
    virtual void addEffectNode(cocos2d::CCNode* node) = 0;
    // The play screen's loader, or null.
    virtual PKAsyncLoadingLayer* getGameLayer() = 0;
    virtual void setNeverBurn(bool on) = 0;
    virtual void setInstaCook(bool on) = 0;
    virtual void setInstantDishActive(bool on) = 0;
    // The level's cooking wares by id.
    virtual std::map<int, PKCookingWare*>* getCookingWares() = 0;
};
