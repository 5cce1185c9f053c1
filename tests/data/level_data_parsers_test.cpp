/*
 * Checks the parsers that turn a level's text columns into fields, one format at a time, and the
 * factories that make level records. Most tests walk a table of inputs and give each row a new
 * record or a reset field, so that one row cannot influence the next; a few call parsers in
 * sequence on the fixture's record, where the order matters. Records come autoreleased from their
 * factories and go when the pool is popped at the end of a test. The last test also needs the
 * shared material and store catalogues, which it loads first and purges afterwards.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/CCAutoreleasePool.h"
#include "data/PKItemsManager.h"
#include "data/PKLevelData.h"
#include "data/PKMaterialManager.h"
#include "data/PKStoreManager.h"
#include "levels_test_support.h"
#include "platform/CCFileUtils.h"

using cocos2d::CCPoolManager;

namespace {

// A fresh record of a known type; retained so it outlives the frame's pool.
class LevelDataParsers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Any known type text will do; an unknown one would give no record at all. Level 7 on map
        // 1 matters later, when the teaching and practice records are compared with it.
        m_data = PKLevelData::create(7, 1, "FIXED_TIME", 90);
        ASSERT_NE(m_data, nullptr);
        m_data->retain();
    }
    void TearDown() override
    {
        // Balances the retain in SetUp. The pop then drops the pool's own reference, along with
        // the records a test created for its table rows.
        m_data->release();
        CCPoolManager::sharedPoolManager()->pop();
    }
    PKLevelData& data() { return *m_data; }

    PKLevelData* m_data = nullptr;
};

TEST(LevelDataCreate, TypeTexts)
{
    const std::pair<const char*, int> cases[] = {
        {"DEMO", 1}, {"PRACTICE", 2}, {"FIXED_TIME", 3}, {"FIXED_CUSTOMER", 4}, {"LOST_CUSTOMER", 5}, {"TEACHING", 6},
    };
    for (const auto& [name, type] : cases) {
        PKLevelData* data = PKLevelData::create(3, 2, name, 40);
        ASSERT_NE(data, nullptr) << name;
        EXPECT_EQ(data->type, type) << name;
        EXPECT_EQ(data->level, 3);
        EXPECT_EQ(data->mapId, 2);
        EXPECT_EQ(data->total, 40);
    }
    // The type text must match exactly: other case, an empty text and null all give no record
    // instead of one with a default type.
    EXPECT_EQ(PKLevelData::create(1, 1, "fixed_time", 1), nullptr);
    EXPECT_EQ(PKLevelData::create(1, 1, "", 1), nullptr);
    EXPECT_EQ(PKLevelData::create(1, 1, nullptr, 1), nullptr);
    // No fixture here, so the test drains the pool itself.
    CCPoolManager::sharedPoolManager()->pop();
}

TEST_F(LevelDataParsers, Defaults)
{
    EXPECT_EQ(data().starScores, (std::array<int, 3> {0, 0, 0}));
    EXPECT_EQ(data().requirementName, "None");
    EXPECT_EQ(data().requirementCount, 0);
    // -1 means that no decay is set, which 0 could not express as clearly. An absent hint is
    // likewise different from an empty one, as the Hint test shows.
    EXPECT_EQ(data().decayEvery, -1);
    EXPECT_FLOAT_EQ(data().decayFactor, 0.f);
    EXPECT_FALSE(data().hint.has_value());
    EXPECT_TRUE(data().foods.empty());
}

// The column needs three whole numbers separated by semicolons, with spaces allowed before each.
// Anything malformed clears all three scores, while empty or null text leaves the old ones.
// 99999999999 does not fit a 32-bit int, whose maximum is 2147483647, so the whole column counts
// as malformed.
TEST_F(LevelDataParsers, StarScore)
{
    struct Case {
        const char* text;
        std::array<int, 3> before;
        std::array<int, 3> after;
    };
    const Case cases[] = {
        {"30;45;60", {0, 0, 0}, {30, 45, 60}},
        {" 30; 45; 60", {0, 0, 0}, {30, 45, 60}},
        {"100;200", {1, 2, 3}, {0, 0, 0}},      // two numbers clear all three
        {"a;b;c", {1, 2, 3}, {0, 0, 0}},
        {"", {1, 2, 3}, {1, 2, 3}},             // empty leaves them
        {nullptr, {1, 2, 3}, {1, 2, 3}},
        {"99999999999;1;2", {1, 2, 3}, {0, 0, 0}}, // overflow is malformed, not undefined
    };
    for (const Case& c : cases) {
        // Non-zero starting scores are what separate a cleared field from an untouched one.
        data().starScores = c.before;
        data().parseStarScore(c.text);
        EXPECT_EQ(data().starScores, c.after) << (c.text ? c.text : "(null)");
    }
}

TEST_F(LevelDataParsers, OrdersWithTwoDishesAndCounts)
{
    // Each piece is a food, a customer, a weight and an optional count. A second dish follows an
    // ampersand, and the order's whole weight goes to both dishes: Burger collects 2.5 + 1.0 and
    // Cola 1.0 + 4.0. The food list is sorted by these sums, highest first.
    data().parseOrders("(Burger,Kid,2.5,1);(Burger&Cola,Lady,1.0,0);(Cola,Kid,4.0)");
    ASSERT_EQ(data().orders.size(), 3u);
    const PKLevelOrder& first = data().orders[0];
    EXPECT_EQ(first.food, "Burger");
    EXPECT_EQ(first.secondFood, "");
    EXPECT_EQ(first.customer, "Kid");
    EXPECT_FLOAT_EQ(first.weight, 2.5f);
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(data().orders[1].food, "Burger");
    EXPECT_EQ(data().orders[1].secondFood, "Cola");
    EXPECT_EQ(data().orders[1].customer, "Lady");
    // A missing count reads as 0, the same as the count written out in the second order, so the
    // two cannot be told apart later.
    EXPECT_EQ(data().orders[2].count, 0);
    EXPECT_EQ(data().orders[2].rangeFirst, 0);
    // Cola sums 5.0, Burger 3.5.
    EXPECT_EQ(data().foods, (std::vector<std::string> {"Cola", "Burger"}));
}

// A bad piece is dropped whole and parsing goes on with the next. Food, customer and a finite
// weight are required: nan is refused, and so is 1e999, which is beyond the range of a double. The
// count is optional, so a bad one costs only itself and the order stays.
TEST_F(LevelDataParsers, OrdersSkipMalformedPieces)
{
    struct Case {
        const char* text;
        size_t orders;
        std::vector<std::string> foods;
    };
    const Case cases[] = {
        {"(Burger,Kid)", 0, {}},                      // no weight
        {"(Burger&,Kid,1.0)", 0, {}},                  // two-dish food without its second dish
        {"(&Cola,Kid,1.0)", 0, {}},
        {"(Fried egg,Kid,1.0);;(Salad,Lady,2)", 2, {"Salad", "Fried egg"}}, // empty piece skipped
        {"Burger,Kid,1.0", 0, {}},                     // no bracket
        {"(Bur-ger,Kid,1.0)", 0, {}},                  // character outside the name set
        {"(Burger,Kid,nan)", 0, {}},
        {"(Burger,Kid,1e999)", 0, {}},
        {"(Burger,Kid,1.0,x)", 1, {"Burger"}},         // a bad count keeps 0
        {"", 0, {}},
    };
    for (const Case& c : cases) {
        PKLevelData* fresh = PKLevelData::create(1, 1, "DEMO", 1);
        fresh->parseOrders(c.text);
        EXPECT_EQ(fresh->orders.size(), c.orders) << c.text;
        EXPECT_EQ(fresh->foods, c.foods) << c.text;
    }
}

TEST_F(LevelDataParsers, EqualWeightsKeepTheirOrder)
{
    // Cake leads with 2.0. The other three tie at 1.0 and must stay in the order of the text, so
    // the sort has to be stable.
    data().parseOrders("(Soup,Kid,1.0);(Pie,Lady,1.0);(Tea,Kid,1.0);(Cake,Kid,2.0)");
    EXPECT_EQ(data().foods, (std::vector<std::string> {"Cake", "Soup", "Pie", "Tea"}));
}

TEST_F(LevelDataParsers, SpecialOrdersKeepTheirRangeAndAddFoodsLast)
{
    data().parseOrders("(Burger,Kid,1.0)");
    // The range must stand in square brackets and hold two numbers, so the last two pieces are
    // dropped and Pie never reaches the food list. [3,1] is kept as written, first 3 and last 1,
    // without being swapped.
    data().parseSpecialOrders("([3,1],Soup,Kid);([4,6],Cheeseburger&Cola,Tycoon);(3,1,Pie,Kid);([2,x],Pie,Kid)");
    ASSERT_EQ(data().specialOrders.size(), 2u);
    const PKLevelOrder& soup = data().specialOrders[0];
    EXPECT_EQ(soup.food, "Soup");
    EXPECT_EQ(soup.secondFood, "");
    EXPECT_EQ(soup.customer, "Kid");
    EXPECT_EQ(soup.rangeFirst, 3);
    EXPECT_EQ(soup.rangeLast, 1);
    EXPECT_FLOAT_EQ(soup.weight, 0.f);
    EXPECT_EQ(soup.count, 0);
    EXPECT_EQ(data().specialOrders[1].secondFood, "Cola");
    // Special orders have no weight to sort by, so their dishes follow the weighted ones in order
    // of appearance. This works because the normal orders were parsed first.
    EXPECT_EQ(data().foods, (std::vector<std::string> {"Burger", "Soup", "Cheeseburger", "Cola"}));
}

TEST_F(LevelDataParsers, GuideOrdersAddNoFoods)
{
    // A guide order is just a dish and a customer. (Salad) has no customer and is dropped, and the
    // trailing semicolon adds nothing. Each order gets weight 1, since the text gives none.
    data().parseGuideOrders("(Fried egg,Kid);(Pancake,Lady);(Salad);");
    ASSERT_EQ(data().guideOrders.size(), 2u);
    EXPECT_EQ(data().guideOrders[1].food, "Pancake");
    EXPECT_EQ(data().guideOrders[1].customer, "Lady");
    EXPECT_FLOAT_EQ(data().guideOrders[1].weight, 1.f);
    EXPECT_TRUE(data().foods.empty());
}

// Both numbers are needed; with one missing or unreadable the interval stays 0 to 0. Unlike the
// mucky and broken intervals, a reversed pair is not put in order.
TEST_F(LevelDataParsers, OrderInterval)
{
    struct Case {
        const char* text;
        float low;
        float high;
    };
    const Case cases[] = {
        {"5,8", 5.f, 8.f}, {"8,5", 8.f, 5.f} /* not reordered */, {"1", 0.f, 0.f}, {"", 0.f, 0.f},
        {nullptr, 0.f, 0.f}, {"2.5, 4.5", 2.5f, 4.5f}, {"a,b", 0.f, 0.f},
    };
    for (const Case& c : cases) {
        PKLevelData* fresh = PKLevelData::create(1, 1, "DEMO", 1);
        fresh->parseOrderInterval(c.text);
        EXPECT_FLOAT_EQ(fresh->orderIntervalMin, c.low) << (c.text ? c.text : "(null)");
        EXPECT_FLOAT_EQ(fresh->orderIntervalMax, c.high) << (c.text ? c.text : "(null)");
    }
}

