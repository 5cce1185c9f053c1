// TTF labels drawn through the real renderer and read back: plain, outlined and shadowed
// text, alignment inside a text box, tint and opacity, text changes.
#include <gtest/gtest.h>

#include <string>

#include "label/CCFontCache.h"
#include "label/CCFontRegistry.h"
#include "label/CCGlyphAtlas.h"
#include "label/CCGlyphTextures.h"
#include "label/CCLabelCache.h"
#include "label/CCLabelTTF.h"
#include "label_test_support.h"
#include "nodes/CCNode.h"
#include "renderer/ccGLStateCache.h"

using namespace cocos2d;
using label_test::Bitmap;
using label_test::Box;
using label_test::Rgba;

namespace {

class LabelTTFRender : public label_test::LabelRender {
protected:
    // A label with its lower-left corner at (x, y).
    CCLabelTTF* place(CCLabelTTF* label, float x, float y)
    {
        label->setAnchorPoint(CCPointZero);
        label->setPosition(CCPoint(x, y));
        m_root->addChild(label);
        return label;
    }
    void SetUp() override
    {
        LabelRender::SetUp();
        m_root = CCNode::create();
    }
    Bitmap draw(Rgba clear = {0, 0, 0, 255}) { return render(m_root, clear); }

    static bool lit(Rgba c) { return c.r + c.g + c.b > 3 * 60; }

    CCNode* m_root = nullptr;
};

// The run of pixels on row y, from the left, as colour classes: '.' background, 'W' white,
// 'R' red, 'K' black, '?' other.
std::string scanRow(const Bitmap& frame, int y, int x0, int x1, Rgba background)
{
    std::string out;
    for (int x = x0; x < x1; ++x) {
        Rgba c = frame.at(x, y);
        char k = '?';
        if (label_test::near(c, background, 24))
            k = '.';
        else if (label_test::near(c, {255, 255, 255, 255}, 60))
            k = 'W';
        else if (c.r > 150 && c.g < 90 && c.b < 90)
            k = 'R';
        else if (c.r < 40 && c.g < 40 && c.b < 40)
            k = 'K';
        // Collapse repeats: the order of colours matters, not their widths.
        if (out.empty() || out.back() != k) out += k;
    }
    return out;
}

} // namespace

TEST_F(LabelTTFRender, PlainTextStaysInsideItsBox)
{
    CCLabelTTF* label = place(CCLabelTTF::create("Hello", "Arial", 40), 20, 100);
    Bitmap frame = draw();
    Box ink = label_test::boundsOf(frame, lit);
    ASSERT_FALSE(ink.empty());
    CCSize size = label->getContentSize();
    EXPECT_GE(ink.x0, 20 - 2);
    EXPECT_LE(ink.x1, 20 + size.width + 2);
    EXPECT_GE(ink.y0, 100 - 1);
    EXPECT_LE(ink.y1, 100 + size.height + 1);
    EXPECT_GT(ink.width(), size.width * 0.85f);
    // The cap height of 40 px text, roughly.
    EXPECT_GT(ink.height(), 25);
    // Fully covered pixels are white.
    Box white = label_test::boundsOf(frame, [](Rgba c) { return c.r > 250 && c.g > 250 && c.b > 250; });
    EXPECT_FALSE(white.empty());
}

