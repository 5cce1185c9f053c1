#include "ui/map_test_support.h"

#include "../scenarios/title_panel_support.h"

#include "core/PKButtonLayer.h"
#include "core/PKSprite.h"
#include "events/CCTouch.h"
#include "ui/map/PKLevelBtnPool.h"
#include "ui/map/PKLevelButton.h"

using namespace cocos2d;

namespace {

class LevelButtons : public MapFixture {};

// A target that counts clicks.
struct ButtonClicks : CCObject {
    int count = 0;
    void onClick(CCObject*) { ++count; }
};

std::vector<bool> visibility(PKLevelButton* b)
{
    std::vector<bool> v;
    for (int slot = 1; slot <= 3; ++slot) {
        v.push_back(b->getEmptyStar(slot)->isVisible());
        v.push_back(b->getFilledStar(slot)->isVisible());
    }
    return v;
}

TEST_F(LevelButtons, PoolStartsWithSixtyGrowsBySixAndTakesEachButtonBackOnce)
{
    PKLevelBtnPool* pool = PKLevelBtnPool::create();
    pool->retain();
    EXPECT_EQ(pool->getFreeCount(), 60u);
    CCLayer* layer = CCLayer::create();
    CCDirector::sharedDirector()->getRunningScene()->addChild(layer);
    std::vector<PKLevelButton*> out;
    for (int i = 0; i < 61; ++i) {
        PKLevelButton* b = pool->getButton(1, nullptr, nullptr);
        ASSERT_NE(b, nullptr);
        layer->addChild(b);
        out.push_back(b);
    }
    EXPECT_EQ(pool->getFreeCount(), 5u);
    // A button goes back when it leaves the scene, once however often it is recycled.
    PKLevelButton* first = out[0];
    first->removeFromParent();
    EXPECT_EQ(pool->getFreeCount(), 6u);
    pool->recycle(first);
    EXPECT_EQ(pool->getFreeCount(), 6u);
    runFrames(1);
    EXPECT_EQ(first->retainCount(), 1u) << "only the pool holds it";
    layer->removeFromParent();
    EXPECT_EQ(pool->getFreeCount(), 66u);
    pool->release();
}

TEST_F(LevelButtons, FaceTouchAndStarsFollowTheProgress)
{
    // Level types of the first levels: 4 fixed customers, 3 and 5 fixed time, 7 and 12 lost
    // customers.
    struct Case {
        int level;
        int open;
        int stars;
        const char* face;
        bool touch;
        std::vector<bool> starsShown; // empty 1, filled 1, empty 2, ...
    };
    const std::vector<bool> none(6, false);
    const Case cases[] = {
        {12, 11, 0, "lockedLevelBtn.png", false, none},
        {12, 12, 0, "lostCusLevelBtn.png", true, none},
        {4, 12, 0, "fixCusLevelBtn.png", true, none},
        {3, 12, 2, "fixTimeLevelBtn.png", true, {true, true, true, true, true, false}},
        {7, 12, 3, "lostCusLevelBtn.png", true, {true, true, true, true, true, true}},
        {5, 12, 1, "fixTimeLevelBtn.png", true, {true, true, true, false, true, false}},
    };
    for (const Case& c : cases) {
        nextCase();
        PKDataManager* data = PKDataManager::getInstance();
        data->setOpenLevel(c.open);
        if (c.stars) data->setLevelStars(c.level, c.stars);
        PKLevelBtnPool* pool = PKLevelBtnPool::create();
        PKLevelButton* b = pool->getButton(c.level, nullptr, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(b->getFaceFrame(), c.face) << c.level;
        EXPECT_EQ(b->isTouchEnabled(), c.touch) << c.level;
        EXPECT_EQ(visibility(b), c.starsShown) << c.level;
        EXPECT_EQ(b->getNormalFace(), b->getPressedFace());
    }
}

// The demo stage (level 0) shows the stars of its record, as its book does, whatever button
// the pool hands it: at the map's first showing, after a login refreshes the map (its buttons
// go back to the pool and come out again for other levels), and after a relaunch logged in.
TEST_F(LevelButtons, TheDemoStageShowsTheStarsOfItsRecordBeforeAndAfterLogin)
{
    setProgress(4, PKDataManager::kMapMain, 1); // levels 1 to 3 won with one star each
    PKDataManager::getInstance()->setLevelStars(0, 2);
    const std::vector<bool> two {true, true, true, true, true, false};
    auto stage
        = [](PKMapScene* scene) { return scene && scene->getMap() ? scene->getMap()->getLevelButton(0) : nullptr; };
    PKMapScene* scene = showMap();
    ASSERT_NE(stage(scene), nullptr);
    leaveTitlePanel(scene);
    runFrames(40);
    EXPECT_EQ(visibility(stage(scene)), two) << "logged out";
    EXPECT_EQ(PKDataManager::getInstance()->getLevelStars(0), 2) << "the book's record";
    EXPECT_TRUE(screenshot(screenPath("demo_stage_logged_out.png")));

    CVSNSController* sns = CVSNSController::getInstance();
    sns->setSession("me");
    sns->setFriends({{"ann", "Ann", "", ""}, {"bob", "Bob", "", ""}});
    PKMapScene::refreshRunningMap(); // what a login's sync does
    runFrames(2);
    ASSERT_NE(stage(scene), nullptr);
    EXPECT_EQ(visibility(stage(scene)), two) << "right after the login";
    EXPECT_TRUE(screenshot(screenPath("demo_stage_logged_in.png")));

    // A relaunch while logged in: a new map from the same records.
    scene = showMap();
    ASSERT_NE(stage(scene), nullptr);
    leaveTitlePanel(scene);
    runFrames(40);
    EXPECT_EQ(visibility(stage(scene)), two) << "relaunched logged in";
    EXPECT_TRUE(screenshot(screenPath("demo_stage_relaunched.png")));
    PKMapScene::refreshRunningMap();
    runFrames(2);
    EXPECT_EQ(visibility(stage(scene)), two) << "relaunched, refreshed again";
}

TEST_F(LevelButtons, StarAnimationsOfTheProgress)
{
    setProgress(4);
    PKLevelBtnPool* pool = PKLevelBtnPool::create();
    PKLevelButton* b = pool->getButton(2, nullptr, nullptr, 0);
    b->setStars(1);
    EXPECT_EQ(visibility(b), (std::vector<bool> {false, true, true, false, true, false}));
    b->popStars(3);
    EXPECT_EQ(visibility(b), (std::vector<bool> {false, true, false, true, false, true}));
    // Every filled star pops from nothing back to its own scale.
    for (int slot = 1; slot <= 3; ++slot) {
        EXPECT_TRUE(b->getFilledStar(slot)->isShowing()) << slot;
        EXPECT_FLOAT_EQ(b->getFilledStar(slot)->getScale(), 0.f);
    }
    EXPECT_FLOAT_EQ(b->getFilledStar(1)->getBaseScaleX(), 0.7f);
    EXPECT_FLOAT_EQ(b->getFilledStar(2)->getBaseScaleX(), 0.9f);
    EXPECT_FLOAT_EQ(b->getFilledStar(2)->getPositionY(), 60.f);
    EXPECT_FLOAT_EQ(b->getEmptyStar(3)->getRotation(), 15.f);
}

TEST_F(LevelButtons, ChristmasPoolsUseTheChristmasStars)
{
    for (int type : {PKDataManager::kMapMain, PKDataManager::kMapChristmas, PKDataManager::kMapFestora}) {
        PKDataManager::getInstance()->setMapType(type);
        PKLevelBtnPool* pool = PKLevelBtnPool::create();
        PKLevelButton* b = pool->getButton(1, nullptr, nullptr);
        bool christmas = type == PKDataManager::kMapChristmas;
        CCSpriteFrame* filled = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(
            christmas ? "mapStar_chris.png" : "mapStar.png");
        ASSERT_NE(filled, nullptr);
        EXPECT_TRUE(b->getFilledStar(1)->getSprite()->isFrameDisplayed(filled)) << type;
    }
}

TEST_F(LevelButtons, ARecycledButtonCannotClickForItsOldLevel)
{
    setProgress(10);
    ButtonClicks clicks;
    PKLevelBtnPool* pool = PKLevelBtnPool::create();
    pool->retain();
    PKButtonLayer* layer = PKButtonLayer::create(0, true);
    CCDirector::sharedDirector()->getRunningScene()->addChild(layer);
    PKLevelButton* b = pool->getButton(3, &clicks, menu_selector(ButtonClicks::onClick));
    b->setPosition(ccp(200, 200));
    layer->addChild(b, 0, 3);
    runFrames(1);
    CCTouch touch;
    touch.setTouchInfo(0, 200, CCDirector::sharedDirector()->getWinSize().height - 200);
    ASSERT_TRUE(layer->ccTouchBegan(&touch, nullptr));
    EXPECT_EQ(layer->getPressedButton(), b);
    // Its part goes while the finger is down; the pool hands it out again at the same place.
    b->retain();
    b->removeFromParent();
    EXPECT_EQ(layer->getPressedButton(), nullptr);
    PKLevelButton* again = pool->getButton(9, nullptr, nullptr);
    EXPECT_EQ(again, b);
    again->setPosition(ccp(200, 200));
    layer->addChild(again, 0, 9);
    layer->ccTouchEnded(&touch, nullptr);
    EXPECT_EQ(clicks.count, 0);
    b->release();
    layer->removeFromParent();
    pool->release();
}

} // namespace
