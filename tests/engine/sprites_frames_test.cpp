// Sprite frames, the frame cache, sprite quad geometry, batch transforms, animations and
// colour layers: everything that needs no GL context.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CCArray.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDictionary.h"
#include "nodes/CCLayerColor.h"
#include "platform/CCFileUtils.h"
#include "renderer/CCTexture2D.h"
#include "sprites/CCAnimate.h"
#include "sprites/CCAnimation.h"
#include "sprites/CCAnimationCache.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteBatchNode.h"
#include "sprites/CCSpriteFrame.h"
#include "sprites/CCSpriteFrameCache.h"
#include "sprites_test_support.h"

using namespace cocos2d;
using sprites_test::frame2;
using sprites_test::ScratchDir;
using sprites_test::sheetPlist;

namespace {

// Returns a dictionary the caller owns; the tests release it once a cache has read it.
CCDictionary* parsePlist(const std::string& xml)
{
    return CCFileUtils::sharedFileUtils()->createCCDictionaryWithData(xml.data(), xml.size());
}

void expectFrameRect(const CCRect& r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(r.origin.x, x);
    EXPECT_FLOAT_EQ(r.origin.y, y);
    EXPECT_FLOAT_EQ(r.size.width, w);
    EXPECT_FLOAT_EQ(r.size.height, h);
}

void expectVertex(const ccV3F_C4B_T2F& v, float x, float y)
{
    EXPECT_NEAR(v.vertices.x, x, 1e-4);
    EXPECT_NEAR(v.vertices.y, y, 1e-4);
}

// The frame and animation caches are singletons, so entries left by one test would be found by the
// next. The fixture purges the frame cache on both sides of a test, and at the end it also pops
// the pool to free autoreleased objects. Tests written with plain TEST pop the pool themselves.
class SpriteFrameCacheTest : public ::testing::Test {
protected:
    void SetUp() override { CCSpriteFrameCache::purgeSharedSpriteFrameCache(); }
    void TearDown() override
    {
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        CCAnimationCache::purgeSharedAnimationCache();
        CCPoolManager::sharedPoolManager()->pop();
    }
    CCSpriteFrameCache* cache() { return CCSpriteFrameCache::sharedSpriteFrameCache(); }
};

// One sheet format with the frame entry to parse and the values expected back. Width and height in
// rect are not swapped when rotated is true.
struct FormatCase {
    const char* label;
    int format;
    std::string frameXml;
    CCRect rect;
    bool rotated;
    CCPoint offset;
    CCSize originalSize;
};

} // namespace

