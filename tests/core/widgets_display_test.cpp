/*
 * Checks the building blocks drawn on screen: how a display node measures its children, how its
 * pop, pulse and swing animations follow or replace one another, and how sprites, the progress bar
 * and the medal are built on pictures and armatures. Nodes are autoreleased and live on through
 * the scene, and time moves only when a test runs frames, so each animation is read just before
 * and just after its expected end. Two tests go as far as the rendered picture: one reads pixels
 * back, the other saves a screenshot.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <string>
#include <vector>

#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "core/PKArmatureFileRegistry.h"
#include "core/PKBaseDialog.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKDisplayNode.h"
#include "core/PKMask.h"
#include "core/PKMedal.h"
#include "core/PKProgressSprite.h"
#include "core/PKSprite.h"
#include "nodes/CCLayerColor.h"
#include "renderer/CCTexture2D.h"
#include "sprites/CCSprite.h"
#include "widgets_test_support.h"

using namespace cocos2d;

namespace {

// A display node as subclasses make one, with its children placed by the test.
class Node : public PKDisplayNode {
public:
    static Node* create()
    {
        auto* n = new Node();
        n->init();
        n->autorelease();
        return n;
    }
};

// A sprite node before its inner sprite exists.
class EmptySprite : public PKSprite {
public:
    // Runs plain init without a picture, so getSprite() stays null until setImage creates the
    // sprite.
    static EmptySprite* create()
    {
        auto* s = new EmptySprite();
        s->init();
        s->autorelease();
        return s;
    }
};

// Anchored in its middle, so it reaches half its size to each side of (x, y). The expected sizes
// below rely on that.
CCNode* box(float w, float h, float x, float y)
{
    CCNode* n = CCNode::create();
    n->setContentSize(CCSizeMake(w, h));
    n->setAnchorPoint(ccp(0.5f, 0.5f));
    n->setPosition(ccp(x, y));
    return n;
}

using DisplayNodeTest = WidgetsFixture;

TEST_F(DisplayNodeTest, FitsTheBoxAroundItsChildrenAndOrigin)
{
    struct Case {
        float x, y, scale;
        CCSize expected;
    };
    // The fitted box always takes in the node's origin. At x = 200 the child covers 150 to 250,
    // and stretching to 0 makes the width 250. At y = -100 it covers -125 to -75, which gives a
    // height of 125. The child's own scale counts as well, so 2 doubles both sides.
    const Case cases[] = {
        {0, 0, 1, {100, 50}},
        {200, 0, 1, {250, 50}},
        {0, -100, 1, {100, 125}},
        {0, 0, 2, {200, 100}},
    };
    for (const Case& c : cases) {
        Node* n = Node::create();
        CCNode* child = box(100, 50, c.x, c.y);
        child->setScale(c.scale);
        n->addDisplayChild(child, 0, 5);
        EXPECT_EQ(n->getDisplaySize(), c.expected) << c.x << "," << c.y << " x" << c.scale;
    }
    Node* empty = Node::create();
    EXPECT_EQ(empty->getDisplaySize(), CCSizeMake(0, 0));

    // Refitted on enter and by the bounding box.
    Node* n = Node::create();
    n->addDisplayChild(box(100, 50, 0, 0), 0, 5);
    // Adding a child doesn't resize the node; its content size stays zero until it enters the
    // scene.
    EXPECT_EQ(n->getContentSize(), CCSizeMake(0, 0));
    scene->addChild(n);
    EXPECT_EQ(n->getContentSize(), CCSizeMake(100, 50));
    n->addDisplayChild(box(40, 40, 0, 0), 0, 6);
    n->getDisplayChildByTag(6)->setPosition(ccp(0, 100));
    // The second box was moved after it was added and now covers y 80 to 120. The first begins at
    // -25, so the height is 120 + 25 = 145.
    EXPECT_EQ(n->boundingBox().size, CCSizeMake(100, 145));
}

TEST_F(DisplayNodeTest, RemoveAllDisplayChildrenKeepsOtherContent)
{
    Node* n = Node::create();
    CCNode* a = box(10, 10, 0, 0);
    CCNode* b = box(10, 10, 0, 0);
    n->addDisplayChild(a, 0, 1);
    n->addDisplayChild(b, 0, 2);
    // Put straight into the content node and so not counted as a display child, yet lookup by tag
    // still finds it there.
    n->getContentNode()->addChild(box(5, 5, 0, 0), 0, 3);
    // Leaves on its own first, so the removal below also has to cope with a display child that is
    // no longer attached.
    b->removeFromParent();
    n->removeAllDisplayChildren();
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(n->getDisplayChildByTag(1), nullptr);
    EXPECT_NE(n->getDisplayChildByTag(3), nullptr);
}

TEST_F(DisplayNodeTest, PopAnimationsEndStates)
{
    struct Case {
        const char* name;
        void (PKDisplayNode::*op)();
        float duration;
        float endScale;
        bool showing;
    };
    // A pop-in ends at the base scale, set to 0.8 below rather than left at 1, so a hard-coded 1
    // would be noticed. popOut ends at 0.
    const Case cases[] = {
        {"popInElastic", &PKDisplayNode::popInElastic, 1.5f, 0.8f, true},
        {"popInBounce", &PKDisplayNode::popInBounce, 1.5f, 0.8f, true},
        {"stretchInHorizontal", &PKDisplayNode::stretchInHorizontal, 0.5f, 0.8f, true},
        {"stretchInVertical", &PKDisplayNode::stretchInVertical, 1.5f, 0.8f, true},
        {"popOut", &PKDisplayNode::popOut, 0.3f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        n->setBaseScale(0.8f);
        scene->addChild(n);
        n->swing(1.0f, 10.0f); // stopped by every pop
        (n->*c.op)();
        EXPECT_EQ(n->isShowing(), c.showing);
        EXPECT_EQ(n->isHiding(), !c.showing);
        // One action means the pop replaced the swing instead of running beside it.
        EXPECT_EQ(n->numberOfRunningActions(), 1u);
        // Two frames short of the end the state flag must still be up. The four frames after that
        // land two past the end, where flags and actions must be gone.
        runFrames(framesOf(c.duration) - 2);
        EXPECT_EQ(n->isShowing() || n->isHiding(), true);
        runFrames(4);
        EXPECT_FALSE(n->isShowing());
        EXPECT_FALSE(n->isHiding());
        EXPECT_FLOAT_EQ(n->getScaleX(), c.endScale);
        EXPECT_FLOAT_EQ(n->getScaleY(), c.endScale);
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
    }
}

TEST_F(DisplayNodeTest, PulseWaitsForThePopInToFinish)
{
    // Largest and smallest scale over the frames of a duration.
    auto range = [&](PKDisplayNode* n, float seconds, float (CCNode::*get)() const) {
        float lo = (n->*get)(), hi = lo;
        for (unsigned long i = 0; i < framesOf(seconds); ++i) {
            runFrames(1);
            lo = std::min(lo, (n->*get)());
            hi = std::max(hi, (n->*get)());
        }
        return std::make_pair(lo, hi);
    };
    Node* n = Node::create();
    n->addDisplayChild(box(100, 100, 0, 0), 0, 1);
    scene->addChild(n);
    n->popInBounce();
    n->pulse(0.5f, 1.2f);
    EXPECT_TRUE(n->hasPendingPulse());
    runFrames(framesOf(1.5f) - 1);
    EXPECT_TRUE(n->hasPendingPulse());
    // The pop-in doesn't go above the base scale of 1, so a larger value would mean the pulse had
    // started early.
    EXPECT_LE(n->getScale(), 1.0f);
    runFrames(3);
    EXPECT_FALSE(n->hasPendingPulse());
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    // One second is twice the pulse's 0.5 s, long enough to meet both the largest and the smallest
    // scale.
    auto pulsing = range(n, 1.0f, &CCNode::getScaleX);
    EXPECT_NEAR(pulsing.second, 1.2f, 0.01f);
    EXPECT_NEAR(pulsing.first, 1.0f, 0.01f);

    // During a pop-out the pulse waits for the next pop-in, not for the pop-out's end.
    n->popOut();
    n->pulseXY(0.5f, 1.1f, 1.3f);
    runFrames(framesOf(0.3f) + 3);
    EXPECT_TRUE(n->hasPendingPulse());
    // The pulse is only remembered, not running, so the node rests at scale 0 until a pop-in
    // starts it.
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(n->getScale(), 0.0f);
    n->popInElastic();
    runFrames(framesOf(1.5f) + 2);
    EXPECT_FALSE(n->hasPendingPulse());
    // Measured on y, where the target is 1.3. Had the x target been used for both axes, the peak
    // would be 1.1.
    EXPECT_NEAR(range(n, 1.0f, &CCNode::getScaleY).second, 1.3f, 0.01f);
}

TEST_F(DisplayNodeTest, SwingAndSkewSwingRepeatAroundTheRest)
{
    Node* n = Node::create();
    scene->addChild(n);
    n->swing(0.5f, 20.0f);
    // The angle is the full width of the swing, so 20 degrees runs from -10 to 10. The node jumps
    // to the starting side at once, before any frame.
    EXPECT_FLOAT_EQ(n->getRotation(), -10.0f);
    runFrames(1); // the first step of a new action starts the clock
    runFrames(framesOf(0.5f));
    // The 0.5 s is for one way only; there and back takes a full second.
    EXPECT_NEAR(n->getRotation(), 10.0f, 0.01f);
    runFrames(framesOf(0.5f));
    EXPECT_NEAR(n->getRotation(), -10.0f, 0.01f);
    runFrames(framesOf(0.5f));
    EXPECT_NEAR(n->getRotation(), 10.0f, 0.01f);

    Node* s = Node::create();
    scene->addChild(s);
    s->skewSwing(0.5f, 10.0f, 4.0f);
    // Widths are halved here too: 10 becomes 5 either way on x, and 4 becomes 2 on y.
    EXPECT_FLOAT_EQ(s->getSkewX(), -5.0f);
    EXPECT_FLOAT_EQ(s->getSkewY(), -2.0f);
    runFrames(1);
    runFrames(framesOf(0.5f));
    EXPECT_NEAR(s->getSkewX(), 5.0f, 0.01f);
    EXPECT_NEAR(s->getSkewY(), 2.0f, 0.01f);
    runFrames(framesOf(0.5f));
    EXPECT_NEAR(s->getSkewX(), -5.0f, 0.01f);
}

TEST_F(DisplayNodeTest, SpriteFactoriesAndImages)
{
    PKSprite* fromFrame = PKSprite::createWithSpriteFrameName("starIcon.png");
    ASSERT_NE(fromFrame, nullptr);
    ASSERT_NE(fromFrame->getSprite(), nullptr);
    EXPECT_EQ(fromFrame->getSprite()->getParent(), fromFrame->getContentNode());
    EXPECT_EQ(PKSprite::createWithSpriteFrameName("noSuchFrame.png"), nullptr);
    EXPECT_EQ(PKSprite::create("noSuchFile.png"), nullptr);

    PKSprite* fromFile = PKSprite::create("roundRect.png");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->getDisplaySize(), CCSizeMake(64, 64));
    // A new texture keeps the sprite's rectangle.
    fromFile->setImage("rect.png");
    EXPECT_EQ(fromFile->getSprite()->getTexture()->getContentSize(), CCSizeMake(16, 16));
    // The new texture is 16 x 16 but the old 64 x 64 rectangle stays, so the layout doesn't change
    // with the picture.
    EXPECT_EQ(fromFile->getDisplaySize(), CCSizeMake(64, 64));

    EmptySprite* empty = EmptySprite::create();
    EXPECT_EQ(empty->getSprite(), nullptr);
    empty->setImage("rect.png");
    ASSERT_NE(empty->getSprite(), nullptr);
    // With no earlier rectangle to keep, the new sprite takes the picture's own size.
    EXPECT_EQ(empty->getDisplaySize(), CCSizeMake(16, 16));
}

TEST_F(DisplayNodeTest, ProgressSpriteShowsTheLowerPart)
{
    // A bar of the 16 x 16 veil, 10 times enlarged, over a white screen.
    CCLayerColor* white = CCLayerColor::create(ccc4(255, 255, 255, 255));
    scene->addChild(white);
    PKProgressSprite* bar = PKProgressSprite::create("rect.png");
    ASSERT_NE(bar, nullptr);
    // A new bar is full: the stencil stands at the picture's whole height of 16. Progress moves it
    // down in proportion, so 0.5 puts it at 16 x 0.5 = 8.
    EXPECT_FLOAT_EQ(bar->getStencil()->getPositionY(), 16.0f);
    EXPECT_FLOAT_EQ(bar->getStencil()->getScaleX(), 26.0f / 64.0f);
    bar->setScale(10.0f);
    bar->setPosition(ccp(100, 100));
    scene->addChild(bar);
    bar->setProgress(0.5f);
    EXPECT_FLOAT_EQ(bar->getStencil()->getPositionY(), 8.0f);
    runFrames(2);

    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(runner().readFrame(rgba, w, h));
    // Rows in the buffer run from the top while y here counts from the bottom, hence h - 1 - yUp.
    // With a height of 720, y = 140 is row 579. A pixel has four bytes and red is the first.
    auto red = [&](int x, int yUp) { return rgba[(static_cast<size_t>(h - 1 - yUp) * w + x) * 4]; };
    // Enlarged ten times, the bar reaches from 100 to 260, so its halves meet at y = 180. The
    // samples at 140, 220 and 300 fall below that line, above it and past the bar.
    EXPECT_LT(red(180, 140), 160);  // lower half: veiled
    EXPECT_GT(red(180, 220), 240);  // upper half: clipped away
    EXPECT_GT(red(180, 300), 240);  // above the bar
}

TEST_F(DisplayNodeTest, MedalPlaysItsMovementsAndHasAFace)
{
    // Starts with an empty registry, so the entry counted below comes from this create call. The
    // call at the end leaves nothing behind for other tests.
    PKArmatureFileRegistry::unloadAll();
    PKMedal* medal = PKMedal::create("smile", "effects/smile/smile.ExportJson");
    ASSERT_NE(medal, nullptr);
    EXPECT_EQ(PKArmatureFileRegistry::files().count("effects/smile/smile.ExportJson"), 1u);
    EXPECT_NE(medal->getBone("face"), nullptr);
    EXPECT_EQ(medal->getBone("nose"), nullptr);
    EXPECT_EQ(medal->getArmature()->getAnimation()->getCurrentMovementID(), "idle");
    medal->playReaction();
    EXPECT_EQ(medal->getArmature()->getAnimation()->getCurrentMovementID(), "react");
    // The file is there but holds no armature of this name, which must also give null.
    EXPECT_EQ(PKMedal::create("nobody", "effects/smile/smile.ExportJson"), nullptr);
    PKArmatureFileRegistry::unloadAll();
}

// A dialog with its mask over a row of buttons, one of them held down, and the medal:
// written where KITCHEN_SCREENSHOT_DIR points (or a temp folder) for a look.
class ShotDialog : public PKBaseDialog {
public:
    ShotDialog() : PKBaseDialog(nullptr) {}
    void onShowFinished() override {}
    void onHideFinished() override {}
};

TEST_F(DisplayNodeTest, ScreenshotOfADialogWithAPressedButtonAndAMedal)
{
    CCLayerColor* backdrop = CCLayerColor::create(ccc4(120, 190, 90, 255));
    scene->addChild(backdrop);
    PKButtonLayer* under = PKButtonLayer::create(0, true);
    scene->addChild(under);
    PKButtonImage* behind = PKButtonImage::create("btnOrange_n.png", nullptr, nullptr);
    behind->setPosition(ccp(200, 600));
    under->addChild(behind);

    auto* dialog = new ShotDialog();
    // Lower priorities receive touches first: the dialog's buttons at -20 come before its mask at
    // -10, and both before the buttons underneath at 0. With the mask in front, it would swallow
    // the press on its own buttons.
    ASSERT_TRUE(dialog->initDialog(-10));
    dialog->autorelease();
    CCNodeRGBA* content = CCNodeRGBA::create();
    content->setPosition(ccp(640, 360));
    dialog->addChild(content, 1);
    dialog->setContentNode(content);
    CCSprite* board = CCSprite::createWithSpriteFrameName("dialogBoard.png");
    ASSERT_NE(board, nullptr);
    board->setScale(4.0f);
    content->addChild(board);
    PKButtonLayer* layer = PKButtonLayer::create(-20, true);
    content->addChild(layer);
    PKButtonImage* ok = PKButtonImage::create("btnGreen_n.png", nullptr, nullptr);
    ok->setPosition(ccp(520, 300));
    // The button's place was given in screen terms, but its layer sits inside the content node at
    // (640, 360), so it becomes (-120, -60). On screen it stays at (520, 300), where the touch
    // below lands.
    dialog->addContentOffset(ok);
    layer->addChild(ok);
    PKButtonImage* cancelButton = PKButtonImage::create("btnRed_n.png", nullptr, nullptr);
    ASSERT_TRUE(cancelButton->initFaces("btnRed_n.png", "btnRed_p.png"));
    cancelButton->setPosition(ccp(760, 300));
    dialog->addContentOffset(cancelButton);
    layer->addChild(cancelButton);
    PKMedal* medal = PKMedal::create("smile", "effects/smile/smile.ExportJson");
    ASSERT_NE(medal, nullptr);
    medal->setPosition(ccp(0, 80));
    medal->setScale(1.5f);
    content->addChild(medal);
    scene->addChild(dialog);
    runFrames(1);

    down(520, 300);
    // Called directly because the simulated touch is already holding the other button. The picture
    // then shows both kinds of pressed button: a shrunken one and one with its own pressed face.
    cancelButton->onPressed();
    runFrames(framesOf(0.8f) + 2);
    // A held button's content shrinks to 0.9. It is read after 0.8 s, while the touch is still
    // down.
    EXPECT_FLOAT_EQ(ok->getContentNode()->getScale(), 0.9f);

    const char* dir = std::getenv("KITCHEN_SCREENSHOT_DIR");
    std::string path = (dir ? std::string(dir) : tempDir()) + "/widgets_dialog.png";
    EXPECT_TRUE(screenshot(path)) << path;
    // Ends the touch before the test is over, so no button is left held when the scene is taken
    // down.
    up(520, 300);
    runFrames(2);
}

} // namespace
