/*
 * Drives the asynchronous loading layer, its progress bar and the map and game loading scenes
 * frame by frame in a headless director. Tests on the bare layer queue files, call startLoading,
 * then loadNext once per frame, and compare the percentages a ProgressLog collects. The scene
 * tests replace the running scene with a loading scene, ask it for the next scene after two
 * frames, and run on until the director has switched. Caches and data managers are shared by the
 * whole process, so the fixture resets some of them around each test.
 */
#include "app/launch_test_support.h"

#include "data/PKDataManager.h"
#include "data/PKLevelData.h"
#include "data/PKLevelDatabase.h"
#include "director/CCDirector.h"
#include "gameplay/PKGamingScene.h"
#include "gameplay/PKGamingSceneLookup.h"
#include "misc_nodes/CCProgressTimer.h"
#include "nodes/CCScene.h"
#include "renderer/CCTextureCache.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteFrameCache.h"
#include "ui/PKAsyncLoadingLayer.h"
#include "ui/PKLoadingBar.h"
#include "ui/PKLoadingGameScene.h"
#include "ui/PKLoadingMapScene.h"
#include "ui/level/PKStartDialog.h"
#include "ui/map/PKMapDialogs.h"
#include "ui/map/PKMapScene.h"

#include <algorithm>

using namespace cocos2d;

namespace {

// Records every progress report.
struct ProgressLog : CCObject {
    // Being a CCObject, the log can be retained as a layer's target. The tests keep it on the
    // stack, so its own initial reference must never be released: the count has to come back to 1,
    // not 0.
    std::vector<int> reports;
    void onProgress(int percent) { reports.push_back(percent); }
};

class AsyncLoading : public LaunchTest {
protected:
    void SetUp() override
    {
        LaunchTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be asked for here.
        if (HasFatalFailure()) return;
        useSearchPathsOf1280x720();
        // A cache bound to this test's director.
        CCTextureCache::purgeSharedTextureCache();
        // replaceScene needs a scene already running, so an empty one is started here, and the
        // single frame below makes it current.
        CCDirector::sharedDirector()->runWithScene(CCScene::create());
        ASSERT_EQ(runFrames(1), 1u);
    }

    // Drives the loader like a loading layer, one loadNext per frame, until the final report
    // (a headless frame waits for what the decoder thread was given, so frames alone count).
    void drive(PKAsyncLoadingLayer& layer, ProgressLog& log)
    {
        // The empty check comes first because back() on an empty vector is undefined. The cap of
        // 5000 frames turns a stalled loader into a failed expectation instead of a hang.
        for (int i = 0; i < 5000 && (log.reports.empty() || log.reports.back() < 100); ++i) {
            layer.loadNext(1.f / 60);
            runFrames(1);
        }
    }

    // Runs frames until the director runs `scene` (the loading layer handed over).
    bool runUntilRunning(CCScene* scene)
    {
        for (int i = 0; i < 5000 && CCDirector::sharedDirector()->getRunningScene() != scene; ++i) runFrames(1);
        // Asked again after the loop, so a switch made by the very last permitted frame still
        // counts.
        return CCDirector::sharedDirector()->getRunningScene() == scene;
    }

