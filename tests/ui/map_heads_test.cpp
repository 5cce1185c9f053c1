/*
 * Checks the head pictures of the map, the two barrier bars and the carrier that flies a head to a
 * new place. Heads and the help bar are driven by notifications: a test first stores the new data
 * in the controller or data manager, then posts the event, and reads the frame names the node now
 * shows. The star bar is read right after it is created, from stars recorded beforehand. The
 * carrier is stepped by frames, and an observer logs the events it posts so that their order can
 * be compared.
 */
#include "ui/map_test_support.h"

#include <vector>

#include "base/CCString.h"
#include "events/CCNotificationCenter.h"
#include "label/CCLabelTTF.h"
#include "renderer/CCTexture2D.h"
#include "sprites/CCSprite.h"
#include "ui/map/PKHeadCarrier.h"
#include "ui/map/PKHeadNode.h"
#include "ui/map/PKRequireHelpBar.h"
#include "ui/map/PKRequireStarBar.h"

using namespace cocos2d;

namespace {

class MapHeads : public MapFixture {
protected:
    // Makes a plain texture of the wanted size. It is autoreleased, so a caller that keeps it over
    // a frame needs something else to hold it.
    static CCTexture2D* picture(unsigned w, unsigned h)
    {
        std::vector<unsigned char> pixels(w * h * 4, 200);
        auto* texture = new CCTexture2D();
        texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, w, h, CCSize((float)w, (float)h));
        texture->autorelease();
        return texture;
    }
};

TEST_F(MapHeads, PicturesFitTheBoardAndDefaultsPickTheirBoards)
{
    struct Case {
        unsigned w, h;
        float scale;
    };
    // The longer side is brought to 72: 144 x 0.5 and 100 x 0.72 both give 72, so one case is
    // bound by its width and the other by its height.
    for (Case c : {Case {144, 96, 0.5f}, Case {50, 100, 0.72f}}) {
        PKHeadNode* head = PKHeadNode::create(picture(c.w, c.h), false);
        ASSERT_NE(head, nullptr);
        EXPECT_FLOAT_EQ(head->getPictureSprite()->getScale(), c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(head->getBoardFrame(), "friendHeadBoardBg.png");
    }
    PKHeadNode* self = PKHeadNode::create(nullptr, true);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->getPictureFrame(), "headDefault.png");
    EXPECT_EQ(self->getBoardFrame(), "friendHeadBoardBg.png");
    self->setSelfDefault(true);
    EXPECT_EQ(self->getBoardFrame(), "selfHeadBoardBg.png");
    // Setting a null picture chooses the default picture and board anew, so the own board picked
    // by setSelfDefault does not survive it.
    self->setPicture(nullptr, true);
    EXPECT_EQ(self->getPictureFrame(), "snsHeadDefault.png");
    EXPECT_EQ(self->getBoardFrame(), "friendHeadBoardBg.png");
    // The head keeps its size: the board's.
    EXPECT_EQ(self->getDisplaySize(), CCSize(96, 96));
}

TEST_F(MapHeads, AHeadTakesItsUsersPictureWhenItArrives)
{
    CVSNSController* sns = CVSNSController::getInstance();
    sns->setSession("me");
    PKHeadNode* mine = PKHeadNode::createSelfDefault();
    PKHeadNode* friendHead = PKHeadNode::createFriendDefault(false);
    mine->setUserId("me");
    friendHead->setUserId("ann");
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    scene->addChild(mine);
    scene->addChild(friendHead);
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    // No picture yet for "me": the own default, on a friend's board.
    center->postNotification("cvsns_event_profile_ready", CCString::create("me"));
    EXPECT_EQ(mine->getPictureFrame(), "headDefault.png");
    // The picture must be stored before the event, because the event carries just the user's id
    // and the head has to look the picture up.
    sns->setPicture("ann", picture(80, 80));
    center->postNotification("cvsns_event_profile_ready", CCString::create("ann"));
    // An empty frame name shows that the head now displays a texture and no longer one of the
    // default frames.
    EXPECT_EQ(friendHead->getPictureFrame(), "");
    EXPECT_EQ(friendHead->getBoardFrame(), "friendHeadBoardBg.png");
    // Another user's picture or another object changes nothing.
    center->postNotification("cvsns_event_profile_ready", CCString::create("bob"));
    center->postNotification("cvsns_event_profile_ready", CCInteger::create(1));
    EXPECT_EQ(mine->getPictureFrame(), "headDefault.png");
    mine->removeFromParent();
    friendHead->removeFromParent();
}

