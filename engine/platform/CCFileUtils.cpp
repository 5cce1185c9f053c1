/*
 * Finds, reads and writes the game's files. A relative name is first mapped through an optional
 * lookup dictionary, then tried in each search path and resolution folder, and the hit is cached;
 * the reading methods and property list loaders go through this lookup. Changes to the search
 * setup therefore clear the cache under the recursive mutex. Writing takes paths as given and goes
 * through temporary files that are renamed over their targets, so an interrupted save leaves the
 * old content in place.
 */
#include "platform/CCFileUtils.h"
#include "base/CCLogPriority.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/CCArray.h"
#include "base/CCDictionary.h"
#include "base/CCString.h"
#include "base/ccMacros.h"
#include "platform/CCPlistParser.h"
#include "platform/TemporaryFileList.h"
#include "support/CCZipArchive.h"

namespace fs = std::filesystem;

namespace cocos2d {

CCFileUtils* CCFileUtils::s_sharedFileUtils = nullptr;

namespace {

// Temporary files are "<path>", the marker and six mkstemp characters.
constexpr size_t kTemporaryRandomLength = 6;

// A function-local static is built on first use, so the lock works even when called from another
// file's static initialisation.
std::mutex& sharedInstanceMutex()
{
    static std::mutex m;
    return m;
}

// An empty path stays empty. Turning it into "/" would make an empty resolution folder or relative
// path point at the root.
std::string withSlash(std::string path)
{
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// Works on the text only, so symbolic links are not resolved. If the current directory cannot be
// determined, the path comes back unchanged.
std::string absolutePath(const std::string& path)
{
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

std::string executableDirectory()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc link the current directory stands in for the program's own.
    if (ec || exe.empty()) return fs::current_path(ec).string();
    return exe.parent_path().string();
}

std::string defaultWritablePath()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored. The next choices are HOME, the password database and
    // finally /tmp; HOME=/home/u gives /home/u/.local/share/kitchen/Documents/.
    if (xdg && xdg[0] == '/') return withSlash(xdg) + "kitchen/Documents/";
    const char* home = std::getenv("HOME");
    std::string homeDir = home && home[0] ? home : "";
    if (homeDir.empty()) {
        if (const passwd* pw = getpwuid(getuid())) homeDir = pw->pw_dir ? pw->pw_dir : "";
    }
    if (homeDir.empty()) homeDir = "/tmp";
    return withSlash(homeDir) + ".local/share/kitchen/Documents/";
}

// Reads a regular file completely. Devices and FIFOs are refused: a content path must
// never make the game block or read forever.
bool readWholeFile(const std::string& path, std::vector<unsigned char>& out)
{
    out.clear();
    // O_NONBLOCK keeps the open itself from waiting on a FIFO without a writer. The type is then
    // checked on the open descriptor, so the file that was checked is the one that is read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    try {
        // The size is only a reservation. The loop reads to the end of the file, so a file that
        // grows or shrinks meanwhile is still read correctly.
        out.reserve((size_t)st.st_size);
        unsigned char chunk[65536];
        for (;;) {
            ssize_t n = ::read(fd, chunk, sizeof(chunk));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0) break;
            out.insert(out.end(), chunk, chunk + n);
        }
    } catch (const std::bad_alloc&) {
        // Caught here so that the descriptor is still closed when memory runs out; partial content
        // is dropped below.
        ok = false;
    }
    ::close(fd);
    if (!ok) out.clear();
    return ok;
}

// The caller owns the buffer and frees it with delete[]. On failure pSize is not touched, so
// callers set it to 0 beforehand.
unsigned char* toNewBuffer(const std::vector<unsigned char>& bytes, unsigned long* pSize)
{
    // Never zero-sized, so an empty file still gives a non-null buffer.
    auto* buffer = new (std::nothrow) unsigned char[bytes.empty() ? 1 : bytes.size()];
    if (!buffer) return nullptr;
    std::copy(bytes.begin(), bytes.end(), buffer);
    if (pSize) *pSize = (unsigned long)bytes.size();
    return buffer;
}

} // namespace

