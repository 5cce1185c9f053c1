// Player records with late-game sizes (500 main-map levels of stars and scores, both
// seasonal maps played through, every cooking ware owned, practice counters for every
// recipe): the save after a level and the load at start.
//
//   SaveAllChanged     every record changed in memory, then PKUserDBObject::saveAll
//                      (each record serialised, scrambled and replaced atomically)
//   LevelSettlement    what a won level writes through the data manager (stars, score,
//                      coins, open level, ware and practice counters, energy), then saveAll,
//                      inside one save batch as the level's settlement does it (one write)
//   LevelSettlementEachWrite  the same writes without the batch: every setter writes its
//                      record's file at once (for comparison)
//   SaveAllUnchanged   saveAll with nothing changed since the last save
//   LoadAll            every record read back from disk and the data manager built
//
// Files go to a temporary documents folder under $RECORDS_BENCH_DIR, else $TMPDIR (each
// atomic replacement flushes the disk twice, so the disk decides most of the save times;
// RECORDS_BENCH_DIR=/dev/shm shows the cost of the code alone).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/CCAutoreleasePool.h"
#include "core/PKDeviceClock.h"
#include "data/PKDataManager.h"
#include "data/PKEncryptor.h"
#include "data/PKLevelDatabase.h"
#include "data/PKUserDBObject.h"
#include "loop/VirtualClock.h"
#include "online/TimeStamp.h"
#include "platform/CCFileUtils.h"

using namespace cocos2d;

