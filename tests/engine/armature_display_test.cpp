// Bone displays: switching (with -1 hiding and forced switches outlasting key frames),
// nodes of any kind added as displays, nested armatures, bounding box and content size,
// mirroring, and colour / opacity cascading into the displays. No GL needed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "armature_test_support.h"
#include "cocostudio/armature/display/CCSkin.h"
#include "nodes/CCNode.h"
#include "nodes/CCNodeRGBA.h"
#include "particles/CCParticleSystemQuad.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using namespace armature_test;

namespace {

// "face" has two images; its movement "talk" (frames 0 .. 29) switches between them at
// frames 0 and 10, hides it at 20 and shows the first again at 29. Frame f of the 30-frame
// pass is reached after f x 30 / 29 ticks (rounded up). "body" is not in "talk" but is in
// "stand".
std::string faceFile()
{
    return armatureFile(
        "head", 1.0f,
        {bone("body", "", 0, 0, 0, {"body.png"}), bone("face", "body", 0, 30, 1, {"face.png", "face2.png"})},
        {movement("stand", 10, true, 0,
                  {track("body", {key(0, 0, 0), key(10, 0, 0)}), track("face", {key(0, 0, 0), key(10, 0, 0)})}),
         movement("talk", 30, true, 0,
                  {track("face",
                         {key(0, 0, 0), key(10, 0, 0, 0, 0, 1, 1, "\"dI\":1"), key(20, 0, 0, 0, 0, 1, 1, "\"dI\":-1"),
                          key(29, 0, 0)})})});
}

class ArmatureDisplayTest : public ArmatureTest {
protected:
    CCArmature* makeHead()
    {
        addFrame("body.png", 40, 20);
        addFrame("face.png", 10, 10);
        addFrame("face2.png", 12, 6);
        addFrame("dollar.png", 16, 16);
        load("head.ExportJson", faceFile());
        return CCArmature::create("head");
    }
};

const char* frameNameOf(CCNode* node)
{
    auto* skin = dynamic_cast<CCSkin*>(node);
    return skin ? skin->getDisplayName().c_str() : "(not a skin)";
}

TEST_F(ArmatureDisplayTest, KeyFramesSwitchDisplaysAndMinusOneHides)
{
    CCArmature* armature = makeHead();
    ASSERT_NE(armature, nullptr);
    CCBone* face = armature->getBone("face");
    CCBone* body = armature->getBone("body");
    EXPECT_EQ(face->getDisplayCount(), 2u);
    EXPECT_STREQ(frameNameOf(face->getDisplayRenderNode()), "face.png");
    EXPECT_EQ(face->getDisplayRenderNodeType(), CS_DISPLAY_SPRITE);

    armature->getAnimation()->play("talk", 0);
    // A bone without a track in the movement is not shown while it plays.
    EXPECT_EQ(body->getDisplayRenderNode(), nullptr);
    tick(armature, 10);
    EXPECT_STREQ(frameNameOf(face->getDisplayRenderNode()), "face.png");
    tick(armature, 1);
    EXPECT_STREQ(frameNameOf(face->getDisplayRenderNode()), "face2.png");
    EXPECT_EQ(face->getDisplayManager()->getCurrentDisplayIndex(), 1);
    tick(armature, 10);
    EXPECT_EQ(face->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(face->getDisplayManager()->getCurrentDisplayIndex(), -1);
    tick(armature, 9);
    EXPECT_STREQ(frameNameOf(face->getDisplayRenderNode()), "face.png");

    // Unless told to ignore the movement's data.
    body->setIgnoreMovementBoneData(true);
    armature->getAnimation()->play("stand", 0);
    body->changeDisplayWithIndex(0, false);
    armature->getAnimation()->play("talk", 0);
    EXPECT_NE(body->getDisplayRenderNode(), nullptr);
}

TEST_F(ArmatureDisplayTest, AForcedSwitchOutlastsKeyFrames)
{
    CCArmature* armature = makeHead();
    ASSERT_NE(armature, nullptr);
    CCBone* face = armature->getBone("face");
    armature->getAnimation()->play("talk", 0);

    face->changeDisplayWithIndex(-1, true);
    tick(armature, 15);
    EXPECT_EQ(face->getDisplayRenderNode(), nullptr);
    face->changeDisplayByIndex(0, true);
    tick(armature, 10);
    EXPECT_STREQ(frameNameOf(face->getDisplayRenderNode()), "face.png");

    // A plain switch hands control back to the key frames.
    face->changeDisplayWithIndex(0, false);
    tick(armature, 16); // frame 10 of the next pass (its 11th tick)
    EXPECT_STREQ(frameNameOf(face->getDisplayRenderNode()), "face2.png");

    // Indices outside the list are ignored.
    face->changeDisplayWithIndex(5, true);
    EXPECT_STREQ(frameNameOf(face->getDisplayRenderNode()), "face2.png");
}

TEST_F(ArmatureDisplayTest, AnyNodeCanBeAddedAsADisplay)
{
    CCArmature* armature = makeHead();
    ASSERT_NE(armature, nullptr);
    CCBone* face = armature->getBone("face");

    // A plain node (a label, a dish...) appended as display 2 and shown with force.
    CCNodeRGBA* label = CCNodeRGBA::create();
    label->setContentSize(CCSize(30, 10));
    label->setCascadeColorEnabled(true);
    face->addDisplay(label, 5);
    EXPECT_EQ(face->getDisplayCount(), 3u);
    face->changeDisplayWithIndex(2, true);
    EXPECT_EQ(face->getDisplayRenderNode(), label);
    EXPECT_EQ(face->getDisplayRenderNodeType(), CS_DISPLAY_MAX);
    // The node follows the bone: its box is in armature space, at the bone (0, 30).
    CCRect box = label->boundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 0);
    EXPECT_FLOAT_EQ(box.origin.y, 30);
    armature->getBone("body")->setPosition(CCPoint(5, 0));
    armature->update(0);
    EXPECT_FLOAT_EQ(label->boundingBox().origin.x, 5);

    // Replacing the shown display shows the new one at once.
    CCSkin* dollar = CCSkin::createWithSpriteFrameName("dollar.png");
    ASSERT_NE(dollar, nullptr);
    face->addDisplay(dollar, 2);
    EXPECT_EQ(face->getDisplayRenderNode(), dollar);
    EXPECT_EQ(dollar->getBone(), face);

    // Display data added by description.
    CCSpriteDisplayData* data = CCSpriteDisplayData::create();
    data->setParam("face.png");
    face->addDisplay(data, 1);
    face->changeDisplayWithIndex(1, true);
    EXPECT_STREQ(frameNameOf(face->getDisplayRenderNode()), "face.png");

    // Removing entries keeps the shown index pointing at the same display.
    face->changeDisplayWithIndex(2, true);
    face->removeDisplay(0);
    EXPECT_EQ(face->getDisplayManager()->getCurrentDisplayIndex(), 1);
    EXPECT_EQ(face->getDisplayRenderNode(), dollar);
    face->removeDisplay(1);
    EXPECT_EQ(face->getDisplayRenderNode(), nullptr);
}

TEST_F(ArmatureDisplayTest, ContentSizeBoundingBoxAndMirroring)
{
    CCArmature* armature = makeHead();
    ASSERT_NE(armature, nullptr);
    // body.png 40x20 centred at (0, 0); face.png 10x10 centred at (0, 30).
    CCRect inner = armature->getBoundingBoxInArmatureSpace();
    EXPECT_FLOAT_EQ(inner.origin.x, -20);
    EXPECT_FLOAT_EQ(inner.origin.y, -10);
    EXPECT_FLOAT_EQ(inner.size.width, 40);
    EXPECT_FLOAT_EQ(inner.size.height, 45);
    EXPECT_FLOAT_EQ(armature->getContentSize().width, 40);
    EXPECT_FLOAT_EQ(armature->getContentSize().height, 45);
    // The anchor keeps the armature's origin at its position.
    EXPECT_FLOAT_EQ(armature->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(armature->getAnchorPoint().y, 10.f / 45);

    armature->setPosition(CCPoint(100, 200));
    CCRect box = armature->boundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 80);
    EXPECT_FLOAT_EQ(box.origin.y, 190);

    armature->setScaleX(-2);
    box = armature->boundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 60);
    EXPECT_FLOAT_EQ(box.size.width, 80);
    CCPoint faceInWorld = armature->convertToWorldSpace(CCPoint(10, 30));
    EXPECT_FLOAT_EQ(faceInWorld.x, 80);

