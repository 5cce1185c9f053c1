/*
 * Checks how the map design database loads its tables and answers lookups by id, name, level and
 * level key. The tests point the search path at a folder, load the database by its relative path
 * and then query the shared instance. Map parts and single barriers are looked up without naming a
 * map, so a test first sets the map type in PKDataManager, which those answers depend on. Small
 * databases built from SQL cover the edge cases, and the last test compares the lookups with rows
 * read from the built content directly through SQLite.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/PKDataManager.h"
#include "data/PKMapDesignDatabase.h"
#include "data/PKUserDBObject.h"
#include "levels_test_support.h"
#include "platform/CCFileUtils.h"

using cocos2d::CCFileUtils;
using levels_test::queryColumn;

namespace {

constexpr const char* kMapDesignDatabase = "data/GameConfig/MapDesign.s3db";

// Only the table name varies, so the main and Christmas tables share one layout. The levels and
// barriers columns are text holding comma-separated numbers, which the loader has to split.
std::string designTable(const char* name)
{
    return std::string("CREATE TABLE ") + name +
           " (mapId INTEGER, mapKey TEXT, levels TEXT, barriers TEXT, jsonFile TEXT, pngFile TEXT);";
}

// The type column holds a word, not a number; the Barriers test checks which kind each word
// becomes.
std::string barrierTable(const char* name)
{
    return std::string("CREATE TABLE ") + name +
           " (id INTEGER, type TEXT, level INTEGER, starsRequired INTEGER, gemPrice INTEGER, unlockArmature TEXT, buttonImage TEXT);";
}

// The edge cases of the map design tables; the Festora tables are missing.
std::string mapDesignFixtureSql()
{
    // The pieces are simply joined and then run between BEGIN and COMMIT by writeDatabase, so each
    // statement must end with its own semicolon.
    std::string sql;
    sql += designTable("mapDesign") + designTable("christmasMapDesign");
    sql += "INSERT INTO mapDesign VALUES (1,'part1','1,2,3',NULL,'maps/part1.json','maps/part1.png');";
    // The levels text has an empty item between its commas. Id 2 comes again in the next row,
    // whose NULL lists show that a replacement keeps nothing of this row.
    sql += "INSERT INTO mapDesign VALUES (2,'part2','4,,5','8011,8012','maps/part2.json','maps/part2.png');";
    sql += "INSERT INTO mapDesign VALUES (2,'part2b',NULL,NULL,'maps/part2b.json','maps/part2b.png');";
    sql += "INSERT INTO christmasMapDesign VALUES (1,'xmas1','1,2',NULL,'maps/christmas/part1.json','maps/christmas/part1.png');";
    sql += "CREATE TABLE mapAnimations (animId INTEGER, animName TEXT, animPath TEXT);";
    sql += "INSERT INTO mapAnimations VALUES (101,'bird','maps/animations/bird/bird.ExportJson');";
    sql += "INSERT INTO mapAnimations VALUES (110,'rabbit','maps/animations/rabbit/rabbit.ExportJson');";
    sql += barrierTable("barriers") + barrierTable("christmasBarriers");
    // Row 8012 goes in before 8011 at the same level 15, so table order and id order differ. That
    // lets the test tell "lowest id" from "first row".
    sql += "INSERT INTO barriers VALUES (8012,'REQUIRE_STAR',15,30,20,'unlockB','b.png');";
    sql += "INSERT INTO barriers VALUES (8011,'REQUIRE_FRIEND',15,0,10,'unlockA','a.png');";
    sql += "INSERT INTO barriers VALUES (8013,'SOMETHING',30,0,10,NULL,NULL);";
    sql += "INSERT INTO barriers VALUES (8014,NULL,45,0,10,NULL,NULL);";
    sql += "INSERT INTO christmasBarriers VALUES (8011,'REQUIRE_STAR',10,20,15,'unlockX','x.png');";
    sql += "CREATE TABLE windowView (containLevels TEXT, texturePath TEXT);";
    // The ranges 1-10 and 5-20 share the keys 5 to 10, so a key such as 7 shows which row wins.
    sql += "INSERT INTO windowView VALUES ('1-10','first.png');";
    sql += "INSERT INTO windowView VALUES ('5-20','second.png');";
    sql += "INSERT INTO windowView VALUES ('25','nodash.png');";
    sql += "INSERT INTO windowView VALUES ('10001-10010','xmas.png');";
    sql += "CREATE TABLE transitionCarriers (animId INTEGER, animName TEXT, animPath TEXT, level INTEGER);";
    sql += "INSERT INTO transitionCarriers VALUES (900,'balloon','maps/animations/balloon/balloon.ExportJson',15);";
    return sql;
}

// GoogleTest builds a new fixture object for each test, so each test gets its own scratch folder.
// The folder is deleted with the object, after TearDown has purged the singletons.
class MapDesignDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the test body runs, so that player records land in the scratch folder.
        CCFileUtils::sharedFileUtils()->setWritablePath((m_folder.path() / "docs").string());
        resetSingletons();
    }
    void TearDown() override { resetSingletons(); }
    // Runs before and after each test. The first purge drops whatever earlier tests left, such as
    // a map type in PKDataManager; the second keeps data loaded here from reaching the next test.
    static void resetSingletons()
    {
        PKMapDesignDatabase::purge();
        PKDataManager::purge();
        PKUserDBObject::purgeAll();
    }
    // The file must exist and the search path must be set before loadDatabase can resolve the
    // relative name. ASSERT_TRUE returns from this helper only, so after a failed load the calling
    // test still runs on.
    void loadFixture()
    {
        m_folder.writeDatabase(kMapDesignDatabase, mapDesignFixtureSql());
        CCFileUtils::sharedFileUtils()->setSearchPaths({m_folder.path().string()});
        ASSERT_TRUE(db()->loadDatabase(kMapDesignDatabase));
    }
    static void setMapType(int type) { PKDataManager::getInstance()->setMapType(type); }
    PKMapDesignDatabase* db() { return PKMapDesignDatabase::getInstance(); }

    levels_test::TempFolder m_folder;
};

TEST_F(MapDesignDatabase, NullPathAndMissingFile)
{
    // A null path is refused, but a file that doesn't exist counts as loaded: the result is true
    // and the lookups answer with null, an empty string or an empty list.
    EXPECT_FALSE(db()->loadDatabase(nullptr));
    CCFileUtils::sharedFileUtils()->setSearchPaths({m_folder.path().string()});
    EXPECT_TRUE(db()->loadDatabase("data/GameConfig/none.s3db"));
    setMapType(1);
    EXPECT_EQ(db()->getMapDesign(1), nullptr);
    EXPECT_EQ(db()->getAnimation(101), nullptr);
    EXPECT_EQ(db()->getWindowTexture(1), "");
    EXPECT_TRUE(db()->getBarrierLevels(1).empty());
}

TEST_F(MapDesignDatabase, MapDesignsFollowTheCurrentMapType)
{
    loadFixture();
    setMapType(1);
    PKMapDesignInfo* part = db()->getMapDesign(1);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->mapKey, "part1");
    EXPECT_EQ(part->levels, (std::set<int> {1, 2, 3}));
    EXPECT_TRUE(part->barriers.empty());
    EXPECT_EQ(part->jsonFile, "maps/part1.json");
    EXPECT_EQ(part->pngFile, "maps/part1.png");
    // Loading the database records only where the layout file is; the layout and its level
    // positions are not read at this point.
    EXPECT_FALSE(part->layoutLoaded);
    EXPECT_TRUE(part->levelPositions.empty());

    // A later row with the same id replaces the earlier one; a NULL levels text is empty.
    PKMapDesignInfo* replaced = db()->getMapDesign(2);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->mapKey, "part2b");
    EXPECT_TRUE(replaced->levels.empty());

    // Changing the map type needs no reload, because one load has read the tables of both maps. Id
    // 1 now gives the Christmas part, and id 2 gives null as it exists only in the main table.
    setMapType(2);
    ASSERT_NE(db()->getMapDesign(1), nullptr);
    EXPECT_EQ(db()->getMapDesign(1)->mapKey, "xmas1");
    EXPECT_EQ(db()->getMapDesign(2), nullptr);
    setMapType(3);
    EXPECT_EQ(db()->getMapDesign(1), nullptr); // no Festora table
    // A map type without tables finds nothing by id or level here, whereas getBarrierLevels(4)
    // falls back to the main list.
    setMapType(4);
    EXPECT_EQ(db()->getMapDesign(1), nullptr);
    EXPECT_EQ(db()->getBarrier(8011), nullptr);
    EXPECT_EQ(db()->getBarrierByLevel(15), nullptr);
}

TEST_F(MapDesignDatabase, Barriers)
{
    loadFixture();
    setMapType(1);
    PKBarrierInfo* friendBarrier = db()->getBarrier(8011);
    ASSERT_NE(friendBarrier, nullptr);
    EXPECT_EQ(friendBarrier->kind, PKBarrierInfo::kRequireFriend);
    EXPECT_EQ(friendBarrier->level, 15);
    EXPECT_EQ(friendBarrier->gemPrice, 10);
    EXPECT_EQ(friendBarrier->unlockArmature, "unlockA");
    EXPECT_EQ(friendBarrier->buttonImage, "a.png");
    EXPECT_EQ(db()->getBarrier(8012)->kind, PKBarrierInfo::kRequireStar);
    EXPECT_EQ(db()->getBarrier(8012)->starsRequired, 30);
    EXPECT_EQ(db()->getBarrier(8013)->kind, PKBarrierInfo::kRequireFriend); // unknown word
    EXPECT_EQ(db()->getBarrier(8014)->kind, PKBarrierInfo::kRequireFriend); // NULL
    EXPECT_EQ(db()->getBarrier(9999), nullptr);

    // Two barriers at level 15: the lower id.
    ASSERT_NE(db()->getBarrierByLevel(15), nullptr);
    EXPECT_EQ(db()->getBarrierByLevel(15)->id, 8011);
    EXPECT_EQ(db()->getBarrierByLevel(16), nullptr);

    // Levels in table row order; any other map type gives the main list.
    EXPECT_EQ(db()->getBarrierLevels(1), (std::vector<int> {15, 15, 30, 45}));
    EXPECT_EQ(db()->getBarrierLevels(0), db()->getBarrierLevels(1));
    EXPECT_EQ(db()->getBarrierLevels(4), db()->getBarrierLevels(1));
    EXPECT_EQ(db()->getBarrierLevels(2), (std::vector<int> {10}));
    // Type 3 is a known map whose table is absent from the fixture, so its list is empty instead
    // of falling back to the main one.
    EXPECT_TRUE(db()->getBarrierLevels(3).empty());

    // The same id answers differently on another map.
    setMapType(2);
    ASSERT_NE(db()->getBarrier(8011), nullptr);
    EXPECT_EQ(db()->getBarrier(8011)->kind, PKBarrierInfo::kRequireStar);
    EXPECT_EQ(db()->getBarrierByLevel(10)->id, 8011);
    EXPECT_EQ(db()->getBarrierByLevel(15), nullptr);
}

TEST_F(MapDesignDatabase, WindowViewsAnimationsAndCarriers)
{
    loadFixture();
    struct Case {
        int key;
        const char* texture;
    };
    // No map type is set, since the key itself tells the maps apart: 10005 lies in 10001-10010.
    // Both ends of a range count, so 10 still matches 1-10, 11 matches only 5-20, and 21 matches
    // nothing.
    const Case cases[] = {
        {1, "first.png"},   {7, "first.png"} /* overlap: the earlier row */, {10, "first.png"}, {11, "second.png"},
        {21, ""},           {25, ""} /* "25" has no '-': 25..0 holds nothing */, {10005, "xmas.png"}, {20005, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(db()->getWindowTexture(c.key), c.texture) << c.key;
    }

    ASSERT_NE(db()->getAnimation(110), nullptr);
    EXPECT_EQ(db()->getAnimation(110)->animName, "rabbit");
    EXPECT_EQ(db()->getAnimation(110)->animPath, "maps/animations/rabbit/rabbit.ExportJson");
    // Compares pointers: the lookup by name must return the same object as the lookup by id, not
    // just one with equal text.
    EXPECT_EQ(db()->getAnimationByName("bird"), db()->getAnimation(101));
    EXPECT_EQ(db()->getAnimationByName("cat"), nullptr);
    EXPECT_EQ(db()->getAnimation(102), nullptr);

    PKTransitionCarrierInfo* carrier = db()->getTransitionCarrier(900);
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->level, 15);
    EXPECT_EQ(carrier->animName, "balloon");
    EXPECT_EQ(db()->getTransitionCarrier(901), nullptr);
}

