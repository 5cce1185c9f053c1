/*
 * Gives GL tests one offscreen view per suite, GL state reset before each test, and pixel
 * read-back compared within a tolerance. The flag s_ready carries the result of the suite set-up
 * into each test: SetUp stops the test when it is false, and TearDown then skips its GL work. A
 * derived fixture runs GLTest::SetUp before its own set-up and GLTest::TearDown after its own
 * clean-up.
 */
#pragma once

#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "base/CCAutoreleasePool.h"
#include "platform/CCEGLView.h"
#include "renderer/CCQuadBatcher.h"
#include "renderer/ccGLStateCache.h"
#include "renderer/kmGL.h"

namespace gl_test {

constexpr int kViewSize = 256;

using TempDir = kitchen_test::ScratchDir;

// One headless 256x256 view per suite, with a pixel-space orthographic projection.
// A machine where no GL context can be made fails every test of the suite.
class GLTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_ready = cocos2d::CCEGLView::createShared(kViewSize, kViewSize, true, "gl-test"); }
    static void TearDownTestSuite()
    {
        cocos2d::CCEGLView::purgeShared();
        cocos2d::CCPoolManager::sharedPoolManager()->pop();
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_ready) << "no OpenGL ES 2.0 context could be made (EGL/Mesa)";
        using namespace cocos2d;
        kmGLFreeAll();
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmMat4 ortho;
        // One unit is one pixel with y = 0 at the bottom, while pixel() counts y down from the
        // top.
        kmMat4OrthographicProjection(&ortho, 0, kViewSize, 0, kViewSize, -1024, 1024);
        kmGLLoadMatrix(&ortho);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        glViewport(0, 0, kViewSize, kViewSize);
        glDisable(GL_SCISSOR_TEST);
        // Source replaces destination, so a drawn pixel reads back with the texture's own colour
        // and alpha.
        ccGLBlendFunc(GL_ONE, GL_ZERO);
    }
    void TearDown() override
    {
        if (!s_ready) return;
        cocos2d::CCQuadBatcher::flush();
        cocos2d::CCPoolManager::sharedPoolManager()->pop();
    }

    static void clear(float r, float g, float b, float a)
    {
        glClearColor(r, g, b, a);
        // Covers the whole view because SetUp switched the scissor test off.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    // RGBA of one pixel, (x, y) from the top-left corner.
    static std::vector<int> pixel(int x, int y)
    {
        std::vector<uint8_t> rgba;
        // A failed read gives an empty vector, which colorNear then reports as a size mismatch.
        if (!cocos2d::CCEGLView::sharedEGLView()->readPixels(x, y, 1, 1, rgba)) return {};
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    static bool s_ready;
};

inline bool GLTest::s_ready = false;

// Component-wise comparison with a tolerance, printing both colours on failure.
inline ::testing::AssertionResult colorNear(const std::vector<int>& actual, const std::vector<int>& expected,
                                            int tolerance)
{
    auto print = [](const std::vector<int>& c) {
        std::string s = "(";
        for (size_t i = 0; i < c.size(); ++i) s += (i ? "," : "") + std::to_string(c[i]);
        return s + ")";
    };
    // Checked first so the loop below cannot index past the shorter vector.
    if (actual.size() != expected.size()) return ::testing::AssertionFailure() << "got " << print(actual);
    for (size_t i = 0; i < actual.size(); ++i) {
        // The tolerance is inclusive: with 1, a value of 127 passes for 128 and 126 fails.
        if (std::abs(actual[i] - expected[i]) > tolerance)
            return ::testing::AssertionFailure()
                << "got " << print(actual) << ", expected " << print(expected) << " +-" << tolerance;
    }
    return ::testing::AssertionSuccess();
}

} // namespace gl_test
