// UI actions from a layout's animation block, played by (file, action name) and stepped
// through the director's scheduler frame by frame.
#include <gtest/gtest.h>

#include <string>

#include "actions/CCActionInstant.h"
#include "cocostudio/reader/ActionFrame.h"
#include "cocostudio/reader/ActionObject.h"
#include "director/CCDirector.h"
#include "gui_test_support.h"
#include "scheduler/CCScheduler.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using gui_test::GuiTest;
using gui_test::layoutFile;

namespace {

// The star carries two numbers: tag 5 finds it through UIHelper, while actiontag 11 ties it to the
// animation nodes with ActionTag 11. Its position (7, 8) matches no key frame, so a test can tell
// whether an action has touched it.
const char* kTree = "{ \"classname\": \"Panel\", \"options\": { \"name\": \"root\", \"width\": 300, \"height\": 200 },"
                    " \"children\": [ { \"classname\": \"ImageView\", \"options\": { \"name\": \"star\", \"tag\": 5,"
                    " \"actiontag\": 11, \"x\": 7, \"y\": 8, \"fileNameData\": { \"path\": \"icon.png\","
                    " \"resourceType\": 1 } }, \"children\": [] } ] }";

// With a unittime of 0.1 s, frame 20 of "move" falls at 2.0 s. Key frames may leave properties
// out: frame 20 has just a position, so the scale, rotation and opacity tracks end at frame 10.
// "orphan" names tag 99, which no widget in kTree has, to provoke the log line.
const char* kAnimation = R"({ "actionlist": [
  { "name": "move", "loop": false, "unittime": 0.1, "actionnodelist": [ { "ActionTag": 11, "actionframelist": [
    { "frameid": 0, "tweenType": 0, "positionx": 0, "positiony": 0, "scalex": 1, "scaley": 1, "rotation": 0,
      "opacity": 255 },
    { "frameid": 10, "tweenType": 0, "positionx": 100, "positiony": 50, "scalex": 2, "scaley": 3, "rotation": 90,
      "opacity": 55, "colorr": 0, "colorg": 128, "colorb": 255 },
    { "frameid": 20, "tweenType": 4, "positionx": 200, "positiony": 50 } ] } ] },
  { "name": "spin", "loop": true, "unittime": 0.1, "actionnodelist": [ { "ActionTag": 11, "actionframelist": [
    { "frameid": 0, "rotation": 0 }, { "frameid": 4, "rotation": 90 } ] } ] },
  { "name": "orphan", "unittime": 0.1, "actionnodelist": [ { "ActionTag": 99, "actionframelist": [
    { "frameid": 0, "opacity": 0 } ] } ] } ] })";

class GuiActionTest : public GuiTest {
protected:
    // The base teardown runs before the shared director goes. Purging the director keeps its
    // scheduler from being carried into the next test.
    void TearDown() override
    {
        GuiTest::TearDown();
        CCDirector::purgeSharedDirector();
    }

    // Advances the scheduler by n frames of 1/20 s.
    static void step(int n)
    {
        // Two updates of 0.05 s make one animation frame of 0.1 s.
        for (int i = 0; i < n; ++i) CCDirector::sharedDirector()->getScheduler()->update(0.05f);
    }
};

} // namespace

TEST_F(GuiActionTest, OneShotActionPlaysOverItsFramesAndCompletesOnce)
{
    // The capture surrounds the load alone, so the message about tag 99 has to come from reading
    // the file, not from playing an action.
    testing::internal::CaptureStderr();
    Widget* root = load(layoutFile(kTree, "\"1.0.0.0\"", kAnimation), "actions.json");
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(log.find("no widget has action tag 99"), std::string::npos) << log;
    Widget* star = UIHelper::seekWidgetByTag(root, 5);
    ASSERT_NE(star, nullptr);
    EXPECT_FLOAT_EQ(star->getPositionX(), 7.f); // nothing runs until played

    int completions = 0;
    // The lambda holds a reference to the local counter, so the counter has to outlive the
    // playback.
    ActionObject* action = ActionManager::shareManager()->playActionByName(
        "actions.json", "move", CCCallFunc::create([&completions] { ++completions; }));
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isPlaying());
    EXPECT_FLOAT_EQ(action->getTotalTime(), 2.0f);
    // Time 0: the first key frame; a single tint key holds from the start.
    EXPECT_FLOAT_EQ(star->getPositionX(), 0.f);
    // Green is keyed at frame 10 alone, yet 128 already applies at time 0.
    EXPECT_EQ(star->getColor().g, 128);

    step(10); // 0.5 s = frame 5, halfway to frame 10
    // Frames 0 to 10 are linear, so halfway gives x = 0 + 0.5 * 100 = 50, scale y = 1 + 0.5 * 2 =
    // 2 and opacity = 255 - 0.5 * 200 = 155.
    EXPECT_NEAR(star->getPositionX(), 50.f, 1e-3);
    EXPECT_NEAR(star->getPositionY(), 25.f, 1e-3);
    EXPECT_NEAR(star->getScaleX(), 1.5f, 1e-3);
    EXPECT_NEAR(star->getScaleY(), 2.f, 1e-3);
    EXPECT_NEAR(star->getRotation(), 45.f, 1e-3);
    EXPECT_EQ(star->getOpacity(), 155);

    step(20); // 1.5 s = frame 15: quadratic ease-in into frame 20 is at a quarter
    // Frame 15 is halfway from key 10 to key 20; eased, 0.5 * 0.5 = 0.25, so x = 100 + 0.25 * 100
    // = 125.
    EXPECT_NEAR(star->getPositionX(), 125.f, 1e-2);
    EXPECT_NEAR(star->getScaleX(), 2.f, 1e-3); // the scale track ended at frame 10
    EXPECT_EQ(completions, 0);

    step(10); // 2.0 s: the end
    EXPECT_NEAR(star->getPositionX(), 200.f, 1e-3);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(action->isPlaying());
    // Another 0.5 s past the end must neither repeat the callback nor move the star off its last
    // key.
    step(10);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(star->getPositionX(), 200.f, 1e-3);
}

