/*
 * Draws nodes into a hidden 256x256 GL view and reads the pixels back, so that tests can compare
 * what really appears. The view is made once per test suite, and a shared flag tells each test
 * whether that worked. A test hands its root node to render(), gets a Bitmap, and samples it by
 * position or searches it for a bounding box. Bitmap serves the other way too, painting small
 * images that tests save as PNG for the engine to load. Fixtures built on this one run the base
 * SetUp first and the base TearDown last, since the latter releases the test's autoreleased nodes.
 */
#pragma once

#include "rgba_pixel.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "base/CCAutoreleasePool.h"
#include "director/CCDirector.h"
#include "label/CCFontCache.h"
#include "label/CCFontRegistry.h"
#include "nodes/CCNode.h"
#include "platform/CCEGLView.h"
#include "platform/CCImage.h"
#include "renderer/CCQuadBatcher.h"
#include "sprites/CCSpriteFrameCache.h"

namespace label_test {

using Scratch = kitchen_test::ScratchDir;

using engine_test::Rgba;

// RGBA pixels, rows top-down (as read back from GL or written to PNG).
class Bitmap {
public:
    // The width is widened to size_t before multiplying, so the byte count is not computed in int.
    Bitmap(int w, int h, Rgba fill = {0, 0, 0, 0}) : m_w(w), m_h(h), m_data((size_t)w * h * 4)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) set(x, y, fill);
    }
    int width() const { return m_w; }
    int height() const { return m_h; }
    // Callers may replace the bytes but must keep the size at width * height * 4, since pixel
    // access indexes by it.
    std::vector<unsigned char>& data() { return m_data; }
    // Coordinates are not checked against the size, and channels are cut to a byte, so both must
    // be in range.
    void set(int x, int y, Rgba c)
    {
        unsigned char* p = &m_data[((size_t)y * m_w + x) * 4];
        p[0] = (unsigned char)c.r;
        p[1] = (unsigned char)c.g;
        p[2] = (unsigned char)c.b;
        p[3] = (unsigned char)c.a;
    }
    void fill(int x0, int y0, int w, int h, Rgba c)
    {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) set(x, y, c);
    }
    Rgba get(int x, int y) const
    {
        const unsigned char* p = &m_data[((size_t)y * m_w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixel in GL orientation: (x, y) from the bottom-left corner.
    Rgba at(int x, int y) const { return get(x, m_h - 1 - y); }

    // Passing false keeps the alpha channel in the file. If the image cannot be set up, nothing is
    // written and the result is false.
    bool savePng(const std::string& path)
    {
        cocos2d::CCImage image;
        return image.initWithRawData(m_data.data(), (int)m_data.size(), m_w, m_h)
            && image.saveToFile(path.c_str(), false);
    }

private:
    int m_w, m_h;
    std::vector<unsigned char> m_data;
};

// Bounding box (GL orientation, inclusive) of the pixels that match.
struct Box {
    // The limits start inside out, so the first match sets all four, and a box without a match
    // still has x0 > x1.
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    bool empty() const { return x0 > x1; }
    int width() const { return empty() ? 0 : x1 - x0 + 1; }
    int height() const { return empty() ? 0 : y1 - y0 + 1; }
    // The + 1 counts the far edge of the last pixel: columns 3 to 5 span 3.0 to 6.0, centre 4.5.
    // Check empty() first, as an empty box gives 0.
    float centerX() const { return (x0 + x1 + 1) / 2.f; }
    float centerY() const { return (y0 + y1 + 1) / 2.f; }
};

template <typename Pred>
Box boundsOf(const Bitmap& bmp, Pred pred)
{
    Box b;
    for (int y = 0; y < bmp.height(); ++y) {
        for (int x = 0; x < bmp.width(); ++x) {
            if (!pred(bmp.at(x, y))) continue;
            b.x0 = std::min(b.x0, x);
            b.x1 = std::max(b.x1, x);
            b.y0 = std::min(b.y0, y);
            b.y1 = std::max(b.y1, y);
        }
    }
    return b;
}

// Compares red, green and blue, each within the tolerance inclusive; alpha is ignored.
inline bool near(Rgba a, Rgba b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::string str(Rgba c)
{
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// Labels drawn on a headless 256x256 view (design size = pixels), read back. Fonts come
// from the system chain so sizes do not depend on a content build.
// Set LABEL_TEST_PNG_DIR to keep every rendered frame as a PNG.
class LabelRender : public ::testing::Test {
protected:
    static constexpr int kSize = 256;

    static void SetUpTestSuite()
    {
        using namespace cocos2d;
        s_ready = CCEGLView::createShared(kSize, kSize, true, "label-render");
        // The failure is not reported here: s_ready stays false and SetUp fails each test with a
        // message.
        if (!s_ready) return;
        CCEGLView* view = CCEGLView::sharedEGLView();
        // One design unit equals one pixel, so node positions can be used directly as frame
        // coordinates.
        view->setDesignResolutionSize(kSize, kSize, kResolutionExactFit);
        CCDirector* director = CCDirector::sharedDirector();
        director->setOpenGLView(view);
        director->setGLDefaultValues();
    }
    static void TearDownTestSuite()
    {
        using namespace cocos2d;
        // Remaining objects and cached frames go while the GL context still exists, as they may
        // own textures; the view is purged last.
        CCPoolManager::sharedPoolManager()->pop();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        if (s_ready) {
            // The director lets go of the view before it is destroyed.
            CCDirector::sharedDirector()->setOpenGLView(nullptr);
            CCEGLView::purgeShared();
        }
        s_ready = false;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_ready) << "no headless GL context could be made (SDL offscreen / EGL)";
        cocos2d::CCFontRegistry::sharedRegistry()->useSystemFonts();
        ASSERT_FALSE(cocos2d::CCFontRegistry::sharedRegistry()->defaultFiles().empty())
            << "no system fonts (scripts/setup installs them)";
    }
    void TearDown() override
    {
        cocos2d::CCPoolManager::sharedPoolManager()->pop();
        // Undoes useSystemFonts, as the registry is shared by the whole process.
        cocos2d::CCFontRegistry::sharedRegistry()->reset();
    }

    // Clears to the colour (0..255), draws the node, returns the frame.
    Bitmap render(cocos2d::CCNode* root, Rgba clear = {0, 0, 0, 255})
    {
        // The clear colour's alpha is ignored; the frame is cleared opaque.
        glClearColor(clear.r / 255.f, clear.g / 255.f, clear.b / 255.f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        root->visit();
        // Visiting may leave quads waiting in the batcher, so they are flushed before the pixels
        // are read.
        cocos2d::CCQuadBatcher::flush();
        Bitmap out(kSize, kSize);
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(cocos2d::CCEGLView::sharedEGLView()->readPixels(0, 0, kSize, kSize, rgba));
        // On a short or failed read the bitmap keeps its size and stays transparent black, so
        // sampling it remains in bounds.
        if (rgba.size() == out.data().size()) out.data().assign(rgba.begin(), rgba.end());
        if (const char* dir = std::getenv("LABEL_TEST_PNG_DIR")) {
            const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
            // Gives names like LabelAtlasRender.DrawsOneCellPerCharacter-0.png. gtest makes a new
            // fixture object per test, so the number restarts at 0.
            std::string name = std::string(dir) + "/" + info->test_suite_name() + "." + info->name() + "-"
                + std::to_string(m_frame++) + ".png";
            out.savePng(name);
        }
        return out;
    }

    static bool s_ready;
    int m_frame = 0;
};

// Being inline, the definition can sit in a header that several test sources include, and they
// share one flag.
inline bool LabelRender::s_ready = false;

} // namespace label_test
