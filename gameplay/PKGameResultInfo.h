#pragma once

#include <string>
#include <vector>

#include "base/CCObject.h"
#include "data/PKLevelReward.h"

// The result of one attempt at a level, handed to the continue dialog and to the play
// screen's level end (and from there to the win and fail dialogs). Created autoreleased;
// whoever keeps it retains it. It owns copies of everything it carries, so it outlives the
// play mode that built it.
class PKGameResultInfo : public cocos2d::CCObject {
public:
    static PKGameResultInfo* create()
    {
        auto* info = new PKGameResultInfo();
        info->autorelease();
        return info;
    }

    int level = 0;
    int firstStarScore = 0;
    int score = 0;
    // Best score and stars before this attempt.
    int bestScore = 0;
    int bestStars = 0;
    // 0 to 3; filled only when the level is settled.
    int stars = 0;
    int levelType = 0;
    // The required dish or customer key; empty without a requirement.
    std::string requirementKey;
    unsigned int requiredCount = 0;
    unsigned int requiredProgress = 0;
    // First-clear rewards; empty when the level already had a star. The win dialog empties
    // it after showing it once.
    std::vector<PKLevelReward> rewards;
    // Names of the friend customers served in this attempt.
    std::vector<std::string> servedFriends;

    bool isWon() const { return stars >= 1 && requiredProgress >= requiredCount; }
};
