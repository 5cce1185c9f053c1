/*
 * Tests the path from loose images to a sprite sheet, first in its parts and then as a whole.
 * Trimming and packing are checked by rules that a valid result must keep, not by fixed
 * coordinates, so the packing method may change without breaking them. The last test packs
 * patterned images, writes the plist to disk, loads it into the engine's sprite-frame cache and
 * uses the frames to find each source pixel in the atlas, which stays in memory.
 */
#include <gtest/gtest.h>

#include <random>

#include "FileIo.h"
#include "SheetPacker.h"
#include "SpriteSheetBuilder.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDictionary.h"
#include "sprites/CCSpriteFrame.h"
#include "sprites/CCSpriteFrameCache.h"
#include "tools/tools_test_support.h"

using namespace tools;

namespace {

// An image with an opaque, asymmetric pattern inside rect (every pixel a different colour)
// and transparent elsewhere, so any misplaced or mirrored pixel shows.
Image patterned(int w, int h, IntRect opaque, uint32_t seed)
{
    // The loops do not clamp, so the rect must lie inside the image. A rect of zero size writes
    // nothing and leaves the image blank. Alpha sits in the lowest byte, which the rebuild test
    // relies on when it masks with 0xFF.
    Image image(w, h);
    for (int y = opaque.y; y < opaque.y + opaque.h; ++y)
        for (int x = opaque.x; x < opaque.x + opaque.w; ++x)
            image.setRgba(x, y, ((uint32_t)(x * 7 + seed) << 24) | ((uint32_t)(y * 13) << 16) | (seed << 8) | 0xFF);
    return image;
}

class SheetPackerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The frame cache is a shared singleton, so frames left in it would still be there for the
        // next test. Popping the pool then releases the autoreleased dictionaries.
        cocos2d::CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        cocos2d::CCPoolManager::sharedPoolManager()->pop();
    }
    ToolsTempDir m_tmp;
};

} // namespace

TEST_F(SheetPackerTest, TrimKeepsOpaquePixelsAndWholePixelOffsets)
{
    struct Case {
        int w, h;
        IntRect opaque;
    } cases[] = {
        {10, 10, {0, 0, 10, 10}}, // nothing to trim
        {10, 10, {2, 3, 5, 4}},   // odd sizes in an even image: grows by one
        {10, 10, {5, 6, 5, 4}},   // touching the right/bottom edges: grows to the left/top
        {9, 7, {0, 0, 4, 2}},     // odd image
        {8, 8, {0, 0, 0, 0}},     // blank
    };
    for (const auto& c : cases) {
        Image image = patterned(c.w, c.h, c.opaque, 1);
        IntRect r = SheetPacker::trimRect(image);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " opaque at " + std::to_string(c.opaque.x) + ","
                     + std::to_string(c.opaque.y));
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.w, c.w);
        EXPECT_LE(r.y + r.h, c.h);
        // Even a blank image must give a rect with some area, so that it can still be stored as a
        // frame.
        EXPECT_GT(r.w, 0);
        EXPECT_GT(r.h, 0);
        // A frame's offset is measured between centres, so it is whole only when the removed width
        // is even. With 5 opaque columns at x = 2 in a 10 wide image, a 5 wide cut has its centre
        // at 4.5 against 5, an offset of -0.5; a 6 wide cut from x = 2 gives 0.
        EXPECT_EQ((c.w - r.w) % 2, 0);
        EXPECT_EQ((c.h - r.h) % 2, 0);
        // A blank image has no opaque area for the rect to contain.
        if (c.opaque.w > 0) {
            EXPECT_LE(r.x, c.opaque.x);
            EXPECT_LE(r.y, c.opaque.y);
            EXPECT_GE(r.x + r.w, c.opaque.x + c.opaque.w);
            EXPECT_GE(r.y + r.h, c.opaque.y + c.opaque.h);
            // Without this limit, returning the whole image would pass. One extra column is enough
            // to make the removed width even.
            EXPECT_LE(r.w, c.opaque.w + 1);
        }
    }
}

