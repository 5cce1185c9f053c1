#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/PKIdNamePair.h"
#include "data/PKBarrierInfo.h"
#include "data/PKMapAnimationInfo.h"
#include "data/PKMapDesignInfo.h"
#include "data/PKTransitionCarrierInfo.h"
#include "data/PKWindowViewInfo.h"

struct sqlite3;

// Everything "data/GameConfig/MapDesign.s3db" holds, read once at start-up and kept: how
// each world map is cut into parts, the animations on the maps, the barriers closing each
// episode, the play-screen background of each level range and the transition carriers.
//
// Map designs and barriers are per map type (1 main, 2 Christmas, 3 Festora); their getters
// answer for the data manager's current map type. Records belong to the database and are
// handed out as pointers. Main thread only.
class PKMapDesignDatabase {
public:
    static PKMapDesignDatabase* getInstance();
    static void purge();

    PKMapDesignDatabase(const PKMapDesignDatabase&) = delete;
    PKMapDesignDatabase& operator=(const PKMapDesignDatabase&) = delete;

    // Reads every table and closes the file. False only for a null path: a missing file or
    // table leaves those tables empty.
    bool loadDatabase(const char* path);

    // Null when absent or when the current map type is not 1, 2 or 3.
    PKMapDesignInfo* getMapDesign(int mapId);
    PKMapAnimationInfo* getAnimation(int animId);
    PKMapAnimationInfo* getAnimationByName(const std::string& name);
    // Every map animation, in table order (a repeated id keeps its last row, in the place of
    // its first).
    std::vector<PKMapAnimationInfo*> getAnimations() const;
    PKBarrierInfo* getBarrier(int barrierId);
    // The barrier with the lowest id whose level is the argument, on the current map.
    PKBarrierInfo* getBarrierByLevel(int level);
    // The first window view in table order holding the key; "" when none.
    std::string getWindowTexture(int levelKey) const;
    PKTransitionCarrierInfo* getTransitionCarrier(int animId);
    // The barrier levels, in table order, of map type 3, 2 or, for any other number, the
    // main map.
    const std::vector<int>& getBarrierLevels(int mapType) const;

    // The table holding each map type's parts (for the map scene, which shows every part).
    const std::map<int, std::unique_ptr<PKMapDesignInfo>>& getMapDesigns(int mapType) const;

private:
    PKMapDesignDatabase() = default;
    ~PKMapDesignDatabase() = default;

    // Index 0-2 of the current map type, -1 for any other.
    static int currentSlot();
    static int slot(int mapType);
    void loadMapDesigns(sqlite3* db, const char* table, int index);
    void loadBarriers(sqlite3* db, const char* table, int index);
    void loadAnimations(sqlite3* db);
    void loadWindowViews(sqlite3* db);
    void loadTransitionCarriers(sqlite3* db);

    std::map<int, std::unique_ptr<PKMapDesignInfo>> m_mapDesigns[3];
    std::map<std::string, int> m_animationIds;
    std::map<PKIdNamePair, std::unique_ptr<PKMapAnimationInfo>> m_animations;
    std::vector<int> m_animationOrder;
    std::map<int, std::unique_ptr<PKBarrierInfo>> m_barriers[3];
    std::vector<int> m_barrierLevels[3];
    std::vector<PKWindowViewInfo> m_windowViews;
    std::map<int, std::unique_ptr<PKTransitionCarrierInfo>> m_transitionCarriers;
};
