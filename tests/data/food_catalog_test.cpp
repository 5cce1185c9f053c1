/*
 * Checks that the food catalogue turns database rows into food records with ordered recipe steps,
 * whose inputs are materials or other dishes. Some tests read the built game content, while others
 * write small databases with gaps, cycles and odd recipe strings. Both helpers load the material
 * manager before the food manager, as recipe names are matched against materials as well as foods.
 * The two managers are singletons, so they are purged between loads and after a test to keep one
 * catalogue out of the next.
 */
#include <map>

#include "catalog_test_support.h"
#include "data/PKFoodManager.h"
#include "data/PKMaterialManager.h"
#include "gameplay/PKReachableItem.h"

namespace {

class FoodCatalogTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        PKFoodManager::purge();
        PKMaterialManager::purge();
    }
    PKFoodManager* loadContent(int language)
    {
        // A return of 0 means the load succeeded. EXPECT is used because gtest's ASSERT macros
        // cannot be used in a function that returns a value, so a failed load is reported but the
        // test still goes on.
        EXPECT_EQ(0, PKMaterialManager::getInstance()->loadData(contentPath("data/Material/MaterialInfo.s3db").c_str(),
                                                                language));
        PKFoodManager* foods = PKFoodManager::getInstance();
        EXPECT_EQ(0, foods->loadData(contentPath("data/Food/FoodInfo.s3db").c_str(), language));
        return foods;
    }
    // A food fixture with the given (id, key, recipe) rows and the materials Egg and Milk.
    PKFoodManager* loadFixture(const TempFolder& folder, const std::string& rows)
    {
        std::string materials = folder.file("materials.s3db");
        std::string foods = folder.file("foods.s3db");
        std::string positions;
        for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 101, 201})
            positions += ",position" + std::to_string(i) + " TEXT";
        // The insert fills only the id and key, leaving the name, texture and position columns
        // NULL; shadowInfo stays empty.
        EXPECT_TRUE(writeFixture(materials, "CREATE TABLE material (MaterialID INTEGER, KeyName TEXT, Name_CN TEXT,"
                                            "FoodID INTEGER, TexturePath TEXT" + positions + ");"
                                            "INSERT INTO material (MaterialID,KeyName) VALUES (2001,'Egg'),(2002,'Milk');"
                                            "CREATE TABLE shadowInfo (slotName TEXT, angle INTEGER);"));
        // The rows argument is appended to the same script as raw SQL, so it must hold complete
        // INSERT statements rather than bare values.
        EXPECT_TRUE(writeFixture(foods, "CREATE TABLE food (FoodID INTEGER, KeyName TEXT, Name_EN TEXT, Name_CN TEXT,"
                                        "TexturePath TEXT, FoodPrice INTEGER, MakeTime INTEGER, BurnTime INTEGER,"
                                        "CookingwareType INTEGER, Materiallist TEXT);" + rows));
        EXPECT_EQ(0, PKMaterialManager::getInstance()->loadData(materials.c_str(), 1));
        PKFoodManager* catalogue = PKFoodManager::getInstance();
        EXPECT_EQ(0, catalogue->loadData(foods.c_str(), 1));
        return catalogue;
    }
};

// Keeps the step order, so comparing the result checks both which dishes are made and which comes
// first.
std::vector<std::string> stepKeys(const PKRecipeStepList& steps)
{
    std::vector<std::string> keys;
    for (const PKRecipeStep& step : steps) keys.push_back(step.keyName);
    return keys;
}

TEST_F(FoodCatalogTest, NamesPerGameLanguage)
{
    REQUIRE_CONTENT();
    // Exact names are pinned for these languages only; for the others the loop just asks for a
    // name that is not empty. The key stays "Fried egg" in every language.
    const std::map<int, std::string> names = {
        {1, "Fried egg"}, {2, "煎蛋"}, {4, "Œuf au plat"}, {8, "Fried egg"}, {9, "Fried egg"},
        {12, "Fried egg"}, {14, "Fried egg"},
    };
    for (int language : allGameLanguages()) {
        SCOPED_TRACE(language);
        PKFoodManager* foods = loadContent(language);
        EXPECT_EQ(235u, foods->getFoodCount());
        const PKFoodRecord* egg = foods->getFoodById(3002);
        ASSERT_NE(nullptr, egg);
        EXPECT_EQ("Fried egg", egg->keyName);
        EXPECT_FALSE(egg->name.empty());
        if (names.count(language)) {
            EXPECT_EQ(names.at(language), egg->name);
        }
        EXPECT_EQ(10, egg->price);
        EXPECT_EQ(4, egg->makeTime);
        EXPECT_EQ(4000, egg->cookingWareType);
        // Both singletons have to be emptied before the next pass loads the same content in
        // another language.
        PKFoodManager::purge();
        PKMaterialManager::purge();
    }
}

