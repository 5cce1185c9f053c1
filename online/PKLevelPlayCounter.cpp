/*
 * Names a new play record from the level and its stored count: level 12 with nothing stored gives
 * "Level12-Times1".
 */
#include "online/PKLevelPlayCounter.h"

#include <string>

#include "data/PKGamePlayData.h"
#include "data/PKUserDBObject.h"

namespace {

PKLevelPlayCounter* g_levelPlayCounter = nullptr;

} // namespace

PKLevelPlayCounter* PKLevelPlayCounter::getInstance()
{
    if (!g_levelPlayCounter) g_levelPlayCounter = new PKLevelPlayCounter();
    return g_levelPlayCounter;
}

void PKLevelPlayCounter::purge()
{
    // Deleting null does nothing, so purge may run before the first getInstance or twice in a row.
    delete g_levelPlayCounter;
    g_levelPlayCounter = nullptr;
}

PKGamePlayData* PKLevelPlayCounter::createPlayData(int level)
{
    // Only read here: nothing writes the count, so every play of a level is play 1.
    std::string countKey = "LevelPlayCount" + std::to_string(level);
    int count = PKUserDBObject::getObject("LevelPlayCountObject")->getInt(countKey.c_str(), 0);
    std::string name = "Level" + std::to_string(level) + "-Times" + std::to_string(count + 1);
    return new PKGamePlayData(name.c_str());
}
