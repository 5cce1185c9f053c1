// Reading armature files: the three data-version families giving the same pose, colours,
// skew unwrapping, skins, pivots and content scale, loading a file once, unloading, and
// bad input (logged, partial or empty result, no crash). No GL needed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "armature_test_support.h"
#include "base/ccMath.h"
#include "cocostudio/armature/display/CCSkin.h"
#include "cocostudio/armature/utils/CCTweenFunction.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using namespace armature_test;

namespace {

// The tests write a small armature JSON file, load it through the base fixture, and then check
// either the records held by the shared data manager or a CCArmature built from them. The manager
// is a singleton, so tests that load several files under one armature name call reset() in between
// and register their sprite frames again afterwards.
class ArmatureReaderTest : public ArmatureTest {
protected:
    CCArmatureDataManager* manager() { return CCArmatureDataManager::sharedArmatureDataManager(); }

    // Loads json and returns what the reader logged.
    std::string loadLogged(const std::string& name, const std::string& json)
    {
        ::testing::internal::CaptureStderr();
        load(name, json);
        // Fetching the text also ends the capture. gtest allows one stderr capture at a time, so a
        // caller must not have one open already. Output of a later CCArmature::create is not
        // included, and tests that want it capture separately.
        return ::testing::internal::GetCapturedStderr();
    }
};

// One pose written in the three families of the format. Bone "b" is bound at (10, 20) with
// z 1; its track moves it to x = 50 at frame 20, the last of the movement's 21, with a
// half-transparent red tint.
const char* kOldFile = R"({
  "armature_data": [{"name": "v", "version": 0.1, "bone_data": [
    {"name": "b", "parent": "", "x": 10, "y": 20, "z": 1, "cX": 1, "cY": 1, "kX": 0, "kY": 0,
     "display_data": [{"name": "b.png", "displayType": 0, "skin_data": [{"x": 0, "y": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0}]}]}]}],
  "animation_data": [{"name": "v", "mov_data": [{"name": "m", "dr": 21, "lp": false, "to": 0, "drTW": 21,
    "mov_bone_data": [{"name": "b", "dl": 0, "frame_data": [
      {"dr": 20, "dI": 0, "x": 10, "y": 20, "z": 1, "cX": 1, "cY": 1, "kX": 0, "kY": 0, "color": [{"a": 255, "r": 255, "g": 255, "b": 255}]},
      {"dr": 1, "dI": 0, "x": 50, "y": 20, "z": 1, "cX": 1, "cY": 1, "kX": 0, "kY": 0, "color": [{"a": 128, "r": 255, "g": 0, "b": 0}]}]}]}]}]
})";

// Here a key states its frame index in "fi" instead of a duration, and its values are offsets from
// the bone's bind pose: x 0 and 40 stand for 10 and 50, and z 0 stands for 1. The durations file
// holds the absolute numbers instead.
const char* kIndexedFile = R"({
  "armature_data": [{"name": "v", "version": 0.5, "bone_data": [
    {"name": "b", "parent": "", "x": 10, "y": 20, "z": 1, "cX": 1, "cY": 1, "kX": 0, "kY": 0,
     "display_data": [{"name": "b.png", "displayType": 0, "skin_data": [{"x": 0, "y": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0}]}]}]}],
  "animation_data": [{"name": "v", "mov_data": [{"name": "m", "dr": 21, "lp": false, "to": 0, "drTW": 21,
    "mov_bone_data": [{"name": "b", "dl": 0, "frame_data": [
      {"fi": 0, "dI": 0, "x": 0, "y": 0, "z": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0, "color": [{"a": 255, "r": 255, "g": 255, "b": 255}]},
      {"fi": 20, "dI": 0, "x": 40, "y": 0, "z": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0, "color": [{"a": 128, "r": 255, "g": 0, "b": 0}]}]}]}]}]
})";

