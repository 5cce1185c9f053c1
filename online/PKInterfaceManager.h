#pragma once

#include "base/CCObject.h"

// Paces the advertising (banner states, interstitials) and the rate prompt.
//
// Offline there are no advertisements to pace; the manager exists from its first use to
// the shutdown purge so the screens that push banner states can reach it.
class PKInterfaceManager : public cocos2d::CCObject {
public:
    static PKInterfaceManager* getInstance();
    static void purge();

private:
    PKInterfaceManager() = default;
    ~PKInterfaceManager() override = default;
};
