/*
 * Checks the items that lie on a table, the eraser that wipes dirt away, and the effect shown when
 * a customer leaves. The tests put objects in the scene, advance time with runFrames or send
 * touches, and then look at state, parent and the recorded notifications. An object that finishes
 * removes itself from the scene, so tests that still read it afterwards retain it first. Dirt
 * pictures are generated pixel by pixel, which lets the expected result of a rub be worked out
 * from brush radius and picture size.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/CCBone.h"
#include "gameplay/PKCustomerLeftEffect.h"
#include "gameplay/PKEraserSprite.h"
#include "gameplay/PKTableItemNotifications.h"
#include "gameplay/PKTableItem_ExtendBox.h"
#include "gameplay/PKTableItem_Garbage.h"
#include "gameplay/PKTableItem_GiftBox.h"
#include "gameplay/PKTableItem_LikeHeart.h"
#include "gameplay/customer_test_support.h"

using namespace cocos2d;

namespace {

// Records the posts of the item and eraser notifications.
class NotificationLog : public CCObject {
public:
    NotificationLog()
    {
        // The names are copied into a member because the destructor needs the same list to
        // unsubscribe.
        for (const char* name : {kNotificationItemGone, kNotificationGarbageCleared, kNotificationEraserStart,
                                 kNotificationEraserStop, kNotificationEraserComplete, kNotificationTappedMucky}) {
            names.push_back(name);
        }
        CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
        for (const std::string& name : names) {
            // The null object means no filter: posts are received whichever object they carry.
            center->addObserver(this, callfuncO_selector(NotificationLog::onAny), name.c_str(), nullptr);
        }
    }
    // The notification center keeps a plain pointer to its observers. A log lives on the test's
    // stack, so it has to unsubscribe before it is gone.
    ~NotificationLog() override
    {
        for (const std::string& name : names) {
            CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, name.c_str());
        }
    }
    // Keeps the object but neither its name nor a reference. Tests can count posts and compare
    // pointers, but cannot tell from the log which notification arrived.
    void onAny(CCObject* object) { objects.push_back(object); }

    std::vector<std::string> names;
    std::vector<CCObject*> objects;
};

class TableItemTest : public CustomerFixture {
protected:
    // Adds a dirt picture of w x h pixels to the frame cache: pixel (x, y) (y down) from colour.
    static void addPicture(const char* name, int w, int h, std::function<uint32_t(int, int)> colour)
    {
        // Four bytes for each pixel, rows from the top without padding.
        std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uint32_t c = colour(x, y);
                unsigned char* p = &pixels[4 * (static_cast<size_t>(y) * w + x)];
                // The colour is read as red, green, blue, alpha from the highest byte down:
                // 0x7A4A2AFF gives 0x7A, 0x4A, 0x2A and an alpha of 0xFF.
                p[0] = c >> 24;
                p[1] = c >> 16;
                p[2] = c >> 8;
                p[3] = c;
            }
        }
        auto* texture = new CCTexture2D();
        texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, w, h, CCSize(w, h));
        // Gives up the reference from new; the sprite frame retains the texture and the cache
        // retains the frame.
        texture->autorelease();
        CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
            CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, w, h)), name);
    }

    // Puts an eraser for the named picture into the scene, or returns null without touching the
    // scene when it cannot be created.
    PKEraserSprite* eraser(const char* name, float x = 400, float y = 300)
    {
        PKEraserSprite* e = PKEraserSprite::create(name, true, PKEraserSprite::kBrushCircle);
        if (e) {
            e->setPosition(ccp(x, y));
            scene->addChild(e);
        }
        return e;
    }

    void TearDown() override
    {
        // The source is set on the class, not on one eraser, so a guide left running would change
        // the touches of later tests.
        PKEraserSprite::setGuideNameSource(nullptr);
        CustomerFixture::TearDown();
    }
};

TEST_F(TableItemTest, BonusItemWaitsBlinksAndGoes)
{
    PKTableItem_GiftBox* box = PKTableItem_GiftBox::create(60);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getCoins(), 60);
    box->setPosition(ccp(300, 200));
    scene->addChild(box);
    EXPECT_GT(box->getTouchRect().size.width, 0.0f);
    NotificationLog log;
    // The phase changes somewhere between 4.8 and 5.1 seconds.
    runFrames(framesOf(4.8f));
    EXPECT_EQ(box->getPhase(), 1);
    runFrames(framesOf(0.3f));
    EXPECT_EQ(box->getPhase(), 2);

    // The blink: 255, 170, 85, 0 again and again, one step per tick.
    std::vector<int> opacities;
    // The box takes itself out of the scene below, which drops the scene's reference, yet its
    // parent is still read after that.
    box->retain();
    for (int tick = 1; tick < 32; ++tick) {
        // Runs single frames until the tick counter moves, so that one value is recorded per tick
        // whatever the frame length is.
        int before = box->getTickCount();
        while (box->getTickCount() == before) runFrames(1);
        opacities.push_back(box->getOpacity());
    }
    // The list starts at 170 because the full 255 was already showing when recording began. After
    // 0 the cycle returns to 255.
    EXPECT_EQ(std::vector<int>(opacities.begin(), opacities.begin() + 6),
              (std::vector<int> {170, 85, 0, 255, 170, 85}));
    EXPECT_NE(box->getParent(), nullptr);
    EXPECT_TRUE(log.objects.empty());
    runFrames(framesOf(0.16f)); // the 33rd tick takes it away
    EXPECT_EQ(box->getParent(), nullptr);
    // Going away is announced once, with the item itself as the object.
    ASSERT_EQ(log.objects.size(), 1u);
    EXPECT_EQ(log.objects[0], box);
    box->release();
}

TEST_F(TableItemTest, BonusItemTimerStandsStillWhileTheGameIsPaused)
{
    PKTableItem_LikeHeart* heart = PKTableItem_LikeHeart::create();
    ASSERT_NE(heart, nullptr);
    scene->addChild(heart);
    runFrames(framesOf(2.0f));
    float waited = heart->getWaitElapsed();
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationGamePause);
    // Ten seconds are about twice the wait seen with the gift box above, so a timer that kept
    // running would have left phase 1.
    runFrames(framesOf(10.0f));
    EXPECT_FLOAT_EQ(heart->getWaitElapsed(), waited);
    EXPECT_EQ(heart->getPhase(), 1);
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationGameResume);
    runFrames(framesOf(1.0f));
    // The wait continues from where it stopped instead of starting over: about 2 seconds before
    // the pause plus 1 after it.
    EXPECT_NEAR(heart->getWaitElapsed(), waited + 1.0f, 0.16f);
}

TEST_F(TableItemTest, TakenItemsFadeAndGo)
{
    // Functions instead of finished items: frames run between the cases, and an item made in
    // advance without a parent would lose its autoreleased reference.
    const std::pair<std::function<PKTableItem_Bonus*()>, float> cases[] = {
        {[] { return PKTableItem_GiftBox::create(5); }, 1.0f},
        {[] { return PKTableItem_ExtendBox::create(); }, 1.0f},
        {[] { return PKTableItem_LikeHeart::create(); }, 0.5f},
    };
    NotificationLog log;
    for (const auto& [make, fade] : cases) {
        PKTableItem_Bonus* item = make();
        ASSERT_NE(item, nullptr);
        scene->addChild(item);
        item->retain();
        item->consume();
        // Checks 0.1 seconds on either side of the fade: the heart is still there after 0.4
        // seconds and gone by 0.6.
        runFrames(framesOf(fade - 0.1f));
        EXPECT_NE(item->getParent(), nullptr) << item->getKind();
        runFrames(framesOf(0.2f));
        EXPECT_EQ(item->getParent(), nullptr) << item->getKind();
        ASSERT_FALSE(log.objects.empty());
        EXPECT_EQ(log.objects.back(), item);
        item->release();
    }
    // One post for each of the three items, so the fade does not announce an item twice.
    EXPECT_EQ(log.objects.size(), 3u);
}

TEST_F(TableItemTest, ExtensionBoxShowsItsOwnPicture)
{
    PKTableItem_ExtendBox* box = PKTableItem_ExtendBox::create();
    ASSERT_NE(box, nullptr);
    scene->addChild(box);
    // Lets the armature play for a while, so the check sees the picture that remains after
    // animation updates and not just the one set at creation.
    runFrames(30);
    auto* bone = box->getMainArmature()->getBone(PKTableItem_ExtendBox::kBoxBone);
    ASSERT_NE(bone, nullptr);
    // The bone's display can be something other than a sprite, so the type is checked before its
    // frame is compared.
    auto* shown = dynamic_cast<CCSprite*>(bone->getDisplayRenderNode());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isFrameDisplayed(
        CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(PKTableItem_ExtendBox::kBoxFrame)));
}

TEST_F(TableItemTest, CleanCheckOnSmallPictures)
{
    // 60 x 40 pictures; the brush (radius 60) is rubbed at a canvas point (y up).
    struct Case {
        const char* name;
        std::function<uint32_t(int, int)> colour;
        std::vector<CCPoint> rubs;
        bool clean;
    };
    auto dirt = [](int, int) { return 0x7A4A2AFFu; };
    // From the middle the farthest corner is sqrt(30*30 + 20*20), about 36 away, so one rub covers
    // it all. From (0, 0) the opposite corner is about 72 away, beyond the radius of 60, and dirt
    // stays. The speck has 9 * 9 = 81 dirty pixels and is ignored; 10 * 10 = 100 is already enough
    // to count as dirty.
    const Case cases[] = {
        {"all dirty", dirt, {}, false},
        {"rubbed in the middle", dirt, {ccp(30, 20)}, true},
        {"rubbed at a corner: the far corner stays", dirt, {ccp(0, 0)}, false},
        {"both corners", dirt, {ccp(0, 0), ccp(60, 40)}, true},
        {"black never counts", [](int, int) { return 0x000000FFu; }, {}, true},
        {"transparent never counts", [](int, int) { return 0x7A4A2A00u; }, {}, true},
        {"a speck under 100 pixels", [](int x, int y) { return x < 9 && y < 9 ? 0x7A4A2AFFu : 0u; }, {}, true},
        {"a patch of 100 pixels", [](int x, int y) { return x < 10 && y < 10 ? 0x7A4A2AFFu : 0u; }, {}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new name for each case, so that no eraser gets the picture of an earlier case from the
        // frame cache.
        std::string name = "dirt" + std::to_string(n++) + ".png";
        addPicture(name.c_str(), 60, 40, c.colour);
        PKEraserSprite* e = eraser(name.c_str());
        ASSERT_NE(e, nullptr);
        // The expected results in the table depend on this default radius.
        EXPECT_FLOAT_EQ(e->getBrushRadius(), 60.0f);
        // Rubs directly on the canvas, without touches or conversion from scene coordinates.
        for (const CCPoint& p : c.rubs) e->eraseAt(p);
        EXPECT_EQ(e->checkClean(), c.clean) << c.name;
        e->removeFromParent();
    }
}

TEST_F(TableItemTest, RubbingWithTheFingerCleansTheTable)
{
    addPicture("wide.png", 200, 40, [](int, int) { return 0x7A4A2AFFu; });
    // The canvas covers x 300 to 500 and y 280 to 320. The doubled rectangle reaches to x 600, so
    // the touch at 601 just misses it.
    PKEraserSprite* e = eraser("wide.png", 400, 300); // canvas centred on (400, 300)
    // A thin brush, so that gaps in the wiped band would show.
    e->setBrushRadius(6);
    NotificationLog log;
    // Outside the doubled rectangle: not claimed, nothing rubbed.
    down(400 + 201, 300);
    runFrames(1);
    up(400 + 201, 300);
    runFrames(1);
    EXPECT_TRUE(log.objects.empty());
    // A fast drag along the middle wipes a band without gaps.
    down(300, 300);
    runFrames(1);
    // One move over the full 200 units: the points in between are never touched, so the eraser has
    // to fill in the line from the last position.
    move(500, 300);
    runFrames(1);
    for (int x = 2; x < 198; x += 3) EXPECT_FALSE(e->isDirtyPixel(x, 20)) << x;
    // Row 2 is 18 away from the middle row, well outside the brush radius of 6, so the band must
    // not have spread this far.
    EXPECT_TRUE(e->isDirtyPixel(100, 2));
    up(500, 300);
    runFrames(1);
    ASSERT_EQ(log.objects.size(), 2u); // started, stopped
    EXPECT_EQ(log.objects[0], e);
    // Lifting the finger with dirt left only stops the rubbing; the eraser stays for the next
    // touch.
    EXPECT_FALSE(e->isClean());
    EXPECT_NE(e->getParent(), nullptr);
    // A big brush in the middle finishes it: complete, and the eraser goes.
    e->setBrushRadius(200);
    // Finishing removes the eraser from the scene, and it is still examined afterwards.
    e->retain();
    down(400, 300);
    runFrames(1);
    up(400, 300);
    runFrames(1);
    EXPECT_TRUE(e->isClean());
    EXPECT_EQ(e->getParent(), nullptr);
    EXPECT_EQ(log.objects.back(), e);
    e->release();
}

TEST_F(TableItemTest, GuidesTakeTheTouch)
{
    addPicture("guided.png", 60, 40, [](int, int) { return 0x7A4A2AFFu; });
    PKEraserSprite* e = eraser("guided.png");
    NotificationLog log;
    // While either guide runs, a touch rubs nothing. Under the first it still causes one post,
    // under the second none.
    const std::pair<const char*, size_t> cases[] = {{"IntroMucky", 1}, {"MakeFood", 0}};
    for (const auto& [guide, posts] : cases) {
        log.objects.clear();
        // The function gets its own copy of the string, so it does not depend on the loop variable
        // after this pass.
        std::string running = guide;
        PKEraserSprite::setGuideNameSource([running] { return running; });
        down(400, 300);
        runFrames(1);
        up(400, 300);
        runFrames(1);
        EXPECT_EQ(log.objects.size(), posts) << guide;
        // The pixel in the middle lies right under the touch, so any rubbing would have cleaned
        // it.
        EXPECT_TRUE(e->isDirtyPixel(30, 20)) << guide;
    }
}

TEST_F(TableItemTest, DirtyTableGoesWhenItsOwnEraserIsDone)
{
    PKTableItem_Garbage* table = PKTableItem_Garbage::create();
    PKTableItem_Garbage* other = PKTableItem_Garbage::create();
    ASSERT_NE(table, nullptr);
    table->setPosition(ccp(300, 200));
    scene->addChild(table);
    scene->addChild(other);
    CCRect touch = table->getTouchRect();
    EXPECT_TRUE(touch.containsPoint(ccp(300, 200)));
    NotificationLog log;
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    // The posts take the place of real rubbing. The eraser passed as the object tells a table
    // whether the post concerns it.
    center->postNotification(kNotificationEraserStart, table->getEraser());
    EXPECT_TRUE(table->getCleaningArmature()->isVisible());
    EXPECT_FALSE(other->getCleaningArmature()->isVisible());
    center->postNotification(kNotificationEraserStart, other->getEraser());
    center->postNotification(kNotificationEraserComplete, other->getEraser());
    EXPECT_FALSE(table->getCleaningArmature()->isVisible()) << "any eraser's completion hides the cleaning";
    EXPECT_NE(table->getParent(), nullptr) << "but only its own takes the table away";
    EXPECT_EQ(other->getParent(), nullptr);
    // The next post removes the table from the scene, but its parent is read once more.
    table->retain();
    center->postNotification(kNotificationEraserComplete, table->getEraser());
    EXPECT_EQ(table->getParent(), nullptr);
    // Searched for instead of compared with the last entry, because the log also holds the eraser
    // posts made here and those for the other table.
    EXPECT_NE(std::find(log.objects.begin(), log.objects.end(), table), log.objects.end());
    table->release();
}

// Where the leave effect's parts arrive.
class EffectTargets : public CCObject {
public:
    // The amount arrives wrapped in a CCInteger; the cast relies on that and does not check it.
    void onCoins(CCObject* value) { coins.push_back(static_cast<CCInteger*>(value)->getValue()); }
    void onSmile() { ++smiles; }

    std::vector<int> coins;
    int smiles = 0;
};

TEST_F(TableItemTest, LeaveEffectPartsArriveAndTheEffectGoes)
{
    EXPECT_FLOAT_EQ(PKCustomerLeftEffect::smileFlightSeconds(340), 0.8f);
    EXPECT_FLOAT_EQ(PKCustomerLeftEffect::smileFlightSeconds(590), 1.0f);
    // An effect with neither the coin part nor the smile part is not created at all.
    EXPECT_EQ(PKCustomerLeftEffect::create(PKCustomerLeftEffectInfo(), false, false), nullptr);

    EffectTargets targets;
    PKCustomerLeftEffectInfo info;
    info.smileTarget = ccp(100, 650);
    info.coinTarget = ccp(1100, 680);
    PKCustomerLeftEffect* smile = PKCustomerLeftEffect::create(info, false, true);
    smile->setSmileCallback(&targets, callfunc_selector(EffectTargets::onSmile));
    smile->setPosition(ccp(340, 200));
    scene->addChild(smile);
    EXPECT_TRUE(smile->hasSmilePart());
    // The effect stands at x 340, for which the flight time above is 0.8 seconds. The checks at
    // 0.75 and 0.85 lie on either side of the arrival.
    runFrames(framesOf(0.75f));
    EXPECT_EQ(targets.smiles, 0);
    EXPECT_NE(smile->getParent(), nullptr);
    runFrames(framesOf(0.1f));
    EXPECT_EQ(targets.smiles, 1);
    // The effect was the scene's only child, so an empty scene shows that it removed itself after
    // the smile arrived.
    EXPECT_EQ(scene->getChildrenCount(), 0u);

    // Both parts, with and without a premium bonus row under the earned text.
    for (int bonus : {0, 12}) {
        info.price = 30;
        info.tip = 8;
        info.organicBonus = bonus;
        PKCustomerLeftEffect* paid = PKCustomerLeftEffect::create(info, true, true);
        paid->setCoinCallback(&targets, callfuncO_selector(EffectTargets::onCoins), 50);
        paid->setSmileCallback(&targets, callfunc_selector(EffectTargets::onSmile));
        paid->setPosition(ccp(590, 200));
        scene->addChild(paid);
        paid->retain();
        // Stays at -1 if the text node is not found, so the comparison below fails instead of
        // passing by accident.
        int textChildren = -1;
        CCArray* children = paid->getChildren();
        for (unsigned int i = 0; i < children->count(); ++i) {
            auto* node = static_cast<CCNode*>(children->objectAtIndex(i));
            // The text node has no accessor, so it is recognised by its type and z order. Sprites
            // are excluded because CCSprite is itself a CCNodeRGBA.
            if (dynamic_cast<CCNodeRGBA*>(node) && !dynamic_cast<CCSprite*>(node) && node->getZOrder() == 1) {
                textChildren = static_cast<int>(node->getChildrenCount());
            }
        }
        // A bonus of 12 adds a second row under the earned text; with 0 there is just the one
        // child.
        EXPECT_EQ(textChildren, bonus ? 2 : 1) << bonus;
        // With both parts the effect lasts longer than the smile's flight: it is still there after
        // 2.6 seconds and gone by 2.8.
        runFrames(framesOf(2.6f));
        EXPECT_NE(paid->getParent(), nullptr);
        runFrames(framesOf(0.2f));
        EXPECT_EQ(paid->getParent(), nullptr);
        paid->release();
    }
    // The callback hands over the 50 it was registered with, not the 30 + 8 from the price and
    // tip.
    EXPECT_EQ(targets.coins, (std::vector<int> {50, 50}));
    // One smile from the first effect and one from each of the two paid ones.
    EXPECT_EQ(targets.smiles, 3);
}

} // namespace
