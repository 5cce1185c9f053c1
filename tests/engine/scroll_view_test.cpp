/*
 * Drives a vertical scroll view with hand-made touches and hand-stepped frames, then checks the
 * content offset, the state flags and the delegate calls that result. Touch callbacks are called
 * directly on the view rather than through the dispatcher, so a test decides exactly which events
 * arrive and between which frames. Timed scrolls, flings and bounces need frames() to advance.
 * Tests that count calls clear the recorder just before the step they measure. Offsets are
 * container positions: 0 shows the bottom of the content and -900 its top.
 */
#include <gtest/gtest.h>

#include <vector>

#include "events/CCTouchDispatcher.h"
#include "extensions/CCScrollView.h"
#include "scroll_test_support.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// Stores the offset the view has at the moment of a scroll call, so a test can check the path as
// well as the end point.
class ScrollRecorder : public CCScrollViewDelegate {
public:
    void scrollViewDidScroll(CCScrollView* view) override { offsets.push_back(view->getContentOffset()); }
    void scrollViewDidZoom(CCScrollView* view) override { ++zooms; }
    std::vector<CCPoint> offsets;
    int zooms = 0;
};

// A 100 x 100 view at the origin over a 100 x 1000 vertical container.
class ScrollViewTest : public scroll_test::LogicTest {
protected:
    void SetUp() override
    {
        LogicTest::SetUp();
        CCNode* container = CCNode::create();
        container->setContentSize(CCSize(100, 1000));
        view = CCScrollView::create(CCSize(100, 100), container);
        view->setDirection(kCCScrollViewDirectionVertical);
        view->setDelegate(&delegate);
        scene->addChild(view);
    }

    // Finger down at y0, past the drag threshold, then to y1, then up.
    void drag(float y0, float y1)
    {
        // The first move goes 10 points in the drag's direction and is used up by the threshold,
        // so the content travels 10 points less than the finger: drag(50, 10) shifts it by -30.
        // Keep y0 and y1 more than 10 points apart, or the second move turns back. No frame runs
        // in here, so a fling starts with the caller's next frames().
        CCTouch* t = touchAt(50, y0);
        ASSERT_TRUE(view->ccTouchBegan(t, nullptr));
        moveTo(t, 50, y0 + (y1 > y0 ? 10.f : -10.f));
        view->ccTouchMoved(t, nullptr);
        moveTo(t, 50, y1);
        view->ccTouchMoved(t, nullptr);
        view->ccTouchEnded(t, nullptr);
    }

    // Owned by the fixture, so it is still alive when TearDown purges the director.
    ScrollRecorder delegate;
    CCScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, TimedOffsetStartsMovingOnTheSecondFrameAndLandsAFrameAfterItsDuration)
{
    view->setContentOffset(ccp(0, -100));
    delegate.offsets.clear();

    // 0.5 s is 30 frames: the first one shows the start, the 31st lands.
    view->setContentOffsetInDuration(ccp(0, -400), 0.5f);
    EXPECT_TRUE(delegate.offsets.empty()) << "nothing moves before the next frame";
    frames(1);
    EXPECT_EQ(view->getContentOffset().y, -100.f) << "the first frame shows the start";
    EXPECT_TRUE(delegate.offsets.empty()) << "the selector first fires a frame after it was scheduled";
    // Brings the elapsed time to 29/30 of the duration: -100 - 300 * 29 / 30 = -390, just short of
    // the target.
    frames(29);
    ASSERT_EQ(delegate.offsets.size(), 29u);
    for (size_t i = 1; i < delegate.offsets.size(); ++i) EXPECT_LT(delegate.offsets[i].y, delegate.offsets[i - 1].y);
    EXPECT_GT(view->getContentOffset().y, -400.f) << "not there after 30 frames";
    EXPECT_TRUE(view->isAnimatedScrolling());
    // Entry 14 is the 15th call, made on frame 16 with 15 of 30 time steps elapsed: -100 - 300 / 2
    // = -250.
    EXPECT_NEAR(delegate.offsets[14].y, -250.f, 0.5f) << "straight line: half way after half the time";

    frames(1);
    ASSERT_EQ(delegate.offsets.size(), 30u) << "the landing frame tells the delegate once";
    EXPECT_EQ(delegate.offsets.back().y, -400.f);
    EXPECT_EQ(view->getContentOffset().y, -400.f);
    EXPECT_FALSE(view->isAnimatedScrolling());

    frames(5);
    EXPECT_EQ(delegate.offsets.size(), 30u) << "no calls after the target is reached";
}

