#pragma once

#include <string>
#include <vector>

#include "platform/shell/LocalNotification.h"

namespace kitchen {

// The scheduled local notifications and the icon badge, kept in a small JSON file so they
// survive the process (the game schedules them when it goes to the background):
//   { "badge": 1, "notifications": [ { "key": "energyfull", "text": "...",
//                                      "fireTime": 1767229200.0, "badge": 1 } ] }
// Every change is written at once (atomically). A missing file is an empty store; a
// corrupt one is logged and replaced at the next change. With an empty path the store
// lives in memory only.
class LocalNotificationStore {
public:
    static constexpr const char* kFileName = "local_notifications.json";

    explicit LocalNotificationStore(std::string path);

    const std::string& path() const { return m_path; }

    // Appended after the pending ones (same key allowed: cancel first to replace).
    void schedule(const LocalNotification& notification);
    // Removes the first pending notification with the key; false when none has it.
    bool cancel(const std::string& key);
    // Takes every notification due at `now` out of the schedule (in order) and sets the
    // badge to the badge number of the last one; returns them.
    std::vector<LocalNotification> deliverDue(double now);

    const std::vector<LocalNotification>& pending() const { return m_pending; }
    int badge() const { return m_badge; }
    void setBadge(int number);

private:
    void load();
    bool save() const;

    std::string m_path;
    std::vector<LocalNotification> m_pending;
    int m_badge = 0;
};

} // namespace kitchen
