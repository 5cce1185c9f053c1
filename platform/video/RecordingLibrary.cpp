/*
 * Names, lists and prunes the recording files in one folder, keeping no index: each call reads the
 * folder afresh. A new recording takes its path from newVideoPath() and its temporary file from
 * createPartFile(); it shows up in list() once a regular file stands under the final name. The
 * time stamp in the name carries the age, so sorting by path gives the order that last() and
 * prune() rely on.
 */
#include "platform/video/RecordingLibrary.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "platform/CCFileUtils.h"

namespace fs = std::filesystem;

namespace kitchen {

namespace {

bool hasSuffix(const std::string& s, const std::string& suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A dot before the last slash belongs to a folder: "a.b/rec" stays whole, while "a.b/rec.webm"
// becomes "a.b/rec".
std::string withoutExtension(const std::string& videoPath)
{
    size_t dot = videoPath.find_last_of('.');
    size_t slash = videoPath.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return videoPath;
    return videoPath.substr(0, dot);
}

// Whether a video of that name is still being written.
bool hasPartFile(const std::string& folder, const std::string& videoName)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind(videoName, 0) == 0 && cocos2d::CCFileUtils::isTemporaryFileName(name)
            && name.size() > videoName.size() && name[videoName.size()] == '.')
            return true;
    }
    return false;
}

// A file that is missing or can't be read counts as 0 bytes, so a recording without a thumbnail
// still gets a total.
uint64_t sizeOf(const std::string& path)
{
    std::error_code ec;
    uint64_t size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

} // namespace

// A maxCount of zero or less is raised to 1.
RecordingLibrary::RecordingLibrary(std::string documents, int maxCount, uint64_t maxBytes) :
    m_folder((fs::path(std::move(documents)) / kFolderName).string()), m_maxCount(std::max(1, maxCount)),
    m_maxBytes(maxBytes)
{
}

bool RecordingLibrary::ensureFolder() const
{
    std::error_code ec;
    fs::create_directories(m_folder, ec);
    // The folder's presence decides, not the result of creating it, since create_directories also
    // returns false for a folder that already exists.
    return fs::is_directory(m_folder, ec);
}

std::string RecordingLibrary::newVideoPath(double wallTime) const
{
    std::time_t t = (std::time_t)wallTime;
    // UTC keeps the names in time order across time zone and daylight saving changes.
    std::tm tm {};
    gmtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    // Two recordings in one second get a counter.
    for (int n = 0;; ++n) {
        char name[64];
        // Wall time 0 gives "rec-19700101-000000-00.webm". The fixed-width fields make
        // alphabetical order the order of time.
        std::snprintf(name, sizeof name, "rec-%s-%02d%s", stamp, n, kVideoExtension);
        std::string path = (fs::path(m_folder) / name).string();
        std::error_code ec;
        // A video still being written exists only under its temporary name, so that is checked
        // too; otherwise two recordings could be given the same final path.
        if (!fs::exists(path, ec) && !hasPartFile(m_folder, name)) return path;
    }
}

// The descriptor is closed at once but the file stays, holding the name until the writer opens it
// by path.
std::string RecordingLibrary::createPartFile(const std::string& videoPath)
{
    std::string part;
    int fd = cocos2d::CCFileUtils::openTemporaryFile(videoPath, part);
    if (fd < 0) return "";
    ::close(fd);
    return part;
}

std::string RecordingLibrary::metadataPath(const std::string& videoPath)
{
    return withoutExtension(videoPath) + ".json";
}

std::string RecordingLibrary::thumbnailPath(const std::string& videoPath)
{
    return withoutExtension(videoPath) + ".png";
}

std::vector<RecordingLibrary::Recording> RecordingLibrary::list() const
{
    std::vector<Recording> recordings;
    std::error_code ec;
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // Only the game's files: a link or a folder of a recording's name is a person's.
        std::error_code typeError;
        if (!fs::is_regular_file(it->symlink_status(typeError)) || name.rfind("rec-", 0) != 0
            || !hasSuffix(name, kVideoExtension))
            continue;
        Recording r;
        r.video = it->path().string();
        r.metadata = metadataPath(r.video);
        r.thumbnail = thumbnailPath(r.video);
        r.bytes = sizeOf(r.video) + sizeOf(r.metadata) + sizeOf(r.thumbnail);
        recordings.push_back(std::move(r));
    }
    // Directory iteration has no guaranteed order.
    std::sort(recordings.begin(), recordings.end(),
              [](const Recording& a, const Recording& b) { return a.video < b.video; });
    return recordings;
}

std::string RecordingLibrary::last() const
{
    std::vector<Recording> recordings = list();
    return recordings.empty() ? std::string() : recordings.back().video;
}

void RecordingLibrary::removeLeftovers(const std::string& activePart) const
{
    std::error_code ec;
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // With an empty activePart no path matches, so every temporary file here is up for
        // removal.
        if (cocos2d::CCFileUtils::isTemporaryFileName(name) && it->path().string() != activePart)
            cocos2d::CCFileUtils::removeIfRegularFile(it->path().string());
    }
}

void RecordingLibrary::prune(const std::string& activePart) const
{
    removeLeftovers(activePart);
    std::vector<Recording> recordings = list();
    uint64_t total = 0;
    for (const Recording& r : recordings) total += r.bytes;
    size_t count = recordings.size();
    // Stopping one short spares the newest even when it alone exceeds maxBytes, and i + 1 also
    // copes with an empty list. With 7 recordings, a limit of 5 and bytes within bounds, the two
    // oldest go and the third round breaks.
    for (size_t i = 0; i + 1 < recordings.size(); ++i) {
        if ((int)count <= m_maxCount && total <= m_maxBytes) break;
        const Recording& r = recordings[i];
        for (const std::string* file : {&r.video, &r.metadata, &r.thumbnail})
            cocos2d::CCFileUtils::removeIfRegularFile(*file);
        total -= r.bytes;
        --count;
    }
}

} // namespace kitchen