TEST_F(LabelTTFRender, OutlineSurroundsTheGlyphs)
{
    CCLabelTTF* plain = place(CCLabelTTF::create("I", "Arial", 64), 40, 100);
    CCLabelTTF* outlined = place(CCLabelTTF::create("I", "Arial", 64), 140, 100);
    outlined->enableStroke(ccc3(255, 0, 0), 3);
    EXPECT_TRUE(outlined->getContentSize().equals(plain->getContentSize()));
    Bitmap frame = draw();

    int midY = 100 + (int)plain->getContentSize().height / 2;
    EXPECT_EQ(scanRow(frame, midY, 0, 128, {0, 0, 0, 255}).find_first_not_of(".W?"), std::string::npos);
    std::string row = scanRow(frame, midY, 128, 256, {0, 0, 0, 255});
    // background, red outline, white stem, red outline, background (soft edges between)
    std::string core;
    for (char c : row)
        if (c != '?') core += c;
    EXPECT_EQ(core, ".RWR.") << row;

    Box plainInk = label_test::boundsOf(frame, [](Rgba c) { return c.r > 60; });
    Box stem, outline;
    for (int x = 0; x < 256; ++x) {
        Rgba c = frame.at(x, midY);
        if (c.r <= 60) continue;
        Box& b = x < 128 ? stem : outline;
        b.x0 = std::min(b.x0, x);
        b.x1 = std::max(b.x1, x);
    }
    ASSERT_FALSE(plainInk.empty());
    // 3 px of outline on each side.
    EXPECT_NEAR(outline.x1 - outline.x0, stem.x1 - stem.x0 + 6, 2);
}

TEST_F(LabelTTFRender, ShadowFallsAtItsOffset)
{
    const Rgba blue = {60, 90, 200, 255};
    CCLabelTTF* sharp = place(CCLabelTTF::create("I", "Arial", 64), 40, 100);
    sharp->enableShadow(CCSize(5, -5), 1.f, 0);
    // Opacity on the 0..255 scale, as the game passes it, and a blur.
    CCLabelTTF* soft = place(CCLabelTTF::create("I", "Arial", 64), 150, 100);
    soft->enableShadow(CCSize(5, -5), 255, 3);
    Bitmap frame = draw(blue);

    int midY = 100 + (int)sharp->getContentSize().height / 2;
    // The stem is white; right of it the sharp shadow shows black, then the background.
    std::string row = scanRow(frame, midY, 0, 128, blue);
    std::string core;
    for (char c : row)
        if (c != '?') core += c;
    EXPECT_EQ(core, ".WK.") << row;
    // The blurred shadow darkens the same place, less deeply, and fades out.
    int stemRight = 128;
    while (stemRight < 256 && frame.at(stemRight, midY).r < 200) ++stemRight;
    while (stemRight < 256 && frame.at(stemRight + 1, midY).r >= 200) ++stemRight;
    ASSERT_LT(stemRight, 240);
    EXPECT_LT(frame.at(stemRight + 3, midY).b, 120);
    EXPECT_TRUE(label_test::near(frame.at(stemRight + 20, midY), blue, 6));
    // Below the stem's foot the shadow goes on for 5 px (sharp shadow: exactly black).
    Box stem = label_test::boundsOf(frame, [](Rgba c) { return c.r > 200; });
    Box shadow = label_test::boundsOf(frame, [](Rgba c) { return c.r < 20; });
    ASSERT_FALSE(stem.empty());
    ASSERT_FALSE(shadow.empty());
    EXPECT_NEAR(stem.y0 - shadow.y0, 5, 3) << "the soft shadow reaches a little further";
    // The blurred one has soft edges: some pixels between black and the background.
    int between = 0;
    for (int x = 128; x < 256; ++x) {
        Rgba c = frame.at(x, midY);
        if (c.r < 60 && c.b > 20 && c.b < 180) ++between;
    }
    EXPECT_GE(between, 2);
}