TEST_F(SpriteFrameCacheTest, ParsesEachSheetFormat)
{
    // Some values are set to catch a wrong reading. Format 0 gives an original width of -24 and
    // expects 24, so the sign is dropped. Format 1 has spaces inside its offset string and a
    // rotated flag that must have no effect. Format 3 has 99 x 99 in textureRect, which must lose
    // to the 30 x 40 of spriteSize.
    const std::vector<FormatCase> cases = {
        {"format 0", 0,
         "<key>f.png</key><dict><key>x</key><integer>4</integer><key>y</key><integer>6</integer>"
         "<key>width</key><integer>20</integer><key>height</key><integer>10</integer>"
         "<key>offsetX</key><real>1.5</real><key>offsetY</key><real>-2</real>"
         "<key>originalWidth</key><integer>-24</integer><key>originalHeight</key><integer>14</integer></dict>",
         CCRect(4, 6, 20, 10), false, CCPoint(1.5f, -2), CCSize(24, 14)},
        {"format 1 ignores rotated", 1,
         "<key>f.png</key><dict><key>frame</key><string>{{2,3},{20,10}}</string>"
         "<key>offset</key><string>{ 1 , 2 }</string><key>rotated</key><true/>"
         "<key>sourceSize</key><string>{26,18}</string></dict>",
         CCRect(2, 3, 20, 10), false, CCPoint(1, 2), CCSize(26, 18)},
        {"format 2 rotated", 2, frame2("f.png", "{{30,40},{20,10}}", true, "{-3,4}", "{28,16}"), CCRect(30, 40, 20, 10),
         true, CCPoint(-3, 4), CCSize(28, 16)},
        {"format 3 takes the size from spriteSize", 3,
         "<key>f.png</key><dict><key>textureRect</key><string>{{10,20},{99,99}}</string>"
         "<key>spriteSize</key><string>{30,40}</string><key>spriteOffset</key><string>{1,-2}</string>"
         "<key>spriteSourceSize</key><string>{34,46}</string><key>spriteTrimmed</key><true/>"
         "<key>textureRotated</key><true/><key>aliases</key><array/></dict>",
         CCRect(10, 20, 30, 40), true, CCPoint(1, -2), CCSize(34, 46)},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share the name f.png, and the cache keeps a frame it already has, so without
        // this purge the first case's frame would be checked again in the later ones.
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        CCDictionary* dict = parsePlist(sheetPlist(c.format, c.frameXml));
        ASSERT_NE(dict, nullptr);
        cache()->addSpriteFramesWithDictionary(dict, nullptr);
        dict->release();
        CCSpriteFrame* frame = cache()->spriteFrameByName("f.png");
        ASSERT_NE(frame, nullptr);
        expectFrameRect(frame->getRect(), c.rect.origin.x, c.rect.origin.y, c.rect.size.width, c.rect.size.height);
        // Points and pixels agree only at a content scale of 1, which this test relies on.
        expectFrameRect(frame->getRectInPixels(), c.rect.origin.x, c.rect.origin.y, c.rect.size.width,
                        c.rect.size.height);
        EXPECT_EQ(frame->isRotated(), c.rotated);
        EXPECT_TRUE(frame->getOffset().equals(c.offset));
        EXPECT_TRUE(frame->getOffsetInPixels().equals(c.offset));
        EXPECT_TRUE(frame->getOriginalSize().equals(c.originalSize));
        EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(c.originalSize));
    }
}

TEST_F(SpriteFrameCacheTest, Format3AliasesFindAndRemoveTheFrame)
{
    std::string xml
        = sheetPlist(3,
                     "<key>real.png</key><dict><key>textureRect</key><string>{{0,0},{8,8}}</string>"
                     "<key>spriteSize</key><string>{8,8}</string><key>spriteOffset</key><string>{0,0}</string>"
                     "<key>spriteSourceSize</key><string>{8,8}</string>"
                     "<key>textureRotated</key><false/><key>aliases</key>"
                     "<array><string>alias_a</string><string>alias_b</string></array></dict>");
    CCDictionary* dict = parsePlist(xml);
    ASSERT_NE(dict, nullptr);
    cache()->addSpriteFramesWithDictionary(dict, nullptr);
    dict->release();

    CCSpriteFrame* real = cache()->spriteFrameByName("real.png");
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("alias_a"), real);
    EXPECT_EQ(cache()->spriteFrameByName("alias_b"), real);

    // Removing by alias takes out the real frame as well, so looking up either name gives null.
    cache()->removeSpriteFrameByName("alias_a");
    EXPECT_EQ(cache()->spriteFrameByName("real.png"), nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("alias_a"), nullptr);
}

