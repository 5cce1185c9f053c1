/*
 * Opens a zip archive through minizip, lists its index, and unpacks it to a folder or a single
 * entry to memory, under limits on entry count, sizes and compression ratio. Opening fills
 * m_entries in index order; extraction judges those records first, then moves minizip's cursor
 * alongside them. Both ways of unpacking end in unpackCurrent, which works on the entry under the
 * cursor and hands its bytes to a sink. The Reader counts the archive bytes consumed and has to
 * outlive the minizip handle that points to it. Failures return false through fail, which keeps
 * the message in m_lastError.
 */
#include "support/CCZipArchive.h"

#include <minizip/ioapi.h>
#include <unzip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/CCFileUtils.h"

namespace fs = std::filesystem;

namespace cocos2d {

namespace {

// Host systems in the "version made by" field whose external attributes carry Unix modes.
constexpr unsigned kHostUnix = 3;
constexpr unsigned kHostOSX = 19;

// Path components of an entry name, without empty and "." parts.
std::vector<std::string> splitEntryName(const std::string& name)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : name) {
        // Both slashes separate, so "a//./b\c" gives a, b, c. A ".." part is kept, which lets
        // isSafeEntryName find it.
        if (c == '/' || c == '\\') {
            if (!part.empty() && part != ".") parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // The last part has no separator after it; after a trailing slash there is nothing left to
    // add.
    if (!part.empty() && part != ".") parts.push_back(part);
    return parts;
}

// Sizes of 4 GiB and more, and those of writers that always use the form, stand in the
// entry's ZIP64 extra field (id 1) in place of 0xFFFFFFFF; the minizip here does not always
// read them. Without the field the entry counts as 4 GiB, which no limit lets through.
void readZip64Sizes(const std::string& extra, CCZipArchive::Entry& entry)
{
    constexpr uint64_t kFromZip64 = 0xFFFFFFFFu;
    // Little-endian whatever the host: bytes 01 00 read as 1. Callers check the range first.
    auto read = [&](size_t at, size_t bytes) {
        uint64_t v = 0;
        for (size_t i = 0; i < bytes; ++i) v |= (uint64_t)(unsigned char)extra[at + i] << (8 * i);
        return v;
    };
    // The extra field is a chain of records: a 2-byte id, a 2-byte data length, then the data.
    // Fewer than 4 bytes left cannot hold another header.
    for (size_t at = 0; at + 4 <= extra.size();) {
        uint64_t id = read(at, 2), size = read(at + 2, 2);
        size_t data = at + 4;
        // A record that claims more bytes than remain ends the search, and the sizes stay as they
        // were.
        if (data + size > extra.size()) return;
        if (id == 1) {
            size_t field = data;
            // The record holds only the values whose 32-bit field is the marker, unpacked size
            // first. The position therefore moves on only when that size was taken; if just the
            // compressed size is marked, it stands at the start of the data.
            if (entry.size == kFromZip64 && field + 8 <= data + size) {
                entry.size = read(field, 8);
                field += 8;
            }
            if (entry.compressedSize == kFromZip64 && field + 8 <= data + size) entry.compressedSize = read(field, 8);
            return;
        }
        at = data + size;
    }
}

// "2048 MB" from a megabyte up, bytes below.
std::string sizeText(uint64_t bytes)
{
    constexpr uint64_t kMegabyte = 1ull << 20;
    if (bytes < kMegabyte) return std::to_string(bytes) + " bytes";
    // Whole megabytes, rounded down: 1,572,864 bytes read as "1 MB".
    return std::to_string(bytes / kMegabyte) + " MB";
}

// A single write may accept fewer bytes than asked, so this goes on from where the last one
// stopped until nothing is left.
bool writeFully(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // Interrupted by a signal before anything was written; the same bytes are tried again.
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= (size_t)n;
    }
    return true;
}

} // namespace

// The file functions minizip reads the archive through: the standard ones, counting the
// bytes read while an entry's data is being unpacked. What an entry unpacks to is judged
// against those, never against the sizes its index states.
struct CCZipArchive::Reader {
    // inner holds minizip's standard functions with their own opaque value; counting is the table
    // given to minizip, whose functions forward to inner.
    zlib_filefunc64_def inner {};
    zlib_filefunc64_def counting {};
    // Set by unpackCurrent just around its read calls, so reads of the index and of entry headers
    // stay out of dataBytes.
    bool inData = false;
    uint64_t dataBytes = 0;