TEST_F(LabelTTFRender, TextBoxAlignment)
{
    struct Case {
        CCTextAlignment h;
        CCVerticalTextAlignment v;
    } cases[] = {
        {kCCTextAlignmentLeft, kCCVerticalTextAlignmentTop},
        {kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter},
        {kCCTextAlignmentRight, kCCVerticalTextAlignmentBottom},
        {kCCTextAlignmentRight, kCCVerticalTextAlignmentTop},
        {kCCTextAlignmentLeft, kCCVerticalTextAlignmentBottom},
    };
    const float bx = 28, by = 68, bw = 200, bh = 120;
    for (const Case& c : cases) {
        m_root->removeAllChildren();
        CCLabelTTF* label = place(CCLabelTTF::create("HH", "Arial", 32, CCSize(bw, bh), c.h, c.v), bx, by);
        EXPECT_TRUE(label->getContentSize().equals(CCSize(bw, bh)));
        Bitmap frame = draw();
        Box ink = label_test::boundsOf(frame, lit);
        ASSERT_FALSE(ink.empty());
        const std::string what = "h=" + std::to_string(c.h) + " v=" + std::to_string(c.v);
        if (c.h == kCCTextAlignmentLeft) {
            EXPECT_NEAR(ink.x0, bx, 5) << what;
        }
        if (c.h == kCCTextAlignmentCenter) {
            EXPECT_NEAR(ink.centerX(), bx + bw / 2, 2) << what;
        }
        if (c.h == kCCTextAlignmentRight) {
            EXPECT_NEAR(ink.x1 + 1, bx + bw, 5) << what;
        }
        // "H" has no descender: the baseline sits a descender's height above the line bottom.
        if (c.v == kCCVerticalTextAlignmentTop) {
            EXPECT_NEAR(ink.y1 + 1, by + bh, 12) << what;
        }
        if (c.v == kCCVerticalTextAlignmentCenter) {
            EXPECT_NEAR(ink.centerY(), by + bh / 2, 6) << what;
        }
        if (c.v == kCCVerticalTextAlignmentBottom) {
            EXPECT_NEAR(ink.y0, by, 12) << what;
        }
        EXPECT_GE(ink.x0, bx - 1);
        EXPECT_LE(ink.x1, bx + bw);
        EXPECT_GE(ink.y0, by - 1);
        EXPECT_LE(ink.y1, by + bh);
    }

    // Wrapped lines are aligned one by one: centred lines share their centre.
    m_root->removeAllChildren();
    float firstLine = CCLabelTTF::create("HHHHHH", "Arial", 24)->getContentSize().width;
    CCLabelTTF* wrapped
        = place(CCLabelTTF::create("HHHHHH HH", "Arial", 24, CCSize(firstLine + 4, 0), kCCTextAlignmentCenter), bx, by);
    ASSERT_EQ(wrapped->getLineCount(), 2u);
    Bitmap frame = draw();
    float lineHeight = wrapped->getContentSize().height / 2;
    Box all = label_test::boundsOf(frame, [](Rgba c) { return c.r > 60; });
    Box lower;
    for (int y = (int)by; y < (int)(by + lineHeight); ++y)
        for (int x = 0; x < 256; ++x)
            if (frame.at(x, y).r > 60) {
                lower.x0 = std::min(lower.x0, x);
                lower.x1 = std::max(lower.x1, x);
                lower.y0 = std::min(lower.y0, y);
                lower.y1 = std::max(lower.y1, y);
            }
    ASSERT_FALSE(lower.empty());
    EXPECT_NEAR(lower.centerX(), all.centerX(), 2);
    EXPECT_LT(lower.width(), all.width() / 2);
}

TEST_F(LabelTTFRender, TintOpacityAndTextChanges)
{
    CCLabelTTF* label = place(CCLabelTTF::create("A", "Arial", 48), 20, 100);
    Bitmap before = draw();
    int narrow = label_test::boundsOf(before, lit).width();

    label->setString("AAAA");
    label->setColor(ccc3(255, 0, 0));
    Bitmap after = draw();
    Box red = label_test::boundsOf(after, [](Rgba c) { return c.r > 200; });
    EXPECT_GT(red.width(), narrow * 3);
    EXPECT_TRUE(label_test::boundsOf(after, [](Rgba c) { return c.g > 10 || c.b > 10; }).empty());

    label->setColor(ccWHITE);
    label->setOpacity(128);
    label->setFontFillColor(ccc3(0, 255, 0));
    Bitmap faded = draw();
    int brightest = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) brightest = std::max(brightest, faded.at(x, y).g);
    EXPECT_NEAR(brightest, 128, 3);
    EXPECT_TRUE(label_test::boundsOf(faded, [](Rgba c) { return c.r > 10; }).empty());

    // Nothing to draw, nothing drawn.
    label->setString("");
    EXPECT_TRUE(label_test::boundsOf(draw(), lit).empty());
}

