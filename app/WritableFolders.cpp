/*
 * Lists the folders the game writes into and sweeps each for interrupted saves, adding up the
 * counts.
 */
#include "app/WritableFolders.h"

#include "data/PKUserDBObject.h"
#include "online/CVSNSController.h"
#include "platform/CCFileUtils.h"
#include "platform/shell/CacheFolder.h"
#include "platform/video/RecordingLibrary.h"

using namespace cocos2d;

namespace {
std::string withSlash(std::string path)
{
    // An empty path stays empty; a slash alone would send the sweep to the root.
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}
} // namespace

std::vector<std::string> WritableFolders::all()
{
    // The recordings folder's name is appended directly, so this needs its slash.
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
    }
    return removed;
}
