#include "support/CCZipArchive.h"

#include <unzip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <system_error>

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
        if (c == '/' || c == '\\') {
            if (!part.empty() && part != ".") parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty() && part != ".") parts.push_back(part);
    return parts;
}

bool writeFully(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= (size_t)n;
    }
    return true;
}

} // namespace

CCZipArchive::~CCZipArchive()
{
    if (m_zip) unzClose(static_cast<unzFile>(m_zip));
}

CCZipArchive* CCZipArchive::create(const std::string& zipPath)
{
    auto* archive = new CCZipArchive();
    if (archive->initWithFile(zipPath)) {
        archive->autorelease();
        return archive;
    }
    delete archive;
    return nullptr;
}

bool CCZipArchive::fail(const std::string& message)
{
    m_lastError = message;
    CCLOG("CCZipArchive: %s", message.c_str());
    return false;
}

bool CCZipArchive::initWithFile(const std::string& zipPath)
{
    if (m_zip) {
        unzClose(static_cast<unzFile>(m_zip));
        m_zip = nullptr;
    }
    m_path = zipPath;
    m_entries.clear();
    m_lastError.clear();
    if (zipPath.empty()) return fail("no archive path given");
    m_zip = unzOpen64(zipPath.c_str());
    if (!m_zip) return fail("cannot open " + zipPath + " as a zip archive");
    if (!readEntries()) {
        unzClose(static_cast<unzFile>(m_zip));
        m_zip = nullptr;
        return false;
    }
    return true;
}

bool CCZipArchive::readEntries()
{
    auto* zip = static_cast<unzFile>(m_zip);
    int rc = unzGoToFirstFile(zip);
    while (rc == UNZ_OK) {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            return fail("corrupt entry table in " + m_path);
        }
        std::string name(info.size_filename, '\0');
        if (unzGetCurrentFileInfo64(zip, &info, name.data(), (uLong)name.size(), nullptr, 0, nullptr, 0) != UNZ_OK) {
            return fail("corrupt entry table in " + m_path);
        }
        Entry entry;
        entry.name = name;
        entry.size = info.uncompressed_size;
        entry.compressedSize = info.compressed_size;
        entry.isDirectory = !name.empty() && (name.back() == '/' || name.back() == '\\');
        unsigned host = (unsigned)(info.version >> 8);
        if (host == kHostUnix || host == kHostOSX) {
            unsigned mode = (unsigned)(info.external_fa >> 16);
            entry.isSymlink = (mode & S_IFMT) == S_IFLNK;
            if ((mode & S_IFMT) == S_IFDIR) entry.isDirectory = true;
        }
        m_entries.push_back(std::move(entry));
        rc = unzGoToNextFile(zip);
    }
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
    if (name.find('\0') != std::string::npos) return false;
    if (name[0] == '/' || name[0] == '\\') return false;
    if (name.size() >= 2 && std::isalpha((unsigned char)name[0]) && name[1] == ':') return false;
    for (const std::string& part : splitEntryName(name)) {
        if (part == "..") return false;
    }
    return true;
}

bool CCZipArchive::extractAll(const std::string& destDir, bool overwrite)
{
    m_lastError.clear();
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
            fs::file_status st = fs::symlink_status(p, ec);
            if (fs::is_symlink(st)) {
                return fail("refusing " + m_path + ": \"" + p.string() + "\" is a symbolic link");
            }
            if (!fs::exists(st)) break;
        }
    }

    fs::create_directories(root, ec);
    if (!fs::is_directory(root)) return fail("cannot create folder " + destDir);

    auto* zip = static_cast<unzFile>(m_zip);
    int rc = unzGoToFirstFile(zip);
    std::vector<char> buffer(64 * 1024);
    for (const Entry& entry : m_entries) {
        if (rc != UNZ_OK) return fail("corrupt entry table in " + m_path);
        std::vector<std::string> parts = splitEntryName(entry.name);
        fs::path target = root;
        for (const std::string& part : parts) target /= part;

        if (entry.isDirectory || parts.empty()) {
            fs::create_directories(target, ec);
            if (!fs::is_directory(target)) return fail("cannot create folder " + target.string());
            rc = unzGoToNextFile(zip);
            continue;
        }
        fs::create_directories(target.parent_path(), ec);
        if (!fs::is_directory(target.parent_path()))
            return fail("cannot create folder " + target.parent_path().string());
        if (!overwrite && fs::exists(fs::symlink_status(target, ec))) {
            rc = unzGoToNextFile(zip);
            continue;
        }

        if (unzOpenCurrentFile(zip) != UNZ_OK) return fail("cannot read entry \"" + entry.name + "\" of " + m_path);
        std::string temp = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
        int fd = ::mkstemp(temp.data());
        if (fd < 0) {
            unzCloseCurrentFile(zip);
            return fail("cannot write " + target.string());
        }
        ::fchmod(fd, 0644);
        bool ok = true;
        std::string problem;
        for (;;) {
            int n = unzReadCurrentFile(zip, buffer.data(), (unsigned)buffer.size());
            if (n == 0) break;
            if (n < 0) {
                ok = false;
                problem = "corrupt data in entry \"" + entry.name + "\" of " + m_path;
                break;
            }
            if (!writeFully(fd, buffer.data(), (size_t)n)) {
                ok = false;
                problem = "cannot write " + target.string();
                break;
            }
        }
        // Closing checks the CRC of everything read.
        if (unzCloseCurrentFile(zip) != UNZ_OK && ok) {
            ok = false;
            problem = "corrupt data in entry \"" + entry.name + "\" of " + m_path;
        }
        if (::close(fd) != 0 && ok) {
            ok = false;
            problem = "cannot write " + target.string();
        }
        if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
            ok = false;
            problem = "cannot write " + target.string();
        }
        if (!ok) {
            ::unlink(temp.c_str());
            return fail(problem);
        }
        rc = unzGoToNextFile(zip);
    }
    return true;
}

bool CCZipArchive::extract(const std::string& zipPath, const std::string& destDir, bool overwrite, std::string* error)
{
    CCZipArchive archive;
    bool ok = archive.initWithFile(zipPath) && archive.extractAll(destDir, overwrite);
    if (error) *error = archive.getLastError();
    return ok;
}

} // namespace cocos2d