TEST_F(GuiActionTest, LoopingActionWrapsAndStopHaltsIt)
{
    Widget* root = load(layoutFile(kTree, "\"1.0.0.0\"", kAnimation), "ui/actions.json");
    ASSERT_NE(root, nullptr);
    Widget* star = UIHelper::seekWidgetByTag(root, 5);
    // Found by the file's base name as well.
    ActionObject* spin = ActionManager::shareManager()->playActionByName("actions.json", "spin");
    ASSERT_NE(spin, nullptr);
    step(2); // 0.1 s = frame 1
    // The spin covers 90 degrees in 4 frames, so frame 1 stands at 90 / 4 = 22.5.
    EXPECT_NEAR(star->getRotation(), 22.5f, 1e-3);
    step(8); // 0.5 s: once round (0.4 s) and frame 1 again
    EXPECT_NEAR(star->getRotation(), 22.5f, 1e-3);
    EXPECT_TRUE(spin->isPlaying());
    spin->stop();
    // Had the action gone on, these 0.15 s would have turned the star to frame 2.5, or 56.25
    // degrees.
    step(3);
    EXPECT_NEAR(star->getRotation(), 22.5f, 1e-3);

    testing::internal::CaptureStderr();
    EXPECT_EQ(ActionManager::shareManager()->playActionByName("actions.json", "nothing"), nullptr);
    EXPECT_EQ(ActionManager::shareManager()->playActionByName("other.json", "spin"), nullptr);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("no action 'nothing' in 'actions.json'"), std::string::npos) << log;
}

TEST_F(GuiActionTest, ReadingTheFileAgainDrivesTheNewTree)
{
    std::string path = write("again.json", layoutFile(kTree, "\"1.0.0.0\"", kAnimation));
    Widget* first = GUIReader::shareReader()->widgetFromJsonFile(path.c_str());
    // The retain keeps the first tree alive for the comparison at the end, where the release
    // balances it.
    first->retain();
    Widget* second = GUIReader::shareReader()->widgetFromJsonFile(path.c_str());
    ActionManager::shareManager()->playActionByName(path.c_str(), "move");
    step(20);
    // 20 steps are 1.0 s, which is frame 10 with x = 100. The first tree keeps its layout position
    // of 7.
    EXPECT_NEAR(UIHelper::seekWidgetByTag(second, 5)->getPositionX(), 100.f, 1e-3);
    EXPECT_FLOAT_EQ(UIHelper::seekWidgetByTag(first, 5)->getPositionX(), 7.f);
    first->release();
}

TEST(GuiActionEasing, CurvesStartAndEndOnTheirKeys)
{
    // The loop relies on the easing enumerators being consecutive numbers.
    for (int type = FrameEase_Linear; type <= FrameEase_Bounce_EaseInOut; ++type) {
        SCOPED_TRACE(type);
        EXPECT_NEAR(ActionFrame::easeTime(type, 0.f, {}), 0.f, 1e-3);
        EXPECT_NEAR(ActionFrame::easeTime(type, 1.f, {}), 1.f, 1e-3);
    }
    // sin(0.5 * pi / 2) = 0.70711. The first half of the cubic in-out curve is 4 * t^3, so 0.25
    // gives 0.0625.
    EXPECT_NEAR(ActionFrame::easeTime(FrameEase_Sine_EaseOut, 0.5f, {}), 0.70711f, 1e-4);
    EXPECT_NEAR(ActionFrame::easeTime(FrameEase_Cubic_EaseInOut, 0.25f, {}), 0.0625f, 1e-4);
    EXPECT_LT(ActionFrame::easeTime(FrameEase_Back_EaseIn, 0.2f, {}), 0.f); // pulls back first
    // Custom: a cubic Bezier through the y values of four points.
    EXPECT_NEAR(ActionFrame::easeTime(FrameEase_Custom, 0.5f, {0, 0, 0.3f, 1, 0.7f, 1, 1, 1}), 0.875f, 1e-4);
}
