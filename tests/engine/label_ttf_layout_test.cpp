// TTF text without GL: font name resolution, measuring, shaping and line breaking. Fonts
// come from the system chain (DejaVu, WenQuanYi, Noto Thai), or from a font map the test
// writes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "base/CCAutoreleasePool.h"
#include "label/CCFontCache.h"
#include "label/CCFontRegistry.h"
#include "label/CCLabelTTF.h"
#include "label/CCTextLayout.h"
#include "label/CCTextRasterizer.h"
#include "label_test_support.h"
#include "platform/CCFileUtils.h"

using namespace cocos2d;

namespace {

std::string baseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

class LabelTTFLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        CCFontRegistry::sharedRegistry()->useSystemFonts();
        m_files = CCFontRegistry::sharedRegistry()->defaultFiles();
        ASSERT_TRUE(!m_files.empty() && baseName(m_files[0]) == "DejaVuSans.ttf")
            << "the system fonts of scripts/setup (fonts-dejavu-core) are not installed";
    }
    void TearDown() override
    {
        CCPoolManager::sharedPoolManager()->pop();
        CCFontRegistry::sharedRegistry()->reset();
    }

    std::vector<CCFontFace*> faces(float size) { return CCFontCache::sharedFontCache()->faces(m_files, size); }

    CCTextLayout layout(const std::string& text, float size, float wrap = 0)
    {
        CCTextLayout l;
        EXPECT_TRUE(l.layout(text, faces(size), wrap));
        return l;
    }

    // The code points each line shows.
    static std::vector<std::u32string> lineTexts(const CCTextLayout& l, const std::string& text)
    {
        std::vector<uint32_t> cps = CCTextLayout::decodeUtf8(text);
        std::vector<std::u32string> out;
        for (const CCTextLine& line : l.lines()) out.emplace_back(cps.begin() + line.begin, cps.begin() + line.end);
        return out;
    }

    float width(const std::string& text, float size) { return layout(text, size).maxLineWidth(); }

    std::vector<std::string> m_files;
};

} // namespace

TEST_F(LabelTTFLayout, ContentSizeFollowsTextAndDimensions)
{
    const int lineHeight = faces(24).front()->lineHeight();
    ASSERT_GT(lineHeight, 20);

    CCLabelTTF* hello = CCLabelTTF::create("Hello", "Arial", 24);
    ASSERT_NE(hello, nullptr);
    CCSize size = hello->getContentSize();
    EXPECT_GT(size.width, 40);
    EXPECT_FLOAT_EQ(size.height, (float)lineHeight);
    EXPECT_FLOAT_EQ(size.width, std::ceil(width("Hello", 24) - 0.01f));
    // Reproducible, and whole pixels.
    EXPECT_TRUE(CCLabelTTF::create("Hello", "Arial", 24)->getContentSize().equals(size));
    EXPECT_FLOAT_EQ(size.width, std::floor(size.width));

    struct Case {
        const char* text;
        CCSize dimensions;
        float width;  // < 0: the width of "Hello"
        float height; // in lines
    } cases[] = {
        {"Hello\nHello", CCSizeZero, -1, 2},
        {"Hello\n", CCSizeZero, -1, 2},
        {"", CCSizeZero, 0, 0},
        {"Hello", CCSize(300, 0), 300, 1},
        {"Hello", CCSize(300, 100), 300, 100.f / lineHeight},
        {"", CCSize(300, 100), 300, 100.f / lineHeight},
    };
    for (const Case& c : cases) {
        CCLabelTTF* label = CCLabelTTF::create(c.text, "Arial", 24, c.dimensions, kCCTextAlignmentCenter);
        ASSERT_NE(label, nullptr);
        CCSize s = label->getContentSize();
        EXPECT_FLOAT_EQ(s.width, c.width < 0 ? size.width : c.width) << c.text;
        EXPECT_FLOAT_EQ(s.height, c.height * lineHeight) << c.text;
    }

    // Outline and shadow are painted around the box, not in it.
    hello->enableStroke(ccc3(0, 0, 0), 3);
    hello->enableShadow(CCSize(0, -6), 255, 3);
    EXPECT_TRUE(hello->getContentSize().equals(size));
    EXPECT_GT(hello->getTextureRect().size.width, size.width + 6);

    // Changes are measured at once.
    hello->setString("Hello Hello");
    EXPECT_GT(hello->getContentSize().width, size.width * 1.8f);
    hello->setFontSize(48);
    EXPECT_FLOAT_EQ(hello->getContentSize().height, (float)faces(48).front()->lineHeight());
    const float wrap = std::ceil(width("Hello", 48)) + 4;
    hello->setDimensions(CCSize(wrap, 0));
    EXPECT_FLOAT_EQ(hello->getContentSize().width, wrap);
    EXPECT_EQ(hello->getLineCount(), 2u);
}

