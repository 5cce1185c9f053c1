#pragma once

#include <string>

#include "base/CCObject.h"

// One episode of a world map: its id, name, the level range it holds (written "[first,last]")
// and the drink-machine family its levels place.
class PKMapData : public cocos2d::CCObject {
public:
    static PKMapData* create(int id, const std::string& name, int defaultCookingWareType);

    // "[first,last]": only when both numbers parse do they become the range; null changes
    // nothing.
    void parseLevels(const char* levels);
    int getMapId() const { return id; }
    bool containsLevel(int level) const { return firstLevel <= level && level <= lastLevel; }
    int getDefaultCookingWareType() const { return defaultCookingWareType; }

    int id = 0;
    std::string name;
    int firstLevel = 0;
    int lastLevel = 0;
    int defaultCookingWareType = 0;
};
