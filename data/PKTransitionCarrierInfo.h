#pragma once

#include <string>

// The armature that carries the player across the map after a level.
struct PKTransitionCarrierInfo {
    int animId = 0;
    int level = 0;
    std::string animName;
    std::string animPath;
};