// The lock covers creation and init together, so no thread receives an instance whose search paths
// are not yet set up.
CCFileUtils* CCFileUtils::sharedFileUtils()
{
    std::lock_guard<std::mutex> lock(sharedInstanceMutex());
    if (!s_sharedFileUtils) {
        s_sharedFileUtils = new CCFileUtils();
        s_sharedFileUtils->init();
    }
    return s_sharedFileUtils;
}

// Pointers obtained earlier dangle after this; the next sharedFileUtils call builds a new instance
// with default settings.
void CCFileUtils::purgeFileUtils()
{
    std::lock_guard<std::mutex> lock(sharedInstanceMutex());
    delete s_sharedFileUtils;
    s_sharedFileUtils = nullptr;
}

CCFileUtils::CCFileUtils() = default;

CCFileUtils::~CCFileUtils() { CC_SAFE_RELEASE(m_pFilenameLookupDict); }

bool CCFileUtils::init()
{
    // The root must be set before rebuildSearchPaths, which resolves the single "" entry to the
    // root itself.
    m_strDefaultResRootPath = withSlash(executableDirectory()) + "Resources/";
    m_givenSearchPaths = {""};
    m_searchResolutionsOrderArray = {""};
    rebuildSearchPaths();
    return true;
}

void CCFileUtils::purgeCachedEntries()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_fullPathCache.clear();
}

// --- reading ---------------------------------------------------------------------------

unsigned char* CCFileUtils::getFileData(const char* pszFileName, const char* pszMode, unsigned long* pSize)
{
    // Cleared first, so every failing return below leaves a size of 0.
    if (pSize) *pSize = 0;
    if (!pszFileName || !pszFileName[0]) {
        CCLOG("CCFileUtils: getFileData called without a file name");
        return nullptr;
    }
    std::vector<unsigned char> bytes;
    if (!getFileBytes(pszFileName, bytes)) return nullptr;
    // An empty file gives a non-null buffer with size 0, which lets callers tell it from a failed
    // read. The caller frees the buffer with delete[].
    unsigned char* buffer = toNewBuffer(bytes, pSize);
    if (!buffer) CCLOG("CCFileUtils: out of memory reading '%s'", pszFileName);
    return buffer;
}

bool CCFileUtils::getFileBytes(const std::string& filename, std::vector<unsigned char>& out)
{
    out.clear();
    if (filename.empty()) {
        CCLOG("CCFileUtils: cannot read a file without a name");
        return false;
    }
    // When the lookup finds nothing it returns the name itself, so the read is then tried relative
    // to the current directory.
    std::string fullPath = fullPathForFilename(filename);
    if (!readWholeFile(fullPath, out)) {
        CCLOG("CCFileUtils: cannot read file '%s'", fullPath.c_str());
        return false;
    }
    return true;
}

std::string CCFileUtils::getStringFromFile(const std::string& filename)
{
    std::vector<unsigned char> bytes;
    // A failed read and an empty file both give ""; use getFileBytes where the difference matters.
    if (!getFileBytes(filename, bytes)) return "";
    return std::string(bytes.begin(), bytes.end());
}

unsigned char* CCFileUtils::getFileDataFromZip(const char* pszZipFilePath, const char* pszFileName,
                                               unsigned long* pSize)
{
    if (pSize) *pSize = 0;
    if (!pszZipFilePath || !pszFileName || !pszFileName[0]) return nullptr;
    // Under the archive's limits: a member announcing an absurd size, or unpacking to one,
    // is refused instead of exhausting memory.
    CCZipArchive archive;
    std::vector<unsigned char> bytes;
    // Only the archive's own path goes through the lookup. The member name is passed on as it
    // stands.
    if (!archive.initWithFile(fullPathForFilename(pszZipFilePath)) || !archive.readEntry(pszFileName, bytes))
        return nullptr;
    return toNewBuffer(bytes, pSize);
}