TEST_F(SpriteFrameCacheTest, KeepsExistingFramesAndReadsASheetOnce)
{
    ScratchDir dir;
    std::string plist = dir.write("sheet.plist", sheetPlist(2, frame2("a.png", "{{0,0},{4,4}}")));
    CCTexture2D* texture = new CCTexture2D();

    // The manual frame has a rect unlike the sheet's a.png entry, and the pointer comparison below
    // shows that loading the sheet did not replace it.
    CCSpriteFrame* manual = CCSpriteFrame::createWithTexture(nullptr, CCRect(9, 9, 1, 1));
    cache()->addSpriteFrame(manual, "a.png");
    cache()->addSpriteFramesWithFile(plist.c_str(), texture);
    EXPECT_EQ(cache()->spriteFrameByName("a.png"), manual);

    // The sheet grows on disk; a second load does not parse it again.
    dir.write("sheet.plist", sheetPlist(2, frame2("a.png", "{{0,0},{4,4}}") + frame2("b.png", "{{4,0},{4,4}}")));
    cache()->addSpriteFramesWithFile(plist.c_str(), texture);
    EXPECT_EQ(cache()->spriteFrameByName("b.png"), nullptr);

    // Removing the sheet's frames makes it readable again.
    cache()->removeSpriteFramesFromFile(plist.c_str());
    // The manual frame goes too: removal works by the names listed in the file, whoever added the
    // frame.
    EXPECT_EQ(cache()->spriteFrameByName("a.png"), nullptr);
    cache()->addSpriteFramesWithFile(plist.c_str(), texture);
    ASSERT_NE(cache()->spriteFrameByName("b.png"), nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("b.png")->getTexture(), texture);
    texture->release();
}

TEST_F(SpriteFrameCacheTest, RemoveUnusedKeepsFramesHeldElsewhere)
{
    std::string xml = sheetPlist(
        2, frame2("a.png", "{{0,0},{4,4}}") + frame2("b.png", "{{4,0},{4,4}}") + frame2("c.png", "{{8,0},{4,4}}"));
    CCDictionary* dict = parsePlist(xml);
    ASSERT_NE(dict, nullptr);
    cache()->addSpriteFramesWithDictionary(dict, nullptr);
    dict->release();

    // The retain gives b.png an owner besides the cache. a.png and c.png are held by the cache
    // alone, which is what counts as unused.
    CCSpriteFrame* held = cache()->spriteFrameByName("b.png");
    held->retain();
    cache()->removeUnusedSpriteFrames();
    EXPECT_EQ(cache()->spriteFrameByName("a.png"), nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("b.png"), held);
    EXPECT_EQ(cache()->spriteFrameByName("c.png"), nullptr);
    held->release();
}

TEST_F(SpriteFrameCacheTest, RemovesFramesByTexture)
{
    CCTexture2D* t1 = new CCTexture2D();
    CCTexture2D* t2 = new CCTexture2D();
    cache()->addSpriteFrame(CCSpriteFrame::createWithTexture(t1, CCRect(0, 0, 1, 1)), "one");
    cache()->addSpriteFrame(CCSpriteFrame::createWithTexture(t2, CCRect(0, 0, 1, 1)), "two");
    cache()->removeSpriteFramesFromTexture(t1);
    EXPECT_EQ(cache()->spriteFrameByName("one"), nullptr);
    EXPECT_NE(cache()->spriteFrameByName("two"), nullptr);
    cache()->removeSpriteFrames();
    EXPECT_EQ(cache()->spriteFrameByName("two"), nullptr);
    t1->release();
    t2->release();
}

TEST_F(SpriteFrameCacheTest, BadSheetsAddNothing)
{
    ScratchDir dir;
    CCTexture2D* texture = new CCTexture2D();
    // The files fail at different depths: broken or non-XML text, no frames entry, frames of the
    // wrong type, an unknown format number, and an entry that is a string instead of a dictionary.
    // Three of them don't mention x.png, so for those the point is that loading returns normally.
    const std::vector<std::pair<const char*, std::string>> files = {
        {"truncated.plist", sheetPlist(2, frame2("x.png", "{{0,0},{4,4}}")).substr(0, 120)},
        {"not-xml.plist", "\x89PNG garbage"},
        {"no-frames.plist", "<plist version=\"1.0\"><dict><key>metadata</key><dict/></dict></plist>"},
        {"frames-wrong-type.plist", "<plist version=\"1.0\"><dict><key>frames</key><string>x</string></dict></plist>"},
        {"bad-format.plist", sheetPlist(7, frame2("x.png", "{{0,0},{4,4}}"))},
        {"entry-not-dict.plist", sheetPlist(2, "<key>x.png</key><string>{{0,0},{4,4}}</string>")},
    };
    for (const auto& [name, content] : files) {
        SCOPED_TRACE(name);
        std::string path = dir.write(name, content);
        // Both overloads are tried, because the one without a texture has to work out the image
        // itself and so takes another path through the loader.
        cache()->addSpriteFramesWithFile(path.c_str(), texture);
        cache()->addSpriteFramesWithFile(path.c_str());
        EXPECT_EQ(cache()->spriteFrameByName("x.png"), nullptr);
    }
    cache()->addSpriteFramesWithFile(dir.path("missing.plist").c_str());
    cache()->addSpriteFramesWithFile(dir.path("missing.plist").c_str(), texture);
    cache()->addSpriteFramesWithFile(nullptr);
    cache()->removeSpriteFramesFromFile(dir.path("missing.plist").c_str());
    EXPECT_EQ(cache()->spriteFrameByName(nullptr), nullptr);
    texture->release();
}