// Every piece between commas counts as a time, and an empty or unreadable one becomes 0, so later
// customers keep their position. Only an empty piece at the very end is left out: "2,,5," gives 2,
// 0, 5.
TEST_F(LevelDataParsers, FirstArrival)
{
    struct Case {
        const char* text;
        std::vector<float> times;
    };
    const Case cases[] = {
        {"1,5,12", {1.f, 5.f, 12.f}},
        {"2,,5,", {2.f, 0.f, 5.f}}, // three times, not four
        {"1", {1.f}},
        {",3", {0.f, 3.f}},
        {"x,4.5", {0.f, 4.5f}},
        {"", {}},
        {nullptr, {}},
    };
    for (const Case& c : cases) {
        PKLevelData* fresh = PKLevelData::create(1, 1, "DEMO", 1);
        fresh->parseFirstArrival(c.text);
        EXPECT_EQ(fresh->arrivalTimes, c.times) << (c.text ? c.text : "(null)");
    }
}

// The calls build on each other. One number is too few and leaves -1, two set both fields, and
// null then leaves the values from the call before.
TEST_F(LevelDataParsers, WaitingTimeDecay)
{
    data().parseWaitingTimeDecay("4");
    EXPECT_EQ(data().decayEvery, -1);
    data().parseWaitingTimeDecay("4,0.92");
    EXPECT_EQ(data().decayEvery, 4);
    EXPECT_FLOAT_EQ(data().decayFactor, 0.92f);
    data().parseWaitingTimeDecay(nullptr);
    EXPECT_EQ(data().decayEvery, 4);
}