// Differs from the indexed file only in its version and in the colour, which is a plain object
// here rather than an array with one object in it.
const char* kColorObjectFile = R"({
  "armature_data": [{"name": "v", "version": 1.1, "bone_data": [
    {"name": "b", "parent": "", "x": 10, "y": 20, "z": 1, "cX": 1, "cY": 1, "kX": 0, "kY": 0,
     "display_data": [{"name": "b.png", "displayType": 0, "skin_data": [{"x": 0, "y": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0}]}]}]}],
  "animation_data": [{"name": "v", "mov_data": [{"name": "m", "dr": 21, "lp": false, "to": 0, "drTW": 21,
    "mov_bone_data": [{"name": "b", "dl": 0, "frame_data": [
      {"fi": 0, "dI": 0, "x": 0, "y": 0, "z": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0, "color": {"a": 255, "r": 255, "g": 255, "b": 255}},
      {"fi": 20, "dI": 0, "x": 40, "y": 0, "z": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0, "color": {"a": 128, "r": 255, "g": 0, "b": 0}}]}]}]}]
})";

// One set of expectations runs against all three files, so a change to the reading of one family
// shows up as a difference from the others.
TEST_F(ArmatureReaderTest, EveryDataVersionGivesTheSamePose)
{
    struct Case {
        const char* label;
        const char* json;
    };
    for (const Case& c : {Case {"durations (0.1)", kOldFile}, Case {"indices (0.5)", kIndexedFile},
                          Case {"colour object (1.1)", kColorObjectFile}}) {
        SCOPED_TRACE(c.label);
        // All three files share a file name and an armature name, and a loaded file is not read
        // again. Without the reset, the later rounds could be checking the data of the first.
        reset();
        addFrame("b.png", 8, 8);
        load("v.ExportJson", c.json);
        CCArmature* armature = CCArmature::create("v");
        ASSERT_NE(armature, nullptr);
        CCBone* bone = armature->getBone("b");
        ASSERT_NE(bone, nullptr);
        // No movement has been played yet, so this is the bind pose taken from bone_data alone.
        EXPECT_NEAR(bone->getWorldInfo()->x, 10, 1e-4);
        EXPECT_NEAR(bone->getWorldInfo()->y, 20, 1e-4);
        EXPECT_EQ(bone->getZOrder(), 1);

        armature->getAnimation()->play("m", 0);
        // Frame 10 lies halfway between the keys at 0 and 20, so x is 10 + (50 - 10) * 0.5 = 30.
        // The duration of 0 given to play means there is no blend into the movement to disturb
        // that number.
        armature->getAnimation()->gotoAndPlay(10);
        EXPECT_NEAR(bone->getWorldInfo()->x, 30, 1e-3);
        EXPECT_NEAR(bone->getWorldInfo()->y, 20, 1e-3);
        // The durations file stores z 1 in its keys, while the other two store 0 on top of the
        // bone's 1. Adding the bone's z to an absolute key would give 2.
        EXPECT_EQ(bone->getZOrder(), 1);
        // Eleven frames on from 10 is 21, the movement's full length. That is past the key at 20,
        // so the bone rests on the last key's values.
        tick(armature, 11);
        EXPECT_NEAR(bone->getWorldInfo()->x, 50, 1e-3);
        // The key's tint reaches the displayed sprite.
        auto* skin = dynamic_cast<CCSkin*>(bone->getDisplayRenderNode());
        // The cast gives null when the bone shows nothing or shows another kind of node, and the
        // checks below dereference the result.
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->getDisplayedOpacity(), 128);
        EXPECT_EQ(skin->getDisplayedColor().r, 255);
        EXPECT_EQ(skin->getDisplayedColor().g, 0);
        // The movement has "lp" false, so it finishes instead of wrapping to its start.
        EXPECT_TRUE(armature->getAnimation()->isComplete());
    }
}

