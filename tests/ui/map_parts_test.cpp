/*
 * Opens the map through its scene and checks what stands on it for a given scroll offset, progress
 * and map type. Tests that need a certain state store it before showMap, since the map is built
 * from it; scrollTo then moves the window of built parts. Results are read from two places: the
 * container holds pictures, greyed barriers, carriers and animations, and the button layer holds
 * the level and barrier buttons. Friends' records, promotions and a faulty design database are fed
 * in through the shared singletons, and notifications carry taps and the end of a carrier's
 * flight.
 */
#include "ui/map_test_support.h"

#include <fstream>
#include <tuple>

#include "../data/levels_test_support.h"
#include "../scenarios/title_panel_support.h"

#include "cocostudio/armature/CCArmature.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "data/PKRemoteDBObject.h"
#include "online/ScriptedCloudStore.h"
#include "sprites/CCSprite.h"
#include "ui/map/PKHeadCarrier.h"
#include "ui/map/PKHeadNode.h"
#include "ui/map/PKLevelButton.h"
#include "ui/map/PKLumbrelPosterDialog.h"
#include "ui/map/PKRequireHelpBar.h"
#include "ui/map/PKRequireStarBar.h"

using namespace cocos2d;

namespace {

// Helpers that read the built window from the map, without changing it.
class MapParts : public MapFixture {
protected:
    // The parts whose picture is in the container.
    static std::vector<int> shownParts(PKMap* map)
    {
        std::vector<int> parts;
        // Runs up to and including the part count, because part 0, the picture below the first
        // part, is numbered in addition to the real parts.
        for (int i = 0; i <= (int)map->getPartCount(); ++i) {
            if (map->isPartBuilt(i)) parts.push_back(i);
        }
        return parts;
    }