TEST_F(LabelTTFRender, LabelsShareTheGlyphAtlasAndSurviveItsStartingOver)
{
    CCLabelTTF* score = place(CCLabelTTF::create("Score 1", "Arial", 32), 10, 180);
    CCLabelTTF* title = place(CCLabelTTF::create("Level", "Arial", 32), 10, 60);
    title->enableStroke(ccc3(255, 0, 0), 2);
    title->enableShadow(CCSize(3, -3), 1.f, 2);
    ccResetNumberOfDraws();
    Bitmap first = draw();
    // The plain label's glyphs come from the atlas page and the outlined, shadowed one's
    // picture from the label cache: one draw call each, however many glyphs and layers.
    EXPECT_EQ(ccGetNumberOfDraws(), 2u);
    ASSERT_NE(score->getTexture(), nullptr);
    EXPECT_EQ(score->getTexture(), title->getTexture());

    // A new text is new quads, not a new texture.
    CCTexture2D* atlas = score->getTexture();
    int before = label_test::boundsOf(first, lit).width();
    score->setString("Score 1000000");
    Bitmap longer = draw();
    EXPECT_EQ(score->getTexture(), atlas);
    EXPECT_GT(label_test::boundsOf(longer, lit).width(), before);

    // Filled up, the atlas starts over; the labels draw exactly as before.
    std::vector<CCFontFace*> big
        = CCFontCache::sharedFontCache()->faces(CCFontRegistry::sharedRegistry()->filesForFont("Arial"), 200);
    ASSERT_FALSE(big.empty());
    const unsigned int generation = CCGlyphAtlas::generation();
    CCGlyphVariant blurred {CCGlyphVariant::Shadow, 4 * 64, 8};
    for (uint32_t glyph = 1; glyph < 5000 && CCGlyphAtlas::generation() == generation; ++glyph)
        CCGlyphAtlas::sharedGlyphAtlas()->find(big.front(), glyph, blurred);
    EXPECT_NE(CCGlyphAtlas::generation(), generation);
    Bitmap again = draw();
    EXPECT_EQ(again.data(), longer.data());
    // As after the GL context's textures were dropped.
    CCGlyphTextures::purge();
    EXPECT_EQ(draw().data(), longer.data());
}

