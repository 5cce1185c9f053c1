#pragma once

#include <map>
#include <set>
#include <string>

#include "base/CCGeometry.h"
#include "core/PKNodeLayout.h"

// One part of a world map as the map design database reads it: its levels, the barrier
// levels it holds (the "barriers" column), its layout file and its picture. The world map
// fills the layout maps once, from the part's layout file, the first time it needs the part;
// the layout itself is never shown, its nodes only place things (their node pointers are
// cleared once read).
struct PKMapDesignInfo {
    bool layoutLoaded = false;
    int mapId = 0;
    std::string mapKey;
    std::set<int> levels;
    std::set<int> barriers;
    std::string jsonFile;
    std::string pngFile;
    // Layout tag 10000 + level -> position of the level's button.
    std::map<int, cocos2d::CCPoint> levelPositions;
    // Layout tags 9001-9999 -> points of the head carrier's path, in tag order.
    std::map<int, cocos2d::CCPoint> carrierPath;
    // Barrier id -> its node.
    std::map<int, PKNodeLayout> barrierLayouts;
    // Layout tags 1001-6999 (animals, armatures, the promotion placeholder).
    std::map<int, PKNodeLayout> decorationLayouts;
    // Layout tags 7001-7999 (still images).
    std::map<int, PKNodeLayout> imageLayouts;
};
