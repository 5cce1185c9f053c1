/*
 * Checks how local notifications are scheduled, cancelled, fired and kept on disk. Shells made
 * from the same options share a documents folder and a virtual clock, so a second shell shows what
 * the first one wrote to the file. Delays are counted from the clock, which starts at 1000. Firing
 * moves a notification out of the pending list and raises the badge, and both changes have to
 * reach the file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/files_test_support.h"
#include "loop/VirtualClock.h"
#include "platform/settings/ScriptedSettings.h"
#include "platform/shell/DesktopShell.h"
#include "platform/shell/LocalNotificationStore.h"
#include "platform/shell/ScriptedShell.h"

using namespace kitchen;

namespace {

// Gives "key@time" in list order, with the time cut to whole seconds, so one comparison covers
// keys, times and order.
std::vector<std::string> keysOf(const std::vector<LocalNotification>& list)
{
    std::vector<std::string> keys;
    for (const auto& n : list) keys.push_back(n.key + "@" + std::to_string((long long)n.fireTime));
    return keys;
}

class NotificationsTest : public ::testing::Test {
protected:
    DesktopShell::Options options()
    {
        DesktopShell::Options o;
        o.settings = &settings;
        o.clock = &clock;
        o.documentsDir = tmp.path();
        o.headless = true;
        return o;
    }

    TempDir tmp;
    ScriptedSettings settings;
    cocos2d::VirtualClock clock {1000.0};
};

} // namespace

// The inner scope ends the first shell before the file is read. The pending list keeps the order
// of scheduling, not of firing: 2300 stands before 1011.
TEST_F(NotificationsTest, PersistedAcrossShells)
{
    {
        DesktopShell shell(options());
        shell.scheduleLocalNotification("Energy is full", "energyfull", 1300);
        shell.scheduleLocalNotification("Barrier open", "barrier", 11);
    }
    std::string file = readText(tmp / LocalNotificationStore::kFileName);
    EXPECT_NE(file.find("\"energyfull\""), std::string::npos) << file;

    DesktopShell again(options());
    auto pending = again.scheduledLocalNotifications();
    EXPECT_EQ(keysOf(pending), (std::vector<std::string> {"energyfull@2300", "barrier@1011"}));
    EXPECT_EQ(pending[0].text, "Energy is full");
    EXPECT_EQ(pending[0].badge, 1);
    EXPECT_EQ(again.badgeNumber(), 0);
}

TEST_F(NotificationsTest, CancelTakesTheFirstOfAKeyAndSchedulingAfterCancelReplaces)
{
    DesktopShell shell(options());
    shell.scheduleLocalNotification("a", "energyfull", 100);
    shell.scheduleLocalNotification("b", "energyfull", 200);
    shell.scheduleLocalNotification("c", "barrier", 300);
    // Only the earlier of the two goes, the one due at 1100; the other stays at 1200.
    EXPECT_TRUE(shell.cancelLocalNotification("energyfull"));
    EXPECT_EQ(keysOf(shell.scheduledLocalNotifications()),
              (std::vector<std::string> {"energyfull@1200", "barrier@1300"}));
    EXPECT_FALSE(shell.cancelLocalNotification("nothing"));

    // Going to the background twice: each time cancel, then schedule. One per key remains.
    for (int i = 0; i < 2; ++i) {
        shell.cancelLocalNotification("barrier");
        shell.scheduleLocalNotification("c", "barrier", 50 + i);
    }
    // Asks a fresh shell, so the result is read from the file and not from the first shell's
    // memory.
    EXPECT_EQ(keysOf(DesktopShell(options()).scheduledLocalNotifications()),
              (std::vector<std::string> {"energyfull@1200", "barrier@1051"}));
}

TEST_F(NotificationsTest, DueNotificationsFireAndSetTheBadge)
{
    DesktopShell shell(options());
    shell.scheduleLocalNotification("soon", "barrier", 11);
    shell.scheduleLocalNotification("later", "energyfull", 1300);
    // Stops at 1010.9, just short of the 1011 at which "barrier" is due.
    clock.advance(10.9);
    EXPECT_EQ(shell.badgeNumber(), 0);
    clock.advance(0.1);
    EXPECT_EQ(keysOf(shell.deliverDueNotifications()), (std::vector<std::string> {"barrier@1011"}));
    EXPECT_EQ(shell.badgeNumber(), 1);
    EXPECT_EQ(keysOf(shell.scheduledLocalNotifications()), (std::vector<std::string> {"energyfull@2300"}));
    // A fired notification can no longer be cancelled.
    EXPECT_FALSE(shell.cancelLocalNotification("barrier"));

    // Becoming active clears the badge; it stays cleared in the file.
    shell.setBadgeNumber(0);
    EXPECT_EQ(DesktopShell(options()).badgeNumber(), 0);
}

// A file that cannot be used must neither stop the start nor block later writes. The deep nesting
// would exhaust the stack of a parser that recurses once per bracket. In the last case the entry
// with a number for its key is dropped, while the one with a key and a time is kept.
TEST_F(NotificationsTest, CorruptOrOddFilesStartEmpty)
{
    struct Case {
        const char* name;
        std::string content;
        size_t pending;
    } cases[] = {
        {"not json", "{ this is not json", 0},
        {"nested a million levels deep", "{\"notifications\": " + std::string(1000000, '['), 0},
        {"wrong shape", "[1, 2, 3]", 0},
        {"bad entries skipped", R"({"badge": 3, "notifications": [ {"key": 5}, {"key": "ok", "fireTime": 99999} ]})",
         1},
    };
    for (const auto& c : cases) {
        tmp.write(LocalNotificationStore::kFileName, c.content);
        LocalNotificationStore store(tmp / LocalNotificationStore::kFileName);
        EXPECT_EQ(store.pending().size(), c.pending) << c.name;
        // The next change writes a good file.
        store.schedule({"k", "t", 5, 1});
        LocalNotificationStore reread(tmp / LocalNotificationStore::kFileName);
        // One more than before: entries that survived the reading are written back along with the
        // new one, so the last case ends with two.
        EXPECT_EQ(reread.pending().size(), c.pending + 1) << c.name;
    }
}

// Moving the time on is enough to fire here: 50 plus 10 is reached at 60, with no separate call to
// deliver.
TEST(ScriptedShellTest, NotificationsOnTheTestClock)
{
    ScriptedShell shell;
    shell.setNow(50);
    shell.scheduleLocalNotification("x", "energyfull", 10);
    shell.setNow(60);
    EXPECT_TRUE(shell.scheduledLocalNotifications().empty());
    ASSERT_EQ(shell.firedNotifications().size(), 1u);
    EXPECT_EQ(shell.badgeNumber(), 1);
}
