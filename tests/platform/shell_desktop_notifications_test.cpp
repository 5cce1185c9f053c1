// Scheduled notifications reaching the desktop: a private D-Bus session (its own
// dbus-daemon) with a stub notification service on a thread of the test, the shell's timer
// on a virtual clock.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <dbus/dbus.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include "engine/files_test_support.h"
#include "loop/MainLoop.h"
#include "loop/VirtualClock.h"
#include "platform/settings/ScriptedSettings.h"
#include "platform/shell/DbusNotifier.h"
#include "platform/shell/DesktopShell.h"
#include "support/LoopWait.h"

// POSIX leaves it to the program to declare this. It is handed to posix_spawnp so that the daemon
// runs with the test's own environment.
extern char** environ;

using namespace kitchen;

namespace {

// A session bus of the test's own: dbus-daemon with a configuration that starts no
// services and lets anyone own any name, listening in the test's folder.
class PrivateSessionBus {
public:
    // Starts the daemon with its standard output on a pipe and blocks until a whole address line
    // has come through it. When the pipe or the spawn fails, the address stays empty, which is
    // what the tests assert on.
    explicit PrivateSessionBus(const std::string& dir)
    {
        std::string config = dir + "/session.conf";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the daemon is started to read it.
        std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                 "<busconfig><type>session</type><listen>unix:path="
                              << dir
                              << "/bus</listen><auth>EXTERNAL</auth>"
                                 "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                 "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child, descriptor 1 becomes the pipe's write end, the same descriptor that
        // --print-address=1 names below.
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // Its own complaints (no rights to raise the file limit) stay in its log.
        std::string daemonLog = dir + "/dbus-daemon.log";
        posix_spawn_file_actions_addopen(&actions, 2, daemonLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::string configArg = "--config-file=" + config;
        char* argv[] = {const_cast<char*>("dbus-daemon"), configArg.data(), const_cast<char*>("--nofork"),
                        const_cast<char*>("--print-address=1"), nullptr};
        // posix_spawnp returns the error instead of setting errno and may leave the pid undefined.
        // Zero marks "no child" for the read loop and the destructor.
        if (posix_spawnp(&m_pid, "dbus-daemon", &actions, nullptr, argv, environ) != 0) m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its copy of the write end. Otherwise a daemon that dies early would
        // never show as end of file, and the loop would sit out its full wait.
        close(out[1]);
        // The daemon prints its address once it listens.
        pollfd fd {out[0], POLLIN, 0};
        char buffer[512];
        // One read may bring only part of the line, so pieces are collected until a line break.
        // The 20 seconds limit each wait, not the whole loop.
        while (m_pid && poll(&fd, 1, 20000) > 0) {
            ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            m_address.append(buffer, (size_t)n);
            if (m_address.find('\n') != std::string::npos) break;
        }
        close(out[0]);
        // Cuts the line break and whatever follows it, since the address goes to libdbus as it
        // stands.
        if (size_t end = m_address.find('\n'); end != std::string::npos) m_address.resize(end);
    }
    ~PrivateSessionBus()
    {
        // A pid of 0 must not reach kill, which would then signal the whole process group, the
        // test included.
        if (!m_pid) return;
        kill(m_pid, SIGTERM);
        // Reaps the child, so no zombie is left and the daemon has ended before the fixture's
        // folder object is destroyed.
        waitpid(m_pid, nullptr, 0);
    }
    const std::string& address() const { return m_address; }

private:
    pid_t m_pid = 0;
    std::string m_address;
};

// The notification service on the private bus: owns org.freedesktop.Notifications and
// answers Notify, keeping what it was sent.
class StubNotificationService {
public:
    // The strings of one Notify call. desktopEntry comes from the hints and stays empty when the
    // call carries no such hint.
    struct Received {
        std::string appName, icon, summary, body, desktopEntry;
    };

