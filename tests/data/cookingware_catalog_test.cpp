/*
 * Checks how the rows of a cooking ware database become records, and how those records are found
 * by id, key and family. The tests load either the shipped database or a small one written to a
 * temporary folder, then ask the manager for records, levels and counts. The family table and the
 * path splitting are static functions, so their tests load nothing. The managers are singletons
 * that keep their rows, so the fixture purges them after each test.
 */
#include <algorithm>
#include <climits>
#include <map>

#include "catalog_test_support.h"
#include "data/PKCookingWareManager.h"
#include "data/PKStoreManager.h"

namespace {

class CookingWareCatalogTest : public ::testing::Test {
protected:
    // Loading wares also fills the store catalogue, so purging the ware manager alone would leave
    // ware ids behind for the next test.
    void TearDown() override
    {
        PKCookingWareManager::purge();
        PKStoreManager::purge();
    }
    PKCookingWareManager* load(int language)
    {
        PKCookingWareManager* wares = PKCookingWareManager::getInstance();
        EXPECT_EQ(0, wares->loadData(contentPath("data/CookingWare/CookingWareInfo.s3db").c_str(), language));
        return wares;
    }
    // Wares given as "(ID, CookingWareID, TwinsID, TexturePath)" value rows.
    PKCookingWareManager* loadFixture(const TempFolder& folder, const std::string& values)
    {
        std::string path = folder.file("wares.s3db");
        // Names, prices, speeds and Thumbnails stay NULL in these rows, and the loader has to
        // accept that. The INSERT names its columns because the table declares TexturePath before
        // TwinsID, while the value rows put TwinsID first.
        EXPECT_TRUE(writeFixture(path, "CREATE TABLE cookingware (ID INTEGER, CookingWareID INTEGER, KeyName TEXT,"
                                       "Name_CN TEXT, Coin INTEGER, Cash INTEGER, WorkSpeed INTEGER, BurnSpeed INTEGER,"
                                       "Makecount INTEGER, DefaultFoodID INTEGER, Position TEXT, TexturePath TEXT,"
                                       "TwinsID INTEGER, wastage INTEGER, Thumbnails TEXT);"
                                       "INSERT INTO cookingware (ID,CookingWareID,TwinsID,TexturePath) VALUES " +
                                           values + ";"));
        PKCookingWareManager* wares = PKCookingWareManager::getInstance();
        EXPECT_EQ(0, wares->loadData(path.c_str(), 1));
        return wares;
    }
};

TEST_F(CookingWareCatalogTest, NamesPerGameLanguage)
{
    REQUIRE_CONTENT();
    // Languages 8, 9, 12 and 14 expect the English name. A language missing from this map must
    // still give a name that is not empty.
    const std::map<int, std::string> names = {{1, "Frying pan"}, {2, "平底锅"}, {4, "Poêle"}, {8, "Frying pan"},
                                              {9, "Frying pan"}, {12, "Frying pan"}, {14, "Frying pan"}};
    for (int language : allGameLanguages()) {
        SCOPED_TRACE(language);
        PKCookingWareManager* wares = load(language);
        EXPECT_EQ(65u, wares->getCookingWareCount());
        const PKCookingWareRecord* pan = wares->getCookingWareById(4001);
        ASSERT_NE(nullptr, pan);
        EXPECT_EQ("Frying pan", pan->keyName);
        EXPECT_FALSE(pan->name.empty());
        if (names.count(language)) {
            EXPECT_EQ(names.at(language), pan->name);
        }
        PKCookingWareManager::purge();
    }
}

TEST_F(CookingWareCatalogTest, RecordsOfTheShippedWares)
{
    REQUIRE_CONTENT();
    PKCookingWareManager* wares = load(1);
    const PKCookingWareRecord* board = wares->getCookingWareById(4023);
    ASSERT_NE(nullptr, board);
    // The level is the distance from the family base, here 4023 - 4020 = 3, unless the ware is a
    // twin.
    EXPECT_EQ(4020, board->familyBase);
    EXPECT_EQ(3, board->level);
    EXPECT_EQ("cw2", board->position);
    EXPECT_EQ("cuttingBoard", board->armatureName);
    EXPECT_EQ("CookingWare/cuttingBoard/cuttingBoard_thumb.png", board->thumbnail);
    EXPECT_EQ("cw_cutting_board.bnk", board->soundBank);
    EXPECT_EQ(1240353206u, board->workStartEvent);
    EXPECT_FALSE(board->wastage);

    // Pan 4003 names 4004 as its twin: the twin is a level-3 pan in its own slot.
    const PKCookingWareRecord* twin = wares->getCookingWareById(4004);
    ASSERT_NE(nullptr, twin);
    EXPECT_EQ(3, twin->level);
    EXPECT_EQ("cw3", twin->position);
    // 4004 - 4000 would be 4, but the twin repeats level 3, so the family maximum stays 3.
    EXPECT_EQ(3, wares->getMaxLevel(4001));
    EXPECT_EQ(3, wares->getMaxLevel(4013));

    // The holding plate is a picture, not an armature.
    const PKCookingWareRecord* plate = wares->getCookingWareById(4112);
    ASSERT_NE(nullptr, plate);
    EXPECT_EQ("", plate->armatureName);
    EXPECT_EQ(4110, plate->familyBase);
    EXPECT_EQ("", plate->soundBank);
    EXPECT_EQ(2, wares->getCookingWareById(4113)->level);

    // Every level of a family shares the key name: the key finds the last row read.
    EXPECT_EQ(wares->getCookingWareById(4004), wares->getCookingWareByKey("Frying pan"));
    EXPECT_EQ(nullptr, wares->getCookingWareById(4009));
    EXPECT_EQ(nullptr, wares->getCookingWareByKey("Toaster"));
    // The manager answers from its loaded records: 4009 has none, so its base reads 0.
    EXPECT_EQ(0, wares->getFamilyBaseId(4009));
    EXPECT_EQ(4160, wares->getFamilyBaseId(4161));
    EXPECT_EQ(0, wares->getMaxLevel(4009));

    // The loader handed the open file to the store catalogue.
    const std::vector<int>& ids = PKStoreManager::getInstance()->getCookingwareIds();
    ASSERT_EQ(65u, ids.size());
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_EQ(4001, ids.front());
}

TEST_F(CookingWareCatalogTest, FamiliesBanksAndEvents)
{
    // Up to 4229 the base is the id rounded down to ten: 4159 gives 4150. 4230 lies past the
    // families and gives base 0. Families may share a bank and its events, as 4049 and 4081 do. A
    // silent family has an empty bank name, not a null pointer.
    const struct {
        int id;
        int base;
        const char* bank;
        uint32_t start;
        uint32_t stop;
    } cases[] = {
        {4001, 4000, "cw_frying_pan.bnk", 12201230u, 2649432976u},
        {4015, 4010, "cw_oven.bnk", 3379167655u, 2484075477u},
        {4023, 4020, "cw_cutting_board.bnk", 1240353206u, 1273451904u},
        {4031, 4030, "cw_stockpot.bnk", 154014274u, 834292160u},
        {4049, 4040, "cw_mixer.bnk", 69104592u, 1012673090u},
        {4055, 4050, "", 0, 0},
        {4061, 4060, "cw_mixing_bowl.bnk", 2836523678u, 2567726788u},
        {4071, 4070, "cw_waffle.bnk", 982468188u, 235023450u},
        {4081, 4080, "cw_mixer.bnk", 69104592u, 1012673090u},
        {4091, 4090, "cw_stockpot.bnk", 154014274u, 834292160u},
        {4101, 4100, "cw_bread_mixer.bnk", 3248333123u, 794645409u},
        {4115, 4110, "", 0, 0},
        {4159, 4150, "", 0, 0},
        {4165, 4160, "cw_oven.bnk", 3379167655u, 2484075477u},
        {4171, 4170, "", 0, 0},
        {4229, 4220, "", 0, 0},
        {4230, 0, "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        PKCookingWareManager::Family family = PKCookingWareManager::familyOf(c.id);
        EXPECT_EQ(c.base, family.base);
        EXPECT_STREQ(c.bank, family.soundBank);
        EXPECT_EQ(c.start, family.workStartEvent);
        EXPECT_EQ(c.stop, family.workStopEvent);
    }
}

TEST_F(CookingWareCatalogTest, TexturePathSplitting)
{
    // The thumbnail is the folder of the path joined with the given name; the armature is the file
    // name without its extension. A picture has no armature, and "b.png.ExportJson" counts as a
    // picture too. An empty path gives an empty thumbnail although a name was passed.
    const struct {
        const char* path;
        const char* thumbnailName;
        const char* armature;
        const char* thumbnail;
    } cases[] = {
        {"cookingware/pan/pan.ExportJson", "pan_t.png", "pan", "cookingware/pan/pan_t.png"},
        {"cookingware/plate/plate.png", "plate_t.png", "", "cookingware/plate/plate_t.png"},
        {"pan.ExportJson", "t.png", "pan", "t.png"},
        {"dir/noext", "t.png", "noext", "dir/t.png"},
        {"a/b.png.ExportJson", "t.png", "", "a/t.png"},
        {"", "t.png", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Starting from "stale" shows that an empty result is really written and not just left
        // alone.
        std::string armature = "stale";
        std::string thumbnail = "stale";
        PKCookingWareManager::splitTexturePath(c.path, c.thumbnailName, armature, thumbnail);
        EXPECT_EQ(c.armature, armature);
        EXPECT_EQ(c.thumbnail, thumbnail);
    }
}

TEST_F(CookingWareCatalogTest, TwinsAndMaxLevelOnAFixture)
{
    TempFolder folder;
    // Seven rows make the loader look for IDs 0 to 6. ID 6 does not exist and ID 7 is never
    // reached, which leaves six wares.
    PKCookingWareManager* wares = loadFixture(folder, "(0,4001,0,'p.png'),(1,4002,0,NULL),(2,4004,0,'x'),"
                                                      "(3,4011,4012,'o/o.ExportJson'),(4,4012,0,'o/o.ExportJson'),"
                                                      "(5,4231,0,'z.png'),(7,4099,0,'lost')");
    // Row 7 is past the row count: the ID column must number the rows without gaps.
    EXPECT_EQ(6u, wares->getCookingWareCount());
    EXPECT_EQ(nullptr, wares->getCookingWareById(4099));
    // 4011 names 4012 as its twin, so 4012 has level 1 instead of 4012 - 4010 = 2.
    EXPECT_EQ(1, wares->getCookingWareById(4012)->level);
    EXPECT_EQ(1, wares->getMaxLevel(4011));
    // 4003 is missing between 4002 and 4004, so 4004 does not lift the family maximum above 2.
    EXPECT_EQ(2, wares->getMaxLevel(4004));
    EXPECT_EQ(2, wares->getMaxLevel(4001));
    // A NULL TexturePath reads as an empty path, so there is no thumbnail either.
    EXPECT_EQ("", wares->getCookingWareById(4002)->thumbnail);
    EXPECT_EQ(0, wares->getCookingWareById(4231)->familyBase);
    EXPECT_EQ(0, wares->getMaxLevel(4231));
}

TEST_F(CookingWareCatalogTest, IdsAtTheEndsOfTheIntegerRangeLoad)
{
    TempFolder folder;
    PKCookingWareManager* wares
        = loadFixture(folder, "(0,-2147483648,0,'a.png'),(1,-2147483647,0,'b.png'),(2,2147483647,0,'c.png')");
    EXPECT_EQ(3u, wares->getCookingWareCount());
    // An id at either end of the range is its own level, as no family base is taken off. The level
    // arithmetic must not step outside int here: INT_MIN - 1 and INT_MAX + 1 have no int value.
    EXPECT_EQ(INT_MIN, wares->getCookingWareById(INT_MIN)->level);
    EXPECT_EQ(INT_MIN, wares->getCookingWareById(INT_MIN + 1)->level);
    EXPECT_EQ(INT_MAX, wares->getCookingWareById(INT_MAX)->level);
    EXPECT_EQ(0, wares->getMaxLevel(INT_MAX));
}

TEST_F(CookingWareCatalogTest, UnopenableFileGivesItsCode)
{
    TempFolder folder;
    PKCookingWareManager* wares = PKCookingWareManager::getInstance();
    // loadData returns the SQLite result code, where 0 is SQLITE_OK. After a failed open the
    // lookups still work and answer as an empty catalogue.
    EXPECT_EQ(SQLITE_CANTOPEN, wares->loadData(folder.file("none.s3db").c_str(), 1));
    EXPECT_EQ(nullptr, wares->getCookingWareById(4001));
    EXPECT_EQ(0, wares->getMaxLevel(4001));
}

} // namespace
