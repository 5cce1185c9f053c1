// Level 3 of the main map played headless from the game-loading scene, as a player plays it:
// the goal dialog first, then once to a win by a scripted player who reads the customers'
// orders and taps materials, wares and customers ("next" on the win dialog leads back to the
// map), once to a loss in which the continue offer is refused with the back key (the fail
// dialog's retry reopens the level's start dialog), and a practice of one of its dishes.
// Screenshots go to <build>/screens/.

#include "../ui/play_screen_support.h"

#include "data/PKFoodManager.h"
#include "data/PKLevelDatabase.h"
#include "data/PKRecipeStep.h"
#include "director/CCTransitionScene.h"
#include "gameplay/PKCookingWare.h"
#include "gameplay/PKCustomer.h"
#include "gameplay/PKCustomerOrder.h"
#include "gameplay/PKCustomerSeat.h"
#include "gameplay/PKMaterial.h"
#include "gameplay/PKRole.h"
#include "ui/PKContinueDialog.h"
#include "ui/PKFailDialog.h"
#include "ui/PKGameInfoDialog.h"
#include "ui/PKLevelEndDialogs.h"
#include "ui/PKLoadingGameScene.h"
#include "ui/PKLoadingMapScene.h"
#include "ui/PKPracticeFinishDialog.h"
#include "ui/PKWinDialog.h"

using namespace cocos2d;

namespace {

class LevelThreeScenario : public PlayScreenTest {
protected:
    void SetUp() override
    {
        PlayScreenTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(
            PKLevelDatabase::getInstance()->openDatabase(contentPath("data/GameConfig/GameConfig.s3db").c_str()));
        PKDataManager::getInstance()->setOpenLevel(3);
        installLevelEndDialogs();
    }
    void TearDown() override
    {
        PKLevelDatabase::purge();
        PlayScreenTest::TearDown();
    }

    // Level 3 (or a record made from it) through the game-loading scene, until its play
    // screen runs.
    PKGamingScene* enterLevel(PKLevelData* record = nullptr)
    {
        PKLevelData* level = record ? record : PKLevelDatabase::getInstance()->getLevelData(3);
        if (!level) return nullptr;
        level->background = "gamingBg/kitchen1.png"; // the map's start dialog picks it
        CCDirector::sharedDirector()->replaceScene(PKLoadingGameScene::scene(level));
        PKGamingScene* screen = nullptr;
        for (int i = 0; i < 900 && !screen; ++i) {
            runFrames(1);
            screen = runningPlayScreen();
        }
        return screen;
    }

    // The goal dialog opens with the level; a tap anywhere closes it and play begins.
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

    template <class Dialog>
    static Dialog* dialogOn(PKGamingScene* screen)
    {
        CCObject* child = nullptr;
        CCARRAY_FOREACH(screen->getLayoutRoot()->getChildren(), child)
        {
            if (auto* dialog = dynamic_cast<Dialog*>(child)) return dialog;
        }
        return nullptr;
    }

    // Taps the middle of a button as a finger would.
    void tapButton(CCNode* button)
    {
        ASSERT_NE(nullptr, button);
        CCRect box = button->boundingBox();
        tapAt(button->getParent()->convertToWorldSpace(ccp(box.getMidX(), box.getMidY())));
        runFrames(2);
    }

    // The return mode of the map-loading scene the play screen leaves for; -1 when none comes.
    int mapReturnMode()
    {
        for (int i = 0; i < 600; ++i) {
            runFrames(1);
            CCScene* running = CCDirector::sharedDirector()->getRunningScene();
            CCObject* child = nullptr;
            if (running && !dynamic_cast<CCTransitionScene*>(running)) CCARRAY_FOREACH(running->getChildren(), child)
                {
                    if (auto* loading = dynamic_cast<PKLoadingMapScene*>(child)) return loading->getReturnMode();
                }
        }
        return -1;
    }

public:
    void tapAt(const CCPoint& world) { tap(world.x, 720.f - world.y); }
    void tapItem(PKReachableItem* item)
    {
        CCRect r = item->getTouchRect();
        tapAt(ccp(r.getMidX(), r.getMidY()));
        runFrames(2);
    }

protected:
    // Whether the level has ended and left for the map (its loading scene, or the map).
    static bool leftForTheMap()
    {
        CCScene* running = CCDirector::sharedDirector()->getRunningScene();
        return running && !runningPlayScreen() && !dynamic_cast<CCTransitionScene*>(running);
    }
    // Frames are drawn only for screenshots: a level is long and drawing is most of a frame.
    void shot(PKGamingScene* screen, const char* name)
    {
        screen->setVisible(true);
        runFrames(1);
        EXPECT_TRUE(screenshot(screenPath(name)));
        screen->setVisible(false);
    }
};

// Plays the level: for the first waiting customer, the materials of the dish go into its
// ware, the dish is taken when ready and brought to the customer.
class ScriptedPlayer {
public:
    ScriptedPlayer(LevelThreeScenario& test, PKGamingScene* screen) : m_test(test), m_screen(screen) {}

    // One step; call every few frames.
    void step()
    {
        PKGamingMode* mode = m_screen->getGamingMode();
        if (!mode || mode->isStopped()) return;
        switch (m_phase) {
        case Phase::Choose: choose(mode); break;
        case Phase::Cooking:
            if (!m_ware || m_ware->getStateCode() != kWareFoodReady) {
                if (++m_waited > 600) m_phase = Phase::Choose; // lost: start again
                return;
            }
            m_test.tapItem(m_ware);
            m_test.tapAt(seatPoint(m_seat));
            m_phase = Phase::Serving;
            m_waited = 0;
            break;
        case Phase::Serving:
            if (++m_waited > 240 || mode->getRole()->getCarriedItems().empty()) m_phase = Phase::Choose;
            break;
        }
    }

private:
    enum class Phase { Choose, Cooking, Serving };

