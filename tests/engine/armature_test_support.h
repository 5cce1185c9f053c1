/*
 * Builds armature JSON from nested string helpers and loads it into the cocostudio armature
 * manager for engine tests. Text grows from the inside out: keys go into a track, tracks into a
 * movement, bones and movements into armatureFile, and load writes the result to a scratch file
 * for the data manager. The helpers paste names and extra text in without escaping, so what is
 * passed must already be valid inside JSON. The fixture empties the shared managers before and
 * after a test, so sprite frames have to be added in the test itself.
 */
#pragma once

#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "base/CCAutoreleasePool.h"
#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/CCBone.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "cocostudio/armature/utils/CCDataReaderHelper.h"
#include "director/CCDirector.h"
#include "sprites/CCSpriteFrame.h"
#include "sprites/CCSpriteFrameCache.h"

namespace armature_test {

using Scratch = kitchen_test::ScratchDir;

// Fresh engine singletons around every test, so loaded files do not leak between tests.
class ArmatureTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override
    {
        reset();
        cocos2d::CCDirector::purgeSharedDirector();
    }
    static void reset()
    {
        cocos2d::extension::CCArmatureDataManager::purge();
        cocos2d::CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        // Popping the pool releases what was autoreleased so far, such as the frames made by
        // addFrame, after the caches have dropped their own references.
        cocos2d::CCPoolManager::sharedPoolManager()->pop();
    }
    // A sprite frame of the given size without a texture: enough for geometry.
    static void addFrame(const std::string& name, float w, float h)
    {
        // The cache keeps the frame under its name until the next reset; a call with 40 and 20
        // gives a rectangle from 0,0 that is 40 wide and 20 high.
        cocos2d::CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
            cocos2d::CCSpriteFrame::createWithTexture(nullptr, cocos2d::CCRect(0, 0, w, h)), name.c_str());
    }
    // Loads armature JSON written to a scratch file.
    void load(const std::string& name, const std::string& json)
    {
        std::string file = m_scratch.write(name, json);
        cocos2d::extension::CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(file.c_str());
    }
    // Ticks an armature n times by dt.
    static void tick(cocos2d::extension::CCArmature* armature, int n, float dt = 1 / 60.f)
    {
        // Calls update directly, without scheduler or director: 30 ticks at the default step
        // advance the armature by about half a second.
        for (int i = 0; i < n; ++i) armature->update(dt);
    }

    // gtest builds a new fixture object for each test, so the scratch directory object is never
    // shared, and it is destroyed only after TearDown has run.
    Scratch m_scratch;
};

// A key frame of a track (version >= 0.3 form). extra is appended inside the object.
inline std::string key(int fi, float x, float y, float kX = 0, float kY = 0, float cX = 1, float cY = 1,
                       const std::string& extra = "")
{
    char buffer[256];
    // Nine significant digits let a float survive the way through text unchanged; %g keeps six.
    // The closing brace and extra are added outside the buffer, so the length of extra does not
    // count against its 256 bytes.
    std::snprintf(buffer, sizeof(buffer), "{\"fi\":%d,\"x\":%g,\"y\":%g,\"kX\":%.9g,\"kY\":%.9g,\"cX\":%g,\"cY\":%g",
                  fi, x, y, kX, kY, cX, cY);
    return std::string(buffer) + (extra.empty() ? "" : "," + extra) + "}";
}

// An empty key list gives an empty frame_data array, which is still valid JSON.
inline std::string track(const std::string& bone, const std::vector<std::string>& keys, float delay = 0)
{
    std::string s = "{\"name\":\"" + bone + "\",\"dl\":" + std::to_string(delay) + ",\"frame_data\":[";
    // The comma goes in front of each item but the first, so two keys give k0,k1 with nothing
    // trailing; the other list helpers do the same.
    for (size_t i = 0; i < keys.size(); ++i) s += (i ? "," : "") + keys[i];
    return s + "]}";
}

// The length dr is written a second time as drTW, so both hold the same value. Text in extra must
// be whole name and value pairs without a comma at either end.
inline std::string movement(const std::string& name, int dr, bool loop, int to, const std::vector<std::string>& tracks,
                            const std::string& extra = "")
{
    std::string s = "{\"name\":\"" + name + "\",\"dr\":" + std::to_string(dr) + ",\"lp\":" + (loop ? "true" : "false")
        + ",\"to\":" + std::to_string(to) + ",\"drTW\":" + std::to_string(dr) + (extra.empty() ? "" : "," + extra)
        + ",\"mov_bone_data\":[";
    for (size_t i = 0; i < tracks.size(); ++i) s += (i ? "," : "") + tracks[i];
    return s + "]}";
}

// A bone with one sprite display per image name.
inline std::string bone(const std::string& name, const std::string& parent, float x, float y, int z,
                        const std::vector<std::string>& images, const std::string& extra = "")
{
    std::string s = "{\"name\":\"" + name + "\",\"parent\":\"" + parent + "\",\"x\":" + std::to_string(x)
        + ",\"y\":" + std::to_string(y) + ",\"z\":" + std::to_string(z) + ",\"cX\":1,\"cY\":1,\"kX\":0,\"kY\":0"
        + (extra.empty() ? "" : "," + extra) + ",\"display_data\":[";
    for (size_t i = 0; i < images.size(); ++i) {
        // The explicit std::string is needed, because two character pointers cannot be added in
        // C++.
        s += std::string(i ? "," : "") + "{\"name\":\"" + images[i]
            + "\",\"displayType\":0,\"skin_data\":[{\"x\":0,\"y\":0,\"cX\":1,\"cY\":1,\"kX\":0,\"kY\":0}]}";
    }
    return s + "]}";
}

// The same name goes into the armature entry and the animation entry, so the two match.
inline std::string armatureFile(const std::string& name, float version, const std::vector<std::string>& bones,
                                const std::vector<std::string>& movements, const std::string& extraTop = "")
{
    // std::to_string writes six decimals, so a version of 0.3 appears as 0.300000.
    std::string s = "{\"content_scale\":1.0,\"armature_data\":[{\"name\":\"" + name
        + "\",\"version\":" + std::to_string(version) + ",\"strVersion\":\"1.0.0.0\",\"bone_data\":[";
    for (size_t i = 0; i < bones.size(); ++i) s += (i ? "," : "") + bones[i];
    s += "]}],\"animation_data\":[{\"name\":\"" + name + "\",\"mov_data\":[";
    for (size_t i = 0; i < movements.size(); ++i) s += (i ? "," : "") + movements[i];
    s += "]}],\"texture_data\":[]";
    if (!extraTop.empty()) s += "," + extraTop;
    return s + "}";
}

} // namespace armature_test