TEST_F(ScrollViewTest, TimedOffsetWithoutDurationLandsOnTheSecondFrameAndNewCallReplacesRunningOne)
{
    // A zero duration is the shortest one: the first frame still shows the start.
    view->setContentOffsetInDuration(ccp(0, -300), 0.f);
    EXPECT_EQ(view->getContentOffset().y, 0.f);
    frames(1);
    EXPECT_EQ(view->getContentOffset().y, 0.f);
    EXPECT_TRUE(delegate.offsets.empty());
    frames(1);
    EXPECT_EQ(view->getContentOffset().y, -300.f);
    ASSERT_EQ(delegate.offsets.size(), 1u);
    EXPECT_FALSE(view->isAnimatedScrolling());

    view->setContentOffsetInDuration(ccp(0, -600), 1.f);
    frames(10);
    view->setContentOffsetInDuration(ccp(0, 0), 0.25f);
    delegate.offsets.clear();
    frames(15);
    EXPECT_LT(view->getContentOffset().y, 0.f);
    frames(1);
    EXPECT_EQ(view->getContentOffset().y, 0.f);
    // The selector stays scheduled across the replacement: it tells every frame.
    EXPECT_EQ(delegate.offsets.size(), 16u);
    // 60 frames outlast what was left of the replaced one second scroll, so a leftover action
    // would show up here.
    frames(60);
    EXPECT_EQ(view->getContentOffset().y, 0.f) << "the replaced scroll does not come back";
}

TEST_F(ScrollViewTest, DragStopsATimedScroll)
{
    view->setContentOffset(ccp(0, -100));
    view->setContentOffsetInDuration(ccp(0, -800), 1.f);
    frames(10);
    // The drag moves the content up by 10 and its fling goes on the same way, while the timed
    // scroll was heading down to -800. An offset below the one after the drag would mean that the
    // scroll still runs.
    drag(50, 70);
    float after = view->getContentOffset().y;
    EXPECT_FALSE(view->isAnimatedScrolling());
    frames(5);
    EXPECT_GE(view->getContentOffset().y, after) << "the move action no longer pulls the content";
}

TEST_F(ScrollViewTest, OffsetLimitsFollowContentSizeAndZoom)
{
    // The lower limit is the view height minus the scaled content height: 100 - 1000 = -900, and
    // at zoom 2 it is 100 - 2000 = -1900.
    EXPECT_EQ(view->minContainerOffset().y, -900.f);
    EXPECT_EQ(view->maxContainerOffset().y, 0.f);
    view->setMaxScale(2.f);
    view->setZoomScale(2.f);
    EXPECT_EQ(view->getZoomScale(), 2.f);
    EXPECT_EQ(view->minContainerOffset().y, -1900.f);
    EXPECT_EQ(delegate.zooms, 1);
    view->setZoomScale(5.f);
    EXPECT_EQ(view->getZoomScale(), 2.f) << "kept within the maximum";
}

TEST_F(ScrollViewTest, NotBounceableClampsEveryOffset)
{
    view->setBounceable(false);
    view->setContentOffset(ccp(0, 50));
    EXPECT_EQ(view->getContentOffset().y, 0.f);
    view->setContentOffset(ccp(0, -5000));
    EXPECT_EQ(view->getContentOffset().y, -900.f);
}

TEST_F(ScrollViewTest, DragMovesTheContentAfterTheThresholdOnly)
{
    view->setContentOffset(ccp(0, -500));
    CCTouch* t = touchAt(50, 50);
    ASSERT_TRUE(view->ccTouchBegan(t, nullptr));
    EXPECT_TRUE(view->isDragging());
    moveTo(t, 50, 54);
    view->ccTouchMoved(t, nullptr);
    EXPECT_FALSE(view->isTouchMoved()) << "4 points is a shaky tap, not a drag";
    EXPECT_EQ(view->getContentOffset().y, -500.f);

    moveTo(t, 50, 60);
    view->ccTouchMoved(t, nullptr);
    EXPECT_TRUE(view->isTouchMoved());
    EXPECT_EQ(view->getContentOffset().y, -500.f) << "no jump by the threshold distance";
    // 30 points up and 30 sideways from the last move: -500 + 30 = -470, with x left at 0.
    moveTo(t, 80, 90);
    view->ccTouchMoved(t, nullptr);
    EXPECT_EQ(view->getContentOffset(), ccp(0, -470)) << "vertical views ignore the x part";
    view->ccTouchCancelled(t, nullptr);
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewOrOnAHiddenViewAreRefused)
{
    EXPECT_FALSE(view->ccTouchBegan(touchAt(150, 50), nullptr));
    EXPECT_FALSE(view->ccTouchBegan(touchAt(50, 101), nullptr));
    scene->setVisible(false);
    EXPECT_FALSE(view->ccTouchBegan(touchAt(50, 50), nullptr));
}

