#pragma once

#include <string>

// A barrier that closes an episode. Winning `level` starts the barrier instead of opening
// the next level; friends' help (kind 0) or enough stars (kind 1) opens it, or gems at once.
struct PKBarrierInfo {
    enum Kind {
        kRequireFriend = 0,
        kRequireStar = 1,
    };

    int id = 0; // also the layout tag of the barrier's button
    int kind = kRequireFriend;
    int level = 0;
    int starsRequired = 0;
    int gemPrice = 0;
    std::string unlockArmature;
    std::string buttonImage;
};
