#pragma once

#include "base/CCObject.h"

// Runs the named tutorial guides step by step over the current screen.
//
// The guides themselves come with the play screen and the map; until then the manager only
// exists from its first use to the shutdown purge.
class PKGuideManager : public cocos2d::CCObject {
public:
    static PKGuideManager* getInstance();
    static void purge();

    bool isRunning() const { return false; }

private:
    PKGuideManager() = default;
    ~PKGuideManager() override = default;
};
