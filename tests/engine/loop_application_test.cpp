/*
 * Checks how a CCApplication subclass and a MainLoop work together: launch, run, life cycle
 * events, language, animation interval and the shared pointer. The harness gives the loop a
 * virtual clock and switches the director off, so frames run without a scene. Input events enter
 * through the loop, whose hooks lead to the app's overrides, and the app's log shows which ones
 * ran and in what order. An app needs its loop from setMainLoop before it is launched or run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loop/MainLoop.h"
#include "loop/ScriptedInputSource.h"
#include "loop/VirtualClock.h"
#include "platform/CCApplication.h"
#include "platform/CCLanguage.h"

using namespace cocos2d;

namespace {

class RecordingApp : public CCApplication {
public:
    bool launchResult = true;
    std::vector<std::string> log;

    bool applicationDidFinishLaunching() override
    {
        log.push_back("launch");
        return launchResult;
    }
    void applicationDidEnterBackground() override { log.push_back("background"); }
    void applicationWillEnterForeground() override { log.push_back("foreground"); }
};

struct Harness {
    VirtualClock clock;
    // Members are built in declaration order, so the clock has to stay above the loop that is
    // constructed from it.
    MainLoop loop {clock};
    ScriptedInputSource input;
    Harness()
    {
        loop.setDirectorEnabled(false);
        loop.setInputSource(&input);
    }
};

} // namespace

TEST(LoopApplication, RunLaunchesThenLoopsAndRoutesBackgroundEventsToTheApp)
{
    Harness h;
    RecordingApp app;
    EXPECT_EQ(CCApplication::sharedApplication(), &app);
    app.setMainLoop(&h.loop);
    EXPECT_EQ(app.getClock(), &h.clock);
    InputScript script;
    ASSERT_TRUE(script.parse("3 background\n5 foreground\n7 quit\n"));
    h.input.addScript(script);

    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.log, (std::vector<std::string> {"launch", "background", "foreground"}));
    // The frame that receives the quit event still counts: 7, not 6.
    EXPECT_EQ(h.loop.frameCount(), 7u);
}

TEST(LoopApplication, HooksTheGameSetItselfAreKept)
{
    Harness h;
    RecordingApp app;
    app.setMainLoop(&h.loop);
    int own = 0;
    // Set before launch, which must leave a taken hook alone: the event raises own to 1 and the
    // app logs no "background".
    h.loop.onEnterBackground = [&] { ++own; };
    ASSERT_TRUE(app.launch());
    h.input.push(1, InputEvent {InputEventType::EnterBackground});
    h.loop.runFrame();
    EXPECT_EQ(own, 1);
    EXPECT_EQ(app.log, (std::vector<std::string> {"launch"}));
}

TEST(LoopApplication, AFailedLaunchEndsTheRunWithoutFrames)
{
    Harness h;
    RecordingApp app;
    app.launchResult = false;
    app.setMainLoop(&h.loop);
    EXPECT_EQ(app.run(), 1);
    EXPECT_EQ(h.loop.frameCount(), 0u);
}

TEST(LoopApplication, PlatformLanguageAndAnimationInterval)
{
    Harness h;
    RecordingApp app;
    app.setMainLoop(&h.loop);
    EXPECT_EQ(app.getTargetPlatform(), kTargetLinux);

    setPreferredLanguagesProvider([] { return std::vector<std::string> {"th-TH", "en"}; });
    EXPECT_EQ(app.getCurrentLanguage(), kLanguageThai);
    // The number is pinned as well, so reordering the enum fails here.
    EXPECT_EQ((int)app.getCurrentLanguage(), 13);
    setPreferredLanguagesProvider([] { return std::vector<std::string> {"pt_BR"}; });
    EXPECT_EQ(app.getCurrentLanguage(), kLanguagePortuguese);
    // The provider is not tied to this app, so it is reset before other tests run.
    setPreferredLanguagesProvider(nullptr);

    app.setAnimationInterval(1.0 / 30);
    EXPECT_DOUBLE_EQ(h.loop.animationInterval(), 1.0 / 30);
    app.setAnimationInterval(-1); // ignored
    EXPECT_DOUBLE_EQ(h.loop.animationInterval(), 1.0 / 30);
}

TEST(LoopApplication, SharedApplicationIsClearedWithTheApp)
{
    {
        RecordingApp app;
        EXPECT_EQ(CCApplication::sharedApplication(), &app);
    }
    EXPECT_EQ(CCApplication::sharedApplication(), nullptr);
}