    // The connection is private, so closing it affects no other user of the same bus address. It
    // is used by one thread at a time: this constructor, then the serving thread, then the
    // destructor after the join.
    explicit StubNotificationService(const std::string& address)
    {
        DBusError error;
        dbus_error_init(&error);
        m_connection = dbus_connection_open_private(address.c_str(), &error);
        // Registration comes first because the bus gives names only to registered connections.
        // Without queueing, a name already taken is refused at once instead of leaving the service
        // waiting and seemingly set up.
        if (m_connection && dbus_bus_register(m_connection, &error)
            && dbus_bus_request_name(m_connection, "org.freedesktop.Notifications", DBUS_NAME_FLAG_DO_NOT_QUEUE,
                                     &error)
                == DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
            m_ready = true;
        dbus_error_free(&error);
        if (m_ready) m_thread = std::thread([this] { serve(); });
    }
    // The order matters: raise the flag, wait for the thread, and only then close the connection
    // it was reading. The thread notices the flag after at most one 50 ms wait. libdbus wants a
    // private connection closed before its last reference goes.
    ~StubNotificationService()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_connection) {
            dbus_connection_close(m_connection);
            dbus_connection_unref(m_connection);
        }
    }
    bool isReady() const { return m_ready; }
    // Returns a copy made under the lock, so a test can look at it while the thread goes on
    // adding.
    std::vector<Received> received()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }

private:
    // Each turn waits up to 50 ms for traffic and then drains the queue, as one read can bring
    // several messages. It ends on the stop flag or when the bus disconnects. Messages other than
    // Notify are dropped without an answer.
    void serve()
    {
        while (!m_stop && dbus_connection_read_write(m_connection, 50)) {
            while (DBusMessage* message = dbus_connection_pop_message(m_connection)) {
                if (dbus_message_is_method_call(message, "org.freedesktop.Notifications", "Notify"))
                    answer(message);
                // A popped message belongs to the caller, so its reference is released here
                // whether it was answered or not.
                dbus_message_unref(message);
            }
        }
    }
    // Reads the string under the iterator and steps past it. An argument of another type gives an
    // empty string but is stepped over all the same, so the later ones keep their places. The
    // result is a copy, as the value points into the message.
    static std::string text(DBusMessageIter* iter)
    {
        const char* value = "";
        if (dbus_message_iter_get_arg_type(iter) == DBUS_TYPE_STRING) dbus_message_iter_get_basic(iter, &value);
        dbus_message_iter_next(iter);
        return value;
    }
    // Takes the arguments strictly by position, so each step has to match the order in which
    // Notify passes them. The call is stored before it is answered: a client that has its reply
    // can count on received() holding the call.
    void answer(DBusMessage* call)
    {
        Received got;
        DBusMessageIter args;
        if (dbus_message_iter_init(call, &args)) {
            got.appName = text(&args);
            dbus_message_iter_next(&args); // replaces id
            got.icon = text(&args);
            got.summary = text(&args);
            got.body = text(&args);
            dbus_message_iter_next(&args); // actions
            DBusMessageIter hints, entry, variant;
            dbus_message_iter_recurse(&args, &hints);
            // Each hint is a key with a variant. Reading the key moves the entry iterator on to
            // the variant, which has to be opened in its turn to reach the value.
            while (dbus_message_iter_get_arg_type(&hints) == DBUS_TYPE_DICT_ENTRY) {
                dbus_message_iter_recurse(&hints, &entry);
                std::string key = text(&entry);
                dbus_message_iter_recurse(&entry, &variant);
                if (key == "desktop-entry") got.desktopEntry = text(&variant);
                dbus_message_iter_next(&hints);
            }
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_received.push_back(got);
        }
        DBusMessage* reply = dbus_message_new_method_return(call);
        // Incremented before use, so the first id is 1 and 0 is not given out at the start.
        dbus_uint32_t id = ++m_lastId;
        dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
        dbus_connection_send(m_connection, reply, nullptr);
        // Sending only queues the reply; the flush writes it out now instead of leaving it for a
        // later turn of the loop.
        dbus_connection_flush(m_connection);
        dbus_message_unref(reply);
    }

