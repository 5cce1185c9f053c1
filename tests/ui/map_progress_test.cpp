// What the map shows after a won level and after a barrier opened.
#include "level_test_support.h"

#include "data/PKCookingWareManager.h"
#include "data/PKCookingWareRecord.h"
#include "data/PKEnergyManager.h"
#include "support/Wallet.h"
#include "ui/PKLoadingMapScene.h"
#include "ui/level/PKRequireStarDialog.h"
#include "ui/level/PKStartDialog.h"
#include "ui/map/PKHeadNode.h"
#include "ui/map/PKLevelButton.h"

using namespace cocos2d;

namespace {

class MapProgress : public LevelFixture {};

TEST_F(MapProgress, PrepareWorksOutWhatTheWinChanged)
{
    struct Case {
        const char* name;
        int won;
        int open;
        int previousOpen;
        int barrier;
        int knownBarrier;
        int previousStars;
        int stars;
        int ownedWareLevel; // of the frying pans (level 4 unlocks pan 2)
        bool progressing;
        bool barrierReached;
        bool starsImproved;
        int unlockItem;
    };
    const Case cases[] = {
        {"next level opened", 5, 6, 5, 0, 0, 0, 2, 0, true, false, true, 0},
        {"replay, nothing opened", 3, 6, 6, 0, 0, 3, 3, 0, false, false, false, 0},
        {"stars improved on a replay", 3, 6, 6, 0, 0, 1, 3, 0, false, false, true, 0},
        {"barrier level won", 18, 18, 18, 18, 0, 0, 3, 0, true, true, true, 0},
        {"barrier already shown", 18, 18, 18, 18, 18, 3, 3, 0, false, false, false, 0},
        {"ware unlocked, owned below it", 4, 5, 4, 0, 0, 0, 1, 1, true, false, true, 4002},
        {"ware unlocked, owned at its level", 4, 5, 4, 0, 0, 0, 1, 2, true, false, true, 0},
    };
    const PKCookingWareRecord* pan = PKCookingWareManager::getInstance()->getCookingWareById(4001);
    ASSERT_NE(pan, nullptr);
    const std::string panName = pan->keyName; // the catalogue is loaded anew for each case
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PKDataManager* data = PKDataManager::getInstance();
        setProgress(c.won);
        data->setLevelStars(c.won, c.stars);
        data->setCookingwareLevel(panName.c_str(), c.ownedWareLevel);
        data->setOpenLevel(c.open);
        data->setPreviousOpenLevel(c.previousOpen);
        data->setBarrierLevel(c.barrier);
        if (c.barrier) data->setReachBarrierTimeStamp(getCurrentTime() - 10);
        data->setKnownBarrierLevel(c.knownBarrier);
        data->setPreviousLevelStars(c.previousStars);
        PKMapScene::setCurrentLevelOfRun(c.won);
        PKMapScene* scene = showMap();
        ASSERT_NE(scene, nullptr);
        PKMap* map = scene->getMap();
        map->prepareProgressAnimation();
        EXPECT_EQ(map->isProgressing(), c.progressing);
        EXPECT_EQ(map->isBarrierReached(), c.barrierReached);
        EXPECT_EQ(map->areStarsImproved(), c.starsImproved);
        EXPECT_EQ(map->getStarsLevel(), c.starsImproved ? c.won : PKMap::kNoLevel);
        EXPECT_EQ(map->isShowingUnlockedItem(), c.unlockItem != 0);
        EXPECT_EQ(map->getUnlockItemId(), c.unlockItem ? c.unlockItem : map->getUnlockItemId());
        nextCase();
        loadCatalogues();
    }
}

