#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace kitchen_test {

// A private folder under $TMPDIR (or /tmp) for the files one test writes, removed with
// everything in it at the end.
class ScratchDir {
public:
    ScratchDir()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/kitchen-test-XXXXXX";
        if (::mkdtemp(pattern.data())) m_path = pattern;
    }
    ~ScratchDir()
    {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string path(const std::string& rel) const { return m_path + "/" + rel; }
    std::string operator/(const std::string& rel) const { return path(rel); }

    // Creates the folder (and its parents); returns its full path.
    std::string mkdir(const std::string& rel) const
    {
        std::string full = path(rel);
        std::filesystem::create_directories(full);
        return full;
    }
    // Creates the file (and its folders) with the given content; returns its full path.
    std::string write(const std::string& rel, const std::string& content) const
    {
        std::string full = path(rel);
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << content;
        return full;
    }

private:
    std::string m_path;
};

} // namespace kitchen_test