    Reader()
    {
        fill_fopen64_filefunc(&inner);
        counting = inner;
        // The lambdas below capture nothing, as they must become plain function pointers, and find
        // their Reader through this pointer. The object must therefore stay at its address while
        // the archive is open.
        counting.opaque = this;
        // Functions that count nothing are wrapped too: minizip passes them the Reader as opaque,
        // while the standard ones expect inner's.
        counting.zopen64_file = [](voidpf opaque, const void* name, int mode) {
            const zlib_filefunc64_def& f = static_cast<Reader*>(opaque)->inner;
            return f.zopen64_file(f.opaque, name, mode);
        };
        counting.zread_file = [](voidpf opaque, voidpf stream, void* buf, uLong size) {
            auto* reader = static_cast<Reader*>(opaque);
            uLong n = reader->inner.zread_file(reader->inner.opaque, stream, buf, size);
            if (reader->inData) reader->dataBytes += n;
            return n;
        };
        counting.zwrite_file = [](voidpf opaque, voidpf stream, const void* buf, uLong size) {
            const zlib_filefunc64_def& f = static_cast<Reader*>(opaque)->inner;
            return f.zwrite_file(f.opaque, stream, buf, size);
        };
        counting.ztell64_file = [](voidpf opaque, voidpf stream) {
            const zlib_filefunc64_def& f = static_cast<Reader*>(opaque)->inner;
            return f.ztell64_file(f.opaque, stream);
        };
        counting.zseek64_file = [](voidpf opaque, voidpf stream, ZPOS64_T offset, int origin) {
            const zlib_filefunc64_def& f = static_cast<Reader*>(opaque)->inner;
            return f.zseek64_file(f.opaque, stream, offset, origin);
        };
        counting.zclose_file = [](voidpf opaque, voidpf stream) {
            const zlib_filefunc64_def& f = static_cast<Reader*>(opaque)->inner;
            return f.zclose_file(f.opaque, stream);
        };
        counting.zerror_file = [](voidpf opaque, voidpf stream) {
            const zlib_filefunc64_def& f = static_cast<Reader*>(opaque)->inner;
            return f.zerror_file(f.opaque, stream);
        };
    }
};

CCZipArchive::CCZipArchive() = default;

CCZipArchive::~CCZipArchive()
{
    // Closing calls back into m_reader, which still exists here because members are destroyed
    // after this body.
    if (m_zip) unzClose(static_cast<unzFile>(m_zip));
}

uint64_t CCZipArchive::getDataBytesRead() const { return m_reader ? m_reader->dataBytes : 0; }

CCZipArchive* CCZipArchive::create(const std::string& zipPath) { return create(zipPath, Limits()); }

CCZipArchive* CCZipArchive::create(const std::string& zipPath, const Limits& limits)
{
    auto* archive = new CCZipArchive();
    // Set before opening, since readEntries already applies maxEntries. When opening fails the
    // object goes with its message, so the reason is left only in the log.
    archive->setLimits(limits);
    if (archive->initWithFile(zipPath)) {
        archive->autorelease();
        return archive;
    }
    delete archive;
    return nullptr;
}

// Returns false so that callers can record the problem and leave in one statement.
bool CCZipArchive::fail(const std::string& message)
{
    m_lastError = message;
    CCLOG("CCZipArchive: %s", message.c_str());
    return false;
}

// The flag tells an archive refused for its limits from one that is damaged or cannot be read or
// written.
bool CCZipArchive::failLimit(const std::string& message)
{
    m_refusedForLimit = true;
    return fail(message);
}