// These lists are split at every semicolon and keep a trailing empty name, which the arrival times
// do not. Empty text therefore gives one empty name, while null gives an empty list. Both parsers
// follow the same rules, so they share the table.
TEST_F(LevelDataParsers, NameListsKeepEmptyPieces)
{
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"", {""}},
        {"Kid;", {"Kid", ""}},
        {"Kid;Lady", {"Kid", "Lady"}},
        {"a;;b", {"a", "", "b"}},
        {nullptr, {}},
    };
    for (const Case& c : cases) {
        PKLevelData* fresh = PKLevelData::create(1, 1, "DEMO", 1);
        fresh->parseSecretCustomers(c.text);
        fresh->parseOrganicMaterials(c.text);
        EXPECT_EQ(fresh->secretCustomers, c.names) << (c.text ? c.text : "(null)");
        EXPECT_EQ(fresh->organicMaterials, c.names) << (c.text ? c.text : "(null)");
    }
}

// The two numbers are put in order, so "9,3" and "3,9" both give 3 to 9. A single number, or an
// unreadable one, leaves 0 to 0 instead of a half-filled range.
TEST_F(LevelDataParsers, MuckyAndBrokenIntervals)
{
    struct Case {
        const char* text;
        int low;
        int high;
    };
    const Case cases[] = {
        {"9,3", 3, 9}, {"3,9", 3, 9}, {"5", 0, 0}, {"", 0, 0}, {nullptr, 0, 0}, {"x,3", 0, 0},
    };
    for (const Case& c : cases) {
        PKLevelData* fresh = PKLevelData::create(1, 1, "DEMO", 1);
        fresh->parseMuckyInterval(c.text);
        fresh->parseBrokenInterval(c.text);
        EXPECT_EQ(fresh->muckyMin, c.low) << (c.text ? c.text : "(null)");
        EXPECT_EQ(fresh->muckyMax, c.high) << (c.text ? c.text : "(null)");
        EXPECT_EQ(fresh->brokenMin, c.low) << (c.text ? c.text : "(null)");
        EXPECT_EQ(fresh->brokenMax, c.high) << (c.text ? c.text : "(null)");
    }
}

