// The level and map design databases as the start-up loading scene and the map use them.
//
//   OpenLevelAndMapDesign  open the level database (statements, maxima, episodes, guides)
//                          and read the whole map design database, as at start-up
//   LevelRecordsMainMap    the level record of every main-map level (what the map scene and
//                          the start dialog ask for), through the prepared statements
//
// Reads the built content from $KITCHEN_RESOURCES (the build's Resources folder).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "base/CCAutoreleasePool.h"
#include "data/PKLevelData.h"
#include "data/PKLevelDatabase.h"
#include "data/PKMapDesignDatabase.h"
#include "platform/CCFileUtils.h"

using namespace cocos2d;

namespace {

bool useResources(benchmark::State& state)
{
    const char* resources = std::getenv("KITCHEN_RESOURCES");
    if (!resources) {
        state.SkipWithError("KITCHEN_RESOURCES is not set");
        return false;
    }
    CCFileUtils::sharedFileUtils()->setSearchPaths({resources});
    return true;
}

void OpenLevelAndMapDesign(benchmark::State& state)
{
    if (!useResources(state)) return;
    for (auto _ : state) {
        PKLevelDatabase::purge();
        PKMapDesignDatabase::purge();
        bool opened = PKLevelDatabase::getInstance()->openDatabase("data/GameConfig/GameConfig.s3db");
        PKMapDesignDatabase::getInstance()->loadDatabase("data/GameConfig/MapDesign.s3db");
        benchmark::DoNotOptimize(opened);
    }
    PKLevelDatabase::purge();
    PKMapDesignDatabase::purge();
}
BENCHMARK(OpenLevelAndMapDesign)->Unit(benchmark::kMillisecond);

void LevelRecordsMainMap(benchmark::State& state)
{
    if (!useResources(state)) return;
    PKLevelDatabase* db = PKLevelDatabase::getInstance();
    db->openDatabase("data/GameConfig/GameConfig.s3db");
    int max = db->getMaxLevel(1);
    for (auto _ : state) {
        for (int level = 1; level <= max; ++level) benchmark::DoNotOptimize(db->getLevelData(level, 1));
        CCPoolManager::sharedPoolManager()->pop();
    }
    state.counters["levels"] = max;
    PKLevelDatabase::purge();
}
BENCHMARK(LevelRecordsMainMap)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
