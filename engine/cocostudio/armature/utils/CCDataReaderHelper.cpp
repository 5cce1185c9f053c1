/*
 * Turns armature JSON into records and hands them to CCArmatureDataManager, either at once or
 * through a worker thread. The synchronous path reads, parses and decodes in one call, then loads
 * the listed sprite sheets. The asynchronous path queues a job; the worker parses the text and
 * decodes the images, and a scheduled selector on the main thread builds the records and calls the
 * targets in request order. Worker and main thread share only the queue, the results, a counter
 * and a quit flag, under one mutex. A set of full paths stops a file from being decoded twice.
 */
#include "cocostudio/armature/utils/CCDataReaderHelper.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "base/ccMath.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "director/CCDirector.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"
#include "scheduler/CCScheduler.h"
#include "support/JsonText.h"

namespace cocos2d {
namespace extension {

namespace {

using rapidjson::Value;

// Comments, trailing commas and NaN or Inf literals are accepted on input, which is why the number
// readers below have to check for finite values themselves.
constexpr unsigned kParseFlags
    = rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag | rapidjson::kParseNanAndInfFlag;

CCDataReaderHelper* s_sharedDataReaderHelper = nullptr;
// Multiplies the x and y of bones and frames as they are decoded. Records decoded earlier keep the
// scale they were read with.
float s_positionReadScale = 1.f;

std::string withoutExtension(const std::string& name)
{
    size_t dot = name.find_last_of('.');
    size_t slash = name.find_last_of('/');
    // A dot before the last slash belongs to a folder: "v1.2/hero" stays whole, while
    // "v1.2/hero.plist" becomes "v1.2/hero".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name;
    return name.substr(0, dot);
}

bool hasExtension(const std::string& path, const char* ext)
{
    size_t n = std::char_traits<char>::length(ext);
    if (path.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        // The cast to unsigned char is required, as std::tolower is undefined for negative values,
        // which bytes of UTF-8 names can be where char is signed.
        if (std::tolower((unsigned char)path[path.size() - n + i]) != std::tolower((unsigned char)ext[i])) return false;
    }
    return true;
}

// A file named by the armature file, next to it: first through the search paths with the
// folder as given, then in the folder the armature file was found in.
std::string resolveSibling(const std::string& givenPath, const std::string& fullPath, const std::string& name)
{
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    std::string candidate = files->fullPathForFilename(CCFileUtils::directoryOf(givenPath) + name);
    if (files->isFileExist(candidate)) return candidate;
    std::string beside = CCFileUtils::directoryOf(fullPath) + name;
    if (files->isFileExist(beside)) return beside;
    // Neither place has the file. The first candidate is returned all the same, so the later load
    // has a path to try and fail with.
    return candidate;
}

// What a parse needs to know and where it is, for the log lines.
struct DataInfo {
    std::string filename;
    // Set from the root before any bone is decoded; multiplies the x and y offsets of sprite
    // skins.
    float contentScale = 1.f;
    // The version of the armature decoded last. An animation falls back to it when no armature of
    // its own name is known.
    float version = 0.1f;
    // Lets an animation be read by the rules of the armature it shares its name with, even when
    // the file holds several armatures of different versions.
    std::map<std::string, float> armatureVersions;
    std::vector<std::string> configFiles;
};

// The attribute makes the compiler check the arguments against the format: the format is parameter
// 3 and its values start at 4.
void warn(const DataInfo& info, const std::string& where, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

void warn(const DataInfo& info, const std::string& where, const char* format, ...)
{
    char message[512];
    va_list args;
    va_start(args, format);
    // Longer messages are cut at 511 characters and still end in a zero byte.
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    if (where.empty()) {
        CCLOG("CCDataReaderHelper: %s: %s", info.filename.c_str(), message);
    } else {
        CCLOG("CCDataReaderHelper: %s: %s: %s", info.filename.c_str(), where.c_str(), message);
    }
}

// Builds the path shown in log lines: "armature_data[0]" with key "bone_data" and index 2 gives
// "armature_data[0].bone_data[2]". An empty prefix adds no leading dot.
std::string indexed(const std::string& where, const char* key, size_t index)
{
    std::string s = where;
    if (!s.empty()) s += '.';
    s += key;
    s += '[';
    s += std::to_string(index);
    s += ']';
    return s;
}

// ---- typed member access: absent -> default; wrong type -> log and default ----

const Value* memberOf(const Value& object, const char* key)
{
    // FindMember may only be called on an object, so this test lets callers pass values of any
    // type.
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(key);
    // An explicit null counts as absent, so the callers use their default without a log line.
    if (it == object.MemberEnd() || it->value.IsNull()) return nullptr;
    return &it->value;
}

bool parseNumber(const std::string& text, double& out)
{
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The whole text must be consumed: "1.5" passes, "12px" stops at 'p' and fails, and so does
    // text with nothing to convert.
    return end && *end == '\0';
}

double readNumber(const DataInfo& info, const Value& object, const char* key, double def, const std::string& where)
{
    const Value* v = memberOf(object, key);
    if (!v) return def;
    if (v->IsNumber()) return v->GetDouble();
    // Booleans and numeric strings are taken as numbers, so true reads as 1 and "0.5" as 0.5.
    if (v->IsBool()) return v->GetBool() ? 1 : 0;
    double parsed = 0;
    if (v->IsString() && parseNumber(v->GetString(), parsed)) return parsed;
    warn(info, where, "key '%s' is not a number; using %g", key, def);
    return def;
}

float readFloat(const DataInfo& info, const Value& object, const char* key, float def, const std::string& where)
{
    double v = readNumber(info, object, key, def, where);
    // NaN and infinity can arrive as JSON literals or through strtod, and would spread through
    // each transform computed from them.
    if (!std::isfinite(v)) {
        warn(info, where, "key '%s' is not a finite number; using %g", key, (double)def);
        return def;
    }
    return (float)v;
}

int readInt(const DataInfo& info, const Value& object, const char* key, int def, const std::string& where)
{
    double v = readNumber(info, object, key, def, where);
    // The limit of one billion either way fits a 32-bit int, so the rounding below cannot
    // overflow. The finite test must come first, since comparisons with NaN are false.
    if (!std::isfinite(v) || v > 1e9 || v < -1e9) {
        warn(info, where, "key '%s' is out of range; using %d", key, def);
        return def;
    }
    // Rounds to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return (int)std::lround(v);
}

bool readBool(const DataInfo& info, const Value& object, const char* key, bool def, const std::string& where)
{
    const Value* v = memberOf(object, key);
    if (!v) return def;
    if (v->IsBool()) return v->GetBool();
    if (v->IsNumber()) return v->GetDouble() != 0;
    if (v->IsString()) {
        std::string s = v->GetString();
        // The match is exact, so "True" or "yes" is logged and the default used.
        if (s == "true" || s == "1") return true;
        if (s == "false" || s == "0") return false;
    }
    warn(info, where, "key '%s' is not a boolean; using %s", key, def ? "true" : "false");
    return def;
}

std::string readString(const DataInfo& info, const Value& object, const char* key, const std::string& def,
                       const std::string& where)
{
    const Value* v = memberOf(object, key);
    if (!v) return def;
    // The stored length is passed so that a zero character inside the string does not cut it
    // short.
    if (v->IsString()) return std::string(v->GetString(), v->GetStringLength());
    warn(info, where, "key '%s' is not a string; using \"%s\"", key, def.c_str());
    return def;
}

const Value* readArray(const DataInfo& info, const Value& object, const char* key, const std::string& where)
{
    const Value* v = memberOf(object, key);
    if (!v) return nullptr;
    if (v->IsArray()) return v;
    warn(info, where, "key '%s' is not an array; ignored", key);
    return nullptr;
}

int clampColor(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// ---- decoding ----

void decodeColor(const DataInfo& info, const Value& object, CCBaseData* node, const std::string& where)
{
    const Value* color = memberOf(object, "color");
    if (!color) return;
    const Value* source = nullptr;
    if (color->IsObject()) {
        source = color;
    } else if (color->IsArray()) {
        // An empty array means no colour and is not worth a log line. With more than one entry,
        // the first is used.
        if (color->Size() == 0) return;
        if ((*color)[0].IsObject()) source = &(*color)[0];
    }
    if (!source) {
        warn(info, where, "key 'color' is neither an object nor an array of one object; ignored");
        return;
    }
    // Set only once a usable object is found, which keeps a record without colour apart from one
    // that is plain white.
    node->isUseColorInfo = true;
    // Missing channels default to 255, and values outside 0..255 are clamped: 300 becomes 255 and
    // -5 becomes 0.
    node->a = clampColor(readInt(info, *source, "a", 255, where + ".color"));
    node->r = clampColor(readInt(info, *source, "r", 255, where + ".color"));
    node->g = clampColor(readInt(info, *source, "g", 255, where + ".color"));
    node->b = clampColor(readInt(info, *source, "b", 255, where + ".color"));
}

// Reads the fields bones and frames have in common. Positions and skews default to 0 but scales to
// 1, so an entry without them is left at its natural size.
void decodeNode(const DataInfo& info, const Value& json, CCBaseData* node, const std::string& where)
{
    node->x = readFloat(info, json, "x", 0, where) * s_positionReadScale;
    node->y = readFloat(info, json, "y", 0, where) * s_positionReadScale;
    node->zOrder = readInt(info, json, "z", 0, where);
    node->skewX = readFloat(info, json, "kX", 0, where);
    node->skewY = readFloat(info, json, "kY", 0, where);
    node->scaleX = readFloat(info, json, "cX", 1, where);
    node->scaleY = readFloat(info, json, "cY", 1, where);
    decodeColor(info, json, node, where);
}

// Returns a record for each entry, even a broken one. Frames pick displays by position in the
// list, so dropping an entry would shift the ones after it.
CCDisplayData* decodeBoneDisplay(const DataInfo& info, const Value& json, const std::string& where)
{
    if (!json.IsObject()) {
        warn(info, where, "is not an object; an empty display takes its place");
        return CCSpriteDisplayData::create();
    }
    int type = readInt(info, json, "displayType", CS_DISPLAY_SPRITE, where);
    switch (type) {
    case CS_DISPLAY_SPRITE: {
        auto* display = CCSpriteDisplayData::create();
        display->displayName = readString(info, json, "name", "", where);
        if (const Value* skins = readArray(info, json, "skin_data", where)) {
            // One skin placement is used per display, the first. With none, skinData keeps the
            // values it was created with.
            if (skins->Size() > 0 && (*skins)[0].IsObject()) {
                const Value& skin = (*skins)[0];
                std::string at = where + ".skin_data[0]";
                CCBaseData& s = display->skinData;
                // Skin offsets use the file's content scale, not the global position scale that
                // decodeNode applies to bones and frames.
                s.x = readFloat(info, skin, "x", 0, at) * info.contentScale;
                s.y = readFloat(info, skin, "y", 0, at) * info.contentScale;
                s.scaleX = readFloat(info, skin, "cX", 1, at);
                s.scaleY = readFloat(info, skin, "cY", 1, at);
                s.skewX = readFloat(info, skin, "kX", 0, at);
                s.skewY = readFloat(info, skin, "kY", 0, at);
            } else if (skins->Size() > 0) {
                warn(info, where, "skin_data[0] is not an object; ignored");
            }
        }
        return display;
    }
    case CS_DISPLAY_ARMATURE: {
        auto* display = CCArmatureDisplayData::create();
        display->displayName = readString(info, json, "name", "", where);
        return display;
    }
    case CS_DISPLAY_PARTICLE: {
        auto* display = CCParticleDisplayData::create();
        std::string plist = readString(info, json, "plist", "", where);
        // The plist is named relative to the armature file, so its folder goes in front. An empty
        // name stays empty instead of turning into a bare folder.
        display->displayName = plist.empty() ? plist : CCFileUtils::directoryOf(info.filename) + plist;
        return display;
    }
    default:
        warn(info, where, "unknown displayType %d; an empty display takes its place", type);
        return CCSpriteDisplayData::create();
    }
}

CCBoneData* decodeBone(const DataInfo& info, const Value& json, const std::string& where)
{
    auto* bone = new CCBoneData();
    // The autorelease pool owns the new bone, so the caller may skip a nameless one without
    // releasing it.
    bone->autorelease();
    decodeNode(info, json, bone, where);
    bone->name = readString(info, json, "name", "", where);
    bone->parentName = readString(info, json, "parent", "", where);
    if (const Value* displays = readArray(info, json, "display_data", where)) {
        for (rapidjson::SizeType i = 0; i < displays->Size(); ++i) {
            bone->addDisplayData(decodeBoneDisplay(info, (*displays)[i], indexed(where, "display_data", i)));
        }
    }
    return bone;
}

CCArmatureData* decodeArmature(DataInfo& info, const Value& json, const std::string& where)
{
    auto* armature = CCArmatureData::create();
    armature->name = readString(info, json, "name", "", where);
    float version = readFloat(info, json, "version", 0.1f, where);
    // Versions that are negative or newer than known are read by the newest known rules. A missing
    // version reads as 0.1, which selects the oldest ones.
    if (version < 0 || version > VERSION_NEWEST_KNOWN) {
        warn(info, where, "unknown data version %g; read with the rules of version %g", (double)version,
             (double)VERSION_NEWEST_KNOWN);
        version = VERSION_NEWEST_KNOWN;
    }
    armature->dataVersion = version;
    info.version = version;
    // Recorded here because decodeDocument reads the animations after the armatures and looks
    // their versions up by name.
    info.armatureVersions[armature->name] = version;

    if (const Value* bones = readArray(info, json, "bone_data", where)) {
        for (rapidjson::SizeType i = 0; i < bones->Size(); ++i) {
            std::string at = indexed(where, "bone_data", i);
            const Value& boneJson = (*bones)[i];
            if (!boneJson.IsObject()) {
                warn(info, at, "is not an object; skipped");
                continue;
            }
            CCBoneData* bone = decodeBone(info, boneJson, at);
            if (bone->name.empty()) {
                warn(info, at, "bone without a 'name'; skipped");
                continue;
            }
            // Has to run before the add; afterwards the lookup would find the bone just added.
            if (armature->getBoneData(bone->name.c_str())) {
                warn(info, at, "a second bone named '%s'; the later one is used", bone->name.c_str());
            }
            armature->addBoneData(bone);
        }
    } else if (!memberOf(json, "bone_data")) {
        // Logged only when the key is absent. A value of the wrong type has already been reported
        // by readArray.
        warn(info, where, "no 'bone_data'; the armature has no bones");
    }
    return armature;
}

CCFrameData* decodeFrame(const DataInfo& info, const Value& json, float version, const std::string& where)
{
    auto* frame = CCFrameData::create();
    decodeNode(info, json, frame, where);
    // An unlisted number is cast as it stands; no range check happens here.
    frame->tweenEasing = (CCTweenType)readInt(info, json, "twE", Linear, where);
    frame->displayIndex = readInt(info, json, "dI", 0, where);
    frame->isTween = readBool(info, json, "tweenFrame", true, where);
    frame->strEvent = readString(info, json, "evt", "", where);
    frame->blendFunc.src = (GLenum)readInt(info, json, "bd_src", CC_BLEND_SRC, where);
    frame->blendFunc.dst = (GLenum)readInt(info, json, "bd_dst", CC_BLEND_DST, where);
    // The named mode counts only without "bd_src", so explicit factors win when a file carries
    // both.
    if (!memberOf(json, "bd_src") && memberOf(json, "bd")) {
        // Older files name a blend mode instead of the GL factors.
        switch (readInt(info, json, "bd", 0, where)) {
        case 3: frame->blendFunc = {GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA}; break; // multiply
        case 5: frame->blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_COLOR}; break;       // screen
        case 8: frame->blendFunc = {GL_SRC_ALPHA, GL_ONE}; break;                 // add
        // Other modes keep the factors read above, which are the defaults unless "bd_dst" was
        // given.
        default: break;
        }
    }
    // Older data gives each key a length, and decodeMovementBone adds the lengths up into frame
    // positions. Newer data gives the position directly as "fi".
    if (version < VERSION_COMBINED) {
        frame->duration = readInt(info, json, "dr", 1, where);
        if (frame->duration < 0) {
            warn(info, where, "negative frame duration %d; using 0", frame->duration);
            // A negative length would put the next key before this one and break the rising order
            // of positions.
            frame->duration = 0;
        }
    } else {
        frame->frameID = readInt(info, json, "fi", 0, where);
    }
    if (const Value* params = readArray(info, json, "twEP", where)) {
        for (rapidjson::SizeType i = 0; i < params->Size(); ++i) {
            if ((*params)[i].IsNumber()) {
                frame->easingParams.push_back((float)(*params)[i].GetDouble());
            } else {
                warn(info, where, "twEP[%u] is not a number; ignored", (unsigned)i);
            }
        }
    }
    return frame;
}

CCMovementBoneData* decodeMovementBone(const DataInfo& info, const Value& json, float version, const std::string& where)
{
    auto* track = CCMovementBoneData::create();
    track->name = readString(info, json, "name", "", where);
    track->delay = readFloat(info, json, "dl", 0, where);
    if (const Value* frames = readArray(info, json, "frame_data", where)) {
        for (rapidjson::SizeType i = 0; i < frames->Size(); ++i) {
            std::string at = indexed(where, "frame_data", i);
            if (!(*frames)[i].IsObject()) {
                warn(info, at, "is not an object; skipped");
                continue;
            }
            CCFrameData* frame = decodeFrame(info, (*frames)[i], version, at);
            if (version < VERSION_COMBINED) {
                // A key starts where the ones before it end. Lengths 5, 3 and 2 give positions 0,
                // 5 and 8 and a track duration of 10.
                frame->frameID = (int)track->duration;
                track->duration += (float)frame->duration;
            }
            track->addFrameData(frame);
        }
    }

    // The list's own storage is reordered in place. Only pointers change places, so reference
    // counts stay right; adding or removing through this reference would not keep them so.
    std::vector<CCObject*>& frames = const_cast<std::vector<CCObject*>&>(track->frameList.data());
    auto frameAt = [&frames](size_t i) { return static_cast<CCFrameData*>(frames[i]); };
    if (version >= VERSION_COMBINED) {
        bool sorted = std::is_sorted(frames.begin(), frames.end(), [](CCObject* a, CCObject* b) {
            return static_cast<CCFrameData*>(a)->frameID < static_cast<CCFrameData*>(b)->frameID;
        });
        if (!sorted) {
            warn(info, where, "frame indices 'fi' are not in order; sorted");
            // The stable sort keeps keys with the same index in file order.
            std::stable_sort(frames.begin(), frames.end(), [](CCObject* a, CCObject* b) {
                return static_cast<CCFrameData*>(a)->frameID < static_cast<CCFrameData*>(b)->frameID;
            });
        }
        // The last key marks the end: indices 0, 4 and 9 give a duration of 9. This relies on the
        // sort above.
        if (!frames.empty()) track->duration = (float)frameAt(frames.size() - 1)->frameID;
    }

    if (version < VERSION_CHANGE_ROTATION_RANGE) {
        // Older editors kept skews within -pi..pi: undo jumps so tweens take the short way.
        for (size_t j = frames.size(); j-- > 1;) {
            CCFrameData* cur = frameAt(j);
            CCFrameData* prev = frameAt(j - 1);
            float dx = cur->skewX - prev->skewX;
            float dy = cur->skewY - prev->skewY;
            // With prev at 3.0 and cur at -3.0 the step is -6.0. Prev drops by 2 pi to about
            // -3.28, leaving a step of about 0.28 for the same pose.
            if (dx < -kPi || dx > kPi) prev->skewX = dx < 0 ? prev->skewX - 2 * kPi : prev->skewX + 2 * kPi;
            if (dy < -kPi || dy > kPi) prev->skewY = dy < 0 ? prev->skewY - 2 * kPi : prev->skewY + 2 * kPi;
        }
    }

    if (version < VERSION_COMBINED && !frames.empty()) {
        // Durations end one key short: the last key also closes the track.
        auto* last = CCFrameData::create();
        last->copy(frameAt(frames.size() - 1));
        // Placed at the summed duration: for keys at 0, 5 and 8 with lengths 5, 3 and 2, the copy
        // goes to 10 and the final pose holds from 8 to 10.
        last->frameID = (int)track->duration;
        // The copy must not carry the event of the key it repeats, or the track would name that
        // event twice.
        last->strEvent.clear();
        track->addFrameData(last);
    }
    return track;
}

CCMovementData* decodeMovement(const DataInfo& info, const Value& json, float version, const std::string& where)
{
    auto* movement = CCMovementData::create();
    movement->name = readString(info, json, "name", "", where);
    movement->loop = readBool(info, json, "lp", true, where);
    movement->durationTween = readInt(info, json, "drTW", 0, where);
    movement->durationTo = readInt(info, json, "to", 0, where);
    // "sc" is read only together with "dr". Without a duration the movement gets 0 and normal
    // speed, whatever "sc" says.
    if (memberOf(json, "dr")) {
        movement->duration = readInt(info, json, "dr", 0, where);
        movement->scale = readFloat(info, json, "sc", 1, where);
    } else {
        movement->duration = 0;
        movement->scale = 1;
    }
    if (movement->duration < 0) {
        warn(info, where, "negative duration 'dr' %d; using 0", movement->duration);
        movement->duration = 0;
    }
    // A speed of zero or below is replaced by normal speed, so movements leave here with a
    // positive scale.
    if (movement->scale <= 0) {
        warn(info, where, "speed 'sc' %g is not positive; using 1", (double)movement->scale);
        movement->scale = 1;
    }
    movement->tweenEasing = (CCTweenType)readInt(info, json, "twE", Linear, where);

    if (const Value* tracks = readArray(info, json, "mov_bone_data", where)) {
        for (rapidjson::SizeType i = 0; i < tracks->Size(); ++i) {
            std::string at = indexed(where, "mov_bone_data", i);
            if (!(*tracks)[i].IsObject()) {
                warn(info, at, "is not an object; skipped");
                continue;
            }
            CCMovementBoneData* track = decodeMovementBone(info, (*tracks)[i], version, at);
            // The name ties a track to its bone, so a track without one could not be matched and
            // is dropped.
            if (track->name.empty()) {
                warn(info, at, "track without a bone 'name'; skipped");
                continue;
            }
            movement->addMovementBoneData(track);
        }
    }
    return movement;
}

CCAnimationData* decodeAnimation(const DataInfo& info, const Value& json, const std::string& where)
{
    auto* animation = CCAnimationData::create();
    animation->name = readString(info, json, "name", "", where);

    // Picks the rules for the key frames: first the armature of the same name in this file, next
    // one already in the manager, last the version of the armature read most recently here, or 0.1
    // if there was none.
    float version = info.version;
    auto known = info.armatureVersions.find(animation->name);
    if (known != info.armatureVersions.end()) {
        version = known->second;
    } else if (CCArmatureData* loaded
               = CCArmatureDataManager::sharedArmatureDataManager()->getArmatureData(animation->name.c_str())) {
        version = loaded->dataVersion;
    }

    if (const Value* movements = readArray(info, json, "mov_data", where)) {
        for (rapidjson::SizeType i = 0; i < movements->Size(); ++i) {
            std::string at = indexed(where, "mov_data", i);
            if (!(*movements)[i].IsObject()) {
                warn(info, at, "is not an object; skipped");
                continue;
            }
            CCMovementData* movement = decodeMovement(info, (*movements)[i], version, at);
            if (movement->name.empty()) {
                warn(info, at, "movement without a 'name'; skipped");
                continue;
            }
            animation->addMovement(movement);
        }
    }
    return animation;
}

CCContourData* decodeContour(const DataInfo& info, const Value& json, const std::string& where)
{
    auto* contour = CCContourData::create();
    if (const Value* vertices = readArray(info, json, "vertex", where)) {
        // Walks from the last vertex to the first, which reverses the winding of the outline. The
        // index is unsigned, so the test and the decrement are one expression; an empty array ends
        // the loop at once.
        for (rapidjson::SizeType i = vertices->Size(); i-- > 0;) {
            const Value& v = (*vertices)[i];
            std::string at = indexed(where, "vertex", i);
            contour->addVertex(CCPoint(readFloat(info, v, "x", 0, at), readFloat(info, v, "y", 0, at)));
        }
    }
    return contour;
}

CCTextureData* decodeTexture(const DataInfo& info, const Value& json, const std::string& where)
{
    auto* texture = CCTextureData::create();
    texture->name = readString(info, json, "name", "", where);
    texture->width = readFloat(info, json, "width", 0, where);
    texture->height = readFloat(info, json, "height", 0, where);
    // A texture without a pivot gets its centre, 0.5 on both axes.
    texture->pivotX = readFloat(info, json, "pX", 0.5f, where);
    texture->pivotY = readFloat(info, json, "pY", 0.5f, where);
    if (const Value* contours = readArray(info, json, "contour_data", where)) {
        for (rapidjson::SizeType i = 0; i < contours->Size(); ++i) {
            texture->addContourData(decodeContour(info, (*contours)[i], indexed(where, "contour_data", i)));
        }
    }
    return texture;
}

// Decodes a parsed file into the data manager. False when it is no JSON object.
bool decodeDocument(const Value& root, DataInfo& info)
{
    if (!root.IsObject()) {
        warn(info, "", "the top level is not a JSON object; nothing read");
        return false;
    }
    // Records go straight into the shared manager, so this has to run on the main thread. What was
    // added before a bad entry stays; only the entry itself is skipped.
    CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
    const char* configPath = info.filename.c_str();
    // Has to be read before the armatures, whose skin offsets are multiplied by it.
    info.contentScale = readFloat(info, root, "content_scale", 1.f, "");

    bool any = false;
    if (const Value* armatures = readArray(info, root, "armature_data", "")) {
        for (rapidjson::SizeType i = 0; i < armatures->Size(); ++i) {
            std::string at = indexed("", "armature_data", i);
            if (!(*armatures)[i].IsObject()) {
                warn(info, at, "is not an object; skipped");
                continue;
            }
            CCArmatureData* armature = decodeArmature(info, (*armatures)[i], at);
            if (armature->name.empty()) {
                warn(info, at, "armature without a 'name'; skipped");
                continue;
            }
            // The file path goes along with each record so that the manager can remove the record
            // together with the file.
            manager->addArmatureData(armature->name.c_str(), armature, configPath);
            any = true;
        }
    }
    // Must follow the armature loop, which fills the version table that decodeAnimation consults.
    if (const Value* animations = readArray(info, root, "animation_data", "")) {
        for (rapidjson::SizeType i = 0; i < animations->Size(); ++i) {
            std::string at = indexed("", "animation_data", i);
            if (!(*animations)[i].IsObject()) {
                warn(info, at, "is not an object; skipped");
                continue;
            }
            CCAnimationData* animation = decodeAnimation(info, (*animations)[i], at);
            if (animation->name.empty()) {
                warn(info, at, "animation without a 'name'; skipped");
                continue;
            }
            manager->addAnimationData(animation->name.c_str(), animation, configPath);
            any = true;
        }
    }
    if (const Value* textures = readArray(info, root, "texture_data", "")) {
        for (rapidjson::SizeType i = 0; i < textures->Size(); ++i) {
            std::string at = indexed("", "texture_data", i);
            if (!(*textures)[i].IsObject()) {
                warn(info, at, "is not an object; skipped");
                continue;
            }
            CCTextureData* texture = decodeTexture(info, (*textures)[i], at);
            if (texture->name.empty()) {
                warn(info, at, "texture without a 'name'; skipped");
                continue;
            }
            manager->addTextureData(texture->name.c_str(), texture, configPath);
        }
    }
    if (const Value* configs = readArray(info, root, "config_file_path", "")) {
        for (rapidjson::SizeType i = 0; i < configs->Size(); ++i) {
            if ((*configs)[i].IsString()) {
                // Only collected here. The synchronous path loads these sheets afterwards; the
                // asynchronous one uses those the worker has already found.
                info.configFiles.emplace_back((*configs)[i].GetString());
            } else {
                warn(info, indexed("", "config_file_path", i), "is not a string; ignored");
            }
        }
    }
    // Textures alone do not count for this message, but the result is still true, so the file is
    // treated as loaded.
    if (!any) warn(info, "", "no armature or animation data found");
    return true;
}

// Parses text (a leading byte-order mark is skipped). Null with error set on failure.
std::unique_ptr<rapidjson::Document> parseJson(const char* data, size_t size, std::string& error)
{
    // Held by pointer so that the worker can hand the parsed tree to the main thread without
    // copying it.
    auto doc = std::make_unique<rapidjson::Document>();
    std::string why;
    if (!JsonText::parse<kParseFlags>(*doc, data, size, why)) {
        error = "malformed JSON: " + why;
        return nullptr;
    }
    return doc;
}

} // namespace

// ---- async machinery ----

struct CCDataReaderHelper::Impl {
    // One sprite sheet found by the worker, its image decoded there.
    struct Sheet {
        std::string plistPath;
        std::string imagePath;
        // False when the image could not be decoded; delivery then loads the sheet by its path
        // instead.
        bool decoded = false;
        CCImage::Pixels pixels;
    };
    struct Job {
        // Links a job to its result and its request. The job holds copies of what the worker
        // needs, so the worker has no reason to touch a Request.
        unsigned id = 0;
        std::string givenPath;
        std::string fullPath;
        bool autoLoadSprites = true;
    };
    struct Result {
        std::unique_ptr<rapidjson::Document> doc;
        // Non-empty when reading or parsing failed. The worker only records the text; the main
        // thread logs it.
        std::string error;
        std::vector<Sheet> sheets;
    };
    // Main thread only.
    struct Request {
        unsigned id = 0;
        CCObject* target = nullptr;
        SEL_SCHEDULE selector = nullptr;
        std::string givenPath;
        std::string fullPath;
        std::string imagePath;
        std::string plistPath;
        // True once the outcome is known. Requests without a file name, or for a file already
        // loaded, are ready from the start and never reach the worker.
        bool ready = false;
        Result result;
    };

