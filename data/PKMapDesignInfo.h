#pragma once

#include <map>
#include <set>
#include <string>

#include "base/CCGeometry.h"
#include "core/PKNodeLayout.h"

// One part of a world map as the map design database reads it. The layout maps and the flag
// start empty: the world map fills them from the part's layout file the first time it
// shows the part (levels by tag - 10000, barriers by tag, animations by tag / 10).
struct PKMapDesignInfo {
    bool layoutLoaded = false;
    int mapId = 0;
    std::string mapKey;
    std::set<int> levels;
    std::set<int> barriers;
    std::string jsonFile;
    std::string pngFile;
    std::map<int, cocos2d::CCPoint> levelPositions;
    std::map<int, cocos2d::CCPoint> tagPositions;
    std::map<int, PKNodeLayout> barrierLayouts;
    std::map<int, PKNodeLayout> animationLayouts;
    std::map<int, PKNodeLayout> otherLayouts;
};