TEST_F(LabelTTFLayout, BoxesBeyondAnyBitmapStayBounded)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        CCSize box;
        CCSize shadowOffset;
        bool unbounded; // like any box too large for a bitmap: text at the top left, bitmap cut
    };
    const Case cases[] = {
        {"infinite box", CCSize(inf, inf), CCSizeZero, true},
        {"huge box", CCSize(1e30f, 1e30f), CCSizeZero, true},
        {"box of NaN", CCSize(NAN, NAN), CCSizeZero, false},
        {"huge negative box", CCSize(-1e30f, -inf), CCSizeZero, false},
        {"infinite shadow offset", CCSize(100, 40), CCSize(inf, -inf), true},
        {"huge finite box", CCSize(50000, 50000), CCSizeZero, true},
    };
    CCTextLayout text = layout("Hi", 24);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCTextStyle style;
        style.shadow = c.shadowOffset.width != 0;
        style.shadowOffset = c.shadowOffset;
        CCTextRasterizer raster;
        raster.arrange(text, c.box, true, true, kCCTextAlignmentLeft, kCCVerticalTextAlignmentTop, style);
        if (c.unbounded) {
            EXPECT_FALSE(raster.empty());
            EXPECT_EQ(raster.width(), 4096);
        }
        EXPECT_LE(raster.width(), 4096);
        EXPECT_LE(raster.height(), 4096);
    }
}

TEST_F(LabelTTFLayout, ShapingKernsAndStacksThaiMarks)
{
    // Kerning pairs of the face apply.
    EXPECT_LT(width("AV", 40), width("A", 40) + width("V", 40) - 1);
    // Thai vowel and tone marks sit on their consonant: no advance of their own.
    EXPECT_FLOAT_EQ(width("\xE0\xB8\x81\xE0\xB8\xB5", 30), width("\xE0\xB8\x81", 30)); // กี vs ก
    EXPECT_FLOAT_EQ(width("\xE0\xB8\x81\xE0\xB9\x88\xE0\xB8\xB5", 30), width("\xE0\xB8\x81", 30));
}

TEST_F(LabelTTFLayout, EachCharacterTakesTheFirstFaceThatHasIt)
{
    // Latin, Thai, Chinese; the Thai mark stays with its consonant.
    CCTextLayout l = layout("A\xE0\xB8\x81\xE0\xB8\xB5\xE4\xB8\xAD", 24);
    ASSERT_EQ(l.lines().size(), 1u);
    std::vector<std::string> used;
    for (const CCLaidGlyph& g : l.lines()[0].glyphs) used.push_back(baseName(g.face->path()));
    ASSERT_EQ(used.size(), 4u);
    EXPECT_EQ(used[0], "DejaVuSans.ttf");
    EXPECT_EQ(used[1], used[2]);
    EXPECT_NE(used[1], used[0]);
    EXPECT_NE(used[3], used[0]);
    EXPECT_NE(used[3], used[1]);
    for (const CCLaidGlyph& g : l.lines()[0].glyphs) EXPECT_NE(g.glyph, 0u) << "missing glyph";
}

