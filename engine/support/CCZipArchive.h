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
// An archive is also refused before anything is written when its entries go past the
// limits (how many there are, what each and all of them unpack to, how far one is
// compressed), and unpacking stops at the same limits counted on the bytes that actually
// come out, so an entry whose header understates its size does not get past them either.
// The error then names the limit: a valid archive is never called corrupt for its size.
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

    // What an archive may unpack to. The defaults are far above the game's own content
    // (about a thousand files, 33 MB, the largest 5 MB) and far below a full disk.
    struct Limits {
        size_t maxEntries = 20000;
        uint64_t maxEntryBytes = 128ull << 20;
        uint64_t maxTotalBytes = 1ull << 30;
        // Unpacked bytes per stored byte, for an entry of at least ratioFloorBytes: content
        // compresses perhaps 20 times, a bomb of zeros a thousand.
        uint64_t maxRatio = 200;
        uint64_t ratioFloorBytes = 1ull << 20;
    };

    CCZipArchive() = default;
    ~CCZipArchive() override;

    void setLimits(const Limits& limits) { m_limits = limits; }
    const Limits& getLimits() const { return m_limits; }
    // Whether the last refusal was for going past a limit (rather than a broken archive).
    bool wasRefusedForLimit() const { return m_refusedForLimit; }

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
    bool failLimit(const std::string& message);
    bool readEntries();
    bool checkLimits();

    void* m_zip = nullptr; // unzFile
    std::string m_path;
    std::vector<Entry> m_entries;
    std::string m_lastError;
    Limits m_limits;
    bool m_refusedForLimit = false;
};

} // namespace cocos2d