// Covers two conventions of the older data: key positions derived from durations, and skews that
// are adjusted while reading so that interpolation takes the short way.
TEST_F(ArmatureReaderTest, OldFilesGetTheirLastKeyAppendedAndSkewsUnwrapped)
{
    load("v.ExportJson", kOldFile);
    CCMovementBoneData* track = manager()->getAnimationData("v")->getMovement("m")->getMovementBoneData("b");
    ASSERT_NE(track, nullptr);
    // The two keys last 20 and 1 frames. Each starts where the durations before it end, at 0 and
    // 20, and the total of 21 gets a third key that holds the last x. Without it the track would
    // stop short of the movement's end.
    ASSERT_EQ(track->frameList.count(), 3u);
    EXPECT_EQ(track->getFrameData(0)->frameID, 0);
    EXPECT_EQ(track->getFrameData(1)->frameID, 20);
    EXPECT_EQ(track->getFrameData(2)->frameID, 21);
    EXPECT_FLOAT_EQ(track->getFrameData(2)->x, 50);

    // Before 1.0 a jump of more than pi between keys means the short way round.
    auto skewFile = [](float version) {
        // The skews go from 3 to -3 and from -3 to 3, each a jump of 6, which is more than pi.
        // Only the version differs between the two files made here.
        return armatureFile(
            "s", version, {bone("b", "", 0, 0, 0, {"b.png"})},
            {movement("m", 10, false, 0,
                      {armature_test::track("b", {key(0, 0, 0, 3.0f, -3.0f), key(10, 0, 0, -3.0f, 3.0f)})})});
    };
    addFrame("b.png", 8, 8);
    load("s05.ExportJson", skewFile(0.5f));
    CCArmature* old = CCArmature::create("s");
    ASSERT_NE(old, nullptr);
    old->getAnimation()->play("m", 0);
    old->getAnimation()->gotoAndPause(5);
    // Unwrapping moves the first key by a full turn, from 3 to 3 - 2 * pi, about -3.283. Halfway
    // from there to -3 is -pi. Shifting the second key instead would give +pi, which is the same
    // angle but fails this check.
    EXPECT_NEAR(old->getBone("b")->getWorldInfo()->skewX, -kPi, 1e-3);

    // Both files define an armature named "s", so the records of the old one have to go before the
    // second is loaded.
    reset();
    addFrame("b.png", 8, 8);
    load("s11.ExportJson", skewFile(1.1f));
    CCArmature* recent = CCArmature::create("s");
    ASSERT_NE(recent, nullptr);
    recent->getAnimation()->play("m", 0);
    recent->getAnimation()->gotoAndPause(5);
    // From 1.0 on the numbers are taken as written, so the midpoint of 3 and -3 is 0 and the bone
    // turns the long way round.
    EXPECT_NEAR(recent->getBone("b")->getWorldInfo()->skewX, 0, 1e-3);
}

// Checks the parsed records directly. No armature is created, so no sprite frames need to be
// registered for the display names.
TEST_F(ArmatureReaderTest, MovementAndFrameFieldsAreRead)
{
    // Fields without a parameter in the helpers are passed as raw JSON text and end up inside the
    // key or the movement, so the quotes and commas in them must stay valid.
    load("f.ExportJson",
         armatureFile("f", 1.0f, {bone("b", "", 0, 0, 0, {"b.png", "c.png"})},
                      {movement("m", 30, false, 6,
                                {track("b",
                                       {key(0, 0, 0, 0, 0, 1, 1, "\"twE\":22,\"twEP\":[0.5],\"evt\":\"go\",\"dI\":1"),
                                        key(10, 0, 0, 0, 0, 1, 1, "\"tweenFrame\":false,\"dI\":-1,\"z\":3"),
                                        key(30, 0, 0, 0, 0, 1, 1, "\"bd_src\":770,\"bd_dst\":1")},
                                       0.25f)},
                                "\"sc\":1.5,\"twE\":7")}));
    CCMovementData* movement = manager()->getAnimationData("f")->getMovement("m");
    ASSERT_NE(movement, nullptr);
    EXPECT_EQ(movement->duration, 30);
    EXPECT_EQ(movement->durationTo, 6);
    EXPECT_EQ(movement->durationTween, 30);
    EXPECT_FALSE(movement->loop);
    EXPECT_FLOAT_EQ(movement->scale, 1.5f);
    // Easing types are stored in files as plain numbers, here 7 for the movement and 22 for the
    // first key. Reordering the CCTweenType enum would change the meaning of existing files.
    EXPECT_EQ(movement->tweenEasing, Cubic_EaseIn);
    CCMovementBoneData* track = movement->getMovementBoneData("b");
    ASSERT_NE(track, nullptr);
    EXPECT_FLOAT_EQ(track->delay, 0.25f);
    CCFrameData* first = track->getFrameData(0);
    EXPECT_EQ(first->tweenEasing, Elastic_EaseIn);
    ASSERT_EQ(first->easingParams.size(), 1u);
    EXPECT_FLOAT_EQ(first->easingParams[0], 0.5f);
    EXPECT_EQ(first->strEvent, "go");
    // The index counts into the bone's display list from 0, so 1 selects "c.png".
    EXPECT_EQ(first->displayIndex, 1);
    CCFrameData* second = track->getFrameData(1);
    // A false "tweenFrame" marks a key whose pose is held until the next one.
    // HeldKeysAndHiddenKeys shows the effect on a playing bone.
    EXPECT_FALSE(second->isTween);
    // The negative index has to survive reading as it is, because -1 is how a key hides the bone.
    EXPECT_EQ(second->displayIndex, -1);
    EXPECT_EQ(second->zOrder, 3);
    CCFrameData* third = track->getFrameData(2);
    // Blend factors are stored as raw GL enum values: 770 is GL_SRC_ALPHA and 1 is GL_ONE.
    EXPECT_EQ(third->blendFunc.src, (GLenum)GL_SRC_ALPHA);
    EXPECT_EQ(third->blendFunc.dst, (GLenum)GL_ONE);
}

