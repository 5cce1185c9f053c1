// Sprites drawn through the real renderer on a headless 128x128 GL view, checked by
// reading pixels back. Skipped when no GL context can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/CCAutoreleasePool.h"
#include "director/CCDirector.h"
#include "misc_nodes/CCClippingNode.h"
#include "nodes/CCLayerColor.h"
#include "nodes/CCScene.h"
#include "nodes/CCNode.h"
#include "platform/CCEGLView.h"
#include "platform/CCImage.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCQuadBatcher.h"
#include "renderer/CCShaderCache.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"
#include "renderer/ccGLStateCache.h"
#include "renderer/kmGL.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteBatchNode.h"
#include "sprites/CCSpriteFrame.h"
#include "sprites/CCSpriteFrameCache.h"
#include "sprites_test_support.h"

using namespace cocos2d;

namespace {

// Twice the side of the 64x64 test picture, so four of them tile the view exactly.
const int kSpriteViewSize = 128;

// Channels are ints, so that differences and tolerances are computed without wrapping at 0 or 255.
struct SpriteRgb {
    int r, g, b;
};
const SpriteRgb kSpriteRed = {255, 0, 0};
const SpriteRgb kSpriteGreen = {0, 255, 0};
const SpriteRgb kSpriteBlue = {0, 0, 255};
const SpriteRgb kSpriteWhite = {255, 255, 255};
const SpriteRgb kSpriteYellow = {255, 255, 0};
const SpriteRgb kSpriteBlack = {0, 0, 0};

// RGBA pixels, rows top-down.
class SpriteBitmap {
public:
    // Every byte starts at 0, which means transparent black wherever nothing is drawn. The size is
    // computed in size_t before the multiplication by 4.
    SpriteBitmap(int w, int h) : m_w(w), m_h(h), m_data((size_t)w * h * 4, 0) {}
    // The rectangle isn't clipped; it must lie within the bitmap, because set indexes the bytes
    // directly.
    void fill(int x0, int y0, int w, int h, SpriteRgb c)
    {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) set(x, y, c);
    }
    void set(int x, int y, SpriteRgb c)
    {
        unsigned char* p = &m_data[((size_t)y * m_w + x) * 4];
        p[0] = (unsigned char)c.r;
        p[1] = (unsigned char)c.g;
        p[2] = (unsigned char)c.b;
        // Every pixel written is fully opaque. A test that needs a clear one changes the alpha
        // byte through data().
        p[3] = 255;
    }
    SpriteRgb get(int x, int y) const
    {
        const unsigned char* p = &m_data[((size_t)y * m_w + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Red, green on top; blue, white below, each quadrant w/2 x h/2.
    void quadrants(int x0, int y0, int w, int h)
    {
        fill(x0, y0, w / 2, h / 2, kSpriteRed);
        fill(x0 + w / 2, y0, w / 2, h / 2, kSpriteGreen);
        fill(x0, y0 + h / 2, w / 2, h / 2, kSpriteBlue);
        fill(x0 + w / 2, y0 + h / 2, w / 2, h / 2, kSpriteWhite);
    }
    int width() const { return m_w; }
    int height() const { return m_h; }
    std::vector<unsigned char>& data() { return m_data; }

private:
    int m_w, m_h;
    std::vector<unsigned char> m_data;
};

// Shares one headless GL view among all tests of the suite. A test builds a node tree, passes it
// to render, then checks the returned pixels with expectAt or expectQuadrants and the draw calls
// through m_draws.
class RenderSprites : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_ready = CCEGLView::createShared(kSpriteViewSize, kSpriteViewSize, true, "render-sprites");
        // Without a view the director is left alone, and s_ready stays false for SetUp and
        // TearDownTestSuite to see.
        if (!s_ready) return;
        CCEGLView* view = CCEGLView::sharedEGLView();
        // Design size equals pixel size, so node positions can be used directly as pixel
        // coordinates in the checks.
        view->setDesignResolutionSize(kSpriteViewSize, kSpriteViewSize, kResolutionExactFit);
        CCDirector* director = CCDirector::sharedDirector();
        director->setOpenGLView(view);
        director->setGLDefaultValues();
    }
    static void TearDownTestSuite()
    {
        // Pooled sprites and cached frames hold textures, so they are released before the view
        // goes, while the GL context still exists. The director lets go of the view before it is
        // purged.
        CCPoolManager::sharedPoolManager()->pop();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        if (s_ready) {
            CCDirector::sharedDirector()->setOpenGLView(nullptr);
            CCEGLView::purgeShared();
        }
        s_ready = false;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_ready) << "no headless GL context could be made (SDL offscreen / EGL)";
        // Tests reuse frame names such as "quad.png" for sheets in their own scratch directories,
        // so a frame left by an earlier test would stand for the wrong file.
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    }
    void TearDown() override { CCPoolManager::sharedPoolManager()->pop(); }

