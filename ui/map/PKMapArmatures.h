#pragma once

#include <string>

namespace cocos2d {
namespace extension {
class CCArmature;
}
} // namespace cocos2d

// The map's way of making armatures: the file is loaded into the engine's armature data
// manager (once; later calls find it there) and, unless said otherwise, recorded for the
// loading scenes to unload; the armature is made by its name and plays its first movement
// with the file's timings. Null, with a log line, when the armature cannot be made.
class PKMapArmatures {
public:
    static void loadFile(const std::string& path, bool registerFile = true);
    static cocos2d::extension::CCArmature* createPlaying(const std::string& name);
    static cocos2d::extension::CCArmature* createPlaying(const std::string& path, const std::string& name,
                                                         bool registerFile = true);
};