    // Counts level buttons, or with barriers set the other buttons; anything in the layer that is
    // not a PKLevelButton counts as a barrier.
    static int countButtons(PKMap* map, bool barriers)
    {
        int n = 0;
        for (CCObject* o : *map->getButtonLayer()->getChildren()) {
            bool level = dynamic_cast<PKLevelButton*>(o) != nullptr;
            // The two flags differ exactly when the button is of the wanted kind: a level button
            // with barriers false, or another one with barriers true.
            if (level != barriers) ++n;
        }
        return n;
    }
};

TEST_F(MapParts, ScrollOffsetGivesTheCurrentPartAndBuildsItsNeighbours)
{
    PKMapScene* scene = showMap();
    ASSERT_NE(scene, nullptr);
    PKMap* map = scene->getMap();
    ASSERT_NE(map, nullptr);
    struct Case {
        // Content offset of the scroll view: the further up the map one looks, the more negative
        // it is.
        float offset;
        int part;
        std::vector<int> built;
    };
    // Each full 1024 scrolled is one part passed: -3072 gives part 4, and -20992, twenty and a
    // half parts, gives 21. A positive offset still counts as part 1. Part 38 is the last, so its
    // window has two parts. The final row jumps back from there to part 2, so the window must also
    // drop parts it had built.
    const Case cases[] = {
        {0.f, 1, {0, 1, 2}},
        {150.f, 1, {0, 1, 2}},
        {-1024.f * 3, 4, {3, 4, 5}},
        {-1024.f * 3 - 1, 4, {3, 4, 5}},
        {-1024.f * 20.5f, 21, {20, 21, 22}},
        {-1024.f * 37, 38, {37, 38}},
        {-1024.f, 2, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        map->scrollTo(ccp(0, c.offset));
        EXPECT_EQ(map->getCurrentPart(), c.part) << c.offset;
        // Compares the whole list, so a part left over from the previous offset fails as well as a
        // missing one.
        EXPECT_EQ(shownParts(map), c.built) << c.offset;
        for (int part : c.built) {
            // A part's picture carries the tag part * 10000, which makes it 0 for part 0.
            EXPECT_NE(map->getContainer()->getChildByTag(part * 10000), nullptr) << "picture of part " << part;
        }
        // Only the buttons of the built parts exist: at most three parts' worth.
        EXPECT_LE(countButtons(map, false), 3 * 13) << c.offset;
        // Pictures of parts further than two away are not held.
        for (int part = 1; part <= (int)map->getPartCount(); ++part) {
            // Parts two away may be made ahead and hold their pictures. At part 21 this skips 19
            // to 23 and checks the rest.
            if (std::abs(part - c.part) <= 2) continue;
            std::string picture = "maps/part" + std::to_string(part) + ".png";
            // textureForKey looks a texture up without loading it, so asking does not disturb what
            // is measured.
            EXPECT_EQ(CCTextureCache::sharedTextureCache()->textureForKey(picture.c_str()), nullptr) << picture;
        }
    }
    // Part 0 is the main map's picture below part 1, twice as high as it is drawn.
    map->scrollTo(ccp(0, 0));
    CCNode* part0 = map->getContainer()->getChildByTag(0);
    ASSERT_NE(part0, nullptr);
    EXPECT_FLOAT_EQ(part0->getScaleY(), 2.0f);
    EXPECT_FLOAT_EQ(part0->getPositionY(), -1024.f);
}

// The parts two away are made ahead while the map stands; one that comes into the window is
// put in as made, unless what its items show changed meanwhile (the player's progress came
// from elsewhere): then they are made again, for the progress as it is.
TEST_F(MapParts, PartsMadeAheadComeInAsMadeOrMadeAgainWhenTheProgressChanged)
{
    // Stored before the map is shown; the parts made ahead below are made for this progress.
    setProgress(20);
    PKMapScene* scene = showMap();
    ASSERT_NE(scene, nullptr);
    PKMap* map = scene->getMap();
    const int part = map->getCurrentPart();
    // Parts are made ahead over several frames, so this waits for both, up to 200 frames. If the
    // time runs out, the two ASSERTs after it report which one is missing.
    for (int i = 0; i < 200 && !(map->isPartPrepared(part + 2) && map->isPartPrepared(part - 2)); ++i) runFrames(1);
    ASSERT_TRUE(map->isPartPrepared(part + 2));
    ASSERT_TRUE(map->isPartPrepared(part - 2));
    EXPECT_EQ(shownParts(map), (std::vector<int> {part - 1, part, part + 1})) << "made ahead is not shown";

    // Unchanged: the part comes in as it was made.
    const int ahead = map->getPartsMadeAhead(), atOnce = map->getPartsMadeAtOnce();
    // Moves the window down by one part. With part 2, say, the offset is 512, which the map stops
    // at 200; there part 1 is current and part 0 comes into the window.
    map->scrollTo(ccp(0, -PKMap::kPartSize * ((float)part - 2.5f)));
    ASSERT_EQ(map->getCurrentPart(), part - 1);
    // One more part taken from the stock and none made on the spot: together the two counters show
    // that the prepared part was really used and not built twice.
    EXPECT_EQ(map->getPartsMadeAhead(), ahead + 1);
    EXPECT_EQ(map->getPartsMadeAtOnce(), atOnce);
    ASSERT_NE(map->getContainer()->getChildByTag((part - 2) * 10000), nullptr);

    // Changed: the first level of the part ahead opened meanwhile.
    map->scrollTo(ccp(0, -PKMap::kPartSize * ((float)part - 0.5f)));
    // The window is back where it began, so the part ahead may have to be made again; waiting for
    // it ensures that the progress changes after it was made.
    for (int i = 0; i < 200 && !map->isPartPrepared(part + 2); ++i) runFrames(1);
    ASSERT_TRUE(map->isPartPrepared(part + 2));
    PKMapDesignInfo* info = PKMapDesignDatabase::getInstance()->getMapDesign(part + 2);
    ASSERT_NE(info, nullptr);
    ASSERT_FALSE(info->levelPositions.empty());
    // Level nodes are keyed by 10000 plus the level, so a key of 10031 would be level 31.
    const int level = info->levelPositions.begin()->first - 10000;
    // The prepared part was made while this level was still locked. Its stock is now out of date,
    // and that is what the scroll below must notice.
    setProgress(level);
    // Moves the window up by one part. With part 2 the offset is -2560, part 3 is current and the
    // prepared part 4 comes in.
    map->scrollTo(ccp(0, -PKMap::kPartSize * ((float)part + 0.5f)));
    ASSERT_EQ(map->getCurrentPart(), part + 1);
    PKLevelButton* button = map->getLevelButton(level);
    ASSERT_NE(button, nullptr);
    // A part put in from the old stock would still show the locked face and refuse touches here.
    EXPECT_STRNE(button->getFaceFrame(), "lockedLevelBtn.png");
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_EQ(map->getPlayerHead()->getPosition(), map->headPlaceBeside(button->getPosition()));
    // The level after it must stay locked, so the part was made for exactly the new progress and
    // not simply opened.
    EXPECT_STREQ(map->getLevelButton(level + 1)->getFaceFrame(), "lockedLevelBtn.png");
}

TEST_F(MapParts, ScrollingStopsAtEachMapsLimits)
{
    // The upper stop is 200 on all three maps and is therefore written out below; the lower stop
    // differs and is worked out from these two values.
    struct Case {
        int mapType;
        float lowerMargin;
        float containerHeight;
    };
    const Case cases[] = {
        {PKDataManager::kMapMain, 200.f, 38712.f},
        {PKDataManager::kMapChristmas, 256.f, 3128.f},
        {PKDataManager::kMapFestora, 120.f, 2752.f},
    };
    for (const Case& c : cases) {
        // Stored before showMap, which builds the map of the type that is set.
        PKDataManager::getInstance()->setMapType(c.mapType);
        PKMapScene* scene = showMap();
        ASSERT_NE(scene, nullptr);
        PKMap* map = scene->getMap();
        // A 16:9 screen: the view is 1024 wide, scaled to the screen's width, and as high as the
        // screen below the money bar's shelf (1024 x 576 without it).
        EXPECT_FLOAT_EQ(map->getViewSize().width, 1024.f);
        const float view = map->getViewSize().height;
        EXPECT_GT(view, 480.f);
        EXPECT_LT(view, 576.f) << "the shelf above the map takes its share of the screen";
        // 1280 / 1024 is 1.25, so 200 points on the screen are 160 units on the map.
        EXPECT_FLOAT_EQ(map->getScrollView()->getScale(), 1280.f / 1024.f);
        EXPECT_FLOAT_EQ(map->getContainerHeight(), c.containerHeight) << c.mapType;
        // The far stop is the part of the container that does not fit the view, plus the margin.
        // On the main map with a view of 500 it is -200 - (38712 - 500) = -38412.
        float lower = -c.lowerMargin - (c.containerHeight - view);
        map->scrollTo(ccp(0, 300));
        EXPECT_FLOAT_EQ(map->getScrollView()->getContentOffset().y, 200.f) << c.mapType;
        // 50 beyond the stop must end at the stop, while 10 inside it, tried next, must be kept as
        // given.
        map->scrollTo(ccp(0, lower - 50));
        EXPECT_FLOAT_EQ(map->getScrollView()->getContentOffset().y, lower) << c.mapType;
        map->scrollTo(ccp(0, lower + 10));
        EXPECT_FLOAT_EQ(map->getScrollView()->getContentOffset().y, lower + 10) << c.mapType;
        // The Christmas map has no promotion layer.
        EXPECT_EQ(map->getPromotionLayer() == nullptr, c.mapType == PKDataManager::kMapChristmas);
    }
}

TEST_F(MapParts, TheMapOpensOnTheOpenLevelOrTheActiveBarrier)
{
    setProgress(200);
    PKMapScene* scene = showMap();
    PKMap* map = scene->getMap();
    PKLevelButton* open = map->getLevelButton(200);
    ASSERT_NE(open, nullptr);
    // Mid-screen: the button's y in the view is half the view's height.
    float y = open->getPositionY() + map->getScrollView()->getContentOffset().y;
    // The button's y in the container plus the content offset is its y in the view; a difference
    // of up to 1 is accepted.
    EXPECT_NEAR(y, map->getViewSize().height / 2, 1.f);
    EXPECT_TRUE(open->isTouchEnabled());
    // Level 201 may lie in a part that is not built, and its button is then null. If it exists, it
    // must refuse touches.
    EXPECT_FALSE(map->getLevelButton(201) && map->getLevelButton(201)->isTouchEnabled());
    // The player's head stands beside the open level, the selection effect under it.
    EXPECT_EQ(map->getPlayerHead()->getPosition(), map->headPlaceBeside(open->getPosition()));
    EXPECT_EQ(map->getSelectEffect()->getPosition(), ccpAdd(open->getPosition(), PKMap::kEffectOffset));
}

TEST_F(MapParts, BarriersShowAsActiveButtonGreyedAheadOrNothingPassed)
{
    // Barriers at 18 (stars) and 48 (friends' help) in parts 2 and 4; 78 (stars) in part 7.
    struct Case {
        // The player's open level.
        int open;
        int barrier; // the active barrier level, 0 none
        int lookAt;  // barrier level looked at
        // What must stand at the barrier's place: no sign of it, a greyed picture, or a button
        // that asks for stars or for friends' help.
        enum { kNothing, kGreyed, kStarButton, kHelpButton } shown;
    };
    // A barrier becomes a button when it is the active one. Without that it is greyed while its
    // level is not yet passed, as 18 and 48 are with 18 open, and gone once a higher level is
    // open, as 48 is with 49 open.
    const Case cases[] = {
        {18, 18, 18, Case::kStarButton}, {18, 0, 18, Case::kGreyed},  {18, 0, 48, Case::kGreyed},
        {48, 48, 48, Case::kHelpButton}, {49, 0, 48, Case::kNothing}, {30, 0, 18, Case::kNothing},
    };
    for (const Case& c : cases) {
        nextCase();
        setProgress(c.open);
        // Like the progress, this must be stored before showMap; the map reads it while building.
        if (c.barrier) PKDataManager::getInstance()->setBarrierLevel(c.barrier);
        PKMapScene* scene = showMap();
        PKMap* map = scene->getMap();
        PKBarrierInfo* barrier = PKMapDesignDatabase::getInstance()->getBarrierByLevel(c.lookAt);
        ASSERT_NE(barrier, nullptr);
        PKMapDesignInfo* part = PKMapDesignDatabase::getInstance()->getMapDesign(c.lookAt == 18 ? 2 : 4);
        // Guards the operator[] in the next statement, which would insert an empty layout for an
        // unknown id into the design data.
        ASSERT_TRUE(part->barrierLayouts.count(barrier->id));
        // Layout positions count from the bottom of their part; adding partBottom gives the place
        // in the container.
        CCPoint at = ccpAdd(part->barrierLayouts[barrier->id].position, ccp(0, map->partBottom(part->mapId)));
        // Puts the barrier 288 above the lower edge of the view: at y 1500 the offset is -1212.
        // This brings its part into the built window, without which nothing would be found.
        map->scrollTo(ccp(0, -(at.y - 288)));
        // Barrier buttons are tagged with the barrier's id, not with its level.
        auto* button = dynamic_cast<PKButtonImage*>(map->getButtonLayer()->getChildByTag(barrier->id));
        CCSprite* greyed = nullptr;
        for (CCObject* o : *map->getContainer()->getChildren()) {
            auto* sprite = dynamic_cast<CCSprite*>(o);
            // A greyed barrier is recognised by its exact place together with its tint, whose red
            // is 166; other sprites in the container share one of these at most by chance.
            if (sprite && sprite->getPosition().equals(at) && sprite->getColor().r == 166) greyed = sprite;
        }
        std::string what = "open " + std::to_string(c.open) + " barrier " + std::to_string(c.lookAt);
        switch (c.shown) {
        case Case::kNothing:
            EXPECT_EQ(button, nullptr) << what;
            EXPECT_EQ(greyed, nullptr) << what;
            break;
        case Case::kGreyed:
            EXPECT_EQ(button, nullptr) << what;
            EXPECT_NE(greyed, nullptr) << what;
            break;
        case Case::kStarButton:
        case Case::kHelpButton: {
            ASSERT_NE(button, nullptr) << what;
            EXPECT_EQ(button->getUserValue(), c.lookAt);
            // Tag 11 in the button's display is the bar of requirements, and its class tells the
            // two kinds of barrier apart.
            CCNode* bar = button->getDisplayChildByTag(11);
            if (c.shown == Case::kStarButton) {
                EXPECT_NE(dynamic_cast<PKRequireStarBar*>(bar), nullptr) << what;
            } else {
                EXPECT_NE(dynamic_cast<PKRequireHelpBar*>(bar), nullptr) << what;
            }
            // No level button carries the player's head while a barrier is active.
            EXPECT_NE(map->getPlayerHead()->getPosition(),
                      map->headPlaceBeside(map->getLevelButton(c.open) ? map->getLevelButton(c.open)->getPosition()
                                                                       : CCPointZero));
            break;
        }
        }
    }
}

TEST_F(MapParts, TappingButtonsPostsTheirLevelOrBarrier)
{
    setProgress(18);
    // Makes the barrier active, so that its button 8011 exists for the calls below.
    PKDataManager::getInstance()->setBarrierLevel(18);
    PKMapScene* scene = showMap();
    PKMap* map = scene->getMap();
    Posts levels, barriers;
    levels.watch("MapEvent_tapLevel");
    barriers.watch("MapEvent_tapBarrier");
    // The handlers are called directly with their senders, so the test does not depend on where
    // the buttons stand. A level posts its number, a barrier its id: 17 and 8011, not 18.
    map->onLevelButtonClicked(map->getLevelButton(17));
    map->onBarrierButtonClicked(map->getButtonLayer()->getChildByTag(8011));
    // Other senders are ignored.
    map->onLevelButtonClicked(map->getButtonLayer()->getChildByTag(8011));
    // Each handler gets the other kind of button, and one gets null. The counts below must stay at
    // 1, so a handler has to check its sender before it posts.
    map->onBarrierButtonClicked(map->getLevelButton(17));
    map->onLevelButtonClicked(nullptr);
    EXPECT_EQ(levels.count, 1);
    EXPECT_EQ(levels.last, 17);
    EXPECT_EQ(barriers.count, 1);
    EXPECT_EQ(barriers.last, 8011);
}

TEST_F(MapParts, FriendsHeadsStandBesideTheLevelTheyReachedOnePerLevel)
{
    // Friends' latest levels come from their cloud score records.
    ScriptedCloudStore cloud;
    // The slot gets a plain pointer to this local store, so it must be emptied before the test
    // ends.
    CloudObjectStore::setShared(&cloud);
    auto latest = [&](const char* owner, int level) {
        PKPlistValue fields = PKPlistValue::dictionary();
        // The owner of a record is the friend's id with "fb" in front: "ann" is looked up as
        // "fbann".
        fields.entries()["owner"] = PKPlistValue::string(owner);
        fields.entries()["latestLvl"] = PKPlistValue::integer(level);
        cloud.putObject("HighScore", fields, "other");
    };
    latest("fbann", 3);
    latest("fbbob", 3);
    latest("fbcid", 5);
    latest("fbdan", 40);
    CVSNSController::getInstance()->setSession("me");
    CVSNSController::getInstance()->setFriends(
        {{"ann", "Ann", "", ""}, {"bob", "Bob", "", ""}, {"cid", "Cid", "", ""}, {"dan", "Dan", "", ""}});
    // Asking for a record starts its request; deliverAll then hands over the answers. Both come
    // before showMap, so the levels are known when the heads are placed.
    for (const char* id : {"ann", "bob", "cid", "dan"}) PKDataManager::getInstance()->getFriendHighScoreRecord(id);
    cloud.deliverAll();
    // Puts the player on level 5, the level cid has reached, for the case in which a friend shares
    // it.
    setProgress(5);
    PKMapScene* scene = showMap();
    PKMap* map = scene->getMap();
    // Two friends at level 3: the first of the list; a friend at the player's open level: none.
    PKHeadNode* head = map->getFriendHead(3);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->getUserId(), "ann");
    EXPECT_EQ(head->getPosition(), map->headPlaceBeside(map->getLevelButton(3)->getPosition()));
    // The player's own head takes the place beside the open level, so a friend there gets none.
    EXPECT_EQ(map->getFriendHead(5), nullptr);
    EXPECT_EQ(map->getFriendHead(40), nullptr) << "level 40 is not on the map yet";
    // Heads come and go with their buttons, and never share the parts' item tags.
    EXPECT_GE(head->getTag(), PKMap::kFriendHeadTagBase);
    // Moves to part 4, whose window holds level 40 but no longer level 3. Going back must bring
    // ann's head again.
    map->scrollTo(ccp(0, -1024.f * 3));
    EXPECT_EQ(map->getFriendHead(3), nullptr);
    ASSERT_NE(map->getFriendHead(40), nullptr);
    EXPECT_EQ(map->getFriendHead(40)->getUserId(), "dan");
    map->scrollTo(ccp(0, 0));
    ASSERT_NE(map->getFriendHead(3), nullptr);
    // The records would otherwise outlive this test and show its friends' levels in the next one.
    // The store itself goes with the function, so the shared pointer is cleared after them.
    PKRemoteDBObject::purgeAll();
    CloudObjectStore::setShared(nullptr);
}

TEST_F(MapParts, PromotionButtonNeedsAnAppEntryAndTheLastPart)
{
    // Builds a feed entry from its type and id; the other fields keep their defaults.
    auto entry = [](const char* type, const char* appleId) {
        AppPromotion::PromotionInfo info;
        info.type = type;
        info.appleId = appleId;
        return info;
    };
    struct Case {
        std::vector<AppPromotion::PromotionInfo> feed;
        int mapType;
        bool shown;
    };
    // The type is matched in any case of letters, and entries of other types are passed over, so
    // "web" does not hide "APP". The first app entry decides: in the third row it yields no
    // button, and 43 behind it is not tried. The Christmas map shows none, whatever the feed.
    const Case cases[] = {
        {{}, PKDataManager::kMapMain, false},
        {{entry("web", "1"), entry("APP", "42")}, PKDataManager::kMapMain, true},
        {{entry("app", ""), entry("app", "43")}, PKDataManager::kMapMain, false},
        {{entry("App", "44")}, PKDataManager::kMapFestora, true},
        {{entry("app", "45")}, PKDataManager::kMapChristmas, false},
    };
    for (const Case& c : cases) {
        AppPromotion::getInstance()->setPromotions(c.feed);
        PKDataManager::getInstance()->setMapType(c.mapType);
        PKMapScene* scene = showMap();
        PKMap* map = scene->getMap();
        // Tag 0 stands for no button. The first level is far from the last part, so there must be
        // none yet.
        EXPECT_EQ(map->getPromotionTag(), 0) << "the last part is not built at the first level";
        // The lower limit of the offset is the upper end of the map, where the last part comes
        // into the window and the button with it.
        map->scrollTo(ccp(0, map->lowerLimit()));
        EXPECT_EQ(map->getPromotionTag() != 0, c.shown) << c.mapType;
        if (c.shown) {
            CCNode* button = map->getPromotionLayer()->getChildByTag(map->getPromotionTag());
            ASSERT_NE(button, nullptr);
            // Called directly with the button as its sender; the poster is then expected among the
            // running scene's own children, not inside the map.
            map->onPromotionButtonClicked(button);
            CCScene* running = CCDirector::sharedDirector()->getRunningScene();
            bool posterShown = false;
            for (unsigned int i = 0; running && i < running->getChildrenCount(); ++i) {
                auto* poster = dynamic_cast<PKLumbrelPosterDialog*>(running->getChildren()->objectAtIndex(i));
                if (poster) {
                    posterShown = true;
                    poster->removeFromParent();
                }
            }
            EXPECT_TRUE(posterShown);
        }
    }
}

TEST_F(MapParts, CarriersWaitOnlyAtBarriersAhead)
{
    // Carrier 900 waits at the barrier after level 78 (part 7).
    for (int open : {60, 78, 79}) {
        nextCase();
        setProgress(open);
        PKMapScene* scene = showMap();
        PKMap* map = scene->getMap();
        // An offset of -6144 makes part 7 current, the part with the barrier after level 78.
        map->scrollTo(ccp(0, -1024.f * 6));
        PKHeadCarrier* carrier = nullptr;
        for (CCObject* o : *map->getContainer()->getChildren()) {
            if (auto* c = dynamic_cast<PKHeadCarrier*>(o)) carrier = c;
        }
        // The carrier is there while 78 is still ahead or just open, and gone from 79 on, when the
        // player has passed the barrier.
        EXPECT_EQ(carrier != nullptr, open <= 78) << open;
        if (carrier) {
            EXPECT_EQ(carrier->getLevel(), 78);
            // Items are tagged within the range of their part, so whole division gives the part
            // back: 70000 to 79999 all give 7.
            EXPECT_EQ(carrier->getTag() / 10000, 7);
            PKLevelButton* next = map->getLevelButton(79);
            ASSERT_NE(next, nullptr);
            // The carrier sets the head down beside the first level behind the barrier, at the
            // same place where the map itself would put it.
            EXPECT_EQ(carrier->getInfo().landingPoint, map->headPlaceBeside(next->getPosition()));
        }
    }
}

} // namespace