// ---- sprite geometry ----

TEST(SpriteGeometry, TrimmedFrameSitsAtItsOffset)
{
    // 20x10 region trimmed out of a 40x30 image, its centre 3 right and 2 down of the image centre.
    CCSpriteFrame* frame
        = CCSpriteFrame::createWithTexture(nullptr, CCRect(0, 0, 20, 10), false, CCPoint(3, -2), CCSize(40, 30));
    CCSprite* sprite = CCSprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    // The offset runs from centre to centre, while the quad starts at a corner: 3 + (40 - 20) / 2
    // = 13 and -2 + (30 - 10) / 2 = 8. Adding the 20 x 10 rect gives the top right corner (33,
    // 18). The content size stays that of the untrimmed image.
    EXPECT_TRUE(sprite->getContentSize().equals(CCSize(40, 30)));
    EXPECT_TRUE(sprite->getOffsetPosition().equals(CCPoint(13, 8)));
    ccV3F_C4B_T2F_Quad q = sprite->getQuad();
    expectVertex(q.bl, 13, 8);
    expectVertex(q.br, 33, 8);
    expectVertex(q.tl, 13, 18);
    expectVertex(q.tr, 33, 18);

    // Flipping mirrors the offset, not the rect size.
    sprite->setFlipX(true);
    sprite->setFlipY(true);
    q = sprite->getQuad();
    // The offset is now (-3, 2): -3 + 10 = 7 and 2 + 10 = 12, and the 20 x 10 size puts the far
    // corner at (27, 22).
    expectVertex(q.bl, 7, 12);
    expectVertex(q.tr, 27, 22);

    // A rotated frame keeps its unrotated size on screen.
    CCSpriteFrame* rotated
        = CCSpriteFrame::createWithTexture(nullptr, CCRect(0, 0, 20, 10), true, CCPointZero, CCSize(20, 10));
    sprite->setFlipX(false);
    sprite->setFlipY(false);
    sprite->setDisplayFrame(rotated);
    EXPECT_TRUE(sprite->isTextureRectRotated());
    q = sprite->getQuad();
    // Rect and original size are equal and the offset is zero, so the quad starts at the origin.
    // Rotation concerns how the region lies in the texture, so it must not turn these vertices
    // into a 10 x 20 quad.
    expectVertex(q.bl, 0, 0);
    expectVertex(q.tr, 20, 10);
    EXPECT_TRUE(sprite->isFrameDisplayed(rotated));
    // Both frames have the rect (0, 0, 20, 10) and no texture, so the comparison has to look at
    // more than these to tell them apart.
    EXPECT_FALSE(sprite->isFrameDisplayed(frame));
    CCPoolManager::sharedPoolManager()->pop();
}