// Puts one armature on chosen frames between and on the keys, and checks whether the bone shows
// anything and where it stands.
TEST_F(ArmatureReaderTest, HeldKeysAndHiddenKeys)
{
    addFrame("b.png", 8, 8);
    load("h.ExportJson",
         armatureFile("h", 1.0f, {bone("b", "", 0, 0, 0, {"b.png"})},
                      {movement("m", 31, false, 0,
                                {track("b",
                                       {key(0, 0, 0, 0, 0, 1, 1, "\"tweenFrame\":false"),
                                        key(10, 100, 0, 0, 0, 1, 1, "\"dI\":-1"), key(20, 50, 0), key(30, 60, 0)})})}));
    CCArmature* armature = CCArmature::create("h");
    ASSERT_NE(armature, nullptr);
    CCBone* b = armature->getBone("b");
    armature->getAnimation()->play("m", 0);
    struct Case {
        int frame;
        bool shown;
        float x;
    };
    // At frame 5 plain interpolation from 0 to 100 would give 50, while the held key keeps 0.
    // Frame 25 is halfway between 50 and 60, which gives 55.
    const Case cases[] = {
        {5, true, 0},   // held: no interpolation towards 100
        {10, false, 0}, // dI -1 hides (the position does not matter then)
        {15, false, 0}, {20, true, 50}, {25, true, 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        // The frames are visited in ascending order on the same armature, so the step from 15 to
        // 20 also checks that a hidden display comes back.
        armature->getAnimation()->gotoAndPause(c.frame);
        EXPECT_EQ(b->getDisplayRenderNode() != nullptr, c.shown);
        if (c.shown) {
            EXPECT_NEAR(b->getWorldInfo()->x, c.x, 1e-4);
        }
    }
}

TEST_F(ArmatureReaderTest, SkinDataTexturePivotsAndContentScale)
{
    addFrame("b.png", 20, 10);
    // The folder is part of the frame name, and the texture record for it below is called
    // "folder/c".
    addFrame("folder/c.png", 10, 10);
    std::string json = R"({"content_scale": 2.0,
      "armature_data": [{"name": "p", "version": 1.0, "bone_data": [
        {"name": "b", "parent": "", "x": 0, "y": 0, "display_data": [
          {"name": "b.png", "displayType": 0, "skin_data": [{"x": 3, "y": 4, "cX": 2, "cY": 1, "kX": 0, "kY": 0}]},
          {"name": "folder/c.png", "displayType": 0, "skin_data": [{"x": 0, "y": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0}]}]}]}],
      "animation_data": [{"name": "p", "mov_data": []}],
      "texture_data": [{"name": "b", "width": 20, "height": 10, "pX": 0.25, "pY": 0},
                       {"name": "folder/c", "width": 10, "height": 10, "pX": 1, "pY": 1,
                        "contour_data": [{"vertex": [{"x": 1, "y": 2}, {"x": 3, "y": 4}]}]}]})";
    load("p.ExportJson", json);
    // Texture records are named without the file extension, while displays carry it. The reader
    // has to match "b.png" to "b" and "folder/c.png" to "folder/c" to find the pivots.
    CCTextureData* texture = manager()->getTextureData("folder/c");
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->getContourData(0), nullptr);
    ASSERT_EQ(texture->getContourData(0)->vertexList.size(), 2u);
    EXPECT_FLOAT_EQ(texture->getContourData(0)->vertexList[0].x, 3); // read in reverse order

    CCArmature* armature = CCArmature::create("p");
    ASSERT_NE(armature, nullptr);
    CCBone* b = armature->getBone("b");
    auto* skin = dynamic_cast<CCSkin*>(b->getDisplayRenderNode());
    ASSERT_NE(skin, nullptr);
    // The anchor comes from pX and pY of the matching texture record, not from the display or its
    // skin data.
    EXPECT_FLOAT_EQ(skin->getAnchorPoint().x, 0.25f);
    EXPECT_FLOAT_EQ(skin->getAnchorPoint().y, 0);
    // Content scale multiplies the skin offset only.
    EXPECT_FLOAT_EQ(skin->getPosition().x, 6);
    EXPECT_FLOAT_EQ(skin->getPosition().y, 8);
    // The skin's own cX stays 2. If the content scale were applied here as well, it would be 4.
    EXPECT_FLOAT_EQ(skin->getScaleX(), 2);
    // The image box: 20 x 10 scaled 2 horizontally, pivot at a quarter, placed at (6, 8).
    CCRect box = skin->getArmatureBoundingBox();
    // The width is 20 * 2 = 40, and a quarter of it, 10, lies left of the pivot, so the box starts
    // at 6 - 10 = -4. The vertical pivot is 0, so the bottom edge sits on the skin's y of 8.
    EXPECT_FLOAT_EQ(box.origin.x, 6 - 10);
    EXPECT_FLOAT_EQ(box.origin.y, 8);
    EXPECT_FLOAT_EQ(box.size.width, 40);
    EXPECT_FLOAT_EQ(box.size.height, 10);

    // Each display carries its own pivot. The render node is fetched again, since the earlier
    // pointer belongs to the first display.
    b->changeDisplayWithIndex(1, true);
    auto* second = dynamic_cast<CCSkin*>(b->getDisplayRenderNode());
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(second->getAnchorPoint().x, 1);
}