    // A std::thread that is still joinable when destroyed terminates the program, so the worker
    // must be joined here at the latest.
    ~Impl() { stop(); }

    void start()
    {
        // A joinable thread is already running. Otherwise quit may still be set from an earlier
        // stop() and is reset before the new thread looks at it.
        if (worker.joinable()) return;
        quit = false;
        worker = std::thread([this] { run(); });
    }

    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            quit = true;
            // Waiting jobs are dropped, but a job already being worked on runs to its end.
            jobs.clear();
        }
        workCv.notify_all();
        // Joined without holding the mutex, because the worker needs it to store its last result
        // and would otherwise never finish.
        if (worker.joinable()) worker.join();
        std::lock_guard<std::mutex> lock(mutex);
        // Cleared after the join, as the last job may have stored a result in the meantime.
        results.clear();
        unparsed = 0;
    }

    void run()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // The condition is checked again after each wake-up, so a spurious one, or a job
                // queued before the wait began, does no harm.
                workCv.wait(lock, [this] { return quit || !jobs.empty(); });
                if (quit) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // Done without the lock, so the main thread can queue and collect while a large file
            // is being parsed.
            Result result = work(job);
            {
                std::lock_guard<std::mutex> lock(mutex);
                results[job.id] = std::move(result);
                // Lowered under the same lock that stores the result: whoever sees the count reach
                // zero also finds the results in place.
                --unparsed;
            }
            doneCv.notify_all();
        }
    }

    // Worker thread: no CCObject is touched here.
    static Result work(const Job& job)
    {
        Result result;
        if (hasExtension(job.fullPath, ".xml")) {
            result.error = "XML armature files are not supported";
            return result;
        }
        std::vector<unsigned char> bytes;
        if (!CCFileUtils::sharedFileUtils()->getFileBytes(job.fullPath, bytes)) {
            result.error = "cannot read the file";
            return result;
        }
        result.doc = parseJson((const char*)bytes.data(), bytes.size(), result.error);
        // Sheets are looked up only in a file that parsed to an object and when automatic loading
        // was on at the time of the request.
        if (!result.doc || !job.autoLoadSprites || !result.doc->IsObject()) return result;
        auto configs = result.doc->FindMember("config_file_path");
        if (configs == result.doc->MemberEnd() || !configs->value.IsArray()) return result;
        for (const Value& entry : configs->value.GetArray()) {
            if (!entry.IsString()) continue;
            std::string base = withoutExtension(entry.GetString());
            Sheet sheet;
            sheet.plistPath = resolveSibling(job.givenPath, job.fullPath, base + ".plist");
            sheet.imagePath = resolveSibling(job.givenPath, job.fullPath, base + ".png");
            // Decoding the image is the slow part and needs no GL context. The texture is made
            // later, on the main thread.
            sheet.decoded = CCImage::decodeFile(sheet.imagePath, sheet.pixels);
            result.sheets.push_back(std::move(sheet));
        }
        return result;
    }

    std::thread worker;
    // Guards jobs, results, unparsed and quit.
    std::mutex mutex;
    std::condition_variable workCv;
    std::condition_variable doneCv;
    std::deque<Job> jobs;
    std::map<unsigned, Result> results;
    // Jobs queued or in progress whose result is not stored yet; waitForAsyncParses waits for it
    // to reach zero.
    unsigned unparsed = 0;
    bool quit = false;

    // Main thread only.
    std::deque<std::unique_ptr<Request>> requests;
    unsigned nextId = 1;
    // Requests made since the queue last ran empty, the base for the progress value.
    unsigned total = 0;
    // Set while results are being handed out, so that a callback which runs the scheduler does not
    // start a second round inside the first.
    bool delivering = false;
};