// Judges an entry by the sizes its index states, before any of it is unpacked; unpackCurrent
// repeats the limits on the real bytes.
bool CCZipArchive::checkEntryLimits(const Entry& entry)
{
    const Limits& l = m_limits;
    if (entry.size > l.maxEntryBytes) {
        return failLimit("refusing " + m_path + ": entry \"" + entry.name + "\" unpacks to " + sizeText(entry.size)
                         + ", more than the " + sizeText(l.maxEntryBytes) + " an entry may have");
    }
    // Small entries are exempt from the ratio. The divisor is at least 1, so a stated compressed
    // size of 0 does no harm. The division drops the fraction: with a maxRatio of 100, 10,090
    // bytes from 100 give 100 and pass, while 10,100 give 101 and are refused.
    if (entry.size >= l.ratioFloorBytes && entry.size / std::max<uint64_t>(entry.compressedSize, 1) > l.maxRatio) {
        return failLimit("refusing " + m_path + ": entry \"" + entry.name + "\" is compressed "
                         + std::to_string(entry.size / std::max<uint64_t>(entry.compressedSize, 1))
                         + " to 1, more than the " + std::to_string(l.maxRatio) + " to 1 an entry may be");
    }
    return true;
}

bool CCZipArchive::checkLimits()
{
    const Limits& l = m_limits;
    if (m_entries.size() > l.maxEntries) {
        return failLimit("refusing " + m_path + ": it has " + std::to_string(m_entries.size())
                         + " entries, more than the " + std::to_string(l.maxEntries) + " an archive may have");
    }
    uint64_t total = 0;
    for (const Entry& entry : m_entries) {
        if (!checkEntryLimits(entry)) return false;
        // Tested after each addition, with the entry already held to maxEntryBytes, so the sum
        // cannot pass maxTotalBytes by more than one entry's limit.
        total += entry.size;
        if (total > l.maxTotalBytes) {
            return failLimit("refusing " + m_path + ": its entries unpack to more than the " + sizeText(l.maxTotalBytes)
                             + " an archive may unpack to");
        }
    }
    // The archive as a whole, against its real size: many small entries of zeros are each
    // too small to judge, and the compressed sizes in the index are only what it says.
    uint64_t stored = std::max<uint64_t>(m_fileBytes, 1);
    // For example, 500 MB in total from a 2 MB file is 250 to 1, even if each entry alone is below
    // the floor.
    if (total >= l.ratioFloorBytes && total / stored > l.maxRatio) {
        return failLimit("refusing " + m_path + ": its " + sizeText(m_fileBytes) + " unpack to " + sizeText(total)
                         + ", compressed " + std::to_string(total / stored) + " to 1, more than the "
                         + std::to_string(l.maxRatio) + " to 1 an archive may be");
    }
    return true;
}

bool CCZipArchive::initWithFile(const std::string& zipPath)
{
    // An object can be opened again. The old handle must be closed before m_reader is replaced
    // below, as closing still goes through the old Reader.
    if (m_zip) {
        unzClose(static_cast<unzFile>(m_zip));
        m_zip = nullptr;
    }
    m_path = zipPath;
    m_entries.clear();
    m_lastError.clear();
    m_refusedForLimit = false;
    if (zipPath.empty()) return fail("no archive path given");
    std::error_code ec;
    // The real size on disk, which checkLimits compares with the unpacked total; a missing file
    // already fails here.
    m_fileBytes = fs::file_size(zipPath, ec);
    if (ec) return fail("cannot open " + zipPath + " as a zip archive");
    m_reader = std::make_unique<Reader>();
    m_zip = unzOpen2_64(zipPath.c_str(), &m_reader->counting);
    if (!m_zip) return fail("cannot open " + zipPath + " as a zip archive");
    if (!readEntries()) {
        // With m_zip null, extractAll and readEntry refuse to run, whatever entries were read
        // before the failure.
        unzClose(static_cast<unzFile>(m_zip));
        m_zip = nullptr;
        return false;
    }
    return true;
}

