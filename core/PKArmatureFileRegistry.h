#pragma once

#include <functional>
#include <set>
#include <string>

// The armature description files (".ExportJson") loaded into the engine's armature data
// manager. Everything that creates an armature records its file first; the map and game
// loading scenes unload them all before building the next scene.
class PKArmatureFileRegistry {
public:
    // Records the path (once).
    static void addFile(const std::string& path);
    static void removeFile(const std::string& path);
    // Every recorded file, in set order, is removed from the armature data manager; then the
    // set is emptied.
    static void unloadAll();

    static const std::set<std::string>& files();

    // What unloading one file does (default: the engine's armature data manager removes
    // the file's armature information). Tests watch it; an empty function restores it.
    using Unloader = std::function<void(const std::string& path)>;
    static void setUnloader(Unloader unloader);
};
