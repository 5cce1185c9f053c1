// Render textures: drawing nodes into them, erasing with (ONE, ZERO) and reading the pixels
// back, showing them through their sprite, files, scissor boxes while one is bound, and
// refusing what cannot be made.
#include <string>

#include "gfx_test_support.h"

#include <GLES2/gl2ext.h>

#include "misc_nodes/CCDrawNode.h"
#include "misc_nodes/CCRenderTexture.h"
#include "nodes/CCLayerColor.h"
#include "platform/CCEGLView.h"
#include "platform/CCImage.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;
using namespace gfx_test;

namespace {

class RenderTexture : public GfxTest {};

// Pixel of an image read back with flipImage = true; (x, y) from the top-left.
Rgba pixelOf(CCImage* image, int x, int y)
{
    const unsigned char* p = image->getData() + ((size_t)y * image->getWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// A filled circle brush like the eraser's: 100-gon, transparent black, replacing what is below.
CCDrawNode* eraserBrush(float radius)
{
    CCDrawNode* brush = CCDrawNode::create();
    std::vector<CCPoint> points;
    for (int k = 0; k < 100; ++k) {
        float a = CC_DEGREES_TO_RADIANS(k * 3.6f);
        points.push_back(CCPoint(radius * std::cos(a), radius * std::sin(a)));
    }
    brush->drawPolygon(points.data(), (unsigned)points.size(), ccc4f(0, 0, 0, 0), 0, ccc4f(0, 0, 0, 0));
    brush->setBlendFunc({GL_ONE, GL_ZERO});
    return brush;
}

// The dirty test the table eraser applies to read-back pixels: all four bytes non-zero.
bool dirty(const Rgba& p) { return p.r && p.g && p.b && p.a; }

} // namespace

TEST_F(RenderTexture, EraseWithOneZeroClearsPixelsToZeroOnReadBack)
{
    CCRenderTexture* canvas = CCRenderTexture::create(64, 48);
    ASSERT_NE(canvas, nullptr);
    CCSprite* picture = CCSprite::createWithTexture(solidTexture(64, 48, {200, 120, 60, 255}));
    picture->setAnchorPoint(CCPointZero);
    canvas->begin();
    picture->visit();
    canvas->end();

    CCDrawNode* brush = eraserBrush(10);
    brush->setPosition(CCPoint(16, 12)); // canvas pixels, from the bottom-left
    canvas->begin();
    brush->visit();
    canvas->end();

    CCImage* image = canvas->newCCImage(true);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getWidth(), 64);
    ASSERT_EQ(image->getHeight(), 48);
    // Rows come top-down: canvas y = 12 is image row 48 - 1 - 12.
    Rgba erased = pixelOf(image, 16, 35);
    EXPECT_TRUE(near(erased, {0, 0, 0, 0}, 0, true));
    EXPECT_FALSE(dirty(erased));
    Rgba kept = pixelOf(image, 50, 10);
    EXPECT_TRUE(near(kept, {200, 120, 60, 255}, 1, true));
    EXPECT_TRUE(dirty(kept));
    // Just outside the brush.
    EXPECT_TRUE(dirty(pixelOf(image, 16 + 13, 35)));
    image->release();

    // Unflipped read-back gives GL order: bottom row first.
    CCImage* raw = canvas->newCCImage(false);
    ASSERT_NE(raw, nullptr);
    EXPECT_FALSE(dirty(pixelOf(raw, 16, 12)));
    raw->release();
}

TEST_F(RenderTexture, NewTextureIsTransparentAndClearFillsIt)
{
    CCRenderTexture* rt = CCRenderTexture::create(8, 8);
    ASSERT_NE(rt, nullptr);
    CCImage* image = rt->newCCImage();
    EXPECT_TRUE(near(pixelOf(image, 3, 3), {0, 0, 0, 0}, 0, true));
    image->release();
    rt->clear(0, 1, 0, 1);
    image = rt->newCCImage();
    EXPECT_TRUE(near(pixelOf(image, 3, 3), kGreen, 1, true));
    image->release();
}

TEST_F(RenderTexture, BlendFunctionsOfDrawnNodesAreHonoured)
{
    CCRenderTexture* rt = CCRenderTexture::create(16, 16);
    ASSERT_NE(rt, nullptr);
    CCSprite* dim = CCSprite::createWithTexture(solidTexture(16, 16, {100, 0, 0, 255}));
    dim->setAnchorPoint(CCPointZero);
    dim->setBlendFunc({GL_ONE, GL_ONE});
    rt->beginWithClear(0, 0, 0, 0);
    dim->visit();
    dim->visit();
    rt->end();
    CCImage* image = rt->newCCImage();
    EXPECT_TRUE(near(pixelOf(image, 8, 8), {200, 0, 0, 255}, 2, true)) << "additive drawing accumulates";
    image->release();
}

TEST_F(RenderTexture, SpriteShowsTheTextureUprightWithPremultipliedBlending)
{
    CCRenderTexture* rt = CCRenderTexture::create(64, 64);
    ASSERT_NE(rt, nullptr);
    CCLayerColor* bottom = CCLayerColor::create(ccc4(255, 0, 0, 255), 64, 32);
    CCLayerColor* top = CCLayerColor::create(ccc4(0, 0, 255, 128), 64, 32);
    top->setPosition(CCPoint(0, 32));
    rt->begin();
    bottom->visit();
    top->visit();
    rt->end();

    // The node's position is the picture's centre.
    rt->setPosition(CCPoint(128, 128));
    Frame frame = render(rt, {255, 255, 255, 255});
    EXPECT_TRUE(near(frame.at(128, 110), kRed));
    // Half-transparent blue drawn with (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) stores colour 0.5 and
    // alpha 0.25; the sprite adds that colour over white kept at 1 - 0.25. Straight-alpha
    // blending of the sprite would give blue 223 instead.
    EXPECT_TRUE(near(frame.at(128, 150), {191, 191, 255, 255}, 4));
    EXPECT_TRUE(near(frame.at(128, 200), kWhite));
    EXPECT_EQ(rt->getSprite()->getBlendFunc().src, (GLenum)GL_ONE);
    EXPECT_EQ(rt->getSprite()->getBlendFunc().dst, (GLenum)GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(RenderTexture, AutoDrawRendersChildrenIntoTheTexture)
{
    CCRenderTexture* rt = CCRenderTexture::create(32, 32);
    ASSERT_NE(rt, nullptr);
    rt->addChild(CCLayerColor::create(ccc4(0, 255, 0, 255), 16, 32));
    rt->setAutoDraw(true);
    rt->setClearFlags(GL_COLOR_BUFFER_BIT);
    rt->setClearColor(ccc4f(0, 0, 1, 1));
    rt->setPosition(CCPoint(40, 40));
    Frame frame = render(rt);
    // The child is not drawn at its own place on screen...
    EXPECT_TRUE(near(frame.at(8, 8), kBlack));
    // ...but shows through the texture, the first frame already.
    EXPECT_TRUE(near(frame.at(30, 40), kGreen));
    EXPECT_TRUE(near(frame.at(50, 40), kBlue));
}

TEST_F(RenderTexture, RendersAfterBeginAndRestoresTheScreenState)
{
    GLint viewportBefore[4];
    glGetIntegerv(GL_VIEWPORT, viewportBefore);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 10, 10);
    CCRenderTexture* rt = CCRenderTexture::create(20, 30);
    ASSERT_NE(rt, nullptr);
    rt->beginWithClear(1, 0, 0, 1);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << "the screen's scissor does not apply inside";
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 20);
    EXPECT_EQ(viewport[3], 30);
    rt->end();
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    glDisable(GL_SCISSOR_TEST);
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(viewport[i], viewportBefore[i]);
    CCImage* image = rt->newCCImage();
    EXPECT_TRUE(near(pixelOf(image, 19, 29), kRed, 1, true)) << "the whole texture was cleared";
    image->release();
}

TEST_F(RenderTexture, ScissorBoxesAddressTheTextureWhileBound)
{
    CCEGLView* view = CCEGLView::sharedEGLView();
    // Letterboxed: the design area sits 64 pixels up in the frame.
    view->setDesignResolutionSize(kSize, 128, kResolutionShowAll);
    ASSERT_FLOAT_EQ(view->getViewPortRect().origin.y, 64.f);

    CCRenderTexture* rt = CCRenderTexture::create(64, 64);
    ASSERT_NE(rt, nullptr);
    CCLayerColor* fill = CCLayerColor::create(ccc4(255, 0, 0, 255), 64, 64);
    rt->beginWithClear(0, 0, 0, 1);
    glEnable(GL_SCISSOR_TEST);
    view->setScissorInPoints(8, 8, 16, 16);
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[1], 8) << "no letterbox offset inside the texture";
    CCRect back = view->getScissorRect();
    EXPECT_FLOAT_EQ(back.origin.y, 8.f);
    fill->visit();
    glDisable(GL_SCISSOR_TEST);
    rt->end();

