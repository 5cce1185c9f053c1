#pragma once

class PKAsyncLoadingLayer;
class PKCookingWare;
class PKCookingwareWastageManager;
class PKFood;

// What a kitchen cooking ware asks of the running play mode. Display wares (dialog
// pictures) have no delegate.
class PKCookingWareDelegate {
public:
    virtual ~PKCookingWareDelegate() = default;

    // The play screen's loader (the ware queues its armature or picture on it), or null.
    virtual PKAsyncLoadingLayer* getGameLayer() = 0;
    // A dish is ready on the ware. A drink machine reports its brew without a dish (null):
    // the drink is made only when it is taken.
    virtual void onFoodCooked(PKCookingWare* ware, PKFood* dish) = 0;
    // The dish on the ware burnt; dish is the burnt dish now shown.
    virtual void onFoodBurnt(PKCookingWare* ware, PKFood* dish) = 0;
    // A dish was taken from the ware; breaksNow when the ware turns broken with it.
    virtual void onWareBroken(PKCookingWare* ware, bool breaksNow) = 0;
    // While the make-food tutorial runs, ready dishes do not burn.
    virtual bool isMakeFoodGuideRunning() = 0;
    // The level's shared breakdown counter, or null (then no ware breaks).
    virtual PKCookingwareWastageManager* getWastageManager() = 0;
};