TEST_F(ScrollViewTest, ViewRectFollowsPositionAndScaleOfParents)
{
    CCNode* parent = CCNode::create();
    parent->setScale(2.f);
    parent->setPosition(ccp(10, 20));
    // The extra reference keeps the view alive while it has no parent; addChild takes its own
    // before the release.
    view->retain();
    view->removeFromParent();
    parent->addChild(view);
    view->release();
    scene->addChild(parent);
    view->setPosition(ccp(5, 5));
    // The origin is 10 + 2 * 5 = 20 and 20 + 2 * 5 = 30, and the 100 point sides double to 200.
    // The rect then reaches (220, 230), so a touch at (215, 225) hits.
    CCRect rect = view->getViewRect();
    EXPECT_EQ(rect.origin, ccp(20, 30));
    EXPECT_EQ(rect.size, CCSize(200, 200));
    EXPECT_TRUE(view->ccTouchBegan(touchAt(215, 225), nullptr));
}

TEST_F(ScrollViewTest, OverscrolledContentBouncesBack)
{
    view->setContentOffset(ccp(0, -900)); // top of the content at the top of the view
    drag(50, 10);                         // pushes 30 points past the top
    EXPECT_EQ(view->getContentOffset().y, -930.f);
    frames(30);
    EXPECT_EQ(view->getContentOffset().y, -900.f);
    EXPECT_FALSE(view->isDecelerating());
    EXPECT_FALSE(view->isAnimatedScrolling());
}

TEST_F(ScrollViewTest, FlingStopsAtTheBounceMarginThenSettlesOnTheLimit)
{
    view->setContentOffset(ccp(0, -100));
    drag(20, 90); // 60 points in one move: a fast fling towards the bottom of the content
    // The drag itself ends at -100 + 60 = -40, so the fling has to cross 0 during these frames,
    // overshoot and come back.
    frames(60);
    EXPECT_EQ(view->getContentOffset().y, 0.f);
    float highest = 0;
    for (const CCPoint& p : delegate.offsets) highest = std::max(highest, p.y);
    EXPECT_LE(highest, 20.f) << "never past the 20 % margin";
    EXPECT_GT(highest, 0.f) << "it did overshoot before bouncing";
}

// The fling slows by the same factor each frame whatever the frame time.
TEST_F(ScrollViewTest, DecelerationIsStepPerFrame)
{
    // Both runs start from rest at -500. The second clear drops the calls made during the drag, so
    // the returned list holds the fling's offsets alone, starting after the drag left the content
    // at -510.
    auto fling = [&](float dt) {
        view->stopTrackingAndDeceleration();
        view->setContentOffset(ccp(0, -500));
        delegate.offsets.clear();
        drag(50, 30); // last move: -10 points
        delegate.offsets.clear();
        while (view->isDecelerating()) frames(1, dt);
        return delegate.offsets;
    };
    std::vector<CCPoint> at60 = fling(1.f / 60);
    std::vector<CCPoint> at20 = fling(1.f / 20);
    ASSERT_EQ(at60.size(), at20.size());
    // Compared without a tolerance: a step that depended on the frame time would differ between
    // 1/60 and 1/20.
    for (size_t i = 0; i < at60.size(); ++i) EXPECT_EQ(at60[i].y, at20[i].y) << "frame " << i;
    ASSERT_GE(at60.size(), 3u);
    float first = at60[1].y - at60[0].y;
    float second = at60[2].y - at60[1].y;
    EXPECT_NEAR(second / first, 0.95f, 1e-4f);
    EXPECT_LT(at60.back().y, -500.f - 150.f) << "the fling carried the content on";
}

