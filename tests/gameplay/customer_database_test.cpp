/*
 * Checks how the customer manager turns the customerInfo and orderfood tables of a SQLite file
 * into lookups by id and key, how its text parsers treat odd input, and how the creator registry
 * of the customer factory behaves. Some tests read the shipped database and pin its values; others
 * write a small database of edge cases into a temporary folder and load that. The manager and the
 * factory are singletons, so state outlives a test unless it is purged. The usual order is
 * therefore load, look up, purge, with the purge also coming between two loads inside a loop.
 */
#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "data/catalog_test_support.h"
#include "gameplay/PKCustomerFactory.h"
#include "gameplay/PKCustomerManager.h"

namespace {

const char* const kCustomerDatabase = "data/Customer/customer.s3db";

// The shipped column layout (the manager reads customerInfo by position).
const char* const kSchema
    = "CREATE TABLE customerInfo (customer_id INTEGER, customer_key TEXT, name_cn TEXT, first_level INTEGER,"
      " type TEXT, level_ranges TEXT, figure_kind TEXT, resource_path TEXT, texture_path TEXT, icon TEXT,"
      " scale REAL, frame_rate INTEGER, anim_patient TEXT, anim_neutral TEXT, anim_angry TEXT,"
      " anim_satisfied TEXT, anchor_x REAL, anchor_y REAL);"
      "CREATE TABLE orderfood (customer_id INTEGER, customer_key TEXT, food_id INTEGER, food_key TEXT,"
      " wait_time REAL, tips INTEGER, consider_time REAL);";

// Edge cases the shipped content avoids: ids just outside the customer ids, a frame figure,
// a skeletal row with filled frame columns, a customer without orders, repeated rows.
const char* const kRows
    = "INSERT INTO customerInfo VALUES "
      "(1000,'Ghost','鬼',1,'normal','{1,5}','armature','Customer/ghost/ghost.ExportJson',"
      " NULL,'Customer/icon/ghost.png',1.0,NULL,NULL,NULL,NULL,NULL,NULL,NULL);"
      "INSERT INTO customerInfo VALUES (1999,'Phantom','幻影',1,'normal','{1,5}','armature','p.ExportJson',"
      " NULL,'p.png',1.0,NULL,NULL,NULL,NULL,NULL,NULL,NULL);"
      "INSERT INTO customerInfo VALUES (1001,'Kid','小孩',3,'double','{0x10,020};{1,5};','frame',"
      " 'Customer/kid/kid_frames.v2.plist','Customer/kid/kid_frames.png','Customer/icon/kid.png',0.8,"
      " 12,'0,5,2','6,11,-1','x,3','',0.5,0.25);"
      "INSERT INTO customerInfo VALUES (1002,'Lady',NULL,1,'picky','{1,9999}','armature',"
      " 'Customer/lady/lady.ExportJson',NULL,'Customer/icon/lady.png',1.5,24,'1,2,3','1,2,3','1,2,3','1,2,3',0.5,0.5);"
      "INSERT INTO customerInfo VALUES (1003,'Loner','独行者',1,'normal',NULL,'armature','l.ExportJson',"
      " NULL,'l.png',1.0,NULL,NULL,NULL,NULL,NULL,NULL,NULL);"
      "INSERT INTO customerInfo VALUES (1004,'Twin','双',1,'normal','{1,2}','armature','t.ExportJson',"
      " NULL,'t.png',1.0,NULL,NULL,NULL,NULL,NULL,NULL,NULL);"
      "INSERT INTO customerInfo VALUES (1004,'Twin','双',1,'normal','{1,2}','armature','t.ExportJson',"
      " NULL,'t.png',2.0,NULL,NULL,NULL,NULL,NULL,NULL,NULL);"
      "INSERT INTO orderfood VALUES (1000,'Ghost',3002,'Fried egg',10.0,1,1.0);"
      "INSERT INTO orderfood VALUES (1999,'Phantom',3002,'Fried egg',10.0,1,1.0);"
      "INSERT INTO orderfood VALUES (1001,'Kid',3002,'Fried egg',20.0,3,1.5);"
      "INSERT INTO orderfood VALUES (1001,'Kid',3010,'Fried egg&Cola',40.0,8,2.0);"
      "INSERT INTO orderfood VALUES (1001,'Kid',3002,'Fried egg',30.0,5,2.5);"
      "INSERT INTO orderfood VALUES (1002,'Lady',3003,'Salad',25.0,4,1.0);";

// Gives each test its own temporary folder and a manager that is emptied afterwards. The helpers
// load through the singleton, so tests can use the returned pointer or the static calls of the
// manager interchangeably.
class CustomerDatabaseTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends the test early, so customers loaded by one test cannot satisfy
    // or break the lookups of the next.
    void TearDown() override { PKCustomerManager::purge(); }