CCDataReaderHelper* CCDataReaderHelper::sharedDataReaderHelper()
{
    if (!s_sharedDataReaderHelper) s_sharedDataReaderHelper = new CCDataReaderHelper();
    return s_sharedDataReaderHelper;
}

void CCDataReaderHelper::purge()
{
    if (!s_sharedDataReaderHelper) return;
    // The scheduler holds the reader while it delivers: stop that, or it outlives the purge.
    s_sharedDataReaderHelper->setDeliveryScheduled(false);
    // If a delivery is in progress its own retain keeps the object alive; the cleared pointer
    // tells that loop to stop.
    CC_SAFE_RELEASE_NULL(s_sharedDataReaderHelper);
}

void CCDataReaderHelper::setPositionReadScale(float scale) { s_positionReadScale = scale; }

float CCDataReaderHelper::getPositionReadScale() { return s_positionReadScale; }

void CCDataReaderHelper::clear()
{
    // Forgets only which files were read. The records stay in the manager, and the next request
    // for a file reads it again.
    if (s_sharedDataReaderHelper) s_sharedDataReaderHelper->m_loadedFiles.clear();
}

CCDataReaderHelper::CCDataReaderHelper() : m_impl(std::make_unique<Impl>()) {}

CCDataReaderHelper::~CCDataReaderHelper()
{
    // Deliveries stop first, then the worker, and only then are the waiting requests dropped.
    // Their targets are released without being called.
    setDeliveryScheduled(false);
    m_impl->stop();
    for (auto& request : m_impl->requests) CC_SAFE_RELEASE(request->target);
    m_impl->requests.clear();
    CC_SAFE_RELEASE(m_pDeliveryScheduler);
}