TEST_F(MapHeads, StarBarComparesTheMapsStarsWithTheBarrier)
{
    struct Case {
        int stars;
        int required;
        const char* text;
        bool check;
    };
    for (Case c : {Case {41, 40, "41/40", true}, Case {39, 40, "39/40", false}, Case {40, 40, "40/40", true}}) {
        nextCase();
        PKDataManager* data = PKDataManager::getInstance();
        data->setOpenLevel(20);
        // Full levels come first and the rest goes to the next one: 41 stars are 13 levels with 3
        // and level 14 with 2, while 39 leave no rest. Level 20 is open, beyond all of them.
        for (int level = 1; level <= c.stars / 3; ++level) data->setLevelStars(level, 3);
        if (c.stars % 3) data->setLevelStars(c.stars / 3 + 1, c.stars % 3);
        ASSERT_EQ(data->getTotalStars(), c.stars);
        PKRequireStarBar* bar = PKRequireStarBar::create(c.required);
        ASSERT_NE(bar, nullptr);
        EXPECT_STREQ(static_cast<CCLabelTTF*>(bar->getChildByTag(PKRequireStarBar::kTextTag))->getString(), c.text);
        // Reaching the required number exactly is enough for the check mark, as the 40/40 case
        // shows.
        EXPECT_EQ(bar->getChildByTag(PKRequireStarBar::kCheckTag) != nullptr, c.check) << c.text;
        EXPECT_FLOAT_EQ(bar->getScale(), 0.8f);
    }
    // The map type is set before the bar is created, since the test expects the new bar to have
    // the Christmas icon from the start.
    PKDataManager::getInstance()->setMapType(PKDataManager::kMapChristmas);
    PKRequireStarBar* christmas = PKRequireStarBar::create(10);
    auto* icon = static_cast<CCSprite*>(christmas->getChildByTag(PKRequireStarBar::kIconTag));
    EXPECT_TRUE(
        icon->isFrameDisplayed(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("starIcon_chris.png")));
}

TEST_F(MapHeads, HelpBarFillsItsSlotsAsHelpArrives)
{
    PKDataManager* data = PKDataManager::getInstance();
    CCArray* helpers = CCArray::create();
    helpers->addObject(CCString::create("ann"));
    data->setGotFriendHelp(helpers);
    PKRequireHelpBar* bar = PKRequireHelpBar::create();
    ASSERT_NE(bar, nullptr);
    auto slot
        = [&](int i) { return static_cast<PKHeadNode*>(bar->getChildByTag(PKRequireHelpBar::kFirstSlotTag + i)); };
    EXPECT_EQ(slot(0)->getUserId(), "ann");
    // No picture was stored for this helper, so the slot shows the default one.
    EXPECT_EQ(slot(0)->getPictureFrame(), "snsHeadDefault.png");
    EXPECT_EQ(slot(1)->getBoardFrame(), "headBoardEmpty.png");
    EXPECT_EQ(slot(2)->getBoardFrame(), "headBoardEmpty.png");
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    helpers->addObject(CCString::create("bob"));
    data->setGotFriendHelp(helpers);
    // The event has no object; the bar takes the helpers from the data manager, so they must be
    // set before it is posted.
    center->postNotification("nw_got_barrier_help");
    EXPECT_EQ(slot(1)->getBoardFrame(), "friendHeadBoardBg.png");
    EXPECT_EQ(slot(1)->getUserId(), "") << "heads filled later do not reload on a picture";
    EXPECT_EQ(bar->getChildByTag(PKRequireHelpBar::kCheckTag), nullptr);
    helpers->addObject(CCString::create("cid"));
    data->setGotFriendHelp(helpers);
    center->postNotification("nw_got_barrier_help");
    // The second event arrives with the slots already full and must not add another check mark.
    // The children are counted below because getChildByTag returns the first match and would hide
    // a double.
    center->postNotification("nw_got_barrier_help");
    int checks = 0;
    for (CCObject* o : *bar->getChildren()) checks += static_cast<CCNode*>(o)->getTag() == PKRequireHelpBar::kCheckTag;
    EXPECT_EQ(checks, 1);
}

