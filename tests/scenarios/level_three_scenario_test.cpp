// Level 3 of the main map played headless from the game-loading scene, as a player plays it:
// once to a win by a scripted player who reads the customers' orders and taps materials,
// wares and customers, and once to a loss in which the continue offer is refused with the
// back key. Screenshots of the play screen go to <build>/screens/.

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
#include "ui/PKLoadingGameScene.h"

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
    }
    void TearDown() override
    {
        PKLevelDatabase::purge();
        PlayScreenTest::TearDown();
    }

    // Level 3 through the game-loading scene, until its play screen runs.
    PKGamingScene* enterLevel()
    {
        PKLevelData* level = PKLevelDatabase::getInstance()->getLevelData(3);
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
    ScriptedPlayer player(*this, screen);
    screen->setVisible(false);
    bool shotPlaying = false;
    for (int frame = 0; frame < 60 * 150 && runningPlayScreen() == screen; frame += 5) {
        runFrames(5);
        if (runningPlayScreen() != screen) break;
        player.step();
        if (!shotPlaying && frame > 60 * 25) {
            shot(screen, "level3_playing.png");
            shotPlaying = true;
        }
    }
    for (int i = 0; i < 600 && !leftForTheMap(); ++i) runFrames(1);
    EXPECT_TRUE(leftForTheMap()) << "the level ended and went back to the map";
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
    for (int i = 0; i < 1200 && !leftForTheMap(); ++i) runFrames(1);
    EXPECT_TRUE(leftForTheMap());
    PKDataManager* data = PKDataManager::getInstance();
    EXPECT_EQ(0, data->getLevelStars(3));
    EXPECT_EQ(3, data->getOpenLevel());
    EXPECT_EQ(coins, data->getCoin()) << "a score of 0 adds no coins";
}

} // namespace