    // Anchored in the middle, the box centres on the position.
    armature->setScaleX(1);
    armature->setAnchorPoint(CCPoint(0.5f, 0.5f));
    box = armature->boundingBox();
    EXPECT_FLOAT_EQ(box.origin.x + box.size.width / 2, 100);
    EXPECT_FLOAT_EQ(box.origin.y + box.size.height / 2, 200);

    // The bone's display box in armature space.
    CCRect faceBox = armature->getBone("face")->getDisplayManager()->getBoundingBox();
    EXPECT_FLOAT_EQ(faceBox.origin.x, -5);
    EXPECT_FLOAT_EQ(faceBox.origin.y, 25);
    EXPECT_EQ(armature->getBoneAtPoint(0, 30), armature->getBone("face"));
    EXPECT_EQ(armature->getBoneAtPoint(15, 0), armature->getBone("body"));
    EXPECT_EQ(armature->getBoneAtPoint(100, 100), nullptr);
}

TEST_F(ArmatureDisplayTest, ColourAndOpacityCascadeIntoDisplays)
{
    CCArmature* armature = makeHead();
    ASSERT_NE(armature, nullptr);
    CCBone* face = armature->getBone("face");
    CCNodeRGBA* label = CCNodeRGBA::create();
    face->addDisplay(label, 2);

    armature->setColor(ccc3(128, 64, 255));
    armature->setOpacity(100);
    auto* skin = dynamic_cast<CCSkin*>(face->getDisplayRenderNode());
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->getDisplayedColor().r, 128);
    EXPECT_EQ(skin->getDisplayedColor().g, 64);
    EXPECT_EQ(skin->getDisplayedOpacity(), 100);

    // A display shown later takes the colour on arrival.
    face->changeDisplayWithIndex(2, true);
    EXPECT_EQ(label->getDisplayedColor().g, 64);
    EXPECT_EQ(label->getDisplayedOpacity(), 100);

    // A bone's own colour multiplies; a parent that cascades reaches through the armature.
    face->setColor(ccc3(128, 255, 255));
    EXPECT_EQ(label->getDisplayedColor().r, 64);
    CCNodeRGBA* parent = CCNodeRGBA::create();
    parent->setCascadeOpacityEnabled(true);
    parent->addChild(armature);
    parent->setOpacity(51);
    EXPECT_EQ(label->getDisplayedOpacity(), 20);
}

