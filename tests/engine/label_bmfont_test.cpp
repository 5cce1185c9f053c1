// Bitmap font labels: .fnt parsing (no GL), then layout and drawing of CCLabelBMFont with a
// tiny generated font whose glyphs are solid colour blocks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "label/CCBMFontConfiguration.h"
#include "label/CCLabelBMFont.h"
#include "label_test_support.h"
#include "nodes/CCNodeRGBA.h"
#include "renderer/CCTextureCache.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;
using label_test::Bitmap;
using label_test::Rgba;

namespace {

const Rgba kInkRed = {255, 0, 0, 255};
const Rgba kInkGreen = {0, 255, 0, 255};
const Rgba kInkBlue = {0, 0, 255, 255};
const Rgba kInkBlack = {0, 0, 0, 255};

// A (red, 8x10), B (green, 8x10), C (blue, 6x10), space; line height 12; kerning A-B -2.
std::string tinyFnt(int lineHeight = 12, const std::string& page = "tiny.png")
{
    // The four paddings differ so that a mix-up of sides shows: the test expects top 1, right 2,
    // bottom 3, left 4. The page name is taken relative to the .fnt file.
    return "info face=\"Tiny Font\" size=10 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1 "
           "padding=1,2,3,4 spacing=1,1\n"
           "common lineHeight="
        + std::to_string(lineHeight)
        + " base=10 scaleW=64 scaleH=32 pages=1 packed=0\n"
          "page id=0 file=\""
        + page
        + "\"\n"
          "chars count=4\n"
          "char id=32   x=0  y=0 width=0 height=0  xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\n"
          "char id=65   x=0  y=0 width=8 height=10 xoffset=0 yoffset=1 xadvance=9 page=0 chnl=15\n"
          "char id=66   x=8  y=0 width=8 height=10 xoffset=0 yoffset=1 xadvance=9 page=0 chnl=15\n"
          "char id=67   x=16 y=0 width=6 height=10 xoffset=1 yoffset=1 xadvance=8 page=0 chnl=15\n"
          "kernings count=1\n"
          "kerning first=65 second=66 amount=-2\n";
}

// The blocks must match the rectangles in tinyFnt: A in columns 0 to 7, B in 8 to 15, C in 16 to
// 21. The function returns void because ASSERT_TRUE needs that.
void writeTinyPage(const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    Bitmap page(64, 32);
    page.fill(0, 0, 8, 10, kInkRed);
    page.fill(8, 0, 8, 10, kInkGreen);
    page.fill(16, 0, 6, 10, kInkBlue);
    ASSERT_TRUE(page.savePng(path));
}

} // namespace

TEST(BMFontConfiguration, ParsesCharsKerningPaddingAndPage)
{
    label_test::Scratch dir;
    // No page image is written here: parsing has to succeed from the text alone, and the atlas
    // name is just the page name joined to the directory of the .fnt.
    std::string fnt = dir.write("fonts/tiny.fnt", tinyFnt());
    CCBMFontConfiguration* config = CCBMFontConfiguration::create(fnt.c_str());
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getCommonHeight(), 12);
    EXPECT_EQ(config->getBase(), 10);
    EXPECT_EQ(std::string(config->getAtlasName()), dir.path("fonts/tiny.png"));
    EXPECT_EQ(config->getPadding().top, 1);
    EXPECT_EQ(config->getPadding().right, 2);
    EXPECT_EQ(config->getPadding().bottom, 3);
    EXPECT_EQ(config->getPadding().left, 4);
    // The space counts as a character although its rectangle is empty; it still carries an advance
    // of 5.
    EXPECT_EQ(config->getCharacterSet()->size(), 4u);

    const ccBMFontDef* c = config->fontDefForChar('C');
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->rect.equals(CCRect(16, 0, 6, 10)));
    EXPECT_EQ(c->xOffset, 1);
    EXPECT_EQ(c->yOffset, 1);
    EXPECT_EQ(c->xAdvance, 8);
    EXPECT_EQ(config->fontDefForChar('Z'), nullptr);
    // A kerning pair is ordered: A before B has an entry, B before A has none and gives 0.
    EXPECT_EQ(config->kerningAmount('A', 'B'), -2);
    EXPECT_EQ(config->kerningAmount('B', 'A'), 0);
    // This test has no fixture to drain the autorelease pool, so it does so itself, once config is
    // no longer needed.
    CCPoolManager::sharedPoolManager()->pop();
}