// --- lookup ----------------------------------------------------------------------------

std::string CCFileUtils::fullPathForFilename(const char* pszFileName)
{
    if (!pszFileName) return "";
    std::string name = pszFileName;
    // Absolute names skip the dictionary, the search and the cache.
    if (name.empty() || isAbsolutePath(name)) return name;

    // Held over the whole search so that the lists cannot change under the loops. The mutex has to
    // be recursive because getNewFilename locks it again.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto cached = m_fullPathCache.find(name);
    if (cached != m_fullPathCache.end()) return cached->second;

    std::string newName = getNewFilename(pszFileName);
    if (isAbsolutePath(newName)) return newName;
    // Search paths form the outer loop, so an earlier path wins with any of its resolution
    // folders. With paths A, B and folders "hd/", "" the order is A/hd, A, B/hd, B.
    for (const std::string& searchPath : m_searchPathArray) {
        for (const std::string& resolution : m_searchResolutionsOrderArray) {
            std::string full = getPathForFilename(newName, resolution, searchPath);
            if (!full.empty()) {
                // Stored under the name asked for, not the mapped one. Hits stay until the cache
                // is cleared, even if the file is deleted meanwhile; misses are not stored, so a
                // file created later is found.
                m_fullPathCache[name] = full;
                return full;
            }
        }
    }
    return name;
}

const char* CCFileUtils::fullPathFromRelativeFile(const char* pszFilename, const char* pszRelativeFile)
{
    // The returned pointer refers to the characters of a CCString made here, so copy the text to
    // keep it.
    std::string filename = pszFilename ? pszFilename : "";
    if (isAbsolutePath(filename)) return CCString::create(filename)->getCString();
    // The mapped name is placed beside the relative file without checking that it exists:
    // "tiles.png" next to "maps/a.tmx" gives "maps/tiles.png".
    std::string result = directoryOf(pszRelativeFile ? pszRelativeFile : "") + getNewFilename(filename.c_str());
    return CCString::create(result)->getCString();
}

// The slash is kept so that callers can append a name directly: "ui/a.png" gives "ui/" and "a.png"
// gives "".
std::string CCFileUtils::directoryOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string CCFileUtils::getNewFilename(const char* pszFileName)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_pFilenameLookupDict) {
        // The cast gives null for a missing key as well as for a value that is not a string; both
        // fall back to the name itself.
        if (auto* s = dynamic_cast<CCString*>(m_pFilenameLookupDict->objectForKey(pszFileName))) {
            return s->m_sString;
        }
    }
    return pszFileName;
}

std::string CCFileUtils::getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                            const std::string& searchPath)
{
    // The resolution folder goes between the file's own folder and its name: search path "/r/",
    // folder "hd/" and "ui/a.png" give "/r/ui/hd/a.png".
    const std::string filePath = directoryOf(filename);
    return getFullPathForDirectoryAndFilename(searchPath + filePath + resolutionDirectory,
                                              filename.substr(filePath.size()));
}

std::string CCFileUtils::getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                            const std::string& strFilename)
{
    std::string full = withSlash(strDirectory) + strFilename;
    // An empty result means "not here" and lets the search go on to the next candidate.
    return isFileExist(full) ? full : "";
}