    // 64x64 texture of four solid quadrants, straight alpha, made in memory.
    // The four-colour 64x64 picture; with `seeThrough`, its first pixel is transparent, so the
    // texture as a whole is not opaque.
    static CCTexture2D* quadrantTexture(bool seeThrough = false)
    {
        SpriteBitmap bmp(64, 64);
        bmp.quadrants(0, 0, 64, 64);
        // Byte 3 is the alpha of the top-left pixel. Its colour bytes stay red, and the other 4095
        // pixels stay opaque.
        if (seeThrough) bmp.data()[3] = 0;
        auto* texture = new CCTexture2D();
        texture->initWithData(bmp.data().data(), kCCTexture2DPixelFormat_RGBA8888, 64, 64, CCSize(64, 64));
        texture->autorelease();
        return texture;
    }

    // Writes a 64x64 atlas PNG and its format-2 sheet:
    //  quad.png  {{0,0},{32,32}}   quadrants red/green/blue/white
    //  rot.png   {{40,8},{32,16}}  rotated: stored turned clockwise as 16x32
    //  trim.png  {{0,40},{16,16}}  yellow, trimmed out of 32x32, centre offset {8,-8}
    static std::string writeSheet(const sprites_test::ScratchDir& dir)
    {
        SpriteBitmap atlas(64, 64);
        atlas.quadrants(0, 0, 32, 32);
        SpriteBitmap original(32, 16);
        original.quadrants(0, 0, 32, 16);
        // Turns the picture clockwise while copying: pixel (x, y) lands in column 40 + 15 - y, row
        // 8 + x. The top-left (0, 0) goes to (55, 8) and the bottom-left (0, 15) to (40, 8),
        // filling columns 40 to 55 and rows 8 to 39.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x) atlas.set(40 + (16 - 1 - y), 8 + x, original.get(x, y));
        // Only the kept 16x16 part is stored. The offset {8,-8} moves its centre from (16, 16) to
        // (24, 8) in the 32x32 box with y up, which is the lower-right quarter.
        atlas.fill(0, 40, 16, 16, kSpriteYellow);

        CCImage image;
        // The directory has to exist before the image can be saved into it.
        dir.mkdir("art");
        EXPECT_TRUE(image.initWithRawData(atlas.data().data(), (int)atlas.data().size(), 64, 64));
        // The second argument false keeps the alpha channel in the PNG instead of reducing it to
        // RGB.
        EXPECT_TRUE(image.saveToFile(dir.path("art/atlas.png").c_str(), false));
        std::string frames = sprites_test::frame2("quad.png", "{{0,0},{32,32}}")
            + sprites_test::frame2("rot.png", "{{40,8},{32,16}}", true)
            + sprites_test::frame2("trim.png", "{{0,40},{16,16}}", false, "{8,-8}", "{32,32}");
        // The sheet names its texture relative to its own directory, so "../art/atlas.png" seen
        // from sheets/ leads to the file saved above.
        return dir.write(
            "sheets/atlas.plist",
            sprites_test::sheetPlist(2, frames, "<key>textureFileName</key><string>../art/atlas.png</string>"));
    }

    // Clears to black, draws the node, returns the frame.
    SpriteBitmap render(CCNode* root)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ccResetNumberOfDraws();
        root->visit();
        // Visiting only queues quads. The flush must come before the counter and the pixels are
        // read, or the last batch would be missing from both.
        CCQuadBatcher::flush();
        m_draws = ccGetNumberOfDraws();
        SpriteBitmap out(kSpriteViewSize, kSpriteViewSize);
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(CCEGLView::sharedEGLView()->readPixels(0, 0, kSpriteViewSize, kSpriteViewSize, rgba));
        // If the read fails or has another size, the bitmap keeps its full size and stays black,
        // so later checks fail on colour instead of reading out of range.
        if (rgba.size() == out.data().size()) out.data().assign(rgba.begin(), rgba.end());
        return out;
    }

    // Pixel at GL coordinates (y up, design points = pixels here).
    static void expectAt(const SpriteBitmap& frame, int x, int y, SpriteRgb want, int tolerance = 3)
    {
        // Rows are stored top-down while the tests count y upwards, so y = 0 is read from row 127.
        SpriteRgb got = frame.get(x, kSpriteViewSize - 1 - y);
        EXPECT_NEAR(got.r, want.r, tolerance) << "at (" << x << "," << y << ")";
        EXPECT_NEAR(got.g, want.g, tolerance) << "at (" << x << "," << y << ")";
        EXPECT_NEAR(got.b, want.b, tolerance) << "at (" << x << "," << y << ")";
    }

    // A w x h sprite with its lower-left corner at (x, y): checks the four quadrant centres.
    static void expectQuadrants(const SpriteBitmap& frame, int x, int y, int w, int h, SpriteRgb tl, SpriteRgb tr,
                                SpriteRgb bl, SpriteRgb br)
    {
        expectAt(frame, x + w / 4, y + 3 * h / 4, tl);
        expectAt(frame, x + 3 * w / 4, y + 3 * h / 4, tr);
        expectAt(frame, x + w / 4, y + h / 4, bl);
        expectAt(frame, x + 3 * w / 4, y + h / 4, br);
    }

    // Puts the anchor at the lower-left corner, so x and y are the sprite's first covered pixel.
    // Returns the sprite so that the call can wrap a create call.
    static CCSprite* placed(CCSprite* sprite, float x, float y)
    {
        sprite->setAnchorPoint(CCPointZero);
        sprite->setPosition(CCPoint(x, y));
        return sprite;
    }

    // Draw calls made by the last render; each render overwrites it, so check it before rendering
    // again.
    unsigned int m_draws = 0;
    static bool s_ready;
};