TEST(SpriteGeometry, DisplayFrameDescribesWhatIsShown)
{
    CCSpriteFrame* frame
        = CCSpriteFrame::createWithTexture(nullptr, CCRect(5, 6, 20, 10), true, CCPoint(1, 2), CCSize(24, 16));
    CCSprite* sprite = CCSprite::createWithSpriteFrame(frame);
    // displayFrame() has to give back the frame's own offset (1, 2), not the corner position
    // derived from it, which would be 1 + (24 - 20) / 2 = 3 and 2 + (16 - 10) / 2 = 5.
    CCSpriteFrame* shown = sprite->displayFrame();
    expectFrameRect(shown->getRect(), 5, 6, 20, 10);
    EXPECT_TRUE(shown->isRotated());
    EXPECT_TRUE(shown->getOffset().equals(CCPoint(1, 2)));
    EXPECT_TRUE(shown->getOriginalSize().equals(CCSize(24, 16)));

    // copy() hands over a reference, which is why it is released below. The copy is another object
    // with equal values, so isFrameDisplayed() has to compare contents and not frame pointers.
    CCSpriteFrame* copy = static_cast<CCSpriteFrame*>(frame->copy());
    EXPECT_TRUE(copy->getRect().equals(frame->getRect()));
    EXPECT_EQ(copy->isRotated(), frame->isRotated());
    EXPECT_TRUE(sprite->isFrameDisplayed(copy));
    copy->release();
    CCPoolManager::sharedPoolManager()->pop();
}

TEST(SpriteGeometry, ColourAndOpacityReachTheQuad)
{
    CCSprite* sprite = CCSprite::create();
    sprite->setTextureRect(CCRect(0, 0, 4, 4));
    sprite->setColor(ccc3(200, 100, 50));
    sprite->setOpacity(128);
    // Premultiplied textures scale the colour by the opacity.
    sprite->setOpacityModifyRGB(true);
    // At opacity 128 the bytes become 200 * 128 / 255 = 100, 100 * 128 / 255 = 50 and 50 * 128 /
    // 255 = 25 in whole numbers, while alpha itself isn't scaled. The four corners are checked
    // because each has its own colour.
    ccV3F_C4B_T2F_Quad q = sprite->getQuad();
    for (const ccV3F_C4B_T2F* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        EXPECT_EQ(v->colors.r, 100);
        EXPECT_EQ(v->colors.g, 50);
        EXPECT_EQ(v->colors.b, 25);
        EXPECT_EQ(v->colors.a, 128);
    }
    // Turning the scaling off brings back 200, so the sprite must keep the unscaled colour apart
    // from the scaled one in the quad.
    sprite->setOpacityModifyRGB(false);
    q = sprite->getQuad();
    EXPECT_EQ(q.tr.colors.r, 200);
    EXPECT_EQ(q.tr.colors.a, 128);
    // No texture: straight alpha blending.
    ccBlendFunc blend = sprite->getBlendFunc();
    EXPECT_EQ(blend.src, (GLenum)GL_SRC_ALPHA);
    EXPECT_EQ(blend.dst, (GLenum)GL_ONE_MINUS_SRC_ALPHA);
    CCPoolManager::sharedPoolManager()->pop();
}