TEST_F(LabelTTFLayout, WrapsLatinAtSpacesCjkAnywhereThaiBetweenWords)
{
    // Latin: breaks at spaces, trailing spaces do not count.
    float twoWords = std::max(width("alpha beta", 20), width("gamma delta", 20));
    CCTextLayout latin = layout("alpha beta gamma delta", 20, twoWords + 1);
    EXPECT_EQ(lineTexts(latin, "alpha beta gamma delta"),
              (std::vector<std::u32string> {U"alpha beta", U"gamma delta"}));
    for (const CCTextLine& line : latin.lines()) {
        EXPECT_LE(line.width, twoWords + 1);
        EXPECT_FALSE(line.splitsWord);
    }

    // A word longer than the line is cut between characters.
    CCTextLayout longWord = layout("abcdefghijklmnopqrstuvwxyz", 20, 60);
    EXPECT_GE(longWord.lines().size(), 4u);
    for (const CCTextLine& line : longWord.lines()) EXPECT_LE(line.width, 60.01f);
    // Every line but the last ends inside the word, and says so.
    for (size_t i = 0; i < longWord.lines().size(); ++i)
        EXPECT_EQ(i + 1 < longWord.lines().size(), longWord.lines()[i].splitsWord) << "line " << i;

    // CJK: between any two characters, but closing punctuation never starts a line.
    const std::string cjk
        = "\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B\xE4\xBA\x94\xE5\x85\xAD\xE4\xB8\x83"; // 一二三四五六七
    float oneChar = width("\xE4\xB8\x80", 20);
    CCTextLayout chinese = layout(cjk, 20, oneChar * 3 + 1);
    // (A last character alone is given company from the line above.)
    EXPECT_EQ(lineTexts(chinese, cjk), (std::vector<std::u32string> {U"一二三", U"四五", U"六七"}));
    for (const CCTextLine& line : chinese.lines()) EXPECT_FALSE(line.splitsWord) << "CJK breaks are allowed breaks";
    const std::string punct = "\xE4\xB8\x80\xE4\xBA\x8C\xE3\x80\x82\xE4\xB8\x89\xE5\x9B\x9B"; // 一二。三四
    CCTextLayout kinsoku = layout(punct, 20, oneChar * 2 + 1);
    for (const std::u32string& line : lineTexts(kinsoku, punct)) {
        ASSERT_FALSE(line.empty());
        EXPECT_NE(line[0], U'。');
    }

    // Thai has no spaces between words; lines still end at word ends.
    const std::string thai = "สวัสดีครับยินดีต้อนรับ";
    float firstTwo = std::max(width("สวัสดีครับ", 24), width("ยินดีต้อนรับ", 24));
    CCTextLayout words = layout(thai, 24, firstTwo + 1);
    EXPECT_EQ(lineTexts(words, thai), (std::vector<std::u32string> {U"สวัสดีครับ", U"ยินดีต้อนรับ"}));
    for (const CCTextLine& line : words.lines()) EXPECT_FALSE(line.splitsWord);

    // A soft hyphen (U+00AD) is where a compound may break: unbroken it draws nothing and
    // takes no room; a line that ends there shows a hyphen, counted in its width.
    const std::string compound = "Warmhalte\xC2\xADteller";
    EXPECT_FLOAT_EQ(width(compound, 20), width("Warmhalteteller", 20));
    // On one line, wrapped or not, it draws exactly what the word without it draws.
    auto drawn = [](const CCTextLayout& laid) {
        std::vector<uint32_t> glyphs;
        for (const CCTextLine& line : laid.lines())
            for (const CCLaidGlyph& glyph : line.glyphs)
                if (glyph.face && glyph.face->glyph(glyph.glyph).width > 0) glyphs.push_back(glyph.glyph);
        return glyphs;
    };
    const std::vector<uint32_t> plain = drawn(layout("Warmhalteteller", 20));
    for (float wrap : {0.f, 2 * width(compound, 20)}) {
        CCTextLayout oneLine = layout(compound, 20, wrap);
        EXPECT_EQ(oneLine.lines().size(), 1u) << wrap;
        EXPECT_EQ(drawn(oneLine), plain) << "wrap " << wrap << ": a soft hyphen drawn inside the line";
    }
    const float firstPart = width("Warmhalte-", 20);
    CCTextLayout hyphenated = layout(compound, 20, firstPart + 1);
    EXPECT_EQ(lineTexts(hyphenated, compound), (std::vector<std::u32string> {U"Warmhalte\u00AD", U"teller"}));
    ASSERT_EQ(hyphenated.lines().size(), 2u);
    EXPECT_FALSE(hyphenated.lines()[0].splitsWord);
    EXPECT_NEAR(hyphenated.lines()[0].width, firstPart, 0.5f);
    ASSERT_FALSE(hyphenated.lines()[0].glyphs.empty());
    EXPECT_EQ(hyphenated.lines()[0].glyphs.back().glyph, layout("-", 20).lines()[0].glyphs.back().glyph)
        << "the line ends in a drawn hyphen";
    EXPECT_NEAR(hyphenated.lines()[1].width, width("teller", 20), 0.5f);

    // Hard line breaks, CR LF included, and an empty line between.
    CCTextLayout hard = layout("a\r\nb\n\nc", 20);
    EXPECT_EQ(lineTexts(hard, "a\r\nb\n\nc"), (std::vector<std::u32string> {U"a", U"b", U"", U"c"}));
}

