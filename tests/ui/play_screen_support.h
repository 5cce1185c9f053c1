#pragma once

// The play screen on the built content, for the tests of the play screen, its HUD and dialogs
// and the level scenarios: the catalogues, customer types and records of a fresh player, the
// play screen's services installed, an analytics client that keeps the level reports.

#include "../gameplay/kitchen_test_support.h"

#include <filesystem>

#include "core/PKKeyHandler.h"
#include "data/PKDataManager.h"
#include "data/PKEnergyManager.h"
#include "data/PKItemsManager.h"
#include "data/PKLevelData.h"
#include "data/PKUserDBObject.h"
#include "events/CCNotificationCenter.h"
#include "gameplay/PKCustomerFactory.h"
#include "gameplay/PKCustomerInfo.h"
#include "gameplay/PKCustomerManager.h"
#include "gameplay/PKGameHud.h"
#include "gameplay/PKGamingMode.h"
#include "gameplay/PKGamingModeServices.h"
#include "gameplay/PKGamingScene.h"
#include "gameplay/PKGamingSceneLookup.h"
#include "gameplay/PKGuideManager.h"
#include "online/CVAnalytics.h"
#include "platform/CCEGLView.h"
#include "renderer/CCTextureCache.h"
#include "sprites/CCSpriteFrameCache.h"
#include "ui/PKGameControl.h"
#include "ui/PKPauseDialog.h"
#include "ui/PKPlayDialogs.h"
#include "ui/PKPlayScreenServices.h"

// A timed level of the first map played on the real play screen.
class PlayScreenTest : public KitchenTest {
protected:
    cocos2d::HeadlessRunner::Options options() const override { return {}; }

    void SetUp() override
    {
        KitchenTest::SetUp();
        if (HasFatalFailure()) return;
        cocos2d::CCFileUtils::sharedFileUtils()->setWritablePath(tempDir() + "/Documents/");
        ASSERT_TRUE(PKCustomerManager::getInstance()->loadDatabase(contentPath("data/Customer/customer.s3db").c_str()));
        PKCustomerFactory::registerCustomerTypes();
        PKGameSound* sound = PKGameSound::getInstance();
        sound->loadBank("game_public.bnk");
        for (auto [id, name] : {std::pair {PKGameSound::kObjectCommon, "ak_object_public_common"},
                                std::pair {PKGameSound::kObjectButton, "ak_object_public_button"},
                                std::pair {PKGameSound::kObjectDialogFall, "ak_object_dialog_fall"}})
            sound->registerGameObject(id, name);
        installPlayScreenServices();
        CVAnalytics::setClient(&analytics);
        PKPlayDialogs::clearMissing();
    }

    void TearDown() override
    {
        CVAnalytics::setClient(nullptr);
        PKGameHud::setCreator(nullptr);
        PKGamingModeServices::shared() = PKGamingModeServices();
        PKGamingMode::clearItemPositions();
        PKGuideManager::purge();
        PKKeyHandler::purge();
        PKItemsManager::purge();
        PKCustomerManager::purge();
        PKEnergyManager::purge();
        PKDataManager::purge();
        PKUserDBObject::purgeAll();
        KitchenTest::TearDown();
    }

    // The screen class's own search paths, design size and picture sheets, as the launch sets
    // them (the runner's window must have the class's size).
    void useScreenClass(const char* folder, int width, int height)
    {
        cocos2d::CCFileUtils* files = cocos2d::CCFileUtils::sharedFileUtils();
        std::vector<std::string> paths;
        for (std::string name :
             {std::string(folder), std::string(folder) + "/publish", std::string("sd"), std::string("sd/uiPanels")})
            paths.push_back(m_resources + "/" + name);
        files->setSearchPaths(paths);
        cocos2d::CCEGLView::sharedEGLView()->setDesignResolutionSize((float)width, (float)height,
                                                                     cocos2d::kResolutionExactFit);
        resetGameUtilsCachesForTesting();
        cocos2d::CCSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
        cocos2d::CCTextureCache::purgeSharedTextureCache();
        cocos2d::CCSpriteFrameCache* frames = cocos2d::CCSpriteFrameCache::sharedSpriteFrameCache();
        frames->addSpriteFramesWithFile("GamingRes.plist");
        frames->addSpriteFramesWithFile("PublicRes.plist");
    }