// A new player (level 1 open, nothing of the campaign won) wins the demo level with two stars
// and takes Next. Logged in, a cloud sync that brought the records in line may answer while the
// map comes back; it refreshes the map and sets its current level to the open one. Before, the
// progress then took level 1 for the level won and opened the book of the locked level 2 with
// its Play button; the map now shows the win of the level won, the demo stage with its stars.
TEST_F(MapProgress, AfterTheDemoWinTheMapOffersNoLockedLevelAndShowsTheStarsWon)
{
    for (bool refreshedMeanwhile : {false, true}) {
        SCOPED_TRACE(refreshedMeanwhile ? "records refreshed while the map comes back" : "nothing else happens");
        PKDataManager* data = PKDataManager::getInstance();
        setProgress(1);
        // As the demo's settlement leaves them: two stars, none before.
        data->setPreviousLevelStars(0);
        data->setLevelStars(0, 2);
        PKMapScene::setCurrentLevelOfRun(0); // its stage was tapped
        CCScene* scene = CCScene::create();
        PKLoadingMapScene* loading = PKLoadingMapScene::create(scene, PKLoadingMapScene::kReturnWon, 0);
        ASSERT_NE(loading, nullptr);
        CCDirector::sharedDirector()->replaceScene(scene);
        PKMapScene* map = nullptr;
        for (int i = 0; i < 120 && !map; ++i) {
            runFrames(1);
            map = loading->getMapScene();
        }
        ASSERT_NE(map, nullptr);
        if (refreshedMeanwhile) PKMapScene::refreshRunningMap();
        // The map's entry, then at most a pop of the stars and a walk.
        CCScene* next = loading->getNextScene();
        next->retain();
        for (int i = 0; i < 600 && CCDirector::sharedDirector()->getRunningScene() != next; ++i) runFrames(1);
        EXPECT_EQ(CCDirector::sharedDirector()->getRunningScene(), next);
        runFramesDrawingSome(300);
        next->release();
        EXPECT_FALSE(showsLevelStart(map)) << "a book opened after the demo level's win";
        PKLevelButton* stage = map->getMap()->getLevelButton(0);
        ASSERT_NE(stage, nullptr);
        for (int slot = 1; slot <= 3; ++slot) {
            PKSprite* star = stage->getFilledStar(slot);
            EXPECT_EQ(slot <= 2, star && star->isVisible()) << "star " << slot;
        }
        nextCase();
        loadCatalogues();
    }
}

// Whatever asks for it, a locked level's book stays shut, and a book made for one anyway plays
// nothing: a locked level is never offered for play.
TEST_F(MapProgress, ALockedLevelsBookNeverOpensAndItsPlaySpendsNothing)
{
    setProgress(3);
    PKMapScene* scene = showMap();
    ASSERT_NE(scene, nullptr);
    struct Case {
        int level;
        bool opens;
    };
    for (Case c : {Case {0, true}, Case {3, true}, Case {4, false}, Case {40, false}}) {
        SCOPED_TRACE(c.level);
        PKMapScene::setCurrentLevelOfRun(c.level);
        scene->openLevelStart();
        EXPECT_EQ(c.opens, showsLevelStart(scene));
        while (PKStartDialog* open = childOf<PKStartDialog>(scene)) open->removeFromParent();
        runFrames(2);
    }
    PKLevelData* locked = PKLevelDatabase::getInstance()->getLevelData(4, 0);
    ASSERT_NE(locked, nullptr);
    PKStartDialog* book = PKStartDialog::create(scene, locked);
    ASSERT_NE(book, nullptr);
    scene->addChild(book, 100);
    runFrames(40);
    const int energy = PKEnergyManager::getInstance()->getEnergy();
    auto* play = dynamic_cast<PKButtonImage*>(book->getPageButtons()->getChildByTag(PKStartDialog::kTagPlay));
    ASSERT_NE(play, nullptr);
    book->onButtonClicked(play);
    runFrames(60);
    EXPECT_EQ(energy, PKEnergyManager::getInstance()->getEnergy()) << "energy spent on a locked level";
    EXPECT_EQ(CCDirector::sharedDirector()->getRunningScene(), scene->getParent()) << "the locked level started";
}

TEST_F(MapProgress, WalkDurationsAndBarrierArmatures)
{
    EXPECT_FLOAT_EQ(PKMap::walkDuration(ccp(0, 0), ccp(0, 900)), 2.0f);
    EXPECT_FLOAT_EQ(PKMap::walkDuration(ccp(0, 0), ccp(180, 0)), 1.0f);
    EXPECT_FLOAT_EQ(PKMap::walkDuration(ccp(10, 10), ccp(10, 100)), 0.5f);
    EXPECT_STREQ(PKMap::barrierArmatureFile("barrierUnlock1"), "effects/barrier1/barrier1.ExportJson");
    EXPECT_STREQ(PKMap::barrierArmatureFile("barrierUnlock2"), "effects/barrier2/barrier2.ExportJson");
    EXPECT_STREQ(PKMap::barrierArmatureFile("gate"), "effects/barrier2/barrier2.ExportJson");
}