TEST_F(LabelTTFRender, DecoratedLabelsDrawTheSameFromTheirPictures)
{
    // A decorated label draws its picture from the label cache; with the cache off it draws
    // its layers. Both must look the same, tinted, flipped and in a text box too.
    auto largestDifference = [](Bitmap& a, Bitmap& b) {
        int worst = 0;
        for (size_t i = 0; i < a.data().size(); ++i) worst = std::max(worst, std::abs(a.data()[i] - b.data()[i]));
        return worst;
    };
    struct Cache {
        explicit Cache(bool on) { CCLabelCache::setEnabled(on); }
        ~Cache() { CCLabelCache::setEnabled(true); }
    };
    auto layersOf = [&](Rgba clear) {
        Cache off(false);
        return draw(clear);
    };
    struct Case {
        const char* name;
        bool stroke, shadow;
        ccColor3B tint;
        bool flipX, flipY;
        CCSize box;
        float x;
        // On whole pixels the two differ by rounding only. Between pixels the picture is
        // filtered once where the layers were filtered one by one: edges differ a little.
        int tolerance;
    } cases[] = {
        {"outline", true, false, ccWHITE, false, false, CCSizeZero, 20, 3},
        {"blurred shadow", false, true, ccWHITE, false, false, CCSizeZero, 20, 3},
        {"both, tinted", true, true, ccc3(255, 120, 40), false, false, CCSizeZero, 20, 3},
        {"both, flipped", true, true, ccWHITE, true, true, CCSizeZero, 20, 3},
        {"both, two lines in a box", true, true, ccWHITE, false, false, CCSize(120, 90), 20, 3},
        {"both, between pixels", true, true, ccWHITE, false, false, CCSize(120, 90.5f), 20.5f, 24},
    };
    const Rgba blue = {60, 90, 200, 255};
    for (const Case& c : cases) {
        m_root->removeAllChildren();
        CCLabelTTF* label
            = place(CCLabelTTF::create("Ag 42 Ag 42", "Arial", 28, c.box, kCCTextAlignmentCenter), c.x, 80);
        label->setFontFillColor(ccc3(254, 248, 219));
        if (c.stroke) label->enableStroke(ccc3(166, 40, 40), 2);
        if (c.shadow) label->enableShadow(CCSize(2, -4), 255, 3);
        label->setColor(c.tint);
        label->setFlipX(c.flipX);
        label->setFlipY(c.flipY);
        Bitmap picture = draw(blue);
        Bitmap layers = layersOf(blue);
        ASSERT_FALSE(label_test::boundsOf(picture, lit).empty()) << c.name;
        EXPECT_LE(largestDifference(layers, picture), c.tolerance) << c.name;
        EXPECT_EQ(draw(blue).data(), picture.data()) << c.name << ": the picture is kept";

        // A new text shows at once, in a repainted picture.
        label->setString("Zz 77");
        Bitmap changed = draw(blue);
        EXPECT_GT(largestDifference(changed, picture), 100) << c.name;
        Bitmap changedLayers = layersOf(blue);
        EXPECT_LE(largestDifference(changed, changedLayers), c.tolerance) << c.name;

        // Fading draws the layers, each faded on its own, as before.
        label->setOpacity(128);
        Bitmap faded = draw(blue);
        EXPECT_EQ(faded.data(), layersOf(blue).data()) << c.name;
        label->setOpacity(255);
    }

    // Pictures come back after the GL objects were dropped, and after the glyph atlas
    // started over.
    Bitmap before = draw(blue);
    CCLabelCache::purgeSharedLabelCache();
    CCGlyphTextures::purge();
    Bitmap again = draw(blue);
    EXPECT_LE(largestDifference(before, again), 0);
}