TEST(SpriteBatch, QuadsMoveToBatchSpaceInZOrder)
{
    CCTexture2D* texture = new CCTexture2D();
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 4);
    ASSERT_NE(batch, nullptr);

    CCSpriteFrame* frame
        = CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, 20, 10), false, CCPoint(3, -2), CCSize(40, 30));
    CCSprite* parent = CCSprite::createWithSpriteFrame(frame);
    parent->setPosition(CCPoint(100, 50));
    batch->addChild(parent);
    EXPECT_EQ(parent->getBatchNode(), batch);

    CCSprite* below = CCSprite::createWithTexture(texture, CCRect(0, 0, 2, 2));
    CCSprite* above = CCSprite::createWithTexture(texture, CCRect(0, 0, 2, 2));
    // above is added first but has the higher z, so the order checked further down has to come
    // from the z values and not from the order of adding.
    parent->addChild(above, 1);
    parent->addChild(below, -1);
    EXPECT_EQ(below->getBatchNode(), batch);
    below->setPosition(CCPoint(5, 5));

    // Nothing is drawn here, so the step that fills the quads in batch space is called by hand.
    // Calling it on the parent covers its children as well.
    parent->updateTransform();
    // Anchor (0.5, 0.5) of 40x30 puts the local origin at (80, 35).
    ccV3F_C4B_T2F_Quad q = parent->getQuad();
    expectVertex(q.bl, 93, 43);
    expectVertex(q.tr, 113, 53);
    // The child's anchor (1,1) is placed at (5,5) of the parent's local space.
    q = below->getQuad();
    // The 2 x 2 sprite centred at (5, 5) starts at (4, 4), and 80 + 4 = 84, 35 + 4 = 39.
    expectVertex(q.bl, 84, 39);

    CCArray* order = batch->getDescendants();
    ASSERT_EQ(order->count(), 3u);
    EXPECT_EQ(order->objectAtIndex(0), below);
    EXPECT_EQ(order->objectAtIndex(1), parent);
    EXPECT_EQ(order->objectAtIndex(2), above);

    // Moving the parent moves the children's quads too.
    parent->setPosition(CCPoint(0, 0));
    parent->updateTransform();
    // The parent's origin is now (-20, -15), half its size away from (0, 0), and adding the
    // child's (4, 4) gives (-16, -11).
    expectVertex(below->getQuad().bl, -16, -11);

    // Hidden sprites collapse to nothing, including their children.
    parent->setVisible(false);
    parent->updateTransform();
    EXPECT_TRUE(parent->isHiddenInBatch());
    EXPECT_TRUE(below->isHiddenInBatch());

    // Leaving the batch brings the quad back to local space.
    batch->removeChild(parent, true);
    // The sprites have left the batch but are still alive, since the autorelease pool holds them
    // until the pop at the end. The child loses its batch along with the parent.
    EXPECT_EQ(parent->getBatchNode(), nullptr);
    EXPECT_EQ(below->getBatchNode(), nullptr);
    expectVertex(parent->getQuad().bl, 13, 8);

    // Only sprites with the batch's texture get in.
    CCTexture2D* other = new CCTexture2D();
    batch->addChild(CCNode::create());
    batch->addChild(CCSprite::createWithTexture(other, CCRect(0, 0, 1, 1)));
    EXPECT_EQ(batch->getChildrenCount(), 0u);
    other->release();
    texture->release();
    CCPoolManager::sharedPoolManager()->pop();
}

// ---- animations ----

namespace {

// The number is stored in the rect's x position: frame 2 starts at x = 20. shownFrameIndex()
// divides by 10 to read it back, so frames can be told apart without a texture.
CCSpriteFrame* numberedFrame(int i)
{
    return CCSpriteFrame::createWithTexture(nullptr, CCRect((float)i * 10, 0, 10, 10));
}

float shownFrameIndex(CCSprite* sprite) { return sprite->getTextureRect().origin.x / 10; }

} // namespace