bool CCDataReaderHelper::isConfigFileLoaded(const char* filePath)
{
    if (!filePath || !*filePath) return false;
    // Compares full paths, as the set holds them. A file whose asynchronous load has not been
    // delivered yet counts as not loaded.
    return m_loadedFiles.count(CCFileUtils::sharedFileUtils()->fullPathForFilename(filePath)) > 0;
}

void CCDataReaderHelper::removeConfigFile(const char* configFile)
{
    if (!configFile || !*configFile) return;
    m_loadedFiles.erase(CCFileUtils::sharedFileUtils()->fullPathForFilename(configFile));
}

// Decodes the text each time it is called and does not mark the path as loaded; addDataFromFile
// does that. False means the text was malformed or its top level was no object.
bool CCDataReaderHelper::addDataFromJsonCache(const std::string& content, const std::string& filePath)
{
    DataInfo info;
    info.filename = filePath;
    std::string error;
    std::unique_ptr<rapidjson::Document> doc = parseJson(content.data(), content.size(), error);
    if (!doc) {
        warn(info, "", "%s; nothing read", error.c_str());
        return false;
    }
    if (!decodeDocument(*doc, info)) return false;
    CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
    if (manager->isAutoLoadSpriteFile()) {
        std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(filePath);
        for (const std::string& config : info.configFiles) {
            std::string base = withoutExtension(config);
            std::string plist = resolveSibling(filePath, fullPath, base + ".plist");
            std::string image = resolveSibling(filePath, fullPath, base + ".png");
            manager->addSpriteFrameFromFile(plist.c_str(), image.c_str(), filePath.c_str());
        }
    }
    return true;
}