bool CCZipArchive::readEntries()
{
    auto* zip = static_cast<unzFile>(m_zip);
    // The count of the end record, before a single entry of the index is read.
    unz_global_info64 global {};
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) return fail("corrupt entry table in " + m_path);
    auto tooMany = [&](const std::string& count) {
        return failLimit("refusing " + m_path + ": it has " + count + " entries, more than the "
                         + std::to_string(m_limits.maxEntries) + " an archive may have");
    };
    if (global.number_entry > m_limits.maxEntries) return tooMany(std::to_string(global.number_entry));
    int rc = unzGoToFirstFile(zip);
    while (rc == UNZ_OK) {
        // The end record may understate the count; the index is never read past the limit.
        if (m_entries.size() >= m_limits.maxEntries) return tooMany("at least " + std::to_string(m_entries.size() + 1));
        unz_file_info64 info;
        // Asked twice: this call only yields the lengths of the name and extra field, the next one
        // fills buffers of just that size. The name keeps its exact bytes, embedded zeros
        // included, for isSafeEntryName to judge.
        if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            return fail("corrupt entry table in " + m_path);
        }
        std::string name(info.size_filename, '\0');
        std::string extra(info.size_file_extra, '\0');
        if (unzGetCurrentFileInfo64(zip, &info, name.data(), (uLong)name.size(), extra.data(), (uLong)extra.size(),
                                    nullptr, 0)
            != UNZ_OK) {
            return fail("corrupt entry table in " + m_path);
        }
        Entry entry;
        entry.name = name;
        entry.size = info.uncompressed_size;
        entry.compressedSize = info.compressed_size;
        readZip64Sizes(extra, entry);
        entry.isDirectory = !name.empty() && (name.back() == '/' || name.back() == '\\');
        // The high byte is the host system: 0x031E means host 3. Only for the Unix kinds are the
        // upper 16 bits of the attributes read as a file mode; 0xA1FF there has the type bits
        // 0xA000, a symbolic link.
        unsigned host = (unsigned)(info.version >> 8);
        if (host == kHostUnix || host == kHostOSX) {
            unsigned mode = (unsigned)(info.external_fa >> 16);
            entry.isSymlink = (mode & S_IFMT) == S_IFLNK;
            if ((mode & S_IFMT) == S_IFDIR) entry.isDirectory = true;
        }
        m_entries.push_back(std::move(entry));
        rc = unzGoToNextFile(zip);
    }
    // The loop stops on any result but UNZ_OK, and only the end of the list is a normal finish.
    if (rc != UNZ_END_OF_LIST_OF_FILE) return fail("corrupt entry table in " + m_path);
    return true;
}

std::vector<std::string> CCZipArchive::getEntryNames() const
{
    std::vector<std::string> names;
    names.reserve(m_entries.size());
    for (const Entry& e : m_entries) names.push_back(e.name);
    return names;
}

bool CCZipArchive::isSafeEntryName(const std::string& name)
{
    if (name.empty()) return false;
    // C path functions would cut the name at the zero byte and so see another name than the one
    // checked.
    if (name.find('\0') != std::string::npos) return false;
    if (name[0] == '/' || name[0] == '\\') return false;
    // A drive prefix such as "C:" is refused whatever follows it.
    if (name.size() >= 2 && std::isalpha((unsigned char)name[0]) && name[1] == ':') return false;
    for (const std::string& part : splitEntryName(name)) {
        // Only a whole component counts: "a..b" passes, while "a/../b" is refused even though it
        // would stay inside the folder.
        if (part == "..") return false;
    }
    return true;
}