void CCFileUtils::loadFilenameLookupDictionaryFromFile(const char* filename)
{
    // This reference is owned here and released at the end; the nested dictionary survives because
    // setFilenameLookupDictionary retains it.
    CCDictionary* dict = createCCDictionaryWithContentsOfFile(filename ? filename : "");
    if (!dict) return;
    auto* metadata = dynamic_cast<CCDictionary*>(dict->objectForKey("metadata"));
    // Missing metadata counts as version 0 and is refused, which leaves the current dictionary in
    // place.
    int version = metadata ? metadata->valueForKey("version")->intValue() : 0;
    if (version != 1) {
        CCLOG("CCFileUtils: filename lookup file '%s' has unsupported version %d", filename, version);
    } else {
        // If "filenames" is missing or not a dictionary, null is passed and the current lookup is
        // dropped.
        setFilenameLookupDictionary(dynamic_cast<CCDictionary*>(dict->objectForKey("filenames")));
    }
    dict->release();
}

void CCFileUtils::setFilenameLookupDictionary(CCDictionary* pFilenameLookupDict)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Cached paths were found through the old mapping and may now be wrong.
    m_fullPathCache.clear();
    // Retained before the old one is released: if both are the same object, the other order could
    // destroy it.
    CC_SAFE_RETAIN(pFilenameLookupDict);
    CC_SAFE_RELEASE(m_pFilenameLookupDict);
    m_pFilenameLookupDict = pFilenameLookupDict;
}

// --- search setup ----------------------------------------------------------------------

void CCFileUtils::setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_fullPathCache.clear();
    m_searchResolutionsOrderArray.clear();
    bool hasPlain = false;
    for (const std::string& order : searchResolutionsOrder) {
        if (order.empty()) hasPlain = true;
        m_searchResolutionsOrderArray.push_back(withSlash(order));
    }
    // The plain folder is tried last unless the caller placed it, so files without a resolution
    // variant are still found.
    if (!hasPlain) m_searchResolutionsOrderArray.push_back("");
}

void CCFileUtils::addSearchResolutionsOrder(const char* order)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_fullPathCache.clear();
    // Appended entries have the lowest priority, after any plain folder already in the list.
    m_searchResolutionsOrderArray.push_back(withSlash(order ? order : ""));
}

const std::vector<std::string>& CCFileUtils::getSearchResolutionsOrder() { return m_searchResolutionsOrderArray; }

// Relative paths hang below the resource root and "" means the root itself. The result ends in a
// slash, which getPathForFilename relies on when it joins strings.
std::string CCFileUtils::resolveSearchPath(const std::string& path) const
{
    if (isAbsolutePathStatic(path)) return withSlash(path);
    return withSlash(m_strDefaultResRootPath + path);
}

void CCFileUtils::rebuildSearchPaths()
{
    // The given paths are kept unresolved so that relative ones can follow a new resource root.
    // Callers hold m_mutex, except init, which runs before the instance is handed out.
    m_searchPathArray.clear();
    for (const std::string& given : m_givenSearchPaths) m_searchPathArray.push_back(resolveSearchPath(given));
}

void CCFileUtils::setSearchPaths(const std::vector<std::string>& searchPaths)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_fullPathCache.clear();
    m_givenSearchPaths = searchPaths;
    // Compared in resolved form, so "" and the root written out as an absolute path both count.
    // The root is appended last when absent, which keeps bundled files reachable.
    bool hasRoot = std::any_of(searchPaths.begin(), searchPaths.end(), [this](const std::string& p) {
        return resolveSearchPath(p) == m_strDefaultResRootPath;
    });
    if (!hasRoot) m_givenSearchPaths.push_back("");
    rebuildSearchPaths();
}

void CCFileUtils::addSearchPath(const char* path)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_fullPathCache.clear();
    m_givenSearchPaths.push_back(path ? path : "");
    rebuildSearchPaths();
}

void CCFileUtils::removeSearchPath(const char* path)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_fullPathCache.clear();
    // Resolving both sides lets "data", "data/" and the absolute form match each other; duplicates
    // go together.
    std::string target = resolveSearchPath(path ? path : "");
    std::erase_if(m_givenSearchPaths, [&](const std::string& p) { return resolveSearchPath(p) == target; });
    rebuildSearchPaths();
}

