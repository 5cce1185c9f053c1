/*
 * Drives dialogs through real frames and simulated touches and back keys, then checks what they
 * reported and where their content stands. The dialog, its delegate and the layer underneath
 * append to one string log owned by the test, so comparing the log checks which callbacks ran,
 * their order and that no others did. The usual path is create, add to the scene, run a frame,
 * trigger a show or hide, then count frames up to and past its end. Positions assume a 1280 x 720
 * design size, except in the fixtures for smaller screens at the end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/PKBaseDialog.h"
#include "core/PKDialogDelegate.h"
#include "core/PKGameUtils.h"
#include "core/PKMask.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCLayer.h"
#include "platform/CCEGLView.h"
#include "sprites/CCSprite.h"
#include "widgets_test_support.h"

using namespace cocos2d;

namespace {

using Log = std::vector<std::string>;

// A dialog as the game's dialogs build it: initDialog, a content node at the screen
// centre, the mask calling back into the dialog.
class TestDialog : public PKBaseDialog {
public:
    // The result is autoreleased, so a test has to add it to the scene before it runs frames, or
    // nothing keeps it alive. A failed initDialog gives null.
    static TestDialog* create(const std::string& name, Log* log, PKDialogDelegate* delegate = nullptr, int priority = 0,
                              bool useBackKey = true)
    {
        auto* d = new TestDialog(name, log, delegate);
        d->setUseBackKey(useBackKey);
        // The dialog isn't autoreleased yet at this point, so a plain delete is the right way to
        // drop it.
        if (!d->initDialog(priority)) {
            delete d;
            return nullptr;
        }
        CCNodeRGBA* content = CCNodeRGBA::create();
        // The middle of the 1280 x 720 design size. The slide positions expected below are this
        // point plus or minus one screen width or height.
        content->setPosition(ccp(640, 360));
        d->addChild(content, 1);
        d->setContentNode(content);
        d->getMask()->setTouchCallback(d, callfuncO_selector(TestDialog::onMaskTouched));
        d->autorelease();
        return d;
    }

    void onShowFinished() override { m_log->push_back(m_name + " shown"); }
    void onHideFinished() override { m_log->push_back(m_name + " hidden"); }
    void onMaskTouched(CCObject* touch) override
    {
        // Logged before the base handler runs, because that handler may call onTouchOutside. This
        // is why "mask" stands before "outside" in the expected logs.
        m_log->push_back(m_name + " mask");
        PKBaseDialog::onMaskTouched(touch);
    }
    void onTouchOutside(const CCPoint& p) override { m_log->push_back(m_name + " outside"); }

private:
    TestDialog(std::string name, Log* log, PKDialogDelegate* delegate) :
        PKBaseDialog(delegate), m_name(std::move(name)), m_log(log)
    {
    }
    std::string m_name;
    Log* m_log;
};

// A screen that opens dialogs.
class TestScreen : public CCObject, public PKDialogDelegate {
public:
    explicit TestScreen(Log* log) : m_log(log) {}
    void refreshMoney() override {}
    void refreshEnergy() override {}
    void refreshStars() override {}
    void refreshMessageBadge() override {}
    void openShop(CCObject*) override {}
    void openMarket(int) override {}
    void openLevelStart() override {}
    void refreshMap() override {}
    // The one delegate call that leaves a trace. The other overrides are empty and exist because
    // the interface has to be filled in.
    void onDialogShown(bool show) override { m_log->push_back(show ? "delegate true" : "delegate false"); }
    void flyRewardIcon(int, const CCPoint&, CCObject*, SEL_CallFuncO) override {}
    PKGuideDelegate* getGuideDelegate() override { return nullptr; }

private:
    Log* m_log;
};

// Whatever lies under the dialogs: claims every touch it sees.
class LayerBelow : public CCLayer {
public:
    explicit LayerBelow(Log* log) : m_log(log) {}
    void registerWithTouchDispatcher() override
    {
        // Priority 0 equals the default priority of TestDialog, so the number alone doesn't put a
        // dialog ahead of this layer. The last argument makes a claimed touch stop here.
        CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    }
    bool ccTouchBegan(CCTouch*, CCEvent*) override
    {
        m_log->push_back("below");
        return true;
    }

private:
    Log* m_log;
};

class DialogTest : public WidgetsFixture {
protected:
    // Shows and hides move the content node and not the dialog itself, so positions, scale and
    // visibility are read from here.
    CCNode* content(PKBaseDialog* d) { return d->getContentNode(); }
};

TEST_F(DialogTest, MaskSwallowsAndTheUpperDialogOfEqualPriorityWins)
{
    Log log;
    auto* below = new LayerBelow(&log);
    below->init();
    below->setTouchMode(kCCTouchesOneByOne);
    below->setTouchEnabled(true);
    scene->addChild(below);
    // The scene holds its own reference after addChild, so the one from new is given back.
    below->release();
    runFrames(1);

    TestDialog* lower = TestDialog::create("lower", &log);
    scene->addChild(lower);
    TestDialog* upper = TestDialog::create("upper", &log);
    scene->addChild(upper);
    runFrames(1);

    down(100, 100);
    up(100, 100);
    runFrames(3);
    // The whole log is compared, so this also proves that neither the lower dialog nor the layer
    // below saw the touch.
    EXPECT_EQ(log, (Log {"upper mask", "upper outside"}));

    // The upper dialog gone, the lower one takes over; still nothing reaches below.
    log.clear();
    // Removal may destroy the dialog once the frame has run, so the pointer isn't used again after
    // this.
    upper->removeFromParent();
    runFrames(1);
    down(100, 100);
    up(100, 100);
    runFrames(3);
    EXPECT_EQ(log, (Log {"lower mask", "lower outside"}));

    log.clear();
    lower->removeFromParent();
    runFrames(1);
    down(100, 100);
    up(100, 100);
    runFrames(3);
    EXPECT_EQ(log, (Log {"below"}));
}

TEST_F(DialogTest, TouchInsideTheTouchAreaCausesNothing)
{
    Log log;
    TestDialog* d = TestDialog::create("d", &log);
    // Spans x 400 to 880 and y 200 to 520. The first touch at (640, 360) lies inside; the second
    // at (100, 600) is left of it and above it.
    d->setTouchArea(CCRectMake(400, 200, 480, 320));
    scene->addChild(d);
    runFrames(1);

    down(640, 360);
    up(640, 360);
    runFrames(3);
    // The mask still takes and reports the touch; the area only decides whether onTouchOutside
    // follows.
    EXPECT_EQ(log, (Log {"d mask"}));

    log.clear();
    down(100, 600);
    up(100, 600);
    runFrames(3);
    EXPECT_EQ(log, (Log {"d mask", "d outside"}));
}

TEST_F(DialogTest, BackKeyHidesOnlyTheTopmostDialog)
{
    Log log;
    back();
    runFrames(2); // an empty stack: nothing

    TestDialog* first = TestDialog::create("first", &log);
    TestDialog* second = TestDialog::create("second", &log);
    TestDialog* noKey = TestDialog::create("noKey", &log, nullptr, 0, false);
    scene->addChild(first);
    scene->addChild(second);
    scene->addChild(noKey);
    runFrames(1);
    // Three dialogs are on screen but the one created with useBackKey false isn't counted. It also
    // lies over the others, so the key has to pass it by and reach the second.
    EXPECT_EQ(PKKeyHandler::getInstance()->getDialogCount(), 2);

    back();
    // The back key hides with the 0.3 s slide to the top, and a spare frame on each side lets the
    // key arrive and the slide finish.
    runFrames(1 + framesOf(0.3f) + 1);
    EXPECT_EQ(log, (Log {"second hidden"}));
    // One screen height above the rest position, while the first dialog hasn't moved.
    EXPECT_FLOAT_EQ(content(second)->getPositionY(), 360 + 720);
    EXPECT_FLOAT_EQ(content(first)->getPositionY(), 360);

    // It leaves the stack when it leaves the screen.
    EXPECT_EQ(PKKeyHandler::getInstance()->getDialogCount(), 2);
    // Being hidden doesn't take a dialog off the key stack, as the count of 2 above shows. Without
    // this removal the next back key would not get to the first dialog.
    second->removeFromParent();
    EXPECT_EQ(PKKeyHandler::getInstance()->getDialogCount(), 1);
    log.clear();
    back();
    runFrames(1 + framesOf(0.3f) + 1);
    EXPECT_EQ(log, (Log {"first hidden"}));
}

TEST_F(DialogTest, ShowFromLeftSlidesInHalfASecondWithTheFallSound)
{
    Log log;
    TestScreen screen(&log);
    TestDialog* d = TestDialog::create("d", &log, &screen);
    scene->addChild(d);
    runFrames(1);
    // Drops sounds posted so far, so that postsOf counts those of the show alone.
    kit->log().clear();

    d->showFromLeft();
    EXPECT_EQ(log, (Log {"delegate true"}));
    // The start is set at once, before any frame: 640 - 1280 = -640, one screen width to the left
    // of the rest position.
    EXPECT_FLOAT_EQ(content(d)->getPositionX(), -640);
    EXPECT_FLOAT_EQ(d->getDuration(), 0.5f);
    EXPECT_EQ(postsOf(PKGameSound::kEventDialogFall), 1);

    // Stops two frames short of the end, where the content must still be moving and the finish
    // callback must not have come. The three frames after it end one frame past the duration.
    runFrames(framesOf(0.5f) - 2);
    EXPECT_LT(content(d)->getPositionX(), 640);
    EXPECT_EQ(log.size(), 1u);
    runFrames(3);
    EXPECT_FLOAT_EQ(content(d)->getPositionX(), 640);
    EXPECT_FLOAT_EQ(content(d)->getPositionY(), 360);
    EXPECT_EQ(log, (Log {"delegate true", "d shown"}));
    EXPECT_EQ(d->getMask()->getOpacity(), 255);
}

TEST_F(DialogTest, ShowAndHideTable)
{
    struct Case {
        const char* name;
        // A pointer to member, so that one loop body can run every show and hide.
        void (PKBaseDialog::*op)();
        float duration;
        CCPoint start; // content position right after the call
        CCPoint end;
        bool sound;
        bool showing;
    };
    // Off-screen points lie one screen away from (640, 360): x is 640 + 1280 = 1920 or 640 - 1280
    // = -640, y is 360 + 720 = 1080 or 360 - 720 = -360. A show starts there and ends at rest, a
    // hide goes the other way, and a fade stays in place without a sound. Slides out to the top or
    // bottom take 0.3 s, the rest 0.5 s.
    const Case cases[] = {
        {"showFromRight", &PKBaseDialog::showFromRight, 0.5f, {1920, 360}, {640, 360}, true, true},
        {"showFromTop", &PKBaseDialog::showFromTop, 0.5f, {640, 1080}, {640, 360}, true, true},
        {"showFromBottom", &PKBaseDialog::showFromBottom, 0.5f, {640, -360}, {640, 360}, true, true},
        {"hideToLeft", &PKBaseDialog::hideToLeft, 0.5f, {640, 360}, {-640, 360}, true, false},
        {"hideToRight", &PKBaseDialog::hideToRight, 0.5f, {640, 360}, {1920, 360}, true, false},
        {"hideToBottom", &PKBaseDialog::hideToBottom, 0.3f, {640, 360}, {640, -360}, true, false},
        {"hideToTop", &PKBaseDialog::hideToTop, 0.3f, {640, 360}, {640, 1080}, true, false},
        {"showByFade", &PKBaseDialog::showByFade, 0.5f, {640, 360}, {640, 360}, false, true},
        {"hideByFade", &PKBaseDialog::hideByFade, 0.5f, {640, 360}, {640, 360}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        TestScreen screen(&log);
        // Each case needs a new dialog: a hide leaves the content off screen, and the duration set
        // by one operation can carry over into the next.
        TestDialog* d = TestDialog::create("d", &log, &screen);
        scene->addChild(d);
        runFrames(1);
        kit->log().clear();

        (d->*c.op)();
        EXPECT_FLOAT_EQ(d->getDuration(), c.duration);
        EXPECT_FLOAT_EQ(content(d)->getPositionX(), c.start.x);
        EXPECT_FLOAT_EQ(content(d)->getPositionY(), c.start.y);
        EXPECT_EQ(postsOf(PKGameSound::kEventDialogFall), c.sound ? 1 : 0);
        std::string finish = c.showing ? "d shown" : "d hidden";
        runFrames(framesOf(c.duration) - 2);
        EXPECT_EQ(log, (Log {c.showing ? "delegate true" : "delegate false"}));
        runFrames(3);
        EXPECT_EQ(log, (Log {c.showing ? "delegate true" : "delegate false", finish}));
        EXPECT_FLOAT_EQ(content(d)->getPositionX(), c.end.x);
        EXPECT_FLOAT_EQ(content(d)->getPositionY(), c.end.y);
        // The dialog points to the log and the screen of this pass, so it leaves the scene before
        // they go out of scope.
        d->removeFromParent();
    }
}

TEST_F(DialogTest, HideToTopTwiceRestartsFromTheCurrentPositionAndLaterFadesKeepItsDuration)
{
    Log log;
    TestScreen screen(&log);
    TestDialog* d = TestDialog::create("d", &log, &screen);
    scene->addChild(d);
    runFrames(1);

    d->hideToTop();
    // Half of the 0.3 s slide, so the content is caught on its way between 360 and 1080.
    runFrames(framesOf(0.15f));
    float midway = content(d)->getPositionY();
    EXPECT_GT(midway, 360);
    EXPECT_LT(midway, 1080);
    d->hideToTop();
    runFrames(2);
    EXPECT_GT(content(d)->getPositionY(), midway);
    runFrames(framesOf(0.3f) + 1);
    // The second hide travels a full 720 from wherever the content was, not to the fixed 1080. If
    // midway were 700, it would end at 1420.
    EXPECT_FLOAT_EQ(content(d)->getPositionY(), midway + 720);
    // Both calls told the delegate, but the restart cancelled the first slide together with its
    // finish callback, so "hidden" comes once.
    EXPECT_EQ(log, (Log {"delegate false", "delegate false", "d hidden"}));

    // The fade after a quick hide lasts 0.3 s too.
    log.clear();
    // On a new dialog this fade takes 0.5 s, as the table above has it. Here it must be over after
    // 0.3 s, because hideToTop changed the stored duration and the fade doesn't set its own.
    d->hideByFade();
    runFrames(framesOf(0.3f) + 1);
    EXPECT_EQ(log, (Log {"delegate false", "d hidden"}));
}

TEST_F(DialogTest, ShowMoneyBarFlagGoesToTheDelegateOnShowOnly)
{
    Log log;
    TestScreen screen(&log);
    TestDialog* d = TestDialog::create("d", &log, &screen);
    // The delegate gets this flag on a show, so even showFromTop reports false. A hide reports
    // false whatever the flag is. No frame runs, since both calls reach the delegate at once.
    d->setShowMoneyBar(false);
    scene->addChild(d);
    d->showFromTop();
    d->hideToBottom();
    EXPECT_EQ(log, (Log {"delegate false", "delegate false"}));
}

TEST_F(DialogTest, ContentOffsetAndDefaults)
{
    Log log;
    TestDialog* d = TestDialog::create("d", &log);
    EXPECT_EQ(d->getDialogNumber(), -1);
    EXPECT_FLOAT_EQ(d->getDuration(), 0.5f);
    EXPECT_TRUE(d->isShowMoneyBar());
    EXPECT_TRUE(d->isScaleOnEnter());
    EXPECT_FALSE(d->isGuideMode());
    EXPECT_EQ(d->getMask()->getPosition(), ccp(640, 360));
    EXPECT_EQ(d->getMask()->getPreferredSize(), CCSizeMake(1280, 720));
    CCNode* n = CCNode::create();
    n->setPosition(ccp(700, 400));
    // Turns a screen position into one relative to the content node: (700, 400) minus (640, 360)
    // gives (60, 40).
    d->addContentOffset(n);
    EXPECT_EQ(n->getPosition(), ccp(60, 40));
}

// A dialog shown over one whose board it hides for the most part hides that one's content
// until it goes: what would show of it around the top one (a header above its title, a
// second close button) reads as part of the top dialog. One that covers little leaves it.
TEST_F(DialogTest, ADialogHidesTheOneItCoversUntilItGoes)
{
    struct Case {
        const char* name;
        CCSize top; // the upper dialog's board; the lower one's is 600 x 400
        bool covers;
    };
    // The boards share a centre, so the share hidden follows from the sizes. 640 x 420 hides all
    // of 600 x 400, 560 x 360 hides 201,600 of 240,000 or 84 percent, and 300 x 200 hides 25
    // percent.
    const Case cases[] = {
        {"larger", CCSize(640, 420), true},
        {"a little smaller", CCSize(560, 360), true},
        {"a small one", CCSize(300, 200), false},
    };
    auto board = [](TestDialog* d, const CCSize& size) {
        // The sprite has no picture; its texture rectangle alone gives it the size that the
        // covering is worked out from.
        CCSprite* picture = CCSprite::create();
        picture->setTextureRect(CCRect(0, 0, size.width, size.height));
        d->getContentNode()->addChild(picture);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        TestDialog* lower = TestDialog::create("lower", &log);
        TestDialog* upper = TestDialog::create("upper", &log);
        board(lower, CCSize(600, 400));
        board(upper, c.top);
        scene->addChild(lower);
        scene->addChild(upper);
        runFrames(1);
        lower->showByFade();
        runFrames(framesOf(0.5f) + 2);
        upper->showByFade();
        runFrames(framesOf(0.5f) + 2);
        // Read after the upper fade has ended. Only the lower content node is switched off; the
        // dialog itself stays in the scene.
        EXPECT_EQ(!c.covers, content(lower)->isVisible());
        EXPECT_TRUE(content(upper)->isVisible());
        upper->hideByFade();
        EXPECT_TRUE(content(lower)->isVisible()) << "back as the upper one starts to go";
        runFrames(framesOf(0.5f) + 2);
        upper->removeFromParent();
        lower->removeFromParent();
    }
}

// What is drawn above the scene (the shell's alerts) covers the dialogs as a dialog over them
// does: a board that cuts the title of a dialog under it, or hides most of it, hides its content
// until the cover goes; a small one in its middle leaves it.
TEST_F(DialogTest, ABoardAboveTheSceneCoversTheDialogsUnderIt)
{
    struct Case {
        const char* name;
        CCRect board; // the lower dialog's board: 600 x 400 around the screen's centre
        bool covers;
    };
    // The lower board spans x 340 to 940 and y 160 to 560, with its title centred at y 360 + 170 =
    // 530. The first rectangle ends at y 540 and so cuts through the title. The second, x 330 to
    // 950 and y 150 to 570, encloses the board. The third hides 24,000 of 240,000, a tenth, and
    // its top at 420 stays clear of the title.
    const Case cases[] = {
        {"the title cut by its top", CCRect(370, 200, 540, 340), true},
        {"most of it", CCRect(330, 150, 620, 420), true},
        {"a small one in its middle", CCRect(540, 300, 200, 120), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        TestDialog* lower = TestDialog::create("lower", &log);
        CCSprite* picture = CCSprite::create();
        picture->setTextureRect(CCRect(0, 0, 600, 400));
        lower->getContentNode()->addChild(picture);
        CCLabelTTF* title = CCLabelTTF::create("Settings", "Arial", 40);
        title->setPosition(ccp(0, 170));
        lower->getContentNode()->addChild(title);
        scene->addChild(lower);
        runFrames(1);
        // The returned list holds what this call hid. It has to be handed to uncover, which shows
        // those dialogs again and empties the list.
        std::vector<CCWeakRef> covered = PKBaseDialog::coverDialogs(scene, c.board, nullptr);
        EXPECT_EQ(!c.covers, content(lower)->isVisible());
        PKBaseDialog::uncover(covered);
        EXPECT_TRUE(content(lower)->isVisible());
        EXPECT_TRUE(covered.empty());
        lower->removeFromParent();
    }
}

// A dialog that finishes showing under a board that stays above the scene (the store's question
// asked while its purchase dialog slides in) is covered by it too, until it goes.
TEST_F(DialogTest, ADialogShownUnderABoardAboveTheSceneIsCoveredUntilItGoes)
{
    Log log;
    TestDialog* lower = TestDialog::create("lower", &log);
    CCSprite* picture = CCSprite::create();
    picture->setTextureRect(CCRect(0, 0, 600, 400));
    lower->getContentNode()->addChild(picture);
    scene->addChild(lower);
    runFrames(1);
    // Registered before the dialog is shown, so the cover has to be applied when the show ends.
    // The returned function both brings the content back and ends the registration.
    std::function<void()> uncover = PKBaseDialog::coverUnderAbove(CCRect(370, 200, 540, 340));
    lower->showByFade();
    runFrames(framesOf(0.5f) + 2);
    EXPECT_FALSE(content(lower)->isVisible());
    uncover();
    EXPECT_TRUE(content(lower)->isVisible());
    // Gone: a dialog shown later stays in view.
    TestDialog* later = TestDialog::create("later", &log);
    // Same 600 x 400 board in the same place as before, so it would be hidden too if the cover
    // were still registered.
    later->getContentNode()->addChild(CCSprite::create());
    static_cast<CCSprite*>(later->getContentNode()->getChildren()->objectAtIndex(0))
        ->setTextureRect(CCRect(0, 0, 600, 400));
    scene->addChild(later);
    later->showByFade();
    runFrames(framesOf(0.5f) + 2);
    EXPECT_TRUE(content(later)->isVisible());
    later->removeFromParent();
    lower->removeFromParent();
}

// A missing picture is reported by a null result, so a caller has to check it before use.
TEST_F(DialogTest, MaskImageMissingGivesNull) { EXPECT_EQ(PKMask::create("noSuchMask.png", 0), nullptr); }

TEST_F(DialogTest, DeletedDelegateAndMaskTargetAreNotCalled)
{
    Log log;
    // Made with new so that release() below destroys it while the dialog is still in use. This
    // works only because neither the dialog nor the mask retains its target.
    auto* screen = new TestScreen(&log);
    TestDialog* d = TestDialog::create("d", &log, screen);
    auto* maskTarget = new CallLog(&log);
    // Points the mask away from the dialog, so a touch would now be logged by this object alone.
    d->getMask()->setTouchCallback(maskTarget, callfuncO_selector(CallLog::onMask));
    scene->addChild(d);
    runFrames(1);

    d->showFromTop();
    EXPECT_EQ(log, (Log {"delegate true"}));
    screen->release();
    maskTarget->release();
    log.clear();
    d->hideToTop();
    down(100, 100);
    up(100, 100);
    runFrames(framesOf(0.3f) + 3);
    // The hide would have logged "delegate false" and the touch a mask entry. Only the dialog's
    // own finish callback remains, and the delegate reads as null.
    EXPECT_EQ(log, (Log {"d hidden"}));
    EXPECT_EQ(d->getDelegate(), nullptr);
}

// Runs the dialog tests' setup at another screen size. The size sits in members, so a subclass can
// change it in its constructor, which gtest runs before SetUp.
class SmallScreenDialogTest : public DialogTest {
protected:
    cocos2d::HeadlessRunner::Options options() const override
    {
        cocos2d::HeadlessRunner::Options o;
        o.width = width;
        o.height = height;
        return o;
    }
    void SetUp() override
    {
        DialogTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before the view is touched.
        if (HasFatalFailure()) return;
        CCEGLView::sharedEGLView()->setDesignResolutionSize(width, height, kResolutionExactFit);
        // Values worked out for the previous design size would otherwise be used again. TearDown
        // clears them once more so that the next test doesn't inherit this size.
        resetGameUtilsCachesForTesting();
    }
    void TearDown() override
    {
        resetGameUtilsCachesForTesting();
        DialogTest::TearDown();
    }
    int width = 960;
    int height = 640;
};

TEST_F(SmallScreenDialogTest, ContentIsScaledOnEnter)
{
    Log log;
    TestDialog* d = TestDialog::create("d", &log);
    scene->addChild(d);
    // The smaller of the two ratios to 1280 x 720 wins: 960 / 1280 = 0.75 against 640 / 720 =
    // 0.89. It is there straight after addChild, without a frame.
    EXPECT_FLOAT_EQ(content(d)->getScale(), 0.75f);

    TestDialog* unscaled = TestDialog::create("u", &log);
    // Has to come before addChild, because the scale is applied on entering the scene.
    unscaled->setScaleOnEnter(false);
    scene->addChild(unscaled);
    EXPECT_FLOAT_EQ(content(unscaled)->getScale(), 1.0f);
}

class TabletDialogTest : public SmallScreenDialogTest {
protected:
    TabletDialogTest()
    {
        width = 1024;
        height = 768;
    }
};

TEST_F(TabletDialogTest, ContentIsScaledOnEnter)
{
    Log log;
    TestDialog* d = TestDialog::create("d", &log);
    scene->addChild(d);
    // Width decides again: 1024 / 1280 = 0.8, while 768 / 720 is above 1.
    EXPECT_FLOAT_EQ(content(d)->getScale(), 0.8f);
}

} // namespace
