#pragma once

#include <functional>
#include <string>

namespace kitchen {

// One notification for the desktop's notification service: who sends it (the application's
// name, its icon-theme name and desktop entry) and what it says.
struct DesktopNotification {
    std::string appName;
    std::string icon;
    std::string desktopEntry;
    std::string summary;
    std::string body;
};

// The desktop's notification service as the shell sees it. DbusNotifier talks to the
// freedesktop notification service on the session bus; tests give their own.
class DesktopNotifier {
public:
    // Receives, on the main thread, whether a notification service took the notification.
    using Done = std::function<void(bool shown)>;

    virtual ~DesktopNotifier() = default;

    // Hands the notification over without waiting for the service; done may be null.
    virtual void show(const DesktopNotification& notification, Done done) = 0;
};

} // namespace kitchen
