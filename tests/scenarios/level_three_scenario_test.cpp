// Level 3 of the main map played headless from the game-loading scene, as a player plays it:
// once to a win by the automatic player, which closes the goal dialog, reads the customers'
// orders and taps materials, wares and customers ("next" on the win dialog leads back to the
// map), once to a loss in which the continue offer is refused with the back key (the fail
// dialog's retry reopens the level's start dialog), and a practice of one of its dishes.
// Screenshots go to <build>/screens/.

#include "campaign_support.h"

#include "data/PKLevelDatabase.h"
#include "gameplay/PKGuideManager.h"
#include "ui/PKFailDialog.h"
#include "ui/PKGameInfoDialog.h"
#include "ui/PKPracticeFinishDialog.h"
#include "ui/dialogs/PKRewardsDialog.h"

using namespace cocos2d;

namespace {

constexpr uint32_t kLevelThreeSeed = 3;

class LevelThreeScenario : public CampaignLevelTest {
protected:
    template <class Dialog>
    static Dialog* dialogOn(PKGamingScene* screen)
    {
        return AutoPlayer::dialogOn<Dialog>(screen);
    }

    // The goal dialog opens with the level and holds the clock; a tap anywhere closes it.
    void readTheGoal(PKGamingScene* screen)
    {
        PKGameInfoDialog* goal = nullptr;
        for (int i = 0; i < 120 && !goal; ++i) {
            runFrames(1);
            goal = dialogOn<PKGameInfoDialog>(screen);
        }
        ASSERT_NE(nullptr, goal);
        EXPECT_TRUE(screen->getGamingMode()->isStopped());
        runFrames(40);
        shot(screen, "level3_goal.png");
        tap(640, 600);
        runFrames(40);
        EXPECT_EQ(nullptr, dialogOn<PKGameInfoDialog>(screen));
        EXPECT_FALSE(screen->getGamingMode()->isStopped());
    }
};

TEST_F(LevelThreeScenario, TheAutomaticPlayerWinsTheLevel)
{
    LevelOutcome outcome = playLevel(PKDataManager::kMapMain, 3, kLevelThreeSeed, 25.f, "level3_playing.png");
    ASSERT_TRUE(outcome.played) << "the level ended in its win or fail dialog";
    PKGamingScene* screen = runningPlayScreen();
    ASSERT_NE(nullptr, screen);
    PKWinDialog* win = dialogOn<PKWinDialog>(screen);
    ASSERT_NE(nullptr, win) << outcome.lossReason;
    runFrames(90); // the book drops in, the stars light
    shot(screen, "level3_win.png");
    screen->setVisible(true);
    auto rewardsOn = [](CCNode* node) {
        for (unsigned int i = 0; i < node->getChildrenCount(); ++i) {
            if (dynamic_cast<PKRewardsDialog*>(node->getChildren()->objectAtIndex(i))) return true;
        }
        return false;
    };
    // The first clear's rewards come first, alone: the premium-material guide waits for them
    // (both want the next tap, and its bubble would cover "Tap to continue").
    ASSERT_TRUE(rewardsOn(win)) << "the first clear's rewards";
    EXPECT_FALSE(PKGuideManager::getInstance()->isGuideRunning()) << "no guide over the rewards";
    tap(640, 360);
    runFrames(60);
    EXPECT_FALSE(rewardsOn(win));
    // Then the guide, over the book only; a tap passes each step.
    EXPECT_TRUE(PKGuideManager::getInstance()->isGuideRunning()) << "the guide follows the rewards";
    shot(screen, "level3_win_guide.png");
    for (int i = 0; i < 5 && PKGuideManager::getInstance()->isGuideRunning(); ++i) {
        EXPECT_FALSE(rewardsOn(win));
        tap(640, 360);
        runFrames(2);
    }
    EXPECT_FALSE(PKGuideManager::getInstance()->isGuideRunning());
    tapButton(win->getButton(PKWinDialog::kTagNext));
    EXPECT_EQ(PKLoadingMapScene::kReturnWon, mapReturnMode()) << "next goes back to the map's progress";
    PKDataManager* data = PKDataManager::getInstance();
    EXPECT_GE(data->getLevelStars(3), 1) << outcome.lossReason;
    EXPECT_GE(data->getLevelScore(3), 75);
    EXPECT_EQ(4, data->getOpenLevel());
    EXPECT_TRUE(analytics.failed.empty());
}

TEST_F(LevelThreeScenario, ALossAfterTheContinueOfferIsRefused)
{
    PKGamingScene* screen = enterLevel(PKDataManager::kMapMain, 3);
    ASSERT_NE(nullptr, screen);
    const int coins = PKDataManager::getInstance()->getCoin();
    readTheGoal(screen);
    // Nobody is served: the clock runs out, the customers leave, the continue offer comes.
    screen->setVisible(false);
    PKContinueDialog* offer = nullptr;
    for (int frame = 0; frame < 60 * 200 && !offer; frame += 10) {
        runFrames(10);
        offer = continueOffer(screen);
    }
    ASSERT_NE(nullptr, offer);
    runFrames(40);
    shot(screen, "level3_continue.png");
    back();
    PKFailDialog* fail = nullptr;
    for (int i = 0; i < 1200 && !fail; ++i) {
        runFrames(1);
        fail = dialogOn<PKFailDialog>(screen);
    }
    ASSERT_NE(nullptr, fail) << "the level is lost";
    runFrames(120); // the book drops in, the buttons pop in
    shot(screen, "level3_fail.png");
    // The page says what was missing (the first star's score) and gives the level's tip with
    // the picture of what helps.
    CCNode* page = fail->getRightPage();
    auto* goal = dynamic_cast<CCLabelTTF*>(page->getChildByTag(PKFailDialog::kTagGoalText));
    ASSERT_NE(nullptr, goal) << "the score the first star asked for";
    EXPECT_EQ("0/" + std::to_string(PKLevelDatabase::getInstance()->getLevelData(3)->starScores[0]), goal->getString());
    EXPECT_NE(nullptr, page->getChildByTag(PKFailDialog::kTagGoalPicture));
    EXPECT_NE(nullptr, fail->getHintPicture()) << "the tip's picture";
    EXPECT_FALSE(fail->getHintText().empty());
    PKDataManager* data = PKDataManager::getInstance();
    EXPECT_EQ(0, data->getLevelStars(3));
    EXPECT_EQ(3, data->getOpenLevel());
    EXPECT_EQ(coins, data->getCoin()) << "a score of 0 adds no coins";
    screen->setVisible(true);
    tapButton(fail->getButton(PKFailDialog::kTagRetry));
    EXPECT_EQ(PKLoadingMapScene::kReturnLevelStart, mapReturnMode()) << "retry reopens the level's start dialog";
}

TEST_F(LevelThreeScenario, APracticeOfOneOfItsDishes)
{
    PKLevelData* level = PKLevelDatabase::getInstance()->getLevelData(3);
    ASSERT_NE(nullptr, level);
    ASSERT_FALSE(level->orders.empty());
    const std::string dish = level->orders.front().food;
    PKGamingScene* screen = enterLevel(PKDataManager::kMapMain, 3, PKLevelData::createPracticeRecord(*level, dish));
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(nullptr, dialogOn<PKGameInfoDialog>(screen)) << "practice starts at once";
    PKDataManager* data = PKDataManager::getInstance();
    const int practised = data->getAchievementInt(dish.c_str());
    AutoPlayer player = playerFor(screen, kLevelThreeSeed);
    screen->setVisible(false);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        PKPracticeFinishDialog* finish = nullptr;
        for (int frame = 0; frame < 60 * 60 && !finish; frame += 4) {
            runFrames(4);
            finish = dialogOn<PKPracticeFinishDialog>(screen);
            if (!finish) player.step();
        }
        ASSERT_NE(nullptr, finish) << "the dish was served";
        EXPECT_EQ(AutoPlayer::LevelEnd::PracticeDone, player.levelEnd());
        EXPECT_EQ(practised + round, data->getAchievementInt(dish.c_str()));
        runFrames(40);
        screen->setVisible(true);
        if (round == 1) {
            shot(screen, "practice_finish.png");
            tapButton(finish->getButton(PKPracticeFinishDialog::kTagRetry));
            runFrames(40);
            EXPECT_EQ(nullptr, dialogOn<PKPracticeFinishDialog>(screen));
            screen->setVisible(false);
        } else {
            tapButton(finish->getButton(PKPracticeFinishDialog::kTagDone));
        }
    }
    EXPECT_EQ(PKLoadingMapScene::kReturnLevelStart, mapReturnMode()) << "done reopens the start dialog";
}

} // namespace