    DBusConnection* m_connection = nullptr;
    bool m_ready = false;
    // Atomic because the destructor sets it while the thread is reading it.
    std::atomic<bool> m_stop {false};
    std::thread m_thread;
    // Guards m_received alone. m_lastId needs no lock, as only the serving thread touches it.
    std::mutex m_mutex;
    std::vector<Received> m_received;
    dbus_uint32_t m_lastId = 0;
};

// Counts the log lines that hold a text (SDL_Log is where every line goes).
class LogCounter {
public:
    // Saves the current output function before taking its place, so the destructor can put it
    // back. Counters that overlap must therefore end in the reverse order of their start.
    explicit LogCounter(std::string text) : m_text(std::move(text))
    {
        SDL_LogGetOutputFunction(&m_previous, &m_previousData);
        SDL_LogSetOutputFunction(&LogCounter::output, this);
    }
    ~LogCounter() { SDL_LogSetOutputFunction(m_previous, m_previousData); }
    int count() const { return m_count; }

private:
    static void output(void* self, int category, SDL_LogPriority priority, const char* message)
    {
        auto* counter = static_cast<LogCounter*>(self);
        if (std::string(message).find(counter->m_text) != std::string::npos) ++counter->m_count;
        // Passes the line on, so counting does not swallow the log. A line counts once however
        // often it holds the text.
        if (counter->m_previous) counter->m_previous(counter->m_previousData, category, priority, message);
    }
    std::string m_text;
    int m_count = 0;
    SDL_LogOutputFunction m_previous = nullptr;
    void* m_previousData = nullptr;
};

// Counts the answers of another notifier.
class AnswerCounter : public DesktopNotifier {
public:
    // The wrapped callback refers to this object, so the counter has to live until the last answer
    // is in. The test waits for both answers before it lets go.
    explicit AnswerCounter(std::shared_ptr<DesktopNotifier> inner) : m_inner(std::move(inner)) {}
    void show(const DesktopNotification& notification, Done done) override
    {
        m_inner->show(notification, [this, done](bool shown) {
            ++answers;
            if (done) done(shown);
        });
    }
    int answers = 0;

private:
    std::shared_ptr<DesktopNotifier> m_inner;
};

class DesktopNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override { loop.setDirectorEnabled(false); }

    // The shell gets plain pointers to the fixture's members, so it must not outlive the fixture.
    // Shells local to a test body meet that.
    DesktopShell::Options options(std::shared_ptr<DesktopNotifier> notifier)
    {
        DesktopShell::Options o;
        o.settings = &settings;
        o.clock = &clock;
        o.loop = &loop;
        o.documentsDir = tmp.path();
        o.headless = false;
        o.notifier = std::move(notifier);
        return o;
    }
    // Moves the clocks on and lets the loop run its timers.
    void pass(double seconds)
    {
        // The clock moves first, so that the one frame after it already sees the new time.
        clock.advance(seconds);
        loop.runFrame();
    }

    TempDir tmp;
    ScriptedSettings settings;
    // Declared before the loop, which is built from it.
    cocos2d::VirtualClock clock {1000.0};
    cocos2d::MainLoop loop {clock};
};

} // namespace