// Works in two passes: the first checks names, links and limits for the whole archive, the second
// writes. A failure in the second pass ends the work but leaves the files already committed in
// place.
bool CCZipArchive::extractAll(const std::string& destDir, bool overwrite)
{
    m_lastError.clear();
    m_refusedForLimit = false;
    if (!m_zip) return fail("no archive open");
    if (destDir.empty()) return fail("no destination folder given");
    const fs::path root(destDir);
    std::error_code ec;

    // Check everything first: a refused archive writes nothing.
    for (const Entry& entry : m_entries) {
        if (!isSafeEntryName(entry.name))
            return fail("refusing " + m_path + ": entry \"" + entry.name + "\" leaves the folder");
        if (entry.isSymlink) return fail("refusing " + m_path + ": entry \"" + entry.name + "\" is a symbolic link");
        std::vector<std::string> parts = splitEntryName(entry.name);
        // Every existing folder on the way must be a real folder, not a link out.
        size_t folders = entry.isDirectory ? parts.size() : (parts.empty() ? 0 : parts.size() - 1);
        fs::path p = root;
        for (size_t i = 0; i < folders; ++i) {
            p /= parts[i];
            // symlink_status looks at the link itself, where status would follow it.
            fs::file_status st = fs::symlink_status(p, ec);
            if (fs::is_symlink(st)) {
                return fail("refusing " + m_path + ": \"" + p.string() + "\" is a symbolic link");
            }
            // Below a folder that does not exist yet there can be no link to find.
            if (!fs::exists(st)) break;
        }
    }

    if (!checkLimits()) return false;

    fs::create_directories(root, ec);
    // The outcome is tested rather than ec: what counts is that a folder is there, new or old.
    if (!fs::is_directory(root)) return fail("cannot create folder " + destDir);

    auto* zip = static_cast<unzFile>(m_zip);
    // The cursor visits entries in the order readEntries stored them. Each path through the loop
    // that continues must advance it exactly once, or names and data would no longer match.
    int rc = unzGoToFirstFile(zip);
    m_reader->dataBytes = 0;
    // What has come out so far, counted as it comes: the headers' sizes may lie.
    uint64_t total = 0;
    for (const Entry& entry : m_entries) {
        if (rc != UNZ_OK) return fail("corrupt entry table in " + m_path);
        std::vector<std::string> parts = splitEntryName(entry.name);
        fs::path target = root;
        for (const std::string& part : parts) target /= part;

        // A name such as "./" has no parts left and stands for the destination folder itself.
        if (entry.isDirectory || parts.empty()) {
            fs::create_directories(target, ec);
            if (!fs::is_directory(target)) return fail("cannot create folder " + target.string());
            rc = unzGoToNextFile(zip);
            continue;
        }
        // An archive may list a file before its folder, or not list the folder at all.
        fs::create_directories(target.parent_path(), ec);
        if (!fs::is_directory(target.parent_path()))
            return fail("cannot create folder " + target.parent_path().string());
        // Looks at the link itself, so a link whose target is missing also counts as existing and
        // is left alone.
        if (!overwrite && fs::exists(fs::symlink_status(target, ec))) {
            rc = unzGoToNextFile(zip);
            continue;
        }

        std::string temp;
        // The data goes to a temporary file, which is committed to the target name only after the
        // entry unpacked, passed its checksum and closed without error.
        int fd = CCFileUtils::openTemporaryFile(target.string(), temp);
        if (fd < 0) return fail("cannot write " + target.string());
        bool ok = unpackCurrent(
            entry, [fd](const char* data, size_t size) { return writeFully(fd, data, size); },
            "cannot write " + target.string(), total);
        // close can report a write error that came late. It runs in any case, but an earlier
        // failure keeps its own message.
        if (::close(fd) != 0 && ok) ok = fail("cannot write " + target.string());
        if (ok && !CCFileUtils::commitTemporaryFile(temp, target.string()))
            ok = fail("cannot write " + target.string());
        if (!ok) {
            CCFileUtils::discardTemporaryFile(temp);
            return false;
        }
        rc = unzGoToNextFile(zip);
    }
    return true;
}

