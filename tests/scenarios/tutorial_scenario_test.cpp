// The two tutorials on a fresh profile, played headless from the game-loading scene by a
// player who taps whatever the guide points at: level 1 teaches making and serving dishes,
// level 2 the trash and the tip board. Each ends with its flag saved and the level started
// again in its own mode. A screenshot of every guide step goes to <build>/screens/.

#include "../ui/play_screen_support.h"

#include <cstdio>

#include "data/PKCookingWareRecord.h"
#include "data/PKLevelDatabase.h"
#include "director/CCTransitionScene.h"
#include "gameplay/PKCookingWare.h"
#include "gameplay/PKCustomMask.h"
#include "gameplay/PKGamingModeFixedCustomer.h"
#include "gameplay/PKGuideManager.h"
#include "gameplay/PKGuideText.h"
#include "gameplay/PKRole.h"
#include "gameplay/PKTeachingMakeFood.h"
#include "gameplay/PKTeachingTrash_CheckFood.h"
#include "label/CCLabelTTF.h"
#include "platform/sound/SoundKit.h"
#include "ui/PKLoadingGameScene.h"

using namespace cocos2d;

namespace {

class TutorialScenario : public PlayScreenTest {
protected:
    void SetUp() override
    {
        PlayScreenTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(
            PKLevelDatabase::getInstance()->openDatabase(contentPath("data/GameConfig/GameConfig.s3db").c_str()));
    }
    void TearDown() override
    {
        PKGuideManager::purge();
        PKLevelDatabase::purge();
        PlayScreenTest::TearDown();
    }

    // The level through the game-loading scene, until a play screen of it runs.
    PKGamingScene* enterLevel(int number)
    {
        PKLevelData* level = PKLevelDatabase::getInstance()->getLevelData(number);
        if (!level) return nullptr;
        level->background = "gamingBg/kitchen1.png"; // the map's start dialog picks it
        CCDirector::sharedDirector()->replaceScene(PKLoadingGameScene::scene(level));
        return waitForPlayScreen(nullptr);
    }
    // A play screen other than `old`, once the transition to it has ended.
    PKGamingScene* waitForPlayScreen(PKGamingScene* old)
    {
        for (int i = 0; i < 900; ++i) {
            runFrames(1);
            PKGamingScene* screen = runningPlayScreen();
            CCScene* running = CCDirector::sharedDirector()->getRunningScene();
            if (screen && screen != old && !dynamic_cast<CCTransitionScene*>(running)) return screen;
        }
        return nullptr;
    }
    void tapAt(const CCPoint& world) { tap(world.x, 720.f - world.y); }

    // Every ware the tutorial puts in the kitchen sounds: its family's bank is loaded.
    static void expectWareBanksLoaded(PKGamingMode* mode)
    {
        ASSERT_FALSE(mode->getCookingWares()->empty());
        for (auto& [id, ware] : *mode->getCookingWares()) {
            const PKCookingWareRecord* record = ware->getRecord();
            if (record && !record->soundBank.empty()) {
                EXPECT_TRUE(kitchen::sound::SoundKit::shared().isBankLoaded(record->soundBank)) << record->soundBank;
            }
        }
    }