    CCPoint seatPoint(int index) const
    {
        const PKQuadArea area = m_screen->getSeatAreas()[static_cast<size_t>(index)];
        return ccp((area.getMinX() + area.getMaxX()) / 2, (area.getMinY() + area.getMaxY()) / 2);
    }

    void choose(PKGamingMode* mode)
    {
        const std::vector<PKCustomerSeat*>& seats = mode->getSeats();
        for (size_t i = 0; i < seats.size(); ++i) {
            PKCustomer* customer = seats[i]->getCustomer();
            if (!customer || !customer->isWaiting() || customer->isFullyServed() || !customer->getOrder()) continue;
            const PKFoodRecord* food = PKFoodManager::getInstance()->getFoodByKey(customer->getOrder()->foodKey);
            if (!food) continue;
            PKCookingWare* ware = wareFor(mode, food->cookingWareType);
            if (!ware || ware->getStateCode() != kWareIdle) continue;
            for (const std::string& key : materialsOf(food->materialList)) {
                auto found = mode->getMaterials().find(key);
                if (found != mode->getMaterials().end()) m_test.tapItem(found->second);
            }
            m_test.tapItem(ware);
            m_ware = ware;
            m_seat = static_cast<int>(i);
            m_phase = Phase::Cooking;
            m_waited = 0;
            return;
        }
    }

    static PKCookingWare* wareFor(PKGamingMode* mode, int family)
    {
        for (auto& [id, ware] : *mode->getCookingWares())
            if (ware->getFamilyBaseId() == family) return ware;
        return nullptr;
    }

    static std::vector<std::string> materialsOf(const std::string& list)
    {
        std::vector<std::string> keys;
        size_t start = 0;
        while (start <= list.size()) {
            size_t end = list.find(';', start);
            if (end == std::string::npos) end = list.size();
            if (end > start) keys.push_back(list.substr(start, end - start));
            start = end + 1;
        }
        return keys;
    }

    LevelThreeScenario& m_test;
    PKGamingScene* m_screen;
    Phase m_phase = Phase::Choose;
    PKCookingWare* m_ware = nullptr;
    int m_seat = 0;
    int m_waited = 0;
};

TEST_F(LevelThreeScenario, AScriptedPlayerWinsTheLevel)
{
    PKGamingScene* screen = enterLevel();
    ASSERT_NE(nullptr, screen);
    ASSERT_NE(nullptr, screen->getGamingMode());
    readTheGoal(screen);
    ScriptedPlayer player(*this, screen);
    screen->setVisible(false);
    bool shotPlaying = false;
    PKWinDialog* win = nullptr;
    for (int frame = 0; frame < 60 * 150 && !win; frame += 5) {
        runFrames(5);
        win = dialogOn<PKWinDialog>(screen);
        player.step();
        if (!shotPlaying && frame > 60 * 25) {
            shot(screen, "level3_playing.png");
            shotPlaying = true;
        }
    }
    ASSERT_NE(nullptr, win) << "the level is won";
    runFrames(90); // the book drops in, the stars light
    shot(screen, "level3_win.png");
    screen->setVisible(true);
    tapButton(win->getButton(PKWinDialog::kTagNext));
    EXPECT_EQ(PKLoadingMapScene::kReturnWon, mapReturnMode()) << "next goes back to the map's progress";
    PKDataManager* data = PKDataManager::getInstance();
    EXPECT_GE(data->getLevelStars(3), 1);
    EXPECT_GE(data->getLevelScore(3), 75);
    EXPECT_EQ(4, data->getOpenLevel());
    EXPECT_TRUE(analytics.failed.empty());
}

TEST_F(LevelThreeScenario, ALossAfterTheContinueOfferIsRefused)
{
    PKGamingScene* screen = enterLevel();
    ASSERT_NE(nullptr, screen);
    const int coins = PKDataManager::getInstance()->getCoin();
    readTheGoal(screen);
    // Nobody is served: the clock runs out, the customers leave, the continue offer comes.
    screen->setVisible(false);
    PKContinueDialog* offer = nullptr;
    for (int frame = 0; frame < 60 * 200 && !offer; frame += 10) {
        runFrames(10);
        CCObject* child = nullptr;
        CCARRAY_FOREACH(screen->getLayoutRoot()->getChildren(), child)
        {
            if (auto* dialog = dynamic_cast<PKContinueDialog*>(child)) offer = dialog;
        }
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
    PKGamingScene* screen = enterLevel(PKLevelData::createPracticeRecord(*level, dish));
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(nullptr, dialogOn<PKGameInfoDialog>(screen)) << "practice starts at once";
    PKDataManager* data = PKDataManager::getInstance();
    const int practised = data->getAchievementInt(dish.c_str());
    ScriptedPlayer player(*this, screen);
    screen->setVisible(false);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        PKPracticeFinishDialog* finish = nullptr;
        for (int frame = 0; frame < 60 * 60 && !finish; frame += 5) {
            runFrames(5);
            finish = dialogOn<PKPracticeFinishDialog>(screen);
            if (!finish) player.step();
        }
        ASSERT_NE(nullptr, finish) << "the dish was served";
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