TEST_F(MapDesignDatabase, BuiltDatabasePerMapType)
{
    std::string resources = levels_test::builtResources();
    // The path is empty when KITCHEN_RESOURCES is unset or holds no GameConfig.s3db. The test then
    // fails here and is not skipped.
    ASSERT_FALSE(resources.empty()) << "no built content at KITCHEN_RESOURCES (target content)";
    CCFileUtils::sharedFileUtils()->setSearchPaths({resources});
    ASSERT_TRUE(db()->loadDatabase(kMapDesignDatabase));
    std::string file = resources + "/" + kMapDesignDatabase;

    const char* designTables[] = {"mapDesign", "christmasMapDesign", "festoraMapDesign"};
    const char* barrierTables[] = {"barriers", "christmasBarriers", "festoraBarriers"};
    // These arrays are indexed by type - 1. Type 2 reads christmasMapDesign and christmasBarriers,
    // and its level 1 has the key 10000 + 1 = 10001.
    const int levelKeyBase[] = {0, 10000, 20000};
    for (int type = 1; type <= 3; ++type) {
        setMapType(type);
        // Ids and keys come from two queries and are paired by index, which relies on both
        // returning the rows in the same order.
        std::vector<std::string> ids = queryColumn(file, std::string("SELECT mapId FROM ") + designTables[type - 1]);
        std::vector<std::string> keys = queryColumn(file, std::string("SELECT mapKey FROM ") + designTables[type - 1]);
        ASSERT_FALSE(ids.empty()) << type;
        EXPECT_EQ(db()->getMapDesigns(type).size(), ids.size());
        for (size_t i = 0; i < ids.size(); ++i) {
            PKMapDesignInfo* part = db()->getMapDesign(std::stoi(ids[i]));
            ASSERT_NE(part, nullptr) << type << "/" << ids[i];
            EXPECT_EQ(part->mapKey, keys[i]);
            EXPECT_FALSE(part->levels.empty());
            for (int barrier : part->barriers) EXPECT_GT(barrier, 0);
        }

        std::vector<std::string> barrierIds = queryColumn(file, std::string("SELECT id FROM ") + barrierTables[type - 1]);
        std::vector<std::string> barrierLevels = queryColumn(file, std::string("SELECT level FROM ") + barrierTables[type - 1]);
        // An ASSERT because the loop below indexes getBarrierLevels(type) by row number; with
        // unequal sizes it could read past the end.
        ASSERT_EQ(db()->getBarrierLevels(type).size(), barrierLevels.size());
        for (size_t i = 0; i < barrierIds.size(); ++i) {
            PKBarrierInfo* barrier = db()->getBarrier(std::stoi(barrierIds[i]));
            ASSERT_NE(barrier, nullptr);
            EXPECT_EQ(barrier->level, std::stoi(barrierLevels[i]));
            EXPECT_EQ(db()->getBarrierLevels(type)[i], barrier->level);
            // Checks only that some barrier is found: where two share a level, the lookup returns
            // the one with the lower id, which need not be this row.
            EXPECT_NE(db()->getBarrierByLevel(barrier->level), nullptr);
            EXPECT_FALSE(barrier->buttonImage.empty());
        }
        // Level 1 of every map has a play-screen background.
        EXPECT_FALSE(db()->getWindowTexture(levelKeyBase[type - 1] + 1).empty()) << type;
    }
    // Animations and carriers have one table for all maps, so they are checked once, outside the
    // loop, with the map type still at 3.
    for (const std::string& name : queryColumn(file, "SELECT animName FROM mapAnimations")) {
        ASSERT_NE(db()->getAnimationByName(name), nullptr) << name;
        EXPECT_FALSE(db()->getAnimationByName(name)->animPath.empty());
    }
    for (const std::string& id : queryColumn(file, "SELECT animId FROM transitionCarriers")) {
        EXPECT_NE(db()->getTransitionCarrier(std::stoi(id)), nullptr) << id;
    }
}

} // namespace
