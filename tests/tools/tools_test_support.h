#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

#include "Diagnostics.h"

// A private folder for one test, removed at the end.
class ToolsTempDir {
public:
    ToolsTempDir()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/kitchen-tools-XXXXXX";
        if (::mkdtemp(pattern.data())) m_path = pattern;
    }
    ~ToolsTempDir()
    {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    ToolsTempDir(const ToolsTempDir&) = delete;
    ToolsTempDir& operator=(const ToolsTempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& rel) const { return m_path + "/" + rel; }

    std::string write(const std::string& rel, const std::string& content) const
    {
        std::string full = *this / rel;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << content;
        return full;
    }

private:
    std::string m_path;
};

inline std::string allMessages(const tools::Diagnostics& diag)
{
    std::string out;
    for (const auto& m : diag.messages()) out += m + "\n";
    return out;
}
