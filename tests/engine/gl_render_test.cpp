/*
 * Draws small scenes into a 256 x 256 view and checks single pixels, GL state and draw counts.
 * Textures are built from CCImage pixels, quads wait in CCQuadBatcher, and a flush, a state change
 * or reading pixels sends them to the framebuffer. Quads use GL coordinates with y going up, while
 * pixel and readPixels count rows from the top. View, shader cache and matrix stacks are shared by
 * the process, so tests put back what they change. The second fixture creates and purges views of
 * its own to test back-ends and the change of contexts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "director/CCDirector.h"
#include "gl_test_support.h"
#include "platform/CCImage.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCQuadBatcher.h"
#include "renderer/CCShaderCache.h"
#include "renderer/CCTexture2D.h"

using namespace cocos2d;
using gl_test::colorNear;

namespace {

class GLRenderTest : public gl_test::GLTest {
protected:
    void TearDown() override
    {
        // A process-wide setting that one test changes; resetting it here also covers a test that
        // stopped early.
        CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_Default);
        // Drops the references the tests hold, before the base fixture tears down.
        for (CCTexture2D* t : m_textures) t->release();
        m_textures.clear();
        GLTest::TearDown();
    }

    // A texture from RGBA rows (top row first); nearest filtering keeps texels crisp.
    CCTexture2D* texture(int w, int h, const std::vector<uint8_t>& rgba, bool premultiplied = false)
    {
        // Only needed until the texture is made. The texture's one reference goes to m_textures,
        // so tests must not release it themselves.
        CCImage* image = new CCImage();
        EXPECT_TRUE(image->initWithRawData(rgba.data(), (int)rgba.size(), w, h, 8, premultiplied));
        CCTexture2D* tex = new CCTexture2D();
        EXPECT_TRUE(tex->initWithImage(image));
        image->release();
        tex->setAliasTexParameters();
        m_textures.push_back(tex);
        return tex;
    }

    // Makes a new texture on each call, so quads from two calls never share a batch.
    CCTexture2D* white() { return texture(1, 1, {255, 255, 255, 255}); }

    static CCGLProgram* spriteProgram()
    {
        return CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor);
    }

    // Axis-aligned quad in GL coordinates (y up) showing the whole texture upright.
    static ccV3F_C4B_T2F_Quad quad(float x0, float y0, float x1, float y1, ccColor4B c = {255, 255, 255, 255})
    {
        // The first image row has t = 0, so the top corners get 0 and the bottom corners 1 to show
        // the picture upright.
        ccV3F_C4B_T2F_Quad q;
        q.tl = {{x0, y1, 0}, c, {0, 0}};
        q.bl = {{x0, y0, 0}, c, {0, 1}};
        q.tr = {{x1, y1, 0}, c, {1, 0}};
        q.br = {{x1, y0, 0}, c, {1, 1}};
        return q;
    }

    // The source replaces the target, alpha included, so the expected colours do not depend on
    // what was there before.
    static constexpr ccBlendFunc kOpaque = {GL_ONE, GL_ZERO};
    std::vector<CCTexture2D*> m_textures;
};

TEST_F(GLRenderTest, BatchedTexturedQuadReachesTheFramebuffer)
{
    // Top row red, green; bottom row blue, white.
    CCTexture2D* tex = texture(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    clear(0.f, 0.f, 0.f, 1.f);
    // Each of the four texels covers 64 x 64 pixels, and the points read below are their centres.
    CCQuadBatcher::drawWorldQuad(tex->getName(), spriteProgram(), kOpaque, quad(64, 64, 192, 192));
    // The quad is only queued so far; the first pixel call has to draw it.
    EXPECT_EQ(CCQuadBatcher::pendingQuadCount(), 1u);

    EXPECT_TRUE(colorNear(pixel(96, 96), {255, 0, 0, 255}, 1));
    EXPECT_EQ(CCQuadBatcher::pendingQuadCount(), 0u) << "readPixels must flush";
    EXPECT_TRUE(colorNear(pixel(160, 96), {0, 255, 0, 255}, 1));
    EXPECT_TRUE(colorNear(pixel(96, 160), {0, 0, 255, 255}, 1));
    EXPECT_TRUE(colorNear(pixel(160, 160), {255, 255, 255, 255}, 1));
    EXPECT_TRUE(colorNear(pixel(10, 10), {0, 0, 0, 255}, 1));
    EXPECT_TRUE(colorNear(pixel(200, 200), {0, 0, 0, 255}, 1));
}

TEST_F(GLRenderTest, ConsecutiveQuadsWithTheSameStateShareOneDrawCall)
{
    CCTexture2D* a = white();
    CCTexture2D* b = texture(1, 1, {255, 0, 0, 255});
    CCGLProgram* p = spriteProgram();
    ccBlendFunc premultiplied = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    clear(0, 0, 0, 1);
    // Draws anything still queued, so the count taken below starts clean.
    CCQuadBatcher::flush();

    struct Step {
        CCTexture2D* tex;
        ccBlendFunc blend;
    };
    // Runs: a a a | b b | a (other blend) | a
    std::vector<Step> steps
        = {{a, kOpaque}, {a, kOpaque}, {a, kOpaque}, {b, kOpaque}, {b, kOpaque}, {a, premultiplied}, {a, kOpaque}};
    unsigned int before = ccGetNumberOfDraws();
    for (const Step& s : steps) CCQuadBatcher::drawWorldQuad(s.tex->getName(), p, s.blend, quad(0, 0, 8, 8));
    CCQuadBatcher::flush();
    // The later quads with texture a may not join the first run, because that would change the
    // drawing order.
    EXPECT_EQ(ccGetNumberOfDraws() - before, 4u);

    // A run longer than one index buffer is split, and every quad is still drawn.
    std::vector<ccV3F_C4B_T2F_Quad> many(10000, quad(0, 0, 1, 1));
    // Only the last quad lies in the far corner, so the pixel checked at the end proves that the
    // second draw came out too.
    many.back() = quad(250, 250, 256, 256);
    before = ccGetNumberOfDraws();
    CCQuadBatcher::drawWorldQuads(a->getName(), p, kOpaque, many.data(), (unsigned)many.size());
    CCQuadBatcher::flush();
    EXPECT_EQ(ccGetNumberOfDraws() - before, 2u);
    EXPECT_TRUE(colorNear(pixel(253, 3), {255, 255, 255, 255}, 1));
}

TEST_F(GLRenderTest, StateChangesOutsideTheBatcherFlushPendingQuads)
{
    CCTexture2D* tex = white();
    CCGLProgram* program = spriteProgram();
    CCGLProgram* other = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture_uColor);
    CCEGLView* view = CCEGLView::sharedEGLView();
    int tick = 0;

    struct Case {
        const char* name;
        // Run while exactly one quad is queued, and must leave none. Queued quads depend on the
        // current GL state, so they have to be drawn before it changes.
        std::function<void()> action;
    };
    std::vector<Case> cases = {
        {"ccGLUseProgram", [&] { ccGLUseProgram(other->getProgram()); }},
        {"ccGLBindTexture2D", [&] { ccGLBindTexture2D(0); }},
        {"ccGLBlendFunc", [&] { ccGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); }},
        {"ccGLEnableVertexAttribs", [&] { ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position); }},
        {"projection change",
         [&] {
             // Push and pop leave the projection as it was, yet touching that stack is enough to
             // flush. The mode goes back to model-view for the cases that follow.
             kmGLMatrixMode(KM_GL_PROJECTION);
             kmGLPushMatrix();
             kmGLPopMatrix();
             kmGLMatrixMode(KM_GL_MODELVIEW);
         }},
        {"uniform change",
         [&] {
             // glUniform calls act on the program in use, so each program is made current before
             // its uniform is set.
             program->use();
             program->setUniformLocationWith4f(program->getUniformLocationForName("CC_Time"), 0, 0, 0, 0);
             GLint loc = other->getUniformLocationForName("u_color");
             other->use();
             other->setUniformLocationWith4f(loc, 1.f, 1.f, 1.f, (float)++tick);
         }},
        {"viewport", [&] { view->setViewPortInPoints(0, 0, 256, 256); }},
        {"scissor", [&] { view->setScissorInPoints(0, 0, 256, 256); }},
        {"swapBuffers", [&] { view->swapBuffers(); }},
    };
    for (const Case& c : cases) {
        CCQuadBatcher::drawWorldQuad(tex->getName(), program, kOpaque, quad(0, 0, 4, 4));
        // Asserted because the check after the action proves nothing unless a quad was really
        // waiting.
        ASSERT_EQ(CCQuadBatcher::pendingQuadCount(), 1u) << c.name;
        c.action();
        EXPECT_EQ(CCQuadBatcher::pendingQuadCount(), 0u) << c.name;
    }
    // Model-view changes do not: batched vertices are already transformed.
    CCQuadBatcher::drawWorldQuad(tex->getName(), program, kOpaque, quad(0, 0, 4, 4));
    kmGLPushMatrix();
    kmGLTranslatef(5, 5, 0);
    kmGLPopMatrix();
    EXPECT_EQ(CCQuadBatcher::pendingQuadCount(), 1u);
}

TEST_F(GLRenderTest, UnbatchedDrawsAfterBatchedQuadsLandOnTop)
{
    CCTexture2D* red = texture(1, 1, {255, 0, 0, 255});
    CCTexture2D* green = texture(1, 1, {0, 255, 0, 255});
    clear(0, 0, 0, 1);
    CCQuadBatcher::drawWorldQuad(red->getName(), spriteProgram(), kOpaque, quad(0, 0, 256, 256));
    // Draws at once, without the batcher. The waiting red quad must go out first, or it would
    // later cover the green half.
    green->drawInRect(CCRect(0, 0, 128, 256));
    EXPECT_TRUE(colorNear(pixel(64, 128), {0, 255, 0, 255}, 1));
    EXPECT_TRUE(colorNear(pixel(192, 128), {255, 0, 0, 255}, 1));
}

TEST_F(GLRenderTest, LocalQuadsFollowTheModelViewMatrix)
{
    CCTexture2D* tex = white();
    clear(0, 0, 0, 1);
    kmGLPushMatrix();
    // The quad's 0..32 is doubled to 0..64 and then moved to x 128..192.
    kmGLTranslatef(128, 0, 0);
    kmGLScalef(2, 2, 1);
    CCQuadBatcher::drawQuad(tex->getName(), spriteProgram(), kOpaque, quad(0, 0, 32, 32));
    // Popped before anything is drawn: the corners were transformed when the quad was queued, so
    // the matrix is no longer needed.
    kmGLPopMatrix();
    // GL (128..192, 0..64) is rows 192..256 from the top.
    EXPECT_TRUE(colorNear(pixel(130, 254), {255, 255, 255, 255}, 1));
    EXPECT_TRUE(colorNear(pixel(190, 194), {255, 255, 255, 255}, 1));
    EXPECT_TRUE(colorNear(pixel(126, 254), {0, 0, 0, 255}, 1));
    EXPECT_TRUE(colorNear(pixel(194, 254), {0, 0, 0, 255}, 1));
    EXPECT_TRUE(colorNear(pixel(130, 190), {0, 0, 0, 255}, 1));
}

TEST_F(GLRenderTest, VertexColourAndBlendingCombine)
{
    CCTexture2D* tex = white();
    clear(0, 0, 1, 1);
    // Tint: colour x texel.
    CCQuadBatcher::drawWorldQuad(tex->getName(), spriteProgram(), kOpaque, quad(0, 0, 128, 256, {255, 128, 0, 255}));
    // Premultiplied half-transparent red over the blue clear colour.
    CCTexture2D* halfRed = texture(1, 1, {128, 0, 0, 128}, true);
    EXPECT_TRUE(halfRed->hasPremultipliedAlpha());
    CCQuadBatcher::drawWorldQuad(halfRed->getName(), spriteProgram(), {GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
                                 quad(128, 0, 256, 256));
    EXPECT_TRUE(colorNear(pixel(64, 128), {255, 128, 0, 255}, 1));
    // Red 128 is added as it is, and the blue behind is weighted by 1 - 128 / 255, which leaves
    // 127.
    EXPECT_TRUE(colorNear(pixel(192, 128), {128, 0, 127, 255}, 2));
}

TEST_F(GLRenderTest, PixelFormatsKeepTheirColour)
{
    struct Case {
        CCTexture2DPixelFormat format;
        std::vector<int> expected; // drawn with the position+texture shader, blending off
        // Follows the step between stored values: about 8 with 5 bits per channel and 17 with 4
        // bits.
        int tolerance;
        unsigned int bpp;
    };
    // Source texel (200, 100, 50, 255).
    const std::vector<Case> cases = {
        {kCCTexture2DPixelFormat_RGBA8888, {200, 100, 50, 255}, 1, 32},
        {kCCTexture2DPixelFormat_RGB888, {200, 100, 50, 255}, 1, 24},
        {kCCTexture2DPixelFormat_RGB565, {200, 100, 50, 255}, 8, 16},
        {kCCTexture2DPixelFormat_RGBA4444, {200, 100, 50, 255}, 17, 16},
        {kCCTexture2DPixelFormat_RGB5A1, {200, 100, 50, 255}, 8, 16},
        {kCCTexture2DPixelFormat_A8, {0, 0, 0, 255}, 1, 8},
        {kCCTexture2DPixelFormat_I8, {124, 124, 124, 255}, 2, 8},
        {kCCTexture2DPixelFormat_AI88, {124, 124, 124, 255}, 2, 16},
    };
    // Each format as asked for, even where every texel is opaque.
    CCTexture2D::setOpaqueImagesWithoutAlpha(false);
    for (const Case& c : cases) {
        // Read when a texture is made from an image, so it must be set before texture is called.
        CCTexture2D::setDefaultAlphaPixelFormat(c.format);
        CCTexture2D* tex = texture(3, 1, {200, 100, 50, 255, 200, 100, 50, 255, 200, 100, 50, 255});
        EXPECT_EQ(tex->getPixelFormat(), c.format) << tex->stringForFormat();
        EXPECT_EQ(tex->bitsPerPixelForFormat(), c.bpp) << tex->stringForFormat();
        clear(0, 0, 0, 1);
        tex->drawInRect(CCRect(0, 0, 256, 256));
        EXPECT_TRUE(colorNear(pixel(128, 128), c.expected, c.tolerance)) << tex->stringForFormat();
    }
    // TearDown does not reset this switch. The loop uses only EXPECT, so no early return can skip
    // the line.
    CCTexture2D::setOpaqueImagesWithoutAlpha(true);
}

TEST_F(GLRenderTest, OpaqueImagesAs565ForComparisonsLeaveSeeThroughOnesAlone)
{
    // On only while the two textures are created: the format is fixed at that point, and drawing
    // later does not consult the switch.
    CCTexture2D::setOpaqueImagesAs565(true);
    CCTexture2D* opaque = texture(3, 1, {200, 100, 50, 255, 200, 100, 50, 255, 200, 100, 50, 255});
    // A single texel with alpha 128 is enough to keep the whole image in a format with alpha.
    CCTexture2D* seeThrough = texture(3, 1, {200, 100, 50, 255, 200, 100, 50, 128, 200, 100, 50, 255});
    CCTexture2D::setOpaqueImagesAs565(false);
    EXPECT_EQ(opaque->getPixelFormat(), kCCTexture2DPixelFormat_RGB565);
    EXPECT_TRUE(opaque->isOpaque());
    EXPECT_EQ(seeThrough->getPixelFormat(), kCCTexture2DPixelFormat_RGBA8888);
    clear(0, 0, 0, 1);
    opaque->drawInRect(CCRect(0, 0, 256, 256));
    EXPECT_TRUE(colorNear(pixel(128, 128), {200, 100, 50, 255}, 8));
}

TEST_F(GLRenderTest, OpaqueImagesWithAlphaAreStoredWithoutItAndDrawTheSame)
{
    // Texels of every kind of channel value, opaque; and the same with one texel see-through.
    std::vector<uint8_t> opaque;
    for (int i = 0; i < 16; ++i) {
        const uint8_t texel[] = {(uint8_t)(i * 17), (uint8_t)(255 - i * 13), (uint8_t)(i * 5 + 3), 255};
        opaque.insert(opaque.end(), texel, texel + 4);
    }
    std::vector<uint8_t> holed = opaque;
    // The alpha byte of texel 5, at offset 23; the colours stay the same.
    holed[4 * 5 + 3] = 128;
    const ccBlendFunc blends[] = {{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}};
    for (bool premultiplied : {false, true}) {
        SCOPED_TRACE(premultiplied ? "premultiplied" : "straight");
        // Off for the first texture and on for the next two, so the same opaque pixels end up once
        // with and once without an alpha channel.
        CCTexture2D::setOpaqueImagesWithoutAlpha(false);
        CCTexture2D* withAlpha = texture(4, 4, opaque, premultiplied);
        CCTexture2D::setOpaqueImagesWithoutAlpha(true);
        CCTexture2D* without = texture(4, 4, opaque, premultiplied);
        CCTexture2D* seeThrough = texture(4, 4, holed, premultiplied);
        EXPECT_EQ(withAlpha->getPixelFormat(), kCCTexture2DPixelFormat_RGBA8888);
        EXPECT_EQ(without->getPixelFormat(), kCCTexture2DPixelFormat_RGB888);
        EXPECT_EQ(seeThrough->getPixelFormat(), kCCTexture2DPixelFormat_RGBA8888);
        EXPECT_TRUE(without->isOpaque());
        // The flag must survive the loss of the alpha channel, since callers may choose their
        // blending by it.
        EXPECT_EQ(without->hasPremultipliedAlpha(), premultiplied);
        for (const ccBlendFunc& blend : blends) {
            std::vector<uint8_t> frames[2];
            for (int i = 0; i < 2; ++i) {
                clear(0.1f, 0.2f, 0.3f, 1);
                CCTexture2D* tex = i == 0 ? withAlpha : without;
                // Linear filtering over a quad of 247 x 194 pixels compares blends between texels
                // as well, not just the 16 stored colours.
                tex->setAntiAliasTexParameters();
                CCQuadBatcher::drawWorldQuad(tex->getName(), spriteProgram(), blend, quad(3, 5, 250, 199));
                CCQuadBatcher::flush();
                ASSERT_TRUE(CCEGLView::sharedEGLView()->readPixels(0, 0, 256, 256, frames[i]));
            }
            // Whole frames must match exactly, with no tolerance. A plain true or false also keeps
            // a failure from printing two arrays of 262144 bytes.
            EXPECT_TRUE(frames[0] == frames[1]);
        }
    }
}

TEST_F(GLRenderTest, ImageWithoutAlphaBecomesRGB888AndDrawsAtItsSize)
{
    CCImage* image = new CCImage();
    CCImage::Pixels px;
    px.width = 5;
    px.height = 3;
    px.hasAlpha = false;
    // Without alpha a pixel takes 3 bytes. Only the middle one is set below, which makes the
    // picture green.
    px.data.assign(5 * 3 * 3, 0);
    for (size_t i = 0; i < px.data.size(); i += 3) px.data[i + 1] = 255;
    // The pixels are moved into the image, so px must not be used afterwards.
    ASSERT_TRUE(image->initWithPixels(std::move(px)));
    CCTexture2D* tex = new CCTexture2D();
    ASSERT_TRUE(tex->initWithImage(image));
    image->release();
    m_textures.push_back(tex);

    EXPECT_EQ(tex->getPixelFormat(), kCCTexture2DPixelFormat_RGB888);
    EXPECT_FALSE(tex->hasPremultipliedAlpha());
    EXPECT_EQ(tex->getPixelsWide(), 5u);
    EXPECT_EQ(tex->getPixelsHigh(), 3u);
    // Coordinates reaching 1 at a size of 5 x 3 show that the texture is not padded to a power of
    // two.
    EXPECT_FLOAT_EQ(tex->getMaxS(), 1.f);
    EXPECT_FLOAT_EQ(tex->getMaxT(), 1.f);
    EXPECT_EQ(tex->getContentSize().width, 5.f);
    ASSERT_NE(tex->getName(), 0u);

    clear(0, 0, 0, 1);
    tex->drawAtPoint(CCPoint(10, 20));
    // GL (10..15, 20..23) = columns 10..14, rows 233..235 from the top.
    EXPECT_TRUE(colorNear(pixel(10, 235), {0, 255, 0, 255}, 1));
    EXPECT_TRUE(colorNear(pixel(14, 233), {0, 255, 0, 255}, 1));
    EXPECT_TRUE(colorNear(pixel(15, 235), {0, 0, 0, 255}, 1));
    EXPECT_TRUE(colorNear(pixel(10, 232), {0, 0, 0, 255}, 1));
}

TEST_F(GLRenderTest, TextureCreationFailuresAreReported)
{
    // One object goes through all the failures, so each attempt must leave it fit for the next and
    // without a GL name.
    CCTexture2D* tex = new CCTexture2D();
    EXPECT_FALSE(tex->initWithImage(nullptr));
    CCImage empty;
    EXPECT_FALSE(tex->initWithImage(&empty));
    EXPECT_FALSE(tex->initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888, 0, 4, CCSize(0, 4)));
    // A width of 1048576 has to be refused, although nothing is wrong with the format or the null
    // data.
    EXPECT_FALSE(tex->initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888, 1u << 20, 4, CCSize(1 << 20, 4)));
    EXPECT_EQ(tex->getName(), 0u);
    tex->drawAtPoint(CCPointZero); // nothing to draw, must not crash
    tex->release();
}

TEST_F(GLRenderTest, ShaderCacheProvidesTheStandardPrograms)
{
    CCShaderCache* cache = CCShaderCache::sharedShaderCache();
    for (const char* key :
         {kCCShader_PositionTextureColor, kCCShader_PositionTextureColorAlphaTest, kCCShader_PositionColor,
          kCCShader_PositionTexture, kCCShader_PositionTexture_uColor, kCCShader_PositionTextureA8Color,
          kCCShader_Position_uColor, kCCShader_PositionLengthTexureColor}) {
        CCGLProgram* p = cache->programForKey(key);
        ASSERT_NE(p, nullptr) << key;
        EXPECT_NE(p->getProgram(), 0u) << key;
        // GL gives -1 for a uniform that the linked program does not use, so this shows that every
        // standard shader applies the matrix.
        EXPECT_NE(p->getBuiltinUniform(kCCUniformMVPMatrix), -1) << key;
    }
    // The text of the key is pinned as well, since callers may look a program up by a literal
    // string.
    EXPECT_EQ(std::string(kCCShader_PositionTextureColor), "ShaderPositionTextureColor");
    EXPECT_NE(cache->programForKey(kCCShader_PositionTextureColorAlphaTest)
                  ->getUniformLocationForName(kCCUniformAlphaTestValue),
              -1);
    EXPECT_NE(cache->programForKey(kCCShader_Position_uColor)->getUniformLocationForName("u_color"), -1);
    // An unknown key gives null, not some default program.
    EXPECT_EQ(cache->programForKey("NoSuchShader"), nullptr);

    // Reloading keeps the objects callers hold, with working GL programs.
    CCGLProgram* before = cache->programForKey(kCCShader_PositionTextureColor);
    cache->reloadDefaultShaders();
    EXPECT_EQ(cache->programForKey(kCCShader_PositionTextureColor), before);
    EXPECT_NE(before->getProgram(), 0u);
}

TEST_F(GLRenderTest, BrokenShadersAreReportedNotFatal)
{
    // CC_MVPMatrix is not declared here; the program class has to supply the declaration when it
    // compiles the source.
    const char* goodVert = "attribute vec4 a_position; void main() { gl_Position = CC_MVPMatrix * a_position; }";
    const char* goodFrag = "void main() { gl_FragColor = vec4(1.0); }";
    struct Case {
        const char* name;
        const char* vert;
        const char* frag;
        // Whether compiling succeeds. The one case that compiles must then fail to link: its
        // varying is a vec2 in one shader and a vec3 in the other, which neither shader can notice
        // alone.
        bool compiles;
    };
    const std::vector<Case> cases = {
        {"vertex syntax", "void main() { gl_Position = ; }", goodFrag, false},
        {"fragment syntax", goodVert, "void main() { gl_FragColor = undefined_thing; }", false},
        {"null source", nullptr, goodFrag, false},
        {"varying mismatch",
         "attribute vec4 a_position; varying vec2 v; void main() { v = a_position.xy; gl_Position = a_position; }",
         "varying mediump vec3 v; void main() { gl_FragColor = vec4(v, 1.0); }", true},
    };
    for (const Case& c : cases) {
        CCGLProgram* p = new CCGLProgram();
        bool compiled = p->initWithVertexShaderByteArray(c.vert, c.frag);
        EXPECT_EQ(compiled, c.compiles) << c.name;
        if (compiled) {
            // Attribute locations take effect at linking, so they are assigned after compiling and
            // before link.
            p->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
            EXPECT_FALSE(p->link()) << c.name;
            EXPECT_STRNE(p->programLog(), "") << c.name;
        }
        // Whichever stage failed, no half-made GL program may remain.
        EXPECT_EQ(p->getProgram(), 0u) << c.name;
        // Callers may go on using a program that failed, so these calls must do no harm with a
        // program name of 0.
        p->use();
        p->setUniformsForBuiltins();
        p->release();
    }
    CCGLProgram* missing = new CCGLProgram();
    EXPECT_FALSE(missing->initWithVertexShaderFilename("/nonexistent/a.vsh", "/nonexistent/a.fsh"));
    missing->release();
}

TEST_F(GLRenderTest, ShaderHeaderRespectsDirectivesAndOwnSamplerDeclaration)
{
    // GLSL wants #version first and #extension ahead of ordinary code, so the added declarations
    // must go in behind them. CC_MVPMatrix and CC_Time come from those additions.
    const char* vert = "#version 100\n"
                       "attribute vec4 a_position; attribute vec2 a_texCoord; varying vec2 v_uv;\n"
                       "void main() { v_uv = a_texCoord; gl_Position = CC_MVPMatrix * a_position; }\n";
    // Declares CC_Texture0 itself, which must not clash with the added header. The tiny CC_Time
    // term keeps that uniform in use; otherwise the compiler could remove it and its location
    // would be -1.
    const char* frag = "#extension GL_OES_standard_derivatives : enable\n"
                       "precision lowp float;\n"
                       "uniform sampler2D CC_Texture0;\n"
                       "varying vec2 v_uv;\n"
                       "void main() { gl_FragColor = texture2D(CC_Texture0, v_uv) + vec4(CC_Time.x * 0.001); }\n";
    CCGLProgram* p = new CCGLProgram();
    ASSERT_TRUE(p->initWithVertexShaderByteArray(vert, frag));
    p->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
    p->addAttribute(kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords);
    ASSERT_TRUE(p->link());
    // Uniform locations exist only once the program is linked, so this must come after link.
    p->updateUniforms();
    EXPECT_NE(p->getBuiltinUniform(kCCUniformTime), -1);
    EXPECT_NE(p->getBuiltinUniform(kCCUniformSampler), -1);
    p->use();
    p->setUniformsForBuiltins();
    // Setting a uniform against the wrong program or type would leave an error here.
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    p->release();
}

TEST_F(GLRenderTest, AlphaTestShaderDiscardsTexelsAtOrBelowTheThreshold)
{
    CCGLProgram* p = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColorAlphaTest);
    ASSERT_NE(p, nullptr);
    p->use();
    // Set on the program in use, hence the call to use above. The value stays with the shared
    // program until it is set again.
    p->setUniformLocationWith1f(p->getUniformLocationForName(kCCUniformAlphaTestValue), 0.5f);
    // The second texel has alpha 64 / 255, about 0.25, below the threshold. Blending is off, so a
    // texel that was drawn would show dark grey; seeing the blue background proves it was
    // discarded.
    CCTexture2D* tex = texture(2, 1, {255, 255, 255, 255, 64, 64, 64, 64}, true);
    clear(0, 0, 1, 1);
    CCQuadBatcher::drawWorldQuad(tex->getName(), p, kOpaque, quad(0, 0, 256, 256));
    EXPECT_TRUE(colorNear(pixel(64, 128), {255, 255, 255, 255}, 1));
    EXPECT_TRUE(colorNear(pixel(192, 128), {0, 0, 255, 255}, 1));
}

TEST_F(GLRenderTest, ViewportAndScissorFollowTheDesignResolution)
{
    CCEGLView* view = CCEGLView::sharedEGLView();
    view->setDesignResolutionSize(128, 64, kResolutionShowAll); // scale 2, letterboxed 64 px top and bottom
    // The smaller of 256 / 128 and 256 / 64 is 2, so the picture is 256 x 128 and the remaining
    // 128 rows are split into two bars of 64.
    EXPECT_EQ(view->getViewPortRect(), CCRect(0, 64, 256, 128));

    view->setViewPortInPoints(0, 0, 128, 64);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(std::vector<GLint>(vp, vp + 4), (std::vector<GLint> {0, 64, 256, 128}));

    view->setScissorInPoints(10, 5, 20, 10);
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // Points are scaled by 2 and moved by the lower bar: x = 10 * 2 = 20, y = 64 + 5 * 2 = 74,
    // size 40 x 20.
    EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint> {20, 74, 40, 20}));
    EXPECT_EQ(view->getScissorRect(), CCRect(10, 5, 20, 10));
    glScissor(0, 64, 256, 128); // set behind the view's back
    // The rectangle is read back from GL and converted to points, so direct glScissor calls are
    // noticed: (64 - 64) / 2 = 0 and 256 / 2 = 128.
    EXPECT_EQ(view->getScissorRect(), CCRect(0, 0, 128, 64));

    glViewport(0, 0, 256, 256);
    clear(0, 0, 0, 1);
    view->setScissorInPoints(0, 0, 64, 32); // GL pixels (0, 64)-(128, 128)
    glEnable(GL_SCISSOR_TEST);
    EXPECT_TRUE(view->isScissorEnabled());
    // glClear ignores the viewport but respects the scissor box, so only that box turns red.
    clear(1, 0, 0, 1);
    glDisable(GL_SCISSOR_TEST);
    // Row 160 from the top is GL row 95, inside 64..128. Row 100 is GL row 155, above the box, and
    // column 192 lies to its right.
    EXPECT_TRUE(colorNear(pixel(64, 160), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(colorNear(pixel(64, 100), {0, 0, 0, 255}, 0));
    EXPECT_TRUE(colorNear(pixel(192, 160), {0, 0, 0, 255}, 0));

    // Puts the shared view back to one design unit per pixel.
    view->setDesignResolutionSize(gl_test::kViewSize, gl_test::kViewSize, kResolutionExactFit);
    EXPECT_EQ(view->getViewPortRect(), CCRect(0, 0, 256, 256));
}

TEST_F(GLRenderTest, DesignResolutionChangesReachTheDirector)
{
    CCEGLView* view = CCEGLView::sharedEGLView();
    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(view);
    // As games do: the design size is set after the view was handed to the director.
    view->setDesignResolutionSize(128, 64, kResolutionShowAll);
    // The director has to learn the new size from the view, without being handed the view again.
    EXPECT_EQ(director->getWinSize(), CCSize(128, 64));
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(std::vector<GLint>(vp, vp + 4), (std::vector<GLint> {0, 64, 256, 128}));
    // With the projection updated, the far corner of the design area lands on the corner of clip
    // space, (1, 1).
    kmVec3 corner = {128, 64, 0}, clip;
    kmVec3Transform(&clip, &corner, &kmGLTopMatrix(KM_GL_PROJECTION));
    EXPECT_NEAR(clip.x, 1.f, 1e-5);
    EXPECT_NEAR(clip.y, 1.f, 1e-5);

    view->setDesignResolutionSize(gl_test::kViewSize, gl_test::kViewSize, kResolutionExactFit);
    // The view is detached before the director goes, so that neither is left holding on to the
    // other.
    director->setOpenGLView(nullptr);
    CCDirector::purgeSharedDirector();
}

TEST_F(GLRenderTest, ReadPixelsReturnsRowsTopDown)
{
    clear(0, 0, 0, 1);
    glEnable(GL_SCISSOR_TEST);
    // GL rows 0 to 15 are rows 240 to 255 when counted from the top.
    glScissor(0, 0, 256, 16); // bottom strip in GL coordinates
    clear(1, 0, 0, 1);
    glDisable(GL_SCISSOR_TEST);

    std::vector<uint8_t> rgba;
    CCEGLView* view = CCEGLView::sharedEGLView();
    ASSERT_TRUE(view->readPixels(0, 0, 256, 256, rgba));
    ASSERT_EQ(rgba.size(), 256u * 256u * 4u);
    EXPECT_EQ(rgba[0], 0);                               // top-left
    // A pixel's offset is (row * 256 + column) * 4, so this is the first pixel of row 255.
    EXPECT_EQ(rgba[(size_t)(255 * 256) * 4], 255);       // bottom-left
    EXPECT_EQ(rgba[(size_t)(240 * 256 + 100) * 4], 255); // first red row
    EXPECT_EQ(rgba[(size_t)(239 * 256 + 100) * 4], 0);   // last black row

    // The start row counts from the top as well: rows 236 to 239 are black and row 240, the fifth
    // one read, is the first red one. It begins at pixel 4 * 4.
    ASSERT_TRUE(view->readPixels(8, 236, 4, 8, rgba));
    ASSERT_EQ(rgba.size(), 4u * 8u * 4u);
    EXPECT_EQ(rgba[0], 0);
    EXPECT_EQ(rgba[(size_t)(4 * 4) * 4], 255);
    // An empty region is refused.
    EXPECT_FALSE(view->readPixels(0, 0, 0, 4, rgba));
}

// The process without the variables that name a display while it lives: a window asked for
// then finds none, on a desktop as on a CI machine.
class NoDisplay {
public:
    NoDisplay()
    {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
            // The value is copied before unsetenv, which may invalidate the pointer from getenv. A
            // variable that was not set is not saved, and so stays unset afterwards.
            if (const char* value = std::getenv(name)) m_saved.emplace_back(name, value);
            unsetenv(name);
        }
    }
    // Restoring in the destructor also covers a test that an ASSERT ends early.
    ~NoDisplay()
    {
        for (const auto& [name, value] : m_saved) setenv(name.c_str(), value.c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::string>> m_saved;
};

// Back-ends are process-wide, so these build and tear down their own views.
class GLViewBackendTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The choice of back-end lives in the environment of the process and would otherwise steer
        // later tests too.
        unsetenv("KITCHEN_GL_BACKEND");
        CCEGLView::purgeShared();
    }
};

TEST_F(GLViewBackendTest, DirectEGLFallbackRendersAndResizes)
{
    // Has to be set before createShared for the request to count.
    setenv("KITCHEN_GL_BACKEND", "egl", 1);
    ASSERT_TRUE(CCEGLView::createShared(200, 100, true, "egl-test")) << "no EGL context could be made";
    CCEGLView* view = CCEGLView::sharedEGLView();
    // Which of the two EGL kinds is available depends on the driver, so either is accepted.
    EXPECT_TRUE(view->getBackend() == CCEGLView::kBackendEGLPbuffer
                || view->getBackend() == CCEGLView::kBackendEGLSurfaceless)
        << view->getBackendName();
    EXPECT_TRUE(view->isHeadless());
    EXPECT_EQ(view->getWindow(), nullptr);

    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<uint8_t> rgba;
    // The last pixel of the frame, to show that the surface has the full size asked for.
    ASSERT_TRUE(view->readPixels(199, 99, 1, 1, rgba));
    EXPECT_EQ((std::vector<uint8_t> {0, 255, 0, 255}), rgba);

    view->setFrameSize(300, 150);
    EXPECT_EQ(view->getFrameSize(), CCSize(300, 150));
    glViewport(0, 0, 300, 150);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // This point lies outside the old 200 x 100 frame, so it can only be red if the surface really
    // grew.
    ASSERT_TRUE(view->readPixels(299, 149, 1, 1, rgba));
    EXPECT_EQ((std::vector<uint8_t> {255, 0, 0, 255}), rgba);

    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    EXPECT_EQ(stencilBits, 8);
    view->swapBuffers();
}

TEST_F(GLViewBackendTest, WindowRequestWithoutADisplayFallsBackToOffscreen)
{
    // Must come before createShared and live until the test ends; the variables are back before
    // TearDown runs.
    NoDisplay noDisplay;
    ASSERT_TRUE(CCEGLView::createShared(320, 200, false, "window")) << "no GL context could be made";
    CCEGLView* view = CCEGLView::sharedEGLView();
    EXPECT_TRUE(view->isHeadless()) << view->getBackendName();
    EXPECT_EQ(view->getFrameSize(), CCSize(320, 200));
}

TEST_F(GLViewBackendTest, PortraitSizesAreSwappedAndContextsCanBeRecreated)
{
    ASSERT_TRUE(CCEGLView::createShared(100, 200, true, "portrait")) << "no GL context could be made";
    CCEGLView* view = CCEGLView::sharedEGLView();
    // A request taller than wide is turned to landscape, and the design size follows the frame.
    EXPECT_EQ(view->getFrameSize(), CCSize(200, 100));
    EXPECT_EQ(view->getDesignResolutionSize(), CCSize(200, 100));
    GLint stencilBits = 0, depthBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_EQ(stencilBits, 8);
    EXPECT_GE(depthBits, 16);
    // Fills the shader cache in the first context, so that the second one meets programs that are
    // no longer valid.
    ASSERT_NE(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor), nullptr);

    // A second context replaces the first; caches are rebuilt against it.
    ASSERT_TRUE(CCEGLView::createShared(64, 32, true, "again"));
    CCGLProgram* p = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor);
    ASSERT_NE(p, nullptr);
    // Asks the current context, so a program left over in the cache from the old context would not
    // pass by its pointer alone.
    EXPECT_EQ(glIsProgram(p->getProgram()), GL_TRUE);

    view->end();
    EXPECT_FALSE(view->isOpenGLReady());
    std::vector<uint8_t> rgba;
    // Without a context, reading fails cleanly and returns false.
    EXPECT_FALSE(view->readPixels(0, 0, 1, 1, rgba));
    view->swapBuffers(); // no context: nothing happens
}

// A 1x1 texture of one colour, owned by the caller.
CCTexture2D* solidTexture(std::vector<uint8_t> rgba)
{
    CCImage* image = new CCImage();
    EXPECT_TRUE(image->initWithRawData(rgba.data(), (int)rgba.size(), 1, 1));
    CCTexture2D* texture = new CCTexture2D();
    EXPECT_TRUE(texture->initWithImage(image));
    image->release();
    return texture;
}

TEST_F(GLViewBackendTest, ObjectsOfAnEarlierContextLeaveTheNextContextsObjectsAlone)
{
    // Objects still held when their context goes (nodes a cache kept): released in the next
    // context, they must not delete what has the same numbers there, made in the same order.
    ASSERT_TRUE(CCEGLView::createShared(64, 64, true, "first")) << "no GL context could be made";
    CCGLProgram* oldProgram = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor);
    ASSERT_NE(oldProgram, nullptr);
    // Keeps the program object alive past its context, as a cached node would.
    oldProgram->retain();
    CCTexture2D* oldTexture = solidTexture({255, 255, 255, 255});

    ASSERT_TRUE(CCEGLView::createShared(64, 64, true, "second"));
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor);
    ASSERT_NE(program, nullptr);
    CCTexture2D* texture = solidTexture({255, 0, 0, 255});
    // Released only now that the second context has its own objects: deleting by the old numbers
    // would take those away.
    oldProgram->release();
    oldTexture->release();
    EXPECT_EQ(GL_TRUE, glIsProgram(program->getProgram()));
    EXPECT_EQ(GL_TRUE, glIsTexture(texture->getName()));

    // The new context's objects still draw: a red quad over the whole frame.
    kmGLFreeAll();
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    ccColor4B white = {255, 255, 255, 255};
    ccV3F_C4B_T2F_Quad quad;
    quad.tl = {{-1, 1, 0}, white, {0, 0}};
    quad.bl = {{-1, -1, 0}, white, {0, 1}};
    quad.tr = {{1, 1, 0}, white, {1, 0}};
    quad.br = {{1, -1, 0}, white, {1, 1}};
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    CCQuadBatcher::drawQuad(texture->getName(), program, {GL_ONE, GL_ZERO}, quad);
    CCQuadBatcher::flush();
    EXPECT_EQ(GL_NO_ERROR, glGetError());
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(CCEGLView::sharedEGLView()->readPixels(32, 32, 1, 1, rgba));
    EXPECT_EQ((std::vector<uint8_t> {255, 0, 0, 255}), rgba);
    // solidTexture leaves ownership with the caller, and the release must come while this context
    // still exists.
    texture->release();
}

} // namespace