TEST_F(ScrollViewTest, StopTrackingAndDecelerationFreezesTheContent)
{
    view->setContentOffset(ccp(0, -500));
    CCTouch* t = touchAt(50, 50);
    view->ccTouchBegan(t, nullptr);
    moveTo(t, 50, 30);
    view->ccTouchMoved(t, nullptr);
    moveTo(t, 50, 10);
    view->ccTouchMoved(t, nullptr);
    // The finger is still down here, so the view has to forget a touch whose last move and end are
    // yet to come.
    view->stopTrackingAndDeceleration();
    EXPECT_FALSE(view->isDragging());
    moveTo(t, 50, 0);
    view->ccTouchMoved(t, nullptr);
    view->ccTouchEnded(t, nullptr);
    float offset = view->getContentOffset().y;
    frames(10);
    EXPECT_EQ(view->getContentOffset().y, offset) << "later events of the touch are ignored";
    EXPECT_FALSE(view->isDecelerating());

    drag(50, 30);
    ASSERT_TRUE(view->isDecelerating());
    view->stopTrackingAndDeceleration();
    offset = view->getContentOffset().y;
    frames(10);
    EXPECT_EQ(view->getContentOffset().y, offset);
    EXPECT_TRUE(view->ccTouchBegan(touchAt(50, 50), nullptr)) << "ready for new touches";
}

// A touch passed in by hand (as layers above forward theirs) ends a fling: the scroll
// distance drops to zero and the content settles inside its limits.
TEST_F(ScrollViewTest, ForwardedTapStopsAFling)
{
    view->setContentOffset(ccp(0, -500));
    drag(50, 20);
    frames(2);
    // Not made with touchAt, so the test owns this reference. The delete below is valid only if
    // the view has dropped whatever it took, which the count of 1 confirms.
    auto* tap = new CCTouch();
    tap->setTouchInfo(0, 0, 0);
    view->ccTouchBegan(tap, nullptr);
    view->ccTouchEnded(tap, nullptr);
    EXPECT_EQ(tap->retainCount(), 1u) << "the view keeps no reference to an ended touch";
    delete tap;
    float offset = view->getContentOffset().y;
    frames(5);
    EXPECT_EQ(view->getContentOffset().y, offset);
    EXPECT_FALSE(view->isDecelerating());
}

TEST_F(ScrollViewTest, DisablingTouchForgetsTheDrag)
{
    CCTouch* t = touchAt(50, 50);
    view->ccTouchBegan(t, nullptr);
    moveTo(t, 50, 70);
    view->ccTouchMoved(t, nullptr);
    ASSERT_TRUE(view->isTouchMoved());
    // No end or cancel event is sent for this touch, so switching touch off has to reset the drag
    // state itself.
    view->setTouchEnabled(false);
    EXPECT_FALSE(view->isDragging());
    EXPECT_FALSE(view->isTouchMoved());
    view->setTouchEnabled(true);
    EXPECT_TRUE(view->ccTouchBegan(touchAt(50, 50), nullptr));
}

TEST_F(ScrollViewTest, RegistersANonSwallowingTargetedHandlerAtItsPriority)
{
    view->setTouchPriority(10);
    CCTouchHandler* handler = CCDirector::sharedDirector()->getTouchDispatcher()->findHandler(view);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), 10);
    auto* targeted = dynamic_cast<CCTargetedTouchHandler*>(handler);
    ASSERT_NE(targeted, nullptr);
    // Not swallowing lets other handlers receive the same touch.
    EXPECT_FALSE(targeted->isSwallowsTouches());
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheContainerAndSetContainerReplacesIt)
{
    CCNode* child = CCNode::create();
    view->addChild(child);
    EXPECT_EQ(child->getParent(), view->getContainer());
    EXPECT_EQ(view->getContentSize(), CCSize(100, 1000));

    CCNode* other = CCNode::create();
    other->setContentSize(CCSize(300, 300));
    view->setContainer(other);
    EXPECT_EQ(view->getContainer(), other);
    EXPECT_EQ(other->getParent(), view);
    // One child means the old container is gone, since nodes added through the view land in the
    // container.
    EXPECT_EQ(view->getChildrenCount(), 1u);
    view->setContentSize(CCSize(400, 500));
    EXPECT_EQ(other->getContentSize(), CCSize(400, 500));
    EXPECT_EQ(view->getViewSize(), CCSize(100, 100));
}

} // namespace