TEST_F(ArmatureDisplayTest, NestedArmatureDisplaysAnimateWithTheirBone)
{
    addFrame("body.png", 40, 20);
    addFrame("face.png", 10, 10);
    addFrame("face2.png", 12, 6);
    load("head.ExportJson", faceFile());
    std::string holder = R"({"armature_data": [{"name": "holder", "version": 1.0, "bone_data": [
        {"name": "slot", "parent": "", "x": 100, "y": 0, "display_data": [{"name": "head", "displayType": 1}]},
        {"name": "self", "parent": "", "x": 0, "y": 0, "display_data": [{"name": "holder", "displayType": 1}]}]}],
      "animation_data": [{"name": "holder", "mov_data": []}]})";
    ::testing::internal::CaptureStderr();
    load("holder.ExportJson", holder);
    CCArmature* armature = CCArmature::create("holder");
    std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(armature, nullptr);
    // A file that contains itself is refused at a fixed depth instead of recursing forever.
    EXPECT_NE(log.find("nested deeper"), std::string::npos) << log;

    CCBone* slot = armature->getBone("slot");
    auto* head = dynamic_cast<CCArmature*>(slot->getDisplayRenderNode());
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(slot->getDisplayRenderNodeType(), CS_DISPLAY_ARMATURE);
    EXPECT_EQ(slot->getChildArmature(), head);
    EXPECT_EQ(head->getParentBone(), slot);

    // The nested armature ticks with its bone and sits at it.
    head->getAnimation()->play("talk", 0);
    tick(armature, 11);
    EXPECT_STREQ(frameNameOf(head->getBone("face")->getDisplayRenderNode()), "face2.png");
    CCRect box = head->boundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 100 - 6);
}

TEST_F(ArmatureDisplayTest, ParticleDisplaysEmitWithTheirBone)
{
    std::string json = R"({"armature_data": [{"name": "fx", "version": 1.0, "bone_data": [
        {"name": "spark", "parent": "", "x": 0, "y": 0, "display_data": [
          {"name": "p", "displayType": 2, "plist": "absent.plist"},
          {"name": "b.png", "displayType": 0, "skin_data": [{"x": 0, "y": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0}]}]}]}],
      "animation_data": [{"name": "fx", "mov_data": []}]})";
    ::testing::internal::CaptureStderr();
    load("fx.ExportJson", json);
    CCArmature* armature = CCArmature::create("fx");
    std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(armature, nullptr);
    // An unreadable particle file leaves an empty display in its place.
    EXPECT_NE(log.find("absent.plist"), std::string::npos) << log;
    CCBone* spark = armature->getBone("spark");
    EXPECT_EQ(spark->getDisplayCount(), 2u);
    ASSERT_NE(spark->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(spark->getDisplayRenderNodeType(), CS_DISPLAY_PARTICLE);

    // A particle system added by code is stepped by its bone while shown.
    CCParticleSystemQuad* system = CCParticleSystemQuad::createWithTotalParticles(50);
    ASSERT_NE(system, nullptr);
    system->setDuration(kCCParticleDurationInfinity);
    system->setEmissionRate(60);
    system->setLife(10);
    spark->addDisplay(system, 0);
    EXPECT_EQ(spark->getDisplayRenderNode(), system);
    EXPECT_EQ(spark->getDisplayRenderNodeType(), CS_DISPLAY_PARTICLE);
    tick(armature, 30);
    EXPECT_GT(system->getParticleCount(), 20u);
}

} // namespace