    // Plays the running guide the way a player follows it: tap what the shown step points
    // at, or anywhere when it points at nothing, and wait while the chef walks or a dish
    // cooks. Returns the number of steps seen; stops when the guide has ended.
    int followGuide(PKGamingScene* screen, const char* shotPrefix)
    {
        PKGuideManager* guides = PKGuideManager::getInstance();
        screen->setVisible(false);
        int seen = -1;
        int steps = 0;
        for (int round = 0; round < 1500 && guides->isGuideRunning(); ++round) {
            runFrames(10);
            PKGuideStep* step = guides->getCurrentStep();
            // The mask leaves when its hole is touched and comes back with the next step.
            if (!step || !guides->getMask()->getParent()) continue;
            if (guides->getStepIndex() != seen) {
                seen = guides->getStepIndex();
                ++steps;
                runFrames(20); // the bubble slides in
                char name[64];
                std::snprintf(name, sizeof name, "%s_step%02d.png", shotPrefix, seen + 1);
                // Frames are drawn only for screenshots: drawing is most of a headless frame.
                screen->setVisible(true);
                runFrames(1);
                EXPECT_TRUE(screenshot(screenPath(name)));
                screen->setVisible(false);
                if (step->kind != PKGuideStep::kStep) {
                    EXPECT_STREQ(step->text.c_str(), guides->getBubble()->getTextLabel()->getString());
                }
            }
            if (step->target) {
                const CCRect& r = step->target->touchRect;
                tapAt(ccp(r.getMidX(), r.getMidY()));
            } else {
                tapAt(ccp(640, 300));
            }
            runFrames(3);
            if (!runningPlayScreen() || runningPlayScreen() != screen) break;
        }
        return steps;
    }
};

TEST_F(TutorialScenario, LevelOneIsTheMakeFoodTutorialUntilItIsDone)
{
    PKDataManager* data = PKDataManager::getInstance();
    ASSERT_EQ(1, data->getOpenLevel());
    ASSERT_FALSE(data->getAchievementFlag("MakeFood"));
    PKGamingScene* screen = enterLevel(1);
    ASSERT_NE(nullptr, screen);
    auto* tutorial = dynamic_cast<PKTeachingMakeFood*>(screen->getGamingMode());
    ASSERT_NE(nullptr, tutorial);
    EXPECT_EQ(nullptr, screen->getGameControl()) << "a tutorial has no HUD";
    expectWareBanksLoaded(tutorial);
    ASSERT_TRUE(PKGuideManager::getInstance()->isGuideRunning());
    EXPECT_EQ("MakeFood", PKGuideManager::getInstance()->getGuideName());

    int steps = followGuide(screen, "tutorial_makefood");
    EXPECT_FALSE(PKGuideManager::getInstance()->isGuideRunning());
    EXPECT_TRUE(data->getAchievementFlag("MakeFood"));
    // Two customers: greeting, per dish its wish, the walk through the recipe and the
    // serving, the break between them and the three closing words.
    EXPECT_GE(steps, 16);

    // Saved: a new data manager reads it back from the record file.
    PKDataManager::purge();
    PKUserDBObject::purgeAll();
    EXPECT_TRUE(PKDataManager::getInstance()->getAchievementFlag("MakeFood"));

    // The level starts again in its own mode.
    PKGamingScene* replayed = waitForPlayScreen(screen);
    ASSERT_NE(nullptr, replayed);
    EXPECT_NE(nullptr, dynamic_cast<PKGamingModeFixedCustomer*>(replayed->getGamingMode()));
}

TEST_F(TutorialScenario, LevelTwoIsTheTrashAndTipBoardTutorialUntilItIsDone)
{
    PKDataManager* data = PKDataManager::getInstance();
    data->setAchievementFlag("MakeFood", true);
    data->setOpenLevel(2);
    PKGamingScene* screen = enterLevel(2);
    ASSERT_NE(nullptr, screen);
    auto* tutorial = dynamic_cast<PKTeachingTrash_CheckFood*>(screen->getGamingMode());
    ASSERT_NE(nullptr, tutorial);
    ASSERT_NE(nullptr, tutorial->getRole());
    ASSERT_EQ(1u, tutorial->getRole()->getCarriedItems().size()) << "the chef holds the burnt dish";
    EXPECT_EQ(3, tutorial->getCustomerCount());
    expectWareBanksLoaded(tutorial);

    int steps = followGuide(screen, "tutorial_trash");
    EXPECT_TRUE(tutorial->getRole()->getCarriedItems().empty());
    EXPECT_FALSE(PKGuideManager::getInstance()->isGuideRunning());
    EXPECT_TRUE(data->getAchievementFlag("TrashAndFoodTip"));
    // 3 trash steps and its close, 2 arrivals, 2 per customer, 3 closing.
    EXPECT_EQ(4 + 2 + 3 * 2 + 3, steps);

    PKGamingScene* replayed = waitForPlayScreen(screen);
    ASSERT_NE(nullptr, replayed);
    EXPECT_NE(nullptr, dynamic_cast<PKGamingModeFixedCustomer*>(replayed->getGamingMode()));
}

} // namespace