bool RenderSprites::s_ready = false;

} // namespace

TEST_F(RenderSprites, PlainTintedFadedAndFlippedSprites)
{
    CCTexture2D* texture = quadrantTexture();
    CCNode* root = CCNode::create();
    CCSprite* plain = placed(CCSprite::createWithTexture(texture), 0, 64);
    CCSprite* tinted = placed(CCSprite::createWithTexture(texture), 64, 64);
    tinted->setColor(ccc3(255, 0, 0));
    CCSprite* faded = placed(CCSprite::createWithTexture(texture), 0, 0);
    faded->setOpacity(128);
    CCSprite* flipped = placed(CCSprite::createWithTexture(texture), 64, 0);
    flipped->setFlipX(true);
    flipped->setFlipY(true);
    for (CCSprite* s : {plain, tinted, faded, flipped}) root->addChild(s);

    SpriteBitmap frame = render(root);
    expectQuadrants(frame, 0, 64, 64, 64, kSpriteRed, kSpriteGreen, kSpriteBlue, kSpriteWhite);
    // The tint multiplies each channel: green and blue lose everything and turn black, and white
    // keeps only its red.
    expectQuadrants(frame, 64, 64, 64, 64, kSpriteRed, kSpriteBlack, kSpriteBlack, kSpriteRed);
    const SpriteRgb half = {128, 0, 0};
    // (16, 48) is the centre of the red quadrant of the sprite at (0, 0). An opacity of 128 over
    // black leaves 255 * 128 / 255 = 128.
    expectAt(frame, 16, 48, half, 4);
    expectAt(frame, 48, 16, {128, 128, 128}, 4);
    // Flipping both ways swaps opposite corners, so white from the lower right appears at the
    // upper left.
    expectQuadrants(frame, 64, 0, 64, 64, kSpriteWhite, kSpriteBlue, kSpriteGreen, kSpriteRed);
    // Straight-alpha texture: plain alpha blending, colours untouched by opacity.
    EXPECT_EQ(faded->getBlendFunc().src, (GLenum)GL_SRC_ALPHA);
    EXPECT_FALSE(faded->isOpacityModifyRGB());
    // Same texture, program and blending: one draw call for all four.
    EXPECT_EQ(m_draws, 1u);
}

TEST_F(RenderSprites, SheetFramesRotatedAndTrimmed)
{
    sprites_test::ScratchDir dir;
    std::string plist = writeSheet(dir);
    CCSpriteFrameCache* cache = CCSpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFramesWithFile(plist.c_str());
    CCSpriteFrame* rotFrame = cache->spriteFrameByName("rot.png");
    ASSERT_NE(rotFrame, nullptr);
    ASSERT_NE(rotFrame->getTexture(), nullptr);
    // The PNG has alpha, so it loads premultiplied.
    EXPECT_TRUE(rotFrame->getTexture()->hasPremultipliedAlpha());

    CCNode* root = CCNode::create();
    CCSprite* quad = placed(CCSprite::createWithSpriteFrameName("quad.png"), 0, 0);
    // The 32x32 frame doubles to 64x64, filling the area left of the other sprites.
    quad->setScale(2);
    CCSprite* rot = placed(CCSprite::createWithSpriteFrameName("rot.png"), 64, 96);
    CCSprite* rotFlipped = placed(CCSprite::createWithSpriteFrameName("rot.png"), 64, 64);
    rotFlipped->setFlipX(true);
    CCSprite* trim = placed(CCSprite::createWithSpriteFrameName("trim.png"), 64, 0);
    CCSprite* fadedPma = placed(CCSprite::createWithSpriteFrameName("quad.png"), 96, 0);
    fadedPma->setOpacity(128);
    for (CCSprite* s : {quad, rot, rotFlipped, trim, fadedPma}) root->addChild(s);
    EXPECT_TRUE(rot->isTextureRectRotated());
    // The content size is that of the upright picture, not of the 16x32 area it takes up in the
    // atlas.
    EXPECT_TRUE(rot->getContentSize().equals(CCSize(32, 16)));

    SpriteBitmap frame = render(root);
    expectQuadrants(frame, 0, 0, 64, 64, kSpriteRed, kSpriteGreen, kSpriteBlue, kSpriteWhite);
    expectQuadrants(frame, 64, 96, 32, 16, kSpriteRed, kSpriteGreen, kSpriteBlue, kSpriteWhite);
    // The flip applies to the picture as seen on screen, so left and right change places although
    // the stored pixels are turned.
    expectQuadrants(frame, 64, 64, 32, 16, kSpriteGreen, kSpriteRed, kSpriteWhite, kSpriteBlue);
    // Trimmed: yellow only in the lower-right quarter of its 32x32 box.
    expectQuadrants(frame, 64, 0, 32, 32, kSpriteBlack, kSpriteBlack, kSpriteBlack, kSpriteYellow);
    // Premultiplied texture: opacity scales the colour, blending is ONE / ONE_MINUS_SRC_ALPHA.
    EXPECT_EQ(fadedPma->getBlendFunc().src, (GLenum)GL_ONE);
    // Eight pixels in and 24 up from the sprite's corner at (96, 0) is the centre of its red
    // quadrant, halved by the opacity.
    expectAt(frame, 96 + 8, 24, {128, 0, 0}, 4);
    // All five sprites come from the one atlas texture, so rotation, trimming, flips and opacity
    // don't split the batch.
    EXPECT_EQ(m_draws, 1u);
}