    PKCustomerManager* loadContent(int language)
    {
        PKCustomerManager* customers = PKCustomerManager::getInstance();
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns a pointer. A failed load is therefore reported here, but the
        // calling test goes on.
        EXPECT_TRUE(customers->loadDatabase(contentPath(kCustomerDatabase).c_str(), language));
        return customers;
    }

    // Writes the SQL to one fixed file name in the test's folder and returns its path. A later
    // call replaces the earlier file.
    std::string writeCustomerFixture(const std::string& sql)
    {
        std::string path = m_folder.file("customer.s3db");
        // Tests that load once per language come here repeatedly with the same path, and CREATE
        // TABLE would fail on a file that already has the tables. Removing a file that does not
        // exist is no error.
        std::filesystem::remove(path);
        EXPECT_TRUE(writeFixture(path, sql));
        return path;
    }

    // Rebuilds the edge case database and loads it in the given language. It does not purge first,
    // so a test that loads repeatedly purges between the loads.
    PKCustomerManager* loadFixture(int language)
    {
        std::string path = writeCustomerFixture(std::string(kSchema) + kRows);
        PKCustomerManager* customers = PKCustomerManager::getInstance();
        EXPECT_TRUE(customers->loadDatabase(path.c_str(), language));
        return customers;
    }

    // Folds the success flag and the output parameter of the lookup into one pointer, null when
    // the key is unknown. The result points at the manager's own record, so look it up again after
    // a purge.
    static const PKCustomerInfo* byKey(const char* key)
    {
        const PKCustomerInfo* info = nullptr;
        return PKCustomerManager::getInstance()->getCustomerInfoByKey(key, info) ? info : nullptr;
    }

    TempFolder m_folder;
};

TEST_F(CustomerDatabaseTest, ShippedCustomersByIdAndKey)
{
    REQUIRE_CONTENT();
    PKCustomerManager* customers = loadContent(1);
    // Matches the 17 keys listed in the loop below. A customer added to the shipped content needs
    // both places changed.
    EXPECT_EQ(17u, customers->getCustomerCount());

    const PKCustomerInfo* kid = nullptr;
    ASSERT_TRUE(customers->getCustomerInfoById(1001, kid));
    EXPECT_EQ("Kid", kid->key);
    EXPECT_EQ("Kid", kid->name);
    EXPECT_EQ("normal", kid->typeKey);
    EXPECT_EQ("Customer/kid/kid.ExportJson", kid->resourcePath);
    // The frame name comes from the resource path without its folders and extension:
    // "Customer/kid/kid.ExportJson" gives "kid".
    EXPECT_EQ("kid", kid->frameName);
    EXPECT_EQ("Customer/icon/kid.png", kid->iconImage);
    EXPECT_FLOAT_EQ(1.0f, kid->scale);
    // Every shipped figure is skeletal.
    EXPECT_EQ("armature", kid->figureKind);
    EXPECT_EQ(0, kid->frameRate);
    EXPECT_EQ(0, kid->animations[0].lastFrame);
    EXPECT_EQ(cocos2d::CCPoint(0, 0), kid->anchor);
    ASSERT_EQ(1u, kid->levelRanges.size());
    EXPECT_EQ(1, kid->levelRanges[0].first);
    EXPECT_EQ(9999, kid->levelRanges[0].last);

    const PKCustomerInfo* tourist = byKey("Tourist");
    ASSERT_NE(nullptr, tourist);
    EXPECT_EQ(1013, tourist->id);
    EXPECT_EQ("nation", tourist->typeKey);
    ASSERT_EQ(2u, tourist->levelRanges.size());
    EXPECT_EQ(40, tourist->levelRanges[0].first);
    EXPECT_EQ(20001, tourist->levelRanges[1].first);
    EXPECT_EQ(20099, tourist->levelRanges[1].last);

    // Key and id lead to the same record for every customer, and each has its orders.
    for (const char* key : {"Kid", "Lady", "Gentleman", "Student", "Granny", "Officer", "Twins", "Triplets", "Buddy",
                            "Tycoon", "Grumpy", "Critic", "Tourist", "Santa", "Elf", "Farmer", "Dancer"}) {
        SCOPED_TRACE(key);
        const PKCustomerInfo* info = byKey(key);
        ASSERT_NE(nullptr, info);
        const PKCustomerInfo* again = nullptr;
        EXPECT_TRUE(customers->getCustomerInfoById(info->id, again));
        // Compares addresses, not contents: both lookups must reach one shared record and not two
        // equal copies.
        EXPECT_EQ(info, again);
        EXPECT_NE(nullptr, PKCustomerManager::getOrderFoods(key));
    }
    // Starts as a valid pointer so that the check after the failed lookups can prove they leave
    // the output parameter alone. The lookup of "kid" fails although "Kid" exists, since keys are
    // case sensitive.
    const PKCustomerInfo* untouched = kid;
    EXPECT_FALSE(customers->getCustomerInfoById(1018, untouched));
    EXPECT_FALSE(customers->getCustomerInfoByKey("kid", untouched));
    EXPECT_FALSE(customers->getCustomerInfoByKey(nullptr, untouched));
    EXPECT_EQ(kid, untouched);
}