// The text is a name, a star and a count, and the name may contain spaces. If either side is
// missing, the pair falls back to "None" and 0 together, so a name never appears without its
// count.
TEST_F(LevelDataParsers, Requirement)
{
    struct Case {
        const char* text;
        std::string name;
        int count;
    };
    const Case cases[] = {
        {"serveKid*3", "serveKid", 3}, {"Hot dog*5", "Hot dog", 5}, {"null", "None", 0}, {"", "None", 0},
        {nullptr, "None", 0},          {"Kid*", "None", 0},         {"*3", "None", 0},
    };
    for (const Case& c : cases) {
        PKLevelData* fresh = PKLevelData::create(1, 1, "DEMO", 1);
        fresh->parseRequirement(c.text);
        std::string name;
        // Starts at a value no row expects, so a getter that leaves it unwritten fails the check.
        int count = -1;
        fresh->getRequirement(name, count);
        EXPECT_EQ(name, c.name) << (c.text ? c.text : "(null)");
        EXPECT_EQ(count, c.count) << (c.text ? c.text : "(null)");
    }
}

// A leading bracket is removed and the last character goes whatever it is, so "no brackets!" loses
// its exclamation mark. The id is the number at the front, or 0 when there is none. The text is
// what follows the first bar, further bars included; without a bar it is the whole remainder, so
// "(12)" gives id 12 and text "12". Only null leaves the hint unset.
TEST_F(LevelDataParsers, Hint)
{
    struct Case {
        const char* text;
        std::optional<int> id;
        std::string hintText;
    };
    const Case cases[] = {
        {"(2005|Try again)", 2005, "Try again"},
        {"", 0, ""},
        {"(12)", 12, "12"},
        {"(|text)", 0, "text"},
        {"(4001|a|b)", 4001, "a|b"},
        {"(", 0, ""},
        {")", 0, ""},
        {"no brackets!", 0, "no brackets"},
        {nullptr, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        PKLevelData* fresh = PKLevelData::create(1, 1, "DEMO", 1);
        fresh->parseHint(c.text);
        ASSERT_EQ(fresh->hint.has_value(), c.id.has_value()) << (c.text ? c.text : "(null)");
        // The null row has no hint, so there is nothing to dereference below.
        if (!c.id) continue;
        EXPECT_EQ(fresh->hint->id, *c.id) << c.text;
        EXPECT_EQ(fresh->hint->text, c.hintText) << c.text;
    }
}

TEST_F(LevelDataParsers, RewardsOfCurrencyWords)
{
    // Currency words are matched without regard to case: coin is 6001, diamond 6002 and
    // consumption 6003. Of the eight pieces four are dropped: an unknown word, one without a
    // count, one without brackets and one whose count is no number.
    data().parseRewards("(coin*100);(COIN*1);(Diamond*2);(consumption*3);(nothing*4);(coin);coin*5;(coin*x)");
    ASSERT_EQ(data().rewards.size(), 4u);
    EXPECT_EQ(data().rewards[0].id, 6001);
    EXPECT_EQ(data().rewards[0].count, 100);
    EXPECT_EQ(data().rewards[1].id, 6001);
    EXPECT_EQ(data().rewards[1].count, 1);
    EXPECT_EQ(data().rewards[2].id, 6002);
    EXPECT_EQ(data().rewards[3].id, 6003);
    EXPECT_EQ(data().rewards[3].count, 3);
}

TEST_F(LevelDataParsers, TeachingOrders)
{
    // The first source order has its extra fields filled on purpose, to show that only the dish
    // and the customer are copied. The weight becomes 1, and the second dish, range and count
    // return to their empty values.
    std::vector<PKLevelOrder> source(2);
    source[0].food = "Fried egg";
    source[0].secondFood = "Cola";
    source[0].customer = "Kid";
    source[0].weight = 3.f;
    source[0].rangeFirst = 2;
    source[0].count = 4;
    source[1].food = "Salad";
    source[1].customer = "Lady";
    data().setTeachingOrders(nullptr);
    EXPECT_TRUE(data().guideOrders.empty());
    data().setTeachingOrders(&source);
    ASSERT_EQ(data().guideOrders.size(), 2u);
    const PKLevelOrder& copy = data().guideOrders[0];
    EXPECT_EQ(copy.food, "Fried egg");
    EXPECT_EQ(copy.secondFood, "");
    EXPECT_EQ(copy.customer, "Kid");
    EXPECT_FLOAT_EQ(copy.weight, 1.f);
    EXPECT_EQ(copy.rangeFirst, 0);
    EXPECT_EQ(copy.count, 0);
}

TEST_F(LevelDataParsers, TeachingCopyAndPracticeRecord)
{
    data().background = "gamingBg/kitchen1.png";
    data().parseGuideOrders("(Fried egg,Kid)");
    data().parseOrders("(Burger,Kid,1.0);(Burger&Cola,Lady,1.0);(Salad,Granny,1.0)");
    data().parseSpecialOrders("([2,3],Soup,Tycoon)");

    // The teaching copy keeps the map, background and guide orders but takes level 0 and its own
    // type, so it does not pass for level 7.
    PKLevelData* teaching = PKLevelData::createTeachingCopy(data());
    ASSERT_NE(teaching, nullptr);
    EXPECT_EQ(teaching->type, PKLevelData::kTypeTeaching);
    EXPECT_EQ(teaching->level, 0);
    EXPECT_EQ(teaching->mapId, 1);
    EXPECT_EQ(teaching->background, data().background);
    ASSERT_EQ(teaching->guideOrders.size(), 1u);

    // The customer of the last order serving the dish; the special orders when none does.
    const std::pair<const char*, const char*> dishes[] = {{"Burger", "Lady"}, {"Cola", "Lady"}, {"Soup", "Tycoon"}};
    // Burger appears for Kid and later for Lady, so Lady wins. Cola counts although it is only the
    // second dish of Lady's order. Soup occurs in no normal order, so the special orders supply
    // Tycoon.
    for (const auto& [dish, customer] : dishes) {
        PKLevelData* practice = PKLevelData::createPracticeRecord(data(), dish);
        ASSERT_NE(practice, nullptr);
        EXPECT_EQ(practice->type, PKLevelData::kTypePractice);
        EXPECT_EQ(practice->mapId, 1);
        ASSERT_EQ(practice->orders.size(), 1u) << dish;
        EXPECT_EQ(practice->orders[0].food, dish);
        EXPECT_EQ(practice->orders[0].customer, customer);
        // A practice round is one customer: a single order, arriving at time 1, with no goal and
        // no star scores.
        EXPECT_EQ(practice->maxOrder, 1);
        EXPECT_FLOAT_EQ(practice->orderIntervalMin, 0.f);
        EXPECT_EQ(practice->arrivalTimes, (std::vector<float> {1.f}));
        EXPECT_EQ(practice->requirementName, "None");
        // The list holds one entry, the word "null", and is not empty.
        EXPECT_EQ(practice->organicMaterials, (std::vector<std::string> {"null"}));
        EXPECT_EQ(practice->starScores, (std::array<int, 3> {0, 0, 0}));
    }
}

// Material names and booster keys resolve through the catalogues built from the content.
TEST(LevelDataRewards, MaterialAndBoosterNames)
{
    std::string resources = levels_test::builtResources();
    ASSERT_FALSE(resources.empty()) << "no built content at KITCHEN_RESOURCES (target content)";
    cocos2d::CCFileUtils::sharedFileUtils()->setSearchPaths({resources});
    // Purged before loading, so that nothing an earlier test left in the catalogues can resolve a
    // name here.
    PKMaterialManager::purge();
    PKStoreManager::purge();
    // loadData returns 0 for success, so this is not a check for an empty result.
    ASSERT_EQ(PKMaterialManager::getInstance()->loadData("data/Material/MaterialInfo.s3db", 1), 0);
    PKStoreManager::getInstance()->loadDatabase("data/Store/Store.s3db", 1);
    int egg = PKMaterialManager::getInstance()->getMaterialId("Egg");
    ASSERT_GT(egg, 2000);

    PKLevelData* data = PKLevelData::create(1, 1, "DEMO", 1);
    // A key that merely looks like a booster's does not resolve, and neither does the pie filling.
    // Both are dropped without a gap, so the booster follows the egg directly at index 1.
    data->parseRewards("(Egg*2);(item_neverBurn*1);(item_unknown*1);(Pumpkin pie filling*1)");
    ASSERT_EQ(data->rewards.size(), 2u);
    EXPECT_EQ(data->rewards[0].id, egg);
    EXPECT_EQ(data->rewards[0].count, 2);
    EXPECT_EQ(data->rewards[1].id, 5001);
    EXPECT_EQ(data->rewards[1].count, 1);

    PKMaterialManager::purge();
    PKStoreManager::purge();
    PKItemsManager::purge();
    CCPoolManager::sharedPoolManager()->pop();
}

} // namespace