// The manager tracks loaded files by path, separately from the records read out of them. The steps
// below take the two out of step and then bring them back together.
TEST_F(ArmatureReaderTest, AFileIsReadOnceUntilRemoved)
{
    addFrame("b.png", 8, 8);
    // The path is kept because adding, querying and removing must all use the same string.
    std::string file = m_scratch.write("once/v.ExportJson", kIndexedFile);
    manager()->addArmatureFileInfo(file.c_str());
    ASSERT_NE(manager()->getArmatureData("v"), nullptr);
    EXPECT_TRUE(CCDataReaderHelper::sharedDataReaderHelper()->isConfigFileLoaded(file.c_str()));

    // Not read again while loaded, even when its records were dropped by hand.
    manager()->removeArmatureData("v");
    manager()->addArmatureFileInfo(file.c_str());
    // The path still counts as loaded, so the second add did nothing and the record dropped by
    // hand stays missing.
    EXPECT_EQ(manager()->getArmatureData("v"), nullptr);

    // Removing by file drops both the remaining records and the loaded mark, which is what lets
    // the next add read the file again.
    manager()->removeArmatureFileInfo(file.c_str());
    EXPECT_EQ(manager()->getAnimationData("v"), nullptr);
    EXPECT_FALSE(CCDataReaderHelper::sharedDataReaderHelper()->isConfigFileLoaded(file.c_str()));
    manager()->addArmatureFileInfo(file.c_str());
    EXPECT_NE(manager()->getArmatureData("v"), nullptr);

    // An armature made before the file is unloaded keeps working.
    CCArmature* armature = CCArmature::create("v");
    ASSERT_NE(armature, nullptr);
    // The armature has to keep what it needs from the records alive by itself. Playing "m"
    // afterwards reads movement data that the manager no longer lists.
    manager()->removeArmatureFileInfo(file.c_str());
    armature->getAnimation()->play("m", 0);
    armature->getAnimation()->gotoAndPause(10);
    EXPECT_NEAR(armature->getBone("b")->getWorldInfo()->x, 30, 1e-3);
    // The existing armature goes on, but a new one cannot be made once the records are gone.
    EXPECT_EQ(CCArmature::create("v"), nullptr);
}