TEST_F(LabelTTFLayout, AShortLastWordIsNotLeftAloneUnderALineOfSeveral)
{
    // Wrapped just short of the whole text, the last word (or number) would stand alone on a
    // line less than half as wide as the one above: the lines are broken otherwise, as many as
    // before and none wider than the wrap width. Two words on two lines, a last word as wide as
    // the line above, or a short one nothing can join (after a word too long to share its
    // line) stay as they are, the last said to be left alone.
    struct Case {
        const char* text;
        const char* widthOf;
        std::vector<std::u32string> lines; // empty: any other lines, the last of two words or more
        bool alone;
    };
    const Case cases[] = {
        {"Tap the pan to cook the egg, then serve it up.", "Tap the pan to cook the egg, then serve it", {}, false},
        {"Unlock the oven at level 4", "Unlock the oven at level", {}, false},
        // No wrap width gives "up." company the greedy way: its line is to be the wider one.
        {"Serve the two soups up.", "Serve the two soups", {}, false},
        {"Most popular!", "popular!", {U"Most", U"popular!"}, false},
        {"Le plus populaire !", "populaire !", {U"Le plus", U"populaire !"}, false},
        {"A Supercalifragilistic dish.", "A Supercalifragilistic", {U"A Supercalifragilistic", U"dish."}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const float wrap = width(c.widthOf, 20) + 1;
        CCTextLayout laid = layout(c.text, 20, wrap);
        std::vector<std::u32string> lines = lineTexts(laid, c.text);
        EXPECT_EQ(laid.leavesAWordAlone(), c.alone);
        if (!c.lines.empty()) {
            EXPECT_EQ(lines, c.lines);
            continue;
        }
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines.back().find(U' '), std::u32string::npos) << "the last line holds two words or more";
        for (const CCTextLine& line : laid.lines()) {
            EXPECT_LE(line.width, wrap + 0.01f);
            EXPECT_FALSE(line.splitsWord);
        }
    }
}

// The same rules for texts of any length (long messages, made-up names): a paragraph of
// hundreds of lines still gives its short last word company, as many lines as before, broken
// where the widest is narrowest and the later lines the shorter; a letter under a stack of
// marks keeps its width however many there are.
TEST_F(LabelTTFLayout, LongTextsKeepTheLineRules)
{
    // 900 words, three to a line, and "x", which the line of three above has no room for.
    std::string text;
    for (int i = 0; i < 900; ++i) text += "ab ";
    text += "x";
    const float wrap = width("ab ab ab", 20) + 1;
    CCTextLayout laid = layout(text, 20, wrap);
    EXPECT_FALSE(laid.leavesAWordAlone());
    std::vector<std::u32string> expected(299, U"ab ab ab");
    expected.push_back(U"ab ab");
    expected.push_back(U"ab x");
    EXPECT_EQ(lineTexts(laid, text), expected);

    for (int marks : {3, 64, 65, 2000}) {
        std::string name = "a";
        for (int i = 0; i < marks; ++i) name += "\xCC\x81"; // U+0301 combining acute accent
        name += "b";
        CCTextLayout stacked = layout(name, 20);
        ASSERT_EQ(stacked.lines().size(), 1u) << marks;
        EXPECT_FLOAT_EQ(stacked.maxLineWidth(), width("\xC3\xA1\x62", 20)) << marks << " marks"; // áb
    }
}

