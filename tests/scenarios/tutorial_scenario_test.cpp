// The two tutorials on a fresh profile, played headless from the game-loading scene at each
// screen class by a player who taps whatever the guide points at: level 1 teaches making and
// serving dishes, level 2 the trash and the tip board. Each ends with its flag saved and the
// level started again in its own mode. Every guide step is checked against what it is about
// (its spotlight holds the whole item, its arrow points at it from free space, its bubble
// leaves it free), and its screenshot goes to <build>/screens/<class>/.

#include "../ui/play_screen_support.h"
#include "guide_geometry.h"

#include <cstdio>
#include <cstring>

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
#include "core/PKLocalization.h"
#include "label/CCLabelTTF.h"
#include "platform/sound/SoundKit.h"
#include "ui/PKLoadingGameScene.h"

using namespace cocos2d;

namespace {

using guidegeometry::Aim;

struct ScreenClass {
    const char* folder;
    int width;
    int height;
};

const ScreenClass kClasses[] = {{"1280x720", 1280, 720}, {"1024x768", 1024, 768}, {"960x640", 960, 640}};

// What each step of the two tutorials is about, by its text.
struct StepAim {
    const char* key;
    Aim aim;
};
const StepAim kStepAims[] = {
    {"md_welcome", Aim::Nothing},
    {"md_tell_make_food", Aim::Nothing},
    {"md_cus_want", Aim::Nothing},
    {"md_sec_cus_want", Aim::Nothing},
    {"md_followGuide", Aim::Nothing},
    {"md_take_sth", Aim::Material},
    {"md_put_to_sth", Aim::Ware},
    {"md_put_them_to_sth", Aim::Ware},
    {"md_wait_cook", Aim::Nothing},
    {"md_pick_cooked_food", Aim::Ware},
    {"md_take_to_Cus", Aim::Customer},
    {"md_waitNextCus", Aim::Nothing},
    {"md_finishedGuide", Aim::Nothing},
    {"md_primaryChef", Aim::Nothing},
    {"md_officiallyBegin", Aim::Nothing},
    {"trash_hand_bruned_food", Aim::Nothing},
    {"trash_follow_guide", Aim::Nothing},
    {"trash_put_to_trash", Aim::Trash},
    {"trash_finished_trash", Aim::Nothing},
    {"watchTip_3_cus_come", Aim::Nothing},
    {"watchTip_follow_guide", Aim::Nothing},
    {"watchTip_tap_cus", Aim::Customer},
    {"watch_tip_watch", Aim::RecipeBoard},
    {"watchTip_finished", Aim::Nothing},
    {"watchTip_intermediate_chef", Aim::Nothing},
};

// The key whose text (its "%s" standing for any name) the step shows, or null.
const StepAim* aimOfText(const std::string& text)
{
    for (const StepAim& entry : kStepAims) {
        std::string pattern = getLocalizedString(entry.key);
        size_t hole = pattern.find("%s");
        if (hole == std::string::npos) {
            if (text == pattern) return &entry;
            continue;
        }
        std::string head = pattern.substr(0, hole), tail = pattern.substr(hole + 2);
        if (text.size() >= head.size() + tail.size() && text.compare(0, head.size(), head) == 0
            && text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
            return &entry;
    }
    return nullptr;
}

class TutorialScenario : public PlayScreenTest, public ::testing::WithParamInterface<ScreenClass> {
protected:
    HeadlessRunner::Options options() const override
    {
        HeadlessRunner::Options o;
        o.width = GetParam().width;
        o.height = GetParam().height;
        return o;
    }

    void SetUp() override
    {
        PlayScreenTest::SetUp();
        if (HasFatalFailure()) return;
        useScreenClass(GetParam().folder, GetParam().width, GetParam().height);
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
    void tapAt(const CCPoint& world) { tap(world.x, (float)GetParam().height - world.y); }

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
    // cooks. Each step shown is checked against what its text says it is about. Returns the
    // number of steps seen; stops when the guide has ended.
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
                char name[96];
                std::snprintf(name, sizeof name, "%s/%s_step%02d.png", GetParam().folder, shotPrefix, seen + 1);
                // Frames are drawn only for screenshots: drawing is most of a headless frame.
                screen->setVisible(true);
                runFrames(1);
                EXPECT_TRUE(screenshot(screenPath(name)));
                screen->setVisible(false);
                if (step->kind != PKGuideStep::kStep) {
                    EXPECT_STREQ(step->text.c_str(), guides->getBubble()->getTextLabel()->getString());
                }
                const StepAim* aim = aimOfText(step->text);
                std::string label = std::string(GetParam().folder) + " " + name + " \"" + step->text + "\"";
                if (!aim) {
                    ADD_FAILURE() << label << ": a step no tutorial has";
                } else {
                    bool named = std::strstr(getLocalizedString(aim->key), "%s") != nullptr;
                    for (const std::string& fault : guidegeometry::faultsOfStep(screen, aim->aim, named, label))
                        ADD_FAILURE() << fault;
                }
            }
            if (step->target) {
                const CCRect& r = step->target->touchRect;
                tapAt(ccp(r.getMidX(), r.getMidY()));
            } else {
                tapAt(ccp(GetParam().width / 2.f, GetParam().height * 0.4f));
            }
            runFrames(3);
            if (!runningPlayScreen() || runningPlayScreen() != screen) break;
        }
        return steps;
    }
};

TEST_P(TutorialScenario, LevelOneIsTheMakeFoodTutorialUntilItIsDone)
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

TEST_P(TutorialScenario, LevelTwoIsTheTrashAndTipBoardTutorialUntilItIsDone)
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

// Test names: Classes/TutorialScenario.LevelOneIsTheMakeFoodTutorialUntilItIsDone/c960x640.
INSTANTIATE_TEST_SUITE_P(Classes, TutorialScenario, ::testing::ValuesIn(kClasses),
                         [](const ::testing::TestParamInfo<ScreenClass>& info) {
                             return std::string("c") + info.param.folder;
                         });

} // namespace
