#include "loop/QuitSignals.h"

#include <SDL.h>

#include <atomic>
#include <csignal>

#include "platform/TemporaryFileList.h"

namespace cocos2d {

namespace {

std::atomic<int> g_received {0};

const int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onQuitSignal(int signal)
{
    int none = 0;
    if (g_received.compare_exchange_strong(none, signal)) return;
    // The second one: the game is asked to end now. What is half written goes first; then the
    // signal, unhandled, ends the process as soon as this handler returns.
    TemporaryFileList::unlinkAllNow();
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

} // namespace

void QuitSignals::install()
{
    static_assert(std::atomic<int>::is_always_lock_free, "the signal handler sets it");
    // SDL would turn SIGTERM and SIGINT into a quit event only a window's loop reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // One handler at a time: a second signal finds the first noted.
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