TEST_F(LabelTTFRender, ChangingTextLooksLikeAFreshLabel)
{
    // A decorated label whose text keeps changing repaints only the glyphs that changed in
    // the picture it keeps; after every change it must look exactly like a label made with
    // that text. The steps cover a digit changing at the end and in the middle, ink one
    // column wider or narrower ("1" and "7"), a scaled label, glyphs added and removed, two
    // lines, Chinese and Thai (marks stacked on their consonant), and the label cache
    // starting over.
    struct Case {
        const char* name;
        CCSize box;
        CCTextAlignment align;
        std::vector<std::string> texts;
        float scale = 1.f;
    } cases[] = {
        {"counter",
         CCSizeZero,
         kCCTextAlignmentLeft,
         {"Coins 1231", "Coins 1232", "Coins 1237", "Coins 1231", "Coins 1240", "Coins 1249"}},
        {"counter, scaled",
         CCSizeZero,
         kCCTextAlignmentLeft,
         {"Coins 1231", "Coins 1232", "Coins 1237", "Coins 1231", "Coins 1240", "Coins 1249"},
         1.3f},
        {"middle", CCSizeZero, kCCTextAlignmentCenter, {"Ag 42 Ag", "Ag 47 Ag", "Ag 41 Ag", "Ag 42 Ag"}},
        {"growing in a box",
         CCSize(200, 50),
         kCCTextAlignmentLeft,
         {"Score 98", "Score 99", "Score 100", "Score 7", "Score 101", "Score 1011"}},
        {"two lines",
         CCSize(150, 90),
         kCCTextAlignmentCenter,
         {"Level 3\nCoins 15", "Level 3\nCoins 16", "Level 4\nCoins 16", "Level 4\nCoins 17"}},
        {"Chinese",
         CCSizeZero,
         kCCTextAlignmentLeft,
         {"\xE9\x87\x91\xE5\xB8\x81 41", "\xE9\x87\x91\xE5\xB8\x81 42", "\xE9\x87\x91\xE5\xB8\x81 47",
          "\xE9\x87\x91\xE5\xB8\x81 48"}},
        {"Thai",
         CCSizeZero,
         kCCTextAlignmentLeft,
         {"\xE0\xB8\x84\xE0\xB8\xB0\xE0\xB9\x81\xE0\xB8\x99\xE0\xB8\x99 12",
          "\xE0\xB8\x84\xE0\xB8\xB0\xE0\xB9\x81\xE0\xB8\x99\xE0\xB8\x99 13", "\xE0\xB8\x81\xE0\xB9\x88\xE0\xB8\xB5 13",
          "\xE0\xB8\x81\xE0\xB9\x88\xE0\xB8\xB5 17"}},
    };
    const Rgba blue = {60, 90, 200, 255};
    for (const Case& c : cases) {
        auto make = [&](const std::string& text) {
            CCLabelTTF* label = place(CCLabelTTF::create(text.c_str(), "Arial", 28, c.box, c.align), 12, 90);
            label->setFontFillColor(ccc3(254, 248, 219));
            label->enableStroke(ccc3(166, 40, 40), 1.5f);
            label->enableShadow(CCSize(2, -5), 255, 3);
            label->setScale(c.scale);
            return label;
        };
        m_root->removeAllChildren();
        CCLabelTTF* label = make(c.texts.front());
        draw(blue);
        for (size_t step = 1; step < c.texts.size(); ++step) {
            label->setString(c.texts[step].c_str());
            // Once with the label cache started over: the slot is gone, the kept picture not.
            if (step == 2) CCLabelCache::purgeSharedLabelCache();
            Bitmap changed = draw(blue);
            label->setVisible(false);
            CCLabelTTF* fresh = make(c.texts[step]);
            Bitmap expected = draw(blue);
            fresh->removeFromParent();
            label->setVisible(true);
            ASSERT_FALSE(label_test::boundsOf(expected, lit).empty()) << c.name;
            EXPECT_EQ(changed.data(), expected.data()) << c.name << ", step " << step << ": " << c.texts[step];
        }
    }
}

