/*
 * Keeps one process-wide set of armature file paths and one replaceable unload function. Paths
 * gather through addFile until unloadAll hands each to that function, or to the engine when none
 * is set.
 */
#include "core/PKArmatureFileRegistry.h"

#include <utility>

#include "cocostudio/armature/utils/CCArmatureDataManager.h"

namespace {

std::set<std::string>& loadedFiles()
{
    static std::set<std::string> files;
    return files;
}

PKArmatureFileRegistry::Unloader& unloader()
{
    static PKArmatureFileRegistry::Unloader u;
    return u;
}

void unloadFromEngine(const std::string& path)
{
    cocos2d::extension::CCArmatureDataManager::sharedArmatureDataManager()->removeArmatureFileInfo(path.c_str());
}

} // namespace

void PKArmatureFileRegistry::addFile(const std::string& path) { loadedFiles().insert(path); }

// Only forgets the path: the engine keeps its data, and unloadAll will no longer release it.
void PKArmatureFileRegistry::removeFile(const std::string& path) { loadedFiles().erase(path); }

void PKArmatureFileRegistry::unloadAll()
{
    // Taken first: an unloader that records a file again cannot disturb the walk.
    std::set<std::string> files = std::move(loadedFiles());
    // A moved-from set has unspecified contents, so it is emptied explicitly; paths added during
    // the walk stay for the next call.
    loadedFiles().clear();
    for (const std::string& path : files) {
        if (unloader()) {
            unloader()(path);
        } else {
            unloadFromEngine(path);
        }
    }
}

const std::set<std::string>& PKArmatureFileRegistry::files() { return loadedFiles(); }

void PKArmatureFileRegistry::setUnloader(Unloader u) { unloader() = std::move(u); }
