#pragma once

#include <vector>

#include "base/CCGeometry.h"

namespace cocos2d {
class CCNode;
}

// The screen a tutorial guide shows on: the guide runner hands it its mask and speech
// bubble, and the screen puts them above everything else it shows.
class PKGuideDelegate {
public:
    virtual void addGuideNode(cocos2d::CCNode* node, int zOrder) = 0;

    // The screen's say on a step's spotlight (world coordinates), before it is cut: the hole
    // may grow to hold whole what it would otherwise cut in two, `aim` (the hole at first)
    // becomes the box of the item shown, at which the arrow points, and `keepClear` gets
    // what the arrow must not lie on. A screen that knows nothing of its items leaves them.
    virtual void fitGuideSpotlight(cocos2d::CCRect& hole, cocos2d::CCRect& aim, std::vector<cocos2d::CCRect>& keepClear)
    {
    }

protected:
    // Never deleted through this interface.
    ~PKGuideDelegate() = default;
};
