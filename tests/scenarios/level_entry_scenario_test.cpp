// The way between the map and a level, headless at 1280x720 from a launch with a prepared
// profile: a tapped level's book, play, the loading scene and the play screen; and back
// after a win, where the map shows what the win changed. Screenshots go to <build>/screens/.
#include "scenarios/scenario_launch_support.h"

#include "base/CCString.h"
#include "core/PKBaseButton.h"
#include "core/PKButtonLayer.h"
#include "core/PKGameUtils.h"
#include "data/PKDataManager.h"
#include "data/PKEnergyManager.h"
#include "data/PKLevelData.h"
#include "data/PKMapDesignDatabase.h"
#include "director/CCDirector.h"
#include "director/CCTransitionFade.h"
#include "events/CCNotificationCenter.h"
#include "gameplay/PKCustomMask.h"
#include "gameplay/PKGuideManager.h"
#include "nodes/CCScene.h"
#include "support/Wallet.h"
#include "ui/PKLoadingMapScene.h"
#include "ui/level/PKRequireStarDialog.h"
#include "ui/level/PKStartDialog.h"
#include "ui/map/PKMap.h"
#include "ui/map/PKMapScene.h"

using namespace cocos2d;

namespace {

class LevelEntryScenario : public ScenarioLaunchTest {
protected:
    LevelEntryScenario() : ScenarioLaunchTest("entry_") {}

    static PKStartDialog* startDialogOf(PKMapScene* scene)
    {
        for (unsigned int i = 0; scene && i < scene->getChildrenCount(); ++i) {
            if (auto* dialog = dynamic_cast<PKStartDialog*>(scene->getChildren()->objectAtIndex(i))) return dialog;
        }
        return nullptr;
    }

    // From the map's level button through the book's play button to the running play screen.
    PKGamingScene* playFromMap(int level)
    {
        PKMapScene* map = PKMapScene::getRunningMap();
        if (!map) return nullptr;
        CCNotificationCenter::sharedNotificationCenter()->postNotification("MapEvent_tapLevel",
                                                                           CCInteger::create(level));
        PKStartDialog* dialog = startDialogOf(map);
        if (!dialog) return nullptr;
        auto* play = dynamic_cast<PKBaseButton*>(dialog->getPageButtons()->getChildByTag(PKStartDialog::kTagPlay));
        if (!play) return nullptr;
        play->onClicked();
        return runUntil([] { return runningPlayScreen() != nullptr; }) ? runningPlayScreen() : nullptr;
    }

    // Taps the running guide on through its talk until a step points at something.
    PKGuideStep* guideStepWithTarget()
    {
        PKGuideManager* guides = PKGuideManager::getInstance();
        for (int round = 0; round < 200 && guides->isGuideRunning(); ++round) {
            runFrames(10);
            PKGuideStep* step = guides->getCurrentStep();
            if (!step || !guides->getMask()->getParent()) continue;
            if (step->target) return step;
            tap(640, 420);
        }
        return nullptr;
    }
};

TEST_F(LevelEntryScenario, FromTheMapThroughTheBookIntoTheLevel)
{
    prepareProfile(5);
    PKMapScene* scene = launchToMap();
    ASSERT_NE(scene, nullptr);
    int energy = PKEnergyManager::getInstance()->getEnergy();
    ASSERT_GT(energy, 0);
    // The map's level button posts the tap.
    CCNotificationCenter::sharedNotificationCenter()->postNotification("MapEvent_tapLevel", CCInteger::create(5));
    PKStartDialog* dialog = startDialogOf(scene);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLevel()->level, 5);
    EXPECT_FALSE(dialog->getLevel()->background.empty());
    runFrames(60);
    shoot("start_dialog");

    auto* play = dynamic_cast<PKBaseButton*>(dialog->getPageButtons()->getChildByTag(PKStartDialog::kTagPlay));
    ASSERT_NE(play, nullptr);
    play->onClicked();
    play->onClicked();
    EXPECT_EQ(PKEnergyManager::getInstance()->getEnergy(), energy - 1);
    ASSERT_TRUE(runUntil([] { return runningPlayScreen() != nullptr; }));
    PKGamingScene* screen = runningPlayScreen();
    EXPECT_EQ(screen->getLevelData()->level, 5);
    EXPECT_EQ(screen->getLevelData()->background, PKMapDesignDatabase::getInstance()->getWindowTexture(5));
    runFrames(30);
    shoot("play_screen");
}

// Back from a won level 5: the map loads with the won return mode, the stars of level 5 pop,
// the head walks to level 6 and its book opens.
TEST_F(LevelEntryScenario, AWinBringsTheMapProgressAndTheNextBook)
{
    prepareProfile(5);
    ASSERT_NE(launchToMap(), nullptr);
    // What the level's settlement wrote.
    PKDataManager* data = PKDataManager::getInstance();
    data->setPreviousOpenLevel(5);
    data->setPreviousLevelStars(0);
    data->setLevelStars(5, 2);
    data->setOpenLevel(6);
    PKMapScene::setCurrentLevelOfRun(5);
    CCScene* loading = CCScene::create();
    ASSERT_NE(PKLoadingMapScene::create(loading, PKLoadingMapScene::kReturnWon), nullptr);
    CCDirector::sharedDirector()->replaceScene(CCTransitionFade::create(0.3f, loading));
    ASSERT_TRUE(runUntil([] {
        PKMapScene* map = PKMapScene::getRunningMap();
        return map && map->getMap() && map->getMap()->isProgressing();
    }));
    runFrames(70);
    shoot("progress_walk");
    ASSERT_TRUE(runUntil([] { return startDialogOf(PKMapScene::getRunningMap()) != nullptr; }));
    PKStartDialog* dialog = startDialogOf(PKMapScene::getRunningMap());
    EXPECT_EQ(dialog->getLevel()->level, 6);
    EXPECT_EQ(PKMapScene::getCurrentLevelOfRun(), 6);
    runFrames(60);
    shoot("progress_next_book");
}