TEST_F(RenderSprites, RotatedFrameTextureCoordinates)
{
    sprites_test::ScratchDir dir;
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(writeSheet(dir).c_str());
    CCSprite* sprite = CCSprite::createWithSpriteFrameName("rot.png");
    ASSERT_NE(sprite, nullptr);
    // The edges of the stored 16x32 area, x 40 to 56 and y 8 to 40, as fractions of the 64-pixel
    // atlas. v grows downwards, so top is the smaller value.
    const float left = 40 / 64.f, right = 56 / 64.f, top = 8 / 64.f, bottom = 40 / 64.f;
    struct Case {
        bool flipX, flipY;
        float bl[2], br[2], tl[2], tr[2];
    };
    // The picture is stored turned clockwise, so its bottom edge runs down the left side of the
    // atlas area and its lower-left corner maps to (left, top). For the same reason flipX swaps
    // the v values and flipY the u values.
    const Case cases[] = {
        {false, false, {left, top}, {left, bottom}, {right, top}, {right, bottom}},
        {true, false, {left, bottom}, {left, top}, {right, bottom}, {right, top}},
        {false, true, {right, top}, {right, bottom}, {left, top}, {left, bottom}},
    };
    for (const Case& c : cases) {
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        ccV3F_C4B_T2F_Quad q = sprite->getQuad();
        SCOPED_TRACE(testing::Message() << "flipX=" << c.flipX << " flipY=" << c.flipY);
        EXPECT_FLOAT_EQ(q.bl.texCoords.u, c.bl[0]);
        EXPECT_FLOAT_EQ(q.bl.texCoords.v, c.bl[1]);
        EXPECT_FLOAT_EQ(q.br.texCoords.u, c.br[0]);
        EXPECT_FLOAT_EQ(q.br.texCoords.v, c.br[1]);
        EXPECT_FLOAT_EQ(q.tl.texCoords.u, c.tl[0]);
        EXPECT_FLOAT_EQ(q.tl.texCoords.v, c.tl[1]);
        EXPECT_FLOAT_EQ(q.tr.texCoords.u, c.tr[0]);
        EXPECT_FLOAT_EQ(q.tr.texCoords.v, c.tr[1]);
    }
    // Unrotated frames: left/right along u, top/bottom along v, flips swap them.
    CCSprite* plain = CCSprite::createWithSpriteFrameName("trim.png");
    plain->setFlipY(true);
    // The frame covers u 0 to 16/64 and v 40/64 to 56/64. Flipped vertically, the bottom corners
    // take the upper v of 40/64 and the top corners take 56/64.
    ccV3F_C4B_T2F_Quad q = plain->getQuad();
    EXPECT_FLOAT_EQ(q.bl.texCoords.u, 0.f);
    EXPECT_FLOAT_EQ(q.bl.texCoords.v, 40 / 64.f);
    EXPECT_FLOAT_EQ(q.tr.texCoords.u, 16 / 64.f);
    EXPECT_FLOAT_EQ(q.tr.texCoords.v, 56 / 64.f);
}

