#pragma once

#include <string>

#include "base/CCGeometry.h"

// What a head carrier needs to know, in the map container's coordinates: its armature,
// where it waits (the head is picked up 100 above), where it carries the head (the head is
// set out 100 above), where it leaves to, and where the head lands (beside the level after
// the barrier).
struct PKTransitionInfo {
    std::string armatureName;
    std::string armatureFile;
    cocos2d::CCPoint startPoint;
    cocos2d::CCPoint carryPoint;
    cocos2d::CCPoint exitPoint;
    cocos2d::CCPoint landingPoint;
};