    void TearDown() override
    {
        // Tests set values such as the open level on the shared data manager; purging it keeps
        // them from reaching the next test through that instance.
        PKDataManager::purge();
        PKUserDBObject::purgeAll();
        LaunchTest::TearDown();
    }
};

TEST_F(AsyncLoading, ThreeItemsReport33Then66Then100)
{
    ProgressLog log;
    // The log is declared before the layer and so destroyed after it, which lets the layer give
    // its target back while the log still exists.
    PKAsyncLoadingLayer layer(&log, pk_progress_selector(ProgressLog::onProgress));
    ASSERT_TRUE(layer.addSpriteFrames("PublicRes.png", "PublicRes.plist"));
    ASSERT_TRUE(layer.addTexture("loading_back.png"));
    ASSERT_TRUE(layer.addSpriteFrames("loadingBar/loadingBar.png", "loadingBar/loadingBar.plist"));
    layer.loadNext(0); // before startLoading: nothing
    EXPECT_EQ(layer.getLoadedCount(), 0);
    layer.startLoading();
    drive(layer, log);
    // Percentages are cut down, not rounded: two of three items is 66.7 and reports 66.
    EXPECT_EQ(log.reports, (std::vector<int> {33, 66, 100}));
    EXPECT_TRUE(layer.isDone());
    // Finding a frame by name shows that the list was registered, not just the image decoded;
    // unloadResources must take the frame out again.
    EXPECT_NE(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("loadingLight.png"), nullptr);
    layer.unloadResources();
    EXPECT_EQ(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("loadingLight.png"), nullptr);
}

TEST_F(AsyncLoading, MissingFilesAreRefusedAndEmptyQueueReportsAtOnce)
{
    ProgressLog log;
    PKAsyncLoadingLayer layer(&log, pk_progress_selector(ProgressLog::onProgress));
    EXPECT_FALSE(layer.addTexture((const char*)nullptr));
    EXPECT_FALSE(layer.addTexture("no_such.png"));
    EXPECT_FALSE(layer.addArmature("no/such.ExportJson"));
    // The image exists, its list does not.
    EXPECT_FALSE(layer.addSpriteFrames("PublicRes.png", "NoSuch.plist"));
    // A refused pair leaves nothing behind, not even the image that does exist.
    EXPECT_TRUE(layer.getQueue().empty());
    layer.startLoading();
    // No frame has run since startLoading, so the report of 100 comes from that call itself.
    EXPECT_EQ(log.reports, (std::vector<int> {100}));
}

TEST_F(AsyncLoading, ALayerGoneBeforeItsFinalReportGivesTheTargetBack)
{
    ProgressLog log;
    {
        PKAsyncLoadingLayer queued(&log, pk_progress_selector(ProgressLog::onProgress));
        ASSERT_TRUE(queued.addTexture("loading_back.png"));
        queued.startLoading();
        PKAsyncLoadingLayer idle(&log, pk_progress_selector(ProgressLog::onProgress));
        // One reference is the log's own and one belongs to each layer, whether started or not.
        EXPECT_EQ(log.retainCount(), 3u);
    }
    EXPECT_EQ(log.retainCount(), 1u);
    // The final report had already given it back: not released twice.
    {
        PKAsyncLoadingLayer empty(&log, pk_progress_selector(ProgressLog::onProgress));
        empty.startLoading();
        // The empty queue reports 100 inside startLoading, and the target is given back then,
        // while the layer is still alive.
        EXPECT_EQ(log.retainCount(), 1u);
    }
    EXPECT_EQ(log.retainCount(), 1u);
    EXPECT_EQ(log.reports, (std::vector<int> {100}));
}

TEST_F(AsyncLoading, AFileGoneAfterQueueingDoesNotStallTheLoader)
{
    std::string dir = tempDir() + "/res";
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(CCFileUtils::sharedFileUtils()->fullPathForFilename("loading_back.png"),
                               dir + "/gone.png");
    ProgressLog log;
    PKAsyncLoadingLayer layer(&log, pk_progress_selector(ProgressLog::onProgress));
    ASSERT_TRUE(layer.addTexture(dir + "/gone.png"));
    ASSERT_TRUE(layer.addTexture("loading_back.png"));
    // Removed only after queueing, because addTexture refuses a file that is missing at that time.
    std::filesystem::remove(dir + "/gone.png");
    layer.startLoading();
    drive(layer, log);
    // The item that cannot be loaded still counts as a step: one of two is 50, then 100.
    EXPECT_EQ(log.reports, (std::vector<int> {50, 100}));
}

TEST_F(AsyncLoading, LoadingBarGlowHidesOnlyAtExactlyHundred)
{
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("loadingBar/loadingBar.plist");
    PKLoadingBar* bar = PKLoadingBar::create();
    ASSERT_NE(bar, nullptr);
    bar->setPercent(50);
    // The glow follows the filled end: with a left edge of 100 and a width of 400, 50 percent puts
    // it at 300.
    EXPECT_FLOAT_EQ(bar->getGlow()->getPositionX(), bar->getLeftX() + bar->getBarWidth() * 0.5f);
    EXPECT_FLOAT_EQ(bar->getProgressTimer()->getPercentage(), 50.f);
    bar->setPercent(99);
    EXPECT_TRUE(bar->getGlow()->isVisible());
    bar->setPercent(100);
    EXPECT_FALSE(bar->getGlow()->isVisible());
    // The bar was never added to a parent that would clean it up, and a running action would keep
    // it retained.
    bar->cleanup();
}

TEST_F(AsyncLoading, MapLoadingHandsOverAndPurgesTexturesOncePerRun)
{
    // The second round loads the map in a run whose textures were already purged, and the
    // hand-over must work there too.
    for (int round = 0; round < 2; ++round) {
        CCScene* scene = CCScene::create();
        PKLoadingMapScene* layer = PKLoadingMapScene::create(scene, 0);
        ASSERT_NE(layer, nullptr);
        CCDirector::sharedDirector()->replaceScene(scene);
        runFrames(2);
        EXPECT_TRUE(PKLoadingMapScene::hasPurgedTexturesThisRun());
        CCScene* next = layer->getNextScene();
        ASSERT_NE(next, nullptr);
        // Keeps the pointer valid for the comparisons below, whatever the loading layer lets go of
        // during the hand-over.
        next->retain();
        for (int i = 0; i < 5000 && CCDirector::sharedDirector()->getRunningScene() != next; ++i) runFrames(1);
        EXPECT_EQ(CCDirector::sharedDirector()->getRunningScene(), next);
        next->release();
    }
}

TEST_F(AsyncLoading, GameLoadingBuildsThePlayScreenOfTheLevel)
{
    PKLevelData* level = PKLevelData::create(7, 1, "FIXED_TIME", 90);
    ASSERT_NE(level, nullptr);
    // The test's own reference keeps the level alive after the loading layer gives it up, so the
    // play screen's pointer can be compared with it.
    level->retain();
    CCScene* scene = PKLoadingGameScene::scene(level);
    ASSERT_NE(scene, nullptr);
    CCDirector::sharedDirector()->replaceScene(scene);
    runFrames(2);
    auto* layer = dynamic_cast<PKLoadingGameScene*>(scene->getChildren()->objectAtIndex(0));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLevel(), nullptr) << "the level is given up once the play screen has it";
    CCScene* next = layer->getNextScene();
    ASSERT_NE(next, nullptr);
    next->retain();
    ASSERT_TRUE(runUntilRunning(next));
    auto* playScreen = dynamic_cast<PKGamingScene*>(next->getChildByTag(kGamingSceneTag));
    ASSERT_NE(playScreen, nullptr);
    // Compares pointers: the play screen must hold this very object, not an equal copy.
    EXPECT_EQ(playScreen->getLevelData(), level);
    EXPECT_TRUE(isGamingSceneRunning());
    next->release();
    level->release();
}

