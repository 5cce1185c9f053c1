/*
 * Runs whole frames through the director, renderer and dispatchers without a window, and checks
 * what comes out: touches, key events, pixels, textures and exit codes. Each test shows a plain
 * colour scene or runs a small app that does so, then steps a fixed number of frames through the
 * fixture. Time advances by 1/60 s a frame, so events and results can be tied to exact frame
 * numbers. The director, the dispatchers, the texture cache and the drawing switch are shared, so
 * tests undo what they change there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HeadlessFixture.h"
#include "director/CCDirector.h"
#include "director/CCDirectorRenderer.h"
#include "events/CCKeypadDispatcher.h"
#include "events/CCTouch.h"
#include "events/CCTouchDispatcher.h"
#include "nodes/CCLayerColor.h"
#include "nodes/CCScene.h"
#include "platform/CCApplication.h"
#include "platform/CCImage.h"
#include "renderer/CCTextureCache.h"

using namespace cocos2d;

namespace {

struct TouchRecord {
    std::string phase;
    unsigned long frame;
    CCPoint location; // GL space
};

// Stores each touch phase and back key press with the loop's frame count at the moment of the
// call, so a test can check the timing as well as the order.
class RecordingDelegate : public CCTargetedTouchDelegate, public CCKeypadDelegate {
public:
    explicit RecordingDelegate(MainLoop& loop) : m_loop(loop) {}
    // The comma operator records the touch and then yields true. That claims the touch: a targeted
    // delegate that returns false here gets no moved, ended or cancelled calls for it.
    bool ccTouchBegan(CCTouch* touch, CCEvent*) override { return note("began", touch), true; }
    void ccTouchMoved(CCTouch* touch, CCEvent*) override { note("moved", touch); }
    void ccTouchEnded(CCTouch* touch, CCEvent*) override { note("ended", touch); }
    void ccTouchCancelled(CCTouch* touch, CCEvent*) override { note("cancelled", touch); }
    void keyBackClicked() override { backFrames.push_back(m_loop.frameCount()); }

    std::vector<TouchRecord> touches;
    std::vector<unsigned long> backFrames;

private:
    void note(const char* phase, CCTouch* touch)
    {
        touches.push_back({phase, m_loop.frameCount(), touch->getLocation()});
    }
    MainLoop& m_loop;
};

// Starts the director with its first scene, so call it once per test; a later change of scene goes
// through replaceScene. The scene and layer are autoreleased, and the director and the scene keep
// them alive.
void showColour(const ccColor4B& colour)
{
    CCScene* scene = CCScene::create();
    scene->addChild(CCLayerColor::create(colour));
    CCDirector::sharedDirector()->runWithScene(scene);
}

// Compares one pixel, with rows counted from the top, within 2 steps per channel. The offset
// follows the image's own format: at (640, 360) in a 1280 wide image without alpha it is (360 *
// 1280 + 640) * 3 = 1384320.
void expectPixel(const CCImage& image, int x, int y, int r, int g, int b)
{
    // The cast is there to call CCImage's getters through a const reference; nothing is written.
    CCImage& im = const_cast<CCImage&>(image);
    int bpp = im.hasAlpha() ? 4 : 3;
    const unsigned char* p = im.getData() + ((size_t)y * im.getWidth() + x) * bpp;
    EXPECT_NEAR(p[0], r, 2) << "at " << x << "," << y;
    EXPECT_NEAR(p[1], g, 2) << "at " << x << "," << y;
    EXPECT_NEAR(p[2], b, 2) << "at " << x << "," << y;
}

class LoopHeadless : public HeadlessFixture {};

} // namespace

TEST_F(LoopHeadless, ScriptedTapReachesATargetedDelegateOnItsFrameInGLCoordinates)
{
    showColour(ccc4(20, 20, 20, 255));
    RecordingDelegate delegate(loop());
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(&delegate, 0, true);
    CCDirector::sharedDirector()->getKeypadDispatcher()->addDelegate(&delegate);

    std::string script = tempDir() + "/input.txt";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before loadScript opens the file.
    std::ofstream(script) << "# y grows downwards in scripts\n"
                             "5 tap 100 200\n"
                             "8 drag 10 700 30 680 2\n"
                             "12 back\n";
    ASSERT_TRUE(runner().loadScript(script)) << runner().error();
    EXPECT_EQ(runFrames(15), 15u);

    // The design size is the 1280x720 frame here, so GL y = 720 - script y.
    struct Want {
        const char* phase;
        unsigned long frame;
        float x, y;
    };
    // A tap ends one frame after it begins. The drag takes two steps from (10, 700) to (30, 680),
    // so frame 9 is at script (20, 690), which is GL (20, 30); its end comes on frame 11, one
    // frame after the last move, at the same place.
    const Want want[] = {
        {"began", 5, 100, 520}, {"ended", 6, 100, 520}, {"began", 8, 10, 20},
        {"moved", 9, 20, 30},   {"moved", 10, 30, 40},  {"ended", 11, 30, 40},
    };
    ASSERT_EQ(delegate.touches.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(delegate.touches[i].phase, want[i].phase);
        EXPECT_EQ(delegate.touches[i].frame, want[i].frame);
        EXPECT_FLOAT_EQ(delegate.touches[i].location.x, want[i].x);
        EXPECT_FLOAT_EQ(delegate.touches[i].location.y, want[i].y);
    }
    EXPECT_EQ(delegate.backFrames, (std::vector<unsigned long> {12}));
    EXPECT_EQ(clock().uptime(), 15 / 60.0);

    // The delegate is a local, so both dispatchers must let go of it before it is destroyed.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(&delegate);
    CCDirector::sharedDirector()->getKeypadDispatcher()->removeDelegate(&delegate);
}

TEST_F(LoopHeadless, TapFromTheFixtureArrivesOnTheNextFrame)
{
    showColour(ccc4(20, 20, 20, 255));
    RecordingDelegate delegate(loop());
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(&delegate, 0, true);
    runFrames(3);
    // Three frames have run, so the touch begins on frame 4 and ends on frame 5. Script y 0 is the
    // top edge, which is 720 in GL space.
    tap(640, 0);
    runFrames(2);
    ASSERT_EQ(delegate.touches.size(), 2u);
    EXPECT_EQ(delegate.touches[0].frame, 4u);
    EXPECT_EQ(delegate.touches[1].frame, 5u);
    EXPECT_FLOAT_EQ(delegate.touches[0].location.y, 720);
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(&delegate);
}

TEST_F(LoopHeadless, ScreenshotWritesAPngOfTheFrame)
{
    showColour(ccc4(200, 40, 30, 255));
    runFrames(2);
    // The test does not create nested/dir, so the screenshot call has to.
    std::string path = tempDir() + "/nested/dir/shot.png";
    ASSERT_TRUE(screenshot(path));
    ASSERT_TRUE(std::filesystem::exists(path));

    CCImage* image = new CCImage();
    ASSERT_TRUE(image->initWithImageFile(path.c_str()));
    EXPECT_EQ(image->getWidth(), 1280);
    EXPECT_EQ(image->getHeight(), 720);
    // Opposite corners and the centre are sampled, so a picture that is cut short or only partly
    // filled fails.
    expectPixel(*image, 0, 0, 200, 40, 30);
    expectPixel(*image, 640, 360, 200, 40, 30);
    expectPixel(*image, 1279, 719, 200, 40, 30);
    image->release();
}

TEST_F(LoopHeadless, FramesThatSkipDrawingStillUpdateAndSwitchScenes)
{
    showColour(ccc4(200, 40, 30, 255));
    runFrames(2);
    CCDirector* director = CCDirector::sharedDirector();
    // Skipping stops drawing only: the scene switch and the frame counter below must go on as
    // usual.
    CCDirectorRenderer::setDrawingSkipped(true);
    CCScene* blue = CCScene::create();
    blue->addChild(CCLayerColor::create(ccc4(30, 90, 200, 255)));
    director->replaceScene(blue);
    const unsigned int framesBefore = director->getTotalFrames();
    runFrames(3);
    EXPECT_EQ(blue, director->getRunningScene());
    EXPECT_EQ(framesBefore + 3, director->getTotalFrames());
    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(runner().readFrame(rgba, width, height));
    // The first byte is red, which tells the scenes apart: 200 for the old one, 30 for the blue
    // one that is already running but not yet drawn.
    EXPECT_NEAR(rgba[0], 200, 2) << "the last drawn frame stays";

    // Turned back on for the next frame here, and because the switch is static and would carry
    // over into other tests.
    CCDirectorRenderer::setDrawingSkipped(false);
    runFrames(1);
    ASSERT_TRUE(runner().readFrame(rgba, width, height));
    EXPECT_NEAR(rgba[0], 30, 2);
    EXPECT_NEAR(rgba[2], 200, 2);
}

TEST_F(LoopHeadless, TexturesLoadedInTheBackgroundArriveOnTheSameFrameInEveryRun)
{
    // Noisy pictures take the worker far longer to decode than a headless frame lasts.
    const int side = 512, count = 12;
    std::vector<std::string> paths;
    std::vector<unsigned char> rgba((size_t)side * side * 4);
    unsigned int seed = 1;
    for (int i = 0; i < count; ++i) {
        // A small generator with a fixed seed gives the same bytes in every run. Unsigned overflow
        // wraps by definition, and the seed carries on from picture to picture, so the files
        // differ.
        for (unsigned char& c : rgba) c = (unsigned char)((seed = seed * 1103515245u + 12345u) >> 16);
        CCImage image;
        ASSERT_TRUE(image.initWithRawData(rgba.data(), (int)rgba.size(), side, side));
        paths.push_back(tempDir() + "/noise" + std::to_string(i) + ".png");
        ASSERT_TRUE(image.saveToFile(paths.back().c_str(), false));
    }
    showColour(ccc4(0, 0, 0, 255));
    runFrames(1);
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    // No target or callback is passed, so the outcome shows only in the cache, under the path used
    // as key.
    for (const std::string& path : paths) cache->addImageAsync(path.c_str(), nullptr, nullptr);
    // The delivery is scheduled now and primes on its first tick: the second frame delivers.
    runFrames(2);
    // Must be zero however slow the worker is, so the delivering frame has to wait for the
    // decoding instead of taking what happens to be ready.
    EXPECT_EQ(cache->pendingAsyncCount(), 0u);
    for (const std::string& path : paths) EXPECT_NE(cache->textureForKey(path.c_str()), nullptr) << path;
    // Drops the shared cache with its twelve noise textures, so later tests start without them.
    CCTextureCache::purgeSharedTextureCache();
}

namespace {

class SmallApp : public CCApplication {
public:
    bool applicationDidFinishLaunching() override
    {
        showColour(ccc4(30, 90, 200, 255));
        return true;
    }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override {}
    int backgrounds = 0;
};

class LoopHeadlessSmall : public HeadlessFixture {
protected:
    HeadlessRunner::Options options() const override
    {
        HeadlessRunner::Options o;
        o.width = 640; // portrait on purpose: turned to 960x640
        o.height = 960;
        return o;
    }
};

} // namespace

TEST_F(LoopHeadlessSmall, RunLaunchesTheAppAndTakesScreenshotsAtTheirFrames)
{
    SmallApp app;
    std::string early = tempDir() + "/early.png";
    std::string late = tempDir() + "/late.png";
    runner().addScreenshot(early, 1);
    runner().addScreenshot(late, 30);
    // Sent before the run starts, so the event has to be kept until the loop runs and then reach
    // the app exactly once.
    runner().send(InputEvent {InputEventType::EnterBackground});
    EXPECT_EQ(runner().run(app, 30), 0);
    EXPECT_EQ(frame(), 30u);
    // 30 frames of 1/60 s. The second screenshot is due on the last of them, so the limit must not
    // cut that frame off.
    EXPECT_EQ(clock().uptime(), 0.5);
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_TRUE(runner().failedScreenshots().empty());

    CCImage* image = new CCImage();
    ASSERT_TRUE(image->initWithImageFile(late.c_str()));
    EXPECT_EQ(image->getWidth(), 960);
    EXPECT_EQ(image->getHeight(), 640);
    expectPixel(*image, 480, 320, 30, 90, 200);
    image->release();
    EXPECT_TRUE(std::filesystem::exists(early));
}

TEST_F(LoopHeadlessSmall, AScreenshotNeverReachedFailsTheRun)
{
    SmallApp app;
    // Frame 50 lies beyond the 10 frames of the run, so the picture is never taken; run reports
    // that with exit code 1 and lists the screenshot as failed.
    runner().addScreenshot(tempDir() + "/never.png", 50);
    EXPECT_EQ(runner().run(app, 10), 1);
    EXPECT_EQ(runner().failedScreenshots().size(), 1u);
}