// The clock starts at 1000, so "barrier" is due at 1100 and "energyfull" at 2300. The first two
// steps reach 1099.5 and then exactly 1100, which puts the delivery between them.
TEST_F(DesktopNotificationsTest, ADueNotificationInTheBackgroundShowsOnTheDesktopOnTime)
{
    PrivateSessionBus bus(tmp.path());
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start (scripts/setup installs dbus-daemon)";
    StubNotificationService service(bus.address());
    ASSERT_TRUE(service.isReady());
    auto notifier = std::make_shared<DbusNotifier>(loop, DbusNotifier::Options {bus.address(), 20000});
    DesktopShell shell(options(notifier));
    std::vector<std::string> received;
    shell.setNotificationReceivedHandler([&](const LocalNotification& n) { received.push_back(n.key); });

    shell.scheduleLocalNotification("Your energy is full!", "energyfull", 1300);
    shell.scheduleLocalNotification("The barrier is open!", "barrier", 100);
    shell.setInBackground(true);
    // Nothing asks the shell while the game is in the background: its timer finds them due.
    pass(99.5);
    EXPECT_EQ(shell.badgeNumber(), 0) << "not due yet";
    pass(0.5);
    // The call crosses the bus to another thread, so frames are run until it has arrived instead
    // of checking once.
    ASSERT_TRUE(kitchen_test::runFramesUntil(loop, [&] { return service.received().size() == 1; }));
    StubNotificationService::Received shown = service.received().at(0);
    EXPECT_EQ(shown.appName, "Kitchen");
    EXPECT_EQ(shown.summary, "Kitchen");
    EXPECT_EQ(shown.icon, "org.kitchengame.Kitchen");
    EXPECT_EQ(shown.desktopEntry, "org.kitchengame.Kitchen");
    EXPECT_EQ(shown.body, "The barrier is open!");
    EXPECT_EQ(shell.badgeNumber(), 1);

    // Back in front: the pending one is cancelled, as the game does on its return.
    shell.setInBackground(false);
    // Needed for the last checks: the next step takes the clock from 1100 to 2400, past 2300, and
    // a notification left pending would add a second "energyfull" to the received list.
    EXPECT_TRUE(shell.cancelLocalNotification("energyfull"));
    pass(1300);
    // One that falls due in front goes to the game, not to the desktop.
    shell.scheduleLocalNotification("Your energy is full!", "energyfull", 10);
    pass(10);
    // The handler heard only the one that fell due in front. The "barrier" shown on the desktop
    // did not reach it, and the service still holds a single call.
    EXPECT_EQ(received, (std::vector<std::string> {"energyfull"}));
    EXPECT_EQ(service.received().size(), 1u);
}

// Each case has its own notifier and log counter, so "once" is counted per notifier. The clock and
// the documents folder carry over: the first case ends at 1020, and the second schedules for 1030
// and 1040.
TEST_F(DesktopNotificationsTest, WithoutANotificationServiceItIsSaidOnceAndTheGameGoesOn)
{
    struct Case {
        const char* name;
        bool busRuns;
    } cases[] = {{"a bus without the service", true}, {"no bus at all", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = tmp.mkdir(c.busRuns ? "bus" : "nobus");
        std::optional<PrivateSessionBus> bus;
        if (c.busRuns) bus.emplace(dir);
        // Nothing listens at this path, so connecting fails, whereas in the other case the bus
        // answers but nobody owns the service's name.
        std::string address = bus ? bus->address() : "unix:path=" + dir + "/no-bus-here";
        ASSERT_FALSE(address.empty());
        LogCounter said("no desktop notification service");
        auto counter = std::make_shared<AnswerCounter>(
            std::make_shared<DbusNotifier>(loop, DbusNotifier::Options {address, 20000}));
        {
            DesktopShell shell(options(counter));
            shell.setInBackground(true);
            shell.scheduleLocalNotification("one", "barrier", 10);
            shell.scheduleLocalNotification("two", "energyfull", 20);
            // Two steps make the notifications fall due in separate frames, so the notifier is
            // asked twice and must remember that it has already complained.
            pass(10);
            pass(10);
            EXPECT_TRUE(shell.scheduledLocalNotifications().empty()) << "both were delivered";
            // A notification that cannot be shown must still be answered, or this wait would run
            // out.
            ASSERT_TRUE(kitchen_test::runFramesUntil(loop, [&] { return counter->answers == 2; }));
        }
        EXPECT_EQ(said.count(), 1);
    }
}
