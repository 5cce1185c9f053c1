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

#include "BenchBusyKitchen.h"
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

// Builds one fixed, busy play scene without a window, lets it settle, then times how long it takes
// to run and draw. Control runs straight down: the headless runner comes first, then resource
// paths and content databases, then the level, the play mode and a driver node on the stage that
// holds the mode and collects its update times. Warm-up frames come before the wares start, and
// only what follows is reported. A missing GL context, database or level ends the run with exit
// code 1.
int main(int argc, char** argv)
{
    int frames = 600;
    std::string resources = bench::defaultResources(argv[0]);
    std::string screenshotPath;
    for (int i = 1; i < argc; ++i) {
        // A flag given last without a value is ignored. Values below 60, and text that atoi reads
        // as 0, become 60 frames, so "--frames 10" still measures 60.
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::max(60, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--resources") && i + 1 < argc)
            resources = argv[++i];
        else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc)
            screenshotPath = argv[++i];
    }
    // The variable counts only when the program has no arguments at all: with just "--frames 100"
    // the default folder is used even if it is set.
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
    // Search paths are tried in this order, so a file present in two of these folders comes from
    // the earlier one.
    for (const char* name : {"1280x720", "1280x720/publish", "sd", "sd/uiPanels"})
        paths.push_back(resources + "/" + name);
    files->setSearchPaths(paths);
    files->setWritablePath((std::filesystem::temp_directory_path() / "play_mode_bench/").string());
    std::filesystem::create_directories(files->getWritablePath());
    setSoundBasePathFromResources(resources);
    AppController::installSoundKit(true);
    PKGameSound::startEngine();

    auto path = [&](const char* relative) { return resources + "/" + relative; };
    // The first three loaders return 0 on success, the last two return true, hence the mixed
    // tests. The chain stops at the first failure, so the message below can't tell which database
    // it was.
    if (PKMaterialManager::getInstance()->loadData(path("data/Material/MaterialInfo.s3db").c_str(), 1) != 0
        || PKFoodManager::getInstance()->loadData(path("data/Food/FoodInfo.s3db").c_str(), 1) != 0
        || PKCookingWareManager::getInstance()->loadData(path("data/CookingWare/CookingWareInfo.s3db").c_str(), 1) != 0
        || !PKCustomerManager::getInstance()->loadDatabase(path("data/Customer/customer.s3db").c_str())
        || !PKLevelDatabase::getInstance()->openDatabase("data/GameConfig/GameConfig.s3db")) {
        std::fprintf(stderr, "play_mode_bench: content databases not found under %s\n", resources.c_str());
        return 1;
    }
    PKCustomerFactory::registerCustomerTypes();
    // Bare file names are resolved through the search paths, so those must be set before this.
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("GamingRes.plist");
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("PublicRes.plist");

    PKLevelData* level = PKLevelDatabase::getInstance()->getLevelData(3, 1);
    if (!level) {
        std::fprintf(stderr, "play_mode_bench: no level 3\n");
        return 1;
    }
    level->retain();                  // the record is autoreleased; the frames below drain the pool
    level->arrivalTimes = {10000.0f}; // the bench seats its own customers

    CCScene* scene = CCScene::create();
    CCLayer* stage = CCLayer::create();
    scene->addChild(stage);
    CCDirector::sharedDirector()->runWithScene(scene);
    // runWithScene only queues the scene; this frame makes it the running one before the mode is
    // built on its layer.
    runner.runFrames(1);

    ScriptedPlayScreen screen(stage);
    // Screen and mode point at each other, so the screen is built first and gets its mode before
    // start(). The reference from new belongs to main and is released at the end.
    auto* mode = new PKGamingModeFixedTime(&screen, level);
    screen.mode = mode;
    mode->start();
    bench::TimedModeUpdate* driver = bench::TimedModeUpdate::create();
    stage->addChild(driver);
    driver->scheduleUpdate();
    // No frame runs between scheduling and this assignment, so the driver's first update already
    // has its mode.
    driver->mode = mode;

    // Four customers with the level's orders, past their thinking time.
    std::vector<std::unique_ptr<PKCustomerOrder>> orders;
    bench::seatEveryCustomer(mode, level, orders);
    runner.runFrames(120);
    // Started after the warm-up, so those 120 frames use up no cooking time. The count is taken
    // once, here.
    int working = bench::startEveryWare(mode);
    mode->setHeartMode(true);
    // Drops the warm-up timings, so the update figures start with the measured frames.
    driver->updateMs.clear();

    std::vector<double> frameMs;
    // Reserving up front keeps the vector from reallocating between measured frames.
    frameMs.reserve(static_cast<size_t>(frames));
    for (int f = 0; f < frames; ++f) frameMs.push_back(bench::drawnFrameMs(runner));
    // Captured after the loop, so the screenshot's cost stays out of frameMs.
    if (!screenshotPath.empty()) {
        runner.screenshot(screenshotPath);
        runner.runFrames(1);
    }

    double mean = bench::mean(driver->updateMs);
    std::printf("play_mode_bench: %d frames at 1280x720, %zu customers seated, %d of %zu wares cooking\n", frames,
                mode->getAllCustomers().size(), working, mode->getCookingWares()->size());
    // With the default 600 frames, about 30 took longer than the p95 value.
    std::printf("frame time   p50 %.3f ms  p95 %.3f ms\n", bench::percentile(frameMs, 0.5),
                bench::percentile(frameMs, 0.95));
    std::printf("mode update  p50 %.4f ms  p95 %.4f ms  mean %.4f ms\n", bench::percentile(driver->updateMs, 0.5),
                bench::percentile(driver->updateMs, 0.95), mean);

    // The driver is still on the stage, so its pointer is cleared before the mode goes. The mode
    // is released before the level it was built from, and the stage is emptied last.
    driver->mode = nullptr;
    mode->release();
    level->release();
    stage->removeAllChildrenWithCleanup(true);
    return 0;
}
