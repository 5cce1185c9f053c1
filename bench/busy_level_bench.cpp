// A busy level on the real play screen, headless 1280x720: the game launched as its main
// launches it, level 3 of the main map opened through the game-loading scene (layout, HUD,
// clock, tip board), its goal dialog closed, then four seated customers, every cooking ware
// cooking, the love bar in heart mode, and every half second a customer's leave effect
// (coins, smile and its particle tail flying to the HUD) and a new score for the HUD's score
// bar to count up to. Every frame ends with a one-pixel read-back, so the time includes the
// GPU (llvmpipe) work. Reports the frame time (p50, p95) and the play mode's own update time
// per frame (p50, p95, mean).
//
//   busy_level_bench [--frames N] [--resources DIR] [--screenshot PATH.png] [--overdraw]
//                    [--culling on|clip|off]
// --overdraw adds the screens of area drawn per frame; --culling as in map_bench (on: quads
// off screen and quads hidden under later opaque ones left out; clip: only those off screen).
// --opaque-rgb off keeps opaque pictures with their alpha channel (RGBA8888), for comparison;
// 565 stores them as RGB565 instead of RGB888.
#include <GLES2/gl2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchBusyKitchen.h"
#include "BenchHeadlessGame.h"
#include "BenchResources.h"
#include "data/PKDataManager.h"
#include "data/PKLevelDatabase.h"
#include "director/CCDirector.h"
#include "gameplay/PKCustomerLeftEffect.h"
#include "gameplay/PKGameHud.h"
#include "gameplay/PKGamingScene.h"
#include "gameplay/PKGamingSceneLookup.h"
#include "renderer/CCQuadBatcher.h"
#include "renderer/CCTexture2D.h"
#include "ui/PKLoadingGameScene.h"

using namespace cocos2d;
using SteadyClock = std::chrono::steady_clock;

