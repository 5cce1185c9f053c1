// The scene reader on a small play-screen file: placeholders found by tag, their
// properties, sprite components as first children, nesting and bad input.
#include <gtest/gtest.h>

#include <string>

#include "gui_test_support.h"
#include "nodes/CCNode.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using gui_test::GuiTest;

namespace {

// The root holds four objects, and the tests rely on their exact numbers. m1 sets a full group of
// properties and a sprite, and walkA is hidden and holds a nested node with tag 5. fx has a class
// the reader refuses. odd combines an unsupported component, a missing sprite frame and a string
// where a list belongs. A change here needs the matching change in the expectations below.
const char* kScene = R"({ "classname": "CCNode", "name": "GamingScene", "objecttag": -1, "x": 0, "y": 0,
  "CanvasSize": { "_width": 1280, "_height": 720 }, "Version": "1.2.0.0", "components": [],
  "gameobjects": [
    { "classname": "CCNode", "name": "m1", "objecttag": 20001, "x": 100, "y": 200, "zorder": 3,
      "scalex": 0.5, "scaley": 0.8, "rotation": 10, "visible": 1,
      "components": [ { "classname": "CCSprite", "name": "CCSprite",
                        "fileData": { "path": "icon.png", "resourceType": 1, "plistFile": "" } } ],
      "gameobjects": [] },
    { "classname": "CCNode", "name": "walkA", "objecttag": 33349, "x": 10, "y": 20, "visible": 0,
      "components": [],
      "gameobjects": [ { "classname": "CCNode", "name": "inner", "objecttag": 5, "x": 1, "y": 2,
                         "zorder": -1, "components": [], "gameobjects": [] } ] },
    { "classname": "CCParticleSystemQuad", "name": "fx", "objecttag": 6 },
    { "classname": "CCNode", "name": "odd", "objecttag": 77,
      "components": [ { "classname": "CCArmature", "fileData": { "path": "a.ExportJson" } },
                      { "classname": "CCSprite", "fileData": { "path": "missing.png", "resourceType": 1 } } ],
      "gameobjects": "none" } ] })";

// Both axes are compared with a small absolute tolerance. A mismatch doesn't end the test, so the
// checks after it still run.
void expectScenePoint(const CCPoint& p, float x, float y)
{
    EXPECT_NEAR(p.x, x, 1e-4);
    EXPECT_NEAR(p.y, y, 1e-4);
}

} // namespace