// Label fitting skips the wider wrap widths at which a layout says a word is still cut: each
// must cut one when laid out, and a long made-up name must be told at once. Pictographs joined
// by zero-width joiners are one character however wide, which a line holds whole.
TEST_F(LabelTTFLayout, WiderWidthsSaidToCutAWordDoCutOne)
{
    const std::string joined = "\xC2\xA9\xE2\x80\x8D\xC2\xAE\xE2\x80\x8D\xC2\xA9"; // (c) ZWJ (R) ZWJ (c)
    const std::string cases[] = {
        std::string(60, 'x'),
        "ab " + std::string(40, 'q') + " cd",
        "\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87", // Chinese
        "x ab " + joined,
        joined + joined + " " + joined,
        "ab\xC2\xAD"
        "cd\xC2\xAD"
        "ef\xC2\xAD"
        "gh ij", // soft hyphens
    };
    auto cutsAWord = [](const CCTextLayout& l) {
        for (const CCTextLine& line : l.lines())
            if (line.splitsWord) return true;
        return false;
    };
    for (const std::string& text : cases) {
        for (float wrap : {12.f, 25.f, 40.f}) {
            const CCTextLayout narrow = layout(text, 20, wrap);
            for (float w = wrap; w < 4 * wrap; w *= 1.05f) {
                if (!narrow.splitsWordsAt(w)) continue;
                EXPECT_TRUE(cutsAWord(layout(text, 20, w))) << text << " at " << w;
            }
        }
    }
    EXPECT_TRUE(layout(cases[0], 20, 40).splitsWordsAt(120));
}

TEST_F(LabelTTFLayout, MalformedUtf8AndControlCharactersDoNotBreakLayout)
{
    std::vector<uint32_t> cps = CCTextLayout::decodeUtf8(std::string("a\xFF\xC3(b\xE2\x82", 7));
    EXPECT_EQ(cps, (std::vector<uint32_t> {'a', 0xFFFD, 0xFFFD, '(', 'b', 0xFFFD, 0xFFFD}));
    CCLabelTTF* label = CCLabelTTF::create(std::string("x\x01y\xFF", 4).c_str(), "Arial", 20);
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->getContentSize().width, 0);
    // A zero or negative size is an empty label, not a failure.
    CCLabelTTF* tiny = CCLabelTTF::create("text", "Arial", 0);
    ASSERT_NE(tiny, nullptr);
    EXPECT_TRUE(tiny->getContentSize().equals(CCSizeZero));
}

TEST_F(LabelTTFLayout, FontNamesResolveThroughTheFontMap)
{
    label_test::Scratch dir;
    const std::string dejavu = m_files[0];
    std::filesystem::create_directories(dir.path("fonts"));
    std::filesystem::copy_file(dejavu, dir.path("fonts/Game.ttf"));
    dir.write("fonts/fonts.json",
              R"({
        "Microsoft YaHei": ["fonts/Game.ttf", "fonts/missing.ttf", ")"
                  + m_files.back() + R"("],
        "Arial": ["fonts/Game.ttf"],
        "Broken": [1, 2]
    })");

    // Found through the file search paths, as the game finds it.
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    std::string oldRoot = files->getDefaultResourceRootPath();
    files->setDefaultResourceRootPath(dir.path(""));
    files->purgeCachedEntries();
    CCFontRegistry* registry = CCFontRegistry::sharedRegistry();
    registry->reset();

    std::vector<std::string> yahei = registry->filesForFont("Microsoft YaHei");
    ASSERT_EQ(yahei.size(), 2u) << "the missing file is left out";
    EXPECT_EQ(baseName(yahei[0]), "Game.ttf");
    EXPECT_EQ(yahei[1], m_files.back());
    EXPECT_TRUE(registry->isKnownFont("Microsoft YaHei"));
    EXPECT_TRUE(registry->isKnownFont("microsoft yahei"));

    // Unknown names: the default chain ("Arial"), one log line per name.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(registry->filesForFont("No Such Font"), registry->filesForFont("Arial"));
    CCLabelTTF* a = CCLabelTTF::create("x", "No Such Font", 20);
    CCLabelTTF* b = CCLabelTTF::create("x", "Broken", 20);
    std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(log.find("unknown font 'No Such Font'"), log.rfind("unknown font 'No Such Font'"));
    EXPECT_NE(log.find("unknown font 'No Such Font'"), std::string::npos);
    EXPECT_FALSE(registry->isKnownFont("No Such Font"));

    // A font file name is the font itself, backed by the default chain.
    std::vector<std::string> direct = registry->filesForFont("fonts/Game.ttf");
    ASSERT_GE(direct.size(), 1u);
    EXPECT_EQ(baseName(direct[0]), "Game.ttf");
    std::vector<std::string> absolute = registry->filesForFont(m_files.back());
    EXPECT_EQ(absolute[0], m_files.back());
    EXPECT_FALSE(registry->isKnownFont("fonts/none.ttf"));

    files->setDefaultResourceRootPath(oldRoot);
    files->purgeCachedEntries();

    // No font map at all: the system chain.
    EXPECT_FALSE(registry->loadMappingFile(dir.path("nothing.json")));
    EXPECT_EQ(registry->defaultFiles(), m_files);
    dir.write("bad.json", "{ not json");
    EXPECT_FALSE(registry->loadMappingFile(dir.path("bad.json")));
    EXPECT_EQ(registry->filesForFont("Microsoft YaHei"), m_files);
    dir.write("deep.json", "{\"Arial\": " + std::string(1000000, '['));
    EXPECT_FALSE(registry->loadMappingFile(dir.path("deep.json")));
    EXPECT_EQ(registry->filesForFont("Arial"), m_files);
}