namespace {

const char* const kRecords[] = {
    "GameDataRecord", "HighScore",        "ChristmasRecord",      "FestoraRecord", "WinShared",
    "InvitedFriends", "CookingwareLevel", "OrganicCount",         "ItemCount",     "Achivement",
    "PublicSetup",    "SNSData",          "LevelPlayCountObject",
};

const char* const kWares[] = {"Bread_maker",
                              "Coffee_maker",
                              "Cutting_board",
                              "Electric_steamer",
                              "Frying_pan",
                              "Holding_plate",
                              "ice_cream_maker",
                              "Juicer",
                              "Mixer",
                              "Mixing_bowl",
                              "Oven",
                              "Rice_cooker",
                              "Sauce_pan",
                              "Stockpot",
                              "Waffle",
                              "Work_board",
                              "Black_Tea_maker",
                              "Fryer",
                              "Grill",
                              "Juice_extractor",
                              "Sushi_mat",
                              "Yerba_mate_maker"};

std::string key(const char* format, int n)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

class Environment {
public:
    Environment()
    {
        const char* where = std::getenv("RECORDS_BENCH_DIR");
        std::string base = (where && where[0] ? std::string(where) : std::filesystem::temp_directory_path().string())
            + "/kitchen-records-bench-XXXXXX";
        if (::mkdtemp(base.data())) m_dir = base;
        CCFileUtils::sharedFileUtils()->setWritablePath(m_dir + "/Documents/");
        std::vector<unsigned char> table(PKEncryptor::kTableLength);
        for (size_t i = 0; i < table.size(); ++i) table[i] = (unsigned char)(i * 131 + 17);
        PKEncryptor::setScrambleTable(table);
        setDeviceClock(&m_clock);
        TimeStamp::purge();
        fillLateGame();
        PKUserDBObject::saveAll();
        forget();
    }
    ~Environment()
    {
        forget();
        TimeStamp::purge();
        setDeviceClock(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // Records and the data manager leave memory (files stay), as at the end of a run.
    static void forget()
    {
        PKDataManager::purge();
        PKUserDBObject::purgeAll();
        PKLevelDatabase::purge();
        CCPoolManager::sharedPoolManager()->pop();
    }

    static void loadAll()
    {
        for (const char* name : kRecords) PKUserDBObject::getObject(name);
        PKDataManager::getInstance();
    }

    // Every record gets one changed value, in memory only.
    static void touchAll(int round)
    {
        for (const char* name : kRecords) PKUserDBObject::getObject(name)->setInt(round, "benchRound");
    }

    // The writes of a won level; outside a save batch each writes its record's file at once.
    static void settleLevel(int round)
    {
        PKDataManager* dm = PKDataManager::getInstance();
        int level = 1 + round % 500;
        dm->setLevelStars(level, 1 + round % 3, 1);
        dm->setLevelScore(level, 10000 + round, 1);
        dm->addCoin(350);
        dm->setOpenLevel(501, 1);
        dm->setCookingwareNew("Oven", false);
        dm->setAchievementInt("Burger", round);
        dm->addItemCount("item_neverBurn", round % 2 ? 1 : -1);
        dm->setEnergyNum(round % 5);
    }

private:
    void fillLateGame()
    {
        PKUserDBObject* game = PKUserDBObject::getObject("GameDataRecord");
        PKUserDBObject* scores = PKUserDBObject::getObject("HighScore");
        PKUserDBObject* shared = PKUserDBObject::getObject("WinShared");
        PKUserDBObject* invited = PKUserDBObject::getObject("InvitedFriends");
        for (int i = 1; i <= 500; ++i) {
            game->setInt(1 + i % 3, key("levelGetStar_%d", i).c_str());
            scores->setInt(8000 + i * 37, key("lv_%d", i).c_str());
            if (i % 5 == 0) shared->setBool(true, key("lv%d_win_shared", i).c_str());
            if (i % 10 == 0) invited->setInt(2, key("lv%d_Invited", i).c_str());
        }
        game->setInt(501, "openLevel");
        game->setInt(48210, "Coin");
        game->setInt(312, "Cash");
        game->setString("1.9.0", "version");
        scores->setInt(501, "latestLvl");
        PKUserDBObject* christmas = PKUserDBObject::getObject("ChristmasRecord");
        for (int i = 1; i <= 30; ++i) christmas->setInt(31100000 + i * 997, key("Level%d", i).c_str());
        christmas->setInt(30, "openLevel");
        christmas->setBool(true, "isChristmasMapOpen");
        PKUserDBObject* festora = PKUserDBObject::getObject("FestoraRecord");
        for (int i = 1; i <= 15; ++i) festora->setInt(21000000 + i * 1499, key("Level%d", i).c_str());
        festora->setInt(15, "openLevel");
        for (int i = 0; i < (int)(sizeof kWares / sizeof *kWares); ++i)
            PKUserDBObject::getObject("CookingwareLevel")->setInt(100 + 1 + i % 5, kWares[i]);
        for (int i = 0; i < 12; ++i) PKUserDBObject::getObject("OrganicCount")->setInt(i, key("Organic_%d", i).c_str());
        for (const char* item : {"item_neverBurn", "item_instaCook", "item_instantDish"})
            PKUserDBObject::getObject("ItemCount")->setInt(7, item);
        PKUserDBObject* achievements = PKUserDBObject::getObject("Achivement");
        for (int food = 3001; food <= 3116; ++food) achievements->setInt(food % 40, key("Food_%d", food).c_str());
        for (const char* flag :
             {"MakeFood", "TrashAndFoodTip", "IntroOrganicMaterial", "WatchVideo", "ReturnedCustomer", "TryJuicer",
              "LostCustomerMode", "Prop_neverBurn", "Customer_Secret"})
            achievements->setBool(true, flag);
        achievements->setInt(20454, "loginStamp");
        PKUserDBObject* setup = PKUserDBObject::getObject("PublicSetup");
        setup->setInt(3, "energyNum");
        setup->setInt64(1767225000, "lostEnergyTimeStamp");
        setup->setBool(true, "musicState");
        setup->setBool(false, "soundState");
        setup->setUInt(1767220000u, "lastSyncTime");
        setup->setInt(20454, "watchStamp");
        setup->setInt(2, "watchTimes");
        PKUserDBObject::getObject("SNSData")->setDouble(1767200000.5, "lastUpdateTime");
    }

    std::string m_dir;
    VirtualClock m_clock;
};

Environment& environment()
{
    static Environment env;
    return env;
}

template <typename Setup, typename Work>
void timed(benchmark::State& state, Setup setup, Work work)
{
    int round = 0;
    for (auto _ : state) {
        setup(round);
        auto start = std::chrono::steady_clock::now();
        work(round);
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        ++round;
        CCPoolManager::sharedPoolManager()->pop();
    }
}

void SaveAllChanged(benchmark::State& state)
{
    environment();
    Environment::loadAll();
    timed(
        state, [](int round) { Environment::touchAll(round); }, [](int) { PKUserDBObject::saveAll(); });
    Environment::forget();
}

void LevelSettlement(benchmark::State& state)
{
    environment();
    Environment::loadAll();
    timed(
        state, [](int) {},
        [](int round) {
            PKUserDBObject::SaveBatch batch;
            Environment::settleLevel(round);
            PKUserDBObject::saveAll();
        });
    Environment::forget();
}

void LevelSettlementEachWrite(benchmark::State& state)
{
    environment();
    Environment::loadAll();
    timed(
        state, [](int) {},
        [](int round) {
            Environment::settleLevel(round);
            PKUserDBObject::saveAll();
        });
    Environment::forget();
}

void SaveAllUnchanged(benchmark::State& state)
{
    environment();
    Environment::loadAll();
    PKUserDBObject::saveAll();
    timed(
        state, [](int) {}, [](int) { PKUserDBObject::saveAll(); });
    Environment::forget();
}

void LoadAll(benchmark::State& state)
{
    environment();
    timed(
        state, [](int) { Environment::forget(); }, [](int) { Environment::loadAll(); });
    Environment::forget();
}

} // namespace

BENCHMARK(SaveAllChanged)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LevelSettlement)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LevelSettlementEachWrite)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SaveAllUnchanged)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LoadAll)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
