#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/CCObject.h"

namespace cocos2d {

// A zip archive opened for reading (minizip). Lists its entries and unpacks all of them
// into a folder.
//
// Extraction is refused as a whole, before anything is written, when any entry could land
// outside the folder: absolute paths, drive letters, ".." components, symbolic-link
// entries, or an existing symbolic link inside the folder on the way to an entry.
// Backslashes count as separators. Files are written through a temporary file and a
// rename, so an existing file (or link) at that path is replaced, never written through.
//
// Every failure is logged and reported by the return value; getLastError() has the text.
class CCZipArchive : public CCObject {
public:
    struct Entry {
        std::string name;  // as stored in the archive
        uint64_t size = 0; // uncompressed bytes
        uint64_t compressedSize = 0;
        bool isDirectory = false;
        bool isSymlink = false;
    };

    CCZipArchive() = default;
    ~CCZipArchive() override;

    // Null (with a log line) when the file is missing or is not a readable zip archive.
    static CCZipArchive* create(const std::string& zipPath);
    bool initWithFile(const std::string& zipPath);

    const std::string& getPath() const { return m_path; }
    const std::vector<Entry>& getEntries() const { return m_entries; }
    std::vector<std::string> getEntryNames() const;

    // Unpacks every entry below destDir, creating it and any folders the entries need.
    // With overwrite false, files that already exist are left alone. False when the
    // archive is refused (nothing written) or when an entry fails to unpack (corrupt
    // data, disk errors); in the second case the entries before it stay written.
    bool extractAll(const std::string& destDir, bool overwrite = true);

    const std::string& getLastError() const { return m_lastError; }

    // Whether an entry name stays inside the folder it is unpacked into.
    static bool isSafeEntryName(const std::string& name);

    // Opens zipPath and unpacks it into destDir in one call; false when it cannot be
    // opened or unpacked (error text in *error when given).
    static bool extract(const std::string& zipPath, const std::string& destDir, bool overwrite = true,
                        std::string* error = nullptr);

private:
    bool fail(const std::string& message);
    bool readEntries();

    void* m_zip = nullptr; // unzFile
    std::string m_path;
    std::vector<Entry> m_entries;
    std::string m_lastError;
};

} // namespace cocos2d