void CCDataReaderHelper::addDataFromFile(const char* filePath)
{
    if (!filePath || !*filePath) {
        CCLOG("CCDataReaderHelper: addDataFromFile without a file name");
        return;
    }
    std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(filePath);
    // Tested before any reading, so a repeated request costs only the path lookup.
    if (m_loadedFiles.count(fullPath)) return;
    if (hasExtension(fullPath, ".xml")) {
        CCLOG("CCDataReaderHelper: %s: XML armature files are not supported; nothing read", filePath);
        return;
    }
    std::vector<unsigned char> bytes;
    if (!CCFileUtils::sharedFileUtils()->getFileBytes(fullPath, bytes)) {
        CCLOG("CCDataReaderHelper: %s: cannot read the armature file; nothing read", filePath);
        return;
    }
    // Only a successful read is remembered, so a file that failed can be tried again.
    if (addDataFromJsonCache(std::string(bytes.begin(), bytes.end()), filePath)) m_loadedFiles.insert(fullPath);
}

void CCDataReaderHelper::addDataFromFileAsync(const char* imagePath, const char* plistPath, const char* filePath,
                                              CCObject* target, SEL_SCHEDULE selector)
{
    auto request = std::make_unique<Impl::Request>();
    request->id = m_impl->nextId++;
    request->target = target;
    request->selector = selector;
    // The target has to outlive the wait. The matching release follows its callback, or comes from
    // the destructor.
    CC_SAFE_RETAIN(target);
    request->imagePath = imagePath ? imagePath : "";
    request->plistPath = plistPath ? plistPath : "";
    request->givenPath = filePath ? filePath : "";
    if (request->givenPath.empty()) {
        request->result.error = "no file name given";
        // Ready at once, but still queued: the callback comes from the scheduler, not from inside
        // this call.
        request->ready = true;
    } else {
        request->fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(request->givenPath);
        if (m_loadedFiles.count(request->fullPath)) {
            request->ready = true;
        } else {
            Impl::Job job;
            job.id = request->id;
            job.givenPath = request->givenPath;
            job.fullPath = request->fullPath;
            // Read here on the main thread and copied into the job, so the worker never reaches
            // for the manager.
            job.autoLoadSprites = CCArmatureDataManager::sharedArmatureDataManager()->isAutoLoadSpriteFile();
            m_impl->start();
            {
                std::lock_guard<std::mutex> lock(m_impl->mutex);
                m_impl->jobs.push_back(std::move(job));
                // Raised together with the push; if the worker could take the job first, its
                // decrement would wrap the unsigned counter.
                ++m_impl->unparsed;
            }
            m_impl->workCv.notify_one();
        }
    }
    // The position in this queue decides the order of callbacks. Joining it after the job was
    // queued is harmless, since results are matched to requests only on the main thread.
    m_impl->requests.push_back(std::move(request));
    ++m_impl->total;
    setDeliveryScheduled(true);
}

