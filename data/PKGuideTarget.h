#pragma once

#include <string>

#include "base/CCGeometry.h"

namespace cocos2d {
class CCNode;
}

// What a guide step points at: item kind 1 gets a round hole in the mask, any other kind a
// rectangular one. Built by the guide runner from a reachable item, or by hand (kind 2,
// key "prop" for a booster slot).
struct PKGuideTarget {
    int itemKind = 0;
    std::string keyName;
    int id = 0;
    cocos2d::CCRect touchRect; // world coordinates
    cocos2d::CCPoint position;

    // A target over a node of a dialog or the HUD (a button, a card): kind 2, key "prop", the
    // node's box on the screen and its centre.
    static PKGuideTarget overNode(cocos2d::CCNode* node);
};
