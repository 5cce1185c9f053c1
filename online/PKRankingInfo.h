#pragma once

#include <string>

#include "base/CCObject.h"

// One entry of a level's friends' ranking.
class PKRankingInfo : public cocos2d::CCObject {
public:
    static PKRankingInfo* create(std::string userId, std::string name, int score, bool isMe);

    int index = 0; // position in the ranking, 0 = best
    std::string userId;
    std::string name;
    int score = 0;
    bool isMe = false;
};
