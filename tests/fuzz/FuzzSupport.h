#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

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

} // namespace fuzz