    // A player who has reached a level has met the play screen's first-time guides in the levels
    // before it; they do not show again. The trial wares' guides stay: their flag also gates
    // the free trial ware of the one level that unlocks it.
    static void markPlayGuidesSeen()
    {
        PKDataManager* data = PKDataManager::getInstance();
        for (const char* guide : {"LostCustomerMode", "Customer_Friend", "Customer_Generous", "Customer_Irritable",
                                  "ReturnedCustomer", "IntroGiftBox", "IntroExtendBox", "IntroMagicHeart", "IntroMucky",
                                  "IntroBroken", "IntroOrganicMaterial", "Customer_Secret", "Intro2Orders"})
            data->setAchievementFlag(guide, true);
        // The nation customers' guide keeps a flag per customer.
        PKCustomerManager* customers = PKCustomerManager::getInstance();
        for (int id = 1001; id < 2000; ++id) { // customer ids are 1001 and up
            const PKCustomerInfo* info = nullptr;
            if (customers->getCustomerInfoById(id, info) && info && info->typeKey == "nation")
                data->setAchievementFlag(("nation_" + info->key + "_guide").c_str(), true);
        }
    }

    static PKLevelData* makeLevel(const char* type = "FIXED_TIME", int total = 90)
    {
        PKLevelData* level = PKLevelData::create(3, 1, type, total);
        level->parseStarScore("75;110;145");
        level->parseOrders("(Salad,Kid,1)");
        level->maxOrder = 2;
        level->parseOrderInterval("4,7");
        level->parseFirstArrival("600");
        level->background = "gamingBg/kitchen1.png";
        return level;
    }

    // The play screen of the level, running as the director's scene with its mode started.
    PKGamingScene* open(PKLevelData* level)
    {
        cocos2d::CCScene* scene = cocos2d::CCScene::create();
        PKGamingScene* screen = PKGamingScene::create(scene, level, nullptr, nullptr);
        if (!screen) return nullptr;
        cocos2d::CCDirector::sharedDirector()->replaceScene(scene);
        runFrames(3);
        return screen;
    }

    // The play screen running now, or null.
    static PKGamingScene* runningPlayScreen()
    {
        cocos2d::CCScene* running = cocos2d::CCDirector::sharedDirector()->getRunningScene();
        return running ? dynamic_cast<PKGamingScene*>(running->getChildByTag(kGamingSceneTag)) : nullptr;
    }
    // <build>/screens/<name>
    static std::string screenPath(const char* name)
    {
        std::error_code ec;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        return (exe.parent_path().parent_path() / "screens" / name).string();
    }

    PKGameControl* hudOf(PKGamingScene* screen) { return dynamic_cast<PKGameControl*>(screen->getGameControl()); }

    // The HUD's pause dialog, opened and shown.
    PKPauseDialog* openPauseDialog(PKGamingScene* screen)
    {
        PKGameControl* hud = hudOf(screen);
        hud->showPauseDialog();
        auto* dialog = dynamic_cast<PKPauseDialog*>(hud->getChildByTag(PKGameControl::kTagPauseDialog));
        runFrames(40);
        return dialog;
    }

    struct Analytics : CVAnalytics::Client {
        std::vector<std::string> failed;
        void levelFailed(const char* level) override { failed.push_back(level); }
    } analytics;

    // Names posted on the notification centre, of the given ones.
    struct Watcher : cocos2d::CCObject {
        std::vector<std::string> seen;
        void pause(cocos2d::CCObject*) { seen.push_back("game_pause"); }
        void resume(cocos2d::CCObject*) { seen.push_back("game_resume"); }
        void watch()
        {
            auto* center = cocos2d::CCNotificationCenter::sharedNotificationCenter();
            center->addObserver(this, callfuncO_selector(Watcher::pause), "game_pause", nullptr);
            center->addObserver(this, callfuncO_selector(Watcher::resume), "game_resume", nullptr);
        }
        ~Watcher() override { cocos2d::CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(this); }
    };
};

// A screen class of the game: its folder of pictures and its design size.
struct PlayScreenClass {
    const char* folder;
    int width;
    int height;
};
inline const PlayScreenClass kPlayScreenClasses[]
    = {{"1280x720", 1280, 720}, {"1024x768", 1024, 768}, {"960x640", 960, 640}};

// The play screen in a window of the screen class's size with the class's search paths and
// sheets, one test instance per class.
class PlayScreenClassFixture : public PlayScreenTest, public ::testing::WithParamInterface<PlayScreenClass> {
protected:
    cocos2d::HeadlessRunner::Options options() const override
    {
        cocos2d::HeadlessRunner::Options o;
        o.width = GetParam().width;
        o.height = GetParam().height;
        return o;
    }
    void SetUp() override
    {
        PlayScreenTest::SetUp();
        if (IsSkipped()) return;
        useScreenClass(GetParam().folder, GetParam().width, GetParam().height);
    }

public:
    // The test names' suffix: "c1024x768".
    static std::string className(const ::testing::TestParamInfo<PlayScreenClass>& info)
    {
        return std::string("c") + info.param.folder;
    }
};