void CCDataReaderHelper::addDataAsyncCallBack(float dt)
{
    if (m_impl->delivering) return;
    m_impl->delivering = true;
    // A callback may purge the reader; stay alive until this delivery is done.
    retain();

    {
        // The lock is held just long enough to move finished results over. Decoding and callbacks
        // run without it, so a callback can make new requests.
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        for (auto& request : m_impl->requests) {
            if (request->ready) continue;
            auto it = m_impl->results.find(request->id);
            if (it == m_impl->results.end()) continue;
            request->result = std::move(it->second);
            request->ready = true;
            m_impl->results.erase(it);
        }
    }

    CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
    // Stops at the first request that is not ready. If the second file is parsed before the first,
    // it waits, and targets are called in the order they asked.
    while (!m_impl->requests.empty() && m_impl->requests.front()->ready) {
        std::unique_ptr<Impl::Request> request = std::move(m_impl->requests.front());
        // Taken off the queue before its callback, which may add to the queue or purge the reader.
        m_impl->requests.pop_front();
        const char* given = request->givenPath.c_str();

        // A sheet named in the request is added even when the config file failed or was loaded
        // before.
        if (!request->plistPath.empty()) {
            manager->addSpriteFrameFromFile(request->plistPath.c_str(), request->imagePath.c_str(), given);
        }
        if (!request->result.error.empty()) {
            CCLOG("CCDataReaderHelper: %s: %s; nothing read", given, request->result.error.c_str());
        } else if (request->result.doc && !m_loadedFiles.count(request->fullPath)) {
            DataInfo info;
            info.filename = request->givenPath;
            if (decodeDocument(*request->result.doc, info)) {
                m_loadedFiles.insert(request->fullPath);
                for (Impl::Sheet& sheet : request->result.sheets) {
                    // A texture already cached for this image is used as it is, and the decoded
                    // pixels are dropped with the request.
                    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->textureForKey(sheet.imagePath.c_str());
                    if (!texture && sheet.decoded) {
                        CCImage* image = new CCImage();
                        if (image->initWithPixels(std::move(sheet.pixels))) {
                            texture = CCTextureCache::sharedTextureCache()->addUIImage(image, sheet.imagePath.c_str());
                        }
                        // Gives up the reference from new, whether or not a texture was made.
                        image->release();
                    }
                    // Cached under its image's path, the sheet can be read again after a purge.
                    if (texture) {
                        manager->addSpriteFrameFromFile(sheet.plistPath.c_str(), texture, given);
                    } else {
                        manager->addSpriteFrameFromFile(sheet.plistPath.c_str(), sheet.imagePath.c_str(), given);
                    }
                }
            }
        }

        unsigned pending = (unsigned)m_impl->requests.size();
        // At least this request plus the waiting ones, so the division never meets zero. Three
        // requests delivered in turn report 1/3, 2/3 and 1.
        unsigned total = std::max(m_impl->total, pending + 1);
        float progress = (float)(total - pending) / (float)total;
        // Reset before the callback, so that requests made inside it start a new count instead of
        // adding to the finished one.
        if (pending == 0) m_impl->total = 0;
        if (request->target && request->selector) (request->target->*request->selector)(progress);
        CC_SAFE_RELEASE(request->target);
        // The callback may even have created a new shared reader, hence the comparison with this.
        // The requests left here are dropped by the destructor.
        if (!s_sharedDataReaderHelper || s_sharedDataReaderHelper != this) break; // purged by the callback
    }

    if (m_impl->requests.empty()) setDeliveryScheduled(false);
    m_impl->delivering = false;
    // Must be the last statement: after a purge this drops the final reference and destroys the
    // object.
    release();
}