TEST_F(FoodCatalogTest, NestedRecipesListTheUsedFoodFirst)
{
    REQUIRE_CONTENT();
    PKFoodManager* foods = loadContent(1);

    const PKRecipeStepList* single = foods->getRecipeStepsByKey("Salad");
    ASSERT_NE(nullptr, single);
    ASSERT_EQ(1u, single->size());
    ASSERT_EQ(2u, (*single)[0].inputs.size());
    EXPECT_EQ(PKReachableItem::kKindMaterial, (*single)[0].inputs[0]->getKind());
    EXPECT_EQ("Lettuce", (*single)[0].inputs[0]->getKeyName());
    EXPECT_EQ(2, foods->getFoodByKey("Salad")->materialCount);

    const PKRecipeStepList* nested = foods->getRecipeStepsByKey("Bacon and eggs");
    ASSERT_NE(nullptr, nested);
    // Steps come out in cooking order: a dish used as an input is made before the dish that needs
    // it, and the requested dish is last, which is why back() is the step for 3008.
    EXPECT_EQ((std::vector<std::string>{"Fried egg", "Bacon and eggs"}), stepKeys(*nested));
    const PKRecipeStep& last = nested->back();
    EXPECT_EQ(3008, last.foodId);
    EXPECT_EQ(22, last.price);
    ASSERT_EQ(2u, last.inputs.size());
    EXPECT_EQ(PKReachableItem::kKindDish, last.inputs[0]->getKind());
    EXPECT_EQ(3002, last.inputs[0]->getItemId());
    EXPECT_EQ("Fried egg", last.inputs[0]->getKeyName());
    EXPECT_EQ(PKReachableItem::kKindMaterial, last.inputs[1]->getKind());
    // The count goes through nested dishes: one material used directly plus one that comes in by
    // way of the fried egg. The fried egg itself is not counted.
    EXPECT_EQ(2, foods->getFoodById(3008)->materialCount);

    // Croissant = Dough (Flour;Butter) + Butter: three materials counted.
    EXPECT_EQ((std::vector<std::string>{"Dough", "Croissant"}), stepKeys(*foods->getRecipeStepsByKey("Croissant")));
    EXPECT_EQ(3, foods->getFoodByKey("Croissant")->materialCount);

    // A name that is both a material and a food is a material.
    const PKRecipeStepList* cola = foods->getRecipeStepsById(3011);
    ASSERT_EQ(1u, cola->size());
    EXPECT_EQ(PKReachableItem::kKindMaterial, (*cola)[0].inputs[0]->getKind());
    EXPECT_EQ(2011, (*cola)[0].inputs[0]->getItemId());
}

TEST_F(FoodCatalogTest, BurnFoodAndUnknownLookups)
{
    REQUIRE_CONTENT();
    PKFoodManager* foods = loadContent(1);
    int burnt = 0;
    // Counts over the whole catalogue, so a second record flagged as burn food would fail the test
    // even if 3001 were right.
    for (const auto& entry : foods->getRecords()) burnt += entry.second->isBurnFood ? 1 : 0;
    EXPECT_EQ(1, burnt);
    EXPECT_TRUE(foods->getFoodById(3001)->isBurnFood);
    // No recipe: one step without inputs.
    ASSERT_EQ(1u, foods->getFoodById(3001)->recipeSteps.size());
    EXPECT_TRUE(foods->getFoodById(3001)->recipeSteps[0].inputs.empty());
    EXPECT_EQ(nullptr, foods->getFoodByKey("Unicorn stew"));
    EXPECT_EQ(nullptr, foods->getFoodById(3999));
    EXPECT_EQ(nullptr, foods->getRecipeStepsByKey("Unicorn stew"));
    EXPECT_EQ(nullptr, foods->getRecipeStepsById(2001));
    // An unknown key gives id 0 here, whereas the record and step lookups give null.
    EXPECT_EQ(0, foods->getFoodId("Egg"));
    EXPECT_EQ(3002, foods->getFoodId("Fried egg"));
}

