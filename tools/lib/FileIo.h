#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tools {

// Small file helpers shared by the builders. Outputs are written to a temporary file and
// renamed, so a failed or interrupted build never leaves a half-written resource behind.
class FileIo {
public:
    static std::optional<std::string> readText(const std::string& path);
    static bool writeAtomic(const std::string& path, const std::string& data);
    static bool writeAtomic(const std::string& path, const std::vector<unsigned char>& data);
    static bool copyAtomic(const std::string& from, const std::string& to);
    // Creates the parent folders of path.
    static bool makeParentDirs(const std::string& path);
    static bool exists(const std::string& path);
    static std::string baseName(const std::string& path);       // "a/b/c.png" -> "c.png"
    static std::string dirName(const std::string& path);        // "a/b/c.png" -> "a/b" ("" without a folder)
    static std::string stripExtension(const std::string& name); // "c.tar.png" -> "c.tar"
    static std::string joinPath(const std::string& a, const std::string& b);
};

} // namespace tools
