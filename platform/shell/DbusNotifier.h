#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/shell/DesktopNotifier.h"

namespace cocos2d {
class MainLoop;
}

namespace kitchen {

// Shows notifications through the freedesktop notification service
// (org.freedesktop.Notifications) on a D-Bus session bus. The bus is spoken to on a worker
// thread of its own, over a private connection made at the first notification (and made
// again after the bus went away), so the game never waits for the bus; the answers come back
// on the main loop. Without a bus or a service a notification is refused (done(false)), never
// queued for later.
class DbusNotifier : public DesktopNotifier {
public:
    struct Options {
        // The bus address; "" is the user's session bus (DBUS_SESSION_BUS_ADDRESS, else
        // $XDG_RUNTIME_DIR/bus). No bus is ever started.
        std::string address;
        // How long a call may wait for the service.
        int timeoutMs = 5000;
    };

    DbusNotifier(cocos2d::MainLoop& loop, Options options);
    // Waits for the call under way (at most the timeout); requests not yet sent are dropped.
    ~DbusNotifier() override;

    void show(const DesktopNotification& notification, Done done) override;

    // The address a session bus is reached at, "" when the environment names none.
    static std::string sessionBusAddress();

private:
    struct Request {
        DesktopNotification notification;
        Done done;
    };
    class Connection;

    void run();
    bool send(const DesktopNotification& notification);

    cocos2d::MainLoop& m_loop;
    Options m_options;
    // Answers posted to the loop check it: the notifier may be gone when they run.
    std::shared_ptr<bool> m_alive;
    std::unique_ptr<Connection> m_connection; // the worker's only
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Request> m_requests;
    bool m_stopping = false;
    std::thread m_worker;
};

} // namespace kitchen