TEST_F(FoodCatalogTest, IdsAreReadFrom3001AsManyAsTheTableHasRows)
{
    TempFolder folder;
    std::string rows;
    // Leaving out 3005 makes nine rows, so the ids tried are 3001 to 3009. One of those is
    // missing, which leaves eight foods, and 3010 is not reached although its row exists.
    for (int id = 3001; id <= 3010; ++id) {
        if (id == 3005) continue;
        rows += "INSERT INTO food (FoodID,KeyName,Name_EN,Materiallist) VALUES (" + std::to_string(id) + ",'F" +
                std::to_string(id) + "','F','Egg');";
    }
    PKFoodManager* foods = loadFixture(folder, rows);
    EXPECT_EQ(8u, foods->getFoodCount());
    EXPECT_NE(nullptr, foods->getFoodById(3004));
    EXPECT_EQ(nullptr, foods->getFoodById(3005));
    EXPECT_NE(nullptr, foods->getFoodById(3009));
    EXPECT_EQ(nullptr, foods->getFoodById(3010));
}

TEST_F(FoodCatalogTest, RecipeCyclesAreCutAndOddPiecesKept)
{
    TempFolder folder;
    PKFoodManager* foods = loadFixture(
        folder, "INSERT INTO food (FoodID,KeyName,Name_EN,Materiallist) VALUES"
                "(3001,'burn food','x',NULL),"
                "(3002,'Loop A','A','Egg;Loop B'),"
                "(3003,'Loop B','B','Milk;Loop A'),"
                "(3004,'Ouroboros','O','Ouroboros;Egg'),"
                "(3005,'Odd','D',';Egg;;Mystery;');");

    EXPECT_FALSE(foods->getFoodById(3001)->isBurnFood);  // the key differs in letter case

    // A uses B uses A: B's own use of A is not expanded again.
    const PKFoodRecord* a = foods->getFoodByKey("Loop A");
    // Loop A needs Loop B, so B's step comes first. When B names A again, A is already being
    // expanded and gets no second step.
    EXPECT_EQ((std::vector<std::string>{"Loop B", "Loop A"}), stepKeys(a->recipeSteps));
    // Egg from A itself and Milk through B make two; the cut link back to A adds nothing.
    EXPECT_EQ(2, a->materialCount);
    const PKRecipeStep& bStep = a->recipeSteps[0];
    ASSERT_EQ(2u, bStep.inputs.size());
    EXPECT_EQ(PKReachableItem::kKindDish, bStep.inputs[1]->getKind());
    // Cutting the cycle stops only the expansion: B's step still lists Loop A as a dish input with
    // its real id.
    EXPECT_EQ(3002, bStep.inputs[1]->getItemId());

    const PKFoodRecord* self = foods->getFoodByKey("Ouroboros");
    // A dish that names itself is the shortest cycle: it gets one step, and only Egg is counted.
    EXPECT_EQ((std::vector<std::string>{"Ouroboros"}), stepKeys(self->recipeSteps));
    EXPECT_EQ(1, self->materialCount);

    // Empty pieces are skipped; an unknown name is a dish input with id 0 and no steps.
    const PKFoodRecord* odd = foods->getFoodByKey("Odd");
    ASSERT_EQ(1u, odd->recipeSteps.size());
    const PKRecipeStep& step = odd->recipeSteps[0];
    ASSERT_EQ(2u, step.inputs.size());
    EXPECT_EQ("Egg", step.inputs[0]->getKeyName());
    EXPECT_EQ(PKReachableItem::kKindDish, step.inputs[1]->getKind());
    EXPECT_EQ(0, step.inputs[1]->getItemId());
    EXPECT_EQ("Mystery", step.inputs[1]->getKeyName());
    // ";Egg;;Mystery;" leaves two inputs, but only Egg is a known material, so Mystery does not
    // raise the count.
    EXPECT_EQ(1, odd->materialCount);
}

} // namespace
