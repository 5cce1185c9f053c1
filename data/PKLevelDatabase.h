#pragma once

// The level configuration database "data/GameConfig/GameConfig.s3db".
//
// Only the level counts are held here so far: the record layer needs them to keep the open
// level inside a map. The counts are read when the database is opened (setMaxLevel records
// them); until then every map has 0 levels and callers use their own fallbacks.
class PKLevelDatabase {
public:
    static PKLevelDatabase* getInstance();
    static void purge();

    PKLevelDatabase(const PKLevelDatabase&) = delete;
    PKLevelDatabase& operator=(const PKLevelDatabase&) = delete;

    // The highest level number of the map type's table as read at the last opening (0 when
    // none was read): 3 Festora, 2 Christmas, any other number the main map. Never opens the
    // database.
    int getMaxLevel(int mapType = 0) const;
    // Records a map's level count as read from its table (same map-type rule).
    void setMaxLevel(int mapType, int count);

private:
    PKLevelDatabase() = default;
    static int slot(int mapType);

    int m_maxLevels[3] = {0, 0, 0};
};