// Level 18 closes the first episode: back on the map the head walks to the barrier, whose
// dialog opens; gems open it, and the head walks on to level 19, whose book opens.
TEST_F(LevelEntryScenario, ABarrierReachedIsOpenedForGemsAndTheHeadWalksOn)
{
    PKDataManager* data = PKDataManager::getInstance();
    for (int level = 1; level < 18; ++level) data->setLevelStars(level, 1, PKDataManager::kMapMain);
    data->setOpenLevel(18, PKDataManager::kMapMain);
    ASSERT_NE(launchToMap(), nullptr);
    data->setPreviousOpenLevel(18);
    data->setPreviousLevelStars(0);
    data->setLevelStars(18, 1);
    data->setBarrierLevel(18);
    data->setReachBarrierTimeStamp(getCurrentTime());
    wallet_test::setCash(data, 25);
    PKMapScene::setCurrentLevelOfRun(18);
    CCScene* loading = CCScene::create();
    ASSERT_NE(PKLoadingMapScene::create(loading, PKLoadingMapScene::kReturnWon), nullptr);
    CCDirector::sharedDirector()->replaceScene(CCTransitionFade::create(0.3f, loading));
    auto barrierDialog = []() -> PKRequireStarDialog* {
        PKMapScene* map = PKMapScene::getRunningMap();
        for (unsigned int i = 0; map && i < map->getChildrenCount(); ++i) {
            if (auto* dialog = dynamic_cast<PKRequireStarDialog*>(map->getChildren()->objectAtIndex(i))) return dialog;
        }
        return nullptr;
    };
    ASSERT_TRUE(runUntil([&] { return barrierDialog() != nullptr; }));
    runFrames(40);
    shoot("barrier_dialog");
    PKRequireStarDialog* dialog = barrierDialog();
    EXPECT_FALSE(dialog->isUnlocked());
    auto* unlock = dynamic_cast<PKBaseButton*>(dialog->getButtons()->getChildByTag(PKRequireStarDialog::kPlaceUnlock));
    ASSERT_NE(unlock, nullptr);
    unlock->onClicked();
    EXPECT_EQ(data->getCash(), 15);
    ASSERT_TRUE(runUntil([] { return startDialogOf(PKMapScene::getRunningMap()) != nullptr; }));
    EXPECT_EQ(startDialogOf(PKMapScene::getRunningMap())->getLevel()->level, 19);
    EXPECT_EQ(data->getOpenLevel(), 19);
    EXPECT_EQ(data->getBarrierLevel(), 0);
    runFrames(60);
    shoot("barrier_opened_next_book");
}

// The sheets of the guide's pictures live through the scene changes of a session: the
// first level entered from the map finds the recipe arrows, and a level entered again after
// the map finds the hole shapes of the guide's mask, the hole sitting over its target. The
// game can quit in the middle of the tutorial.
TEST_F(LevelEntryScenario, GuidePicturesSurviveTheWayBetweenMapAndLevels)
{
    markMapTipGuidesSeen();
    ASSERT_NE(launchToMap(), nullptr);
    CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    PKGuideManager* guides = PKGuideManager::getInstance();
    for (int entry = 1; entry <= 2; ++entry) {
        SCOPED_TRACE(entry);
        ASSERT_NE(playFromMap(1), nullptr);
        ASSERT_TRUE(guides->isGuideRunning()) << "level 1 is the make-food tutorial";
        // The game's own look-ups first: the mask cuts its hole over the step's target.
        PKGuideStep* step = guideStepWithTarget();
        ASSERT_NE(step, nullptr);
        const CCRect& target = step->target->touchRect;
        EXPECT_NE(guides->getMask()->getHoleMode(), PKCustomMask::kNoHole);
        EXPECT_TRUE(guides->getMask()->isInHole(ccp(target.getMidX(), target.getMidY())));
        for (const char* name : {"arrow.png", "equal.png", "tip_board.png", "circle.png", "roundRect.png"})
            EXPECT_NE(frames->spriteFrameByName(name), nullptr) << name;
        runFrames(20);
        shoot("guide_hole_" + std::to_string(entry));
        // The second time the game quits during the tutorial: the scene goes at shutdown and
        // the tutorial lets go of its guide on the way.
        if (entry == 2) break;

        // Back to the map, as the level's pause menu leads there.
        CCScene* loading = CCScene::create();
        ASSERT_NE(PKLoadingMapScene::create(loading, PKLoadingMapScene::kReturnPlain), nullptr);
        CCDirector::sharedDirector()->replaceScene(CCTransitionFade::create(0.3f, loading));
        ASSERT_TRUE(runUntil([] { return PKMapScene::getRunningMap() && isMapActive(); }));
        runFrames(30);
    }
}

} // namespace
