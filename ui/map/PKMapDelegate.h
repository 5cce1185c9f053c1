#pragma once

class PKAsyncLoadingLayer;
class PKDialogDelegate;
struct PKBarrierInfo;

// What a world map asks of the scene it stands in (the map scene).
class PKMapDelegate {
public:
    // The scene, as the loader that queues the map's resources; dialogs are added to it.
    virtual PKAsyncLoadingLayer* getScene() = 0;
    virtual PKDialogDelegate* getDialogDelegate() = 0;
    // The level the player is at (whose start dialog opens).
    virtual int getCurrentLevel() = 0;
    virtual void setCurrentLevel(int level) = 0;
    // The star or friend-help barrier dialog.
    virtual void openBarrierDialog(PKBarrierInfo* barrier) = 0;
    // The start dialog of the current level.
    virtual void openLevel() = 0;

protected:
    ~PKMapDelegate() = default;
};
