/*
 * Checks the things a player handles in the kitchen: dishes, materials and the trash can. The
 * organic bonus tests need no stage: they write two small databases into a temporary folder, load
 * them into the shared managers and empty those afterwards. The touch size test calls a plain
 * function. The remaining tests put items on a stage with the game's own data, because pictures,
 * effects and touch areas are checked on items that have entered a scene. Child tags tell the
 * parts of a material apart: 1 the picture, 2 the check mark, 3 the organic effect.
 */
#include "kitchen_test_support.h"

#include "cocostudio/armature/CCArmature.h"
#include "core/PKGameUtils.h"
#include "gameplay/PKFood.h"
#include "gameplay/PKMaterial.h"
#include "gameplay/PKTrash.h"

using namespace cocos2d;

namespace {

// Organic bonus over a small food catalogue: (price, recipe) rows with materials A-C.
class OrganicBonusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string materials = m_folder.file("materials.s3db");
        std::string foods = m_folder.file("foods.s3db");
        std::string positions;
        // One text column for each listed number, named position1, position2 and so on. The rows
        // below leave them null, since they fill in only the id and the key.
        for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 101, 201})
            positions += ",position" + std::to_string(i) + " TEXT";
        ASSERT_TRUE(writeFixture(materials,
                                 "CREATE TABLE material (MaterialID INTEGER, KeyName TEXT, Name_CN TEXT,"
                                 "FoodID INTEGER, TexturePath TEXT"
                                     + positions
                                     + ");"
                                       "INSERT INTO material (MaterialID,KeyName) VALUES (2001,'A'),(2002,'B'),"
                                       "(2003,'C');"
                                       "CREATE TABLE shadowInfo (slotName TEXT, angle INTEGER);"));
        // Recipes name their parts by key, separated by semicolons. Nested uses the dish Thirty as
        // its only part, and Empty has no list at all.
        ASSERT_TRUE(writeFixture(foods,
                                 "CREATE TABLE food (FoodID INTEGER, KeyName TEXT, Name_EN TEXT, Name_CN TEXT,"
                                 "TexturePath TEXT, FoodPrice INTEGER, MakeTime INTEGER, BurnTime INTEGER,"
                                 "CookingwareType INTEGER, Materiallist TEXT);"
                                 "INSERT INTO food VALUES (3001,'Thirty',NULL,NULL,NULL,30,1,1,4000,'A;B;C'),"
                                 "(3002,'TwentyFive',NULL,NULL,NULL,25,1,1,4000,'A;B;C'),"
                                 "(3003,'Free',NULL,NULL,NULL,0,1,1,4000,'A;B'),"
                                 "(3004,'Nested',NULL,NULL,NULL,25,1,1,4000,'Thirty'),"
                                 "(3005,'Empty',NULL,NULL,NULL,25,1,1,4000,NULL);"));
        // The loaders return 0 on success. A failed load stops the test here instead of giving
        // misleading zero bonuses later.
        ASSERT_EQ(0, PKMaterialManager::getInstance()->loadData(materials.c_str(), 1));
        ASSERT_EQ(0, PKFoodManager::getInstance()->loadData(foods.c_str(), 1));
    }
    void TearDown() override
    {
        // The managers are shared by the whole process, so this tiny catalogue must not stay
        // behind for tests that look up real items.
        PKFoodManager::purge();
        PKMaterialManager::purge();
    }

    TempFolder m_folder;
};

} // namespace

// The price is divided by the number of materials and rounded before it is multiplied. For a price
// of 25 with three organic materials, 25 / 3 gives 8, and 8 x 3 x 1.5 is 36; without the early
// rounding it would be 37.5.
TEST_F(OrganicBonusTest, PerMaterialShareRoundedTimesOrganicCountAndAHalf)
{
    const struct {
        const char* food;
        int organicCount;
        int bonus;
    } cases[] = {
        {"Thirty", 2, 30},                        // 10 a material
        {"TwentyFive", 1, 12},                    // 8.33 rounds to 8; 8 x 1.5 = 12
        {"TwentyFive", 3, 36}, {"Nested", 1, 12}, // the nested food's materials count
        {"Free", 2, 0},                           // price 0
        {"Thirty", 0, 0},                         // nothing organic
        {"Empty", 2, 0},                          // no material to share the price
    };
    for (const auto& c : cases) {
        PKFood food(c.food);
        food.setOrganicCount(c.organicCount);
        // The organic flag follows from the count alone, so a count of 0 means not organic.
        EXPECT_EQ(c.organicCount > 0, food.isOrganic()) << c.food;
        EXPECT_EQ(c.bonus, food.getOrganicBonus()) << c.food << " x" << c.organicCount;
    }
}

