// A busy level, headless 1280x720: level 3's kitchen under the play mode with four seated
// customers, every cooking ware cooking and the love bar draining in heart mode, on the
// scripted play screen of the tests. Every frame ends with a one-pixel read-back so the time
// includes the GPU (llvmpipe) work. Reports the frame time (p50, p95) and the play mode's own
// update time per frame (p50, p95, mean).
//
// Usage: play_mode_bench [--frames N] [--resources DIR] [--screenshot PATH.png]
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchResources.h"
#include "app/AppController.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "core/PKGameSound.h"
#include "data/PKCookingWareManager.h"
#include "data/PKFoodManager.h"
#include "data/PKLevelData.h"
#include "data/PKLevelDatabase.h"
#include "data/PKMaterialManager.h"
#include "data/PKRecipeStep.h"
#include "director/CCDirector.h"
#include "gameplay/PKCookingWare.h"
#include "gameplay/PKCustomerFactory.h"
#include "gameplay/PKCustomerInfo.h"
#include "gameplay/PKCustomerManager.h"
#include "gameplay/PKCustomerOrder.h"
#include "gameplay/PKCustomerSeat.h"
#include "gameplay/PKFood.h"
#include "gameplay/PKGamingModeFixedTime.h"
#include "gameplay/PKMaterial.h"
#include "gameplay/PKOrderGenerator.h"
#include "loop/HeadlessRunner.h"
#include "platform/CCFileUtils.h"
#include "sprites/CCSpriteFrameCache.h"
#include "tests/gameplay/scripted_play_screen.h"

using namespace cocos2d;
using SteadyClock = std::chrono::steady_clock;

namespace {

// The mode's update timed on its own.
class TimedDriver : public CCNode {
public:
    static TimedDriver* create()
    {
        auto* driver = new TimedDriver();
        driver->init();
        driver->autorelease();
        return driver;
    }
    void update(float dt) override
    {
        if (!mode) return;
        auto start = SteadyClock::now();
        mode->update(dt);
        updateMs.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
    }
    PKGamingMode* mode = nullptr;
    std::vector<double> updateMs;
};

// The first recipe of the ware, its inputs dropped on it one by one.
int startCooking(PKCookingWare* ware)
{
    if (ware->getRecipes().candidates().empty()) return 0;
    const PKRecipeStep* step = ware->getRecipes().candidates().begin()->second;
    for (const PKReachableItem* input : step->getInputs()) {
        std::vector<PKReachableItem*> hands;
        if (input->getKind() == PKReachableItem::kKindMaterial) {
            hands.push_back(new PKMaterial(input->getKeyName(), false, false, 1));
        } else {
            hands.push_back(new PKFood(input->getKeyName()));
        }
        ware->onItemDropped(&hands, 2);
        for (PKReachableItem* item : hands) item->release();
    }
    return ware->getStateCode() == kWareWorking ? 1 : 0;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    size_t index = std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5));
    return values[index];
}

} // namespace