TEST_F(MapHeads, CarrierTakesTheHeadOverInFiveSecondsAndNineTenths)
{
    // Records the carrier's events in the order they arrive, so one comparison covers both which
    // came and when.
    struct Log : CCObject {
        std::vector<std::string> events;
        void onStart(CCObject*) { events.push_back("start"); }
        void onReach(CCObject*) { events.push_back("reach"); }
        void onRemove(CCObject*) { events.push_back("remove"); }
    } log;
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    center->addObserver(&log, callfuncO_selector(Log::onStart), "TransportEvent_Start", nullptr);
    center->addObserver(&log, callfuncO_selector(Log::onReach), "TransportEvent_Reach", nullptr);
    center->addObserver(&log, callfuncO_selector(Log::onRemove), "TransportEvent_Remove", nullptr);
    auto makeCarrier = [] {
        auto info = std::make_unique<PKTransitionInfo>();
        info->armatureName = "balloonCarrier";
        info->armatureFile = "maps/animations/balloonCarrier/balloonCarrier.ExportJson";
        info->startPoint = ccp(100, 100);
        info->carryPoint = ccp(100, 400);
        info->exitPoint = ccp(500, 900);
        info->landingPoint = ccp(175, 420);
        return PKHeadCarrier::create(std::move(info));
    };
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    CCNode* container = CCNode::create();
    scene->addChild(container);
    PKHeadNode* head = PKHeadNode::createSelfDefault();
    // A scale other than 1 shows later that the carrier gives the head back its own scale and not
    // a fixed one.
    head->setScale(0.8f);
    container->addChild(head);
    PKHeadCarrier* carrier = makeCarrier();
    ASSERT_NE(carrier, nullptr);
    // The carrier leaves its parent when it is done, which could free it; this reference keeps it
    // alive for the getParent check.
    carrier->retain();
    ASSERT_NE(carrier->getArmature(), nullptr);
    container->addChild(carrier);
    // A null head starts no transport and leaves the carrier ready for the real call.
    carrier->transport(nullptr);
    EXPECT_FALSE(carrier->isTransporting());
    carrier->transport(head);
    // The checks fall between the events: 132 frames are 2.2 s, the next 192 make 5.4 s, and the
    // last 92 make 6.9 s, about a second past the end at 5.9 s.
    runFrames(72 + 60);
    EXPECT_EQ(log.events, (std::vector<std::string> {"start"}));
    EXPECT_FLOAT_EQ(head->getScale(), 0.f) << "invisible while carried";
    runFrames(120 + 72);
    EXPECT_EQ(log.events, (std::vector<std::string> {"start", "reach"}));
    EXPECT_FLOAT_EQ(head->getScale(), 0.8f);
    EXPECT_EQ(head->getPosition(), ccp(175, 420));
    runFrames(92);
    EXPECT_EQ(log.events, (std::vector<std::string> {"start", "reach", "remove"}));
    EXPECT_EQ(carrier->getParent(), nullptr) << "5.9 s after the call it is gone";
    carrier->release();

    // Cut off while carrying: the head lands at its own scale and the carrier still says so.
    log.events.clear();
    PKHeadCarrier* cut = makeCarrier();
    container->addChild(cut);
    // The head is moved away from the landing point first; otherwise the position check below
    // would pass on what the first flight left behind.
    head->setPosition(ccp(0, 0));
    cut->transport(head);
    // At 1.7 s the head is still being carried, so removal has to restore its scale and place. No
    // reach is logged, but remove still comes, so a listener waiting for the end is told.
    runFrames(100);
    cut->removeFromParent();
    EXPECT_FLOAT_EQ(head->getScale(), 0.8f);
    EXPECT_EQ(head->getPosition(), ccp(175, 420));
    EXPECT_EQ(log.events, (std::vector<std::string> {"start", "remove"}));
    // The log lives on the stack and the center keeps a bare pointer to it, so it is taken off
    // before the test returns.
    center->removeAllObservers(&log);
    container->removeFromParent();
}

} // namespace