TEST(Animate, SwitchesFramesAtSplitTimesAcrossLoops)
{
    CCArray* frames = CCArray::create();
    // Delays are given in units: 1 + 2 + 1 = 4 units of 0.1 s make 0.4 s a loop, and two loops
    // take 0.8 s.
    const float units[] = {1, 2, 1};
    for (int i = 0; i < 3; ++i) {
        auto* f = new CCAnimationFrame();
        f->initWithSpriteFrame(numberedFrame(i + 1), units[i], nullptr);
        frames->addObject(f);
        f->release();
    }
    CCAnimation* animation = CCAnimation::create(frames, 0.1f, 2);
    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 4);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.4f);
    animation->setRestoreOriginalFrame(true);

    CCSprite* sprite = CCSprite::createWithSpriteFrame(numberedFrame(0));
    CCAnimate* animate = CCAnimate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.8f);
    animate->startWithTarget(sprite);

    // Per loop: frame 1 from 0, frame 2 from 1/4, frame 3 from 3/4.
    const std::pair<float, float> timeline[] = {
        {0.0f, 1}, {0.1f, 1}, {0.13f, 2}, {0.3f, 2}, {0.38f, 3}, {0.5f, 1}, {0.63f, 2}, {0.9f, 3}, {1.0f, 3},
    };
    // The action's time covers both loops, so t = 0.13 is 0.26 of the first loop, just past 1/4,
    // and t = 0.63 is 0.26 of the second. At t = 1 the last frame must stay, rather than a third
    // loop starting with frame 1.
    for (auto [t, expected] : timeline) {
        animate->update(t);
        EXPECT_EQ(shownFrameIndex(sprite), expected) << "t=" << t;
    }
    // stop() puts back frame 0, which is not part of the animation and so can't be mistaken for
    // one of its frames.
    animate->stop();
    EXPECT_EQ(shownFrameIndex(sprite), 0);

    // Reversing turns the order to 3, 2, 1 with the units reading 1, 2, 1 again, so frame 3 fills
    // the first quarter of a loop.
    auto* reversed = static_cast<CCAnimate*>(animate->reverse());
    reversed->startWithTarget(sprite);
    reversed->update(0.0f);
    EXPECT_EQ(shownFrameIndex(sprite), 3);
    reversed->update(0.2f); // 0.4 of a loop: past unit 1 of 4
    EXPECT_EQ(shownFrameIndex(sprite), 2);

    auto* copy = static_cast<CCAnimate*>(animate->copy());
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.8f);
    EXPECT_EQ(copy->getAnimation()->getFrames()->count(), 3u);
    copy->release();
    CCPoolManager::sharedPoolManager()->pop();
}

TEST(Animate, SpriteFramesWithoutRestoreKeepTheLastFrame)
{
    CCArray* spriteFrames = CCArray::create(numberedFrame(1), numberedFrame(2), nullptr);
    CCAnimation* animation = CCAnimation::createWithSpriteFrames(spriteFrames, 0.5f);
    EXPECT_FLOAT_EQ(animation->getDuration(), 1.0f);
    EXPECT_EQ(animation->getLoops(), 1u);
    CCSprite* sprite = CCSprite::createWithSpriteFrame(numberedFrame(0));
    CCAnimate* animate = CCAnimate::create(animation);
    animate->startWithTarget(sprite);
    animate->update(1.0f);
    // No restore was asked for, so stopping leaves frame 2 rather than going back to 0.
    animate->stop();
    EXPECT_EQ(shownFrameIndex(sprite), 2);
    EXPECT_EQ(CCAnimate::create(nullptr), nullptr);
    CCPoolManager::sharedPoolManager()->pop();
}

