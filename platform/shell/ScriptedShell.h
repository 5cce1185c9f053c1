#pragma once

#include <string>
#include <vector>

#include "platform/shell/LocalNotificationStore.h"
#include "platform/shell/Shell.h"

namespace kitchen {

// The shell for tests: records every alert and opened address, keeps notifications in
// memory on a clock the test sets, and answers device questions with values the test
// chooses. Alerts stay open until the test presses one of their buttons.
class ScriptedShell : public Shell {
public:
    struct OpenAlert {
        AlertRequest request;
        AlertCompletion completion;
    };

    ScriptedShell() : m_store("") {}

    void showAlert(const AlertRequest& request, AlertCompletion completion) override
    {
        m_shownAlerts.push_back(request);
        m_open.push_back({request, std::move(completion)});
    }
    int openAlertCount() const override { return (int)m_open.size(); }
    const std::vector<OpenAlert>& openAlerts() const { return m_open; }
    // Every alert ever shown, in order.
    const std::vector<AlertRequest>& shownAlerts() const { return m_shownAlerts; }
    // Presses a button of the top alert (it closes first, then its completion runs).
    // False when no alert is open or the button does not exist.
    bool pressButton(int index)
    {
        if (m_open.empty() || index < 0 || index >= m_open.back().request.buttonCount()) return false;
        OpenAlert top = std::move(m_open.back());
        m_open.pop_back();
        if (top.completion) top.completion(index);
        return true;
    }

    void scheduleLocalNotification(const std::string& text, const std::string& key, double seconds) override
    {
        deliverDue();
        m_store.schedule({key, text, m_now + seconds, 1});
    }
    bool cancelLocalNotification(const std::string& key) override
    {
        deliverDue();
        return m_store.cancel(key);
    }
    std::vector<LocalNotification> scheduledLocalNotifications() override
    {
        deliverDue();
        return m_store.pending();
    }
    void setBadgeNumber(int number) override
    {
        deliverDue();
        m_store.setBadge(number);
    }
    int badgeNumber() override
    {
        deliverDue();
        return m_store.badge();
    }
    void setInBackground(bool background) override { m_background = background; }
    bool isInBackground() const { return m_background; }
    void setNotificationReceivedHandler(ReceivedHandler handler) override { m_received = std::move(handler); }
    void setNow(double wallTime) { m_now = wallTime; }
    double now() const { return m_now; }
    const std::vector<LocalNotification>& firedNotifications() const { return m_fired; }
    // Those of them that fell due in the background, as the desktop would have shown them.
    const std::vector<LocalNotification>& shownOnDesktop() const { return m_shown; }

    bool hasUserNotificationSettings() const override { return userNotificationSettings; }
    void registerUserNotificationSettings(int types) override
    {
        m_registrations.push_back("user settings " + std::to_string(types));
    }
    void registerForRemoteNotifications() override { m_registrations.push_back("remote"); }
    void registerForRemoteNotificationTypes(int types) override
    {
        m_registrations.push_back("remote types " + std::to_string(types));
    }
    void setMinimumBackgroundFetchInterval() override { m_registrations.push_back("background fetch minimum"); }
    // Every notification registration, in order.
    const std::vector<std::string>& registrations() const { return m_registrations; }
    bool userNotificationSettings = true;

    // Accepted addresses are recorded as the web address they map to.
    bool openURL(const std::string& url) override;
    const std::vector<std::string>& openedUrls() const { return m_opened; }
    const std::vector<std::string>& refusedUrls() const { return m_refused; }

    std::vector<std::string> preferredLanguages() const override { return languages; }
    std::string systemVersion() const override { return version; }
    std::string appVersion() const override { return applicationVersion; }
    std::string storeId() const override { return store; }
    std::string storeHost() const override { return host; }
    std::string legacyStoreHost() const override { return legacyHost; }
    std::string platformName() const override { return platform; }

    std::vector<std::string> languages {"en"};
    std::string version = "8.0";
    std::string applicationVersion = "1.0.0";
    std::string store = "0";
    std::string host = "itunes.apple.com";
    std::string legacyHost = "ax.itunes.apple.com";
    std::string platform = "ios";

private:
    void deliverDue()
    {
        for (LocalNotification& n : m_store.deliverDue(m_now)) {
            if (m_background) {
                m_shown.push_back(n);
            } else if (m_received) {
                m_received(n);
            }
            m_fired.push_back(std::move(n));
        }
    }

    std::vector<OpenAlert> m_open;
    std::vector<AlertRequest> m_shownAlerts;
    LocalNotificationStore m_store;
    std::vector<LocalNotification> m_fired;
    std::vector<LocalNotification> m_shown;
    bool m_background = false;
    ReceivedHandler m_received;
    double m_now = 0;
    std::vector<std::string> m_opened;
    std::vector<std::string> m_refused;
    std::vector<std::string> m_registrations;
};

} // namespace kitchen
