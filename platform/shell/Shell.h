#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell/LocalNotification.h"

namespace kitchen {

// A modal alert: a title, a message and one or two buttons. Button 0 is the cancel
// button (shown first); button 1 the optional other button.
struct AlertRequest {
    std::string title;
    std::string message;
    std::string cancelTitle;
    std::optional<std::string> otherTitle;
    // The button that gives the alert's main answer ("Yes", "Buy"), drawn as the main one (the
    // game's alerts put it first; the store's purchase question has Cancel first and Buy second).
    int mainButton = 0;

    int buttonCount() const { return otherTitle ? 2 : 1; }
};

// The device shell the game talks to: alerts, local notifications and the icon badge,
// opening addresses, and what the device says about itself. DesktopShell is the real
// implementation (engine overlay alerts, a notification file in the documents folder,
// xdg-open); ScriptedShell records everything for tests.
//
// Main thread only.
class Shell {
public:
    // Receives the index of the pressed button (0 = cancel button).
    using AlertCompletion = std::function<void(int buttonIndex)>;

    virtual ~Shell() = default;

    // Shows the alert on top of everything, including earlier alerts, and calls the
    // completion once when a button is pressed (then the alert is gone).
    virtual void showAlert(const AlertRequest& request, AlertCompletion completion) = 0;
    virtual int openAlertCount() const = 0;

    // Local notifications fire `seconds` from now (wall clock) and set the icon badge to
    // their badge number when they fire. Scheduling never replaces: cancel first.
    virtual void scheduleLocalNotification(const std::string& text, const std::string& key, double seconds) = 0;
    // Cancels the first scheduled notification with that key; false when none has it.
    virtual bool cancelLocalNotification(const std::string& key) = 0;
    // Pending notifications in scheduling order (those already due are delivered first).
    virtual std::vector<LocalNotification> scheduledLocalNotifications() = 0;
    // Whether the application runs in the background (sent there, e.g. its window minimised).
    // A notification that falls due meanwhile is shown by the desktop; one that falls due
    // while the application runs in front goes to the received handler instead.
    virtual void setInBackground(bool background) = 0;
    using ReceivedHandler = std::function<void(const LocalNotification& notification)>;
    virtual void setNotificationReceivedHandler(ReceivedHandler handler) = 0;
    virtual void setBadgeNumber(int number) = 0;
    virtual int badgeNumber() = 0;

    // Permission to notify the player: the types (kNotifyAlert | kNotifyBadge | kNotifySound)
    // asked for, and remote (push) notifications. A desktop has per-type settings, no push
    // service and no background fetch, so the registrations below change nothing there;
    // ScriptedShell records them.
    static constexpr int kNotifyBadge = 1;
    static constexpr int kNotifySound = 2;
    static constexpr int kNotifyAlert = 4;
    virtual bool hasUserNotificationSettings() const { return true; }
    virtual void registerUserNotificationSettings(int types) {}
    virtual void registerForRemoteNotifications() {}
    // For shells without per-type settings.
    virtual void registerForRemoteNotificationTypes(int types) {}
    // Lets the system wake the game for background fetches as often as it allows.
    virtual void setMinimumBackgroundFetchInterval() {}

    // Validates, logs and opens an address; false when it is refused.
    virtual bool openURL(const std::string& url) = 0;

    // Preferred languages, most preferred first ("zh-Hant-TW", "en").
    virtual std::vector<std::string> preferredLanguages() const = 0;
    // The system version as text ("6.1.0"); read it as a number with versionNumber.
    virtual std::string systemVersion() const = 0;
    // The application's short version string ("1.0.0").
    virtual std::string appVersion() const = 0;
    // The product's store identifier (decimal text) and the store's host names.
    virtual std::string storeId() const = 0;
    virtual std::string storeHost() const = 0;
    virtual std::string legacyStoreHost() const = 0;
    // The platform name reported to the game's services.
    virtual std::string platformName() const = 0;

    // The shared shell: a DesktopShell unless one was installed.
    static Shell& shared();
    // Installs a shell (null: back to a default DesktopShell on next use) and makes the
    // engine's preferred-language query ask it.
    static void setShared(std::unique_ptr<Shell> shell);

    // The leading number of a version text: "8.1.2" -> 8.1, "6.1.0-18-amd64" -> 6.1,
    // "" or "abc" -> 0.
    static float versionNumber(const std::string& version);
};

} // namespace kitchen