TEST_F(OrganicBonusTest, CopiesKeepOrganicCountAndMystery)
{
    PKFood dish(3002);
    dish.setOrganicCount(2);
    dish.setMystery(true);
    PKFood copy(dish);
    EXPECT_EQ(3002, copy.getItemId());
    EXPECT_EQ("TwentyFive", copy.getKeyName());
    EXPECT_EQ(2, copy.getOrganicCount());
    EXPECT_TRUE(copy.isOrganic());
    EXPECT_TRUE(copy.isMystery());
    // The same pointer is expected: a copy shares the catalogue's record and does not duplicate
    // it.
    EXPECT_EQ(dish.getRecord(), copy.getRecord());
}

// Neither 3999 nor Saffron is in the catalogue. The items can still be built, and their getters
// have to give null, 0 or the first slot instead of reading through the missing record.
TEST_F(OrganicBonusTest, UnknownFoodsAndMaterialsAreEmptyNotFatal)
{
    PKFood food(3999);
    EXPECT_EQ(nullptr, food.getRecord());
    EXPECT_EQ(nullptr, food.getRecipeSteps());
    EXPECT_EQ(0, food.getOrganicBonus());
    PKMaterial material("Saffron", true, true, 1);
    EXPECT_EQ(nullptr, material.getRecord());
    EXPECT_EQ("m1", material.getSlotName());
    EXPECT_EQ(0, material.getFoodId());
}

// Three bands: 0 to 119 is wide and low, 120 to 220 narrow, 221 to 359 tall. The cases sit on both
// sides of each border, so a shifted comparison fails.
TEST(MaterialTouchSize, ShadowAngleBands)
{
    const struct {
        int angle;
        float width, height;
    } cases[] = {{0, 130, 80}, {119, 130, 80}, {120, 80, 90}, {220, 80, 90}, {221, 88, 120}, {359, 88, 120}};
    for (const auto& c : cases) {
        CCSize size = PKMaterial::touchSizeForShadowAngle(c.angle);
        EXPECT_EQ(c.width, size.width) << c.angle;
        EXPECT_EQ(c.height, size.height) << c.angle;
    }
}

class KitchenItems : public KitchenTest {};

TEST_F(KitchenItems, MaterialSlotFollowsTheKitchen)
{
    const PKMaterialRecord* bacon = PKMaterialManager::getInstance()->findByKey("Bacon");
    ASSERT_NE(nullptr, bacon);
    PKMaterial material("Bacon", true, true, 1);
    EXPECT_EQ(bacon->slotForEpisode(1), material.getSlotName());
    // Shows that the slot came from the record and is not the first slot, which is also the
    // fallback.
    EXPECT_NE("m1", material.getSlotName());
    // A kitchen whose shelf does not hold the material puts it on the first slot.
    PKMaterial turkey("Turkey", true, true, 1);
    EXPECT_EQ("m1", turkey.getSlotName());
    EXPECT_EQ(PKMaterialManager::getInstance()->findByKey("Turkey")->slotForEpisode(101), turkey.getSlotName(101));
    // Once a slot has been asked for by kitchen number, the call without a number has to agree
    // with it.
    EXPECT_EQ(turkey.getSlotName(101), turkey.getSlotName());
}

TEST_F(KitchenItems, ShelfMaterialTouchesByItsShadowAndIconsDoNot)
{
    PKMaterial* shelf = PKMaterial::create("Egg", true, true, 1);
    shelf->setPosition(CCPoint(300, 200));
    stage()->addChild(shelf);
    int angle = PKMaterialManager::getInstance()->getShadowType(shelf->getSlotName());
    // Touched at the screen class's scale, in whole points.
    CCSize size = PKMaterial::touchSizeForShadowAngle(angle);
    // The casts drop the fraction, as the touch area itself does. The area is centred on the
    // position: 130 x 80 at (300, 200) starts at (235, 160).
    float w = static_cast<float>(static_cast<int>(size.width * getScreenScaleFactor()));
    float h = static_cast<float>(static_cast<int>(size.height * getScreenScaleFactor()));
    EXPECT_EQ(CCRect(300 - w / 2, 200 - h / 2, w, h), shelf->getTouchRect());
    EXPECT_GT(shelf->getContentSize().width, 0);

    PKMaterial* icon = new PKMaterial(2001, false, false, 1);
    icon->autorelease();
    icon->setPosition(CCPoint(50, 60));
    stage()->addChild(icon);
    // An icon gets an area without width or height at its position, so it offers nothing to touch.
    EXPECT_EQ(CCRect(50, 60, 0, 0), icon->getTouchRect());
    // A second entry rebuilds nothing.
    int children = static_cast<int>(shelf->getChildrenCount());
    // The stage may hold the last reference, so the material is kept alive while it is off the
    // stage. Adding it again makes it enter a second time with its children already built.
    shelf->retain();
    shelf->removeFromParent();
    stage()->addChild(shelf);
    shelf->release();
    EXPECT_EQ(children, static_cast<int>(shelf->getChildrenCount()));
}

