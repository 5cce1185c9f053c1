// CCLabelAtlas: a character map of solid colour cells, from an image or a plist, drawn and
// read back.
#include <gtest/gtest.h>

#include <string>

#include "label/CCLabelAtlas.h"
#include "label_test_support.h"
#include "renderer/CCTextureCache.h"

using namespace cocos2d;
using label_test::Bitmap;
using label_test::Rgba;

namespace {

// Puts a known four-colour map on disk for the test, so a label can be checked by sampling the
// middle of its cells in a rendered frame.
class LabelAtlasRender : public label_test::LabelRender {
protected:
    void SetUp() override
    {
        LabelRender::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so this one has to
        // stop by itself.
        if (HasFatalFailure()) return;
        // '0' red, '1' green / '2' blue, '3' white: 8x8 cells, two per row.
        Bitmap map(16, 16);
        map.fill(0, 0, 8, 8, {255, 0, 0, 255});
        map.fill(8, 0, 8, 8, {0, 255, 0, 255});
        map.fill(0, 8, 8, 8, {0, 0, 255, 255});
        map.fill(8, 8, 8, 8, {255, 255, 255, 255});
        ASSERT_TRUE(map.savePng(m_dir.path("digits.png")));
        // The node is autoreleased: it lives until the base TearDown pops the pool, so m_root must
        // not be used after that.
        m_root = CCNode::create();
    }
    void TearDown() override
    {
        CCTextureCache::sharedTextureCache()->removeAllTextures();
        LabelRender::TearDown();
    }
    // Colours at the centres of the first n cells of a label at (20, 20).
    std::vector<std::string> cells(CCLabelAtlas* label, int n)
    {
        label->setPosition(CCPoint(20, 20));
        // Drops the label of an earlier call. When it is the same label, the autorelease pool
        // still holds it, so it survives to be added again.
        m_root->removeAllChildren();
        m_root->addChild(label);
        Bitmap frame = render(m_root);
        std::vector<std::string> out;
        // Cell i covers x 20 + 8i to 27 + 8i and y 20 to 27, so cell 1 is sampled at (32, 24).
        for (int i = 0; i < n; ++i) out.push_back(label_test::str(frame.at(20 + 8 * i + 4, 24)));
        return out;
    }

    label_test::Scratch m_dir;
    CCNode* m_root = nullptr;
};

} // namespace

TEST_F(LabelAtlasRender, DrawsOneCellPerCharacter)
{
    // A character's cell is its code minus that of '0', counted along the rows: '3' is cell 3,
    // second row and second column, white.
    CCLabelAtlas* label = CCLabelAtlas::create("3210", m_dir.path("digits.png").c_str(), 8, 8, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->getContentSize().equals(CCSize(32, 8)));
    EXPECT_EQ(cells(label, 4), (std::vector<std::string> {"(255,255,255)", "(0,0,255)", "(0,255,0)", "(255,0,0)"}));

    // Characters outside the map keep their place but draw nothing.
    label->setString("0x1");
    EXPECT_STREQ(label->getString(), "0x1");
    EXPECT_TRUE(label->getContentSize().equals(CCSize(24, 8)));
    EXPECT_EQ(cells(label, 3), (std::vector<std::string> {"(255,0,0)", "(0,0,0)", "(0,255,0)"}));

    label->setOpacity(128);
    // Red at opacity 128 over the black clear colour gives 255 * 128 / 255 = 128.
    EXPECT_EQ(cells(label, 1), (std::vector<std::string> {"(128,0,0)"}));
}

TEST_F(LabelAtlasRender, PlistFormAndBadInput)
{
    // firstChar 48 is '0', so "12" draws cells 1 and 2, green and blue. The texture is named
    // without a directory and is found beside the plist.
    std::string plist = m_dir.write("digits.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>version</key><integer>1</integer>
  <key>textureFilename</key><string>digits.png</string>
  <key>itemWidth</key><integer>8</integer>
  <key>itemHeight</key><integer>8</integer>
  <key>firstChar</key><integer>48</integer>
</dict></plist>)");
    CCLabelAtlas* label = CCLabelAtlas::create("12", plist.c_str());
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->getContentSize().equals(CCSize(16, 8)));
    EXPECT_EQ(cells(label, 2), (std::vector<std::string> {"(0,255,0)", "(0,0,255)"}));

    std::string incomplete = m_dir.write("bad.plist",
                                         "<plist version=\"1.0\"><dict><key>itemWidth</key>"
                                         "<integer>8</integer></dict></plist>");
    // A missing image, a plist without most keys, a missing plist and a zero cell width must each
    // still give a label that keeps its text.
    for (CCLabelAtlas* empty :
         {CCLabelAtlas::create("12", m_dir.path("none.png").c_str(), 8, 8, '0'),
          CCLabelAtlas::create("12", incomplete.c_str()), CCLabelAtlas::create("12", m_dir.path("none.plist").c_str()),
          CCLabelAtlas::create("12", m_dir.path("digits.png").c_str(), 0, 8, '0')}) {
        ASSERT_NE(empty, nullptr);
        EXPECT_STREQ(empty->getString(), "12");
        // One character more than at creation, so a label without a usable map also has to cope
        // with growing text.
        empty->setString("123");
        EXPECT_EQ(cells(empty, 1), (std::vector<std::string> {"(0,0,0)"}));
    }
}