// Each bad file goes through loading, creation, playing and measuring, so a damaged record that
// loads quietly but breaks later is caught too.
TEST_F(ArmatureReaderTest, BadInputIsLoggedWithFileAndKeyAndNeverFatal)
{
    addFrame("b.png", 8, 8);
    struct Case {
        const char* label;
        std::string json;
        std::vector<std::string> logged; // fragments the log must contain
        // Input that fails as a whole leaves no record to build from. Damage inside single fields
        // or entries only costs those parts, and the armature can still be made.
        bool armatureMade;
    };
    // The input with a million open brackets expects a message about depth, where a parser
    // recursing without a limit would run out of stack. The last two cases expect nothing in the
    // load log, because their problems are only reported when the armature is created.
    const std::vector<Case> cases = {
        {"malformed", "{\"armature_data\": [ {\"name\": \"bad\", ", {"bad.ExportJson", "malformed JSON"}, false},
        {"not an object", "[1, 2, 3]", {"bad.ExportJson", "top level"}, false},
        {"empty", "", {"bad.ExportJson"}, false},
        {"nested a million levels deep", std::string(1000000, '['), {"bad.ExportJson", "nested deeper than"}, false},
        {"wrong types",
         R"({"armature_data": [{"name": "bad", "version": 1.0, "bone_data": [
              {"name": "b", "x": "left", "cX": [1], "display_data": 7}]}],
             "animation_data": [{"name": "bad", "mov_data": [{"name": "m", "dr": "long", "lp": "maybe",
              "mov_bone_data": [{"name": "b", "frame_data": [{"fi": "zero"}, 5]}]}]}]})",
         {"bad.ExportJson", "armature_data[0].bone_data[0]", "'x'", "'display_data'", "'dr'", "'lp'",
          "mov_bone_data[0].frame_data[0]", "'fi'", "frame_data[1]"},
         true},
        {"missing names",
         R"({"armature_data": [{"version": 1.0, "bone_data": []},
                               {"name": "bad", "version": 1.0, "bone_data": [{"x": 1}, {"name": "b"}]}]})",
         {"armature_data[0]", "armature without a 'name'", "bone_data[0]", "bone without a 'name'"},
         true},
        {"unknown version",
         armatureFile("bad", 42.0f, {bone("b", "", 0, 0, 0, {"b.png"})},
                      {movement("m", 10, true, 0, {track("b", {key(0, 0, 0)})})}),
         {"unknown data version 42"},
         true},
        {"unknown parent and missing frame",
         armatureFile("bad", 1.0f, {bone("b", "ghost", 0, 0, 0, {"missing.png"})}, {}),
         {},
         true},
        {"parent cycle",
         armatureFile("bad", 1.0f, {bone("a", "b", 0, 0, 0, {"b.png"}), bone("b", "a", 0, 0, 0, {"b.png"})}, {}),
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case uses the same file and armature name. Without the reset, an armature left
        // over from an earlier case could make a failed load look successful.
        reset();
        addFrame("b.png", 8, 8);
        std::string log = loadLogged("bad.ExportJson", c.json);
        for (const std::string& fragment : c.logged) EXPECT_NE(log.find(fragment), std::string::npos) << log;
        ::testing::internal::CaptureStderr();
        CCArmature* armature = CCArmature::create("bad");
        std::string createLog = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(armature != nullptr, c.armatureMade) << createLog;
        if (armature) {
            // Some cases define no movements at all, so this also asks for an index that does not
            // exist.
            armature->getAnimation()->playWithIndex(0);
            tick(armature, 30);
            // The result is ignored. The call only has to return, even with a cycle of parents or
            // a bone without a picture.
            armature->getBoundingBoxInArmatureSpace();
        }
    }

    // The failures at creation time name the armature and what is missing.
    reset();
    // No frame named "missing.png" is registered, and no bone is called "ghost", so both lookups
    // fail during creation.
    load("bad.ExportJson", armatureFile("bad", 1.0f, {bone("b", "ghost", 0, 0, 0, {"missing.png"})}, {}));
    ::testing::internal::CaptureStderr();
    CCArmature* armature = CCArmature::create("bad");
    std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(armature, nullptr);
    EXPECT_NE(log.find("unknown parent 'ghost'"), std::string::npos) << log;
    EXPECT_NE(log.find("'missing.png'"), std::string::npos) << log;
    // A bone whose parent is not found stays in the armature, without a parent.
    EXPECT_EQ(armature->getBone("b")->getParentBone(), nullptr);

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(CCArmature::create("nobody"), nullptr);
    // This path was never written. It must be named in the log, while the empty and null paths
    // after it only have to come back without a crash.
    manager()->addArmatureFileInfo(m_scratch.path("absent.ExportJson").c_str());
    manager()->addArmatureFileInfo("");
    manager()->addArmatureFileInfo(nullptr);
    log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("'nobody'"), std::string::npos) << log;
    EXPECT_NE(log.find("absent.ExportJson"), std::string::npos) << log;
}

