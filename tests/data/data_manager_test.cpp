/*
 * Checks the data manager, which spreads the player's progress, wallet, items and settings over
 * named records. The tests set values through the manager or directly in a record, then compare
 * what the manager reads back with what the record file holds. Map type 1 keeps its results in
 * GameDataRecord, HighScore and a few more records, while types 2 and 3 use ChristmasRecord and
 * FestoraRecord alone. Restarting means saving and forgetting the memory, so that a new manager
 * works from the files. The later tests run cloud passes against a scripted store, whose answers
 * arrive only when delivered.
 */
#include "data/records_test_support.h"

#include <climits>

#include "base/CCArray.h"
#include "base/CCString.h"
#include "core/PKSoundStateStore.h"
#include "data/PKDataSyncDelegate.h"
#include "data/PKGamePlayData.h"
#include "data/PKRecordHooks.h"
#include "online/CVAnalytics.h"
#include "online/CVSNSController.h"
#include "online/RemoteObject.h"
#include "online/ScriptedCloudStore.h"
#include "support/Wallet.h"

using namespace cocos2d;
using namespace records_test;

namespace {

// dm() and rec() look their object up on each call, because restart() and purgeAll() end the life
// of the earlier ones. A pointer kept across them would dangle.
class DataManagerTest : public RecordsTest {
protected:
    PKDataManager* dm() { return PKDataManager::getInstance(); }
    PKUserDBObject* rec(const char* name) { return PKUserDBObject::getObject(name); }

    // Stars on main-map levels first..last, written as an older session left them.
    void starMainLevels(int first, int last, int stars = 2)
    {
        for (int i = first; i <= last; ++i)
            rec("GameDataRecord")->setInt(stars, ("levelGetStar_" + std::to_string(i)).c_str());
    }

    // The records as a restart finds them: saved, then everything in memory forgotten.
    void restart()
    {
        // Values set through rec() may so far exist only in memory, so saving has to come before
        // the purge.
        PKUserDBObject::saveAll();
        purgeAll();
    }
};

class AnalyticsLog : public CVAnalytics::Client {
public:
    // The item name may be null and is then logged as empty, since a std::string cannot be built
    // from a null pointer.
    void itemUse(const char* item, int amount, double price) override
    {
        uses.push_back({item ? item : "", amount, price});
    }
    struct Use {
        std::string item;
        int amount;
        double price;
    };
    std::vector<Use> uses;
};

} // namespace

TEST_F(DataManagerTest, DefaultsOfAFreshPlayer)
{
    // No record file exists here, so these values are the manager's own defaults. Energy starts
    // full at 5, and a stamp of 0 means that nothing was ever stamped.
    EXPECT_EQ(dm()->getMapType(), 1);
    EXPECT_EQ(dm()->getOpenLevel(), 1);
    EXPECT_EQ(dm()->getPreviousOpenLevel(), 1);
    EXPECT_EQ(dm()->getBarrierLevel(), 0);
    EXPECT_EQ(dm()->getLatestLevel(), 0);
    EXPECT_EQ(dm()->getCoin(), 0);
    EXPECT_EQ(dm()->getCash(), 0);
    EXPECT_EQ(dm()->getEnergyNum(), 5);
    EXPECT_TRUE(dm()->getMusicState());
    EXPECT_TRUE(dm()->getSoundState());
    EXPECT_FALSE(dm()->isChristmasMapOpen());
    EXPECT_FALSE(dm()->isFestoraMapOpen());
    EXPECT_EQ(dm()->getGotFriendHelp()->count(), 0u);
    EXPECT_EQ(dm()->getReachBarrierTimeStamp(), 0u);
    EXPECT_EQ(dm()->getLostEnergyTimeStamp(), 0u);
    EXPECT_FALSE(dm()->isRecordingEnabled());
    EXPECT_EQ(dm()->getTotalStars(), 0);
    // Types without records read defaults and write nothing.
    EXPECT_EQ(dm()->getLevelStars(1, 4), 0);
    // The arguments are level, stars and map type. Type 4 has no record, so the write is dropped.
    dm()->setLevelStars(1, 3, 4);
    EXPECT_EQ(dm()->mapRecordName(4), nullptr);
    // A stored 0 reads as level 1.
    rec("ChristmasRecord")->setInt(0, "openLevel");
    EXPECT_EQ(dm()->getOpenLevel(2), 1);
}

TEST_F(DataManagerTest, OpenLevelAdvancesPastStarredLevels)
{
    // Seven starred levels move the open level from 1 to 8, the first level without stars. The
    // previous open level moves along with it, as does the latest level, and the results are saved
    // at once.
    starMainLevels(1, 7);
    restart();
    EXPECT_EQ(dm()->getOpenLevel(), 8);
    EXPECT_EQ(dm()->getPreviousOpenLevel(), 8);
    EXPECT_EQ(rec("HighScore")->getInt("latestLvl", 0), 8);
    EXPECT_EQ(fileContent("GameDataRecord").find("openLevel")->toInt64(), 8);
    EXPECT_EQ(fileContent("HighScore").find("latestLvl")->toInt64(), 8);
    // Nothing to move: nothing written.
    EXPECT_EQ(dm()->updateOpenLevel(), 8);
}