TEST_F(CustomerDatabaseTest, ShippedOrderFoods)
{
    REQUIRE_CONTENT();
    loadContent(1);
    const PKCustomerOrderFoods* kid = PKCustomerManager::getOrderFoods("Kid");
    ASSERT_NE(nullptr, kid);
    EXPECT_EQ(221u, kid->getOrderFoodCount());
    const PKOrderFood* egg = kid->getOrderFood("Fried egg");
    ASSERT_NE(nullptr, egg);
    EXPECT_EQ(3002, egg->foodId);
    EXPECT_FLOAT_EQ(26.0f, egg->waitTime);
    EXPECT_EQ(3, egg->tips);
    EXPECT_FLOAT_EQ(1.5f, egg->considerTime);
    // A combined dish is an entry of its own with its own id and numbers, found by the whole key
    // including the '&'.
    const PKOrderFood* combo = kid->getOrderFood("Burger&Cola");
    ASSERT_NE(nullptr, combo);
    EXPECT_EQ(3103, combo->foodId);
    EXPECT_FLOAT_EQ(48.5f, combo->waitTime);
    EXPECT_EQ(10, combo->tips);

    // The same dish, another customer's numbers.
    const PKCustomerOrderFoods* critic = PKCustomerManager::getOrderFoods("Critic");
    ASSERT_NE(nullptr, critic);
    ASSERT_NE(nullptr, critic->getOrderFood("Fried egg"));
    EXPECT_EQ(7, critic->getOrderFood("Fried egg")->tips);
    EXPECT_FLOAT_EQ(3.0f, critic->getOrderFood("Fried egg")->considerTime);

    // An unknown dish, a null dish key, an unknown customer and a null customer key all give null,
    // so callers have to test the result before using it.
    EXPECT_EQ(nullptr, kid->getOrderFood("Unicorn stew"));
    EXPECT_EQ(nullptr, kid->getOrderFood(nullptr));
    EXPECT_EQ(nullptr, PKCustomerManager::getOrderFoods("Nobody"));
    EXPECT_EQ(nullptr, PKCustomerManager::getOrderFoods(nullptr));
}

TEST_F(CustomerDatabaseTest, ShippedNamesOnlyInSimplifiedChinese)
{
    REQUIRE_CONTENT();
    for (int language : allGameLanguages()) {
        SCOPED_TRACE(language);
        loadContent(language);
        const PKCustomerInfo* kid = byKey("Kid");
        const PKCustomerInfo* critic = byKey("Critic");
        ASSERT_NE(nullptr, kid);
        ASSERT_NE(nullptr, critic);
        // Language 2 takes the name from the name column; in the other languages the customer key
        // serves as the name.
        EXPECT_EQ(language == 2 ? "小朋友" : "Kid", kid->name);
        EXPECT_EQ(language == 2 ? "美食评论家" : "Critic", critic->name);
        // TearDown runs only after the last language, so without this purge the records of one
        // language would still be there when the next one loads.
        PKCustomerManager::purge();
    }
}