bool CCDataReaderHelper::waitForAsyncParses(float timeoutSeconds)
{
    // Waits for parsing only. Nothing is delivered here, so the callbacks still need the scheduler
    // to run afterwards. False means the time ran out.
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    return m_impl->doneCv.wait_for(lock, std::chrono::duration<float>(timeoutSeconds),
                                   [this] { return m_impl->unparsed == 0; });
}

bool CCDataReaderHelper::waitForSharedAsyncParses(float timeoutSeconds)
{
    // With no reader there is nothing to wait for, so the answer is true; the wait does not create
    // one.
    return !s_sharedDataReaderHelper || s_sharedDataReaderHelper->waitForAsyncParses(timeoutSeconds);
}

// Counts requests not yet delivered, including those already parsed.
unsigned int CCDataReaderHelper::pendingAsyncCount() const { return (unsigned int)m_impl->requests.size(); }

void CCDataReaderHelper::setDeliveryScheduled(bool scheduled)
{
    if (scheduled) {
        CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
        // Nothing to do while still scheduled with the director's current scheduler. If the
        // director has changed schedulers, the old entry is removed and a new one made.
        if (m_pDeliveryScheduler == scheduler && scheduler
            && scheduler->isScheduledForTarget(schedule_selector(CCDataReaderHelper::addDataAsyncCallBack), this)) {
            return;
        }
        setDeliveryScheduled(false);
        if (!scheduler) return;
        // An interval of 0 runs the delivery on each frame until the queue is empty.
        scheduler->scheduleSelector(schedule_selector(CCDataReaderHelper::addDataAsyncCallBack), this, 0, false);
        // Retained so that the selector can still be taken off this scheduler after the director
        // has let go of it.
        scheduler->retain();
        m_pDeliveryScheduler = scheduler;
    } else if (m_pDeliveryScheduler) {
        // The scheduler gives up its hold on the reader here, so a caller needs a reference of its
        // own; addDataAsyncCallBack takes one with retain().
        m_pDeliveryScheduler->unscheduleSelector(schedule_selector(CCDataReaderHelper::addDataAsyncCallBack), this);
        CC_SAFE_RELEASE_NULL(m_pDeliveryScheduler);
    }
}

} // namespace extension
} // namespace cocos2d