TEST_F(SheetPackerTest, RegionsDoNotOverlapAndStayInside)
{
    // The fixed seed gives the same 60 sizes on each run, from 1x1 up to 90x140, so a failure can
    // be repeated.
    std::mt19937 rng(7);
    std::vector<std::pair<int, int>> sizes;
    for (int i = 0; i < 60; ++i) sizes.emplace_back(1 + (int)(rng() % 90), 1 + (int)(rng() % 140));
    for (auto [rotate, powerOfTwo] : {std::pair {false, true}, {true, true}, {false, false}, {true, false}}) {
        SCOPED_TRACE(std::string(rotate ? "rotating" : "upright") + (powerOfTwo ? ", power of two" : ", cut down"));
        PackOptions options;
        options.rotate = rotate;
        options.powerOfTwo = powerOfTwo;
        std::vector<PackedRect> out;
        int w = 0, h = 0;
        ASSERT_TRUE(SheetPacker::pack(sizes, options, out, w, h));
        if (powerOfTwo) {
            // A power of two has a single bit set, so 256 & 255 is 0 while 300 & 299 is not.
            EXPECT_EQ(w & (w - 1), 0);
            EXPECT_EQ(h & (h - 1), 0);
        }
        int right = 0, bottom = 0;
        std::vector<IntRect> cells;
        for (size_t i = 0; i < sizes.size(); ++i) {
            auto [sw, sh] = sizes[i];
            // Results come in the order of the input sizes. The sizes are those of the upright
            // image, and a turned one covers h by w on the sheet.
            if (out[i].rotated) std::swap(sw, sh);
            // The stored region plus its extruded border must not touch another one.
            IntRect r {out[i].x - options.extrude, out[i].y - options.extrude, sw + 2 * options.extrude,
                       sh + 2 * options.extrude};
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.x + r.w, w);
            EXPECT_LE(r.y + r.h, h);
            // Comparing with the earlier cells covers each pair once. The comparisons are strict,
            // so a cell that starts at x = 10 may stand right beside one that ends there.
            for (const auto& o : cells)
                EXPECT_FALSE(r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h && o.y < r.y + r.h)
                    << "region " << i << " overlaps";
            cells.push_back(r);
            right = std::max(right, r.x + r.w + options.padding);
            bottom = std::max(bottom, r.y + r.h + options.padding);
        }
        if (!powerOfTwo) {
            // Cut down: nothing but the last region's padding past the regions.
            EXPECT_LE(w, right);
            EXPECT_LE(h, bottom);
        }
    }
}

TEST_F(SheetPackerTest, TooLargeForTheMaximumFails)
{
    PackOptions options;
    options.maxSize = 64;
    std::vector<PackedRect> out;
    int w, h;
    // A single region whose long side exceeds 64 fits neither upright nor turned.
    EXPECT_FALSE(SheetPacker::pack({{70, 10}}, options, out, w, h));
    // Each square would fit alone, but two side by side already need 80 of the 64 pixels.
    EXPECT_FALSE(SheetPacker::pack({{40, 40}, {40, 40}, {40, 40}}, options, out, w, h));
}

