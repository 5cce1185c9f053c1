/*
 * Checks the material catalogue: names per game language, the slot for each episode, lookups by
 * key or id, and the shadow angles. The language is fixed when the file is loaded, so trying
 * another one means purging the shared manager and loading again. Some tests read the built
 * content and expect its real values, while the others use a scratch folder for a file that can't
 * be opened and for rows with nulls and repeats.
 */
#include <map>

#include "catalog_test_support.h"
#include "data/PKMaterialManager.h"

namespace {

// The manager is shared by the whole process, so it is purged after each test to keep one test's
// materials out of the next.
class MaterialCatalogTest : public ::testing::Test {
protected:
    void TearDown() override { PKMaterialManager::purge(); }
    // Zero is SQLite's success code. A failed load is only recorded, and the manager is returned
    // all the same.
    PKMaterialManager* load(int language)
    {
        PKMaterialManager* materials = PKMaterialManager::getInstance();
        EXPECT_EQ(0, materials->loadData(contentPath("data/Material/MaterialInfo.s3db").c_str(), language));
        return materials;
    }
};

TEST_F(MaterialCatalogTest, NamesPerGameLanguage)
{
    REQUIRE_CONTENT();
    // Languages expected to show "Egg", such as 8 and 9, get the English name. The at() call below
    // throws for a number not listed, so a language added to allGameLanguages() needs an entry
    // here.
    const std::map<int, std::string> eggNames = {
        {1, "Egg"},  {2, "鸡蛋"}, {3, "雞蛋"},  {4, "Œuf"}, {5, "Uovo"},  {6, "Ei"},   {7, "Huevo"}, {8, "Egg"},
        {9, "Egg"},  {10, "Egg"}, {11, "卵"},   {12, "Egg"}, {13, "Ovo"}, {14, "Egg"}, {15, "ไข่"},
    };
    for (int language : allGameLanguages()) {
        SCOPED_TRACE(language);
        PKMaterialManager* materials = load(language);
        const PKMaterialRecord* egg = materials->findByKey("Egg");
        ASSERT_NE(nullptr, egg);
        EXPECT_EQ(2001, egg->id);
        EXPECT_EQ(eggNames.at(language), egg->name);
        EXPECT_EQ("Material/egg.png", egg->texturePath);
        EXPECT_EQ(57u, materials->getMaterialCount());
        // Empties the catalogue so that the next language loads from scratch and the count of 57
        // is that of a single load.
        PKMaterialManager::purge();
    }
}

TEST_F(MaterialCatalogTest, SlotsPerEpisodeFromThePositionColumns)
{
    REQUIRE_CONTENT();
    const PKMaterialRecord* egg = load(1)->findById(2001);
    ASSERT_NE(nullptr, egg);
    // One entry per position column, keyed by the column's episode number.
    EXPECT_EQ(19u, egg->positions.size());
    // Episode numbers have gaps: 101 finds its own column, while 18 and 0 have none. A null cell
    // and a lack of column both give "m1".
    const struct {
        int episode;
        const char* slot;
    } cases[] = {
        {1, "m1"}, {2, "m5"}, {3, "m1"} /* null cell */, {5, "m2"}, {12, "m6"}, {16, "m7"}, {101, "m8"},
        {201, "m1"} /* null cell */, {18, "m1"} /* no column */, {0, "m1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.episode);
        EXPECT_EQ(c.slot, egg->slotForEpisode(c.episode));
    }
}

TEST_F(MaterialCatalogTest, LookupsOfUnknownKeysAndIdsAnswerEmpty)
{
    REQUIRE_CONTENT();
    PKMaterialManager* materials = load(1);
    EXPECT_EQ(2011, materials->getMaterialId("Cola"));
    EXPECT_EQ(3011, materials->getFoodId(2011));
    EXPECT_TRUE(materials->isMaterial("Egg"));
    // Keys are case-sensitive.
    EXPECT_FALSE(materials->isMaterial("egg"));
    EXPECT_EQ(0, materials->getMaterialId("Fried egg"));
    EXPECT_EQ("", materials->getTexturePath(2999));
    EXPECT_EQ(0, materials->getFoodId(1234));
    EXPECT_EQ(90, materials->getShadowType("m1"));
    EXPECT_EQ(0, materials->getShadowType("m99"));

    // The address of a local record shows whether a failed lookup writes to the out pointer: it
    // must still point here after both misses, and move to the found record on success.
    const PKMaterialRecord sentinel;
    const PKMaterialRecord* out = &sentinel;
    EXPECT_FALSE(materials->getMaterialByKey("Unicorn", out));
    EXPECT_EQ(&sentinel, out);
    EXPECT_FALSE(materials->getMaterialById(2999, out));
    EXPECT_EQ(&sentinel, out);
    EXPECT_TRUE(materials->getMaterialById(2001, out));
    EXPECT_EQ("Egg", out->keyName);
}

TEST_F(MaterialCatalogTest, UnopenableFileLeavesTheCatalogueEmpty)
{
    TempFolder folder;
    PKMaterialManager* materials = PKMaterialManager::getInstance();
    // The SQLite error code is passed back to the caller, and the catalogue stays usable,
    // answering 0 or null.
    EXPECT_EQ(SQLITE_CANTOPEN, materials->loadData(folder.file("missing.s3db").c_str(), 1));
    EXPECT_EQ(0u, materials->getMaterialCount());
    EXPECT_EQ(0, materials->getMaterialId("Egg"));
    EXPECT_EQ(nullptr, materials->findById(2001));
}

TEST_F(MaterialCatalogTest, NullNamesEmptyCellsAndRepeatedRows)
{
    TempFolder folder;
    std::string path = folder.file("materials.s3db");
    // Each name column ends with a comma because FoodID follows it, while each position column
    // below starts with one because it comes after TexturePath.
    std::string columns;
    for (const char* c : {"Name_CN", "Name_TW", "Name_FR", "Name_IT", "Name_DE", "Name_ES", "Name_KO", "Name_JP",
                          "Name_PT", "Name_TH"})
        columns += std::string(c) + " TEXT,";
    std::string positions;
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 101, 201})
        positions += ",position" + std::to_string(i) + " TEXT";
    // Columns left out of an INSERT are NULL. Id 2002 and slot m1 are repeated with different
    // values to show which row wins.
    ASSERT_TRUE(writeFixture(path, "CREATE TABLE material (MaterialID INTEGER, KeyName TEXT," + columns +
                                       "FoodID INTEGER, TexturePath TEXT" + positions +
                                       ");"
                                       "INSERT INTO material (MaterialID,KeyName,Name_FR,FoodID,TexturePath,position1,"
                                       "position2) VALUES (2001,'Egg',NULL,0,'a.png','',NULL);"
                                       "INSERT INTO material (MaterialID,KeyName,Name_FR,FoodID,TexturePath,position1) "
                                       "VALUES (2002,'Milk','Lait',0,'b.png','m4');"
                                       "INSERT INTO material (MaterialID,KeyName,Name_FR,FoodID,TexturePath,position1) "
                                       "VALUES (2002,'Milk','Lait frais',0,'c.png','m6');"
                                       "CREATE TABLE shadowInfo (slotName TEXT, angle INTEGER);"
                                       "INSERT INTO shadowInfo VALUES ('m1', 30), ('m1', 45), ('m2', 60);"));
    PKMaterialManager* materials = PKMaterialManager::getInstance();
    // Language 4 reads Name_FR. Where that is null, as for 2001, the name falls back to the key.
    ASSERT_EQ(0, materials->loadData(path.c_str(), 4));
    const PKMaterialRecord* egg = materials->findByKey("Egg");
    ASSERT_NE(nullptr, egg);
    EXPECT_EQ("Egg", egg->name);                 // null French name
    EXPECT_EQ("m1", egg->slotForEpisode(1));     // empty cell
    EXPECT_EQ("m1", egg->slotForEpisode(2));     // null cell
    const PKMaterialRecord* milk = materials->findById(2002);
    ASSERT_NE(nullptr, milk);
    EXPECT_EQ("Lait frais", milk->name);         // the later row replaced the earlier one
    EXPECT_EQ("m6", milk->slotForEpisode(1));
    // Three rows but two ids, so the repeated one is counted once.
    EXPECT_EQ(2u, materials->getMaterialCount());
    // The later angle, 45, replaces 30, just as a later material row does.
    EXPECT_EQ(45, materials->getShadowType("m1"));
    EXPECT_EQ(60, materials->getShadowType("m2"));
}

} // namespace
