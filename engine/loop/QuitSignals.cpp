#include "loop/QuitSignals.h"

#include <SDL.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <ctime>

#include "platform/TemporaryFileList.h"

namespace cocos2d {

namespace {

// What the handler keeps: the first signal, when it came (monotonic nanoseconds, 0 until
// then) and how many came. Lock-free atomics only: the handler may run on any thread, two at
// once for two signals.
std::atomic<int> g_received {0};
std::atomic<int64_t> g_firstAt {0};
std::atomic<int> g_count {0};
std::atomic<int64_t> g_graceNanos {0};

const int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kRequestsInABurst = 2;

int64_t monotonicNanos()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Never 0, which means "no signal yet".
    return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec + 1;
}

void onQuitSignal(int signal)
{
    const int64_t now = monotonicNanos();
    const int count = g_count.fetch_add(1) + 1;
    if (count == 1) {
        g_firstAt.store(now);
        g_received.store(signal);
        return;
    }
    // A signal on another thread may still be noting the first: then it is the same moment.
    const int64_t first = g_firstAt.load();
    const int64_t since = first == 0 || now < first ? 0 : now - first;
    if (count <= kRequestsInABurst && since < g_graceNanos.load()) {
        int none = 0;
        g_received.compare_exchange_strong(none, signal);
        return;
    }
    // Asked again: the game ends now. What is half written goes first, so every record is
    // either in place whole or as it was; then the signal, unhandled, ends the process as
    // soon as this handler returns.
    TemporaryFileList::unlinkAllNow();
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

} // namespace

void QuitSignals::install(std::chrono::milliseconds grace)
{
    static_assert(std::atomic<int>::is_always_lock_free && std::atomic<int64_t>::is_always_lock_free,
                  "the signal handler sets them");
    g_graceNanos.store(std::chrono::duration_cast<std::chrono::nanoseconds>(grace).count());
    // SDL would turn SIGTERM and SIGINT into a quit event only a window's loop reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // One handler at a time on a thread: a second signal finds the first noted.
    for (int signal : kQuitSignals) sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;
    for (int signal : kQuitSignals) {
        struct sigaction old {};
        if (signal == SIGHUP && sigaction(SIGHUP, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

int QuitSignals::received() { return g_received.load(); }

const char* QuitSignals::name(int signal)
{
    switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "a quit signal";
    }
}

} // namespace cocos2d