int main(int argc, char** argv)
{
    int frames = 600;
    std::string resources = bench::defaultResources(argv[0]);
    std::string screenshotPath;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::max(60, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--resources") && i + 1 < argc)
            resources = argv[++i];
        else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc)
            screenshotPath = argv[++i];
    }
    if (const char* env = std::getenv("KITCHEN_RESOURCES"); env && argc < 2) resources = env;

    HeadlessRunner::Options options;
    HeadlessRunner runner(options);
    if (!runner.init()) {
        std::fprintf(stderr, "play_mode_bench: no GL context\n");
        return 1;
    }
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    files->setDefaultResourceRootPath(resources);
    std::vector<std::string> paths;
    for (const char* name : {"1280x720", "1280x720/publish", "sd", "sd/uiPanels"})
        paths.push_back(resources + "/" + name);
    files->setSearchPaths(paths);
    files->setWritablePath((std::filesystem::temp_directory_path() / "play_mode_bench/").string());
    std::filesystem::create_directories(files->getWritablePath());
    setSoundBasePathFromResources(resources);
    AppController::installSoundKit(true);
    PKGameSound::startEngine();

    auto path = [&](const char* relative) { return resources + "/" + relative; };
    if (PKMaterialManager::getInstance()->loadData(path("data/Material/MaterialInfo.s3db").c_str(), 1) != 0
        || PKFoodManager::getInstance()->loadData(path("data/Food/FoodInfo.s3db").c_str(), 1) != 0
        || PKCookingWareManager::getInstance()->loadData(path("data/CookingWare/CookingWareInfo.s3db").c_str(), 1) != 0
        || !PKCustomerManager::getInstance()->loadDatabase(path("data/Customer/customer.s3db").c_str())
        || !PKLevelDatabase::getInstance()->openDatabase("data/GameConfig/GameConfig.s3db")) {
        std::fprintf(stderr, "play_mode_bench: content databases not found under %s\n", resources.c_str());
        return 1;
    }
    PKCustomerFactory::registerCustomerTypes();
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("GamingRes.plist");
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("PublicRes.plist");

    PKLevelData* level = PKLevelDatabase::getInstance()->getLevelData(3, 1);
    if (!level) {
        std::fprintf(stderr, "play_mode_bench: no level 3\n");
        return 1;
    }
    level->retain(); // the record is autoreleased; the frames below drain the pool
    level->arrivalTimes = {10000.0f}; // the bench seats its own customers

    CCScene* scene = CCScene::create();
    CCLayer* stage = CCLayer::create();
    scene->addChild(stage);
    CCDirector::sharedDirector()->runWithScene(scene);
    runner.runFrames(1);

    ScriptedPlayScreen screen(stage);
    auto* mode = new PKGamingModeFixedTime(&screen, level);
    screen.mode = mode;
    mode->start();
    TimedDriver* driver = TimedDriver::create();
    stage->addChild(driver);
    driver->scheduleUpdate();
    driver->mode = mode;

    // Four customers with the level's orders, past their thinking time.
    std::vector<std::unique_ptr<PKCustomerOrder>> orders;
    for (size_t i = 0; i < mode->getSeats().size(); ++i) {
        const PKLevelOrder& o = level->orders[i % level->orders.size()];
        const PKCustomerInfo* info = nullptr;
        if (PKCustomerManager::getInstance()->getCustomerInfoByKey(o.customer.c_str(), info))
            extension::CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(
                info->resourcePath.c_str());
        orders.push_back(std::make_unique<PKCustomerOrder>(o.food.c_str(), o.customer.c_str(), nullptr, 0, 1.0f));
        mode->getSeats()[i]->seatCustomer(orders.back().get(), false, false);
    }
    runner.runFrames(120);
    int working = 0;
    for (auto& [id, ware] : *mode->getCookingWares()) working += startCooking(ware);
    mode->setHeartMode(true);
    driver->updateMs.clear();

    std::vector<double> frameMs;
    frameMs.reserve(static_cast<size_t>(frames));
    unsigned char pixel[4];
    for (int f = 0; f < frames; ++f) {
        auto start = SteadyClock::now();
        runner.runFrames(1);
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        frameMs.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
    }
    if (!screenshotPath.empty()) {
        runner.screenshot(screenshotPath);
        runner.runFrames(1);
    }

    double mean = 0.0;
    for (double v : driver->updateMs) mean += v;
    mean /= std::max<size_t>(1, driver->updateMs.size());
    std::printf("play_mode_bench: %d frames at 1280x720, %zu customers seated, %d of %zu wares cooking\n", frames,
                mode->getAllCustomers().size(), working, mode->getCookingWares()->size());
    std::printf("frame time   p50 %.3f ms  p95 %.3f ms\n", percentile(frameMs, 0.5), percentile(frameMs, 0.95));
    std::printf("mode update  p50 %.4f ms  p95 %.4f ms  mean %.4f ms\n", percentile(driver->updateMs, 0.5),
                percentile(driver->updateMs, 0.95), mean);

    driver->mode = nullptr;
    mode->release();
    level->release();
    stage->removeAllChildrenWithCleanup(true);
    return 0;
}