TEST(BMFontConfiguration, RefusesBrokenFiles)
{
    label_test::Scratch dir;
    const char garbage[] = "\x00\x01\x02 not a font\n";
    const char binary[] = "BMF\x03\x01\x02";
    // The text cases each leave out or spoil something a font must have: a positive line height, a
    // page, or at least one character.
    struct Case {
        const char* what;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"garbage", std::string(garbage, sizeof(garbage) - 1)},
        {"binary", std::string(binary, sizeof(binary) - 1)},
        {"no common", "page id=0 file=\"a.png\"\nchar id=65 x=0 y=0 width=1 height=1 xadvance=1\n"},
        {"zero line height", "common lineHeight=0 base=0\npage id=0 file=\"a.png\"\nchar id=65 width=1 height=1\n"},
        {"bad line height", "common lineHeight=abc\npage id=0 file=\"a.png\"\nchar id=65 width=1 height=1\n"},
        {"no page", "common lineHeight=10 base=8\nchar id=65 x=0 y=0 width=1 height=1 xadvance=1\n"},
        {"no chars", "common lineHeight=10 base=8\npage id=0 file=\"a.png\"\n"},
    };
    for (const Case& c : cases) {
        std::string path = dir.write(std::string("bad-") + c.what + ".fnt", c.content);
        EXPECT_EQ(CCBMFontConfiguration::create(path.c_str()), nullptr) << c.what;
    }
    EXPECT_EQ(CCBMFontConfiguration::create(dir.path("missing.fnt").c_str()), nullptr);
    EXPECT_EQ(CCBMFontConfiguration::create(nullptr), nullptr);

    // Lines it cannot use are skipped, the rest still loads.
    std::string tolerant = dir.write("tolerant.fnt",
                                     "common lineHeight=10 base=8\npage id=0 file=\"a.png\"\n"
                                     "char x=1\nchar id=66 x=-1 y=0 width=2 height=2\n"
                                     "char id=65 x=0 y=0 width=1 height=1 xadvance=1\n"
                                     "kerning first=65 second=\nunknown tag=1\n");
    // The first char line has no id, the one for 66 (B) has a negative x, and the kerning line has
    // no second value or amount. That leaves A and no kerning pairs.
    CCBMFontConfiguration* config = CCBMFontConfiguration::create(tolerant.c_str());
    ASSERT_NE(config, nullptr);
    EXPECT_NE(config->fontDefForChar('A'), nullptr);
    EXPECT_EQ(config->fontDefForChar('B'), nullptr);
    EXPECT_EQ(config->getKerningCount(), 0u);
    CCPoolManager::sharedPoolManager()->pop();
}

namespace {

// Offers two fonts with the same glyphs and page but line heights of 12 and 20, so a change of
// font shows in the label's height.
class LabelBMFontRender : public label_test::LabelRender {
protected:
    void SetUp() override
    {
        LabelRender::SetUp();
        if (HasFatalFailure()) return;
        // Made after the check above, so no directory is created when there is no GL view to draw
        // with.
        m_dir = std::make_unique<label_test::Scratch>();
        // If saving fails, the ASSERT inside ends that helper alone and SetUp goes on, but gtest
        // then does not run the test body.
        writeTinyPage(m_dir->path("fonts/tiny.png"));
        m_fnt = m_dir->write("fonts/tiny.fnt", tinyFnt());
        m_tallFnt = m_dir->write("fonts/tall.fnt", tinyFnt(20));
        m_root = CCNode::create();
    }
    void TearDown() override
    {
        // Parsed fonts are cached statically by the label class, so they are dropped here to keep
        // them from reaching the next test.
        CCLabelBMFont::purgeCachedData();
        CCTextureCache::sharedTextureCache()->removeAllTextures();
        LabelRender::TearDown();
    }
    // Puts the label's bottom-left corner at (x, y), so that pixel offsets can be worked out from
    // the font's metrics. The label must not be null or already have a parent.
    CCLabelBMFont* place(CCLabelBMFont* label, float x, float y)
    {
        label->setAnchorPoint(CCPointZero);
        label->setPosition(CCPoint(x, y));
        m_root->addChild(label);
        return label;
    }
    // Colour at (x, y) relative to a label placed at (40, 40).
    static Rgba at(const Bitmap& frame, int x, int y) { return frame.at(40 + x, 40 + y); }

    std::unique_ptr<label_test::Scratch> m_dir;
    std::string m_fnt, m_tallFnt;
    CCNode* m_root = nullptr;
};

} // namespace

