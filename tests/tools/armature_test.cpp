/*
 * Runs ArmatureBuilder over a small two-bone armature and checks both what it fills in and what it
 * refuses. Each test packs a sheet into a temporary folder first, because the armature names that
 * sheet in its config_file_path and the builder takes image sizes from it. armature() then makes
 * the source JSON from one template with replaceable pieces, so a test states just the part it
 * changes. The good case reads the written file back; the bad cases look for a message in the
 * diagnostics.
 */
#include <gtest/gtest.h>

#include "ArmatureBuilder.h"
#include "FileIo.h"
#include "JsonDocument.h"
#include "SpriteSheetBuilder.h"
#include "tools/tools_test_support.h"

using namespace tools;

namespace {

// A built sheet "chef0.plist" with two images of known untrimmed sizes.
void writeArmatureSheet(const ToolsTempDir& tmp)
{
    // One pixel is set in each image, so the drawn area is far smaller than the image. A width of
    // 64 in the result can thus only come from the untrimmed size.
    Image body(64, 80), hat(30, 20);
    body.setRgba(10, 10, 0xFF0000FF);
    hat.setRgba(5, 5, 0x00FF00FF);
    Image atlas;
    PlistValue plist;
    std::string error;
    ASSERT_TRUE(SpriteSheetBuilder::packSheet({{"chef_body.png", body}, {"chef_hat.png", hat}}, true, PackOptions {},
                                              "chef0.png", atlas, plist, error));
    // Only the plist goes to disk: the builds below need its frame sizes, not the pixels of
    // chef0.png.
    ASSERT_TRUE(FileIo::writeAtomic(tmp / "out/chef0.plist", plist.toXml()));
}

// A 10-frame movement "idle" keyed at frames 0 and 9 unless other timing is given.
std::string armature(const std::string& boneExtra, const std::string& textureData,
                     const std::string& timing = R"("dr": 10, "mov_bone_data": [
      { "name": "body", "frame_data": [ { "fi": 0, "dI": 0 }, { "fi": 9, "dI": 0 } ] } ])")
{
    // boneExtra lands right after the hat bone, so it is either empty or begins with a comma.
    // textureData is the whole content of its list, and timing follows the comma after the
    // movement's name.
    return R"({ "armature_data": [ { "name": "chef", "bone_data": [
      { "name": "body", "parent": "", "display_data": [ { "name": "chef_body.png", "displayType": 0 } ] },
      { "name": "hat", "parent": "body", "display_data": [ { "name": "chef_hat.png", "displayType": 0 } ] })"
        + boneExtra + R"( ] } ],
  "animation_data": [ { "name": "chef", "mov_data": [ { "name": "idle", )"
        + timing + R"( } ] } ],
  "texture_data": [ )"
        + textureData + R"( ],
  "config_file_path": [ "chef0.plist" ] })";
}

} // namespace

TEST(ArmatureBuilderTest, FillsTextureDataFromTheSheet)
{
    ToolsTempDir tmp;
    writeArmatureSheet(tmp);
    // The source describes the hat alone. The body's entry has to be added with a centred pivot,
    // while the hat keeps its own pY of 0.1 and gains its size.
    std::string source = tmp.write("chef.ExportJson", armature("", R"({ "name": "chef_hat", "pX": 0.5, "pY": 0.1 })"));
    Diagnostics diag;
    ASSERT_TRUE(ArmatureBuilder::build(source, tmp / "out/chef.ExportJson", diag)) << allMessages(diag);
    JsonDocument out;
    ASSERT_TRUE(out.load(tmp / "out/chef.ExportJson", diag));
    const auto& textures = out.root()["texture_data"];
    ASSERT_EQ(textures.Size(), 2u);
    EXPECT_STREQ(textures[0]["name"].GetString(), "chef_body");
    EXPECT_EQ(textures[0]["width"].GetDouble(), 64.0); // untrimmed size
    EXPECT_EQ(textures[0]["height"].GetDouble(), 80.0);
    EXPECT_EQ(textures[0]["pX"].GetDouble(), 0.5);
    EXPECT_STREQ(textures[1]["name"].GetString(), "chef_hat");
    EXPECT_EQ(textures[1]["width"].GetDouble(), 30.0);
    EXPECT_EQ(textures[1]["pY"].GetDouble(), 0.1);
    EXPECT_TRUE(out.root()["animation_data"].IsArray()); // the rest is kept
}

TEST(ArmatureBuilderTest, ReportsBrokenArmatures)
{
    // One past the end: with "dr" 10 the last frame shown is 9, so a key at 10 is refused although
    // the default timing's key at 9 passes.
    const std::string keyAtTheEnd = R"("dr": 10, "mov_bone_data": [
      { "name": "body", "frame_data": [ { "fi": 0, "dI": 0 }, { "fi": 10, "dI": 0 } ] } ])";
    const std::string noFrames = R"("dr": 0, "mov_bone_data": [ { "name": "body", "frame_data": [ { "fi": 0 } ] } ])";
    struct Case {
        std::string bones;
        std::string textures;
        const char* expected;
        std::string timing = "";
    } cases[] = {
        {R"(, { "name": "arm", "parent": "leg", "display_data": [] })", "", "parent \"leg\" of bone \"arm\""},
        {R"(, { "name": "spoon", "parent": "body", "display_data": [ { "name": "spoon.png" } ] })", "",
         "image \"spoon.png\" is in none of the armature's sheets"},
        {"", R"({ "name": "chef_apron" })", "texture_data \"chef_apron\" is shown by no bone"},
        {R"(, { "name": "hat", "display_data": [] })", "", "bone \"hat\" appears twice"},
        {"", "", "key frame 10 is never shown: a movement of \"dr\" 10 shows frames 0 to 9", keyAtTheEnd},
        {"", "", "a movement needs \"dr\" of 1 frame or more", noFrames},
    };
    for (const auto& c : cases) {
        ToolsTempDir tmp;
        writeArmatureSheet(tmp);
        // An empty timing means the default movement. It has to be left out of the call, since
        // passing "" would replace the default argument with nothing.
        std::string source
            = tmp.write("chef.ExportJson",
                        c.timing.empty() ? armature(c.bones, c.textures) : armature(c.bones, c.textures, c.timing));
        Diagnostics diag;
        EXPECT_FALSE(ArmatureBuilder::build(source, tmp / "out/chef.ExportJson", diag));
        EXPECT_NE(allMessages(diag).find(c.expected), std::string::npos) << "got: " << allMessages(diag);
    }
}
