#pragma once

// Shared constants of the armature runtime: the data versions that change how
// .ExportJson files are decoded, and the extension namespace macros.

#ifndef NS_CC_EXT_BEGIN
#define NS_CC_EXT_BEGIN \
    namespace cocos2d { \
    namespace extension {
#define NS_CC_EXT_END \
    }                 \
    }
#define USING_NS_CC_EXT using namespace cocos2d::extension
#endif

namespace cocos2d {
namespace extension {

// Frames carry absolute indices (`fi`) and are deltas on the bind pose from this version on.
constexpr float VERSION_COMBINED = 0.30f;
// Skews are written without the -pi..pi wrap from this version on.
constexpr float VERSION_CHANGE_ROTATION_RANGE = 1.0f;
// Colour is written as an object (older files: an array holding one object).
constexpr float VERSION_COLOR_READING = 1.1f;
// The newest data version this reader knows; later files are read with its rules.
constexpr float VERSION_NEWEST_KNOWN = 2.0f;

// Nested armatures deeper than this are refused (guards against self-referencing files).
constexpr int ARMATURE_MAX_NESTING = 8;

inline const char* armatureVersion() { return "1.1.0.0"; }

} // namespace extension
} // namespace cocos2d