TEST_F(LabelTTFRender, LabelCacheSlotsGrowAndPagesStartOverOnlyWhenUsed)
{
    CCLabelCache::purgeSharedLabelCache();
    CCLabelCache* cache = CCLabelCache::sharedLabelCache();
    std::vector<uint8_t> picture(300 * 60 * 4, 255);
    CCLabelCache::Slot slot;
    ASSERT_TRUE(cache->store(picture.data(), 100, 40, slot));
    const CCLabelCache::Slot first = slot;
    const int firstWidth = cache->width(0);
    EXPECT_EQ(cache->pageCount(), 1);
    // A text grown by a little keeps its slot; a much larger picture gets another.
    ASSERT_TRUE(cache->store(picture.data(), 110, 42, slot));
    EXPECT_EQ(slot.x, first.x);
    EXPECT_EQ(slot.y, first.y);
    EXPECT_EQ(slot.width, 110);
    ASSERT_TRUE(cache->store(picture.data(), 300, 60, slot));
    EXPECT_FALSE(slot.x == first.x && slot.y == first.y);
    EXPECT_TRUE(cache->isValid(first));

    // Filled with pictures in use, the first page grows (its slots kept) up to its limit,
    // then more pages come, up to theirs; then the cache refuses more and drops nothing.
    std::vector<CCLabelCache::Slot> slots;
    for (CCLabelCache::Slot fresh; cache->store(picture.data(), 300, 60, fresh); fresh = CCLabelCache::Slot()) {
        slots.push_back(fresh);
        ASSERT_LT(slots.size(), 100000u);
    }
    EXPECT_GT(cache->width(0), firstWidth);
    EXPECT_TRUE(cache->isValid(first));
    // Full for new pictures, a page still has rows for its own labels that outgrow their
    // slots: such a label stays on its page.
    CCLabelCache::Slot grown = first;
    ASSERT_TRUE(cache->store(picture.data(), 200, 50, grown));
    EXPECT_EQ(grown.page, 0);
    EXPECT_FALSE(grown.x == first.x && grown.y == first.y);
    EXPECT_EQ(cache->pageCount(), CCLabelCache::kMaxPages);
    for (int page = 1; page < cache->pageCount(); ++page) EXPECT_EQ(cache->width(page), CCLabelCache::kPageSize);
    // Slots stored before the first page grew are kept, on the first page.
    for (const CCLabelCache::Slot& s : slots) ASSERT_TRUE(cache->isValid(s));
    EXPECT_EQ(slots.front().page, 0);
    const CCLabelCache::Slot onFirstPage = slots.front();
    const CCLabelCache::Slot last = slots.back();
    ASSERT_TRUE(cache->isValid(last));
    ASSERT_TRUE(cache->isValid(onFirstPage));
    ASSERT_EQ(onFirstPage.page, 0);
    ASSERT_EQ(last.page, CCLabelCache::kMaxPages - 1);
    const unsigned int generation = CCLabelCache::generation();
    CCLabelCache::Slot refused;
    EXPECT_FALSE(cache->store(picture.data(), 300, 60, refused));
    EXPECT_EQ(CCLabelCache::generation(), generation);

    // A page starts over once its pictures have been drawn 30 times each on average (painting
    // them again is paid for by then): the last page, alone.
    for (const CCLabelCache::Slot& s : slots)
        for (int i = 0; i < (s.page == last.page ? 29 : 5); ++i) cache->noteUse(s);
    EXPECT_FALSE(cache->store(picture.data(), 300, 60, refused)) << "every page is still fresh";
    for (const CCLabelCache::Slot& s : slots)
        if (s.page == last.page) cache->noteUse(s);
    CCLabelCache::Slot fresh;
    ASSERT_TRUE(cache->store(picture.data(), 300, 60, fresh));
    EXPECT_NE(CCLabelCache::generation(), generation);
    EXPECT_EQ(fresh.page, last.page);
    EXPECT_FALSE(cache->isValid(last));
    EXPECT_TRUE(cache->isValid(onFirstPage));
    EXPECT_TRUE(cache->isValid(fresh));
    EXPECT_EQ(cache->totalBytes(),
              (unsigned long)CCLabelCache::kMaxPages * CCLabelCache::kPageSize * CCLabelCache::kPageSize * 4);
    CCLabelCache::purgeSharedLabelCache();
}

TEST_F(LabelTTFRender, ManyDecoratedLabelsDrawOncePerLabelCachePage)
{
    // More outlined and shadowed labels than one page holds: each still draws its one quad
    // from its picture, and the frame costs a draw per page, not per label or per change of
    // page along the drawing order (the labels painted before the first page grew keep their
    // pictures on it); it looks as their layers do (on whole pixels the two differ by
    // rounding only, which adds up where many labels lie over one another).
    struct Case {
        int count;
        int fontSize;
        int minPages;
        int worstDifference;
    };
    for (const Case& c : {Case {240, 40, 2, 3}, Case {800, 24, 2, 4}}) {
        SCOPED_TRACE(c.count);
        CCLabelCache::purgeSharedLabelCache();
        m_root->removeAllChildren();
        std::vector<CCLabelTTF*> labels;
        for (int i = 0; i < c.count; ++i) {
            std::string text = "Coins " + std::to_string(1000000 + i * 7919) + " of " + std::to_string(i);
            CCLabelTTF* label = place(CCLabelTTF::create(text.c_str(), "Arial", (float)c.fontSize),
                                      (float)(i % 7) * 9 - 40, (float)(i % 23) * 9);
            label->setFontFillColor(ccc3(254, 248, 219));
            label->enableStroke(ccc3(166, 40, 40), 2);
            label->enableShadow(CCSize(2, -4), 255, 3);
            labels.push_back(label);
        }
        const Rgba blue = {60, 90, 200, 255};
        // The first frames paint the pictures (the first page grows on the way).
        for (int i = 0; i < 3; ++i) draw(blue);
        ccResetNumberOfDraws();
        draw(blue);
        CCLabelCache* cache = CCLabelCache::sharedLabelCache();
        ASSERT_GE(cache->pageCount(), c.minPages);
        EXPECT_EQ(ccGetNumberOfDraws(), (unsigned int)cache->pageCount());
        // Texts grown past their slots keep their labels on their pages.
        for (int i = 0; i < c.count; i += 40)
            labels[(size_t)i]->setString((std::string(labels[(size_t)i]->getString()) + " and more").c_str());
        draw(blue);
        ccResetNumberOfDraws();
        Bitmap picture = draw(blue);
        EXPECT_EQ(ccGetNumberOfDraws(), (unsigned int)cache->pageCount());

        CCLabelCache::setEnabled(false);
        Bitmap layers = draw(blue);
        CCLabelCache::setEnabled(true);
        int worst = 0;
        for (size_t i = 0; i < picture.data().size(); ++i)
            worst = std::max(worst, std::abs(picture.data()[i] - layers.data()[i]));
        EXPECT_LE(worst, c.worstDifference);
    }
    CCLabelCache::purgeSharedLabelCache();
}