void CCFileUtils::removeAllPaths()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_fullPathCache.clear();
    // Unlike setSearchPaths, this does not put the root back. Uncached relative names are no
    // longer found by the search until a path is added.
    m_givenSearchPaths.clear();
    rebuildSearchPaths();
}

const std::vector<std::string>& CCFileUtils::getSearchPaths() { return m_searchPathArray; }

void CCFileUtils::setDefaultResourceRootPath(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_fullPathCache.clear();
    // An empty path restores the default next to the executable. The root has to change before the
    // rebuild, since relative search paths are resolved against it.
    m_strDefaultResRootPath
        = path.empty() ? withSlash(executableDirectory()) + "Resources/" : withSlash(absolutePath(path));
    rebuildSearchPaths();
}

// --- documents -------------------------------------------------------------------------

std::string CCFileUtils::getWritablePath()
{
    std::string path;
    {
        // The lock covers only the setting; the file system work below runs without it.
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        path = m_strWritablePath.empty() ? defaultWritablePath() : m_strWritablePath;
    }
    // The path is returned even if the directory cannot be made; the failure then shows when
    // something is written there.
    if (!isDirectoryExist(path)) createDirectory(path);
    return path;
}

void CCFileUtils::setWritablePath(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Stored as an absolute path, so a later change of the current directory does not move the
    // documents. Empty goes back to the default location.
    m_strWritablePath = path.empty() ? "" : withSlash(absolutePath(path));
}

bool CCFileUtils::isFileExist(const std::string& strFilePath)
{
    if (strFilePath.empty()) return false;
    // Relative paths are tested against the resource root, not the current directory or the search
    // paths.
    std::string path = isAbsolutePath(strFilePath) ? strFilePath : m_strDefaultResRootPath + strFilePath;
    struct stat st {};
    // stat follows links and the type is not examined, so a directory also counts as existing.
    return ::stat(path.c_str(), &st) == 0;
}

