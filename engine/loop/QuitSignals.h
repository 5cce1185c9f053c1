#pragma once

namespace cocos2d {

// SIGTERM, SIGINT and SIGHUP (a service manager, `timeout`, a logout or shutdown, Ctrl+C, a
// closed terminal) end the game the way closing its window does. The handler only notes the
// signal; the main loop sees it at its next frame and quits through the window's quit path
// (MainLoop::runFrame), so the shutdown that follows saves the records and finishes a
// recording under way, and the process exits 0. A second signal while that runs ends the
// process at once: the temporary files being written (TemporaryFileList) are removed, and the
// process dies of that signal.
//
// The handlers are the game's own whatever the process inherited (a signal left ignored by
// the shell that started it, for a background job, is handled too), and SDL is told to install
// none; only SIGHUP is left alone where it is ignored (nohup means: keep running).
class QuitSignals {
public:
    // Installs the handlers. Call once, early in main, before SDL starts.
    static void install();
    // The first quit signal received, 0 for none. Safe on any thread.
    static int received();
    // "SIGTERM", "SIGINT", "SIGHUP" (for a log line).
    static const char* name(int signal);
};

} // namespace cocos2d