// Unpacks the entry under minizip's cursor in 64 KB steps. The caller positions the cursor, resets
// dataBytes before its first entry, and passes the same unpacked counter for all entries of one
// run, so that the archive-wide limits add up. writeProblem is the message used when the sink
// returns false.
bool CCZipArchive::unpackCurrent(const Entry& entry, const Sink& sink, const std::string& writeProblem,
                                 uint64_t& unpacked)
{
    auto* zip = static_cast<unzFile>(m_zip);
    if (unzOpenCurrentFile(zip) != UNZ_OK) return fail("cannot read entry \"" + entry.name + "\" of " + m_path);
    const Limits& l = m_limits;
    std::vector<char> buffer(64 * 1024);
    // dataBytes runs on over the entries of a run; the difference from this value is what this
    // entry alone has read.
    const uint64_t readBefore = m_reader->dataBytes;
    uint64_t written = 0;
    std::string problem;
    bool overLimit = false;
    for (;;) {
        m_reader->inData = true;
        int n = unzReadCurrentFile(zip, buffer.data(), (unsigned)buffer.size());
        m_reader->inData = false;
        if (n == 0) break;
        if (n < 0) {
            problem = "corrupt data in entry \"" + entry.name + "\" of " + m_path;
            break;
        }
        written += (uint64_t)n;
        unpacked += (uint64_t)n;
        // The stated size passed the limits before unpacking, so an entry that grows beyond it is
        // treated as corrupt.
        if (written > entry.size) {
            problem = "corrupt data in entry \"" + entry.name + "\" of " + m_path + ": it unpacks to more than the "
                + sizeText(entry.size) + " its header says";
            break;
        }
        // Against the archive bytes read for it and for all entries so far, never against
        // the compressed sizes the index states.
        const uint64_t entryRead = std::max<uint64_t>(m_reader->dataBytes - readBefore, 1);
        const uint64_t allRead = std::max<uint64_t>(m_reader->dataBytes, 1);
        std::string limit;
        if (written > l.maxEntryBytes) {
            limit = "entry \"" + entry.name + "\" unpacks to more than the " + sizeText(l.maxEntryBytes)
                + " an entry may have";
        } else if (written >= l.ratioFloorBytes && written / entryRead > l.maxRatio) {
            limit = "entry \"" + entry.name + "\" is compressed " + std::to_string(written / entryRead)
                + " to 1, more than the " + std::to_string(l.maxRatio) + " to 1 an entry may be";
        } else if (unpacked > l.maxTotalBytes) {
            limit = "its entries unpack to more than the " + sizeText(l.maxTotalBytes) + " an archive may unpack to";
        } else if (unpacked >= l.ratioFloorBytes && unpacked / allRead > l.maxRatio) {
            limit = "its entries are compressed " + std::to_string(unpacked / allRead) + " to 1, more than the "
                + std::to_string(l.maxRatio) + " to 1 an archive may be";
        }
        if (!limit.empty()) {
            overLimit = true;
            problem = "stopped unpacking " + m_path + ": " + limit;
            break;
        }
        // The sink comes after the checks, so a chunk that breaks a limit is not passed on.
        if (!sink(buffer.data(), (size_t)n)) {
            problem = writeProblem;
            break;
        }
    }
    // Closing checks the CRC of everything read.
    if (unzCloseCurrentFile(zip) != UNZ_OK && problem.empty())
        problem = "corrupt data in entry \"" + entry.name + "\" of " + m_path;
    // The entry is closed even after a problem, but a close error is reported only when nothing
    // went wrong earlier.
    if (problem.empty()) return true;
    return overLimit ? failLimit(problem) : fail(problem);
}

// The name must match exactly, as the index stores it. Use out only when this returns true: an
// entry that fails partway can leave the bytes read so far in it.
bool CCZipArchive::readEntry(const std::string& name, std::vector<unsigned char>& out)
{
    out.clear();
    m_lastError.clear();
    m_refusedForLimit = false;
    if (!m_zip) return fail("no archive open");
    auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.name == name; });
    auto* zip = static_cast<unzFile>(m_zip);
    // unzLocateFile also moves the cursor to the entry, which unpackCurrent relies on; the 1 asks
    // for a case-sensitive match.
    if (found == m_entries.end() || found->isDirectory || unzLocateFile(zip, name.c_str(), 1) != UNZ_OK)
        return fail("\"" + name + "\" is not in " + m_path);
    // Comes before the reserve below, so the size stated in the index cannot ask for more memory
    // than maxEntryBytes.
    if (!checkEntryLimits(*found)) return false;
    m_reader->dataBytes = 0;
    uint64_t unpacked = 0;
    try {
        out.reserve((size_t)found->size);
        return unpackCurrent(
            *found,
            [&out](const char* data, size_t size) {
                out.insert(out.end(), data, data + size);
                return true;
            },
            "", unpacked);
    } catch (const std::bad_alloc&) {
        out.clear();
        return fail("out of memory reading \"" + name + "\" of " + m_path);
    }
}

// Opens, unpacks and closes in one call. On success error is set to an empty string, since both
// steps clear the last message when they start.
bool CCZipArchive::extract(const std::string& zipPath, const std::string& destDir, bool overwrite, std::string* error)
{
    CCZipArchive archive;
    bool ok = archive.initWithFile(zipPath) && archive.extractAll(destDir, overwrite);
    if (error) *error = archive.getLastError();
    return ok;
}

} // namespace cocos2d
