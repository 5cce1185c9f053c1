/*
 * Reads and writes whole files through memory and takes path strings apart. The byte-vector write
 * and the copy both end in the string writeAtomic, which creates the folders, fills a temporary
 * file and renames it over the target. Failures come back as false or an empty optional with no
 * message, so reporting them is left to the caller.
 */
#include "FileIo.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace tools {

namespace fs = std::filesystem;

std::optional<std::string> FileIo::readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return buffer.str();
}

bool FileIo::writeAtomic(const std::string& path, const std::string& data)
{
    if (!makeParentDirs(path)) return false;
    // The temporary file sits beside the target because a rename cannot cross file systems; the
    // process id keeps builders running at once from sharing it.
    std::string temp = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(data.data(), (std::streamsize)data.size());
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    // The inner block has ended, so the stream is closed before the rename.
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool FileIo::writeAtomic(const std::string& path, const std::vector<unsigned char>& data)
{
    return writeAtomic(path, std::string(data.begin(), data.end()));
}

bool FileIo::copyAtomic(const std::string& from, const std::string& to)
{
    auto data = readText(from);
    return data && writeAtomic(to, *data);
}

bool FileIo::makeParentDirs(const std::string& path)
{
    fs::path parent = fs::path(path).parent_path();
    if (parent.empty()) return true;
    std::error_code ec;
    fs::create_directories(parent, ec);
    // An error still counts as success if the folder exists afterwards.
    return !ec || fs::is_directory(parent);
}

bool FileIo::exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(path, ec);
}

std::string FileIo::baseName(const std::string& path)
{
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FileIo::dirName(const std::string& path)
{
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string FileIo::stripExtension(const std::string& name)
{
    auto slash = name.find_last_of('/');
    auto dot = name.find_last_of('.');
    // A dot before the last slash belongs to a folder name, so "a.b/c" comes back unchanged.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name;
    return name.substr(0, dot);
}

std::string FileIo::joinPath(const std::string& a, const std::string& b)
{
    if (a.empty()) return b;
    if (b.empty()) return a;
    if (a.back() == '/') return a + b;
    return a + "/" + b;
}

} // namespace tools