TEST_F(LabelBMFontRender, PlacesGlyphsWithOffsetsAndKerning)
{
    CCLabelBMFont* label = place(CCLabelBMFont::create("AB", m_fnt.c_str()), 40, 40);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getString(), "AB");
    // A advances 9, the pair kerns -2, B advances 9.
    EXPECT_TRUE(label->getContentSize().equals(CCSize(16, 12)));
    // Each glyph is a child sprite tagged with its index in the text, so tag 1 is the B.
    auto* b = dynamic_cast<CCSprite*>(label->getChildByTag(1));
    ASSERT_NE(b, nullptr);
    // B starts at 9 - 2 = 7 and is 8 wide, so its centre is x 11. It lies 1 below the top of the
    // 12 px line and is 10 high, so it spans y 1 to 11, centre 6.
    EXPECT_TRUE(b->getPosition().equals(CCPoint(11, 6)));

    Bitmap frame = render(m_root);
    // Glyph rows 1..10 from the top of the 12 px line: y 1..10 from the bottom.
    EXPECT_TRUE(label_test::near(at(frame, 3, 6), kInkRed, 3));
    // A covers columns 0 to 7 and B 7 to 14. In the shared column the later glyph wins.
    EXPECT_TRUE(label_test::near(at(frame, 7, 6), kInkGreen, 3)) << "kerned onto A's last column";
    EXPECT_TRUE(label_test::near(at(frame, 14, 6), kInkGreen, 3));
    // Column 15 is inside the content width of 16 but past B's last column: the advance of 9 is
    // one more than the glyph's width.
    EXPECT_TRUE(label_test::near(at(frame, 15, 6), kInkBlack, 3));
    EXPECT_TRUE(label_test::near(at(frame, 3, 0), kInkBlack, 3));
    EXPECT_TRUE(label_test::near(at(frame, 3, 10), kInkRed, 3));
    EXPECT_TRUE(label_test::near(at(frame, 3, 11), kInkBlack, 3));

    // Characters the font lacks are skipped; the rest still kerns.
    ::testing::internal::CaptureStderr();
    label->setString("AZB");
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("no character U+005A"), std::string::npos) << log;
    // Z gets no glyph and no advance, and A and B kern as neighbours, so the size stays 9 - 2 + 9
    // = 16.
    EXPECT_EQ(label->getVisibleCharCount(), 2u);
    EXPECT_TRUE(label->getContentSize().equals(CCSize(16, 12)));
    frame = render(m_root);
    EXPECT_TRUE(label_test::near(at(frame, 7, 6), kInkGreen, 3));
}

TEST_F(LabelBMFontRender, LinesWrappingAndAlignment)
{
    CCLabelBMFont* label = place(CCLabelBMFont::create("A\nB", m_fnt.c_str()), 40, 40);
    // The width is that of the widest line, one advance of 9; the height is two lines of 12.
    EXPECT_TRUE(label->getContentSize().equals(CCSize(9, 24)));
    Bitmap frame = render(m_root);
    // The first line is the upper one, y 12 to 23, so its middle is at 18; the second line fills y
    // 0 to 11.
    EXPECT_TRUE(label_test::near(at(frame, 3, 18), kInkRed, 3));
    EXPECT_TRUE(label_test::near(at(frame, 3, 6), kInkGreen, 3));

    // Width: breaks at the space.
    label->setString("AB AB");
    // Each AB is 16 wide and the space 5, 37 in all, so a width of 20 gives two lines. The space
    // at the break is not counted, which leaves 16.
    label->setWidth(20);
    EXPECT_TRUE(label->getContentSize().equals(CCSize(16, 24)));
    label->setWidth(kCCLabelAutomaticWidth);
    EXPECT_TRUE(label->getContentSize().equals(CCSize(37, 12)));

    // Without spaces: anywhere.
    label->setString("ABCABC");
    label->setLineBreakWithoutSpace(true);
    // A, B and C together take 9 + 7 + 8 = 24, too wide for 20. Filling the lines gives AB, CA and
    // BC, 16, 17 and 17 wide, so three lines of 12.
    label->setWidth(20);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 36);
    EXPECT_LE(label->getContentSize().width, 20);

    // Lines align within the widest one.
    label->setWidth(kCCLabelAutomaticWidth);
    label->setString("AAA\nC");
    struct Case {
        CCTextAlignment alignment;
        // The line with C is 8 wide against 27, which leaves 19 to share out: none of it to the
        // left, half (9.5, expected at pixel 9) when centred, or all 19.
        int cLeft; // C's first column (xoffset 1)
    } cases[] = {{kCCTextAlignmentLeft, 1}, {kCCTextAlignmentCenter, 1 + 9}, {kCCTextAlignmentRight, 1 + 19}};
    for (const Case& c : cases) {
        label->setAlignment(c.alignment);
        EXPECT_FLOAT_EQ(label->getContentSize().width, 27);
        frame = render(m_root);
        EXPECT_TRUE(label_test::near(at(frame, c.cLeft, 6), kInkBlue, 3)) << c.alignment;
        // The column before C must be black, which pins its left edge to the exact pixel.
        EXPECT_TRUE(label_test::near(at(frame, c.cLeft - 1, 6), kInkBlack, 3)) << c.alignment;
    }
}

