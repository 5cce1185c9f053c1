/*
 * Builds one autoreleased ranking entry, whose index stays 0 until a sort numbers it.
 */
#include "online/PKRankingInfo.h"

PKRankingInfo* PKRankingInfo::create(std::string userId, std::string name, int score, bool isMe)
{
    auto* info = new PKRankingInfo();
    info->userId = std::move(userId);
    info->name = std::move(name);
    info->score = score;
    info->isMe = isMe;
    info->autorelease();
    return info;
}
