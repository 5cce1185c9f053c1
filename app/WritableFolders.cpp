#include "app/WritableFolders.h"

#include <filesystem>

#include "data/PKUserDBObject.h"
#include "online/CVSNSController.h"
#include "platform/CCFileUtils.h"
#include "platform/shell/CacheFolder.h"
#include "platform/video/RecordingLibrary.h"

using namespace cocos2d;

namespace {
std::string withSlash(std::string path)
{
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}
bool nameEndsWith(const std::string& s, const std::string& tail)
{
    return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Older versions wrote a picture through "<name>.tmp" and a recording through "<name>.part".
int removeOlderLeftovers(const std::string& folder)
{
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        bool older = nameEndsWith(name, ".png.tmp") || nameEndsWith(name, ".jpg.tmp") || nameEndsWith(name, ".jpeg.tmp")
            || nameEndsWith(name, ".webm.part");
        std::error_code typeError;
        if (older && entry.is_regular_file(typeError) && std::filesystem::remove(entry.path(), typeError)) ++removed;
    }
    return removed;
}
} // namespace

std::vector<std::string> WritableFolders::all()
{
    std::string documents = withSlash(CCFileUtils::sharedFileUtils()->getWritablePath());
    return {
        documents,
        withSlash(PKUserDBObject::folderPath()),
        documents + kitchen::RecordingLibrary::kFolderName + "/",
        withSlash(kitchen::CacheFolder::path()),
        withSlash(CVSNSController::pictureFolder()),
    };
}

int WritableFolders::removeInterruptedSaves()
{
    int removed = 0;
    for (const std::string& folder : all()) {
        removed += CCFileUtils::removeStaleTemporaryFiles(folder);
        removed += removeOlderLeftovers(folder);
    }
    return removed;
}
