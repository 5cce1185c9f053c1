// Quit signals (QuitSignals): the first ends the main loop as closing the window does; a second
// ends the process at once, removing the temporary files being written first. Each case runs
// in a child process (a death test): the handlers stay installed for good once installed.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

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

// The second signal ends the process by that signal, and the temporary files being written
// go with it; a file already put in place or removed is not touched.
TEST(LoopQuitSignalsDeathTest, ASecondSignalEndsAtOnceRemovingWhatIsBeingWritten)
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

    EXPECT_EXIT(
        {
            QuitSignals::install();
            std::raise(SIGTERM);
            std::raise(SIGINT);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGINT), "");
    EXPECT_FALSE(std::filesystem::exists(writing));
    EXPECT_TRUE(std::filesystem::exists(dir / "record.plist"));
    TemporaryFileList::remove(writing);
    EXPECT_EQ(TemporaryFileList::size(), listedBefore);
}
