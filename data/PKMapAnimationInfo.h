#pragma once

#include <string>

// An armature placed on a world map: its name and the armature file it comes from.
struct PKMapAnimationInfo {
    int animId = 0;
    std::string animName;
    std::string animPath;
};
