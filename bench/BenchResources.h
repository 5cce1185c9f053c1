#pragma once

// Where a benchmark finds the built resources: the Resources folder beside the build's bin
// folders, found from the running executable.

#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

inline std::string defaultResources(const char* argv0)
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = argv0;
    return (exe.parent_path().parent_path() / "Resources").string();
}

} // namespace bench
