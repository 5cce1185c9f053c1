// Quit signals (QuitSignals): the first ends the main loop as closing the window does, and so
// does a burst; a third or a later one ends the process at once, removing the temporary files
// being written first. Each case runs
// in a child process (a death test): the handlers stay installed for good once installed.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "loop/MainLoop.h"
#include "loop/QuitSignals.h"
#include "loop/VirtualClock.h"
#include "platform/CCFileUtils.h"
#include "platform/TemporaryFileList.h"
#include "support/ScratchDir.h"

using namespace cocos2d;

namespace {

// Runs a headless loop without the director, as the game's would run, and exits 0 when it
// ended on frame 1 through the quit hook with exit code 0.
[[noreturn]] void runLoopAndReport()
{
    VirtualClock clock;
    MainLoop loop(clock);
    loop.setDirectorEnabled(false);
    loop.setFrameLimit(1000);
    bool quitHook = false;
    loop.onQuit = [&] { quitHook = true; };
    int code = loop.run();
    std::_Exit(quitHook && code == 0 && loop.frameCount() == 1 ? 0 : 1);
}

} // namespace

// However the game was started: a signal its starter left ignored is handled too.
TEST(LoopQuitSignalsDeathTest, AQuitSignalEndsTheLoopAsTheWindowClosing)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        for (bool ignoredByStarter : {false, true}) {
            if (signal == SIGHUP && ignoredByStarter) continue; // nohup: below
            EXPECT_EXIT(
                {
                    if (ignoredByStarter) std::signal(signal, SIG_IGN);
                    QuitSignals::install();
                    std::raise(signal);
                    if (QuitSignals::received() != signal) std::_Exit(2);
                    runLoopAndReport();
                },
                ::testing::ExitedWithCode(0), "")
                << QuitSignals::name(signal) << (ignoredByStarter ? ", ignored by the starter" : "");
        }
    }
}

// nohup leaves SIGHUP ignored: the game keeps running when its terminal closes.
TEST(LoopQuitSignalsDeathTest, AnIgnoredHangupStaysIgnored)
{
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            QuitSignals::install();
            std::raise(SIGHUP);
            std::_Exit(QuitSignals::received() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A burst of quit signals (`timeout` signals the game and then its process group; a service
// manager, a terminal and its shell each send theirs) is one request: the loop ends in order.
// Only a third signal, or one after the grace, ends the process at once, by that signal; the
// temporary files being written go with it, and a file already put in place or removed is not
// touched. (Two signals at once used to end the game at once, its recording and records lost.)
TEST(LoopQuitSignalsDeathTest, ABurstIsOneRequestAndOnlyAThirdOrALaterOneEndsAtOnce)
{
    kitchen_test::ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    const int listedBefore = TemporaryFileList::size();
    std::string writing, committed, discarded;
    int fds[3];
    fds[0] = CCFileUtils::openTemporaryFile(dir / "recording.webm", writing);
    fds[1] = CCFileUtils::openTemporaryFile(dir / "record.plist", committed);
    fds[2] = CCFileUtils::openTemporaryFile(dir / "settings.xml", discarded);
    for (int fd : fds) {
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    ASSERT_TRUE(CCFileUtils::commitTemporaryFile(committed, dir / "record.plist"));
    CCFileUtils::discardTemporaryFile(discarded);
    EXPECT_EQ(TemporaryFileList::size(), listedBefore + 1);

    struct Case {
        const char* name;
        std::vector<int> signals;
        int pauseAfterFirstMs;
        int killedBy; // 0: the loop ends in order
    };
    // A short grace keeps the later request quick to test.
    const std::chrono::milliseconds grace(1000);
    const Case cases[] = {
        {"the same signal twice at once", {SIGTERM, SIGTERM}, 0, 0},
        {"two kinds at once", {SIGTERM, SIGINT}, 0, 0},
        {"a hangup after an interrupt", {SIGINT, SIGHUP}, 0, 0},
        {"a second one within the grace", {SIGTERM, SIGTERM}, 100, 0},
        {"a third one", {SIGTERM, SIGINT, SIGHUP}, 0, SIGHUP},
        {"a second one after the grace", {SIGINT, SIGTERM}, 1200, SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = [&] {
            QuitSignals::install(grace);
            for (size_t i = 0; i < c.signals.size(); ++i) {
                std::raise(c.signals[i]);
                if (i == 0 && c.pauseAfterFirstMs > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(c.pauseAfterFirstMs));
            }
            if (QuitSignals::received() != c.signals[0]) std::_Exit(2);
            if (!std::filesystem::exists(writing)) std::_Exit(3);
            runLoopAndReport();
        };
        if (c.killedBy) {
            EXPECT_EXIT(run(), ::testing::KilledBySignal(c.killedBy), "");
            EXPECT_FALSE(std::filesystem::exists(writing));
            // Written again for the next case.
            std::FILE* again = std::fopen(writing.c_str(), "w");
            ASSERT_NE(again, nullptr);
            std::fclose(again);
        } else {
            EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
            EXPECT_TRUE(std::filesystem::exists(writing));
        }
        EXPECT_TRUE(std::filesystem::exists(dir / "record.plist"));
    }
    TemporaryFileList::remove(writing);
    EXPECT_EQ(TemporaryFileList::size(), listedBefore);
}
