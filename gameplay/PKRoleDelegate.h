#pragma once

#include <string>

class PKAsyncLoadingLayer;
class PKReachableItem;

// What the chef asks of the running play mode.
class PKRoleDelegate {
public:
    virtual ~PKRoleDelegate() = default;

    // The walking point the chef starts at and returns to ("rp3" in the play-screen layout).
    virtual std::string getRoleStartPoint() = 0;
    // The chef reached an item the player sent him to (not reported once the level ended).
    virtual void onRoleReachItem(PKReachableItem* item) = 0;
    // The chef's victory or fail animation has completed: the level can be settled.
    virtual void onRoleEndFinished() = 0;
    // The play screen's loader, or null.
    virtual PKAsyncLoadingLayer* getGameLayer() = 0;
};