TEST_F(SpriteFrameCacheTest, AnimationCacheReadsBothFormats)
{
    // Animations refer to frames by name, so the frames must be in the frame cache before the
    // plists are read.
    for (int i = 1; i <= 3; ++i) {
        cache()->addSpriteFrame(numberedFrame(i), ("walk" + std::to_string(i) + ".png").c_str());
    }
    // walk names one frame that isn't in the cache; it is skipped and two remain. ghost has
    // nothing left after that, so no animation is stored for it. This plist has no format entry
    // and uses the layout with one delay and plain frame names.
    std::string v1 = "<plist version=\"1.0\"><dict><key>animations</key><dict>"
                     "<key>walk</key><dict><key>delay</key><real>0.2</real><key>frames</key><array>"
                     "<string>walk1.png</string><string>nope.png</string><string>walk2.png</string></array></dict>"
                     "<key>ghost</key><dict><key>delay</key><real>0.2</real><key>frames</key><array>"
                     "<string>nope.png</string></array></dict>"
                     "</dict></dict></plist>";
    // This layout gives frames as dictionaries with their own units, 2 + 1 = 3 in total, and can
    // attach a notification dictionary, which comes back as the frame's user info.
    std::string v2 = "<plist version=\"1.0\"><dict><key>properties</key><dict><key>format</key><integer>2</integer>"
                     "</dict><key>animations</key><dict><key>run</key><dict>"
                     "<key>delayPerUnit</key><real>0.1</real><key>loops</key><integer>3</integer>"
                     "<key>restoreOriginalFrame</key><true/><key>frames</key><array>"
                     "<dict><key>spriteframe</key><string>walk3.png</string><key>delayUnits</key><real>2</real>"
                     "<key>notification</key><dict><key>step</key><string>left</string></dict></dict>"
                     "<dict><key>spriteframe</key><string>walk1.png</string><key>delayUnits</key><real>1</real></dict>"
                     "</array></dict></dict></dict></plist>";
    CCAnimationCache* animations = CCAnimationCache::sharedAnimationCache();
    for (const std::string& xml : {v1, v2}) {
        CCDictionary* dict = parsePlist(xml);
        ASSERT_NE(dict, nullptr);
        animations->addAnimationsWithDictionary(dict);
        dict->release();
    }
    CCAnimation* walk = animations->animationByName("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getFrames()->count(), 2u);
    EXPECT_FLOAT_EQ(walk->getDelayPerUnit(), 0.2f);
    EXPECT_EQ(animations->animationByName("ghost"), nullptr);

    CCAnimation* run = animations->animationByName("run");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->getLoops(), 3u);
    EXPECT_TRUE(run->getRestoreOriginalFrame());
    EXPECT_FLOAT_EQ(run->getTotalDelayUnits(), 3);
    auto* first = static_cast<CCAnimationFrame*>(run->getFrames()->objectAtIndex(0));
    ASSERT_NE(first->getUserInfo(), nullptr);
    EXPECT_EQ(first->getSpriteFrame(), cache()->spriteFrameByName("walk3.png"));

    CCSprite* sprite = CCSprite::create();
    // The index counts within the animation: entry 1 of run is walk1.png, whose rect starts at x =
    // 10 and so reads as 1.
    sprite->setDisplayFrameWithAnimationName("run", 1);
    EXPECT_EQ(shownFrameIndex(sprite), 1);
    sprite->setDisplayFrameWithAnimationName("run", 5); // out of range: logged, unchanged
    EXPECT_EQ(shownFrameIndex(sprite), 1);

    animations->removeAnimationByName("run");
    EXPECT_EQ(animations->animationByName("run"), nullptr);
}

// ---- colour layer ----

TEST(LayerColor, VerticesAndColoursFollowSizeAndColour)
{
    CCLayerColor* layer = CCLayerColor::create(ccc4(255, 128, 0, 64), 30, 20);
    ASSERT_NE(layer, nullptr);
    // The corner order is bottom left, bottom right, top left, top right, so index 3 holds both
    // the width and the height.
    const ccVertex2F* v = layer->getSquareVertices();
    EXPECT_FLOAT_EQ(v[3].x, 30);
    EXPECT_FLOAT_EQ(v[3].y, 20);
    EXPECT_FLOAT_EQ(v[1].x, 30);
    EXPECT_FLOAT_EQ(v[2].y, 20);
    EXPECT_NEAR(layer->getSquareColors()[0].g, 128 / 255.f, 1e-6);
    EXPECT_NEAR(layer->getSquareColors()[2].a, 64 / 255.f, 1e-6);

    layer->changeWidth(50);
    EXPECT_FLOAT_EQ(layer->getSquareVertices()[3].x, 50);
    EXPECT_FLOAT_EQ(layer->getContentSize().height, 20);
    layer->changeWidthAndHeight(5, 6);
    EXPECT_FLOAT_EQ(layer->getSquareVertices()[3].y, 6);

    // Both setters have to reach the stored corner colours; the last corner is read to show that
    // the update isn't limited to the first.
    layer->setColor(ccc3(0, 0, 255));
    layer->setOpacity(255);
    EXPECT_FLOAT_EQ(layer->getSquareColors()[3].b, 1.f);
    EXPECT_FLOAT_EQ(layer->getSquareColors()[3].r, 0.f);
    EXPECT_FLOAT_EQ(layer->getSquareColors()[3].a, 1.f);
    EXPECT_EQ(layer->getBlendFunc().src, (GLenum)GL_SRC_ALPHA);
    CCPoolManager::sharedPoolManager()->pop();
}