TEST_F(RenderSprites, BatchNodeDrawsChildrenInOneCallInZOrder)
{
    CCTexture2D* texture = quadrantTexture();
    // The children must use the batch's own texture, which is why every sprite below is cut from
    // this one picture.
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 8);
    ASSERT_NE(batch, nullptr);
    batch->setPosition(CCPoint(32, 32));
    // Red-only and green-only sprites overlapping in the middle: z decides who is on top.
    CCSprite* red = placed(CCSprite::createWithTexture(texture, CCRect(0, 0, 32, 32)), 0, 0);
    CCSprite* green = placed(CCSprite::createWithTexture(texture, CCRect(32, 0, 32, 32)), 16, 16);
    // Red is added first but has the higher z, so it can only end up on top if the batch sorts by
    // z.
    batch->addChild(red, 2);
    batch->addChild(green, 1);
    CCSprite* hidden = placed(CCSprite::createWithTexture(texture, CCRect(0, 32, 32, 32)), 60, 60);
    hidden->setVisible(false);
    batch->addChild(hidden);

    CCNode* root = CCNode::create();
    root->addChild(batch);
    SpriteBitmap frame = render(root);
    // Red covers 0 to 32 and green 16 to 48 within the batch, on both axes. So 8 lies in red
    // alone, 24 in the overlap and 40 in green alone, each moved by the batch's position of 32.
    expectAt(frame, 32 + 8, 32 + 8, kSpriteRed);
    expectAt(frame, 32 + 24, 32 + 24, kSpriteRed);
    expectAt(frame, 32 + 40, 32 + 40, kSpriteGreen);
    expectAt(frame, 32 + 70, 32 + 70, kSpriteBlack);
    EXPECT_EQ(m_draws, 1u);
    // The hidden child doesn't add a quad, so two of the three children are counted.
    EXPECT_EQ(batch->getLastDrawnQuadCount(), 2u);

    // Raising green from 1 to 3 puts it above red's 2. The batch has been drawn once already, so
    // this also checks that changes to z and visibility reach the next draw.
    green->setZOrder(3);
    hidden->setVisible(true);
    frame = render(root);
    expectAt(frame, 32 + 24, 32 + 24, kSpriteGreen);
    expectAt(frame, 32 + 70, 32 + 70, kSpriteBlue);
}

// A sprite of another texture between two sprites of one texture splits their run, unless it
// is wholly off screen: then it is left out and the two draw together. Either way every pixel
// is what drawing everything gives.
TEST_F(RenderSprites, OffScreenQuadsAreLeftOutWithoutChangingAPixel)
{
    struct Case {
        const char* name;
        CCPoint position, anchor;
        float rotation;
        // A negative value puts the sprite straight under the root instead of in a batch node.
        float batchX; // the other sprite sits in a batch node at this x
        unsigned int draws;
    };
    // The picture is 64 pixels wide, so at x = -70 it ends at -6 and is left out, while at -63 it
    // still fills column 0. In the rotated cases the lower-right corner is fixed at (-2, 40): 90
    // degrees swings the sprite over x -2 to 62, and -90 keeps it within -66 to -2. A batch node
    // at 129 shows that its transform counts, since the child itself stays at (0, 0).
    const Case cases[] = {
        {"left", {-70, 0}, {0, 0}, 0, -1, 1},
        {"right", {kSpriteViewSize + 6.f, 0}, {0, 0}, 0, -1, 1},
        {"below", {0, -70}, {0, 0}, 0, -1, 1},
        {"above", {0, kSpriteViewSize + 6.f}, {0, 0}, 0, -1, 1},
        {"one column on screen", {-63, 0}, {0, 0}, 0, -1, 3},
        {"rotated into view about an off-screen corner", {-2, 40}, {1, 0}, 90, -1, 3},
        {"rotated and still off", {-2, 40}, {1, 0}, -90, -1, 1},
        {"in a batch node moved off screen", {0, 0}, {0, 0}, 0, kSpriteViewSize + 1.f, 1},
        {"in a batch node on screen", {0, 0}, {0, 0}, 0, 32, 3},
    };
    // Two texture objects with the same picture: what splits a run is the texture object, not its
    // content.
    CCTexture2D* mine = quadrantTexture();
    CCTexture2D* other = quadrantTexture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCNode* root = CCNode::create();
        root->addChild(placed(CCSprite::createWithTexture(mine), 0, 0));
        CCSprite* between = CCSprite::createWithTexture(other);
        between->setAnchorPoint(c.anchor);
        between->setPosition(c.position);
        between->setRotation(c.rotation);
        if (c.batchX >= 0) {
            CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(other, 1);
            batch->setPosition(CCPoint(c.batchX, 0));
            batch->addChild(between);
            root->addChild(batch);
        } else {
            root->addChild(between);
        }
        root->addChild(placed(CCSprite::createWithTexture(mine), 64, 64));

        // The reference picture draws everything, and the change of texture before and after the
        // middle sprite gives three draws.
        CCQuadBatcher::setCullingEnabled(false);
        SpriteBitmap everything = render(root);
        EXPECT_EQ(m_draws, 3u);
        // The switch is static and outlives the test, so each round ends with culling turned on
        // again.
        CCQuadBatcher::setCullingEnabled(true);
        SpriteBitmap culled = render(root);
        EXPECT_EQ(m_draws, c.draws);
        // Compared byte for byte without tolerance, since leaving out an unseen quad may not
        // change any pixel.
        EXPECT_TRUE(culled.data() == everything.data());
    }
}