TEST_F(LabelTTFRender, LetterAndInkBoxesHoldWhatIsDrawn)
{
    // A word with an outline, and one with a drop shadow: their letter boxes hold the lit
    // pixels closely (tighter than the content box, which keeps a line's room), the ink box of
    // the shadowed one reaches its shadow too.
    const Rgba blue = {60, 90, 200, 255};
    CCLabelTTF* outlined = place(CCLabelTTF::create("Agx", "Arial", 40), 20, 60);
    outlined->enableStroke(ccc3(255, 255, 255), 3);
    CCLabelTTF* shadowed = place(CCLabelTTF::create("Agx", "Arial", 40), 140, 60);
    shadowed->enableShadow(CCSize(0, -8), 1.f, 0);
    Bitmap frame = draw(blue);

    // The pixels of one half of the frame that pass the test.
    auto drawn = [&](int x0, int x1, bool (*inked)(Rgba)) {
        Box cut;
        for (int y = 0; y < 256; ++y)
            for (int x = x0; x < x1; ++x)
                if (inked(frame.at(x, y))) {
                    cut.x0 = std::min(cut.x0, x);
                    cut.x1 = std::max(cut.x1, x);
                    cut.y0 = std::min(cut.y0, y);
                    cut.y1 = std::max(cut.y1, y);
                }
        return cut;
    };
    Box letters = drawn(0, 128, [](Rgba c) { return c.r > 200; });
    CCRect box = outlined->getLetterBox();
    ASSERT_GT(box.size.height, 0);
    // It holds every lit pixel and the outline's soft edge beyond them, little more.
    EXPECT_LE(20 + box.getMinX(), letters.x0);
    EXPECT_GE(20 + box.getMaxX(), letters.x1 + 1);
    EXPECT_LE(60 + box.getMinY(), letters.y0);
    EXPECT_GE(60 + box.getMaxY(), letters.y1 + 1);
    EXPECT_GT(20 + box.getMinX(), letters.x0 - 4);
    EXPECT_LT(20 + box.getMaxX(), letters.x1 + 1 + 4);
    EXPECT_GT(60 + box.getMinY(), letters.y0 - 4);
    EXPECT_LT(60 + box.getMaxY(), letters.y1 + 1 + 4);
    EXPECT_LT(box.size.height, outlined->getContentSize().height);
    EXPECT_TRUE(outlined->getInkBox().equals(box)) << "no shadow: the ink is the letters";

    Box shadow = drawn(128, 256, [](Rgba c) { return c.r < 20 && c.b < 20; });
    CCRect ink = shadowed->getInkBox();
    EXPECT_NEAR(60 + ink.getMinY(), shadow.y0, 2);
    EXPECT_NEAR(ink.getMinY(), shadowed->getLetterBox().getMinY() - 8, 1);
    EXPECT_NEAR(ink.getMaxY(), shadowed->getLetterBox().getMaxY(), 1);
}