TEST_F(MapProgress, StarsPopThenTheHeadWalksAndTheNextBookOpens)
{
    PKDataManager* data = PKDataManager::getInstance();
    setProgress(5);
    data->setPreviousLevelStars(1);
    data->setLevelStars(5, 3);
    data->setOpenLevel(6);
    PKMapScene::setCurrentLevelOfRun(5);
    PKMapScene* scene = showMap();
    ASSERT_NE(scene, nullptr);
    PKMap* map = scene->getMap();
    map->prepareProgressAnimation();
    map->playProgressAnimation();
    PKLevelButton* five = map->getLevelButton(5);
    ASSERT_NE(five, nullptr);
    EXPECT_FALSE(map->getScrollView()->isTouchEnabled()) << "no scrolling while the head moves";
    // 1.0 s of stars, a walk of at most 2 s and 0.5 s at the level.
    runFrames(30);
    EXPECT_EQ(PKMapScene::getCurrentLevelOfRun(), 5);
    EXPECT_EQ(childOf<PKStartDialog>(scene), nullptr);
    for (int i = 0; i < 300 && !childOf<PKStartDialog>(scene); ++i) runFrames(1);
    PKStartDialog* dialog = childOf<PKStartDialog>(scene);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLevel()->level, 6);
    EXPECT_TRUE(map->getScrollView()->isTouchEnabled());
    EXPECT_FALSE(map->isProgressing());
    PKLevelButton* six = map->getLevelButton(6);
    ASSERT_NE(six, nullptr);
    EXPECT_EQ(map->getPlayerHead()->getPosition(), map->headPlaceBeside(six->getPosition()));
}

TEST_F(MapProgress, AReachedBarrierOpensItsDialogAndOpeningItMovesOn)
{
    PKDataManager* data = PKDataManager::getInstance();
    setProgress(18, PKDataManager::kMapMain, 1); // 18 stars of the 40 the barrier asks
    data->setPreviousLevelStars(0);
    data->setLevelStars(18, 1);
    data->setBarrierLevel(18);
    data->setReachBarrierTimeStamp(getCurrentTime() - 10);
    data->setKnownBarrierLevel(0);
    PKMapScene::setCurrentLevelOfRun(18);
    PKMapScene* scene = showMap();
    ASSERT_NE(scene, nullptr);
    PKMap* map = scene->getMap();
    map->prepareProgressAnimation();
    map->playProgressAnimation();
    for (int i = 0; i < 400 && !childOf<PKRequireStarDialog>(scene); ++i) runFrames(1);
    auto* barrier = childOf<PKRequireStarDialog>(scene);
    ASSERT_NE(barrier, nullptr);
    EXPECT_EQ(data->getKnownBarrierLevel(), 18);
    EXPECT_TRUE(map->getScrollView()->isTouchEnabled());
    // Opened for gems: the barrier plays its opening, level 19 opens and the head walks there.
    wallet_test::setCash(data, 10);
    runFrames(40);
    auto* unlock = dynamic_cast<PKBaseButton*>(barrier->getButtons()->getChildByTag(PKRequireStarDialog::kPlaceUnlock));
    ASSERT_NE(unlock, nullptr);
    unlock->onClicked();
    for (int i = 0; i < 600 && !childOf<PKStartDialog>(scene); ++i) runFrames(1);
    PKStartDialog* dialog = childOf<PKStartDialog>(scene);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLevel()->level, 19);
    EXPECT_EQ(data->getOpenLevel(), 19);
    EXPECT_EQ(data->getBarrierLevel(), 0);
    EXPECT_EQ(data->getKnownBarrierLevel(), 0);
    EXPECT_EQ(data->getCash(), 0);
    EXPECT_TRUE(map->getScrollView()->isTouchEnabled());
}

} // namespace