TEST_F(CustomerDatabaseTest, IdsOutsideTheCustomerRangeAreFoundByKeyOnly)
{
    PKCustomerManager* customers = loadFixture(1);
    for (const char* key : {"Ghost", "Phantom"}) {
        SCOPED_TRACE(key);
        const PKCustomerInfo* info = byKey(key);
        ASSERT_NE(nullptr, info);
        const PKCustomerInfo* untouched = nullptr;
        // The ids are 1000 and 1999. Both records are stored, as the key lookup above shows, yet
        // the id lookup refuses them and leaves its output null.
        EXPECT_FALSE(customers->getCustomerInfoById(info->id, untouched));
        EXPECT_EQ(nullptr, untouched);
        // Their order rows exist but are never read.
        EXPECT_EQ(nullptr, PKCustomerManager::getOrderFoods(key));
    }
    // Id 1001 from the same load is found, so the refusals above come from the ids and not from a
    // broken id lookup.
    const PKCustomerInfo* kid = nullptr;
    EXPECT_TRUE(customers->getCustomerInfoById(1001, kid));
    // The count includes Ghost and Phantom, although the id lookup does not reach them.
    EXPECT_EQ(6u, customers->getCustomerCount()); // seven rows, the second 1004 replaced the first
}

TEST_F(CustomerDatabaseTest, OrderTablesFromTheOrderRows)
{
    loadFixture(1);
    const PKCustomerOrderFoods* kid = PKCustomerManager::getOrderFoods("Kid");
    ASSERT_NE(nullptr, kid);
    // Kid has three order rows but only two food ids, 3002 and 3010, and the count follows the
    // ids.
    EXPECT_EQ(2u, kid->getOrderFoodCount());
    // Two rows of one food id: the later row's numbers count.
    const PKOrderFood* egg = kid->getOrderFood("Fried egg");
    ASSERT_NE(nullptr, egg);
    EXPECT_EQ(3002, egg->foodId);
    // The rows of food 3002 hold 20.0, 3, 1.5 and then 30.0, 5, 2.5. The three values checked here
    // all come from the second row, so the rows are neither mixed nor added up.
    EXPECT_FLOAT_EQ(30.0f, egg->waitTime);
    EXPECT_EQ(5, egg->tips);
    EXPECT_FLOAT_EQ(2.5f, egg->considerTime);
    const PKOrderFood* combo = kid->getOrderFood("Fried egg&Cola");
    ASSERT_NE(nullptr, combo);
    EXPECT_EQ(3010, combo->foodId);
    EXPECT_EQ(8, combo->tips);
    EXPECT_EQ(nullptr, kid->getOrderFood("Salad"));

    const PKCustomerOrderFoods* lady = PKCustomerManager::getOrderFoods("Lady");
    ASSERT_NE(nullptr, lady);
    ASSERT_NE(nullptr, lady->getOrderFood("Salad"));
    EXPECT_FLOAT_EQ(25.0f, lady->getOrderFood("Salad")->waitTime);
    // A customer without order rows has no table.
    EXPECT_NE(nullptr, byKey("Loner"));
    EXPECT_EQ(nullptr, PKCustomerManager::getOrderFoods("Loner"));
}

