#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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
// limits: how many there are (the count of its end record, read before its index), what each
// and all of them unpack to, and how far they are compressed, one by one and all together
// against the archive file's real size. Unpacking stops at the same limits counted on the
// bytes that actually come out and on the archive bytes actually read for them, so an index
// that understates a size or overstates a compressed size gets no further either. The error
// then names the limit: a valid archive is never called corrupt for its size.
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

    // What an archive may unpack to: a few times the game's own content (about a thousand
    // files, 27 MB, the largest under 2 MB), far below what fills a disk or takes long.
    struct Limits {
        size_t maxEntries = 4096;
        uint64_t maxEntryBytes = 16ull << 20;
        uint64_t maxTotalBytes = 128ull << 20;
        // Unpacked bytes per archive byte, of an entry and of the whole archive once it is
        // past ratioFloorBytes: the content compresses 1.4 to 1 in all and 35 to 1 at most
        // (armature JSON), a bomb of zeros a thousand to 1; small files may do as they like.
        uint64_t maxRatio = 100;
        uint64_t ratioFloorBytes = 1ull << 20;
    };

    CCZipArchive();
    ~CCZipArchive() override;

    // Limits set before initWithFile also bound the entry count it reads.
    void setLimits(const Limits& limits) { m_limits = limits; }
    const Limits& getLimits() const { return m_limits; }
    // Whether the last refusal was for going past a limit (rather than a broken archive).
    bool wasRefusedForLimit() const { return m_refusedForLimit; }

    // Null (with a log line) when the file is missing, is not a readable zip archive or has
    // more entries than the limits allow.
    static CCZipArchive* create(const std::string& zipPath);
    static CCZipArchive* create(const std::string& zipPath, const Limits& limits);
    bool initWithFile(const std::string& zipPath);

    const std::string& getPath() const { return m_path; }
    const std::vector<Entry>& getEntries() const { return m_entries; }
    std::vector<std::string> getEntryNames() const;

    // Unpacks every entry below destDir, creating it and any folders the entries need.
    // With overwrite false, files that already exist are left alone. False when the
    // archive is refused (nothing written) or when an entry fails to unpack (corrupt
    // data, disk errors); in the second case the entries before it stay written.
    bool extractAll(const std::string& destDir, bool overwrite = true);

    // Reads one entry (by its stored name) into out, under the same limits as unpacking.
    bool readEntry(const std::string& name, std::vector<unsigned char>& out);

    const std::string& getLastError() const { return m_lastError; }

    // Whether an entry name stays inside the folder it is unpacked into.
    static bool isSafeEntryName(const std::string& name);

    // Opens zipPath and unpacks it into destDir in one call; false when it cannot be
    // opened or unpacked (error text in *error when given).
    static bool extract(const std::string& zipPath, const std::string& destDir, bool overwrite = true,
                        std::string* error = nullptr);

    // The archive file's bytes read so far while unpacking entries (not the index).
    uint64_t getDataBytesRead() const;

private:
    struct Reader;
    // Takes the bytes that came out; false when it cannot (the error is then writeProblem).
    using Sink = std::function<bool(const char* data, size_t size)>;

    bool fail(const std::string& message);
    bool failLimit(const std::string& message);
    bool readEntries();
    bool checkLimits();
    bool checkEntryLimits(const Entry& entry);
    // Unpacks the entry the archive stands on into sink, judging the limits as it goes;
    // unpacked counts what came out of every entry so far.
    bool unpackCurrent(const Entry& entry, const Sink& sink, const std::string& writeProblem, uint64_t& unpacked);

    void* m_zip = nullptr; // unzFile
    std::unique_ptr<Reader> m_reader;
    uint64_t m_fileBytes = 0;
    std::string m_path;
    std::vector<Entry> m_entries;
    std::string m_lastError;
    Limits m_limits;
    bool m_refusedForLimit = false;
};

} // namespace cocos2d
