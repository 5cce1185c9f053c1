#pragma once

#include "rgba_pixel.h"
#include "support/ScratchDir.h"

// Shared pieces of the clipping, progress, render-texture, draw-node, particle and capture
// tests: a headless 256x256 view driven by the director's projection, in-memory textures
// and pixel checks in GL coordinates (y up, one design point = one pixel).

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "base/CCAutoreleasePool.h"
#include "director/CCDirector.h"
#include "misc_nodes/CCClippingNode.h"
#include "nodes/CCNode.h"
#include "platform/CCEGLView.h"
#include "renderer/CCQuadBatcher.h"
#include "renderer/CCTexture2D.h"
#include "renderer/ccGLStateCache.h"
#include "renderer/kmGL.h"

namespace gfx_test {

constexpr int kSize = 256;

using engine_test::Rgba;

// RGBA pixels, rows top-down as read back.
class Frame {
public:
    Frame() = default;
    Frame(int w, int h, std::vector<uint8_t> data) : m_w(w), m_h(h), m_data(std::move(data)) {}
    int width() const { return m_w; }
    int height() const { return m_h; }
    bool empty() const { return m_data.empty(); }
    // (x, y) in GL coordinates: y counts up from the bottom row.
    Rgba at(int x, int y) const
    {
        const uint8_t* p = &m_data[((size_t)(m_h - 1 - y) * m_w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

private:
    int m_w = 0, m_h = 0;
    std::vector<uint8_t> m_data;
};

inline ::testing::AssertionResult near(const Rgba& got, const Rgba& want, int tolerance = 4, bool withAlpha = false)
{
    bool ok = std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance
        && std::abs(got.b - want.b) <= tolerance && (!withAlpha || std::abs(got.a - want.a) <= tolerance);
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << "," << got.a
                                         << "), expected (" << want.r << "," << want.g << "," << want.b << "," << want.a
                                         << ")";
}

const Rgba kBlack = {0, 0, 0, 255};
const Rgba kRed = {255, 0, 0, 255};
const Rgba kGreen = {0, 255, 0, 255};
const Rgba kBlue = {0, 0, 255, 255};
const Rgba kWhite = {255, 255, 255, 255};
const Rgba kYellow = {255, 255, 0, 255};

// A straight-alpha texture painted by a function of the pixel (x right, y down from the
// top row, as images are stored).
inline cocos2d::CCTexture2D* makeTexture(int w, int h, const std::function<Rgba(int x, int y)>& paint)
{
    std::vector<unsigned char> pixels((size_t)w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba c = paint(x, y);
            unsigned char* p = &pixels[((size_t)y * w + x) * 4];
            p[0] = (unsigned char)c.r;
            p[1] = (unsigned char)c.g;
            p[2] = (unsigned char)c.b;
            p[3] = (unsigned char)c.a;
        }
    auto* texture = new cocos2d::CCTexture2D();
    texture->initWithData(pixels.data(), cocos2d::kCCTexture2DPixelFormat_RGBA8888, w, h,
                          cocos2d::CCSize((float)w, (float)h));
    texture->autorelease();
    return texture;
}

inline cocos2d::CCTexture2D* solidTexture(int w, int h, Rgba c)
{
    return makeTexture(w, h, [c](int, int) { return c; });
}

// One headless view per suite, attached to the director with a 256x256 design size.
class GfxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        using namespace cocos2d;
        s_ready = CCEGLView::createShared(kSize, kSize, true, "gfx-test");
        if (!s_ready) return;
        CCEGLView* view = CCEGLView::sharedEGLView();
        view->setDesignResolutionSize(kSize, kSize, kResolutionExactFit);
        CCDirector* director = CCDirector::sharedDirector();
        director->setOpenGLView(view);
        director->setGLDefaultValues();
    }
    static void TearDownTestSuite()
    {
        using namespace cocos2d;
        CCPoolManager::sharedPoolManager()->pop();
        if (s_ready) {
            CCDirector::sharedDirector()->setOpenGLView(nullptr);
            CCEGLView::purgeShared();
        }
        s_ready = false;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_ready) << "no headless GL context could be made (SDL offscreen / EGL)";
        using namespace cocos2d;
        CCDirector::sharedDirector()->setProjection(kCCDirectorProjection2D);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_STENCIL_TEST);
        CCClippingNode::setCurrentStencilLayer(-1);
    }
    void TearDown() override
    {
        if (!s_ready) return;
        cocos2d::CCQuadBatcher::flush();
        cocos2d::CCPoolManager::sharedPoolManager()->pop();
    }

    // Clears the screen (colour, depth, stencil) to the colour, draws the node, reads back.
    static Frame render(cocos2d::CCNode* root, Rgba clearTo = {0, 0, 0, 255})
    {
        using namespace cocos2d;
        glClearColor(clearTo.r / 255.f, clearTo.g / 255.f, clearTo.b / 255.f, clearTo.a / 255.f);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        kmGLPushMatrix();
        if (root) root->visit();
        kmGLPopMatrix();
        CCQuadBatcher::flush();
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(CCEGLView::sharedEGLView()->readPixels(0, 0, kSize, kSize, rgba));
        return Frame(kSize, kSize, std::move(rgba));
    }

    static bool s_ready;
};

inline bool GfxTest::s_ready = false;

using ScratchDir = kitchen_test::ScratchDir;

} // namespace gfx_test
