#pragma once

#include <chrono>

namespace cocos2d {

// SIGTERM, SIGINT and SIGHUP (a service manager, `timeout`, a logout or shutdown, Ctrl+C, a
// closed terminal) end the game the way closing its window does. The handler only notes the
// signal; the main loop sees it at its next frame and quits through the window's quit path
// (MainLoop::runFrame), so the shutdown that follows saves the records and finishes a
// recording under way, and the process exits 0.
//
// Signals from one cause come in bursts: `timeout` signals the game and then its process
// group, a service manager or a terminal and its shell each send theirs. Every quit signal
// within kBurstGrace of the first is the same request, however many kinds, up to a third:
// only a third signal, or one that comes later (someone asking again because the stop takes
// too long), ends the process at once. Then the temporary files being written
// (TemporaryFileList) are removed, so every record is either put in place whole or left as
// it was, and the process dies of that signal.
//
// The handlers are the game's own whatever the process inherited (a signal left ignored by
// the shell that started it, for a background job, is handled too), and SDL is told to install
// none; only SIGHUP is left alone where it is ignored (nohup means: keep running).
class QuitSignals {
public:
    // Longer than any burst takes to arrive, even on a loaded machine (microseconds to
    // milliseconds), and longer than an orderly stop normally takes (under 1.5 s), so that a
    // second request inside it is no judgement that the stop hangs; short enough for a person
    // who asks again to be heard.
    static constexpr std::chrono::milliseconds kBurstGrace {2000};

    // Installs the handlers. Call once, first thing in main, before SDL starts or any thread
    // runs. Tests may shorten the grace.
    static void install(std::chrono::milliseconds grace = kBurstGrace);
    // The first quit signal received, 0 for none. Safe on any thread.
    static int received();
    // "SIGTERM", "SIGINT", "SIGHUP" (for a log line).
    static const char* name(int signal);
};

} // namespace cocos2d