TEST_F(KitchenItems, OrganicEffectFollowsTheMarkWhereverItIsSwitched)
{
    PKMaterial* icon = new PKMaterial(2001, false, false, 1);
    icon->autorelease();
    stage()->addChild(icon);
    icon->setOrganic(false); // nothing to remove
    EXPECT_EQ(nullptr, icon->getChildByTag(3));
    icon->setOrganic(true);
    ASSERT_NE(nullptr, icon->getChildByTag(3));
    icon->setOrganic(true); // one effect only
    int effects = 0;
    // Looking up a tag returns only the first match and would hide a duplicate, so the children
    // are counted one by one.
    for (unsigned i = 0; i < icon->getChildrenCount(); ++i)
        effects += static_cast<CCNode*>(icon->getChildren()->objectAtIndex(i))->getTag() == 3;
    EXPECT_EQ(1, effects);
    icon->setOrganic(false);
    EXPECT_EQ(nullptr, icon->getChildByTag(3));
    EXPECT_FALSE(icon->isOrganic());

    // Marked before it enters: the picture is still built, with the effect.
    PKMaterial* early = PKMaterial::create("Egg", true, true, 1);
    early->setOrganic(true);
    stage()->addChild(early);
    EXPECT_NE(nullptr, early->getChildByTag(1));
    EXPECT_NE(nullptr, early->getChildByTag(3));
}

// The check mark is made once and then only shown or hidden, so repeated taps must not add new
// nodes.
TEST_F(KitchenItems, TapFeedbackReusesItsCheckMark)
{
    PKMaterial* material = PKMaterial::create("Egg", true, true, 1);
    stage()->addChild(material);
    material->playTapEffect();
    CCNode* mark = material->getChildByTag(2);
    ASSERT_NE(nullptr, mark);
    material->hideCheckMarkLater();
    // Hiding is delayed: the mark is still visible after 6 frames and gone after 16.
    runFrames(6);
    EXPECT_TRUE(mark->isVisible());
    runFrames(10);
    EXPECT_FALSE(mark->isVisible());
    material->playTapEffect();
    EXPECT_EQ(mark, material->getChildByTag(2));
    EXPECT_TRUE(mark->isVisible());

    PKTrash* trash = PKTrash::create();
    stage()->addChild(trash);
    trash->playTapEffect();
    CCSprite* first = trash->getCheckMark();
    ASSERT_NE(nullptr, first);
    trash->playTapEffect();
    EXPECT_EQ(first, trash->getCheckMark());
    trash->hideCheckMark();
    EXPECT_FALSE(first->isVisible());
    // Removal has to clear the pointer to the check mark. No frame has run since create(), so the
    // autorelease pool still holds the trash and it can be asked after leaving the stage.
    trash->removeFromParent();
    EXPECT_EQ(nullptr, trash->getCheckMark());
}

TEST_F(KitchenItems, TrashAndDishTouchWhereTheyAreDrawn)
{
    PKTrash* trash = PKTrash::create();
    trash->setPosition(CCPoint(1100, 300));
    trash->setScale(0.5f);
    stage()->addChild(trash);
    CCSprite* can = static_cast<CCSprite*>(trash->getChildByTag(0));
    ASSERT_NE(nullptr, can);
    // The can's box is measured in the trash node's space, before that node's scale of 0.5. The
    // touch area therefore has half the size and reaches a quarter to each side: a can of 100 x
    // 120 would give (1075, 270, 50, 60).
    CCSize size = can->boundingBox().size;
    EXPECT_EQ(CCRect(1100 - size.width * 0.25f, 300 - size.height * 0.25f, size.width * 0.5f, size.height * 0.5f),
              trash->getTouchRect());
    EXPECT_EQ("trash", trash->getKeyName());
    EXPECT_EQ(PKReachableItem::kKindTrash, trash->getKind());

    PKFood* dish = PKFood::create("Fried egg");
    dish->setPosition(CCPoint(400, 500));
    stage()->addChild(dish);
    // A plain dish is a single picture, and its touch area is that picture's size centred on the
    // position.
    ASSERT_EQ(1u, dish->getChildrenCount());
    CCSize picture = dish->getContentSize();
    EXPECT_GT(picture.width, 0);
    EXPECT_EQ(CCRect(400 - picture.width / 2, 500 - picture.height / 2, picture.width, picture.height),
              dish->getTouchRect());

    PKFood* mystery = PKFood::create("Fried egg");
    // Marked before it joins the stage. Its first child is then an armature; the cast gives null
    // for any other kind of node.
    mystery->setMystery(true);
    stage()->addChild(mystery);
    EXPECT_NE(nullptr,
              dynamic_cast<extension::CCArmature*>(static_cast<CCNode*>(mystery->getChildren()->objectAtIndex(0))));
}
