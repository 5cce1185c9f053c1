/*
 * Puts up alerts, keeps and delivers scheduled reminders, opens addresses and answers questions
 * about the device. The reminder calls start by running deliverDueNotifications, which takes due
 * entries out of the store, hands them to the desktop or the received handler and arms one loop
 * timer for what is left; that timer runs the same method again. Alerts stay retained in m_alerts
 * until an answer closes them. Timer and notifier callbacks hold m_alive weakly and stop when the
 * shell is gone. Collaborators not given in the options are looked up at the time of use.
 */
#include "platform/shell/DesktopShell.h"
#include "base/CCLogPriority.h"

#include <algorithm>
#include <cstdlib>

#include <sys/utsname.h>

#include "base/ccMacros.h"
#include "director/CCDirector.h"
#include "loop/MainLoop.h"
#include "loop/SystemClock.h"
#include "platform/CCApplication.h"
#include "platform/CCFileUtils.h"
#include "platform/CCLanguage.h"
#include "platform/settings/SettingKeys.h"
#include "platform/settings/Settings.h"
#include "platform/shell/AlertOverlay.h"
#include "platform/shell/DbusNotifier.h"

using namespace cocos2d;

namespace kitchen {

namespace {

// Above anything a game might hang under its own notification node.
const int kShellHostZOrder = 1 << 29;
// The longest the notification timer waits before it looks at the wall clock again: the
// loop's timers run on uptime, which stands still while the machine sleeps.
const double kLongestTimerWait = 60.0;

// Strips spaces and tabs at both ends; text made of nothing else comes back empty, which
// preferredLanguages relies on to drop blank items.
std::string trimSpaces(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

} // namespace

const char* const DesktopShell::kAppVersion = KITCHEN_VERSION;

DesktopShell::DesktopShell() : DesktopShell(Options()) {}

DesktopShell::DesktopShell(Options options)
    : m_options(std::move(options)), m_alive(std::make_shared<DesktopShell*>(this)), m_host(kShellHostZOrder)
{
}

DesktopShell::~DesktopShell()
{
    // A timer left on the loop finds no shell and does nothing.
    *m_alive = nullptr;
    // Only reach for the director when it still holds our nodes: asking for it otherwise
    // would build a new one (for example after the tests purged it).
    for (AlertOverlay* overlay : m_alerts) {
        overlay->removeFromParentAndCleanup(true);
        // One count is the shell's own, taken in showAlert. A higher count after leaving the
        // parent means something else still holds the overlay.
        if (overlay->retainCount() > 1) overlay->detachTouch();
        overlay->release();
    }
    m_alerts.clear();
}

const Settings& DesktopShell::settings() const { return m_options.settings ? *m_options.settings : Settings::shared(); }

double DesktopShell::now() const
{
    // Fire times are saved as wall-clock seconds, so each branch returns wall time and never the
    // loop's uptime.
    if (m_options.clock) return m_options.clock->wallTime();
    if (CCApplication* app = CCApplication::sharedApplication()) {
        if (Clock* clock = app->getClock()) return clock->wallTime();
    }
    static SystemClock systemClock;
    return systemClock.wallTime();
}

bool DesktopShell::isHeadless() const
{
    // An explicit option wins over the application's loop; with neither, the shell counts as
    // having a window.
    if (m_options.headless) return *m_options.headless;
    if (CCApplication* app = CCApplication::sharedApplication()) {
        if (MainLoop* loop = app->getMainLoop()) return loop->isHeadless();
    }
    return false;
}

// ---- alerts ----

void DesktopShell::showAlert(const AlertRequest& request, AlertCompletion completion)
{
    cocos2d::CCLogInfo("shell: alert \"%s\" (%d button%s)", request.title.c_str(), request.buttonCount(),
          request.buttonCount() == 1 ? "" : "s");
    auto shared = std::make_shared<AlertCompletion>(std::move(completion));
    AlertOverlay* overlay = AlertOverlay::create(request, [this, shared](AlertOverlay* o, int index) {
        // Closed before the answer is passed on, so a completion that counts or opens alerts no
        // longer finds this one in m_alerts.
        closeAlert(o);
        if (*shared) (*shared)(index);
    });
    if (!overlay) {
        CCLOG("shell: could not build the alert overlay");
        return;
    }
    // The list needs a reference of its own, because the parent's goes away when the overlay is
    // removed; closeAlert or the destructor gives it back.
    overlay->retain();
    m_alerts.push_back(overlay);
    // The count after the push is the z-order: 1 for the first alert, 2 for the second. If the
    // first closes and another opens, it gets 2 as well, and cocos2d draws equal orders by
    // arrival, so the newest is still on top.
    m_host.node()->addChild(overlay, (int)m_alerts.size());
    overlay->attachTouch();
}

void DesktopShell::closeAlert(AlertOverlay* overlay)
{
    auto it = std::find(m_alerts.begin(), m_alerts.end(), overlay);
    // An overlay no longer listed has had its reference released already, so a second close must
    // not go further.
    if (it == m_alerts.end()) return;
    m_alerts.erase(it);
    overlay->detachTouch();
    overlay->removeFromParentAndCleanup(true);
    overlay->release();
}

// ---- local notifications ----

LocalNotificationStore& DesktopShell::store()
{
    if (!m_store) {
        std::string dir = m_options.documentsDir.empty() ? CCFileUtils::sharedFileUtils()->getWritablePath()
                                                         : m_options.documentsDir;
        // The file name is appended directly, so "/tmp/save" has to become "/tmp/save/" first.
        if (!dir.empty() && dir.back() != '/') dir += '/';
        m_store = std::make_unique<LocalNotificationStore>(dir + LocalNotificationStore::kFileName);
    }
    return *m_store;
}

MainLoop* DesktopShell::loop() const
{
    if (m_options.loop) return m_options.loop;
    CCApplication* app = CCApplication::sharedApplication();
    return app ? app->getMainLoop() : nullptr;
}

void DesktopShell::armTimer()
{
    MainLoop* current = loop();
    // A timer of another loop went with it (or stays there, finding the shell moved on).
    if (m_timer && current && current->serial() == m_timerLoop) current->cancel(m_timer);
    m_timer = 0;
    m_timerLoop = current ? current->serial() : 0;
    const std::vector<LocalNotification>& pending = store().pending();
    if (!current || pending.empty()) return;
    // The store keeps the order of scheduling, not of time, so the earliest entry has to be
    // searched for.
    double next = pending.front().fireTime;
    for (const LocalNotification& n : pending) next = std::min(next, n.fireTime);
    // A reminder 150 s away is reached by waits of 60, 60 and 30 s, and one already overdue gives
    // a wait of 0.
    double wait = std::clamp(next - now(), 0.0, kLongestTimerWait);
    std::weak_ptr<DesktopShell*> alive = m_alive;
    m_timer = current->postDelayed(wait, [alive] {
        auto shell = alive.lock();
        if (!shell || !*shell) return;
        (*shell)->m_timer = 0;
        (*shell)->deliverDueNotifications();
    });
}

std::vector<LocalNotification> DesktopShell::deliverDueNotifications()
{
    // Due entries leave the store before any handler runs, so a handler that calls back into the
    // shell does not get them a second time.
    std::vector<LocalNotification> due = store().deliverDue(now());
    for (const LocalNotification& n : due) {
        cocos2d::CCLogInfo("shell: local notification \"%s\" fired", n.key.c_str());
        if (m_background) {
            showOnDesktop(n);
        } else if (m_received) {
            m_received(n);
        }
    }
    // Needed even when nothing was due: a capped wait ends early and the rest must be armed again.
    armTimer();
    return due;
}

void DesktopShell::showOnDesktop(const LocalNotification& n)
{
    // Built at the first reminder that fires in the background and then kept in the options for
    // later ones.
    if (!m_options.notifier && !isHeadless()) {
        if (MainLoop* current = loop()) m_options.notifier = std::make_shared<DbusNotifier>(*current, DbusNotifier::Options());
    }
    if (!m_options.notifier) return;
    DesktopNotification shown;
    shown.appName = kAppName;
    shown.icon = kDesktopId;
    shown.desktopEntry = kDesktopId;
    shown.summary = kAppName;
    shown.body = n.text;
    std::weak_ptr<DesktopShell*> alive = m_alive;
    m_options.notifier->show(shown, [alive](bool ok) {
        auto shell = alive.lock();
        if (ok || !shell || !*shell || (*shell)->m_serviceMissingSaid) return;
        (*shell)->m_serviceMissingSaid = true;
        CCLOG("shell: no desktop notification service answers on the session bus; reminders are only logged");
    });
}

void DesktopShell::scheduleLocalNotification(const std::string& text, const std::string& key, double seconds)
{
    // Older reminders that are due go out first, so they are not mixed with the new one.
    deliverDueNotifications();
    LocalNotification n;
    n.key = key;
    n.text = text;
    n.fireTime = now() + seconds;
    n.badge = 1;
    store().schedule(n);
    // The delivery above armed the timer for the old list. With one pending in 50 s and a new one
    // in 10 s, the wait must shrink to 10.
    armTimer();
    cocos2d::CCLogInfo("shell: local notification \"%s\" scheduled in %.0f s", key.c_str(), seconds);
}

bool DesktopShell::cancelLocalNotification(const std::string& key)
{
    // A reminder whose time has come is delivered here rather than cancelled, and the result is
    // then false unless another pending one has the same key.
    deliverDueNotifications();
    bool cancelled = store().cancel(key);
    armTimer();
    return cancelled;
}

std::vector<LocalNotification> DesktopShell::scheduledLocalNotifications()
{
    deliverDueNotifications();
    return store().pending();
}

void DesktopShell::setBadgeNumber(int number)
{
    // Delivery sets the badge too, so it has to come first for the number given here to stand.
    deliverDueNotifications();
    store().setBadge(number);
}

int DesktopShell::badgeNumber()
{
    deliverDueNotifications();
    return store().badge();
}

// ---- addresses ----

bool DesktopShell::openURL(const std::string& url)
{
    // Options are gathered anew at each call, so a changed setting applies to the next address.
    UrlOpener::Options o;
    o.headless = isHeadless();
    o.enabled = settings().getBool(setting::kOpenUrls, true);
    o.env = m_options.env;
    o.launcher = m_options.launcher;
    return UrlOpener(std::move(o)).open(url);
}

// ---- device ----

std::vector<std::string> DesktopShell::preferredLanguages() const
{
    std::string list = settings().get(setting::kLanguages);
    std::vector<std::string> out;
    size_t start = 0;
    // The bound includes the size so that a trailing comma yields one last empty item, which is
    // dropped: "en, ,de," gives "en" and "de".
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        std::string item
            = trimSpaces(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!item.empty()) out.push_back(item);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (out.empty()) out = defaultPreferredLanguages();
    return out;
}

std::string DesktopShell::systemVersion() const
{
    // The setting overrides the kernel release; "0" is returned only when uname fails as well.
    std::string v = settings().get(setting::kSystemVersion);
    if (!v.empty()) return v;
    struct utsname u {};
    if (uname(&u) == 0) return u.release;
    return "0";
}

std::string DesktopShell::storeId() const { return std::to_string(settings().getNumber(setting::kStoreId)); }
std::string DesktopShell::storeHost() const { return settings().get(setting::kStoreHost); }
std::string DesktopShell::legacyStoreHost() const { return settings().get(setting::kStoreLegacyHost); }
std::string DesktopShell::platformName() const { return settings().get(setting::kPlatformName); }

} // namespace kitchen
