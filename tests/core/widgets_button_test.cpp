/*
 * Plays touches on a button layer and checks what the player and the game get from them: the
 * button's look, the click sound and the order of the callbacks. The fixture puts a touch handler
 * under the layer and gives buttons and layer one shared target, and all of them write into one
 * log. That log therefore shows who received a touch and in which order. Frames have to run
 * between the steps, since scaling, the check mark and the release of removed nodes take effect
 * over time. Further tests cover missing images, targets deleted during a touch, and labels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CCAffineTransform.h"
#include "core/PKAudioButton.h"
#include "core/PKButtonAnim.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKCheckBox.h"
#include "core/PKSprite.h"
#include "label/CCLabelBMFont.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCLayer.h"
#include "widgets_test_support.h"

using namespace cocos2d;

namespace {

using Log = std::vector<std::string>;

// Whatever lies under the button layer: a targeted handler after it (priority 10) that
// claims every touch.
class Below : public CCLayer {
public:
    explicit Below(Log* log) : m_log(log) {}
    void registerWithTouchDispatcher() override
    {
        // The dispatcher serves lower priority numbers first, so "below" shows up in the log of a
        // swallowing layer only when that layer refused the touch.
        CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 10, true);
    }
    bool ccTouchBegan(CCTouch*, CCEvent*) override
    {
        m_log->push_back("below");
        return true;
    }

private:
    Log* m_log;
};

// A target that logs which button it got.
class Clicks : public CCObject {
public:
    explicit Clicks(Log* log) : m_log(log) {}
    // The tag tells the buttons apart in the log. The entry is written before the hook runs, so
    // the click is recorded even when the hook tears the screen down.
    void onClick(CCObject* sender)
    {
        auto* b = static_cast<CCNode*>(sender);
        m_log->push_back("click " + std::to_string(b->getTag()));
        if (m_onClick) m_onClick(sender);
    }
    // In the sequences below 0 is the press, 1 a move once the finger has left the button, 2 the
    // release and 3 a cancel. A move that stays on the button is not reported.
    void onPhase(CCTouch*, int phase) { m_log->push_back("phase " + std::to_string(phase)); }
    std::function<void(CCObject*)> m_onClick;

private:
    Log* m_log;
};

class ButtonLayerTest : public WidgetsFixture {
protected:
    void SetUp() override
    {
        WidgetsFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the lines below would go on with a scene that may not exist.
        if (HasFatalFailure()) return;
        clicks = new Clicks(&log);
        below = new Below(&log);
        below->init();
        below->setTouchEnabled(true);
        scene->addChild(below);
        // The scene retained the node in addChild(), so dropping the reference from new leaves the
        // scene as its owner.
        below->release();
    }
    void TearDown() override
    {
        // The fixture holds the one reference from new. The macro skips null, which is what clicks
        // still is when SetUp() returned early.
        CC_SAFE_RELEASE(clicks);
        WidgetsFixture::TearDown();
    }

    PKButtonLayer* makeLayer(bool swallow = true)
    {
        PKButtonLayer* layer = PKButtonLayer::create(0, swallow);
        layer->setTouchListener(clicks, pktouchlistener_selector(Clicks::onPhase));
        scene->addChild(layer);
        return layer;
    }
    PKButtonImage* addButton(PKButtonLayer* layer, int tag, float x, float y, const char* frame = "btnGreen_n.png")
    {
        PKButtonImage* b = PKButtonImage::create(frame, clicks, menu_selector(Clicks::onClick));
        b->setPosition(ccp(x, y));
        layer->addChild(b, 0, tag);
        return b;
    }
    void tapAt(float x, float y)
    {
        down(x, y);
        up(x, y);
        runFrames(3);
    }

    Log log;
    Clicks* clicks = nullptr;
    Below* below = nullptr;
};

// Two buttons side by side (1 at x 300, 2 at x 600, y 360; "btnGreen_n.png" is about 200
// wide) and touch sequences over them.
TEST_F(ButtonLayerTest, TouchSequences)
{
    struct Step {
        char kind; // d down, m move, u up, c cancel
        float x;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Log expected;
    };
    // With a width of about 200, button 1 covers x 200 to 400 and button 2 covers 500 to 700. So
    // 320 is still on button 1, 450 is in the gap and 900 is off both. Once the finger has left
    // its button the touch can no longer click, neither on the neighbour nor after coming back.
    const std::vector<Case> cases = {
        {"tap", {{'d', 300}, {'u', 300}}, {"phase 0", "click 1", "phase 2"}},
        {"small move stays on the button", {{'d', 300}, {'m', 320}, {'u', 320}}, {"phase 0", "click 1", "phase 2"}},
        {"drag onto the neighbour", {{'d', 300}, {'m', 600}, {'u', 600}}, {"phase 0", "phase 1", "phase 2"}},
        {"drag off and back",
         {{'d', 300}, {'m', 450}, {'m', 300}, {'u', 300}},
         {"phase 0", "phase 1", "phase 1", "phase 2"}},
        {"release outside", {{'d', 600}, {'m', 900}, {'u', 900}}, {"phase 0", "phase 1", "phase 2"}},
        {"cancel", {{'d', 300}, {'c', 300}}, {"phase 0", "phase 3"}},
        {"no button", {{'d', 450}, {'u', 450}}, {"below"}},
    };
    PKButtonLayer* layer = makeLayer();
    PKButtonImage* one = addButton(layer, 1, 300, 360);
    PKButtonImage* two = addButton(layer, 2, 600, 360);
    runFrames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        for (const Step& s : c.steps) {
            switch (s.kind) {
            case 'd': down(s.x, 360); break;
            case 'm': move(s.x, 360); break;
            case 'u': up(s.x, 360); break;
            case 'c': cancel(s.x, 360); break;
            }
            runFrames(1);
        }
        // Waits out the release animation, so the scales below are the resting ones and the next
        // case starts from a button at rest.
        runFrames(framesOf(0.8f) + 1);
        EXPECT_EQ(log, c.expected);
        // Every button is back at rest; the neighbour was never pressed.
        EXPECT_FLOAT_EQ(one->getContentNode()->getScale(), 1.0f);
        EXPECT_FLOAT_EQ(two->getContentNode()->getScale(), 1.0f);
        // A cancelled touch releases its button but leaves it as the last pressed one.
        if (c.expected.back() != "phase 3") {
            EXPECT_EQ(layer->getPressedButton(), nullptr);
        }
    }
}

TEST_F(ButtonLayerTest, PressScalesTheOneFaceButtonAndReleaseBringsItBack)
{
    PKButtonLayer* layer = makeLayer();
    PKButtonImage* b = addButton(layer, 1, 300, 360);
    runFrames(1);
    down(300, 360);
    runFrames(1);
    EXPECT_EQ(layer->getPressedButton(), b);
    runFrames(framesOf(0.8f) + 1);
    EXPECT_FLOAT_EQ(b->getContentNode()->getScale(), 0.9f);
    up(300, 360);
    runFrames(1);
    // One frame after the release the button is still on its way back: it animates to full size
    // and does not jump there.
    EXPECT_LT(b->getContentNode()->getScale(), 1.0f);
    runFrames(framesOf(0.8f) + 1);
    EXPECT_FLOAT_EQ(b->getContentNode()->getScale(), 1.0f);
    EXPECT_EQ(postsOf(PKGameSound::kEventButtonClick), 1);
}

TEST_F(ButtonLayerTest, TwoFaceButtonSwapsFaces)
{
    PKButtonLayer* layer = makeLayer();
    auto* b = PKButtonImage::create("btnGreen_n.png", clicks, menu_selector(Clicks::onClick));
    // Gives the button a separate pressed face. With a single image both faces are the same node
    // and a press shows by scaling instead.
    ASSERT_TRUE(b->initFaces("btnGreen_n.png", "btnGreen_p.png"));
    b->setPosition(ccp(300, 360));
    layer->addChild(b, 0, 1);
    runFrames(1);
    ASSERT_NE(b->getNormalFace(), b->getPressedFace());
    EXPECT_FALSE(b->getPressedFace()->isVisible());
    down(300, 360);
    runFrames(1);
    EXPECT_FALSE(b->getNormalFace()->isVisible());
    EXPECT_TRUE(b->getPressedFace()->isVisible());
    // The swapped face is the whole feedback here, so the content node keeps its size.
    EXPECT_FLOAT_EQ(b->getContentNode()->getScale(), 1.0f);
    up(300, 360);
    runFrames(1);
    EXPECT_TRUE(b->getNormalFace()->isVisible());
    EXPECT_FALSE(b->getPressedFace()->isVisible());
    EXPECT_EQ(log, (Log {"phase 0", "click 1", "phase 2"}));
}

TEST_F(ButtonLayerTest, OverlapsInvisibleAndDisabledButtons)
{
    PKButtonLayer* layer = makeLayer();
    addButton(layer, 1, 300, 360);
    PKButtonImage* later = addButton(layer, 2, 320, 360);
    runFrames(1);
    // The buttons cover about 200 to 400 and 220 to 420, so x = 310 lies on both. At equal z order
    // the one added later wins.
    tapAt(310, 360);
    EXPECT_EQ(log, (Log {"phase 0", "click 2", "phase 2"}));

    log.clear();
    // Hidden, or with touch switched off as further down, the upper button is passed over and the
    // touch falls through to button 1.
    later->setVisible(false);
    tapAt(310, 360);
    EXPECT_EQ(log, (Log {"phase 0", "click 1", "phase 2"}));

    log.clear();
    later->setVisible(true);
    later->setTouchEnabled(false);
    tapAt(310, 360);
    EXPECT_EQ(log, (Log {"phase 0", "click 1", "phase 2"}));

    // Disabled: no feedback, still clicks.
    log.clear();
    later->setTouchEnabled(true);
    later->setEnabled(false);
    // Lets the animations of the earlier taps end, so that finding no running action below means
    // this press started none.
    runFrames(framesOf(0.8f) + 2);
    down(310, 360);
    runFrames(framesOf(0.4f));
    EXPECT_FLOAT_EQ(later->getContentNode()->getScale(), 1.0f);
    EXPECT_EQ(later->getContentNode()->numberOfRunningActions(), 0u);
    up(310, 360);
    runFrames(2);
    EXPECT_EQ(log, (Log {"phase 0", "click 2", "phase 2"}));
}

TEST_F(ButtonLayerTest, DisabledLayerRefusesTouches)
{
    PKButtonLayer* layer = makeLayer();
    addButton(layer, 1, 300, 360);
    runFrames(1);
    layer->setEnabled(false);
    tapAt(300, 360);
    // A disabled layer does not swallow the touch either; it goes on to the handler below.
    EXPECT_EQ(log, (Log {"below"}));
}

TEST_F(ButtonLayerTest, SwallowFlagDecidesWhetherHandlersBelowSeeTheTouch)
{
    PKButtonLayer* layer = makeLayer(false);
    addButton(layer, 1, 300, 360);
    runFrames(1);
    tapAt(300, 360);
    // "below" stands between the press and the click because both handlers get the touch's start,
    // the layer first, before the finger goes up.
    EXPECT_EQ(log, (Log {"phase 0", "below", "click 1", "phase 2"}));

    log.clear();
    // Takes the first layer away, so that only the swallowing one answers the next tap.
    layer->removeFromParent();
    PKButtonLayer* swallowing = makeLayer(true);
    addButton(swallowing, 1, 300, 360);
    runFrames(1);
    tapAt(300, 360);
    EXPECT_EQ(log, (Log {"phase 0", "click 1", "phase 2"}));
}

TEST_F(ButtonLayerTest, HitAreaInsideAMovedAndScaledContentNode)
{
    // As in a dialog: the layer at the origin of a content node centred on the screen and
    // scaled, the buttons in content coordinates.
    CCNode* content = CCNode::create();
    // Puts the button at 640 - 200 * 0.75 = 490 and 360 - 100 * 0.75 = 285 on the screen.
    content->setPosition(ccp(640, 360));
    content->setScale(0.75f);
    scene->addChild(content);
    PKButtonLayer* layer = PKButtonLayer::create(0, true);
    layer->setTouchListener(clicks, pktouchlistener_selector(Clicks::onPhase));
    content->addChild(layer);
    PKButtonImage* b = PKButtonImage::create("btnGreen_n.png", clicks, menu_selector(Clicks::onClick));
    b->setPosition(ccp(-200, -100));
    layer->addChild(b, 0, 1);
    runFrames(1);
    // On screen the button is centred at (490, 285) and 0.75 of its size wide.
    float half = b->boundingBox().size.width * 0.75f / 2;
    // boundingBox() is in the layer's coordinates and knows nothing of the content node's 0.75,
    // hence the factor in half. For a width of 200 half is 75: the first tap lands at 560, inside,
    // and the second at 570, past the edge.
    tapAt(490 + half - 5, 285);
    tapAt(490 + half + 5, 285);
    EXPECT_EQ(log, (Log {"phase 0", "click 1", "phase 2", "below"}));
}

// A button scaled itself (a pulse, a shrunk button) is hit where its picture is drawn: the
// tap area once took the scale twice, so a button at 1.5 caught taps 1.5 times beyond its edge.
TEST_F(ButtonLayerTest, AScaledButtonIsHitWhereItsPictureIsDrawn)
{
    PKButtonLayer* layer = makeLayer();
    int tag = 1;
    for (float scale : {0.6f, 1.5f}) {
        SCOPED_TRACE(scale);
        log.clear();
        PKButtonImage* b = addButton(layer, tag, 640, 360);
        b->setScale(scale);
        runFrames(1);
        CCNode* face = b->getNormalFace();
        // Takes the picture's own rectangle through every parent's transform, which gives the
        // drawn area without using the button's hit test.
        CCRect drawn = CCRectApplyAffineTransform(
            CCRect(0, 0, face->getContentSize().width, face->getContentSize().height), face->nodeToWorldTransform());
        // The taps come in pairs, 4 inside and 4 outside the right and then the bottom edge. A 200
        // wide picture at 1.5 ends at x = 790, so the taps are at 786 and 794. Both scales are
        // needed: an area scaled twice is too large at 1.5 but too small at 0.6, where the inner
        // tap would miss.
        tapAt(drawn.getMaxX() - 4, drawn.getMidY());
        tapAt(drawn.getMaxX() + 4, drawn.getMidY());
        tapAt(drawn.getMidX(), drawn.getMinY() + 4);
        tapAt(drawn.getMidX(), drawn.getMinY() - 4);
        const std::string click = "click " + std::to_string(tag);
        EXPECT_EQ(log, (Log {"phase 0", click, "phase 2", "below", "phase 0", click, "phase 2", "below"}));
        b->removeFromParent();
        ++tag;
    }
}

TEST_F(ButtonLayerTest, NoTargetNoSoundNoCallback)
{
    PKButtonLayer* layer = makeLayer();
    PKButtonImage* b = PKButtonImage::create("btnGreen_n.png", nullptr, nullptr);
    b->setPosition(ccp(300, 360));
    layer->addChild(b);
    runFrames(1);
    tapAt(300, 360);
    // The layer's listener still hears of the touch; only the click and its sound depend on the
    // button having a target.
    EXPECT_EQ(log, (Log {"phase 0", "phase 2"}));
    EXPECT_EQ(postsOf(PKGameSound::kEventButtonClick), 0);
}

TEST_F(ButtonLayerTest, MissingFacesGiveNull)
{
    EXPECT_EQ(PKButtonImage::create("noSuchFrame.png", nullptr, nullptr), nullptr);
    EXPECT_EQ(PKButtonImage::createFromFile("noSuchFile.png", nullptr, nullptr), nullptr);
    EXPECT_EQ(PKButtonImage::createFromArmature(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(PKButtonAnim::create("noSuchArmature", nullptr, nullptr), nullptr);
    // One missing picture is enough: the first frame exists in this call, the second does not, and
    // there is still no half-built button. Callers have to check for null.
    EXPECT_EQ(PKAudioButton::create("musicBtn.png", "noSuchFrame.png", true, nullptr, nullptr), nullptr);
    EXPECT_EQ(PKCheckBox::create("noSuchFrame.png", "starIcon.png"), nullptr);
}

TEST_F(ButtonLayerTest, DeletedTargetAndListenerAreNotCalled)
{
    PKButtonLayer* layer = makeLayer();
    // A target of its own with a single reference, so the release() below deletes it between press
    // and release of the finger. It replaces the fixture's target on both the button and the
    // layer.
    auto* target = new Clicks(&log);
    PKButtonImage* b = addButton(layer, 1, 300, 360);
    b->setTarget(target, menu_selector(Clicks::onClick));
    layer->setTouchListener(target, pktouchlistener_selector(Clicks::onPhase));
    runFrames(1);
    down(300, 360);
    runFrames(1);
    target->release();
    up(300, 360);
    runFrames(2);
    // Neither click nor phase 2 arrives, and no sound is posted: button and layer do not keep the
    // target alive and notice that it is gone.
    EXPECT_EQ(log, (Log {"phase 0"}));
    EXPECT_EQ(postsOf(PKGameSound::kEventButtonClick), 0);
}

TEST_F(ButtonLayerTest, ClickThatClosesTheScreenStopsTheLaterCalls)
{
    // A "dialog" node owning the button layer is the target and listener; its click
    // removes it, which deletes it at once.
    auto* dialog = new Clicks(&log);
    CCNode* holder = CCNode::create();
    scene->addChild(holder);
    PKButtonLayer* layer = PKButtonLayer::create(0, true);
    layer->setTouchListener(dialog, pktouchlistener_selector(Clicks::onPhase));
    holder->addChild(layer);
    PKButtonImage* b = PKButtonImage::create("btnGreen_n.png", dialog, menu_selector(Clicks::onClick));
    b->setPosition(ccp(300, 360));
    layer->addChild(b, 0, 1);
    dialog->m_onClick = [&](CCObject*) {
        holder->removeFromParent();
        dialog->release();
    };
    runFrames(1);
    tapAt(300, 360);
    // No "phase 2" follows, because the listener was deleted inside the click. The layer has to
    // get through the rest of the release although its own parent has been removed.
    EXPECT_EQ(log, (Log {"phase 0", "click 1"}));
}

TEST_F(ButtonLayerTest, ButtonRemovedWhilePressed)
{
    PKButtonLayer* layer = makeLayer();
    PKButtonImage* b = addButton(layer, 1, 300, 360);
    runFrames(1);
    down(300, 360);
    runFrames(1);
    b->removeFromParent();
    runFrames(1); // the autorelease pool lets it go
    up(300, 360);
    runFrames(2);
    // The removed button gives no click, yet the listener still gets its release, so every press
    // it saw is closed.
    EXPECT_EQ(log, (Log {"phase 0", "phase 2"}));
}

TEST_F(ButtonLayerTest, CheckBoxSoundAtPressCallbackAtReleaseAfterTheFlip)
{
    PKButtonLayer* layer = makeLayer();
    bool stateAtCallback = false;
    // Reads the box from inside the callback, which shows whether the flip came before or after
    // it.
    clicks->m_onClick = [&](CCObject* sender) { stateAtCallback = static_cast<PKCheckBox*>(sender)->isChecked(); };
    PKCheckBox* box = PKCheckBox::create("itemSlot.png", "starIcon.png", clicks, menu_selector(Clicks::onClick));
    ASSERT_NE(box, nullptr);
    box->setChecked(false);
    box->setPosition(ccp(300, 360));
    layer->addChild(box, 0, 7);
    runFrames(1);
    EXPECT_FLOAT_EQ(box->getCheckMark()->getScale(), 0.0f);

    down(300, 360);
    runFrames(1);
    // A check box sounds on the press, while the flip and the callback wait for the release. The
    // count is still 1 after the release, so the sound is not posted twice.
    EXPECT_EQ(postsOf(PKGameSound::kEventButtonClick), 1);
    EXPECT_EQ(log, (Log {"phase 0"}));
    up(300, 360);
    // The mark grows in over time, so the check for its full scale has to wait for the end of that
    // animation.
    runFrames(framesOf(1.5f) + 2);
    EXPECT_EQ(postsOf(PKGameSound::kEventButtonClick), 1);
    EXPECT_EQ(log, (Log {"phase 0", "click 7", "phase 2"}));
    EXPECT_TRUE(stateAtCallback);
    EXPECT_TRUE(box->isChecked());
    EXPECT_FLOAT_EQ(box->getCheckMark()->getScale(), 1.0f);

    tapAt(300, 360);
    runFrames(framesOf(0.3f) + 1);
    EXPECT_FALSE(stateAtCallback);
    EXPECT_FLOAT_EQ(box->getCheckMark()->getScale(), 0.0f);
    EXPECT_EQ(postsOf(PKGameSound::kEventButtonClick), 2);
}

TEST_F(ButtonLayerTest, AudioButtonFlipsBeforeTheCallback)
{
    PKButtonLayer* layer = makeLayer();
    // Starts as true, the state the button is created in, so the false found after the tap can
    // only come from a callback that ran after the flip.
    bool onAtCallback = true;
    clicks->m_onClick = [&](CCObject* sender) { onAtCallback = static_cast<PKAudioButton*>(sender)->isOn(); };
    PKAudioButton* b
        = PKAudioButton::create("musicBtn.png", "musicMuteBtn.png", true, clicks, menu_selector(Clicks::onClick));
    ASSERT_NE(b, nullptr);
    b->setPosition(ccp(300, 360));
    layer->addChild(b, 0, 3);
    runFrames(1);
    CCNode* on = b->getContentNode()->getChildByTag(PKAudioButton::kTagOn);
    CCNode* off = b->getContentNode()->getChildByTag(PKAudioButton::kTagOff);
    EXPECT_TRUE(on->isVisible());
    EXPECT_FALSE(off->isVisible());

    tapAt(300, 360);
    EXPECT_FALSE(onAtCallback);
    EXPECT_FALSE(b->isOn());
    EXPECT_FALSE(on->isVisible());
    EXPECT_TRUE(off->isVisible());
    // The normal face follows the state, so it is now the muted picture.
    EXPECT_EQ(b->getNormalFace(), off);
    EXPECT_EQ(postsOf(PKGameSound::kEventButtonClick), 1);
}

TEST_F(ButtonLayerTest, LabelsAndImages)
{
    // This button is never added to a parent, so only the autorelease pool keeps it alive. Running
    // a frame in this test would let it go.
    PKButtonImage* b = PKButtonImage::create("btnGreen_n.png", nullptr, nullptr);
    b->setLabel("12", "fonts/Num.fnt", 0.5f);
    ASSERT_NE(b->getLabel(), nullptr);
    // As a child of the content node the label scales together with the face when the button is
    // pressed.
    EXPECT_EQ(b->getLabel()->getParent(), b->getContentNode());
    EXPECT_FLOAT_EQ(b->getLabel()->getScale(), 0.5f);
    CCLabelBMFont* first = b->getLabel();
    b->setLabel("34", "fonts/title.fnt", 0.7f);
    // A second setLabel() changes text, font and scale on the existing label, so a pointer to it
    // stays valid.
    EXPECT_EQ(b->getLabel(), first);
    EXPECT_EQ(b->getLabelFntFile(), "fonts/title.fnt");
    EXPECT_STREQ(b->getLabel()->getString(), "34");
    EXPECT_FLOAT_EQ(b->getLabel()->getScale(), 0.7f);
    b->setLabelPosition(ccp(5, 6));
    EXPECT_EQ(b->getLabel()->getPosition(), ccp(5, 6));

    CCLabelTTF* text = CCLabelTTF::create("Play", "Arial", 20);
    b->setLabelNode(text, 0.85f);
    EXPECT_EQ(b->getLabelNode(), text);
    EXPECT_FLOAT_EQ(text->getScale(), 0.85f);
    // The text goes to whichever label node is set, here a TTF label in place of the bitmap font
    // one.
    b->setLabelString("Go");
    EXPECT_STREQ(text->getString(), "Go");
    CCLabelTTF* other = CCLabelTTF::create("Other", "Arial", 20);
    b->setLabelNode(other, 1.0f);
    // Setting another label node detaches the old one. The pool still holds text at this point, so
    // asking for its parent is fine.
    EXPECT_EQ(text->getParent(), nullptr);

    CCNode* oldFace = b->getNormalFace();
    b->setImage("btnRed_n.png");
    EXPECT_EQ(oldFace->getParent(), nullptr);
    // One image serves as both faces again, and the old face has left the content node.
    EXPECT_EQ(b->getNormalFace(), b->getPressedFace());
    EXPECT_EQ(b->getNormalFace()->getParent(), b->getContentNode());
}

} // namespace