TEST_F(LabelBMFontRender, ColourAndOpacityReachEveryGlyph)
{
    CCNodeRGBA* parent = CCNodeRGBA::create();
    // Without this flag the parent's opacity would not reach the label.
    parent->setCascadeOpacityEnabled(true);
    m_root->addChild(parent);
    CCLabelBMFont* label = CCLabelBMFont::create("AB", m_fnt.c_str());
    label->setAnchorPoint(CCPointZero);
    label->setPosition(CCPoint(40, 40));
    parent->addChild(label);

    label->setColor(ccc3(255, 0, 255));
    parent->setOpacity(128);
    EXPECT_EQ(label->getDisplayedOpacity(), 128);
    Bitmap frame = render(m_root);
    // Tint and opacity multiply the glyph's own colour: red times magenta stays red, and at
    // opacity 128 over black it reads 128.
    EXPECT_TRUE(label_test::near(at(frame, 3, 6), {128, 0, 0, 255}, 4)) << label_test::str(at(frame, 3, 6));
    EXPECT_TRUE(label_test::near(at(frame, 12, 6), {0, 0, 0, 255}, 4)) << "green times magenta";

    // Glyphs made later get the label's colour too.
    label->setString("ABA");
    frame = render(m_root);
    // The second A starts at 9 - 2 + 9 = 16, as B before A does not kern, so column 19 is inside
    // it.
    EXPECT_TRUE(label_test::near(at(frame, 19, 6), {128, 0, 0, 255}, 4)) << label_test::str(at(frame, 19, 6));
}

TEST_F(LabelBMFontRender, BrokenFontsGiveEmptyLabels)
{
    // This font parses well and fails only when its page is loaded, unlike the missing and garbage
    // ones.
    std::string noPage = m_dir->write("fonts/nopage.fnt", tinyFnt(12, "absent.png"));
    std::string garbage = m_dir->write("fonts/garbage.fnt", "not a font at all");
    for (const std::string& fnt : {m_dir->path("fonts/missing.fnt"), noPage, garbage}) {
        CCLabelBMFont* label = CCLabelBMFont::create("AB", fnt.c_str());
        ASSERT_NE(label, nullptr) << fnt;
        EXPECT_STREQ(label->getString(), "AB");
        EXPECT_EQ(label->getVisibleCharCount(), 0u);
        EXPECT_TRUE(label->getContentSize().equals(CCSizeZero));
        // Text and colour changes must also work on a label that has no font.
        label->setString("ABC");
        label->setColor(ccRED);
        place(label, 40, 40);
    }
    EXPECT_NE(CCLabelBMFont::create(), nullptr);
    Bitmap frame = render(m_root);
    // An empty box means that no pixel differs from the black clear colour, so none of the labels
    // placed above drew anything.
    EXPECT_TRUE(label_test::boundsOf(frame, [](Rgba c) { return c.r + c.g + c.b > 0; }).empty());

    // Another font file: metrics follow; a broken one keeps the current font.
    CCLabelBMFont* label = CCLabelBMFont::create("A", m_fnt.c_str());
    label->setFntFile(m_tallFnt.c_str());
    EXPECT_STREQ(label->getFntFile(), m_tallFnt.c_str());
    EXPECT_FLOAT_EQ(label->getContentSize().height, 20);
    // The height stays at 20 and the glyph stays visible, so the new file has to prove usable
    // before the old font is let go.
    label->setFntFile(garbage.c_str());
    EXPECT_FLOAT_EQ(label->getContentSize().height, 20);
    EXPECT_EQ(label->getVisibleCharCount(), 1u);
}
