#pragma once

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
} // namespace cocos2d

namespace kitchen {

class AlertOverlay;
class Settings;

// The real shell on a Linux desktop (and in headless runs):
// - alerts are AlertOverlay nodes under the director's notification node, newest on top;
// - local notifications and the badge live in Documents/local_notifications.json; a
//   notification whose time has passed is delivered (badge set, line logged) the next time
//   the shell looks at the schedule;
// - addresses go through UrlOpener (xdg-open on a desktop, never in headless runs);
// - languages, system version, store identifier and host names, platform name come from the
//   settings, with the environment and the kernel release as fall-backs.
class DesktopShell : public Shell {
public:
    // The project version (CMakeLists.txt), as --version prints it.
    static const char* const kAppVersion;

    struct Options {
        // Null: Settings::shared() at each use.
        const Settings* settings = nullptr;
        // Null: the running application's clock, else the system clock.
        const cocos2d::Clock* clock = nullptr;
        // "": the file utilities' writable path, read when the schedule is first used.
        std::string documentsDir;
        // Unset: headless when the running application's loop is.
        std::optional<bool> headless;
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

    Options m_options;
    std::unique_ptr<LocalNotificationStore> m_store;
    OverlayHost m_host;
    std::vector<AlertOverlay*> m_alerts; // retained
};

} // namespace kitchen