TEST_F(DataManagerTest, OpenLevelStopsAtABarrierUntilTheLevelBehindItHasStars)
{
    struct Case {
        const char* name;
        int lastStarred;
        int expectedOpen;
        int expectedBarrier;
    };
    // The barrier stands at level 5. Stars up to 5 take the player to it but not past it. Stars on
    // level 6 show that it was passed, so the open level runs on to 7 and the barrier is cleared
    // to 0. With stars up to 3 the open level is 4, and the barrier ahead stays stored.
    const Case cases[] = {
        {"barrier reached", 5, 5, 5},
        {"barrier passed", 6, 7, 0},
        {"before the barrier", 3, 4, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec("GameDataRecord")->setInt(5, "barrierLevel");
        rec("GameDataRecord")->setInt(1, "openLevel");
        starMainLevels(1, c.lastStarred);
        restart();
        EXPECT_EQ(dm()->getOpenLevel(), c.expectedOpen);
        EXPECT_EQ(rec("GameDataRecord")->getInt("barrierLevel", -1), c.expectedBarrier);
        EXPECT_EQ(fileContent("GameDataRecord").find("barrierLevel")->toInt64(), c.expectedBarrier);
        // Records and files both have to go, or the stars of this case would open levels in the
        // next one.
        purgeAll();
        std::filesystem::remove_all(PKUserDBObject::folderPath());
    }
}

TEST_F(DataManagerTest, OpenLevelNeverPassesTheLevelCount)
{
    // No level database: 468 main levels, 30 Christmas levels.
    starMainLevels(1, 500, 3);
    // The walk starts at 460 and finds stars up to level 500, so it is the level count that ends
    // it at 468.
    rec("GameDataRecord")->setInt(460, "openLevel");
    // 30000100 is a packed seasonal result: 3 stars and a score of 100. Forty such levels would
    // lead to 41, but the map ends at 30.
    for (int i = 1; i <= 40; ++i) rec("ChristmasRecord")->setInt(30000000 + 100, ("Level" + std::to_string(i)).c_str());
    restart();
    EXPECT_EQ(dm()->getOpenLevel(), 468);
    EXPECT_EQ(dm()->updateOpenLevel(2), 30);

    // With a level count from the database.
    purgeAll();
    // A count from the level database takes the place of the built-in one. The stars are still on
    // disk, so the walk goes from 90 up to 100.
    PKLevelDatabase::getInstance()->setMaxLevel(1, 100);
    rec("GameDataRecord")->setInt(90, "openLevel");
    EXPECT_EQ(dm()->updateOpenLevel(1), 100);
}

TEST_F(DataManagerTest, OpenLevelAtTheLargestIntFromADamagedRecord)
{
    for (bool barrier : {false, true}) {
        SCOPED_TRACE(barrier ? "at a barrier" : "no barrier");
        rec("GameDataRecord")->setInt(INT_MAX, "openLevel");
        rec("GameDataRecord")->setInt(barrier ? INT_MAX : 0, "barrierLevel");
        // The level has stars, so the walk would look at the next one, and INT_MAX + 1 overflows
        // an int. Without a barrier the open level is pulled back to the last level, 468. With a
        // barrier at the same level it stays where it is, and the check for stars behind the
        // barrier must not overflow either.
        rec("GameDataRecord")->setInt(3, "levelGetStar_2147483647");
        restart();
        EXPECT_EQ(dm()->updateOpenLevel(), barrier ? INT_MAX : 468);
        purgeAll();
        std::filesystem::remove_all(PKUserDBObject::folderPath());
    }
}

TEST_F(DataManagerTest, StaleBarrierIsClearedOnlyInItsOwnMap)
{
    rec("ChristmasRecord")->setInt(4, "barrierLevel");
    rec("ChristmasRecord")->setInt(9, "openLevel");
    rec("GameDataRecord")->setInt(4, "barrierLevel");
    rec("GameDataRecord")->setInt(2, "openLevel");
    EXPECT_EQ(dm()->getMapType(), 1);
    // Barrier 4 lies below the open level 9 of the Christmas map, so reading it clears it in that
    // record and its file. The current map is the main one, where barrier 4 is still ahead of open
    // level 2 and must survive. Mixing up the two maps would clear the wrong barrier.
    EXPECT_EQ(dm()->getBarrierLevel(2), 0);
    EXPECT_EQ(rec("ChristmasRecord")->getInt("barrierLevel", -1), 0);
    EXPECT_EQ(fileContent("ChristmasRecord").find("barrierLevel")->toInt64(), 0);
    EXPECT_EQ(dm()->getBarrierLevel(1), 4);
}

TEST_F(DataManagerTest, SeasonalResultsArePackedWithoutDisturbingTheOtherDigits)
{
    struct Case {
        const char* name;
        int64_t stored;
        std::function<void(PKDataManager*)> act;
        int64_t expected;
    };
    // A seasonal result is one decimal number: stars, shared digit, invited digit, then five
    // digits of score. 21100500 reads as 2 stars, shared, invited, score 500. Stars and score only
    // rise. A score of 150000 is cut to 99999, because a sixth digit would spill into the invited
    // digit. The shared and invited digits are set by the call itself, so passing false or 0 still
    // sets them, and a second call adds nothing.
    const Case cases[] = {
        {"higher score", 21100500, [](PKDataManager* d) { d->setLevelScore(3, 800, 2); }, 21100800},
        {"lower score", 21100500, [](PKDataManager* d) { d->setLevelScore(3, 400, 2); }, 21100500},
        {"score too large for five digits", 21100500, [](PKDataManager* d) { d->setLevelScore(3, 150000, 2); },
         21199999},
        {"negative score", 21100500, [](PKDataManager* d) { d->setLevelScore(3, -5, 2); }, 21100500},
        {"more stars", 11000000 + 700, [](PKDataManager* d) { d->setLevelStars(3, 3, 2); }, 31000700},
        {"fewer stars", 31000700, [](PKDataManager* d) { d->setLevelStars(3, 1, 2); }, 31000700},
        {"win shared", 20000700, [](PKDataManager* d) { d->setWinShared(3, false, 2); }, 21000700},
        {"win shared twice", 21000700, [](PKDataManager* d) { d->setWinShared(3, true, 2); }, 21000700},
        {"invited", 20000700, [](PKDataManager* d) { d->setInvitedFriends(3, 0, 2); }, 20100700},
        {"invited twice", 20100700, [](PKDataManager* d) { d->setInvitedFriends(3, 4, 2); }, 20100700},
        {"festora score", 0, [](PKDataManager* d) { d->setLevelScore(3, 99999, 3); }, 99999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The start of the case name selects the record, so a new Festora case needs a name
        // beginning with "festora".
        const char* record = std::string(c.name).rfind("festora", 0) == 0 ? "FestoraRecord" : "ChristmasRecord";
        rec(record)->setInt64(c.stored, "Level3");
        c.act(dm());
        EXPECT_EQ(rec(record)->getInt64("Level3", 0), c.expected);
        // An unchanged result need not be written, so the file is compared only when the value
        // should have moved.
        if (c.stored != c.expected) {
            EXPECT_EQ(fileContent(record).find("Level3")->toInt64(), c.expected);
        }
    }
    // Reading takes the same number apart: 21199999 is 2, 1, 1 and 99999.
    rec("ChristmasRecord")->setInt64(21199999, "Level3");
    EXPECT_EQ(dm()->getLevelStars(3, 2), 2);
    EXPECT_TRUE(dm()->isWinShared(3, 2));
    EXPECT_TRUE(dm()->hasInvitedFriends(3, 2));
    EXPECT_EQ(dm()->getLevelScore(3, 2), 99999);
    // With both middle digits 0 the stars alone must not make the level look shared or invited.
    rec("ChristmasRecord")->setInt64(20000000, "Level4");
    EXPECT_FALSE(dm()->isWinShared(4, 2));
    EXPECT_FALSE(dm()->hasInvitedFriends(4, 2));
}

TEST_F(DataManagerTest, MainMapResultsUseTheirOwnKeys)
{
    // The main map needs no packing: stars, score, shared mark and invitations each have a record
    // and key of their own. The invitations are kept as the number passed, here 3, and not as a
    // single mark.
    dm()->setLevelStars(12, 2, 1);
    dm()->setLevelScore(12, 5000, 1);
    dm()->setLevelScore(12, 300, 1);
    dm()->setWinShared(12, true, 1);
    dm()->setInvitedFriends(12, 3, 1);
    EXPECT_EQ(fileContent("GameDataRecord").find("levelGetStar_12")->toInt64(), 2);
    // The main map stores the last score, not the best.
    EXPECT_EQ(fileContent("HighScore").find("lv_12")->toInt64(), 300);
    EXPECT_TRUE(fileContent("WinShared").find("lv12_win_shared")->toBool());
    EXPECT_EQ(fileContent("InvitedFriends").find("lv12_Invited")->toInt64(), 3);
    EXPECT_EQ(dm()->getLevelStars(12), 2);
    EXPECT_EQ(dm()->getLevelScore(12), 300);
    EXPECT_TRUE(dm()->isWinShared(12));
    EXPECT_TRUE(dm()->hasInvitedFriends(12));
    dm()->setLevelStars(1, 3);
    dm()->setLevelStars(2, 1);
    // The sum covers levels 1, 2 and 12, so the open level is first moved to 12: 3 + 1 + 2 = 6.
    dm()->setOpenLevel(12);
    EXPECT_EQ(dm()->getTotalStars(), 6);
}

// Every change of coins, gems and energy stays within what the game keeps: 0 to INT_MAX
// (energy: 0 to 5); a price is taken only when it is all there.
TEST_F(DataManagerTest, WalletAndEnergyStayInRangeAtTheirLimits)
{
    // A price equal to the balance is paid and leaves 0; one more than the balance is refused and
    // changes nothing. A negative price is refused as well, since subtracting it would add money.
    struct Case {
        const char* what;
        int balance;
        int price;
        bool paid;
        int after;
    } spends[] = {
        {"exactly the price", 10, 10, true, 0},
        {"one short", 9, 10, false, 9},
        {"nothing", 0, 1, false, 0},
        {"free", 0, 0, true, 0},
        {"a negative price", 5, -100, false, 5},
        {"all of it", INT_MAX, INT_MAX, true, 0},
    };
    for (const Case& c : spends) {
        wallet_test::setCoin(dm(), c.balance);
        EXPECT_EQ(dm()->spendCoin(c.price), c.paid) << c.what;
        EXPECT_EQ(dm()->getCoin(), c.after) << c.what;
        wallet_test::setCash(dm(), c.balance);
        EXPECT_EQ(dm()->spendCash(c.price), c.paid) << c.what;
        EXPECT_EQ(dm()->getCash(), c.after) << c.what;
    }
    // The last case left both balances at 0, so a negative amount has to stop there, even INT_MIN.
    dm()->addCoin(-7);
    dm()->addCash(INT_MIN);
    EXPECT_EQ(dm()->getCoin(), 0);
    EXPECT_EQ(dm()->getCash(), 0);
    dm()->addCoin(INT_MAX);
    // The plain sum of INT_MAX and INT_MAX overflows an int, so the limit has to be applied before
    // or without that addition.
    dm()->addCoin(INT_MAX);
    EXPECT_EQ(dm()->getCoin(), INT_MAX);
    // Energy is clamped when it is set: -3 becomes 0, and both 6 and INT_MAX become 5.
    for (auto [stored, kept] : {std::pair {-3, 0}, {0, 0}, {5, 5}, {6, 5}, {INT_MAX, 5}}) {
        dm()->setEnergyNum(stored);
        EXPECT_EQ(dm()->getEnergyNum(), kept) << stored;
    }
}

// The wallet has no setter that takes an amount: a price taken by raw arithmetic
// (setCash(gems - price)) does not compile, only the adders and spenders change it.
template <class T>
constexpr bool kSetsRawCash = requires(T& wallet)
{
    // The call depends on the template parameter, so a missing or inaccessible setter makes the
    // expression false. With a concrete type in its place the code would simply fail to compile.
    wallet.setCash(1);
};
template <class T>
constexpr bool kSetsRawCoins = requires(T& wallet)
{
    wallet.setCoin(1);
};
// If a public setter taking an amount appears on the manager, the build stops here, before any
// test runs.
static_assert(!kSetsRawCash<PKDataManager> && !kSetsRawCoins<PKDataManager>,
              "coins and gems change only through the adders and spenders");

TEST_F(DataManagerTest, AddersClampAtZero)
{
    dm()->addCoin(300);
    // 300 - 500 stops at 0 instead of leaving a debt of 200, and the file holds the same 0.
    dm()->addCoin(-500);
    EXPECT_EQ(dm()->getCoin(), 0);
    EXPECT_EQ(fileContent("GameDataRecord").find("Coin")->toInt64(), 0);
    dm()->addCash(25);
    dm()->addCash(-5);
    EXPECT_EQ(dm()->getCash(), 20);
    // INT_MAX - 1 plus 10 must stop at INT_MAX instead of wrapping to a negative balance.
    wallet_test::setCash(dm(), INT_MAX - 1);
    dm()->addCash(10);
    EXPECT_EQ(dm()->getCash(), INT_MAX);
    dm()->addItemCount("item_neverBurn", -2);
    EXPECT_EQ(dm()->getItemCount("item_neverBurn"), 0);
    dm()->addItemCount("item_neverBurn", 3);
    EXPECT_EQ(fileContent("ItemCount").find("item_neverBurn")->toInt64(), 3);

    AnalyticsLog log;
    CVAnalytics::setClient(&log);
    EXPECT_EQ(dm()->addOrganicCount("Organic tomato", 4), 4);
    // Taking 6 from a stock of 4 leaves 0, yet the log shows the 6 that were asked for, at a price
    // of 18. Adding stock is not logged, so the log holds this entry and the two item uses.
    EXPECT_EQ(dm()->addOrganicCount("Organic tomato", -6), 0);
    dm()->addItemUsedCount("item_instaCook");
    dm()->addItemUsedCount("item_instaCook");
    // log is a local variable, so the client is taken out again before it goes out of scope.
    CVAnalytics::setClient(nullptr);
    CVAnalytics::purge();
    EXPECT_EQ(dm()->getOrganicCount("Organic_tomato"), 0);
    EXPECT_EQ(dm()->getItemUsedCount("item_instaCook"), 2);
    EXPECT_EQ(fileContent("Achivement").find("useditem_instaCookNum")->toInt64(), 2);
    ASSERT_EQ(log.uses.size(), 3u);
    EXPECT_EQ(log.uses[0].item, "Organic tomato");
    EXPECT_EQ(log.uses[0].amount, 6);
    EXPECT_DOUBLE_EQ(log.uses[0].price, 18.0);
    EXPECT_EQ(log.uses[1].item, "item_instaCook");
    EXPECT_DOUBLE_EQ(log.uses[1].price, 3.0);
}

TEST_F(DataManagerTest, CookingWareLevelAndNewMarkShareOneValue)
{
    struct Case {
        const char* name;
        int stored;
        std::function<void(PKDataManager*)> act;
        int expected;
        int level;
        bool isNew;
    };
    // The stored number is the level, plus 100 once the ware has been used: 102 is a used ware of
    // level 2. An upgrade to level 3 has to keep the hundred, giving 103, and changing the mark
    // has to keep the level. A stored 0 is a ware not owned; it has level 0 and still reads as
    // new.
    const Case cases[] = {
        {"upgrade keeps the used mark", 102, [](PKDataManager* d) { d->setCookingwareLevel("Oven", 3); }, 103, 3,
         false},
        {"upgrade of a new ware", 2, [](PKDataManager* d) { d->setCookingwareLevel("Oven", 3); }, 3, 3, true},
        {"used in a level", 3, [](PKDataManager* d) { d->setCookingwareNew("Oven", false); }, 103, 3, false},
        {"marked new again", 103, [](PKDataManager* d) { d->setCookingwareNew("Oven", true); }, 3, 3, true},
        {"not owned", 0, [](PKDataManager* d) {}, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec("CookingwareLevel")->setInt(c.stored, "Oven");
        c.act(dm());
        EXPECT_EQ(rec("CookingwareLevel")->getInt("Oven", -1), c.expected);
        EXPECT_EQ(dm()->getCookingwareLevel("Oven"), c.level);
        EXPECT_EQ(dm()->isCookingwareNew("Oven"), c.isNew);
    }
    // Spaces in a ware name become underscores in the record key.
    dm()->setCookingwareLevel("Frying pan", 2);
    EXPECT_EQ(fileContent("CookingwareLevel").find("Frying_pan")->toInt64(), 2);
}

TEST_F(DataManagerTest, MapTypeComesFromTheSeasonalRecords)
{
    struct Case {
        const char* name;
        int christmas;
        int festora;
        int expected;
    };
    // Each seasonal record counts only when it holds its own type, 2 for Christmas and 3 for
    // Festora, and Christmas is looked at first. Other values, such as 1, -1 or 9, leave the
    // player on the main map.
    const Case cases[] = {
        {"nothing saved", 0, 0, 1},
        {"christmas", 2, 0, 2},
        {"festora", 1, 3, 3},
        {"christmas wins over festora", 2, 3, 2},
        {"back on the main map", 1, 1, 1},
        {"damaged value", -1, 0, 1},
        {"unknown type", 9, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec("ChristmasRecord")->setInt(c.christmas, "mapType");
        rec("FestoraRecord")->setInt(c.festora, "mapType");
        // The saved type is taken over when the manager is created, so each case needs a new one.
        restart();
        EXPECT_EQ(dm()->getMapType(), c.expected);
        EXPECT_EQ(dm()->getSavedMapType(), c.expected);
        purgeAll();
    }
}

TEST_F(DataManagerTest, SwitchingMapsWritesTheSeasonalRecordInvolved)
{
    dm()->setMapType(2);
    EXPECT_EQ(fileContent("ChristmasRecord").find("mapType")->toInt64(), 2);
    dm()->setMapType(3);
    EXPECT_EQ(fileContent("FestoraRecord").find("mapType")->toInt64(), 3);
    // Straight from Christmas to Festora only the Festora record changed: the next start
    // is on the Christmas map.
    EXPECT_EQ(fileContent("ChristmasRecord").find("mapType")->toInt64(), 2);
    restart();
    EXPECT_EQ(dm()->getMapType(), 2);
    // Leaving for the main map writes 1 into the record of the season being left, which keeps the
    // next start off the Christmas map.
    dm()->setMapType(1);
    EXPECT_EQ(fileContent("ChristmasRecord").find("mapType")->toInt64(), 1);
}

TEST_F(DataManagerTest, CurrentMapDecidesTheRecordOfMapOperations)
{
    // The setters below get no map argument and must therefore follow this choice. The main record
    // has to stay without a barrier key.
    dm()->setMapType(2);
    dm()->setReachBarrierTimeStamp(1767225600);
    dm()->setBarrierLevel(10);
    EXPECT_EQ(fileContent("ChristmasRecord").find("reachBarrierTimeStamp")->toInt64(), 1767225600);
    EXPECT_EQ(fileContent("ChristmasRecord").find("barrierLevel")->toInt64(), 10);
    EXPECT_EQ(rec("GameDataRecord")->hasKey("barrierLevel"), false);
    dm()->setLatestLevel(6);
    EXPECT_EQ(fileContent("ChristmasRecord").find("latestLvl")->toInt64(), 6);
    // Opening level 9 also raises the latest level from 6 to 9, while the previous open level
    // keeps its 1. The two open levels differ until the manager moves them together.
    dm()->setOpenLevel(9);
    EXPECT_EQ(dm()->getPreviousOpenLevel(), 1);
    EXPECT_EQ(dm()->getOpenLevel(), 9);
    EXPECT_EQ(dm()->getLatestLevel(), 9);

    dm()->setGotFriendHelp(CCArray::create(CCString::create("1001"), CCString::create("1002"), nullptr));
    EXPECT_EQ(dm()->getGotFriendHelp(2)->count(), 2u);
    EXPECT_EQ(fileContent("ChristmasRecord").find("gotFriendHelp")->items().size(), 2u);
    // A null list removes the key from the record instead of storing an empty array.
    dm()->setGotFriendHelp(nullptr);
    EXPECT_EQ(fileContent("ChristmasRecord").find("gotFriendHelp"), nullptr);
}

TEST_F(DataManagerTest, SettersWriteTheirRecordFiles)
{
    struct Case {
        const char* name;
        std::function<void(PKDataManager*)> act;
        const char* record;
        const char* key;
        int64_t expected;
    };
    // Each setter has to save at once, because the file is read right after the call without a
    // saveAll. Flags are compared through toInt64, so true is 1 and false is 0. Names with spaces
    // get underscores in their key, also behind a prefix such as selectOrganic_.
    const Case cases[] = {
        {"coin", [](PKDataManager* d) { d->addCoin(12); }, "GameDataRecord", "Coin", 12},
        {"cash", [](PKDataManager* d) { d->addCash(7); }, "GameDataRecord", "Cash", 7},
        {"organic", [](PKDataManager* d) { d->setOrganicCount("Organic beef", 2); }, "OrganicCount", "Organic_beef", 2},
        {"organic selected", [](PKDataManager* d) { d->setOrganicSelected("Organic beef", true); }, "PublicSetup",
         "selectOrganic_Organic_beef", 1},
        {"item", [](PKDataManager* d) { d->setItemCount("item_instantDish", 4); }, "ItemCount", "item_instantDish", 4},
        {"achievement", [](PKDataManager* d) { d->setAchievementInt("Burger", 6); }, "Achivement", "Burger", 6},
        {"flag", [](PKDataManager* d) { d->setAchievementFlag("MakeFood", true); }, "Achivement", "MakeFood", 1},
        {"login", [](PKDataManager* d) { d->setLoginStamp(20454); }, "Achivement", "loginStamp", 20454},
        {"spins", [](PKDataManager* d) { d->setSpinTimes(2); }, "PublicSetup", "spinTimes", 2},
        {"watch stamp", [](PKDataManager* d) { d->setWatchStamp(20454); }, "PublicSetup", "watchStamp", 20454},
        {"watch times", [](PKDataManager* d) { d->setWatchTimes(3); }, "PublicSetup", "watchTimes", 3},
        {"energy", [](PKDataManager* d) { d->setEnergyNum(2); }, "PublicSetup", "energyNum", 2},
        {"music", [](PKDataManager* d) { d->setMusicState(false); }, "PublicSetup", "musicState", 0},
        {"sound", [](PKDataManager* d) { d->setSoundState(false); }, "PublicSetup", "soundState", 0},
        {"christmas open", [](PKDataManager* d) { d->setChristmasMapOpen(true); }, "ChristmasRecord",
         "isChristmasMapOpen", 1},
        {"festora open", [](PKDataManager* d) { d->setFestoraMapOpen(true); }, "FestoraRecord", "isFestoraMapOpen", 1},
        {"barrier", [](PKDataManager* d) { d->setBarrierLevel(15, 3); }, "FestoraRecord", "barrierLevel", 15},
        {"latest", [](PKDataManager* d) { d->setLatestLevel(4, 1); }, "HighScore", "latestLvl", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act(dm());
        // The content is kept in a variable because find() returns a pointer into it; calling
        // find() on the temporary would leave v dangling on the next line.
        PKPlistValue file = fileContent(c.record);
        const PKPlistValue* v = file.find(c.key);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->toInt64(), c.expected);
    }
    dm()->setVersion("1.4.2");
    // A null version is ignored, so the one stored before remains.
    dm()->setVersion(nullptr);
    EXPECT_EQ(fileContent("GameDataRecord").find("version")->stringValue(), "1.4.2");
    EXPECT_TRUE(dm()->getAchievementFlag("MakeFood"));
    EXPECT_EQ(dm()->getAchievementInt("Burger"), 6);
    EXPECT_EQ(dm()->getLoginStamp(), 20454);
    EXPECT_EQ(dm()->getWatchTimes(), 3);
}

TEST_F(DataManagerTest, SoundSwitchesAreKeptInPublicSetup)
{
    // Creating the manager installs the record-backed sound store. Without this call the switches
    // below would go to whatever store was there before.
    dm();
    PKSoundStateStore::shared()->setMusicState(false);
    EXPECT_FALSE(dm()->getMusicState());
    EXPECT_FALSE(fileContent("PublicSetup").find("musicState")->toBool());
    EXPECT_TRUE(PKSoundStateStore::shared()->getSoundState());
    // After the purge the shared store must be a different one, so that sound code does not keep
    // writing through the removed manager.
    PKDataManager::purge();
    EXPECT_NE(PKSoundStateStore::shared(), PKRecordHooks::soundStateStore()) << "removed with the data manager";
}

TEST_F(DataManagerTest, EnergyStampMovesOutOfTheAchievements)
{
    // A stamp left under Achivement must not survive beside the one in PublicSetup, or there would
    // be two answers to when energy was lost. The setter writes the one and removes the other.
    rec("Achivement")->setInt64(1000, "lostEnergyTimeStamp");
    dm()->setLostEnergyTimeStamp(1767225600);
    EXPECT_EQ(dm()->getLostEnergyTimeStamp(), 1767225600u);
    EXPECT_EQ(fileContent("PublicSetup").find("lostEnergyTimeStamp")->toInt64(), 1767225600);
    EXPECT_FALSE(rec("Achivement")->hasKey("lostEnergyTimeStamp"));
}

TEST_F(DataManagerTest, SyncMarksCompleteOnlyWithEveryRecordAnswered)
{
    EXPECT_EQ(dm()->syncWithCloud(nullptr), 0) << "not logged in";
    const std::vector<std::string>& names = dm()->getSyncedRecordNames();
    ASSERT_EQ(names.size(), 8u);
    EXPECT_EQ(names.front(), "GameDataRecord");
    EXPECT_EQ(names.back(), "FestoraRecord");
    // Only a result of 1 sets the mark; -1 and 5 both leave it at 0.
    dm()->onRecordSynced(rec("HighScore"), 1);
    dm()->onRecordSynced(rec("ItemCount"), -1);
    dm()->onRecordSynced(rec("Achivement"), 5);
    EXPECT_EQ(dm()->getSyncMark("HighScore"), 1);
    EXPECT_EQ(dm()->getSyncMark("ItemCount"), 0);
    EXPECT_EQ(dm()->getSyncMark("Achivement"), 0);
    rec("GameDataRecord")->setInt(40, "Coin");
    // Remote records are applied only when the eight marks are all set. With one mark set the
    // local coins must stay untouched, as a partial answer would mix device and cloud progress.
    dm()->applyRemoteRecords();
    EXPECT_EQ(rec("GameDataRecord")->getInt("Coin", 0), 40) << "not every record answered";
    dm()->clearSyncMarks();
    EXPECT_EQ(dm()->getSyncMark("HighScore"), 0);
}

namespace {

// The synchronised records with a scripted cloud: the cloud objects given, found in one
// pass (the others made empty in it).
class CloudAheadTest : public DataManagerTest {
protected:
    void SetUp() override
    {
        // The scripted store has to be in place before records look anything up, so it is
        // installed right after the base set-up. The owner "fbA" matches m_owner, which put()
        // writes into the cloud objects.
        DataManagerTest::SetUp();
        m_cloud.setCurrentUserId("u1");
        CloudObjectStore::setShared(&m_cloud);
        PKUserDBObject::setOwnerForAll("fbA");
    }
    void TearDown() override
    {
        // The records go first and the pending answers are delivered afterwards, so none is left
        // waiting. The shared pointer is reset while m_cloud still exists, since the store dies
        // with the fixture.
        PKUserDBObject::purgeAll();
        m_cloud.deliverAll();
        CloudObjectStore::setShared(nullptr);
        DataManagerTest::TearDown();
    }
    void put(const char* cls, std::initializer_list<std::pair<const char*, PKPlistValue>> f)
    {
        // The owner is filled in first, so a test can override it through the fields it passes.
        PKPlistValue d = PKPlistValue::dictionary({{"owner", PKPlistValue::string(m_owner)}});
        for (const auto& [k, v] : f) d.entries()[k] = v;
        m_cloud.putObject(cls, d, "u1");
    }
    // Changes the cloud copy as if another device had saved it.
    void editCloud(const char* record, std::initializer_list<std::pair<const char*, PKPlistValue>> f)
    {
        PKPlistValue d = PKPlistValue::dictionary();
        for (const auto& [k, v] : f) d.entries()[k] = v;
        // The record has a remote object only after a pass has found or made one, so syncAll()
        // must run before this.
        rec(record)->getRemoteObject()->setValuesForKeysWithDictionary(d);
    }
    void syncAll()
    {
        // The lookups of the eight records are queued first and then answered together. The
        // manager is the delegate, so the answers end up as its sync marks.
        for (const std::string& name : dm()->getSyncedRecordNames()) rec(name.c_str())->syncWithRemote(dm());
        m_cloud.deliverAll();
    }
    ScriptedCloudStore m_cloud;
    std::string m_owner = "fbA";
};

} // namespace

TEST_F(CloudAheadTest, AHigherCloudOpenLevelOrAnotherOwnerPutsTheCloudAhead)
{
    put("GameDataRecord", {{"openLevel", PKPlistValue::integer(3)}});
    put("ChristmasRecord", {{"openLevel", PKPlistValue::string("9")}});
    put("FestoraRecord", {});
    rec("GameDataRecord")->setInt(3, "openLevel");
    syncAll();
    for (const std::string& name : dm()->getSyncedRecordNames()) EXPECT_EQ(dm()->getSyncMark(name), 1) << name;
    // Same open level, a text open level and the same owner: the device wins.
    EXPECT_FALSE(dm()->isRemoteAhead());

    // FestoraRecord had no open level on either side. The local one counts as 1, so a cloud value
    // of 2 is ahead.
    editCloud("FestoraRecord", {{"openLevel", PKPlistValue::integer(2)}});
    EXPECT_EQ(dm()->recordsBehindTheCloud(), (std::vector<std::string> {"FestoraRecord"}))
        << "absent local open level reads as 1";

    // Back at 1 the Festora copy is level with the device and drops out. The main copy has the
    // same open level, 3, as the device, so only the foreign owner puts it ahead.
    editCloud("FestoraRecord", {{"openLevel", PKPlistValue::integer(1)}});
    editCloud("GameDataRecord", {{"owner", PKPlistValue::string("fbB")}});
    EXPECT_EQ(dm()->recordsBehindTheCloud(), (std::vector<std::string> {"GameDataRecord"}))
        << "the other main records were made empty in this pass: they replace nothing";
}

TEST_F(CloudAheadTest, OnlyCloudCopiesAheadReplaceTheirRecords)
{
    struct Case {
        const char* name;
        int cloudMain, cloudChristmas, localMain, localChristmas;
        // GameDataRecord decides for the main map's other records too: at cloud level 30 against
        // 10 its whole group is replaced. ChristmasRecord is judged alone, so at 9 against 2 it is
        // replaced even while the device leads on the main map with 30 against 10. The list keeps
        // the order of the synced names.
        std::vector<std::string> replaced;
    } cases[] = {
        {"seasonal ahead", 10, 9, 30, 2, {"ChristmasRecord"}},
        {"main ahead",
         30,
         1,
         10,
         5,
         {"GameDataRecord", "HighScore", "CookingwareLevel", "OrganicCount", "ItemCount", "Achivement"}},
        {"both ahead",
         30,
         9,
         10,
         2,
         {"GameDataRecord", "ChristmasRecord", "HighScore", "CookingwareLevel", "OrganicCount", "ItemCount",
          "Achivement"}},
        {"device ahead", 10, 1, 30, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh device and player for each case.
        PKUserDBObject::purgeAll();
        PKDataManager::purge();
        m_cloud.deliverAll();
        // A new owner for each case keeps its cloud objects apart from those put for the earlier
        // cases.
        m_owner = std::string("fb-") + c.name;
        for (const std::string& name : dm()->getSyncedRecordNames()) rec(name.c_str());
        PKUserDBObject::setOwnerForAll(m_owner.c_str());
        put("GameDataRecord", {{"openLevel", PKPlistValue::integer(c.cloudMain)}, {"Coin", PKPlistValue::integer(1)}});
        put("ChristmasRecord", {{"openLevel", PKPlistValue::integer(c.cloudChristmas)}});
        for (const char* other : {"HighScore", "CookingwareLevel", "OrganicCount", "ItemCount", "Achivement"})
            put(other, {{"cloud", PKPlistValue::boolean(true)}});
        // FestoraRecord has no cloud copy yet: made empty in the pass, it never replaces.
        rec("GameDataRecord")->setInt(c.localMain, "openLevel");
        rec("ChristmasRecord")->setInt(c.localChristmas, "openLevel");
        rec("FestoraRecord")->setInt(4, "openLevel");
        // The marker exists only on the device. It disappears when a cloud copy replaces the
        // record, which shows for each record whether it was replaced.
        for (const std::string& name : dm()->getSyncedRecordNames()) rec(name.c_str())->setBool(true, "local");
        syncAll();
        EXPECT_EQ(dm()->recordsBehindTheCloud(), c.replaced);
        dm()->applyRemoteRecords();
        for (const std::string& name : dm()->getSyncedRecordNames()) {
            bool replaced = std::find(c.replaced.begin(), c.replaced.end(), name) != c.replaced.end();
            EXPECT_EQ(rec(name.c_str())->hasKey("local"), !replaced) << name;
        }
        EXPECT_EQ(rec("FestoraRecord")->getInt("openLevel", 0), 4);
    }
}

TEST_F(CloudAheadTest, APassWithAFailedLookupReportsFailureOnce)
{
    struct Log : PKDataSyncDelegate {
        void onDataSyncSuccess(bool) override { results.push_back("success"); }
        void onDataSyncFailed() override { results.push_back("failed"); }
        std::vector<std::string> results;
    } log;
    // A session is needed, since without a login sync() returns 0 and starts nothing.
    CVSNSController::getInstance()->setSession("A");
    // Two lookups fail in the same pass, but the delegate may hear of it only once, and not before
    // the pass has ended. The pass stores no sync time, and uploads stay off.
    m_cloud.failFinds("ItemCount", 100);
    m_cloud.failFinds("HighScore", 100);
    EXPECT_EQ(PKDataSync::getInstance()->sync(&log), 1);
    m_cloud.deliverAll();
    EXPECT_EQ(log.results, (std::vector<std::string> {"failed"}));
    EXPECT_FALSE(PKDataSync::isUploadEnabled());
    EXPECT_FALSE(rec("PublicSetup")->hasKey("lastSyncTime"));

    // The next call starts a fresh pass, which completes.
    PKDataSync::getInstance()->sync(&log);
    m_cloud.deliverAll();
    EXPECT_EQ(log.results, (std::vector<std::string> {"failed", "success"}));
    EXPECT_TRUE(PKDataSync::isUploadEnabled());
    CVSNSController::purge();
}

TEST_F(DataManagerTest, FriendsScoresComeFromTheirCloudRecords)
{
    ScriptedCloudStore cloud;
    CloudObjectStore::setShared(&cloud);
    cloud.putObject("HighScore",
                    PKPlistValue::dictionary({{"owner", PKPlistValue::string("fb77")},
                                              {"lv_4", PKPlistValue::integer(1234)},
                                              {"latestLvl", PKPlistValue::integer(12)}}),
                    "u77");
    cloud.putObject("FestoraRecord",
                    PKPlistValue::dictionary({{"owner", PKPlistValue::string("fb77")},
                                              {"Level4", PKPlistValue::integer(31100321)},
                                              {"latestLvl", PKPlistValue::integer(5)}}),
                    "u77");
    // The friend id "77" is looked up as owner "fb77". A score is 0 until the answer is delivered.
    EXPECT_EQ(dm()->getFriendScore("77", 4), 0) << "the first call starts the fetch";
    // The record is kept per friend, so the repeated calls return the same object and share a
    // single lookup.
    EXPECT_EQ(dm()->getFriendHighScoreRecord("77"), dm()->getFriendHighScoreRecord("77"));
    EXPECT_EQ(cloud.findCount(), 1);
    cloud.deliverAll();
    EXPECT_EQ(dm()->getFriendScore("77", 4), 1234);
    EXPECT_EQ(dm()->getFriendLatestLevel("77"), 12);
    EXPECT_EQ(dm()->getFriendHighScoreRecord(nullptr), nullptr);

    // On a seasonal map the friend's scores come from that season's record, which needs its own
    // fetch. The score is the last five digits of the packed result: 31100321 gives 321.
    dm()->setMapType(3);
    dm()->getFriendScore("77", 4);
    cloud.deliverAll();
    EXPECT_EQ(dm()->getFriendScore("77", 4), 321);
    EXPECT_EQ(dm()->getFriendLatestLevel("77"), 5);
    // cloud is local to this test, so the friend records and the shared pointer must be gone
    // before it is destroyed.
    PKRemoteDBObject::purgeAll();
    CloudObjectStore::setShared(nullptr);
}

TEST_F(DataManagerTest, PlayStatisticsReadTheSavedRecordOnly)
{
    // The keys are item ids. The customers are 1001 with 2 and 1025 with 1, which makes 3; 1002
    // has a count of 0 and gets no entry. The dishes are 3001 with 4 and 3116 with 1, which makes
    // 5. The 9 under 3117 lies past the dish ids and is left out.
    PKUserDBObject* saved = rec("Level5-Times2");
    saved->setBool(true, "isSavedData");
    saved->setInt(340, "totalMoney");
    saved->setInt(40, "earnedTip");
    saved->setInt(3, "fullPatienceCount");
    saved->setInt(2, "1001");
    saved->setInt(0, "1002");
    saved->setInt(1, "1025");
    saved->setInt(4, "3001");
    saved->setInt(1, "3116");
    saved->setInt(9, "3117");
    auto* data = new PKGamePlayData("Level5-Times2");
    // Reading the statistics also turns automatic saving off for this record, which is why no file
    // exists at the end, even after saveAll.
    EXPECT_FALSE(saved->isAutoSave());
    EXPECT_EQ(data->getTotalMoney(), 340);
    EXPECT_EQ(data->getEarnedTip(), 40);
    EXPECT_EQ(data->getFullPatienceCount(), 3);
    EXPECT_EQ(data->getCustomerTotal(), 3);
    EXPECT_EQ(data->getCustomerCounts().size(), 2u);
    EXPECT_EQ(data->getDishTotal(), 5);
    EXPECT_EQ(data->getDishCounts().at("3001"), 4);
    // Counts added during play go to the object on top of what was read: one more dish makes 5 + 1
    // = 6.
    data->addDishCount("3002");
    data->addItemUseCount(5001);
    data->addItemUseCount(5001);
    EXPECT_EQ(data->getDishTotal(), 6);
    EXPECT_EQ(data->getItemUseCounts().at(5001), 2);
    // The object is reference counted and was made with new, so the test owns one reference and
    // gives it back.
    data->release();

    // Without the saved mark the numbers still in the record must be ignored, so a new object
    // starts from 0.
    saved->setBool(false, "isSavedData");
    data = new PKGamePlayData("Level5-Times2");
    EXPECT_EQ(data->getTotalMoney(), 0);
    EXPECT_EQ(data->getDishTotal(), 0);
    data->release();
    PKUserDBObject::saveAll();
    EXPECT_FALSE(std::filesystem::exists(path("Level5-Times2")));
}

TEST_F(DataManagerTest, UploadsFollowTheOutcomeOfTheLastPass)
{
    EXPECT_FALSE(PKDataSync::isUploadEnabled()) << "no pass yet";
    PKDataSync* sync = PKDataSync::getInstance();
    EXPECT_EQ(sync->sync(nullptr), 0) << "not logged in";
    EXPECT_FALSE(PKDataSync::isUploadEnabled());
    // The outcome is reported directly, with no login or cloud. A good pass turns uploads on, and
    // a later failure turns them off again, so that local data is not sent up after a failed
    // comparison.
    sync->onSyncFinished(true);
    EXPECT_TRUE(PKDataSync::isUploadEnabled());
    sync->onSyncFinished(false);
    EXPECT_FALSE(PKDataSync::isUploadEnabled());
    // The switch must not outlive the object: after a purge uploads wait for the next good pass.
    PKDataSync::purge();
    EXPECT_FALSE(PKDataSync::isUploadEnabled());
}