    view->setScissorInPoints(8, 8, 16, 16);
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[1], 72) << "on screen the offset applies again";
    view->setDesignResolutionSize(kSize, kSize, kResolutionExactFit);

    CCImage* image = rt->newCCImage(false);
    EXPECT_TRUE(near(pixelOf(image, 12, 12), kRed));
    EXPECT_TRUE(near(pixelOf(image, 30, 12), kBlack));
    EXPECT_TRUE(near(pixelOf(image, 12, 30), kBlack));
    image->release();
}

TEST_F(RenderTexture, SavesPngWithStraightAlpha)
{
    ScratchDir dir;
    CCRenderTexture* rt = CCRenderTexture::create(4, 4);
    ASSERT_NE(rt, nullptr);
    rt->clear(0.5f, 0, 0, 0.5f); // premultiplied: red 255 at half alpha
    std::string path = dir.path("shot.png");
    ASSERT_TRUE(rt->saveToFile(path.c_str()));
    CCImage image;
    ASSERT_TRUE(image.initWithImageFile(path.c_str()));
    EXPECT_EQ(image.getWidth(), 4);
    EXPECT_TRUE(image.hasAlpha());
    // The loader premultiplies again, which gives back what the texture held.
    EXPECT_TRUE(near(pixelOf(&image, 1, 1), {128, 0, 0, 128}, 2, true));
    EXPECT_FALSE(rt->saveToFile(dir.path("shot.bmp").c_str()));
    EXPECT_FALSE(rt->saveToFile(""));
}

TEST_F(RenderTexture, RefusesSizesItCannotMake)
{
    EXPECT_EQ(CCRenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(CCRenderTexture::create(10, -1), nullptr);
    EXPECT_EQ(CCRenderTexture::create(1 << 20, 4), nullptr);
    // Unrenderable formats fall back to RGBA8888.
    CCRenderTexture* a8 = CCRenderTexture::create(4, 4, kCCTexture2DPixelFormat_A8);
    ASSERT_NE(a8, nullptr);
    EXPECT_EQ(a8->getSprite()->getTexture()->getPixelFormat(), kCCTexture2DPixelFormat_RGBA8888);
    // Unbalanced end() is ignored.
    a8->end();
}
