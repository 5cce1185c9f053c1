#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "base/CCArray.h"
#include "core/PKGameGraphics.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/core_test_support.h"
#include "director/CCDirector.h"
#include "engine/HeadlessFixture.h"
#include "label/CCFontRegistry.h"
#include "nodes/CCLayerColor.h"
#include "nodes/CCScene.h"
#include "platform/CCEGLView.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "ui/store/PKPriceFace.h"

using namespace cocos2d;

namespace {

class LabelStyles : public HeadlessFixture {
protected:
    void SetUp() override
    {
        HeadlessFixture::SetUp();
        if (HasFatalFailure()) return;
        // The font map of the built resources, when there are any.
        if (const char* resources = std::getenv("KITCHEN_RESOURCES")) {
            CCFileUtils::sharedFileUtils()->setSearchPaths({resources});
            CCFontRegistry::sharedRegistry()->reset();
        }
        resetGameUtilsCachesForTesting();
        PKLabelFactory::resetFont();
    }
    void TearDown() override
    {
        resetGameUtilsCachesForTesting();
        PKLabelFactory::resetFont();
        restoreDeviceLanguages();
        HeadlessFixture::TearDown();
        CCFileUtils::purgeFileUtils();
        CCFontRegistry::sharedRegistry()->reset();
    }
};

bool sameColour(const ccColor3B& a, const ccColor3B& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST_F(LabelStyles, PresetsCarryTheirColourStrokeAndShadow)
{
    struct Case {
        const char* name;
        CCLabelTTF* (*make)(const char*, float);
        ccColor3B colour;
        bool stroke;
        ccColor3B strokeColour;
        float strokeSize;
        bool shadow;
        float shadowY, blur;
    };
    const Case cases[] = {
        // Cream, pale and gold texts on ribbons, coloured buttons and cream cards: a full dark outline,
        // deeper than the art's outline so that the letters' soft edges still read dark against it.
        {"title", PKLabelFactory::createTitleLabel, {254, 248, 219}, true, {48, 28, 16}, 3.5f, true, -6, 3},
        {"button", PKLabelFactory::createButtonLabel, {255, 255, 199}, true, {48, 28, 16}, 3.5f, true, -3, 1},
        {"highlight", PKLabelFactory::createHighlightLabel, {255, 220, 24}, true, {48, 28, 16}, 3.5f, true, -5, 3},
        {"header", PKLabelFactory::createHeaderLabel, {64, 66, 87}, false, {0, 0, 0}, 0, false, 0, 0},
        {"content", PKLabelFactory::createContentLabel, {77, 38, 30}, false, {0, 0, 0}, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        CCLabelTTF* label = c.make("Level 12", 28);
        ASSERT_NE(label, nullptr) << c.name;
        EXPECT_STREQ(label->getFontName(), "Microsoft YaHei") << c.name;
        EXPECT_FLOAT_EQ(label->getFontSize(), 28) << c.name;
        EXPECT_TRUE(sameColour(label->getColor(), c.colour)) << c.name;
        const ccFontDefinition* def = label->getTextDefinition();
        EXPECT_EQ(def->m_stroke.m_strokeEnabled, c.stroke) << c.name;
        if (c.stroke) {
            EXPECT_TRUE(sameColour(def->m_stroke.m_strokeColor, c.strokeColour)) << c.name;
            EXPECT_FLOAT_EQ(def->m_stroke.m_strokeSize, c.strokeSize) << c.name;
        }
        EXPECT_EQ(def->m_shadow.m_shadowEnabled, c.shadow) << c.name;
        if (c.shadow) {
            EXPECT_FLOAT_EQ(def->m_shadow.m_shadowOffset.width, 0) << c.name;
            EXPECT_FLOAT_EQ(def->m_shadow.m_shadowOffset.height, c.shadowY) << c.name;
            EXPECT_FLOAT_EQ(def->m_shadow.m_shadowBlur, c.blur) << c.name;
        }
        EXPECT_GT(label->getContentSize().width, 0) << c.name;
    }
    // An empty text still makes a label.
    EXPECT_NE(PKLabelFactory::createTitleLabel("", 20), nullptr);
    EXPECT_NE(PKLabelFactory::createContentLabel(nullptr, 20), nullptr);
}

TEST_F(LabelStyles, BigCaptionsAreMadeAtTheirShownSize)
{
    // A caption shown 1.5 times as large is made at that size, outline and shadow grown alike, and
    // takes the room the magnified caption took (the layouts place it by that size).
    struct Case {
        const char* name;
        CCLabelTTF* (*make)(const char*, float);
        CCLabelTTF* (*makeShown)(const char*, float, float);
    };
    const Case cases[] = {
        {"button", PKLabelFactory::createButtonLabel, PKLabelFactory::createButtonLabel},
        {"highlight", PKLabelFactory::createHighlightLabel, PKLabelFactory::createHighlightLabel},
    };
    for (const Case& c : cases) {
        CCLabelTTF* small = c.make("Play", 34);
        CCLabelTTF* shown = c.makeShown("Play", 34, 1.5f);
        ASSERT_NE(small, nullptr) << c.name;
        ASSERT_NE(shown, nullptr) << c.name;
        EXPECT_FLOAT_EQ(shown->getScale(), 1.f) << c.name;
        EXPECT_FLOAT_EQ(shown->getFontSize(), 51.f) << c.name;
        EXPECT_TRUE(sameColour(shown->getColor(), small->getColor())) << c.name;
        const ccFontDefinition* a = small->getTextDefinition();
        const ccFontDefinition* b = shown->getTextDefinition();
        EXPECT_FLOAT_EQ(b->m_stroke.m_strokeSize, a->m_stroke.m_strokeSize * 1.5f) << c.name;
        EXPECT_FLOAT_EQ(b->m_shadow.m_shadowOffset.height, a->m_shadow.m_shadowOffset.height * 1.5f) << c.name;
        EXPECT_FLOAT_EQ(b->m_shadow.m_shadowBlur, a->m_shadow.m_shadowBlur * 1.5f) << c.name;
        EXPECT_NEAR(shown->getContentSize().width, small->getContentSize().width * 1.5f, 4.f) << c.name;
        EXPECT_NEAR(shown->getContentSize().height, small->getContentSize().height * 1.5f, 4.f) << c.name;
    }
}

TEST_F(LabelStyles, ThaiPlaysInTheThaiFont)
{
    setDeviceLanguages({"th-TH"});
    EXPECT_STREQ(PKLabelFactory::getFontName(), "Microsoft Tai Le Bold");
    EXPECT_STREQ(PKLabelFactory::createHeaderLabel("ดำเนินการต่อ", 24)->getFontName(), "Microsoft Tai Le Bold");
    EXPECT_STREQ(PKLabelFactory::createButtonLabel("OK", 24)->getFontName(), "Microsoft Tai Le Bold");
    // Chosen once for the run.
    setDeviceLanguages({"en"});
    resetGameUtilsCachesForTesting();
    EXPECT_STREQ(PKLabelFactory::getFontName(), "Microsoft Tai Le Bold");
}

TEST_F(LabelStyles, OutlinedLabelHasFourBlackCopiesBehindIt)
{
    CCLabelTTF* label = createOutlinedLabel("Perfect!", "Microsoft YaHei", ccc3(255, 200, 0), 32, 2);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(sameColour(label->getColor(), ccc3(255, 200, 0)));
    const CCSize& size = label->getContentSize();
    ASSERT_EQ(label->getChildrenCount(), 4u);
    const CCPoint expected[]
        = {CCPoint(size.width / 2, size.height / 2 + 2), CCPoint(size.width / 2, size.height / 2 - 2),
           CCPoint(size.width / 2 - 2, size.height / 2), CCPoint(size.width / 2 + 2, size.height / 2)};
    for (unsigned int i = 0; i < 4; ++i) {
        auto* copy = dynamic_cast<CCLabelTTF*>(label->getChildren()->objectAtIndex(i));
        ASSERT_NE(copy, nullptr);
        EXPECT_STREQ(copy->getString(), "Perfect!");
        EXPECT_TRUE(sameColour(copy->getColor(), ccc3(0, 0, 0)));
        EXPECT_EQ(copy->getZOrder(), -1);
        EXPECT_FLOAT_EQ(copy->getPosition().x, expected[i].x);
        EXPECT_FLOAT_EQ(copy->getPosition().y, expected[i].y);
    }
}

TEST_F(LabelStyles, ShadowLabelReturnsTheShadowCarryingTheText)
{
    CCLabelTTF* shadow = createShadowLabel("x2", "Microsoft YaHei", ccc3(255, 255, 255), 30, 3, 127.9f);
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(sameColour(shadow->getColor(), ccc3(0, 0, 0)));
    EXPECT_EQ(shadow->getOpacity(), 127);
    ASSERT_EQ(shadow->getChildrenCount(), 1u);
    auto* front = static_cast<CCLabelTTF*>(shadow->getChildren()->objectAtIndex(0));
    EXPECT_TRUE(sameColour(front->getColor(), ccc3(255, 255, 255)));
    const CCSize& size = shadow->getContentSize();
    EXPECT_FLOAT_EQ(front->getPosition().x, size.width / 2 - 3);
    EXPECT_FLOAT_EQ(front->getPosition().y, size.height / 2 + 3);
}

TEST_F(LabelStyles, ScreenshotFitsTheMaximumWithoutUpscaling)
{
    CCScene* scene = CCScene::create();
    scene->addChild(CCLayerColor::create(ccc4(255, 0, 0, 255)));
    scene->setScale(1.0f);
    CCDirector::sharedDirector()->runWithScene(scene);
    runFrames(1);
    CCEGLView* view = CCEGLView::sharedEGLView();
    float viewScale = view->getScaleX();

    struct Case {
        unsigned int maxW, maxH;
        int w, h;
    };
    const Case cases[] = {{640, 640, 640, 360}, {2000, 2000, 1280, 720}, {1280, 720, 1280, 720}};
    for (const Case& c : cases) {
        CCRenderTexture* shot = createScreenshot(c.maxW, c.maxH);
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->getPixelsWide(), c.w);
        EXPECT_EQ(shot->getPixelsHigh(), c.h);
        EXPECT_TRUE(shot->hasStencil());
        CCImage* image = shot->newCCImage(true);
        ASSERT_NE(image, nullptr);
        const unsigned char* px = image->getData() + ((c.h / 2) * c.w + c.w / 2) * 4;
        EXPECT_EQ(px[0], 255);
        EXPECT_EQ(px[1], 0);
        image->release();
    }
    // The scene and the view are as they were.
    EXPECT_FLOAT_EQ(scene->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(scene->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(view->getScaleX(), viewScale);
}

} // namespace

// Long translations and tall scripts shrink to the room their layout gives them, keeping their
// proportions; a label that fits is left alone.
TEST_F(LabelStyles, FittedLabelsKeepToTheirRoomAndProportions)
{
    auto shown = [](CCLabelTTF* label) {
        const CCSize& size = label->getContentSize();
        return CCSize(size.width * label->getScaleX(), size.height * label->getScaleY());
    };
    CCLabelTTF* probe = PKLabelFactory::createTitleLabel("Verbindung fehlgeschlagen", 54);
    ASSERT_NE(probe, nullptr);
    const CCSize natural = probe->getContentSize();
    ASSERT_GT(natural.width, natural.height);

    struct Case {
        const char* name;
        float width, height; // the room
        float expectedScale; // on both axes
    };
    const Case cases[] = {
        {"too wide", natural.width / 2, natural.height * 4, 0.5f},
        {"too high", natural.width * 4, natural.height / 4, 0.25f},
        {"fits", natural.width * 2, natural.height * 2, 1.f},
    };
    for (const Case& c : cases) {
        CCLabelTTF* label = PKLabelFactory::createTitleLabel("Verbindung fehlgeschlagen", 54);
        PKLabelFit::fitBox(label, c.width, c.height);
        EXPECT_NEAR(label->getScaleX(), c.expectedScale, 1e-4) << c.name;
        EXPECT_FLOAT_EQ(label->getScaleX(), label->getScaleY()) << c.name;
        EXPECT_LE(shown(label).width, c.width + 0.01f) << c.name;
        EXPECT_LE(shown(label).height, c.height + 0.01f) << c.name;
    }

    // Beside an icon: only the part of the face around the caption's own place counts.
    CCLabelTTF* caption = PKLabelFactory::createButtonLabel("Anmelden", 34);
    caption->setPosition(ccp(30, 10));
    const CCSize face(caption->getContentSize().width + 40, caption->getContentSize().height * 3);
    PKLabelFit::fitBesideIcon(caption, face.width, face.height);
    const CCRect beside = PKLabelFit::roomFor(caption);
    EXPECT_NEAR(beside.getMidX(), 30, 0.01f);
    EXPECT_LE(beside.size.width, 2 * (face.width / 2 - 30) * PKLabelFit::kCaptionShare + 0.01f);
    EXPECT_LT(shown(caption).width, face.width - 60);

    // To a layout's place, its scale included; a place without a width leaves the label as it is.
    CCNode* place = CCNode::create();
    place->setContentSize(CCSize(natural.width / 2, 60));
    place->setScaleX(0.5f);
    CCLabelTTF* title = PKLabelFactory::createTitleLabel("Verbindung fehlgeschlagen", 54);
    PKLabelFit::fitToPlace(title, place);
    EXPECT_NEAR(shown(title).width, natural.width / 4, 0.01f);
    CCNode* bare = CCNode::create();
    CCLabelTTF* untouched = PKLabelFactory::createTitleLabel("Verbindung fehlgeschlagen", 54);
    PKLabelFit::fitToPlace(untouched, bare);
    PKLabelFit::fitToPlace(untouched, nullptr);
    EXPECT_FLOAT_EQ(untouched->getScaleX(), 1.f);
}

// A captioned price ("Continue [gem] 6") too wide for its button: the caption gives way first,
// the number keeps its size; a caption that would end smaller than the number stops there and
// the whole row shrinks instead. The row never leaves its room.
TEST_F(LabelStyles, PriceFacesShrinkTheirCaptionBeforeTheNumber)
{
    auto widthOf = [](CCNode* face) {
        float left = 0, right = 0;
        for (CCObject* child : *face->getChildren()) {
            auto* part = static_cast<CCNode*>(child);
            left = std::min(left, part->getPositionX());
            right = std::max(right, part->getPositionX() + part->getContentSize().width * part->getScaleX());
        }
        return (right - left) * face->getScaleX();
    };
    auto make = [&](const char* caption, float room) {
        CCLabelTTF* words = PKLabelFactory::createButtonLabel(caption, 34);
        words->setScale(0.8f);
        CCLabelTTF* number = PKLabelFactory::createButtonLabel("6", 34);
        number->setScale(0.7f);
        CCNode* face = PKPriceFace::createWithCaption(words, nullptr, number, room);
        return std::make_tuple(face, words, number);
    };
    auto [loose, looseWords, looseNumber] = make("Continue", 0);
    const float natural = widthOf(loose);
    const float captionWidth = looseWords->getContentSize().width * 0.8f;

    // A little short: only the caption shrinks, and stays larger than the number.
    auto [snug, snugWords, snugNumber] = make("Continue", natural - captionWidth * 0.1f);
    EXPECT_FLOAT_EQ(snug->getScale(), 1.f);
    EXPECT_FLOAT_EQ(snugNumber->getScale(), 0.7f);
    EXPECT_LT(snugWords->getScale(), 0.8f);
    EXPECT_GT(snugWords->getScale(), 0.7f);
    EXPECT_NEAR(widthOf(snug), natural - captionWidth * 0.1f, 0.01f);

    // Far too short: the caption stops at the number's size and the row shrinks as one.
    auto [tight, tightWords, tightNumber] = make("Continue", natural / 2);
    EXPECT_FLOAT_EQ(tightWords->getScale(), tightNumber->getScale());
    EXPECT_LT(tight->getScale(), 1.f);
    EXPECT_NEAR(widthOf(tight), natural / 2, 0.01f);
    (void)looseNumber;
}

// A word wider than a wrapped label's line is never cut: the label takes the same room at a
// smaller size with the word whole (German compounds, a Thai phrase). Text that already keeps
// its words is left as it is, and so is a text too tall for its fixed box until it fits.
TEST_F(LabelStyles, WrappedLabelsKeepTheirWordsWhole)
{
    struct Case {
        const char* name;
        const char* text;
        float width, height; // the label's box
        bool shrinks;
    };
    const Case cases[] = {
        {"a compound wider than the line", "Video f\xC3\xBCr Bonusm\xC3\xBCnzen", 150, 0, true},
        {"words that fit", "Watch a video", 400, 0, false},
        {"Thai words",
         "\xE0\xB8\x94\xE0\xB8\xB9\xE0\xB8\xA7\xE0\xB8\xB4\xE0\xB8\x94\xE0\xB8\xB5\xE0\xB9\x82\xE0\xB8\xAD"
         "\xE0\xB9\x80\xE0\xB8\x9E\xE0\xB8\xB7\xE0\xB9\x88\xE0\xB8\xAD\xE0\xB8\xA3\xE0\xB8\xB1\xE0\xB8\x9A"
         "\xE0\xB9\x82\xE0\xB8\x9A\xE0\xB8\x99\xE0\xB8\xB1\xE0\xB8\xAA",
         60, 0, true},
        {"lines taller than the box", "one two three four five six seven eight", 120, 40, true},
    };
    for (const Case& c : cases) {
        CCLabelTTF* label = PKLabelFactory::createButtonLabel(c.text, 34);
        label->setDimensions(CCSize(c.width, c.height));
        label->setScale(0.7f);
        const bool splitBefore = label->splitsAWord();
        PKLabelFit::keepWordsWhole(label);
        EXPECT_FALSE(label->splitsAWord()) << c.name;
        EXPECT_EQ(c.shrinks, label->getScaleX() < 0.7f) << c.name << (splitBefore ? " (was cut)" : "");
        EXPECT_FLOAT_EQ(label->getScaleX(), label->getScaleY()) << c.name;
        // The same room as before, on screen.
        EXPECT_NEAR(c.width * 0.7f, label->getDimensions().width * label->getScaleX(), 0.01f) << c.name;
        if (c.height > 0) {
            EXPECT_LE(label->getTextSize().height, label->getDimensions().height) << c.name;
        }
    }
    // A word too long for any box (a made-up name) is cut after all, in the box grown to the
    // most and drawn smaller by as much.
    CCLabelTTF* name = PKLabelFactory::createButtonLabel(std::string(300, 'x').c_str(), 34);
    name->setDimensions(CCSize(150, 0));
    name->setScale(0.7f);
    PKLabelFit::keepWordsWhole(name);
    EXPECT_TRUE(name->splitsAWord());
    EXPECT_GE(name->getDimensions().width, 150 * PKLabelFit::kMostWordWidening);
    EXPECT_NEAR(150 * 0.7f, name->getDimensions().width * name->getScaleX(), 0.01f);
}

// A text set into a room as large as it fits: wrapped to the room's width as it is drawn (so a
// smaller text takes fewer, longer lines), inside the room, with no word alone on its last line.
// Wrapped at its full size and then shrunk to the room's height, a long message came out in five
// narrow lines of small letters where three larger ones fit.
TEST_F(LabelStyles, TextsSetIntoARoomTakeItsWidthAtTheLargestSizeThatFits)
{
    struct Case {
        const char* name;
        const char* text;
        CCSize room;
        bool larger; // than wrapped at its full size and shrunk
    };
    const Case cases[] = {
        {"a long message in a flat room", "You already have as many videos as the video service keeps for you.",
         CCSize(240, 80), true},
        {"a short one", "Upload failed", CCSize(240, 80), false},
        {"a wide room", "Melde dich an, um Videos zu sehen und zu teilen", CCSize(800, 60), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CCRect room(100, 50, c.room.width, c.room.height);
        CCLabelTTF* label = PKLabelFactory::createContentLabel(c.text, 24);
        label->setDimensions(CCSize(c.room.width, 0));
        PKLabelFit::setTextInto(label, room);
        const CCRect need = PKLabelFit::roomFor(label);
        EXPECT_GE(need.getMinX(), room.getMinX() - 0.01f);
        EXPECT_LE(need.getMaxX(), room.getMaxX() + 0.01f);
        EXPECT_GE(need.getMinY(), room.getMinY() - 0.01f);
        EXPECT_LE(need.getMaxY(), room.getMaxY() + 0.01f);
        EXPECT_LE(label->getScaleY(), 1.f) << "never drawn larger than made";
        EXPECT_FALSE(label->getTextLayout().leavesAWordAlone());

        CCLabelTTF* shrunk = PKLabelFactory::createContentLabel(c.text, 24);
        shrunk->setDimensions(CCSize(c.room.width, 0));
        PKLabelFit::setInkInto(shrunk, room);
        EXPECT_GE(label->getScaleY(), shrunk->getScaleY() - 0.001f);
        EXPECT_EQ(c.larger, label->getScaleY() > 1.1f * shrunk->getScaleY())
            << label->getScaleY() << " against " << shrunk->getScaleY();
    }
}

// A title on a ribbon stands on the ribbon's band, shrunk to the band between the folds, for a
// ribbon scaled or stretched as the layouts use it.
TEST_F(LabelStyles, RibbonTitlesStandOnTheBand)
{
    struct Case {
        const char* name;
        CCSize size;
        float scaleX, scaleY;
        float bandWidth;
    };
    const Case cases[] = {
        {"as drawn", CCSize(360, 96), 1.f, 1.f, 240},
        {"scaled wide", CCSize(360, 96), 1.45f, 1.f, 348},
        {"stretched", CCSize(560, 96), 1.f, 1.f, 440},
    };
    for (const Case& c : cases) {
        CCNode* ribbon = CCNode::create();
        ribbon->setContentSize(c.size);
        ribbon->setAnchorPoint(ccp(0.5f, 0.5f));
        ribbon->setScaleX(c.scaleX);
        ribbon->setScaleY(c.scaleY);
        ribbon->setPosition(ccp(640, 575));
        const CCRect band = PKLabelFit::ribbonBand(ribbon);
        EXPECT_NEAR(c.bandWidth, band.size.width, 0.01f) << c.name;
        EXPECT_NEAR(640, band.getMidX(), 0.01f) << c.name;
        EXPECT_NEAR(583, band.getMidY(), 0.01f) << c.name << ": the band lies above the tails";
        for (const char* text : {"Keep cooking?", "Weiterkochen? Weiterkochen? Weiterkochen?"}) {
            CCLabelTTF* title = PKLabelFactory::createTitleLabel(text, 52);
            PKLabelFit::fitToRibbon(title, ribbon);
            // What it draws is centred across the band and stays on it.
            const CCRect ink = PKLabelFit::inkIn(title);
            EXPECT_NEAR(640, PKLabelFit::roomFor(title).getMidX(), 0.01f) << c.name << text;
            EXPECT_TRUE(band.containsPoint(ink.origin) && band.containsPoint(ccp(ink.getMaxX(), ink.getMaxY())))
                << c.name << text;
            EXPECT_LE(title->getContentSize().width * title->getScaleX(), band.size.width + 0.01f) << c.name << text;
        }
    }
}

// What a text is set on has a rim (a button's outline and lip, a ribbon's fold, a board's frame):
// its letters keep clear of it by a share of their height, in every language, and its ink
// (outline and shadow) stays inside.
TEST_F(LabelStyles, TextsKeepClearOfTheRimsTheyAreSetIn)
{
    enum Kind { Caption, Ribbon, Board };
    struct Case {
        const char* name;
        Kind kind;
        CCSize size; // the face, ribbon or board
        const char* english;
        const char* thai;
    };
    const char* thaiContinue = "\xE0\xB8\x94\xE0\xB8\xB3\xE0\xB9\x80\xE0\xB8\x99\xE0\xB8\xB4\xE0\xB8\x99"
                               "\xE0\xB8\x81\xE0\xB8\xB2\xE0\xB8\xA3\xE0\xB8\x95\xE0\xB9\x88\xE0\xB8\xAD";
    const Case cases[] = {
        {"caption", Caption, CCSize(220, 80), "Continue", thaiContinue},
        {"low button", Caption, CCSize(200, 60), "Continue", thaiContinue},
        {"caption on two lines", Caption, CCSize(190, 160), "Watch replay", thaiContinue},
        {"ribbon title", Ribbon, CCSize(360, 96), "Keep cooking?", thaiContinue},
        {"board title", Board, CCSize(600, 400), "Who is playing?", thaiContinue},
    };
    for (const char* language : {"en", "th-TH"}) {
        setDeviceLanguages({language});
        resetGameUtilsCachesForTesting();
        PKLabelFactory::resetFont();
        const bool thai = language[0] == 't';
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + " (" + language + ")";
            CCNode* parent = CCNode::create();
            CCLabelTTF* label = nullptr;
            CCRect room;
            if (c.kind == Caption) {
                CCNode* face = CCNode::create();
                face->setContentSize(c.size);
                face->setAnchorPoint(ccp(0.5f, 0.5f));
                parent->addChild(face);
                label = PKLabelFactory::createButtonLabel(thai ? c.thai : c.english, 40);
                parent->addChild(label);
                PKLabelFit::fitCaption(parent, label);
                room = PKLabelFit::faceRoom(c.size);
            } else if (c.kind == Ribbon) {
                CCNode* ribbon = CCNode::create();
                ribbon->setContentSize(c.size);
                ribbon->setAnchorPoint(ccp(0.5f, 0.5f));
                parent->addChild(ribbon);
                label = PKLabelFactory::createTitleLabel(thai ? c.thai : c.english, 56);
                parent->addChild(label);
                PKLabelFit::fitToRibbon(label, ribbon);
                room = PKLabelFit::ribbonBand(ribbon);
            } else {
                label = PKLabelFactory::createTitleLabel(thai ? c.thai : c.english, 56);
                parent->addChild(label);
                PKLabelFit::setTitleOnBoard(label, c.size, c.size.width * 0.7f);
                room = PKLabelFit::boardRoom(c.size);
            }
            const CCAffineTransform toParent = label->nodeToParentTransform();
            const CCRect letters = CCRectApplyAffineTransform(label->getLetterBox(), toParent);
            const CCRect ink = PKLabelFit::inkIn(label);
            ASSERT_GT(letters.size.height, 0.f) << name;
            const float line = letters.size.height / std::max<size_t>(1, label->getTextLayout().lines().size());
            const float upDown = PKLabelFit::kInkMargin * line - 0.01f;
            EXPECT_GE(room.getMaxY() - letters.getMaxY(), upDown) << name << ": letters against the top";
            EXPECT_GE(letters.getMinY() - room.getMinY(), upDown) << name << ": letters against the bottom";
            EXPECT_GE(letters.getMinX() - room.getMinX(), 0.f) << name;
            EXPECT_GE(room.getMaxX() - letters.getMaxX(), 0.f) << name;
            EXPECT_TRUE(room.containsPoint(ink.origin) && room.containsPoint(ccp(ink.getMaxX(), ink.getMaxY())))
                << name << ": the shadow leaves the room: ink " << ink.getMinX() << "," << ink.getMinY() << " to "
                << ink.getMaxX() << "," << ink.getMaxY() << ", room " << room.getMinX() << "," << room.getMinY()
                << " to " << room.getMaxX() << "," << room.getMaxY();
            if (c.kind == Caption && !thai && c.size.height > 100) {
                EXPECT_EQ(2u, label->getTextLayout().lines().size()) << name << ": two words go on two lines";
            }
        }
    }
}

// A caption's letters keep padding from the ends of the face they stand on, however it is
// fitted: centred on a face hardly wider than it, beside an icon, as a caption and its price in
// a row, and on a face that grows to its caption (the replay's action) at the caption's size.
TEST_F(LabelStyles, CaptionsKeepPaddingFromTheEndsOfTheirFace)
{
    enum Kind { Centred, BesideIcon, PriceRow, GrownFace };
    struct Case {
        const char* name;
        Kind kind;
        const char* language;
        const char* text;
    };
    const char* thaiRetry = "\xE0\xB8\xA5\xE0\xB8\xAD\xE0\xB8\x87\xE0\xB8\xAD\xE0\xB8\xB5\xE0\xB8\x81"
                            "\xE0\xB8\x84\xE0\xB8\xA3\xE0\xB8\xB1\xE0\xB9\x89\xE0\xB8\x87";
    const Case cases[] = {
        {"centred", Centred, "en", "Uploading\xE2\x80\xA6"},
        {"centred, Thai", Centred, "th-TH", thaiRetry},
        {"beside an icon", BesideIcon, "de", "Abmelden"},
        {"caption and price", PriceRow, "de", "Auff\xC3\xBCllen"},
        {"grown face", GrownFace, "de", "Wird hochgeladen \xE2\x80\xA6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setDeviceLanguages({c.language});
        resetGameUtilsCachesForTesting();
        PKLabelFactory::resetFont();
        CCNode* parent = CCNode::create();
        CCLabelTTF* caption = PKLabelFactory::createButtonLabel(c.text, c.kind == GrownFace ? 30.f : 34.f);
        const float natural = caption->getContentSize().width;
        CCSize face(natural, 80);
        std::vector<CCLabelTTF*> labels {caption};
        CCNode* placed = caption;
        switch (c.kind) {
        case Centred:
        case PriceRow: {
            CCNode* plate = CCNode::create();
            plate->setAnchorPoint(ccp(0.5f, 0.5f));
            parent->addChild(plate);
            if (c.kind == PriceRow) {
                caption->setScale(0.8f);
                CCNode* gem = CCNode::create();
                gem->setContentSize(CCSize(30, 30));
                CCLabelTTF* price = PKLabelFactory::createButtonLabel("6", 34);
                price->setScale(0.8f);
                labels.push_back(price);
                face.width = natural * 0.8f + PKPriceFace::kCaptionGap + 30 + price->getContentSize().width * 0.8f;
                placed = PKPriceFace::createWithCaption(caption, gem, price, face.width * PKLabelFit::kCaptionShare);
            }
            plate->setContentSize(face);
            parent->addChild(placed);
            PKLabelFit::fitCaption(parent, placed);
            break;
        }
        case BesideIcon:
            face.width = natural + 40;
            caption->setPosition(ccp(30, 10));
            parent->addChild(caption);
            PKLabelFit::fitBesideIcon(caption, face.width, face.height);
            break;
        case GrownFace:
            face.width = PKLabelFit::faceWidthFor(caption, CCSize(200, 80));
            parent->addChild(caption);
            PKLabelFit::fitOnFace(caption, face, CCPointZero, false);
            EXPECT_NEAR(caption->getScaleY(), 1.f, 1e-3f) << "the face grows, the caption keeps its size";
            break;
        }
        const CCRect room = PKLabelFit::captionRoom(face);
        float left = 1e9f, right = -1e9f, line = 0;
        for (CCLabelTTF* label : labels) {
            const CCRect letters = CCRectApplyAffineTransform(label->getLetterBox(), label->nodeToWorldTransform());
            left = std::min(left, letters.getMinX());
            right = std::max(right, letters.getMaxX());
            line = std::max(line, letters.size.height / std::max<size_t>(1, label->getTextLayout().lines().size()));
        }
        const float pad = PKLabelFit::kCaptionSide * line - 0.01f;
        EXPECT_GE(room.getMaxX() - right, pad) << "letters against the face's right end";
        if (c.kind != BesideIcon) {
            EXPECT_GE(left - room.getMinX(), pad) << "letters against the face's left end";
        }
    }
}