TEST_F(AsyncLoading, MapLoadingAppliesItsReturnModeAtHundred)
{
    struct Case {
        int mode;
        bool opensLevelStart;
    };
    // After a won level that opened nothing (level 1 again, level 2 open) the next level's book
    // opens; the map's current level is the open one.
    for (Case c : {Case {PKLoadingMapScene::kReturnPlain, false}, Case {PKLoadingMapScene::kReturnWon, true},
                   Case {PKLoadingMapScene::kReturnLevelStart, true}}) {
        ASSERT_TRUE(PKLevelDatabase::getInstance()->openDatabase("data/GameConfig/GameConfig.s3db"));
        // The current level of the run is static and would otherwise carry over from the previous
        // case.
        PKMapScene::resetRun();
        PKMapDialogs::clearMissing();
        PKDataManager::getInstance()->setOpenLevel(2);
        // Equal open and previous open levels mean that the win opened nothing new.
        PKDataManager::getInstance()->setPreviousOpenLevel(2);
        CCScene* scene = CCScene::create();
        PKLoadingMapScene* layer
            = PKLoadingMapScene::create(scene, c.mode, c.mode == PKLoadingMapScene::kReturnWon ? 1 : -1);
        ASSERT_NE(layer, nullptr);
        CCDirector::sharedDirector()->replaceScene(scene);
        runFrames(2);
        PKMapScene* map = layer->getMapScene();
        ASSERT_NE(map, nullptr);
        // The current level is already set here, before the director has switched to the map.
        EXPECT_EQ(PKMapScene::getCurrentLevelOfRun(), 2);
        CCScene* next = layer->getNextScene();
        next->retain();
        ASSERT_TRUE(runUntilRunning(next));
        bool levelStart = false;
        for (unsigned int i = 0; i < map->getChildrenCount(); ++i)
            levelStart = levelStart || dynamic_cast<PKStartDialog*>(map->getChildren()->objectAtIndex(i));
        EXPECT_EQ(levelStart, c.opensLevelStart) << "mode " << c.mode;
        // The progress of a won level is played once the entry transition is over.
        EXPECT_FALSE(map->isProgressAnimationPending()) << "mode " << c.mode;
        next->release();
    }
}

TEST_F(AsyncLoading, RefreshingTheRunningMapRecomputesTheOpenLevel)
{
    PKMapScene::resetRun();
    PKDataManager* data = PKDataManager::getInstance();
    data->setOpenLevel(1);
    PKMapScene::refreshRunningMap(); // no map running: only the records change
    // The map as a player comes to it: through its loading, which reads its sheets.
    ASSERT_TRUE(PKLevelDatabase::getInstance()->openDatabase("data/GameConfig/GameConfig.s3db"));
    CCScene* scene = CCScene::create();
    PKLoadingMapScene* layer = PKLoadingMapScene::create(scene, PKLoadingMapScene::kReturnPlain);
    ASSERT_NE(layer, nullptr);
    CCDirector::sharedDirector()->replaceScene(scene);
    runFrames(2);
    PKMapScene* map = layer->getMapScene();
    ASSERT_NE(map, nullptr);
    CCScene* next = layer->getNextScene();
    next->retain();
    ASSERT_TRUE(runUntilRunning(next));
    // The running scene is now held by the director, so the test's reference can go.
    next->release();
    ASSERT_EQ(PKMapScene::getRunningMap(), map);
    EXPECT_EQ(PKMapScene::getCurrentLevelOfRun(), 1);
    // Stars won elsewhere (a cloud copy, a restore) move the open level on.
    data->setLevelStars(1, 3);
    data->setLevelStars(2, 1);
    PKMapScene::refreshRunningMap();
    // Levels 1 and 2 now have stars, so a single refresh moves the open level from 1 to 3.
    EXPECT_EQ(data->getOpenLevel(), 3);
    EXPECT_EQ(PKMapScene::getCurrentLevelOfRun(), 3);
}

} // namespace