TEST_F(RenderSprites, LayerColorBlendsWithSpritesInDrawOrder)
{
    CCTexture2D* texture = quadrantTexture();
    CCNode* root = CCNode::create();
    // Blue over the lower half, y 0 to 64. The sprite covers its left half, which leaves blue
    // showing from x = 64.
    root->addChild(CCLayerColor::create(ccc4(0, 0, 255, 255), 128, 64));
    CCSprite* sprite = placed(CCSprite::createWithTexture(texture), 0, 0);
    root->addChild(sprite);
    // Half-transparent white over the right half: drawn after the sprite.
    CCLayerColor* veil = CCLayerColor::create(ccc4(255, 255, 255, 128), 64, 128);
    veil->setPosition(CCPoint(64, 0));
    root->addChild(veil);

    SpriteBitmap frame = render(root);
    expectAt(frame, 16, 48, kSpriteRed);
    // Half white over blue: red and green become 255 * 128 / 255 = 128, and blue stays at 255
    // because both layers have it full.
    expectAt(frame, 100, 16, {128, 128, 255}, 4);
    // Above y = 64 the veil lies on the cleared black, so all three channels come to 128.
    expectAt(frame, 100, 100, {128, 128, 128}, 4);
    expectAt(frame, 16, 100, kSpriteBlack);
    // The sprite lies between the two colour layers in draw order, so they can't be joined into
    // one draw.
    EXPECT_EQ(m_draws, 3u);
}

// An opaque picture at full opacity can be drawn with blending off, and a white one without the
// vertex colour. Each case checks that the picture is right and then reads from GL which of the
// two shortcuts was taken.
TEST_F(RenderSprites, OpaqueAndWhiteQuadsLookTheSameDrawnTheCheaperWay)
{
    CCTexture2D* opaque = quadrantTexture();
    ASSERT_TRUE(opaque->isOpaque());
    SpriteBitmap holed(64, 64);
    holed.quadrants(0, 0, 64, 64);
    holed.data()[3] = 0; // one clear texel, top left
    auto* translucent = new CCTexture2D();
    translucent->initWithData(holed.data().data(), kCCTexture2DPixelFormat_RGBA8888, 64, 64, CCSize(64, 64));
    translucent->autorelease();
    EXPECT_FALSE(translucent->isOpaque());

    struct Case {
        const char* name;
        CCTexture2D* texture;
        GLubyte opacity;
        ccColor3B color;
        ccBlendFunc blend; // {0, 0}: the sprite's own
        SpriteRgb red;     // what the red quadrant shows over blue
        // Expected GL state after the draw: whether blending is on, and whether the program that
        // ignores vertex colour is in use.
        bool blending, textureOnly;
    };
    const ccBlendFunc own = {0, 0};
    // The faded case gives red 255 * 128 / 255 = 128 and leaves 127 of the blue. The magenta tint
    // doesn't alter red but still needs the colour program. Additive blending needs the blue
    // underneath, so it stays on even for an opaque texture.
    const Case cases[] = {
        {"opaque, white", opaque, 255, ccWHITE, own, kSpriteRed, false, true},
        {"opaque, tinted", opaque, 255, ccc3(255, 0, 255), own, kSpriteRed, false, false},
        {"opaque, faded", opaque, 128, ccWHITE, own, {128, 0, 127}, true, false},
        {"opaque, added", opaque, 255, ccWHITE, {GL_ONE, GL_ONE}, {255, 0, 255}, true, true},
        {"translucent, white", translucent, 255, ccWHITE, own, kSpriteRed, true, true},
    };
    CCGLProgram* textureOnly = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCNode* root = CCNode::create();
        root->addChild(CCLayerColor::create(ccc4(0, 0, 255, 255), kSpriteViewSize, kSpriteViewSize));
        // Two sprites of one texture: one batch.
        for (float x : {0.f, 64.f}) {
            CCSprite* sprite = placed(CCSprite::createWithTexture(c.texture), x, 0);
            sprite->setOpacity(c.opacity);
            sprite->setColor(c.color);
            // A source factor of 0 marks the sprite's own blending, so a case can't ask for
            // GL_ZERO as its source.
            if (c.blend.src) sprite->setBlendFunc(c.blend);
            root->addChild(sprite);
        }
        SpriteBitmap frame = render(root);
        // One draw for the blue layer and one for both sprites together.
        EXPECT_EQ(m_draws, 2u);
        // The red quadrant's centre in the second sprite, which starts at x = 64, so the check
        // also covers the later quad of the batch.
        expectAt(frame, 16 + 64, 48, c.red, 4);
        // Reads the state left by the last flush, so the sprites have to be the last thing drawn
        // in the tree.
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, c.blending);
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ((GLuint)program == textureOnly->getProgram(), c.textureOnly);
    }
}

