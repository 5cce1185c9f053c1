// The recorder's read-back of the drawn frame, both ways it reads (at once, and through
// pixel buffer objects picked up later): each frame comes back with its own pixels and
// tag, in order, in the pixel order it names, and nothing pending is lost when waited for.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "director/CCDirector.h"
#include "engine/HeadlessFixture.h"
#include "nodes/CCLayerColor.h"
#include "nodes/CCScene.h"
#include "platform/CCEGLView.h"
#include "platform/video/FrameReadback.h"

using namespace cocos2d;
using kitchen::FrameReadback;

namespace {

class FrameReadbackTest : public HeadlessFixture {
protected:
    void SetUp() override
    {
        HeadlessFixture::SetUp();
        if (HasFatalFailure()) return;
        CCScene* scene = CCScene::create();
        CCSize win = CCDirector::sharedDirector()->getWinSize();
        // The left half changes colour each frame; the right half stays blue.
        m_left = CCLayerColor::create(ccc4(0, 0, 0, 255), win.width / 2, win.height);
        CCLayerColor* right = CCLayerColor::create(ccc4(10, 20, 230, 255), win.width / 2, win.height);
        right->setPosition(ccp(win.width / 2, 0));
        scene->addChild(m_left);
        scene->addChild(right);
        CCDirector::sharedDirector()->runWithScene(scene);
        runFrames(1);
        CCEGLView* view = CCEGLView::sharedEGLView();
        m_width = (int)(view->getFrameSize().width * view->getFrameZoomFactor());
        m_height = (int)(view->getFrameSize().height * view->getFrameZoomFactor());
    }

    // Draws frame i: its left half has red i * 20.
    void draw(int i)
    {
        m_left->setColor(ccc3((GLubyte)(i * 20), 100, 50));
        runFrames(1);
    }

    struct Read {
        int64_t tag;
        std::vector<uint8_t> pixels;
        bool ok;
    };

    // Reads frames 1..count, each right after it was drawn, then waits for what is left.
    std::vector<Read> readFrames(FrameReadback& readback, int count)
    {
        std::vector<Read> reads;
        std::vector<uint8_t> buffer((size_t)m_width * m_height * 4);
        auto destination = [&](int64_t) { return buffer.data(); };
        auto delivered = [&](int64_t tag, bool ok) { reads.push_back({tag, buffer, ok}); };
        for (int i = 1; i <= count; ++i) {
            draw(i);
            readback.collect(false, destination, delivered);
            EXPECT_TRUE(readback.request(i, destination, delivered)) << "frame " << i;
        }
        readback.collect(true, destination, delivered);
        EXPECT_EQ(readback.pending(), 0);
        return reads;
    }

    // The red, green and blue of the pixel at (x, y), rows bottom-up.
    std::array<int, 3> colour(const FrameReadback& readback, const std::vector<uint8_t>& pixels, int x, int y) const
    {
        const uint8_t* p = &pixels[((size_t)y * m_width + x) * 4];
        bool bgra = readback.pixelOrder() == FrameReadback::PixelOrder::Bgra;
        return {bgra ? p[2] : p[0], p[1], bgra ? p[0] : p[2]};
    }

    CCLayerColor* m_left = nullptr;
    int m_width = 0;
    int m_height = 0;
};

TEST_F(FrameReadbackTest, EveryFrameComesBackWithItsOwnPixelsInOrderBothWays)
{
    for (FrameReadback::Choice choice : {FrameReadback::Choice::Direct, FrameReadback::Choice::PixelBuffers}) {
        FrameReadback readback;
        ASSERT_TRUE(readback.init(m_width, m_height, CCEGLView::sharedEGLView()->getDefaultFramebuffer(), choice));
        SCOPED_TRACE(readback.mode() == FrameReadback::Mode::Direct ? "direct" : "pixel buffers");
        if (choice == FrameReadback::Choice::Direct) {
            EXPECT_EQ(readback.mode(), FrameReadback::Mode::Direct);
        }
        // More frames than the ring has buffers.
        std::vector<Read> reads = readFrames(readback, FrameReadback::kRingSize + 3);
        ASSERT_EQ(reads.size(), (size_t)FrameReadback::kRingSize + 3);
        for (size_t i = 0; i < reads.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i + 1));
            EXPECT_EQ(reads[i].tag, (int64_t)i + 1);
            EXPECT_TRUE(reads[i].ok);
            auto left = colour(readback, reads[i].pixels, m_width / 4, m_height / 2);
            auto right = colour(readback, reads[i].pixels, m_width * 3 / 4, m_height / 2);
            EXPECT_EQ(left, (std::array<int, 3> {(int)(i + 1) * 20, 100, 50}));
            EXPECT_EQ(right, (std::array<int, 3> {10, 20, 230}));
        }
    }
}

TEST_F(FrameReadbackTest, AFrameTheTakerDropsIsNotRead)
{
    FrameReadback readback;
    ASSERT_TRUE(readback.init(m_width, m_height, CCEGLView::sharedEGLView()->getDefaultFramebuffer(),
                              FrameReadback::Choice::Direct));
    int delivered = 0;
    draw(1);
    EXPECT_FALSE(readback.request(
        1, [](int64_t) { return (uint8_t*)nullptr; }, [&](int64_t, bool) { ++delivered; }));
    EXPECT_EQ(delivered, 0);
}

} // namespace
