/*
 * Checks the reading of levels, episodes and guides from two sources: a small database built from
 * SQL with odd and broken rows, and the built content, which is compared with direct queries on
 * the same file. A test picks its source, which sets the search paths, and then opens the database
 * through the shared instance. The device language is set before opening, because it picks the
 * hint and guide text columns. Database, catalogues and user records are singletons, so setup and
 * teardown purge them to keep tests apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/CCArray.h"
#include "base/CCAutoreleasePool.h"
#include "data/PKDataManager.h"
#include "data/PKItemsManager.h"
#include "data/PKLevelData.h"
#include "data/PKLevelDatabase.h"
#include "data/PKMapData.h"
#include "data/PKMaterialManager.h"
#include "data/PKStoreManager.h"
#include "data/PKUserDBObject.h"
#include "levels_test_support.h"
#include "platform/CCFileUtils.h"

using cocos2d::CCFileUtils;
using cocos2d::CCPoolManager;
using levels_test::queryColumn;

namespace {

// Relative path, found through the search paths. The fixture is written under the same path, so
// both sources open with the same call.
constexpr const char* kDatabase = "data/GameConfig/GameConfig.s3db";

// Both level tables of the fixture share these 21 columns. The inserts below name no columns, so
// each must list 21 values in exactly this order.
const char* kLevelColumns =
    "(level INTEGER, type TEXT, total INTEGER, star_score TEXT, orders TEXT, special_orders TEXT, guide_orders TEXT,"
    " max_order INTEGER, order_interval TEXT, first_arrival TEXT, waiting_time_decay TEXT, secret_customers TEXT,"
    " mucky_interval TEXT, broken_interval TEXT, requirement TEXT, organic_materials TEXT,"
    " required_kitchenware INTEGER, unlock INTEGER, rewards TEXT, hint_en TEXT, hint_cn TEXT)";

// A small level database with the cases the shipped content avoids. It has only English and
// Simplified Chinese hints, and no Festora tables.
std::string fixtureSql()
{
    std::string sql;
    sql += std::string("CREATE TABLE Level ") + kLevelColumns + ";";
    sql += std::string("CREATE TABLE ChristmasLevel ") + kLevelColumns + ";";
    // A teaching level whose hints are NULL in both languages. It serves to show that NULL still
    // gives a hint, and that this type is not reported as a level type.
    sql += "INSERT INTO Level VALUES (1,'TEACHING',5,'1;2;3','(Fried egg,Kid,1.0)',NULL,'(Fried egg,Kid)',1,'5,8','1',"
           "NULL,NULL,NULL,NULL,NULL,NULL,0,0,NULL,NULL,NULL);";
    // The well-formed row, with every column filled. Several values are awkward on purpose: a
    // reversed special range, empty arrival times, trailing semicolons and an unknown reward.
    sql += "INSERT INTO Level VALUES (2,'FIXED_TIME',90,'10;20;30','(Burger,Kid,2.5,1);(Burger&Cola,Lady,1.0,0);(Cola,Kid,4.0)',"
           "'([3,1],Soup,Kid)','(Soup,Kid)',3,'4,7','2,,5,','4,0.9','Kid;','9,3','9,3','Burger*3','Egg;',4001,4002,"
           "'(coin*100);(nothing*1)','(2005|Try again)','(2005|再试一次)');";
    // A row that exists but whose type text is unknown, so no record can be made from it.
    sql += "INSERT INTO Level VALUES (3,'BOGUS',5,NULL,NULL,NULL,NULL,1,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,0,0,NULL,NULL,NULL);";
    // No row for 4: the level lies inside 1..max without one.
    sql += "INSERT INTO Level VALUES (5,'DEMO',5,'a;b',NULL,NULL,NULL,1,'x','x','x',NULL,'x','x','x',NULL,0,0,'x','x',NULL);";
    // Sets the maximum to 30 although most numbers below it have no row. Its number also lies
    // outside the range of every episode.
    sql += "INSERT INTO Level VALUES (30,'LOST_CUSTOMER',3,NULL,NULL,NULL,NULL,1,NULL,NULL,'4,0.9',NULL,NULL,NULL,NULL,NULL,0,5001,NULL,'',NULL);";
    sql += "INSERT INTO ChristmasLevel VALUES (1,'FIXED_CUSTOMER',5,NULL,NULL,NULL,NULL,1,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,0,0,NULL,'(1001|Snow)',NULL);";
    sql += "CREATE TABLE map (id INTEGER, name_en TEXT, levels TEXT, json_file TEXT, defaultCookingWareType INTEGER);";
    // The first two ranges overlap on levels 3 to 5. The other two cannot be read as a range: one
    // has a single number, the other is NULL.
    sql += "INSERT INTO map VALUES (1,'First','[1,5]','a.json',4200);";
    sql += "INSERT INTO map VALUES (2,'Overlap','[3,6]','b.json',0);";
    sql += "INSERT INTO map VALUES (3,'Single','[7]','c.json',0);";
    sql += "INSERT INTO map VALUES (4,'Broken',NULL,'d.json',0);";
    sql += "CREATE TABLE ChristmasMap (id INTEGER, name_en TEXT, levels TEXT, json_file TEXT, defaultCookingWareType INTEGER);";
    // The ware type 4210 differs from the main map's 4200, so a test can see which of the two a
    // seasonal level receives.
    sql += "INSERT INTO ChristmasMap VALUES (101,'Snow','[1,2]','x.json',4210);";
    // No primary key here, so one id can repeat.
    sql += "CREATE TABLE Guides (guideID INTEGER, GuideName TEXT, text_en TEXT, text_cn TEXT);";
    // The doubled semicolon leaves an empty piece that must not become a step. The Chinese text
    // has one step where the English has two, so the languages cannot be mixed up unnoticed.
    sql += "INSERT INTO Guides VALUES (1,'Two','{Hello|step};;{World|intro}','{你好|introNext}');";
    sql += "INSERT INTO Guides VALUES (2,'Five','abcde','abcde');";
    sql += "INSERT INTO Guides VALUES (3,'Empty',NULL,NULL);";
    sql += "INSERT INTO Guides VALUES (4,'Long','{" + std::string(600, 'x') + "|intro}',NULL);";
    std::string wide;
    // This character takes three bytes in UTF-8, so the text is about 900 bytes. The single x
    // before it shifts the characters, so that the 499-byte limit falls inside one of them.
    for (int i = 0; i < 300; ++i) wide += "你";
    sql += "INSERT INTO Guides VALUES (6,'LongWide','{x" + wide + "|intro}',NULL);";
    sql += "INSERT INTO Guides VALUES (5,'Kinds','{a|introNext};{b|introStep};{c|intro};{d|step};{e|other};{f}',NULL);";
    // Repeats id 2 under another name, and so collides with "Five" above.
    sql += "INSERT INTO Guides VALUES (2,'Dup','{Again|introNext}',NULL);";
    return sql;
}

class LevelDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Files that are written go into this test's own temporary folder. The path is set before
        // the purge, so singletons made afterwards start with it.
        CCFileUtils::sharedFileUtils()->setWritablePath((m_folder.path() / "docs").string());
        resetSingletons();
        levels_test::useDeviceLanguage("en");
    }
    void TearDown() override
    {
        resetSingletons();
        levels_test::restoreDeviceLanguage();
        CCPoolManager::sharedPoolManager()->pop();
    }
    // Purges the singletons whether or not the test used them. The store belongs here even for
    // tests that never load it, since opening the level database also gives it the unlock levels.
    static void resetSingletons()
    {
        PKLevelDatabase::purge();
        PKStoreManager::purge();
        PKMaterialManager::purge();
        PKItemsManager::purge();
        PKDataManager::purge();
        PKUserDBObject::purgeAll();
    }
    void useFixture()
    {
        m_folder.writeDatabase(kDatabase, fixtureSql());
        // Replaces the search paths rather than adding to them, so a file missing from the fixture
        // cannot be found in the built content instead.
        CCFileUtils::sharedFileUtils()->setSearchPaths({m_folder.path().string()});
    }
    bool useBuiltContent()
    {
        m_resources = levels_test::builtResources();
        // Leaves the search paths alone when there is no content; the callers assert on the result
        // and stop there.
        if (m_resources.empty()) return false;
        CCFileUtils::sharedFileUtils()->setSearchPaths({m_resources});
        return true;
    }
    // Full path for direct queries. It is only usable after useBuiltContent has filled
    // m_resources.
    std::string builtFile() const { return m_resources + "/" + kDatabase; }
    // Asked for anew on each call and not stored, because a test may purge the instance halfway
    // and go on with a new one.
    PKLevelDatabase* db() { return PKLevelDatabase::getInstance(); }

    levels_test::TempFolder m_folder;
    std::string m_resources;
};

// ---- the fixture: edge cases ------------------------------------------------------------

TEST_F(LevelDatabase, OpenFailsForNullOrMissingFiles)
{
    CCFileUtils::sharedFileUtils()->setSearchPaths({m_folder.path().string()});
    EXPECT_FALSE(db()->openDatabase(nullptr));
    EXPECT_FALSE(db()->openDatabase("data/GameConfig/none.s3db"));
    // With nothing open, reads answer with null or 0 instead of failing, and closing still reports
    // 0.
    EXPECT_EQ(db()->getLevelData(1, 1), nullptr);
    EXPECT_EQ(db()->getLevelType(1, 1), 0);
    EXPECT_EQ(db()->getMaxLevel(1), 0);
    EXPECT_EQ(db()->closeDatabase(), 0);
}

TEST_F(LevelDatabase, FixtureLevelsAndBounds)
{
    useFixture();
    ASSERT_TRUE(db()->openDatabase(kDatabase));
    // The maximum is the highest level number, not the number of rows: five rows give 30.
    EXPECT_EQ(db()->getMaxLevel(1), 30);
    EXPECT_EQ(db()->getMaxLevel(2), 1);
    EXPECT_EQ(db()->getMaxLevel(3), 0); // no Festora table
    // There is no map type 4. The maximum falls back to the main map's, but reading a level or its
    // type with 4 finds nothing, as checked below.
    EXPECT_EQ(db()->getMaxLevel(4), 30);

    // The numbers on either side of the fixture's levels. Level 0 is not ruled out as such, since
    // the shipped main map has one; this table merely has no row for it.
    EXPECT_EQ(db()->getLevelData(0, 1), nullptr);
    EXPECT_EQ(db()->getLevelData(31, 1), nullptr);
    EXPECT_EQ(db()->getLevelData(4, 1), nullptr); // no row
    EXPECT_EQ(db()->getLevelData(3, 1), nullptr); // unknown type text
    EXPECT_EQ(db()->getLevelData(1, 4), nullptr);
    EXPECT_EQ(db()->getLevelType(1, 4), 0);
    EXPECT_EQ(db()->getLevelData(1, 3), nullptr);

    // TEACHING is a record type but not a level type.
    PKLevelData* teaching = db()->getLevelData(1, 1);
    ASSERT_NE(teaching, nullptr);
    EXPECT_EQ(teaching->type, 6);
    // 0 is also the answer for a missing row, as for level 4 below, so it does not prove that the
    // level is absent.
    EXPECT_EQ(db()->getLevelType(1, 1), 0);
    EXPECT_EQ(db()->getLevelType(2, 1), 3);
    EXPECT_EQ(db()->getLevelType(5, 1), 1);
    EXPECT_EQ(db()->getLevelType(4, 1), 0);
}

TEST_F(LevelDatabase, FixtureRecordColumns)
{
    useFixture();
    ASSERT_TRUE(db()->openDatabase(kDatabase));
    PKLevelData* data = db()->getLevelData(2, 1);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->level, 2);
    EXPECT_EQ(data->total, 90);
    EXPECT_EQ(data->starScores, (std::array<int, 3> {10, 20, 30}));
    EXPECT_EQ(data->orders.size(), 3u);
    // Cola has the weight 1.0 + 4.0 and Burger 2.5 + 1.0, so Cola comes first. Soup follows from
    // the special order, and the guide order for the same dish adds nothing.
    EXPECT_EQ(data->foods, (std::vector<std::string> {"Cola", "Burger", "Soup"}));
    ASSERT_EQ(data->specialOrders.size(), 1u);
    EXPECT_EQ(data->specialOrders[0].rangeFirst, 3);
    EXPECT_EQ(data->guideOrders.size(), 1u);
    EXPECT_EQ(data->maxOrder, 3);
    EXPECT_FLOAT_EQ(data->orderIntervalMin, 4.f);
    EXPECT_FLOAT_EQ(data->orderIntervalMax, 7.f);
    EXPECT_EQ(data->arrivalTimes, (std::vector<float> {2.f, 0.f, 5.f}));
    EXPECT_EQ(data->decayEvery, 4);
    EXPECT_EQ(data->secretCustomers, (std::vector<std::string> {"Kid", ""}));
    // The column says "9,3"; the record holds the pair in rising order.
    EXPECT_EQ(data->muckyMin, 3);
    EXPECT_EQ(data->brokenMax, 9);
    EXPECT_EQ(data->requirementName, "Burger");
    EXPECT_EQ(data->requirementCount, 3);
    EXPECT_EQ(data->organicMaterials, (std::vector<std::string> {"Egg", ""}));
    EXPECT_EQ(data->requiredKitchenware, 4001);
    EXPECT_EQ(data->unlockId, 4002);
    // Only the coins remain, because "nothing" names no reward. Currency words resolve here
    // although this test loads no material or store catalogue.
    ASSERT_EQ(data->rewards.size(), 1u);
    EXPECT_EQ(data->rewards[0].id, 6001);
    ASSERT_TRUE(data->hint.has_value());
    EXPECT_EQ(data->hint->id, 2005);
    EXPECT_EQ(data->hint->text, "Try again");

    // Malformed columns leave the defaults; a NULL hint column still gives an empty hint.
    PKLevelData* bad = db()->getLevelData(5, 1);
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->starScores, (std::array<int, 3> {0, 0, 0}));
    EXPECT_FLOAT_EQ(bad->orderIntervalMax, 0.f);
    // An unreadable arrival still counts as one customer, at time 0, whereas the other broken
    // columns fall back to their defaults.
    EXPECT_EQ(bad->arrivalTimes, (std::vector<float> {0.f}));
    EXPECT_EQ(bad->decayEvery, -1);
    EXPECT_EQ(bad->muckyMax, 0);
    EXPECT_EQ(bad->requirementName, "None");
    EXPECT_TRUE(bad->rewards.empty());
    ASSERT_TRUE(bad->hint.has_value());
    EXPECT_EQ(bad->hint->id, 0);
    ASSERT_TRUE(db()->getLevelData(1, 1)->hint.has_value());
    EXPECT_EQ(db()->getLevelData(1, 1)->hint->text, "");
}

TEST_F(LevelDatabase, FixtureEpisodes)
{
    useFixture();
    ASSERT_TRUE(db()->openDatabase(kDatabase));
    cocos2d::CCArray* maps = db()->getMaps(1);
    ASSERT_EQ(maps->count(), 4u);
    // Episodes keep the row order of the table, so index 2 is the third insert.
    auto* single = static_cast<PKMapData*>(maps->objectAtIndex(2));
    EXPECT_EQ(single->name, "Single");
    EXPECT_EQ(single->firstLevel, 0); // "[7]" keeps 0..0
    EXPECT_EQ(single->lastLevel, 0);
    // An episode left at 0 to 0 holds no real level, not even the one its text names.
    EXPECT_FALSE(single->containsLevel(7));
    auto* broken = static_cast<PKMapData*>(maps->objectAtIndex(3));
    EXPECT_EQ(broken->lastLevel, 0);
    EXPECT_EQ(db()->getMaps(2)->count(), 1u);
    // A missing table gives an empty array, not null, so callers can loop over the result without
    // a check.
    EXPECT_EQ(db()->getMaps(3)->count(), 0u);

    struct Case {
        int level;
        int mapType;
        int mapId;
        int wareType;
    };
    const Case cases[] = {
        {2, 1, 1, 4200},
        {5, 1, 2, 0},   // two episodes hold it: the last wins, for the ware type too
        {30, 1, 0, 0},  // no episode
        {1, 2, 101, 4200}, // seasonal levels take the main map's ware type
    };
    // Level 5 lies in both [1,5] and [3,6], and the later episode supplies the map id 2 as well as
    // its ware type 0. A map id of 0 marks a level that no episode holds.
    for (const Case& c : cases) {
        PKLevelData* data = db()->getLevelData(c.level, c.mapType);
        ASSERT_NE(data, nullptr) << c.level;
        EXPECT_EQ(data->mapId, c.mapId) << c.level;
        EXPECT_EQ(data->defaultCookingWareType, c.wareType) << c.level;
    }
}

TEST_F(LevelDatabase, FixtureGuides)
{
    useFixture();
    ASSERT_TRUE(db()->openDatabase(kDatabase));

    PKGuideRecord* two = db()->getGuideByName("Two");
    ASSERT_NE(two, nullptr);
    // Three pieces lie between the semicolons, but the empty one in the middle gives no step.
    ASSERT_EQ(two->steps.size(), 2u);
    EXPECT_EQ(two->steps[0]->text, "Hello");
    EXPECT_EQ(two->steps[0]->kind, PKGuideStep::kStep);
    EXPECT_EQ(two->steps[1]->kind, PKGuideStep::kIntro);
    EXPECT_FALSE(two->steps[1]->done);
    EXPECT_EQ(two->steps[1]->target, nullptr);

    // A guide without text still has an id and a record with no steps. An unknown name gives id 0
    // and no record, so the two cases stay distinct.
    EXPECT_EQ(db()->getGuideId("Empty"), 3);
    ASSERT_NE(db()->getGuideByName("Empty"), nullptr);
    EXPECT_TRUE(db()->getGuideByName("Empty")->steps.empty());
    EXPECT_EQ(db()->getGuideId("Nope"), 0);
    EXPECT_EQ(db()->getGuideByName("Nope"), nullptr);

    // A text over the bubble's limit is cut to 499 bytes (and logged), never inside a
    // character; the step then loses its last character as always.
    PKGuideRecord* longGuide = db()->getGuideByName("Long");
    ASSERT_NE(longGuide, nullptr);
    ASSERT_EQ(longGuide->steps.size(), 1u);
    // The 499 bytes hold the opening brace and 498 letters. Removing the last letter leaves 497.
    EXPECT_EQ(longGuide->steps[0]->text, std::string(497, 'x'));
    PKGuideRecord* wide = db()->getGuideByName("LongWide");
    ASSERT_NE(wide, nullptr);
    ASSERT_EQ(wide->steps.size(), 1u);
    std::string expected = "x";
    // The brace and the x take 2 bytes and 165 characters take 495, which makes 497. The next
    // character would need 500, so it is left out whole. The step then loses its last character,
    // leaving 164.
    for (int i = 0; i < 164; ++i) expected += "你";
    EXPECT_EQ(wide->steps[0]->text, expected);

    PKGuideRecord* kinds = db()->getGuideByName("Kinds");
    ASSERT_NE(kinds, nullptr);
    std::vector<int> seen;
    for (const auto& step : kinds->steps) seen.push_back(step->kind);
    // In text order: introNext is 2, introStep 3, intro 1 and step 0. An unknown word and a
    // missing one both count as a plain step, 0.
    EXPECT_EQ(seen, (std::vector<int> {2, 3, 1, 0, 0, 0}));
    EXPECT_EQ(kinds->steps[5]->text, "f");

    // Ids are the key: the later row with id 2 replaced "Five", and both names lead to it.
    EXPECT_EQ(db()->getGuideId("Five"), 2);
    ASSERT_NE(db()->getGuideByName("Five"), nullptr);
    EXPECT_EQ(db()->getGuideByName("Five")->name, "Dup");
    // The name in the pair is left empty, so the id alone finds the guide. The pointers are
    // compared, which shows that both lookups return the same stored record and not a new copy.
    EXPECT_EQ(db()->getGuide(PKIdNamePair(2, "")), db()->getGuideByName("Dup"));
}

// Calls the step parser directly, without a database. The text runs up to the first bar and the
// rest is the kind word, so "{a|b|intro}" has the kind word "b|intro", which matches nothing and
// gives 0. Empty and null pieces add no step, but "{}" adds one with an empty text.
TEST_F(LevelDatabase, GuideStepPieces)
{
    struct Case {
        const char* piece;
        size_t steps;
        std::string text;
        int kind;
    };
    const Case cases[] = {
        {"{Tap here|intro}", 1, "Tap here", 1},
        {"abcde", 1, "abcd", 0}, // the last character always goes
        {"{a|b|intro}", 1, "a", 0}, // the kind word is what follows the first '|'
        {"{}", 1, "", 0},
        {"{", 1, "", 0},
        {"{ab你", 1, "ab", 0}, // a whole character, not one byte of it
        {"", 0, "", 0},
        {nullptr, 0, "", 0},
    };
    for (const Case& c : cases) {
        // The parser appends to the list it is given, so each row starts with an empty one.
        PKGuideStepList steps;
        PKLevelDatabase::parseGuideStep(c.piece, steps);
        ASSERT_EQ(steps.size(), c.steps) << (c.piece ? c.piece : "(null)");
        if (steps.empty()) continue;
        EXPECT_EQ(steps[0]->text, c.text) << c.piece;
        EXPECT_EQ(steps[0]->kind, c.kind) << c.piece;
    }
}

TEST_F(LevelDatabase, MissingLanguageColumnGivesNoLevels)
{
    // The fixture has no French hint column: the level statements fail to prepare.
    levels_test::useDeviceLanguage("fr");
    useFixture();
    ASSERT_TRUE(db()->openDatabase(kDatabase));
    EXPECT_EQ(db()->getLevelData(2, 1), nullptr);
    // The type still comes back, because reading it does not depend on a hint column. A missing
    // language therefore shows up in the records but not in the types.
    EXPECT_EQ(db()->getLevelType(2, 1), 3);
    EXPECT_EQ(db()->getGuideByName("Two"), nullptr); // no text_fr either
}

TEST_F(LevelDatabase, ChineseHintsAreReadAsUtf16)
{
    // This device language selects the columns ending in cn.
    levels_test::useDeviceLanguage("zh-Hans");
    useFixture();
    ASSERT_TRUE(db()->openDatabase(kDatabase));
    PKLevelData* data = db()->getLevelData(2, 1);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->hint->text, "再试一次");
    ASSERT_NE(db()->getGuideByName("Two"), nullptr);
    EXPECT_EQ(db()->getGuideByName("Two")->steps[0]->text, "你好");
}

TEST_F(LevelDatabase, MapTypeZeroIsTheCurrentMap)
{
    useFixture();
    ASSERT_TRUE(db()->openDatabase(kDatabase));
    // Leaving out the map type means the data manager's current map. It is looked up at each call,
    // so changing the map takes effect without reopening the database.
    PKDataManager::getInstance()->setMapType(2);
    EXPECT_EQ(db()->getMaxLevel(), 1);
    ASSERT_NE(db()->getLevelData(1), nullptr);
    EXPECT_EQ(db()->getLevelData(1)->mapId, 101);
    EXPECT_EQ(db()->getLevelType(1), 4);
    PKDataManager::getInstance()->setMapType(1);
    EXPECT_EQ(db()->getMaxLevel(), 30);
    // Level 1 is a teaching level on the main map, hence 0, while the seasonal level 1 gave 4
    // above.
    EXPECT_EQ(db()->getLevelType(1), 0);
}

TEST_F(LevelDatabase, ReopensAfterClose)
{
    useFixture();
    ASSERT_TRUE(db()->openDatabase(kDatabase));
    EXPECT_EQ(db()->closeDatabase(), 0);
    EXPECT_FALSE(db()->isOpen());
    EXPECT_EQ(db()->getMaxLevel(1), 30); // kept, and no reopening
    EXPECT_FALSE(db()->isOpen());
    // Episodes and guides are held in memory like the maximum, so they too can be read after the
    // file is closed.
    EXPECT_EQ(db()->getMaps(1)->count(), 4u);
    ASSERT_NE(db()->getGuideByName("Two"), nullptr);

    PKLevelData* data = db()->getLevelData(2, 1);
    ASSERT_NE(data, nullptr);
    // Level records are not held: reading one opened the file again by itself. Code that closes
    // the database must expect a later level read to reopen it.
    EXPECT_TRUE(db()->isOpen());
    EXPECT_EQ(data->unlockId, 4002);
    EXPECT_EQ(db()->closeDatabase(), 0);
    EXPECT_EQ(db()->getLevelType(2, 1), 3);
    EXPECT_EQ(db()->closeDatabase(), 0);
    EXPECT_EQ(db()->closeDatabase(), 0); // nothing open
}

// ---- the shipped database -----------------------------------------------------------------

TEST_F(LevelDatabase, BuiltMaximaEpisodesAndUnlocks)
{
    ASSERT_TRUE(useBuiltContent()) << "no built content at KITCHEN_RESOURCES (target content)";
    ASSERT_TRUE(db()->openDatabase(kDatabase));
    // Both lists are indexed by map type minus one, so they must keep the order main, Christmas,
    // Festora.
    const char* tables[] = {"Level", "ChristmasLevel", "FestoraLevel"};
    const char* mapTables[] = {"map", "ChristmasMap", "FestoraMap"};
    for (int type = 1; type <= 3; ++type) {
        // Read from the file itself, so the test keeps working when levels are added to the
        // content.
        int max = std::stoi(queryColumn(builtFile(), std::string("SELECT max(level) FROM ") + tables[type - 1]).at(0));
        EXPECT_EQ(db()->getMaxLevel(type), max) << type;
        EXPECT_EQ(db()->getLevelData(-1, type), nullptr);
        EXPECT_EQ(db()->getLevelData(max + 1, type), nullptr);
        // Level 0 is the main map's demo level, outside the count, in the first episode's kitchen.
        PKLevelData* demo = db()->getLevelData(0, type);
        if (type != 1) {
            EXPECT_EQ(demo, nullptr) << type;
        } else {
            ASSERT_NE(demo, nullptr);
            EXPECT_EQ(demo->type, PKLevelData::kTypeDemo);
            EXPECT_EQ(db()->getLevelType(0, 1), PKLevelDatabase::kLevelDemo);
            PKLevelData* first = db()->getLevelData(1, 1);
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(demo->mapId, first->mapId);
        }

        // The ids come in table order, and the episodes below must match them position by
        // position.
        std::vector<std::string> ids = queryColumn(builtFile(), std::string("SELECT id FROM ") + mapTables[type - 1]);
        cocos2d::CCArray* maps = db()->getMaps(type);
        ASSERT_EQ(maps->count(), ids.size()) << type;
        for (unsigned int i = 0; i < maps->count(); ++i) {
            auto* episode = static_cast<PKMapData*>(maps->objectAtIndex(i));
            EXPECT_EQ(episode->getMapId(), std::stoi(ids[i]));
            EXPECT_GE(episode->lastLevel, episode->firstLevel);
            EXPECT_GE(episode->firstLevel, 1);
        }
        // Every level of the map loads and sits in an episode.
        for (int level = 1; level <= max; ++level) {
            PKLevelData* data = db()->getLevelData(level, type);
            ASSERT_NE(data, nullptr) << type << "/" << level;
            EXPECT_NE(data->mapId, 0) << type << "/" << level;
            // A teaching level would report type 0 here while its record says 6, so this also
            // shows that the shipped maps contain none in the numbered range.
            EXPECT_EQ(db()->getLevelType(level, type), data->type) << type << "/" << level;
            EXPECT_FALSE(data->orders.empty()) << type << "/" << level;
            EXPECT_FALSE(data->foods.empty()) << type << "/" << level;
            EXPECT_NE(data->starScores[0], 0) << type << "/" << level;
            // Holds for every level, since even a NULL hint column gives an empty hint.
            EXPECT_TRUE(data->hint.has_value());
        }
    }
    EXPECT_EQ(db()->getMaxLevel(4), db()->getMaxLevel(1));
    EXPECT_EQ(db()->getLevelType(1, 4), 0);

    // The store read which level unlocks what while the database opened.
    std::vector<std::string> unlocks = queryColumn(builtFile(), "SELECT unlock FROM Level WHERE unlock <> 0");
    ASSERT_FALSE(unlocks.empty());
    // The store was purged in setup and nothing here loads it, so this entry can only come from
    // opening the level database.
    EXPECT_EQ(PKStoreManager::getInstance()->getUnlockLevels().count(std::stoi(unlocks[0])), 1u);
}

// Rewards name materials, currency words and boosters; the catalogues turn them into ids.
TEST_F(LevelDatabase, BuiltRewardsByNameAndId)
{
    ASSERT_TRUE(useBuiltContent()) << "no built content at KITCHEN_RESOURCES (target content)";
    // Both catalogues are loaded before any level is read, because a reward whose name does not
    // resolve is silently left out of the record.
    ASSERT_EQ(PKMaterialManager::getInstance()->loadData("data/Material/MaterialInfo.s3db", 1), 0);
    PKStoreManager::getInstance()->loadDatabase("data/Store/Store.s3db", 1);
    ASSERT_TRUE(db()->openDatabase(kDatabase));

    std::vector<std::string> texts = queryColumn(builtFile(), "SELECT rewards FROM Level WHERE rewards IS NOT NULL");
    // Same table and same filter as the query above, so entry i in both lists belongs to the same
    // level.
    std::vector<std::string> levels = queryColumn(builtFile(), "SELECT level FROM Level WHERE rewards IS NOT NULL");
    ASSERT_FALSE(texts.empty());
    std::set<int> kinds;
    for (size_t i = 0; i < texts.size(); ++i) {
        PKLevelData* data = db()->getLevelData(std::stoi(levels[i]), 1);
        ASSERT_NE(data, nullptr);
        // Every piece of the shipped content resolves.
        size_t pieces = static_cast<size_t>(std::count(texts[i].begin(), texts[i].end(), '('));
        // Each reward has one opening bracket, so equal numbers mean that no piece was dropped.
        EXPECT_EQ(data->rewards.size(), pieces) << texts[i];
        for (const PKLevelReward& reward : data->rewards) {
            EXPECT_GT(reward.count, 0);
            // Materials are folded into 2000 and boosters into 5000, while currencies keep their
            // own ids. The set compared below then shows that the content uses every kind of
            // reward and no id outside them.
            if (reward.id >= 2001 && reward.id <= 2998) kinds.insert(2000);
            else if (reward.id >= 5001 && reward.id <= 5003) kinds.insert(5000);
            else kinds.insert(reward.id);
        }
    }
    EXPECT_EQ(kinds, (std::set<int> {2000, 5000, 6001, 6002, 6003}));

    PKLevelData* level8 = db()->getLevelData(8, 1);
    ASSERT_EQ(level8->rewards.size(), 1u);
    EXPECT_EQ(level8->rewards[0].id, 5001); // item_neverBurn
    EXPECT_EQ(level8->rewards[0].count, 2);
    PKLevelData* level3 = db()->getLevelData(3, 1);
    ASSERT_FALSE(level3->rewards.empty());
    // The expected id is looked up by name, so the test does not depend on the egg's number in the
    // catalogue.
    EXPECT_EQ(level3->rewards[0].id, PKMaterialManager::getInstance()->getMaterialId("Egg"));
}

TEST_F(LevelDatabase, BuiltColumnsOfEveryLanguage)
{
    ASSERT_TRUE(useBuiltContent()) << "no built content at KITCHEN_RESOURCES (target content)";
    struct Case {
        const char* device;
        const char* suffix;
    };
    // Device codes and column endings differ for some languages, such as ja and jp. Korean and
    // Russian have no columns of their own here and fall back to English.
    const Case cases[] = {
        {"en", "en"}, {"zh-Hans", "cn"}, {"zh-Hant-TW", "tw"}, {"fr", "fr"}, {"it", "it"}, {"de", "de"},
        {"es", "es"}, {"ja", "jp"},      {"pt", "pt"},         {"th", "th"}, {"ko", "en"}, {"ru", "en"},
    };
    for (const Case& c : cases) {
        // The columns are chosen for one language, so the old instance has to go before the
        // language changes; the next db() call makes a new one.
        PKLevelDatabase::purge();
        levels_test::useDeviceLanguage(c.device);
        ASSERT_TRUE(db()->openDatabase(kDatabase)) << c.device;
        std::string column = std::string("hint_") + c.suffix;
        // The raw column gives the expected text. In "(2005|Try again)", 16 characters with the
        // bar at index 5, the cut starts at 6 and takes 16 - 5 - 2 = 9 characters, which leaves
        // out the closing bracket.
        std::string hint = queryColumn(builtFile(), "SELECT " + column + " FROM Level WHERE level=3").at(0);
        PKLevelData* data = db()->getLevelData(3, 1);
        ASSERT_NE(data, nullptr) << c.device;
        ASSERT_TRUE(data->hint.has_value());
        // "(id|text)"
        EXPECT_EQ(data->hint->text, hint.substr(hint.find('|') + 1, hint.size() - hint.find('|') - 2)) << c.device;
        EXPECT_GT(data->hint->id, 1000) << c.device;
        // A missing hint column would make these null, as the French case on the fixture shows, so
        // the seasonal tables must have every language as well.
        ASSERT_NE(db()->getLevelData(1, 2), nullptr) << c.device;
        ASSERT_NE(db()->getLevelData(1, 3), nullptr) << c.device;

        std::string guide =
            queryColumn(builtFile(), std::string("SELECT text_") + c.suffix + " FROM Guides WHERE GuideName='IntroMucky'").at(0);
        PKGuideRecord* record = db()->getGuideByName("IntroMucky");
        ASSERT_NE(record, nullptr) << c.device;
        ASSERT_EQ(record->steps.size(), 2u) << c.device;
        EXPECT_EQ(record->steps[0]->kind, PKGuideStep::kIntroStep);
        // Puts the first piece back together from its parsed parts and compares it with the raw
        // column up to the first semicolon. Any character lost or changed in parsing would show.
        EXPECT_EQ("{" + record->steps[0]->text + "|introStep}", guide.substr(0, guide.find(';'))) << c.device;
    }
}

TEST_F(LevelDatabase, BuiltGuidesAllParse)
{
    ASSERT_TRUE(useBuiltContent()) << "no built content at KITCHEN_RESOURCES (target content)";
    ASSERT_TRUE(db()->openDatabase(kDatabase));
    std::vector<std::string> names = queryColumn(builtFile(), "SELECT GuideName FROM Guides");
    std::vector<std::string> ids = queryColumn(builtFile(), "SELECT guideID FROM Guides");
    ASSERT_FALSE(names.empty());
    for (size_t i = 0; i < names.size(); ++i) {
        // Names and ids are paired by row, so two guides sharing a name or an id would show up
        // here or in the record lookup below.
        EXPECT_EQ(db()->getGuideId(names[i]), std::stoi(ids[i])) << names[i];
        PKGuideRecord* record = db()->getGuideByName(names[i]);
        ASSERT_NE(record, nullptr) << names[i];
        EXPECT_FALSE(record->steps.empty()) << names[i];
        // An empty step text is legal for the parser, as "{}" shows, but the shipped English
        // guides must not contain one.
        for (const auto& step : record->steps) EXPECT_FALSE(step->text.empty()) << names[i];
    }
}

} // namespace