TEST_F(RenderSprites, FramesFromFileNamesLoadTheirTextureOnFirstUse)
{
    sprites_test::ScratchDir dir;
    writeSheet(dir);
    std::string png = dir.path("art/atlas.png");
    CCSpriteFrame* frame = CCSpriteFrame::create(png.c_str(), CCRect(0, 0, 32, 32));
    ASSERT_NE(frame, nullptr);
    // Creating the frame only records the file name; the texture isn't in the cache until
    // getTexture asks for it below.
    EXPECT_EQ(CCTextureCache::sharedTextureCache()->textureForKey(png.c_str()), nullptr);
    CCSpriteFrameCache* cache = CCSpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFrame(frame, "lazy");
    CCTexture2D* texture = frame->getTexture();
    ASSERT_NE(texture, nullptr);
    // The texture is loaded through the shared cache under the same path, so both lookups return
    // the same object.
    EXPECT_EQ(texture, CCTextureCache::sharedTextureCache()->textureForKey(png.c_str()));
    EXPECT_EQ(texture->getPixelsWide(), 64u);

    CCSprite* sprite = placed(CCSprite::createWithSpriteFrame(frame), 0, 0);
    CCNode* root = CCNode::create();
    root->addChild(sprite);
    expectQuadrants(render(root), 0, 0, 32, 32, kSpriteRed, kSpriteGreen, kSpriteBlue, kSpriteWhite);

    // Frames are found by their texture, so the frame added by hand as "lazy" goes too, although
    // no sheet ever listed it.
    cache->removeSpriteFramesFromTexture(texture);
    EXPECT_EQ(cache->spriteFrameByName("lazy"), nullptr);
    EXPECT_EQ(CCSpriteFrame::create("", CCRect(0, 0, 1, 1)), nullptr);
    // A frame for a file that doesn't exist is still created, because nothing is read until its
    // texture is wanted. A sprite made from it exists without a texture, while creating a sprite
    // straight from the missing file returns null.
    CCSpriteFrame* missing = CCSpriteFrame::create(dir.path("nope.png").c_str(), CCRect(0, 0, 1, 1));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getTexture(), nullptr);
    EXPECT_EQ(CCSprite::createWithSpriteFrame(missing)->getTexture(), nullptr);
    EXPECT_EQ(CCSprite::create(dir.path("nope.png").c_str()), nullptr);
}