namespace {

PKGamingScene* runningPlayScreen()
{
    CCScene* running = CCDirector::sharedDirector()->getRunningScene();
    return running ? dynamic_cast<PKGamingScene*>(running->getChildByTag(kGamingSceneTag)) : nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    int frames = 600;
    std::string resources = bench::defaultResources(argv[0]);
    std::string screenshotPath;
    std::string culling = "on";
    bool overdraw = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--overdraw")) overdraw = true;
        if (i + 1 >= argc) continue;
        if (!std::strcmp(argv[i], "--frames")) frames = std::max(60, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--resources")) resources = argv[i + 1];
        if (!std::strcmp(argv[i], "--screenshot")) screenshotPath = argv[i + 1];
        if (!std::strcmp(argv[i], "--culling")) culling = argv[i + 1];
        if (!std::strcmp(argv[i], "--opaque-rgb")) {
            CCTexture2D::setOpaqueImagesWithoutAlpha(std::strcmp(argv[i + 1], "off") != 0);
            CCTexture2D::setOpaqueImagesAs565(std::strcmp(argv[i + 1], "565") == 0);
        }
    }
    if (culling != "on" && culling != "clip" && culling != "off") {
        std::fprintf(stderr, "busy_level_bench: --culling takes on, clip or off\n");
        return 2;
    }
    CCQuadBatcher::setCullingEnabled(culling != "off");
    CCQuadBatcher::setOcclusionEnabled(culling == "on");
    bench::HeadlessGame game("busy-level-bench");
    if (!game.start(resources)) return 1;
    HeadlessRunner& runner = game.runner();
    AppDelegate& app = game.app();
    if (!game.runUntilMap()) {
        std::fprintf(stderr, "busy_level_bench: the map did not come up\n");
        return 1;
    }

    // A player past the tutorials opens level 3 from the map.
    PKDataManager* data = PKDataManager::getInstance();
    data->setOpenLevel(3, PKDataManager::kMapMain);
    data->setAchievementFlag("MakeFood", true);
    data->setAchievementFlag("TrashAndFoodTip", true);
    PKLevelData* level = PKLevelDatabase::getInstance()->getLevelData(3, PKDataManager::kMapMain);
    if (!level) {
        std::fprintf(stderr, "busy_level_bench: no level 3\n");
        return 1;
    }
    level->retain();
    level->background = "gamingBg/kitchen1.png";
    level->arrivalTimes = {10000.0f}; // the bench seats its own customers
    CCDirector::sharedDirector()->replaceScene(PKLoadingGameScene::scene(level));
    PKGamingScene* screen = nullptr;
    for (int i = 0; i < 3000 && !screen; ++i) {
        runner.runFrames(1);
        screen = runningPlayScreen();
        if (!screen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    PKGamingMode* mode = screen ? screen->getGamingMode() : nullptr;
    if (!mode) {
        std::fprintf(stderr, "busy_level_bench: the play screen did not open\n");
        return 1;
    }
    // The goal dialog holds the clock until it is tapped away.
    for (int attempt = 0; attempt < 10 && mode->isStopped(); ++attempt) {
        runner.runFrames(60);
        runner.tap(640, 600);
        runner.runFrames(30);
    }
    if (mode->isStopped()) {
        std::fprintf(stderr, "busy_level_bench: the level did not start\n");
        return 1;
    }

    std::vector<std::unique_ptr<PKCustomerOrder>> orders;
    bench::seatEveryCustomer(mode, level, orders);
    runner.runFrames(120);
    const int working = bench::startEveryWare(mode);
    mode->setHeartMode(true);
    // The mode's update, timed: the screen's own update does nothing else.
    screen->unscheduleUpdate();
    bench::TimedModeUpdate* driver = bench::TimedModeUpdate::create();
    driver->mode = mode;
    screen->addChild(driver);
    driver->scheduleUpdate();

    PKGameHud* hud = screen->getGameControl();
    std::vector<double> frameMs, screens;
    frameMs.reserve((size_t)frames);
    CCQuadBatcher::setAreaCounting(overdraw);
    int score = 0;
    for (int f = 0; f < frames; ++f) {
        if (f % 30 == 0) {
            score += 37;
            screen->setScore(score);
            const auto& seats = mode->getSeats();
            PKCustomerLeftEffectInfo info;
            info.price = 30;
            info.tip = 7;
            if (hud) {
                info.coinTarget = hud->getMedalPosition();
                info.smileTarget = hud->getPEBarPosition();
            }
            if (!seats.empty()) {
                if (PKCustomerLeftEffect* effect = PKCustomerLeftEffect::create(info, true, true))
                    screen->addNodeAtNode(effect, seats[(size_t)(f / 30) % seats.size()], false);
            }
        }
        frameMs.push_back(bench::drawnFrameMs(runner));
        if (overdraw) screens.push_back(CCQuadBatcher::takeDrawnArea());
    }
    if (!screenshotPath.empty()) {
        runner.screenshot(screenshotPath);
        runner.runFrames(1);
    }

    std::printf("busy_level_bench: level 3 on the play screen, %d frames at 1280x720, %zu customers seated, %d of "
                "%zu wares cooking\n",
                frames, mode->getAllCustomers().size(), working, mode->getCookingWares()->size());
    std::printf("frame time   p50 %.3f ms  p95 %.3f ms\n", bench::percentile(frameMs, 0.5),
                bench::percentile(frameMs, 0.95));
    std::printf("opaque pictures %s\n",
                CCTexture2D::opaqueImagesAs565()              ? "RGB565"
                    : CCTexture2D::opaqueImagesWithoutAlpha() ? "RGB888"
                                                              : "RGBA8888");
    if (overdraw)
        std::printf("overdraw     %.2f screens drawn per frame (culling %s)\n", bench::mean(screens), culling.c_str());
    std::printf("mode update  p50 %.4f ms  p95 %.4f ms  mean %.4f ms\n", bench::percentile(driver->updateMs, 0.5),
                bench::percentile(driver->updateMs, 0.95), bench::mean(driver->updateMs));
    driver->mode = nullptr;
    level->release();
    app.shutdown();
    return 0;
}
