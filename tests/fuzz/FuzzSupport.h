#pragma once

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/CCAutoreleasePool.h"

namespace fuzz {

inline std::string_view text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// A private folder for targets that read files, made once per process.
inline const std::string& scratchDir()
{
    static const std::string dir = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/kitchen-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        return pattern + "/";
    }();
    return dir;
}

// Writes the input to a file of that name in the scratch folder; returns its path.
inline std::string writeScratch(const std::string& name, const uint8_t* data, size_t size)
{
    std::string path = scratchDir() + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), (std::streamsize)size);
    return path;
}

// Frees what one run autoreleased, so memory stays flat over millions of runs.
inline void drainAutoreleased() { cocos2d::CCPoolManager::sharedPoolManager()->pop(); }

// A broken promise of the code under test: stops the run so the fuzzer keeps the input.
inline void check(bool condition)
{
    if (!condition) __builtin_trap();
}

// Every input of a run in order, for damage that one input does inside a library that is not
// instrumented and a later one shows. KITCHEN_FUZZ_TRACE=FILE appends each input to FILE
// before it runs (its size, 4 bytes little-endian, then its bytes). KITCHEN_FUZZ_REPLAY=FILE
// runs such a file's inputs in order instead and ends the process; KITCHEN_FUZZ_PICK
// ("3,10-20", counted from 0) keeps only those. A target that reads outside bytes with such a
// library calls this first, with the function that runs one input.
inline void traceInput(const uint8_t* data, size_t size, int (*run)(const uint8_t*, size_t))
{
    static const int trace = [] {
        const char* path = std::getenv("KITCHEN_FUZZ_TRACE");
        return path && path[0] ? ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }();
    static bool replaying = false;
    if (trace >= 0) {
        uint8_t length[4] = {(uint8_t)size, (uint8_t)(size >> 8), (uint8_t)(size >> 16), (uint8_t)(size >> 24)};
        iovec parts[2] = {{length, 4}, {const_cast<uint8_t*>(data), size}};
        if (::writev(trace, parts, 2) != (ssize_t)(4 + size)) std::abort();
    }
    const char* replay = std::getenv("KITCHEN_FUZZ_REPLAY");
    if (replaying || !replay || !replay[0]) return;
    replaying = true;
    std::vector<std::pair<long, long>> picks;
    if (const char* pick = std::getenv("KITCHEN_FUZZ_PICK")) {
        for (const char* p = pick; *p;) {
            char* end = nullptr;
            long from = std::strtol(p, &end, 10), to = from;
            if (end == p) std::abort();
            if (*end == '-') to = std::strtol(end + 1, &end, 10);
            picks.emplace_back(from, to);
            p = *end == ',' ? end + 1 : end;
        }
    }
    auto picked = [&](long n) {
        if (picks.empty()) return true;
        for (const auto& [from, to] : picks)
            if (n >= from && n <= to) return true;
        return false;
    };
    std::ifstream in(replay, std::ios::binary);
    std::vector<uint8_t> input;
    long n = 0;
    for (uint8_t length[4]; in.read(reinterpret_cast<char*>(length), 4); ++n) {
        input.resize((size_t)length[0] | (size_t)length[1] << 8 | (size_t)length[2] << 16 | (size_t)length[3] << 24);
        if (!in.read(reinterpret_cast<char*>(input.data()), (std::streamsize)input.size())) break;
        if (!picked(n)) continue;
        std::fprintf(stderr, "fuzz replay: input %ld (%zu bytes)\n", n, input.size());
        run(input.data(), input.size());
    }
    std::fprintf(stderr, "fuzz replay: %ld input(s) in the trace\n", n);
    // Not exit(): libFuzzer takes a target that exits for a crash.
    std::_Exit(0);
}

} // namespace fuzz
