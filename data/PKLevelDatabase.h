#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/PKIdNamePair.h"
#include "data/PKGuideRecord.h"
#include "data/PKGuideStep.h"

namespace cocos2d {
class CCArray;
}
struct sqlite3;
struct sqlite3_stmt;
class PKLevelData;

// The read-only front of the level configuration database "data/GameConfig/GameConfig.s3db":
// a level's type, its full record (PKLevelData), each map's level count, the episode lists
// of the three maps and the tutorial guide table.
//
// Map types: 1 main map ("Level", "map"), 2 Christmas ("ChristmasLevel", "ChristmasMap"),
// 3 Festora ("FestoraLevel", "FestoraMap"); 0 means the current map type of the data
// manager. The game language is taken once, at construction, and picks the hint and guide
// text columns (English where a language has none).
//
// The connection stays open with its statements prepared; the application closes it when
// it goes to the background and the next lookup reopens it, rereading the level counts.
// Episodes and guides are read once, by openDatabase. Main thread only.
class PKLevelDatabase {
public:
    enum LevelType {
        kLevelDemo = 1,
        kLevelPractice = 2,
        kLevelFixedTime = 3,
        kLevelFixedCustomer = 4,
        kLevelLostCustomer = 5,
    };

    static PKLevelDatabase* getInstance();
    static void purge();

    PKLevelDatabase(const PKLevelDatabase&) = delete;
    PKLevelDatabase& operator=(const PKLevelDatabase&) = delete;

    // Remembers the path (resolved through the search paths on each opening), opens it and
    // reads the episode lists and the guide table. False for a null path or a file that
    // cannot be opened.
    bool openDatabase(const char* path);
    // True at once while open; otherwise reopens the remembered path, lets the store
    // catalogue reread its unlock table, prepares the statements and rereads the level counts.
    bool prepareStatements();
    // Finalizes the statements and closes the connection: the SQLite close code, 0 when
    // nothing was open. Episodes, guides and level counts stay.
    int closeDatabase();
    bool isOpen() const { return m_db != nullptr; }

    // 1 DEMO ... 5 LOST_CUSTOMER; 0 for an unknown level, map type or type text (TEACHING
    // included: only the level record knows it).
    int getLevelType(int level, int mapType = 0);
    // A new autoreleased record (the caller retains it), or null for a level outside
    // 0..max, a map type other than 1-3 or a row whose type the record does not know. Level 0
    // is the main map's demo level (no row on the other maps), outside the campaign: it
    // plays in the first episode's kitchen.
    PKLevelData* getLevelData(int level, int mapType = 0);
    // The highest level number of the map type's table as read at the last opening (0 when
    // none was read): 3 Festora, 2 Christmas, any other number the main map (0: current).
    // Never opens the database.
    int getMaxLevel(int mapType = 0);
    // Overrides a map's level count (same map-type rule); for callers that run without the
    // database, such as record tests.
    void setMaxLevel(int mapType, int count);

    // The episodes (PKMapData, in table order) of map type 3, 2 or, for any other number, the
    // main map (0: current).
    cocos2d::CCArray* getMaps(int mapType = 0);

    // Guide table: the id of a guide name (0 when absent) and the record of (id, name)
    // (null when absent; pairs compare by id).
    int getGuideId(const std::string& name) const;
    PKGuideRecord* getGuide(const PKIdNamePair& key) const;
    // Both steps at once: null for an unknown name.
    PKGuideRecord* getGuideByName(const std::string& name) const;

    // Reads an episode table ("SELECT id,name_en,name_en,levels,json_file,
    // defaultCookingWareType FROM <table>") into list, retaining each PKMapData.
    static void loadMaps(sqlite3* db, const char* table, cocos2d::CCArray* list);
    // Reads the guide table with the prepared guide statement; nothing while closed.
    void loadGuides();
    // Appends the step a guide-text piece "{text|kind}" describes; nothing for null or "".
    static void parseGuideStep(const char* piece, PKGuideStepList& steps);
    // The language suffix of the hint and guide text columns for a game language.
    static const char* columnSuffix(int gameLanguage);

private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    PKLevelDatabase();
    ~PKLevelDatabase();

    int resolveMapType(int mapType);
    static int slot(int mapType);
    Statement prepare(const std::string& sql);

    std::string m_path;
    sqlite3* m_db = nullptr;
    Statement m_levelStatements[3];
    Statement m_typeStatements[3];
    Statement m_guideStatement;
    int m_language = 1;
    std::map<std::string, int> m_levelTypes;
    int m_maxLevels[3] = {0, 0, 0};
    cocos2d::CCArray* m_maps[3] = {nullptr, nullptr, nullptr};
    std::map<std::string, int> m_guideIds;
    std::map<PKIdNamePair, std::unique_ptr<PKGuideRecord>> m_guides;
};
