#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell/LocalNotificationStore.h"
#include "platform/shell/OverlayHost.h"
#include "platform/shell/Shell.h"
#include "platform/shell/UrlOpener.h"

namespace cocos2d {
class CCNode;
class Clock;
class MainLoop;
} // namespace cocos2d

namespace kitchen {

class AlertOverlay;
class DesktopNotifier;
class Settings;

// The real shell on a Linux desktop (and in headless runs):
// - alerts are AlertOverlay nodes under the director's notification node, newest on top;
// - local notifications and the badge live in Documents/local_notifications.json; a timer on
//   the main loop delivers each at its time (badge set, line logged): while the game is in
//   the background it shows on the desktop (DesktopNotifier: the notification service on the
//   session bus) with the game's name and icon, while it runs in front it goes to the
//   received handler. Without a notification service that is said once and only the log
//   line remains;
// - addresses go through UrlOpener (xdg-open on a desktop, never in headless runs);
// - languages, system version, store identifier and host names, platform name come from the
//   settings, with the environment and the kernel release as fall-backs.
class DesktopShell : public Shell {
public:
    // The project version (CMakeLists.txt), as --version prints it.
    static const char* const kAppVersion;
    // The name and the desktop entry (and icon) id the desktop knows the game by.
    static constexpr const char* kAppName = "Kitchen";
    static constexpr const char* kDesktopId = "org.kitchengame.Kitchen";

    struct Options {
        // Null: Settings::shared() at each use.
        const Settings* settings = nullptr;
        // Null: the running application's clock, else the system clock.
        const cocos2d::Clock* clock = nullptr;
        // "": the file utilities' writable path, read when the schedule is first used.
        std::string documentsDir;
        // Unset: headless when the running application's loop is.
        std::optional<bool> headless;
        // Null: the running application's loop, whose timers deliver due notifications.
        cocos2d::MainLoop* loop = nullptr;
        // Null: the session bus's notification service in a window, none headless (a
        // headless run never reaches the desktop).
        std::shared_ptr<DesktopNotifier> notifier;
        // Tests: how xdg-open is started and where the desktop variables are read.
        UrlOpener::Launcher launcher;
        UrlOpener::EnvironmentReader env;
    };

    DesktopShell();
    explicit DesktopShell(Options options);
    ~DesktopShell() override;

    void showAlert(const AlertRequest& request, AlertCompletion completion) override;
    int openAlertCount() const override { return (int)m_alerts.size(); }
    // The open alerts, oldest first.
    const std::vector<AlertOverlay*>& openAlerts() const { return m_alerts; }

    void scheduleLocalNotification(const std::string& text, const std::string& key, double seconds) override;
    bool cancelLocalNotification(const std::string& key) override;
    std::vector<LocalNotification> scheduledLocalNotifications() override;
    void setBadgeNumber(int number) override;
    int badgeNumber() override;
    void setInBackground(bool background) override { m_background = background; }
    void setNotificationReceivedHandler(ReceivedHandler handler) override { m_received = std::move(handler); }
    // Delivers the notifications that are due now; returns them.
    std::vector<LocalNotification> deliverDueNotifications();

    bool openURL(const std::string& url) override;

    std::vector<std::string> preferredLanguages() const override;
    std::string systemVersion() const override;
    std::string appVersion() const override { return kAppVersion; }
    std::string storeId() const override;
    std::string storeHost() const override;
    std::string legacyStoreHost() const override;
    std::string platformName() const override;

    bool isHeadless() const;

private:
    const Settings& settings() const;
    double now() const;
    LocalNotificationStore& store();
    void closeAlert(AlertOverlay* overlay);
    cocos2d::MainLoop* loop() const;
    // Sets the timer for the next pending notification (none when nothing is pending).
    void armTimer();
    void showOnDesktop(const LocalNotification& notification);

    Options m_options;
    std::unique_ptr<LocalNotificationStore> m_store;
    bool m_background = false;
    ReceivedHandler m_received;
    // The loop the timer runs on (its serial) and its id (0: none).
    uint64_t m_timerLoop = 0;
    uint64_t m_timer = 0;
    // Timers and answers check it: the shell may be gone when they run.
    std::shared_ptr<DesktopShell*> m_alive;
    bool m_serviceMissingSaid = false;
    OverlayHost m_host;
    std::vector<AlertOverlay*> m_alerts; // retained
};

} // namespace kitchen