namespace {

TEST_F(MapParts, DragsScrollTheMapAlsoWhenTheyBeginOnAButton)
{
    setProgress(5);
    PKMapScene* scene = showMap();
    // The first entry's title panel would take the drags.
    if (leaveTitlePanel(scene)) runFrames(40);
    PKMap* map = scene->getMap();
    float start = map->getScrollView()->getContentOffset().y;
    // A drag in six even steps with a frame after each, so the map sees moves and not one jump.
    // The y of a touch runs downwards: dy -200 moves the finger 200 down the screen. The 30 frames
    // after the release let the map come to rest.
    auto drag = [&](float x, float y, float dy) {
        touchDown(x, y);
        runFrames(1);
        for (int i = 1; i <= 6; ++i) {
            touchMove(x, y - dy * i / 6);
            runFrames(1);
        }
        touchUp(x, y - dy);
        runFrames(30);
    };
    // The finger pulls the map down to see what lies ahead, higher up; first from level 3's
    // button (design points, y down), then from empty ground.
    PKLevelButton* button = map->getLevelButton(3);
    ASSERT_NE(button, nullptr);
    CCPoint world = button->getParent()->convertToWorldSpace(button->getPosition());
    // Keeps the starting point on the screen and away from its edges, where the touch might miss
    // the map.
    ASSERT_GT(world.y, 100.f);
    ASSERT_LT(world.y, 620.f);
    // 720 minus world y turns the upward coordinate into that of a touch.
    drag(world.x, 720 - world.y, -200);
    float afterButton = map->getScrollView()->getContentOffset().y;
    // The 200 points are 160 units on the map at its scale of 1.25. More than 100 is asked for,
    // which leaves room for the distance a drag needs before it counts as one.
    EXPECT_LT(afterButton, start - 100);
    drag(640, 200, -200);
    // Measured from the end of the first drag, so the second must move the map by itself.
    EXPECT_LT(map->getScrollView()->getContentOffset().y, afterButton - 100);
}

} // namespace