// The game ships no font a distribution ships: the built font map names system font files,
// which are found wherever fontconfig knows them.
TEST_F(LabelTTFLayout, BareFileNamesInTheFontMapAreSystemFonts)
{
    label_test::Scratch dir;
    dir.write("map.json", R"({ "Arial": ["no-such-face.ttf", "DejaVuSans.ttf"] })");
    CCFontRegistry* registry = CCFontRegistry::sharedRegistry();
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(registry->loadMappingFile(dir.path("map.json")));
    std::string log = ::testing::internal::GetCapturedStderr();
    std::vector<std::string> arial = registry->filesForFont("Arial");
    ASSERT_EQ(arial.size(), 1u) << "a face the system does not have is left out";
    EXPECT_EQ(arial[0], m_files[0]) << "found through fontconfig, as the system chain is";
    EXPECT_NE(log.find("'no-such-face.ttf' of 'Arial' is not installed"), std::string::npos) << log;
    registry->reset();
}

TEST_F(LabelTTFLayout, HorizontalAlignmentDependsOnHowTheLabelIsMade)
{
    auto viaInit = [] {
        auto* label = new CCLabelTTF();
        label->initWithString("Hello", "Arial", 24);
        label->autorelease();
        return label;
    };
    struct Case {
        const char* made;
        CCLabelTTF* label;
        CCTextAlignment expected;
    } cases[] = {
        {"create(text, font, size)", CCLabelTTF::create("Hello", "Arial", 24), kCCTextAlignmentCenter},
        {"create()", CCLabelTTF::create(), kCCTextAlignmentLeft},
        {"initWithString(text, font, size)", viaInit(), kCCTextAlignmentLeft},
        {"create with dimensions and alignment",
         CCLabelTTF::create("Hello", "Arial", 24, CCSizeZero, kCCTextAlignmentRight), kCCTextAlignmentRight},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.label, nullptr) << c.made;
        EXPECT_EQ(c.label->getHorizontalAlignment(), c.expected) << c.made;
        EXPECT_EQ(c.label->getVerticalAlignment(), kCCVerticalTextAlignmentTop) << c.made;
    }
}

TEST_F(LabelTTFLayout, XHeightIsThatOfTheFacesLowercaseX)
{
    // DejaVu's x is 0.55 em high (1120 of 2048 units); WenQuanYi has Latin letters too; a
    // Thai-only face measures its ko kai, near the x of the Latin faces.
    std::vector<CCFontFace*> chain = faces(40);
    ASSERT_GE(chain.size(), 3u);
    EXPECT_NEAR(chain[0]->xHeight(), 40 * 1120.f / 2048, 1.0f);
    EXPECT_NEAR(faces(20)[0]->xHeight(), 20 * 1120.f / 2048, 1.0f);
    for (CCFontFace* face : chain) {
        SCOPED_TRACE(baseName(face->path()));
        EXPECT_GT(face->xHeight(), 40 * 0.4f);
        EXPECT_LT(face->xHeight(), 40 * 0.65f);
    }
}