TEST_F(CustomerDatabaseTest, FrameAndSkeletalFigures)
{
    loadFixture(1);
    const PKCustomerInfo* kid = byKey("Kid");
    ASSERT_NE(nullptr, kid);
    EXPECT_EQ(3, kid->firstLevel);
    EXPECT_EQ("double", kid->typeKey);
    EXPECT_EQ("frame", kid->figureKind);
    // Only the last extension is cut: "kid_frames.v2.plist" keeps its ".v2".
    EXPECT_EQ("kid_frames.v2", kid->frameName);
    EXPECT_EQ("Customer/kid/kid_frames.png", kid->texturePath);
    EXPECT_FLOAT_EQ(0.8f, kid->scale);
    EXPECT_EQ(12, kid->frameRate);
    // Expected results for the four animation columns of the Kid row, in column order: '0,5,2',
    // '6,11,-1', 'x,3' and an empty text. The unreadable "x" becomes 0 while the 3 after it still
    // counts, and missing numbers become 0.
    const struct {
        int first, last, loops;
    } animations[] = {{0, 5, 2}, {6, 11, -1}, {0, 3, 0}, {0, 0, 0}};
    // The table above has four entries, so it must grow together with kAnimationCount or the loop
    // reads past its end.
    for (int i = 0; i < PKCustomerInfo::kAnimationCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(animations[i].first, kid->animations[i].firstFrame);
        EXPECT_EQ(animations[i].last, kid->animations[i].lastFrame);
        EXPECT_EQ(animations[i].loops, kid->animations[i].loops);
        // Each animation carries the frame name and frame rate of its customer, even the one whose
        // column is empty.
        EXPECT_EQ("kid_frames.v2", kid->animations[i].frameName);
        EXPECT_EQ(12, kid->animations[i].frameRate);
    }
    EXPECT_FLOAT_EQ(0.5f, kid->anchor.x);
    EXPECT_FLOAT_EQ(0.25f, kid->anchor.y);
    // Hexadecimal and octal numbers; the trailing ';' adds nothing.
    ASSERT_EQ(2u, kid->levelRanges.size());
    // The text is '{0x10,020}': hexadecimal 10 is 16, and octal 20 is 2 * 8 = 16, so both ends of
    // the range are the same.
    EXPECT_EQ(16, kid->levelRanges[0].first);
    EXPECT_EQ(16, kid->levelRanges[0].last);
    EXPECT_EQ(1, kid->levelRanges[1].first);
    EXPECT_EQ(5, kid->levelRanges[1].last);

    // A skeletal row ignores its filled frame columns.
    const PKCustomerInfo* lady = byKey("Lady");
    ASSERT_NE(nullptr, lady);
    EXPECT_EQ("lady", lady->frameName);
    // The Lady row holds a frame rate of 24, '1,2,3' in each animation column and 0.5 for both
    // anchor values. Everything is expected as zero or empty because its figure kind is
    // 'armature'.
    EXPECT_EQ(0, lady->frameRate);
    for (const PKCustomerAnimation& animation : lady->animations) {
        EXPECT_EQ(0, animation.firstFrame);
        EXPECT_EQ(0, animation.lastFrame);
        EXPECT_EQ(0, animation.loops);
        EXPECT_EQ("", animation.frameName);
        EXPECT_EQ(0, animation.frameRate);
    }
    EXPECT_EQ(cocos2d::CCPoint(0, 0), lady->anchor);

    EXPECT_TRUE(byKey("Loner")->levelRanges.empty()); // null ranges
    EXPECT_FLOAT_EQ(2.0f, byKey("Twin")->scale);      // the later row of the id
}

TEST_F(CustomerDatabaseTest, NameColumnReadOnlyInSimplifiedChinese)
{
    for (int language : allGameLanguages()) {
        SCOPED_TRACE(language);
        loadFixture(language);
        ASSERT_NE(nullptr, byKey("Kid"));
        ASSERT_NE(nullptr, byKey("Lady"));
        EXPECT_EQ(language == 2 ? "小孩" : "Kid", byKey("Kid")->name);
        // Lady has a null name in the fixture. In language 2 that gives an empty name and does not
        // fall back to the key, and the customer is still loaded.
        EXPECT_EQ(language == 2 ? "" : "Lady", byKey("Lady")->name); // a null name cell
        PKCustomerManager::purge();
    }
}

