/*
 * Sends desktop notifications over the session bus from a worker thread, so that a slow or absent
 * service does not hold up the caller of show(). Requests wait in a queue; run() takes them one by
 * one in order, send() makes the Notify call and waits for the reply, and the result goes to the
 * main loop, which runs the done callback. The mutex guards the queue and the stop flag, while the
 * bus connection is used by the worker alone and needs no lock.
 */
#include "platform/shell/DbusNotifier.h"

#include <cstdlib>
#include <filesystem>

#include <dbus/dbus.h>

#include "base/ccMacros.h"
#include "loop/MainLoop.h"

using namespace cocos2d;

namespace kitchen {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

// libdbus aborts the process on a string that is not UTF-8: such a text keeps its ASCII only.
std::string validUtf8(const std::string& text)
{
    if (dbus_validate_utf8(text.c_str(), nullptr)) return text;
    std::string out = text.c_str();
    for (char& c : out)
        if ((unsigned char)c >= 0x80) c = '?';
    return out;
}

bool appendString(DBusMessageIter* iter, const std::string& text)
{
    std::string valid = validUtf8(text);
    const char* value = valid.c_str();
    // libdbus wants the address of the char pointer and copies the text into the message, so the
    // local string may go away afterwards.
    return dbus_message_iter_append_basic(iter, DBUS_TYPE_STRING, &value);
}

} // namespace

// A private connection to the bus: closed by its owner, never shared with SDL's.
class DbusNotifier::Connection {
public:
    explicit Connection(DBusConnection* connection) : m_connection(connection) {}
    ~Connection()
    {
        // libdbus requires a private connection to be closed before its last reference is dropped.
        dbus_connection_close(m_connection);
        dbus_connection_unref(m_connection);
    }
    DBusConnection* get() const { return m_connection; }

private:
    DBusConnection* m_connection;
};

DbusNotifier::DbusNotifier(MainLoop& loop, Options options)
    : m_loop(loop), m_options(std::move(options)), m_alive(std::make_shared<bool>(true))
{
    dbus_threads_init_default();
    // Started in the body, not in the initialiser list, because run() uses the other members and
    // they must be built first.
    m_worker = std::thread([this] { run(); });
}

// Requests still queued are dropped and their done callbacks never run. The join can last as long
// as a call already waiting for its reply. The alive flag is a plain bool, so destroy the notifier
// on the thread that runs the loop's posted work.
DbusNotifier::~DbusNotifier()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_requests.clear();
    }
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
    *m_alive = false;
}

std::string DbusNotifier::sessionBusAddress()
{
    // The environment's address wins; otherwise the usual socket is tried, so /run/user/1000 gives
    // "unix:path=/run/user/1000/bus". Passing ec keeps exists() from throwing on an unreadable
    // folder.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return address;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return {};
    std::error_code ec;
    std::filesystem::path socket = std::filesystem::path(runtime) / "bus";
    if (!std::filesystem::exists(socket, ec)) return {};
    return "unix:path=" + socket.string();
}

void DbusNotifier::show(const DesktopNotification& notification, Done done)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping) return;
        m_requests.push_back({notification, std::move(done)});
    }
    m_wake.notify_one();
}

void DbusNotifier::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_stopping || !m_requests.empty(); });
        if (m_stopping) break;
        Request request = std::move(m_requests.front());
        m_requests.pop_front();
        // The lock is released while sending, so show() can go on queueing during a slow call.
        lock.unlock();
        bool shown = send(request.notification);
        if (request.done) {
            // The posted task holds only a weak reference to the flag, so a result that reaches
            // the loop after the notifier is gone is discarded.
            std::weak_ptr<bool> alive = m_alive;
            m_loop.post([alive, done = std::move(request.done), shown] {
                if (auto flag = alive.lock(); flag && *flag) done(shown);
            });
        }
        lock.lock();
    }
    lock.unlock();
    // Closed here, on the thread that used it, before the destructor's join returns.
    m_connection.reset();
}

bool DbusNotifier::send(const DesktopNotification& notification)
{
    DBusError error;
    dbus_error_init(&error);
    // A connection lost since the last notification is dropped here and opened again just below,
    // so a restarted bus is picked up without any retry loop.
    if (m_connection && !dbus_connection_get_is_connected(m_connection->get())) m_connection.reset();
    if (!m_connection) {
        std::string address = m_options.address.empty() ? sessionBusAddress() : m_options.address;
        if (address.empty()) return false;
        DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
        if (!connection) {
            dbus_error_free(&error);
            return false;
        }
        m_connection = std::make_unique<Connection>(connection);
        // Keeps libdbus from ending the whole process when the bus goes away.
        dbus_connection_set_exit_on_disconnect(connection, FALSE);
        if (!dbus_bus_register(connection, &error)) {
            dbus_error_free(&error);
            m_connection.reset();
            return false;
        }
    }

    DBusMessage* call = dbus_message_new_method_call(kService, kPath, kService, "Notify");
    if (!call) return false;
    DBusMessageIter args;
    dbus_message_iter_init_append(call, &args);
    dbus_uint32_t replaces = 0;
    dbus_int32_t expires = -1; // the service's default
    // The arguments must follow Notify's signature, susssasa{sv}i, in this exact order. A replaces
    // value of 0 asks for a new notification instead of updating an earlier one.
    bool ok = appendString(&args, notification.appName)
        && dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces)
        && appendString(&args, notification.icon) && appendString(&args, notification.summary)
        && appendString(&args, notification.body);
    DBusMessageIter actions, hints, entry, variant;
    // The actions array is empty but still has to be written, since the signature has a place for
    // it.
    ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions)
        && dbus_message_iter_close_container(&args, &actions);
    ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints);
    if (ok && !notification.desktopEntry.empty()) {
        // A hint nests three deep: a dict entry holding the key and a variant, which holds the
        // string. Containers must be closed from the inside out before the next argument is added.
        ok = dbus_message_iter_open_container(&hints, DBUS_TYPE_DICT_ENTRY, nullptr, &entry)
            && appendString(&entry, "desktop-entry")
            && dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &variant)
            && appendString(&variant, notification.desktopEntry)
            && dbus_message_iter_close_container(&entry, &variant)
            && dbus_message_iter_close_container(&hints, &entry);
    }
    ok = ok && dbus_message_iter_close_container(&args, &hints)
        && dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &expires);
    if (!ok) {
        dbus_message_unref(call);
        return false;
    }
    // Blocks the worker for up to timeoutMs. An error reply also comes back as null, so true means
    // that the service accepted the notification.
    DBusMessage* reply
        = dbus_connection_send_with_reply_and_block(m_connection->get(), call, m_options.timeoutMs, &error);
    dbus_message_unref(call);
    if (!reply) {
        // No service (or one that does not answer): the caller decides what to say.
        dbus_error_free(&error);
        return false;
    }
    dbus_message_unref(reply);
    return true;
}

} // namespace kitchen