// Renders each scene with occlusion off and on and compares both the pixels and the area drawn.
// The area shows whether the lower sprite was really skipped, which equal pictures alone can't
// tell.
TEST_F(RenderSprites, QuadsHiddenUnderLaterOpaqueOnesAreLeftOutWithoutChangingAPixel)
{
    CCTexture2D* opaque = quadrantTexture();
    CCTexture2D* translucent = quadrantTexture(true);

    struct Cover {
        float x, y, scaleX, scaleY, rotation;
        bool opaqueTexture;
        GLubyte opacity;
    };
    struct Case {
        const char* name;
        std::vector<Cover> covers; // drawn after the sprite under test
        bool coverFirst;           // ... or before it
        // Whether the sprite under test is expected to be skipped when occlusion is on.
        bool hidden;
    };
    const float full = (float)kSpriteViewSize / 64.f;
    // The sprite spans x 20 to 84, so each half covers only part of it and the two must be taken
    // together; moved to 65, the second leaves column 64 open. An opacity of 254 already lets
    // something through. The turned picture, four times its size, still covers the screen, but
    // only upright covers count.
    const Case cases[] = {
        {"one opaque picture over the screen", {{0, 0, full, full, 0, true, 255}}, false, true},
        {"two opaque halves", {{0, 0, 1, full, 0, true, 255}, {64, 0, 1, full, 0, true, 255}}, false, true},
        {"two halves a pixel apart", {{0, 0, 1, full, 0, true, 255}, {65, 0, 1, full, 0, true, 255}}, false, false},
        {"a translucent picture", {{0, 0, full, full, 0, false, 255}}, false, false},
        {"an opaque picture faded", {{0, 0, full, full, 0, true, 254}}, false, false},
        {"an opaque picture turned a little", {{-40, -40, 4, 4, 10, true, 255}}, false, false},
        {"an opaque picture drawn before", {{0, 0, full, full, 0, true, 255}}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCNode* root = CCNode::create();
        root->addChild(CCLayerColor::create(ccc4(0, 0, 255, 255), kSpriteViewSize, kSpriteViewSize));
        CCSprite* under = placed(CCSprite::createWithTexture(translucent), 20, 30);
        if (!c.coverFirst) root->addChild(under);
        for (const Cover& cover : c.covers) {
            // In the cover-first case the cover is opaque, so only the order of drawing keeps the
            // sprite from being hidden.
            CCSprite* sprite = placed(CCSprite::createWithTexture(c.coverFirst || cover.opaqueTexture ? opaque
                                                                                                       : translucent),
                                      cover.x, cover.y);
            sprite->setScaleX(cover.scaleX);
            sprite->setScaleY(cover.scaleY);
            sprite->setRotation(cover.rotation);
            sprite->setOpacity(cover.opacity);
            root->addChild(sprite);
        }
        if (c.coverFirst) root->addChild(under);

        CCQuadBatcher::setOcclusionEnabled(false);
        // Counting has to be on before the reference render, and it stays on for the second one so
        // that the two areas can be compared.
        CCQuadBatcher::setAreaCounting(true);
        SpriteBitmap everything = render(root);
        double drawnAll = CCQuadBatcher::takeDrawnArea();
        CCQuadBatcher::setOcclusionEnabled(true);
        SpriteBitmap culled = render(root);
        double drawnCulled = CCQuadBatcher::takeDrawnArea();
        CCQuadBatcher::setAreaCounting(false);
        EXPECT_TRUE(culled.data() == everything.data());
        // The sprite under test is a quarter of the screen.
        EXPECT_NEAR(drawnAll - drawnCulled, c.hidden ? 0.25 : 0.0, 1e-4);
    }
}

// Goes through drawScene instead of render, because here a frame decides what to skip from what
// the frame before it covered. This lets a cover hide quads that were flushed earlier in the same
// frame, and the result must still be right once the cover has gone.
TEST_F(RenderSprites, DirectorFramesLeaveOutWhatTheFrameBeforeCoveredAndDrawAgainWhenItNoLongerDoes)
{
    CCTexture2D* opaque = quadrantTexture();
    CCTexture2D* translucent = quadrantTexture(true);

    // A sprite, then a clipping node (its own flushes), then a full-screen opaque cover.
    CCScene* scene = CCScene::create();
    scene->addChild(placed(CCSprite::createWithTexture(translucent), 20, 30));
    // The 40x40 layer is the stencil shape; it limits the 64x64 sprite added below to that square.
    CCClippingNode* clip = CCClippingNode::create(CCLayerColor::create(ccc4(255, 255, 255, 255), 40, 40));
    clip->addChild(placed(CCSprite::createWithTexture(translucent), 0, 0));
    scene->addChild(clip);
    CCSprite* cover = placed(CCSprite::createWithTexture(opaque), 0, 0);
    cover->setScale((float)kSpriteViewSize / 64.f);
    scene->addChild(cover);
    // A sprite over the cover, which the cover must not hide.
    scene->addChild(placed(CCSprite::createWithTexture(translucent), 70, 10));

    CCDirector* director = CCDirector::sharedDirector();
    director->runWithScene(scene);
    // Draws one director frame with occlusion on or off, stores the area drawn, measured in
    // screens, and returns the raw pixels. It leaves the occlusion switch as passed in.
    auto frame = [&](bool occlusion, double* screens) {
        CCQuadBatcher::setOcclusionEnabled(occlusion);
        CCQuadBatcher::setAreaCounting(true);
        director->drawScene();
        *screens = CCQuadBatcher::takeDrawnArea();
        CCQuadBatcher::setAreaCounting(false);
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(CCEGLView::sharedEGLView()->readPixels(0, 0, kSpriteViewSize, kSpriteViewSize, rgba));
        return rgba;
    };
    double all = 0, first = 0, next = 0;
    // The reference picture, drawn in full; it also supplies the coverage by which the next frame
    // goes.
    std::vector<uint8_t> everything = frame(false, &all);
    // Each frame goes by the one before (drawn with or without occlusion): the first sprite
    // is left out, the clipped one is drawn under the stencil test, and stays.
    EXPECT_TRUE(frame(true, &first) == everything);
    EXPECT_TRUE(frame(true, &next) == everything);
    // Exactly one 64x64 sprite is saved, a quarter of the screen. Skipping the clipped sprite or
    // the one above the cover as well would make the difference larger.
    EXPECT_NEAR(all - first, 0.25, 1e-6);
    EXPECT_NEAR(all - next, 0.25, 1e-6);

    // The cover goes: the frame that guessed otherwise is drawn again, right.
    cover->setVisible(false);
    double uncovered = 0, unculled = 0;
    std::vector<uint8_t> wrongGuessRedrawn = frame(true, &uncovered);
    // The next frame is drawn in full from the unchanged scene, so it serves as the reference for
    // the one that had to be redrawn.
    EXPECT_TRUE(wrongGuessRedrawn == frame(false, &unculled));
    // Makes sure that hiding the cover really changed the picture; otherwise the comparison above
    // would prove nothing.
    EXPECT_FALSE(wrongGuessRedrawn == everything);
    // The last frame turned the static switch off, so it is turned on again for the tests that
    // follow.
    CCQuadBatcher::setOcclusionEnabled(true);
    // The fixture drains only the pool between tests, so the director must give up the running
    // scene here, while the GL view still exists.
    director->releaseScenes();
}