bool CCFileUtils::isDirectoryExist(const std::string& dirPath)
{
    if (dirPath.empty()) return false;
    std::string path = isAbsolutePath(dirPath) ? dirPath : m_strDefaultResRootPath + dirPath;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CCFileUtils::isAbsolutePath(const std::string& strPath) { return isAbsolutePathStatic(strPath); }

bool CCFileUtils::isAbsolutePathStatic(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool CCFileUtils::createDirectory(const std::string& path)
{
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    // Judged by the outcome: a directory that already existed is a success too.
    if (fs::is_directory(path)) return true;
    CCLOG("CCFileUtils: cannot create directory '%s': %s", path.c_str(), ec.message().c_str());
    return false;
}

bool CCFileUtils::removeDirectory(const std::string& path)
{
    std::error_code ec;
    // Normalised before the guard, so that forms such as "/a/.." are recognised as the root.
    fs::path p = fs::path(path).lexically_normal();
    // Guard against wiping everything when handed an empty or root path.
    if (path.empty() || p == "/" || p == "." || p == "./") {
        CCLOG("CCFileUtils: refusing to remove directory '%s'", path.c_str());
        return false;
    }
    // symlink_status does not follow a final link, so a link to a directory is refused rather than
    // removed.
    if (!fs::is_directory(fs::symlink_status(p, ec))) {
        CCLOG("CCFileUtils: '%s' is not a directory", path.c_str());
        return false;
    }
    fs::remove_all(p, ec);
    if (ec) {
        CCLOG("CCFileUtils: cannot remove directory '%s': %s", path.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

bool CCFileUtils::removeFile(const std::string& path)
{
    if (path.empty() || ::unlink(path.c_str()) != 0) {
        CCLOG("CCFileUtils: cannot remove file '%s': %s", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool CCFileUtils::removeIfRegularFile(const std::string& path)
{
    // lstat: a link is judged as itself, never by what it points at.
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return ::unlink(path.c_str()) == 0;
}

bool CCFileUtils::renameFile(const std::string& path, const std::string& oldname, const std::string& name)
{
    return renameFile(withSlash(path) + oldname, withSlash(path) + name);
}

bool CCFileUtils::renameFile(const std::string& oldFullPath, const std::string& newFullPath)
{
    // rename replaces an existing target file, and it fails when the two paths are on different
    // file systems.
    if (oldFullPath.empty() || newFullPath.empty() || std::rename(oldFullPath.c_str(), newFullPath.c_str()) != 0) {
        CCLOG("CCFileUtils: cannot rename '%s' to '%s': %s", oldFullPath.c_str(), newFullPath.c_str(),
              std::strerror(errno));
        return false;
    }
    return true;
}

bool CCFileUtils::writeFileAtomically(const std::string& path, const std::string& data, unsigned int mode)
{
    return writeFileAtomically(path, data.data(), data.size(), mode);
}

bool CCFileUtils::writeFileAtomically(const std::string& path, const void* data, size_t size, unsigned int mode)
{
    // A batch of one, so single files get the same guarantees. The data is not copied and has to
    // stay valid only during the call.
    std::vector<CCFileWrite> one(1);
    one[0].path = path;
    one[0].data = data;
    one[0].size = size;
    one[0].mode = mode;
    return writeFilesAtomically(one);
}

namespace {

// write may accept fewer bytes than asked, so the loop continues from where it stopped. A signal
// only causes a retry.
bool writeAll(int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += (size_t)n;
    }
    return true;
}

void syncFolder(const std::string& folder)
{
    // A rename changes the folder, so the folder needs its own sync to survive a power loss. An
    // empty name is the parent of a bare file name, hence ".". Errors are ignored because the
    // renames have already taken effect.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

int CCFileUtils::openTemporaryFile(const std::string& path, std::string& temporaryPath, unsigned int mode)
{
    // Placed beside the target because rename only works within one file system. mkstemp then
    // replaces the X characters in the string itself.
    temporaryPath = path + kTemporaryMarker + std::string(kTemporaryRandomLength, 'X');
    int fd = ::mkstemp(temporaryPath.data());
    if (fd < 0) {
        CCLOG("CCFileUtils: cannot create a temporary file for '%s': %s", path.c_str(), std::strerror(errno));
        temporaryPath.clear();
        return -1;
    }
    // mkstemp makes the file private; documents are ordinary user files.
    if (::fchmod(fd, (mode_t)mode) != 0) {
        CCLOG("CCFileUtils: cannot set the mode of '%s': %s", temporaryPath.c_str(), std::strerror(errno));
        ::close(fd);
        ::unlink(temporaryPath.c_str());
        temporaryPath.clear();
        return -1;
    }
    // Stays listed until commitTemporaryFile or discardTemporaryFile takes it off. The caller has
    // to close the descriptor and call one of those two.
    TemporaryFileList::add(temporaryPath);
    return fd;
}

bool CCFileUtils::commitTemporaryFile(const std::string& temporaryPath, const std::string& path)
{
    // On failure the temporary file stays on disk and in the list, and the caller must discard it.
    if (std::rename(temporaryPath.c_str(), path.c_str()) != 0) return false;
    TemporaryFileList::remove(temporaryPath);
    return true;
}

void CCFileUtils::discardTemporaryFile(const std::string& temporaryPath)
{
    ::unlink(temporaryPath.c_str());
    TemporaryFileList::remove(temporaryPath);
}

bool CCFileUtils::isTemporaryFileName(const std::string& name)
{
    // The last marker counts, so a document whose own name contains it is handled. Something must
    // stand before the marker and exactly six letters or digits after it.
    size_t marker = name.rfind(kTemporaryMarker);
    if (marker == std::string::npos || marker == 0
        || name.size() != marker + std::strlen(kTemporaryMarker) + kTemporaryRandomLength)
        return false;
    return std::all_of(name.end() - (long)kTemporaryRandomLength, name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

bool CCFileUtils::writeFilesAtomically(std::vector<CCFileWrite>& files)
{
    // Every temporary file is written before any is synced: the first sync then commits
    // the file system's journal with all of them, and the later ones find little to do.
    std::vector<std::string> temps(files.size());
    // These two lists carry the state between the passes: an empty temps entry means the file has
    // failed, and -1 means no descriptor is open.
    std::vector<int> fds(files.size(), -1);
    // Gives up on one file and leaves the others going. The error comes in as a value because the
    // calls made here may change errno.
    auto fail = [&](size_t i, int error) {
        CCLOG("CCFileUtils: cannot write '%s': %s", files[i].path.c_str(), std::strerror(error));
        if (fds[i] >= 0) ::close(fds[i]);
        fds[i] = -1;
        if (!temps[i].empty()) discardTemporaryFile(temps[i]);
        temps[i].clear();
    };
    for (size_t i = 0; i < files.size(); ++i) {
        CCFileWrite& f = files[i];
        f.written = false;
        // Null data is allowed with size 0 and produces an empty file.
        if (f.path.empty() || f.path.back() == '/' || (!f.data && f.size > 0)) {
            CCLOG("CCFileUtils: cannot write to '%s'", f.path.c_str());
            continue;
        }
        fds[i] = openTemporaryFile(f.path, temps[i], f.mode);
        if (fds[i] < 0) continue;
        if (!writeAll(fds[i], f.data, f.size)) {
            fail(i, errno);
            continue;
        }
#ifdef __linux__
        // Start writing it out now, so the syncs below overlap rather than queue.
        if (f.durable) ::sync_file_range(fds[i], 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    }
    // Second pass: a file goes on to the rename only if its sync, where durable, and its close
    // both succeeded, since either may report a delayed write error.
    for (size_t i = 0; i < files.size(); ++i) {
        if (fds[i] < 0) continue;
        bool synced = !files[i].durable || ::fsync(fds[i]) == 0;
        // Saved now because close may overwrite errno before the sync error is reported.
        int error = errno;
        bool closed = ::close(fds[i]) == 0;
        // Reset before fail can run, which would otherwise close the same descriptor a second
        // time.
        fds[i] = -1;
        if (!synced || !closed) fail(i, synced ? errno : error);
    }
    // Renamed only once every new content is on disk; the folders are synced last, once
    // each, so the renames are too.
    std::vector<std::string> folders;
    bool all = true;
    for (size_t i = 0; i < files.size(); ++i) {
        // Failed in an earlier pass. Its target keeps the old content while the other files are
        // still renamed, so the batch as a whole is not atomic; the written flags tell which files
        // succeeded.
        if (temps[i].empty()) {
            all = false;
            continue;
        }
        if (!commitTemporaryFile(temps[i], files[i].path)) {
            fail(i, errno);
            all = false;
            continue;
        }
        files[i].written = true;
        std::string folder = fs::path(files[i].path).parent_path().string();
        // Ten durable files in one folder cost a single folder sync.
        if (files[i].durable && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    for (const std::string& folder : folders) syncFolder(folder);
    return all;
}

int CCFileUtils::removeStaleTemporaryFiles(const std::string& folder)
{
    std::error_code ec;
    int removed = 0;
    // A folder that cannot be opened gives an empty iteration and a result of 0. Files still being
    // written match as well, so run this only while no save into the folder is in progress.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (isTemporaryFileName(entry.path().filename().string()) && removeIfRegularFile(entry.path().string()))
            ++removed;
    }
    if (removed > 0)
        cocos2d::CCLogInfo("CCFileUtils: removed %d temporary file(s) of interrupted saves in '%s'", removed,
                           folder.c_str());
    return removed;
}

bool CCFileUtils::keepDamagedFile(const std::string& path)
{
    // Moves the file out of the way, so the original name is free for a new one. An earlier
    // ".damaged" copy is replaced, so only the latest is kept.
    std::string kept = path + ".damaged";
    if (std::rename(path.c_str(), kept.c_str()) != 0) {
        CCLOG("CCFileUtils: cannot keep the damaged file '%s': %s", path.c_str(), std::strerror(errno));
        return false;
    }
    CCLOG("CCFileUtils: the damaged file '%s' is kept as '%s'", path.c_str(), kept.c_str());
    return true;
}

// --- property lists --------------------------------------------------------------------

CCDictionary* CCFileUtils::createCCDictionaryWithContentsOfFile(const std::string& filename)
{
    // Returns null when the file cannot be read. The caller owns the result and has to release it,
    // as loadFilenameLookupDictionaryFromFile does.
    std::vector<unsigned char> bytes;
    if (!getFileBytes(filename, bytes)) return nullptr;
    std::string full = fullPathForFilename(filename);
    return CCPlistParser::dictionaryFromData((const char*)bytes.data(), bytes.size(), full.c_str());
}

CCArray* CCFileUtils::createCCArrayWithContentsOfFile(const std::string& filename)
{
    std::vector<unsigned char> bytes;
    if (!getFileBytes(filename, bytes)) return nullptr;
    std::string full = fullPathForFilename(filename);
    return CCPlistParser::arrayFromData((const char*)bytes.data(), bytes.size(), full.c_str());
}

CCDictionary* CCFileUtils::createCCDictionaryWithData(const char* data, size_t len)
{
    return CCPlistParser::dictionaryFromData(data, len);
}

CCArray* CCFileUtils::createCCArrayWithData(const char* data, size_t len)
{
    return CCPlistParser::arrayFromData(data, len);
}

bool CCFileUtils::writeToFile(CCDictionary* dict, const std::string& fullPath)
{
    if (!dict) {
        CCLOG("CCFileUtils: no dictionary to write to '%s'", fullPath.c_str());
        return false;
    }
    // The text is built completely before any file is touched, and the atomic write keeps the old
    // list if saving fails.
    return writeFileAtomically(fullPath, CCPlistParser::stringFromDictionary(dict));
}

std::string CCFileUtils::writeToString(CCDictionary* dict)
{
    return dict ? CCPlistParser::stringFromDictionary(dict) : "";
}

// --- container entry points (declared in base/, kept here so base/ needs no file code) --

CCDictionary* CCDictionary::createWithContentsOfFileThreadSafe(const char* pFileName)
{
    // The result is not autoreleased, so the caller must release it. That avoids depending on an
    // autorelease pool, which createWithContentsOfFile does.
    return CCFileUtils::sharedFileUtils()->createCCDictionaryWithContentsOfFile(pFileName ? pFileName : "");
}

CCDictionary* CCDictionary::createWithContentsOfFile(const char* pFileName)
{
    CCDictionary* dict = createWithContentsOfFileThreadSafe(pFileName);
    // Hands the reference to the autorelease pool; callers that keep the dictionary must retain
    // it.
    if (dict) dict->autorelease();
    return dict;
}

bool CCDictionary::writeToFile(const char* fullPath)
{
    // A null path becomes "", which writeFilesAtomically refuses with a log line.
    return CCFileUtils::sharedFileUtils()->writeToFile(this, fullPath ? fullPath : "");
}

CCArray* CCArray::createWithContentsOfFileThreadSafe(const char* pFileName)
{
    // As with the dictionary version, the caller owns the array and must release it.
    return CCFileUtils::sharedFileUtils()->createCCArrayWithContentsOfFile(pFileName ? pFileName : "");
}

CCArray* CCArray::createWithContentsOfFile(const char* pFileName)
{
    CCArray* array = createWithContentsOfFileThreadSafe(pFileName);
    if (array) array->autorelease();
    return array;
}

} // namespace cocos2d