TEST_F(ArmatureReaderTest, EasingFunctionsMeetTheirEnds)
{
    // The loop relies on the enum values being consecutive between these two names. CUSTOM_EASING
    // is called without control values here and must still run from 0 to 1.
    for (int type = CUSTOM_EASING; type <= Bounce_EaseInOut; ++type) {
        SCOPED_TRACE(type);
        EXPECT_NEAR(CCTweenFunction::tweenTo(0.f, (CCTweenType)type), 0, 1e-4);
        EXPECT_NEAR(CCTweenFunction::tweenTo(1.f, (CCTweenType)type), 1, 1e-4);
    }
    struct Mid {
        CCTweenType type;
        float at;
        float value;
    };
    // Quad_EaseIn gives 0.5 * 0.5 = 0.25 and Quad_EaseOut its mirror, 0.75. Bounce_EaseOut first
    // touches 1 at 1 / 2.75. The last two entries, a custom curve without values and a type past
    // the end, both return the input unchanged.
    for (const Mid& m :
         {Mid {Linear, 0.3f, 0.3f}, Mid {Quad_EaseIn, 0.5f, 0.25f}, Mid {Quad_EaseOut, 0.5f, 0.75f},
          Mid {Cubic_EaseIn, 0.5f, 0.125f}, Mid {Sine_EaseInOut, 0.5f, 0.5f}, Mid {Bounce_EaseOut, 1 / 2.75f, 1.f},
          Mid {CUSTOM_EASING, 0.4f, 0.4f}, Mid {TWEEN_EASING_MAX, 0.4f, 0.4f}}) {
        EXPECT_NEAR(CCTweenFunction::tweenTo(m.at, m.type), m.value, 1e-4) << m.type;
    }
    // Back overshoots below zero early on; a custom curve follows its control values.
    EXPECT_LT(CCTweenFunction::tweenTo(0.2f, Back_EaseIn), 0);
    // Four x, y pairs of a cubic Bezier curve. At 0.5 the y values 0, 1, 1, 1 are weighted 1/8,
    // 3/8, 3/8 and 1/8, which adds up to 0.875.
    const float custom[8] = {0, 0, 0.5f, 1, 0.5f, 1, 1, 1};
    EXPECT_NEAR(CCTweenFunction::tweenTo(0.5f, CUSTOM_EASING, custom, 8), 0.875f, 1e-4);
}

} // namespace