namespace {

TEST_F(MapParts, AFaultyPartSkipsWhatItCannotPlaceAndShowsTheRest)
{
    // Holds the faulty database and layout under the same relative paths the program uses, so
    // nothing in the real content is touched.
    levels_test::TempFolder folder;
    std::string sql
        = "CREATE TABLE mapDesign (mapId INTEGER, mapKey TEXT, levels TEXT, barriers TEXT, jsonFile TEXT, pngFile "
          "TEXT);"
          "INSERT INTO mapDesign VALUES (1,'part1','1,2,3','18','maps/faulty1.json','maps/part1.png');"
          "CREATE TABLE mapAnimations (animId INTEGER, animName TEXT, animPath TEXT);"
          "INSERT INTO mapAnimations VALUES (130,'windmill','maps/animations/windmill/windmill.ExportJson');"
          "CREATE TABLE barriers (id INTEGER, type TEXT, level INTEGER, starsRequired INTEGER, gemPrice INTEGER,"
          " unlockArmature TEXT, buttonImage TEXT);"
          "INSERT INTO barriers VALUES (8011,'REQUIRE_STAR',18,40,10,'barrierUnlock1','barrierStar.png');"
          "CREATE TABLE transitionCarriers (animId INTEGER, animName TEXT, animPath TEXT, level INTEGER);"
          "INSERT INTO transitionCarriers VALUES (950,'balloonCarrier',"
          "'maps/animations/balloonCarrier/balloonCarrier.ExportJson',18);";
    // One part with three levels and one barrier, one known animation and one carrier. The nodes
    // written below fit these records just in part.
    folder.writeDatabase("data/GameConfig/MapDesign.s3db", sql);
    // Level 3 has no node, barrier 8030 and animation 199 do not exist, the carrier path
    // has two points, still image 7991 names no record.
    std::string nodes;
    // A node's tag says what it places: 10000 plus the level, a barrier's id, or an id with one
    // digit added. So 1300 belongs to animation 130, 1990 to 199, and 9501 and 9502 are the first
    // two points of carrier 950.
    for (auto [tag, x, y] : std::vector<std::tuple<int, int, int>> {{10001, 100, 100},
                                                                    {10002, 300, 300},
                                                                    {8011, 500, 500},
                                                                    {8030, 600, 600},
                                                                    {1990, 200, 700},
                                                                    {1300, 800, 200},
                                                                    {9501, 400, 400},
                                                                    {9502, 450, 600},
                                                                    {7991, 50, 900}}) {
        // A comma goes before every node but the first, as JSON allows none at the end.
        if (!nodes.empty()) nodes += ",";
        nodes += "{\"classname\":\"Panel\",\"options\":{\"tag\":" + std::to_string(tag) + ",\"x\":" + std::to_string(x)
            + ",\"y\":" + std::to_string(y) + ",\"width\":0,\"height\":0},\"children\":[]}";
    }
    // A file stream does not create folders, so this one must exist before the layout is written.
    std::filesystem::create_directories(folder.path() / "maps");
    // The stream is a temporary that closes at the end of the statement, so the layout is complete
    // on disk before it is loaded.
    std::ofstream(folder.path() / "maps/faulty1.json")
        << "{\"version\":\"1.2.0.1\",\"designWidth\":1024,\"designHeight\":1024,\"textures\":[],"
           "\"widgetTree\":{\"classname\":\"Panel\",\"options\":{\"width\":1024,\"height\":1024},\"children\":["
        << nodes << "]}}";
    std::vector<std::string> paths = CCFileUtils::sharedFileUtils()->getSearchPaths();
    // Search paths are tried in order. At the front, this folder is found before the real content,
    // while the pictures and animations it lacks still come from there.
    paths.insert(paths.begin(), folder.path().string());
    CCFileUtils::sharedFileUtils()->setSearchPaths(paths);
    // Throws away a design that is already loaded; the database is then read again through the new
    // search path, before the map is shown.
    PKMapDesignDatabase::purge();
    ASSERT_TRUE(PKMapDesignDatabase::getInstance()->loadDatabase("data/GameConfig/MapDesign.s3db"));

    PKMapScene* scene = showMap();
    ASSERT_NE(scene, nullptr);
    PKMap* map = scene->getMap();
    // Levels 1 and 2 have both a record and a node and must stand; level 3 is in the list but has
    // no node, so it is left out without stopping the rest.
    EXPECT_NE(map->getLevelButton(1), nullptr);
    EXPECT_NE(map->getLevelButton(2), nullptr);
    EXPECT_EQ(map->getLevelButton(3), nullptr);
    int greyed = 0, windmills = 0, carriers = 0;
    for (CCObject* o : *map->getContainer()->getChildren()) {
        auto* sprite = dynamic_cast<CCSprite*>(o);
        if (sprite && sprite->getColor().r == 166) ++greyed;
        // The comparison adds 1 or 0, so armatures of another name are not counted.
        if (auto* armature = dynamic_cast<extension::CCArmature*>(o)) windmills += armature->getName() == "windmill";
        carriers += dynamic_cast<PKHeadCarrier*>(o) != nullptr;
    }
    EXPECT_EQ(greyed, 1) << "only the known barrier, greyed ahead";
    EXPECT_EQ(windmills, 1);
    // Two points are not enough of a path for a carrier, so none is made, although its record
    // exists.
    EXPECT_EQ(carriers, 0);
}

TEST_F(MapParts, ACarrierThatGoesGivesTheMapItsTouchBack)
{
    PKMapScene* scene = showMap();
    PKMap* map = scene->getMap();
    // Puts the map into the state in which it ignores touches, with its buttons off as well.
    map->setTouchEnabled(false);
    EXPECT_FALSE(map->getButtonLayer()->isEnabled());
    // Posted by hand in place of a carrier that ends its flight. The map must listen for it and
    // turn on both the buttons and the scrolling; with one of them left off, the player would be
    // stuck.
    CCNotificationCenter::sharedNotificationCenter()->postNotification("TransportEvent_Remove");
    EXPECT_TRUE(map->getButtonLayer()->isEnabled());
    EXPECT_TRUE(map->getScrollView()->isTouchEnabled());
}

} // namespace