// A load that fails must return false and leave the manager empty, so that no customer remains
// without the order data that belongs to it.
TEST_F(CustomerDatabaseTest, UnreadableFilesLoadNothing)
{
    std::string notADatabase = m_folder.file("text.s3db");
    // The temporary stream closes at the end of this statement, so the text is fully written
    // before the file is opened as a database.
    std::ofstream(notADatabase) << "this is no SQLite file, just text long enough to be looked at\n";
    std::string withoutOrders = m_folder.file("no_orders.s3db");
    // This is a valid database that contains a Kid row. The zero count and the failed key lookup
    // below therefore show that customer rows do not survive when the file as a whole cannot be
    // loaded.
    ASSERT_TRUE(writeFixture(withoutOrders,
                             "CREATE TABLE customerInfo (customer_id INTEGER, customer_key TEXT);"
                             "INSERT INTO customerInfo VALUES (1001,'Kid');"));
    const struct {
        const char* tag;
        std::string path;
    } cases[] = {
        {"missing file", m_folder.file("missing.s3db")},
        {"not a database", notADatabase},
        {"no orderfood table", withoutOrders},
        {"null path", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        PKCustomerManager* customers = PKCustomerManager::getInstance();
        // A std::string cannot hold a null pointer, so the case with the empty path is turned into
        // one here.
        EXPECT_FALSE(customers->loadDatabase(c.path.empty() ? nullptr : c.path.c_str(), 1));
        EXPECT_EQ(0u, customers->getCustomerCount());
        EXPECT_EQ(nullptr, byKey("Kid"));
        EXPECT_EQ(nullptr, PKCustomerManager::getOrderFoods("Kid"));
        PKCustomerManager::purge();
    }
}

// Stand as two distinguishable creators. The tests compare only their addresses and do not call
// them, so returning null does no harm.
PKCustomer* makeFirst(PKCustomerDelegate*) { return nullptr; }
PKCustomer* makeSecond(PKCustomerDelegate*) { return nullptr; }

TEST_F(CustomerDatabaseTest, PurgeEmptiesEverythingAndAllowsAReload)
{
    loadFixture(1);
    // Registered by hand so that there is an entry in the factory whose removal can be checked
    // after the manager's purge.
    PKCustomerFactory::getInstance()->registerCreator("double", &makeFirst);
    ASSERT_NE(nullptr, PKCustomerManager::getOrderFoods("Kid"));

    PKCustomerManager::purge();
    EXPECT_EQ(0u, PKCustomerManager::getInstance()->getCustomerCount());
    EXPECT_EQ(nullptr, byKey("Kid"));
    EXPECT_EQ(nullptr, PKCustomerManager::getOrderFoods("Kid"));
    // Purging the manager empties the factory as well. Creators have to be registered again after
    // a purge, even if the same database is reloaded.
    EXPECT_EQ(nullptr, PKCustomerFactory::getInstance()->getCreator("double"));

    loadFixture(1);
    EXPECT_NE(nullptr, byKey("Kid"));
    ASSERT_NE(nullptr, PKCustomerManager::getOrderFoods("Kid"));
    // The tips of the later 3002 row again, so the reload gives the same result as a first load.
    EXPECT_EQ(5, PKCustomerManager::getOrderFoods("Kid")->getOrderFood("Fried egg")->tips);
}

// Calls the two reading steps directly, outside loadDatabase, with no customers loaded. They must
// do nothing: the read returns false and leaves both output arguments as they were, and no order
// table appears.
TEST_F(CustomerDatabaseTest, OrderRowsAreReadOnlyWhileLoading)
{
    PKCustomerOrderFoods foods;
    std::string key;
    EXPECT_FALSE(PKCustomerManager::readOrderFoods(1001, foods, key));
    PKCustomerManager::loadOrderFoods();
    EXPECT_EQ(0u, foods.getOrderFoodCount());
    EXPECT_EQ("", key);
    EXPECT_EQ(nullptr, PKCustomerManager::getOrderFoods("Kid"));
}

TEST(CustomerDatabaseParsers, LevelRanges)
{
    using Ranges = std::vector<std::pair<int, int>>;
    // Pieces are split at ';' and lose their first and last character; then two numbers are read
    // in C notation. The comma must directly follow the first number: "{08,1}" is dropped because
    // octal reading stops before the 8, while "{1,08}" passes with 0. Spaces may precede a number,
    // so "{ 3, 4}" is read but "{3 ,4}" is not. "{1,2}junk" becomes "1,2}jun", and the second
    // number ends at the brace. A bad piece is skipped without affecting the others, and values
    // too large for an int are clamped.
    const struct {
        const char* text;
        Ranges expected;
    } cases[] = {
        {nullptr, {}},
        {"", {}},
        {"{1,9999}", {{1, 9999}}},
        {"{40,9999};{20001,20099}", {{40, 9999}, {20001, 20099}}},
        {"{0x10,020}", {{16, 16}}},
        {"{0X1f,0}", {{31, 0}}},
        {"{1,2};", {{1, 2}}},
        {"{1,2};;{3,4}", {{1, 2}, {3, 4}}},
        {"{-2,+5}", {{-2, 5}}},
        {"{ 3, 4}", {{3, 4}}},
        {"{1,2}junk", {{1, 2}}}, // only the first and last characters are dropped
        {"{7};{a,b};{3 ,4};{08,1};x;{};{,5}", {}},
        {"{1,08}", {{1, 0}}},                // octal stops at the 8
        {"{0x,5};{5,0x}", {{0, 5}, {5, 0}}}, // a bare "0x" is 0, as in the C library
        {"{99999999999,-99999999999}", {{INT_MAX, INT_MIN}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        std::vector<PKLevelRange> ranges;
        PKCustomerManager::parseLevelRanges(c.text, ranges);
        Ranges got;
        // Converted to plain pairs so that the whole list, its length and order included, can be
        // compared at once.
        for (const PKLevelRange& range : ranges) got.emplace_back(range.first, range.last);
        EXPECT_EQ(c.expected, got);
    }
}

// Pieces end at ';', and an empty one is kept unless it would follow the last separator. So "a;"
// gives one piece, "a;;b" gives three with an empty middle, and ";" gives a single empty piece.
// parseLevelRanges drops such empty pieces itself.
TEST(CustomerDatabaseParsers, SplitString)
{
    using Pieces = std::vector<std::string>;
    const struct {
        const char* text;
        Pieces expected;
    } cases[] = {
        {"", {}}, {"a", {"a"}}, {"a;", {"a"}}, {"a;;b", {"a", "", "b"}}, {";", {""}}, {";a;", {"", "a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Pieces pieces;
        PKCustomerManager::splitString(c.text, pieces);
        EXPECT_EQ(c.expected, pieces);
    }
}

TEST(CustomerDatabaseParsers, Animation)
{
    // Numbers are decimal here, unlike in the level ranges: "0x10" stops at the x and gives 0, and
    // "020" gives 20. Missing or unreadable fields become 0, leading spaces are skipped, and a
    // fourth field is ignored.
    const struct {
        const char* text;
        int first, last, loops;
    } cases[] = {
        {"0,5,2", 0, 5, 2}, {"6,11,-1", 6, 11, -1}, {" 4, 7 ,1", 4, 7, 1}, {"12", 12, 0, 0},
        {"x,3", 0, 3, 0},   {"", 0, 0, 0},          {"1,2,3,4", 1, 2, 3},  {"0x10,020,1", 0, 20, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PKCustomerAnimation animation;
        // The frame rate and frame name do not come from the text; they are passed in and stored
        // in the animation even when the text is empty.
        PKCustomerManager::parseAnimation(c.text, 8, "cook", animation);
        EXPECT_EQ(c.first, animation.firstFrame);
        EXPECT_EQ(c.last, animation.lastFrame);
        EXPECT_EQ(c.loops, animation.loops);
        EXPECT_EQ("cook", animation.frameName);
        EXPECT_EQ(8, animation.frameRate);
    }
}

// Uses no fixture, so no TearDown clears the factory and the test has to purge it itself. It also
// expects that "triple" has not been registered by anything that ran earlier.
TEST(CustomerFactory, RegistryOfCreators)
{
    PKCustomerFactory* factory = PKCustomerFactory::getInstance();
    EXPECT_EQ(nullptr, factory->getCreator("triple"));
    factory->registerCreator("triple", &makeFirst);
    EXPECT_EQ(&makeFirst, factory->getCreator("triple"));
    // A second registration replaces the first.
    factory->registerCreator("triple", &makeSecond);
    EXPECT_EQ(&makeSecond, factory->getCreator("triple"));
    // Type keys are matched exactly, including case.
    EXPECT_EQ(nullptr, factory->getCreator("Triple"));

    PKCustomerFactory::purge();
    // The instance is fetched again because the pointer taken at the start must not be used after
    // the purge.
    EXPECT_EQ(nullptr, PKCustomerFactory::getInstance()->getCreator("triple"));
    // The lookup above asked for the instance again after the first purge, so a second purge
    // leaves nothing for later tests.
    PKCustomerFactory::purge();
}

} // namespace
