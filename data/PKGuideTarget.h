#pragma once

#include <string>

#include "base/CCGeometry.h"

// What a guide step points at: item kind 1 gets a round hole in the mask, any other kind a
// rectangular one. Built by the guide runner from a reachable item, or by hand (kind 2,
// key "prop" for a booster slot).
struct PKGuideTarget {
    int itemKind = 0;
    std::string keyName;
    int id = 0;
    cocos2d::CCRect touchRect; // world coordinates
    cocos2d::CCPoint position;
};