TEST_F(GuiTest, SceneFileBuildsPlaceholdersFoundByTag)
{
    // The path is kept because the end of the test looks for it in the log.
    std::string path = write("GamingScene.json", kScene);
    // Only the read is captured. The capture ends before the null check, so a failed assertion
    // can't leave stderr redirected.
    testing::internal::CaptureStderr();
    CCNode* root = SceneReader::sharedSceneReader()->createNodeWithSceneFile(path.c_str());
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(root, nullptr);

    CCNode* m1 = root->getChildByTag(20001);
    ASSERT_NE(m1, nullptr);
    expectScenePoint(m1->getPosition(), 100, 200);
    EXPECT_EQ(m1->getZOrder(), 3);
    EXPECT_FLOAT_EQ(m1->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(m1->getScaleY(), 0.8f);
    EXPECT_FLOAT_EQ(m1->getRotation(), 10.f);
    EXPECT_TRUE(m1->isVisible());
    // An empty node: its box is empty and its first child is the sprite that gives its size.
    EXPECT_FLOAT_EQ(m1->boundingBox().size.width, 0.f);
    // The count must stop the test on failure, because the next line reads index 0.
    ASSERT_EQ(m1->getChildrenCount(), 1u);
    auto* sprite = dynamic_cast<CCSprite*>(m1->getChildren()->objectAtIndex(0));
    ASSERT_NE(sprite, nullptr);
    // 40 x 30 is the rect of icon.png in the test frames. The scale of 0.5 by 0.8 sits on m1, so
    // the sprite's own content size is unchanged.
    EXPECT_TRUE(sprite->getContentSize().equals(CCSize(40, 30)));
    expectScenePoint(sprite->getPosition(), 0, 0);

    CCNode* walkA = root->getChildByTag(33349);
    ASSERT_NE(walkA, nullptr);
    EXPECT_FALSE(walkA->isVisible());
    EXPECT_EQ(root->getChildByTag(5), nullptr); // nested, not a direct child
    // The reader's lookup goes through the whole tree, unlike getChildByTag on the root, which has
    // just missed the same tag.
    CCNode* inner = SceneReader::sharedSceneReader()->getNodeByTag(5);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getParent(), walkA);
    EXPECT_EQ(inner->getZOrder(), -1);
    EXPECT_FLOAT_EQ(walkA->getScaleX(), 1.f); // defaults

    // The refused object leaves no node behind, yet odd, listed after it, is still built.
    EXPECT_EQ(root->getChildByTag(6), nullptr);
    CCNode* odd = root->getChildByTag(77);
    ASSERT_NE(odd, nullptr);
    // All three bad entries add nothing: no armature, no empty sprite for the missing frame, and
    // no children from the string.
    EXPECT_EQ(odd->getChildrenCount(), 0u);
    // These are non-fatal checks, so one run reports all the missing messages, each with the full
    // log.
    for (const char* line : {"object 'fx': class 'CCParticleSystemQuad' is not a game object",
                             "object 'odd': component class 'CCArmature' is not supported",
                             "object 'odd': key 'fileData.path': sprite frame 'missing.png' not found",
                             "object 'odd': key 'gameobjects' is a string"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
    EXPECT_NE(log.find("SceneReader: " + path), std::string::npos) << log;
}

// With ATTACH_RENDERNODE the sprite itself carries the object's tag and position. In the default
// mode tested above, the node with tag 20001 has the sprite as its child.
TEST_F(GuiTest, SceneRenderNodeModeMakesSpritesTheObjects)
{
    std::string path = write("scene.json", kScene);
    testing::internal::CaptureStderr();
    CCNode* root = SceneReader::sharedSceneReader()->createNodeWithSceneFile(path.c_str(), ATTACH_RENDERNODE);
    testing::internal::GetCapturedStderr();
    ASSERT_NE(root, nullptr);
    auto* m1 = dynamic_cast<CCSprite*>(root->getChildByTag(20001));
    ASSERT_NE(m1, nullptr);
    expectScenePoint(m1->getPosition(), 100, 200);
    EXPECT_EQ(SceneReader::sharedSceneReader()->getAttachComponentType(), ATTACH_RENDERNODE);
}

TEST_F(GuiTest, SceneFileReadTwiceAndBadInput)
{
    std::string path = write("twice.json", kScene);
    testing::internal::CaptureStderr();
    CCNode* a = SceneReader::sharedSceneReader()->createNodeWithSceneFile(path.c_str());
    // The extra reference keeps the first tree alive during the second read. Its address can't be
    // reused, so different pointers really mean two trees.
    a->retain();
    CCNode* b = SceneReader::sharedSceneReader()->createNodeWithSceneFile(path.c_str());
    testing::internal::GetCapturedStderr();
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // Lookups search the tree read last.
    EXPECT_EQ(SceneReader::sharedSceneReader()->getNodeByTag(20001), b->getChildByTag(20001));
    a->release();

    // Three kinds of failure follow: cut-off JSON, a missing file, and valid JSON whose top level
    // is an array. Each must return null and leave its own message.
    testing::internal::CaptureStderr();
    EXPECT_EQ(
        SceneReader::sharedSceneReader()->createNodeWithSceneFile(write("bad.json", "{ \"gameobjects\": [").c_str()),
        nullptr);
    EXPECT_EQ(SceneReader::sharedSceneReader()->createNodeWithSceneFile("no/such/scene.json"), nullptr);
    EXPECT_EQ(SceneReader::sharedSceneReader()->createNodeWithSceneFile(write("arr.json", "[]").c_str()), nullptr);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("bad.json: JSON error"), std::string::npos) << log;
    EXPECT_NE(log.find("no/such/scene.json"), std::string::npos) << log;
    EXPECT_NE(log.find("arr.json: the top level is no JSON object"), std::string::npos) << log;

    // The purge drops the last tree too, so a lookup through the reader fetched afterwards finds
    // nothing.
    SceneReader::purge();
    EXPECT_EQ(SceneReader::sharedSceneReader()->getNodeByTag(20001), nullptr);
}