// The built plist read back by the engine's sprite-frame cache must rebuild every untrimmed
// image pixel for pixel, with and without rotation.
TEST_F(SheetPackerTest, EngineReaderRebuildsEveryImage)
{
    // The set mixes odd and even sizes, opaque areas at different edges, a blank image and a name
    // with a folder in it, which must come back as the frame name unchanged.
    std::vector<std::pair<std::string, Image>> images = {
        {"tall.png", patterned(20, 60, {3, 5, 9, 41}, 11)},   // tall: stored turned when rotation is on
        {"wide.png", patterned(50, 12, {10, 0, 40, 12}, 22)}, // touches the right edge
        {"full.png", patterned(16, 16, {0, 0, 16, 16}, 33)},
        {"odd.png", patterned(31, 17, {0, 4, 3, 3}, 44)},
        {"folder/blank.png", Image(12, 12)},
        // A wide and a tall bar share a small sheet only when the tall one is turned.
        {"bar_wide.png", patterned(100, 20, {0, 0, 100, 20}, 55)},
        {"bar_tall.png", patterned(20, 100, {0, 0, 20, 100}, 66)},
    };
    for (auto [rotate, powerOfTwo] : {std::pair {false, true}, {true, true}, {false, false}, {true, false}}) {
        SCOPED_TRACE(std::string(rotate ? "rotation on" : "rotation off") + (powerOfTwo ? ", power of two" : ", cut down"));
        PackOptions options;
        options.rotate = rotate;
        options.powerOfTwo = powerOfTwo;
        Image atlas;
        PlistValue plist;
        std::string error;
        ASSERT_TRUE(SpriteSheetBuilder::packSheet(images, true, options, "sheet.png", atlas, plist, error)) << error;
        std::string plistPath = m_tmp / (std::string(rotate ? "rotated" : "plain") + (powerOfTwo ? "-pot" : "") + ".plist");
        ASSERT_TRUE(FileIo::writeAtomic(plistPath, plist.toXml()));

        // The four passes use the same frame names, so frames from an earlier pass must not be
        // left to answer the lookups of this one.
        cocos2d::CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        auto* cache = cocos2d::CCSpriteFrameCache::sharedSpriteFrameCache();
        cocos2d::CCDictionary* dict = cocos2d::CCDictionary::createWithContentsOfFile(plistPath.c_str());
        ASSERT_NE(dict, nullptr);
        // No texture is needed, because only the frames' geometry is read and the pixels come from
        // the atlas in memory.
        cache->addSpriteFramesWithDictionary(dict, nullptr);

        bool anyRotated = false;
        for (const auto& [name, source] : images) {
            SCOPED_TRACE(name);
            cocos2d::CCSpriteFrame* frame = cache->spriteFrameByName(name.c_str());
            ASSERT_NE(frame, nullptr);
            const auto& rect = frame->getRectInPixels();
            const auto& offset = frame->getOffsetInPixels();
            const auto& original = frame->getOriginalSizeInPixels();
            ASSERT_EQ((int)original.width, source.width());
            ASSERT_EQ((int)original.height, source.height());
            // These are the upright width and height even for a turned frame, which covers h by w
            // on the sheet.
            int w = (int)rect.size.width, h = (int)rect.size.height;
            anyRotated = anyRotated || frame->isRotated();
            // Lower-left corner of the quad, y up, then the top row in image space.
            int left = (int)(offset.x + (original.width - w) / 2);
            // The offset runs from the image's centre to the centre of the cut, with y up. If
            // tall.png (20x60) is cut to 10x42 at 3,5, the offset is -2,4: left is -2 + 5 = 3,
            // bottom is 4 + 9 = 13, and top is 60 - 13 - 42 = 5.
            int bottom = (int)(offset.y + (original.height - h) / 2);
            int top = source.height() - bottom - h;
            for (int y = 0; y < source.height(); ++y)
                for (int x = 0; x < source.width(); ++x) {
                    int i = x - left, j = y - top;
                    uint32_t expected = source.rgba(x, y);
                    // Pixels outside the cut are not on the sheet, so they must have been
                    // transparent in the source.
                    if (i < 0 || j < 0 || i >= w || j >= h) {
                        ASSERT_EQ(expected & 0xFF, 0u) << "opaque pixel " << x << "," << y << " trimmed away";
                        continue;
                    }
                    // A turned frame is stored a quarter turn clockwise: its top row becomes the
                    // rightmost column. For a 10x42 cut, pixel 0,0 lies at 41,0 of the stored
                    // region and pixel 9,41 at 0,9.
                    int ax = (int)rect.origin.x + (frame->isRotated() ? h - 1 - j : i);
                    int ay = (int)rect.origin.y + (frame->isRotated() ? i : j);
                    // Checked before the read below, so a bad frame ends the test with a message
                    // instead of reading past the atlas.
                    ASSERT_TRUE(ax < atlas.width() && ay < atlas.height()) << "pixel " << x << "," << y << " off the sheet";
                    ASSERT_EQ(atlas.rgba(ax, ay), expected) << "pixel " << x << "," << y;
                }
        }
        // With rotation on, at least one frame must really be turned, or the turned branch above
        // would go untested; with it off, none may be.
        EXPECT_EQ(anyRotated, rotate);
    }
}
