/*
 * Keeps one process-wide cache folder name behind a mutex. set() only stores the name and
 * desktopDefault() only works one out; the folder itself is created when path() is called.
 */
#include "platform/shell/CacheFolder.h"

#include <cstdlib>
#include <mutex>

#include <pwd.h>
#include <unistd.h>

#include "platform/CCFileUtils.h"

namespace kitchen {

namespace {

std::mutex g_mutex;
std::string g_folder; // "" = inside the documents

std::string withSlash(std::string path)
{
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

} // namespace

std::string CacheFolder::path()
{
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        folder = g_folder;
    }
    cocos2d::CCFileUtils* files = cocos2d::CCFileUtils::sharedFileUtils();
    // Worked out anew on each call and not stored, so it follows a later change of the writable
    // path.
    if (folder.empty()) folder = files->getWritablePath() + "Caches/";
    if (!files->isDirectoryExist(folder)) files->createDirectory(folder);
    return folder;
}

void CacheFolder::set(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_folder = withSlash(folder);
}

std::string CacheFolder::desktopDefault()
{
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') return withSlash(xdg) + "kitchen/";
    const char* home = std::getenv("HOME");
    std::string homeDir = home && home[0] ? home : "";
    // The user database is asked only when HOME is unset or empty, and /tmp is the last resort.
    if (homeDir.empty()) {
        if (const passwd* pw = getpwuid(getuid())) homeDir = pw->pw_dir ? pw->pw_dir : "";
    }
    if (homeDir.empty()) homeDir = "/tmp";
    return withSlash(homeDir) + ".cache/kitchen/";
}

} // namespace kitchen
