// The content catalogues as the start-up loading scene fills them.
//
//   LoadCatalogues   materials, foods (with recipe expansion), cooking wares and the store,
//                    each read from its database and closed again
//   RecipeLookups    the expanded recipe of every food by key
//
// Reads the built content from $KITCHEN_RESOURCES (the build's Resources folder).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "data/PKCookingWareManager.h"
#include "data/PKFoodManager.h"
#include "data/PKMaterialManager.h"
#include "data/PKStoreManager.h"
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

void purgeAll()
{
    PKStoreManager::purge();
    PKCookingWareManager::purge();
    PKFoodManager::purge();
    PKMaterialManager::purge();
}

void loadAll()
{
    PKMaterialManager::getInstance()->loadData("data/Material/MaterialInfo.s3db");
    PKFoodManager::getInstance()->loadData("data/Food/FoodInfo.s3db");
    PKCookingWareManager::getInstance()->loadData("data/CookingWare/CookingWareInfo.s3db");
    PKStoreManager::getInstance()->loadDatabase("data/Store/Store.s3db");
}

void LoadCatalogues(benchmark::State& state)
{
    if (!useResources(state)) return;
    for (auto _ : state) {
        purgeAll();
        loadAll();
        benchmark::DoNotOptimize(PKFoodManager::getInstance()->getFoodCount());
    }
    purgeAll();
}
BENCHMARK(LoadCatalogues)->Unit(benchmark::kMillisecond);

void RecipeLookups(benchmark::State& state)
{
    if (!useResources(state)) return;
    purgeAll();
    loadAll();
    PKFoodManager* foods = PKFoodManager::getInstance();
    for (auto _ : state) {
        size_t steps = 0;
        for (const auto& entry : foods->getRecords()) steps += foods->getRecipeStepsByKey(entry.second->keyName)->size();
        benchmark::DoNotOptimize(steps);
    }
    purgeAll();
}
BENCHMARK(RecipeLookups)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
