#pragma once

#include <cstddef>
#include <string>

namespace cocos2d {

// The temporary files being written at this moment (CCFileUtils::openTemporaryFile lists each;
// commitTemporaryFile and discardTemporaryFile take it off), so that a process made to end at
// once (a second quit signal, QuitSignals) removes them before it goes instead of leaving
// them to the next launch's sweep. At most kCapacity paths of fewer than kPathBytes bytes are
// listed; one more is left to the sweep.
class TemporaryFileList {
public:
    static constexpr int kCapacity = 64;
    static constexpr size_t kPathBytes = 1024;

    // Safe on any thread.
    static void add(const std::string& path);
    static void remove(const std::string& path);
    static int size();
    // Unlinks every listed file. Async-signal-safe: for a signal handler.
    static void unlinkAllNow();
};

} // namespace cocos2d
