// The layout audit's own checks on small scenes built for them, and its allow-list.
#include <gtest/gtest.h>

#include <algorithm>

#include "AuditAllowList.h"
#include "AuditLogWatch.h"
#include "LayoutAudit.h"
#include "base/CCSet.h"
#include "base/ccMacros.h"
#include "director/CCDirector.h"
#include "engine/HeadlessFixture.h"
#include "engine/gfx_test_support.h"
#include "events/CCTouch.h"
#include "events/CCTouchDispatcher.h"
#include "extensions/CCScale9Sprite.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCLayerColor.h"
#include "nodes/CCScene.h"
#include "renderer/CCTexture2D.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteFrame.h"

using namespace cocos2d;
using cocos2d::extension::CCScale9Sprite;

namespace {

constexpr int kDialogTag = 777;
constexpr int kTouchTag = 555;
constexpr int kDimTag = 333;

// A strip of buttons or a dialog's dim: a plate that takes the touches that begin on it.
class TouchPlate : public CCLayerColor {
public:
    static TouchPlate* create(const ccColor4B& colour, float w, float h, bool barrier)
    {
        auto* plate = new TouchPlate();
        plate->initWithColor(colour, w, h);
        plate->m_barrier = barrier;
        plate->autorelease();
        return plate;
    }
    bool ccTouchBegan(CCTouch* touch, CCEvent*) override
    {
        const CCSize& size = getContentSize();
        return CCRect(0, 0, size.width, size.height).containsPoint(convertToNodeSpace(touch->getLocation()));
    }
    bool isModalBarrier() override { return m_barrier; }

private:
    bool m_barrier = false;
};

// Draws another node again when it is drawn itself (a picture under the dim that ends up
// over it); it has no size of its own.
class Repainter : public CCNode {
public:
    static Repainter* create(CCNode* target)
    {
        auto* node = new Repainter();
        node->init();
        node->m_target = target;
        node->autorelease();
        return node;
    }
    void draw() override { m_target->visit(); }

private:
    CCNode* m_target = nullptr;
};

class LayoutAuditChecks : public HeadlessFixture {
protected:
    // Draws the scene and runs every check as the walk does; the findings of one check.
    std::vector<AuditFinding> audit(CCScene* scene, const std::string& check, const std::string& language = "en")
    {
        CCDirector::sharedDirector()->replaceScene(scene);
        runFrames(2);
        LayoutAudit::Hooks hooks;
        hooks.isDialog = [](CCNode* node) { return node->getTag() == kDialogTag; };
        hooks.dimOf = [](CCNode* node) { return node->getChildByTag(kDimTag); };
        hooks.touchArea = [](CCNode* node, CCRect& area) {
            if (node->getTag() != kTouchTag) return false;
            area = LayoutAudit::worldBox(node);
            return true;
        };
        LayoutAudit layout(hooks);
        layout.setLanguage(language);
        layout.setAnswers(m_yes, m_no);
        layout.collect(scene);
        AuditFrame shown, bare, undimmed;
        runner().readFrame(shown.rgba, shown.width, shown.height);
        layout.setLabelsVisible(false);
        runFrames(1);
        runner().readFrame(bare.rgba, bare.width, bare.height);
        layout.setLabelsVisible(true);
        std::vector<AuditFinding> all = layout.check("test", shown, bare);
        if (layout.hasPicturesOverText()) {
            AuditFrame uncovered;
            layout.setPicturesOverTextVisible(false);
            runFrames(1);
            runner().readFrame(uncovered.rgba, uncovered.width, uncovered.height);
            layout.setPicturesOverTextVisible(true);
            for (AuditFinding& f : layout.checkPicturesOverText("test", shown, uncovered)) all.push_back(f);
        }
        layout.setDimVisible(false);
        runFrames(1);
        runner().readFrame(undimmed.rgba, undimmed.width, undimmed.height);
        layout.setDimVisible(true);
        for (AuditFinding& f : layout.checkDimmed("test", shown, undimmed)) all.push_back(f);
        for (AuditFinding& f : layout.probeTouches("test")) all.push_back(f);
        std::vector<AuditFinding> out;
        std::copy_if(all.begin(), all.end(), std::back_inserter(out),
                     [&](const AuditFinding& f) { return f.check == check; });
        return out;
    }

    static CCLabelTTF* label(const char* text, float size, ccColor3B fill)
    {
        CCLabelTTF* l = CCLabelTTF::create(text, "Microsoft YaHei", size);
        l->setFontFillColor(fill);
        return l;
    }

    // A picture of one colour.
    static CCSprite* picture(float w, float h, gfx_test::Rgba colour)
    {
        return CCSprite::createWithTexture(gfx_test::solidTexture((int)w, (int)h, colour));
    }

    // A dialog (with its dim) whose board of one colour stands at the rectangle.
    static CCNode* dialog(CCScene* scene, const CCRect& board, const ccColor4B& colour, int z)
    {
        const CCSize size = CCDirector::sharedDirector()->getWinSize();
        CCNode* node = CCNode::create();
        scene->addChild(node, z, kDialogTag);
        node->addChild(CCLayerColor::create(ccc4(0, 0, 0, 100), size.width, size.height), 0, kDimTag);
        CCLayerColor* plate = CCLayerColor::create(colour, board.size.width, board.size.height);
        plate->setPosition(board.origin);
        node->addChild(plate, 1);
        return node;
    }

    std::vector<std::string> m_yes;
    std::vector<std::string> m_no;

    // A 30x30 picture of one colour as a nine-slice with 10-pixel corners.
    static CCScale9Sprite* slice()
    {
        CCTexture2D* texture = gfx_test::solidTexture(30, 30, {200, 200, 200, 200});
        return CCScale9Sprite::createWithSpriteFrame(CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, 30, 30)),
                                                     CCRect(10, 10, 10, 10));
    }
};

TEST_F(LayoutAuditChecks, ALabelMustStayOnThePlateUnderIt)
{
    // A pop-up's label over a screen-wide dim stands on the dim, not on a plate under it.
    struct Case {
        float plateWidth;
        bool dimmed;
        bool overflows;
    };
    for (Case c : {Case {400, false, false}, Case {60, false, true}, Case {60, true, false}}) {
        SCOPED_TRACE(std::to_string(c.plateWidth) + (c.dimmed ? " dimmed" : ""));
        CCScene* scene = CCScene::create();
        CCLayerColor* plate = CCLayerColor::create(ccc4(90, 50, 20, 255), c.plateWidth, 60);
        plate->setPosition(ccp(400 - c.plateWidth / 2, 300));
        scene->addChild(plate);
        if (c.dimmed) {
            const CCSize size = CCDirector::sharedDirector()->getWinSize();
            scene->addChild(CCLayerColor::create(ccc4(0, 0, 0, 128), size.width, size.height));
        }
        CCLabelTTF* text = label("Cutting board Lv.1", 24, ccc3(255, 255, 255));
        text->setPosition(ccp(400, 330));
        scene->addChild(text);
        std::vector<AuditFinding> found = audit(scene, "label-overflow");
        EXPECT_EQ(c.overflows, !found.empty());
        if (!found.empty()) {
            EXPECT_EQ("CCLabelTTF", found[0].nodeClass);
            EXPECT_EQ("CCScene/CCLabelTTF", found[0].path);
        }
    }
}

TEST_F(LayoutAuditChecks, TwoLabelsOfOneDialogMustNotOverlap)
{
    // The second label stands beside the first or, as a child, over it: a shadow's face
    // (the same text) is one text with it, a badge over a name is not.
    struct Case {
        float gap;
        bool child;
        const char* text;
        bool overlap;
    };
    const Case cases[] = {
        {0.f, false, "Best value!", true},
        {200.f, false, "Best value!", false},
        {0.f, true, "Most popular!", false},
        {0.f, true, "New", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.child ? " child" : ""));
        CCScene* scene = CCScene::create();
        CCNode* dialog = CCNode::create();
        scene->addChild(dialog, 0, kDialogTag);
        CCLabelTTF* a = label("Most popular!", 24, ccc3(0, 0, 0));
        CCLabelTTF* b = label(c.text, 24, ccc3(0, 0, 0));
        a->setPosition(ccp(400, 300));
        dialog->addChild(a);
        if (c.child) {
            b->setPosition(ccp(a->getContentSize().width / 2 - 3, a->getContentSize().height / 2 + 3));
            a->addChild(b);
        } else {
            b->setPosition(ccp(430 + c.gap, 305));
            dialog->addChild(b);
        }
        EXPECT_EQ(c.overlap, !audit(scene, "label-overlap").empty());
    }
}

TEST_F(LayoutAuditChecks, ANumberSetInASentencesGapDoesNotOverlapIt)
{
    // "Cook [4] of this dish:": the sentence leaves blanks where the number stands.
    const char* sentence = "Cook          of this dish:";
    struct Case {
        const char* where;
        float x; // the number's centre, in widths of "Cook" from the sentence's left edge
        bool overlap;
    };
    const Case cases[] = {{"in the gap", 2.1f, false}, {"over the first word", 0.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        CCScene* scene = CCScene::create();
        CCNode* dialog = CCNode::create();
        scene->addChild(dialog, 0, kDialogTag);
        CCLabelTTF* line = label(sentence, 24, ccc3(0, 0, 0));
        line->setAnchorPoint(ccp(0, 0.5f));
        line->setPosition(ccp(300, 300));
        dialog->addChild(line);
        float word = label("Cook", 24, ccc3(0, 0, 0))->getContentSize().width;
        CCLabelTTF* number = label("4", 24, ccc3(0, 0, 0));
        number->setPosition(ccp(300 + c.x * word, 300));
        dialog->addChild(number);
        EXPECT_EQ(c.overlap, !audit(scene, "label-overlap").empty());
    }
}

TEST_F(LayoutAuditChecks, ATouchableNodeMustBeWhollyOnScreen)
{
    struct Case {
        CCPoint at;
        bool off;
    };
    for (Case c : {Case {ccp(600, 300), false}, Case {ccp(1260, 300), true}, Case {ccp(600, -100), true}}) {
        SCOPED_TRACE(c.at.x);
        CCScene* scene = CCScene::create();
        CCLayerColor* button = CCLayerColor::create(ccc4(200, 0, 0, 255), 80, 80);
        button->setPosition(c.at);
        scene->addChild(button, 0, kTouchTag);
        EXPECT_EQ(c.off, !audit(scene, "offscreen").empty());
    }
}

TEST_F(LayoutAuditChecks, ANineSliceMustNotBeDrawnSmallerThanItsCornersNorWarped)
{
    struct Case {
        CCSize size;
        float scaleX;
        float scaleY;
        bool fault;
    };
    for (Case c :
         {Case {CCSize(200, 100), 1, 1, false}, Case {CCSize(15, 100), 1, 1, true}, Case {CCSize(200, 15), 1, 1, true},
          Case {CCSize(200, 100), 0.75f, 0.8f, true}, Case {CCSize(200, 100), 0.8f, 0.8f, false}}) {
        SCOPED_TRACE(c.size.width);
        CCScene* scene = CCScene::create();
        CCScale9Sprite* board = slice();
        ASSERT_NE(board, nullptr);
        board->setContentSize(c.size);
        board->setScaleX(c.scaleX);
        board->setScaleY(c.scaleY);
        board->setPosition(ccp(400, 300));
        scene->addChild(board);
        EXPECT_EQ(c.fault, !audit(scene, "nine-slice").empty());
    }
}

TEST_F(LayoutAuditChecks, TextContrastIsMeasuredOnThePixelsAroundIt)
{
    struct Case {
        const char* name;
        ccColor3B fill;
        bool outline;
        bool low;
    };
    const ccColor4B cream = ccc4(250, 236, 200, 255);
    for (Case c : {Case {"white on cream", ccc3(255, 255, 255), false, true},
                   Case {"brown on cream", ccc3(90, 50, 20), false, false},
                   Case {"white outlined in brown on cream", ccc3(255, 255, 255), true, false}}) {
        SCOPED_TRACE(c.name);
        CCScene* scene = CCScene::create();
        scene->addChild(CCLayerColor::create(cream));
        CCLabelTTF* text = label("x6 Price 120", 20, c.fill);
        if (c.outline) text->enableStroke(ccc3(90, 50, 20), 3);
        text->setPosition(ccp(400, 300));
        scene->addChild(text);
        EXPECT_EQ(c.low, !audit(scene, "contrast").empty());
    }
}

TEST_F(LayoutAuditChecks, ALabelMustNotLieOverAnotherControlNorItsCaption)
{
    // A "Share" button with its caption, and a line about it: beside the button, over the
    // button, over the caption where it sticks out of the button, or the caption itself.
    struct Case {
        const char* where;
        CCPoint at; // the line's centre; the button spans (400..560, 200..260)
        bool over;
    };
    const Case cases[] = {
        {"above the button", ccp(480, 300), false},
        {"over the button", ccp(480, 250), true},
        {"over the caption above the button", ccp(480, 268), true},
        {"far away", ccp(150, 500), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        CCScene* scene = CCScene::create();
        CCLayerColor* button = CCLayerColor::create(ccc4(40, 120, 200, 255), 160, 60);
        button->setPosition(ccp(400, 200));
        scene->addChild(button, 0, kTouchTag);
        CCLabelTTF* caption = label("Share", 40, ccc3(255, 255, 255));
        caption->setPosition(ccp(80, 55)); // half over the button's top edge
        button->addChild(caption);
        CCLabelTTF* line = label("Share to get 500 coins!", 16, ccc3(0, 0, 0));
        line->setPosition(c.at);
        scene->addChild(line);
        std::vector<AuditFinding> found = audit(scene, "label-over-control");
        ASSERT_EQ(c.over, !found.empty());
        if (c.over) {
            EXPECT_EQ("CCScene/CCLabelTTF", found[0].path) << "the caption is the button's own";
        }
    }
}

TEST_F(LayoutAuditChecks, ALineMustNotBreakInsideAWordByTheLanguagesRules)
{
    // width: how much of the text a line holds, in widths of the given part of the text.
    struct Case {
        const char* language;
        const char* text;
        const char* widthOf;
        float share;
        bool inside;
    };
    const Case cases[] = {
        {"de", "Video f\xC3\xBCr Bonusm\xC3\xBCnzen", "Bonusm\xC3\xBCnzen", 1.05f, false},
        // Narrower than the long word: cut in it ("Bonusm\xC3\xBCnze / n").
        {"de", "Video f\xC3\xBCr Bonusm\xC3\xBCnzen", "Bonusm\xC3\xBCnzen", 0.9f, true},
        // A compound broken where its soft hyphen marks it may break ("Warmhalte- / teller").
        {"de", "Warmhalte\xC2\xADteller", "Warmhalte-", 1.05f, false},
        {"de", "Warmhalteteller", "Warmhalte-", 1.05f, true},
        // Thai words without spaces: "share", "get", "coins" (the dictionary knows them).
        {"th",
         "\xE0\xB9\x81\xE0\xB8\x8A\xE0\xB8\xA3\xE0\xB9\x8C\xE0\xB8\xA3\xE0\xB8\xB1\xE0\xB8\x9A"
         "\xE0\xB9\x80\xE0\xB8\xAB\xE0\xB8\xA3\xE0\xB8\xB5\xE0\xB8\xA2\xE0\xB8\x8D",
         "\xE0\xB9\x81\xE0\xB8\x8A\xE0\xB8\xA3\xE0\xB9\x8C\xE0\xB8\xA3\xE0\xB8\xB1\xE0\xB8\x9A", 1.05f, false},
        {"th", "\xE0\xB9\x80\xE0\xB8\xAB\xE0\xB8\xA3\xE0\xB8\xB5\xE0\xB8\xA2\xE0\xB8\x8D",
         "\xE0\xB9\x80\xE0\xB8\xAB\xE0\xB8\xA3\xE0\xB8\xB5\xE0\xB8\xA2\xE0\xB8\x8D", 0.7f, true},
        // Chinese lines may break between any two characters, never before a full stop.
        {"cn", "\xE5\x88\x86\xE4\xBA\xAB\xE8\x8E\xB7\xE5\xBE\x97\xE9\x87\x91\xE5\xB8\x81",
         "\xE5\x88\x86\xE4\xBA\xAB\xE8\x8E\xB7", 1.05f, false},
        {"cn", "\xE8\x8E\xB7\xE5\xBE\x97\xE3\x80\x82", "\xE8\x8E\xB7\xE5\xBE\x97", 0.95f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.text);
        float width = label(c.widthOf, 24, ccc3(0, 0, 0))->getContentSize().width * c.share;
        CCScene* scene = CCScene::create();
        CCLabelTTF* text = CCLabelTTF::create(c.text, "Microsoft YaHei", 24, CCSize(width, 0), kCCTextAlignmentCenter);
        ASSERT_GT(text->getLineCount(), 1u);
        text->setPosition(ccp(400, 300));
        scene->addChild(text);
        EXPECT_EQ(c.inside, !audit(scene, "word-break", c.language).empty());
    }
}

TEST_F(LayoutAuditChecks, TextWhoseXHeightIsUnderNinePixelsIsTooSmall)
{
    struct Case {
        float size;
        float parentScale;
        bool small;
    };
    // The face's x is 0.55 of the size: 14 points make 7.7 pixels, 20 make 11.
    for (Case c : {Case {14, 1, true}, Case {20, 1, false}, Case {20, 0.6f, true}, Case {14, 1.5f, false}}) {
        SCOPED_TRACE(c.size * c.parentScale);
        CCScene* scene = CCScene::create();
        CCNode* parent = CCNode::create();
        parent->setScale(c.parentScale);
        scene->addChild(parent);
        CCLabelTTF* text = label("Upgrade at level 4", c.size, ccc3(0, 0, 0));
        text->setPosition(ccp(300, 300));
        parent->addChild(text);
        EXPECT_EQ(c.small, !audit(scene, "small-text").empty());
    }
}

TEST_F(LayoutAuditChecks, ATapUnderAModalMustReachNothingUnderIt)
{
    // A money bar whose buttons take taps before anything else (priority -1), and a
    // question over it whose dim takes every tap, as a modal barrier or not; or a bar drawn
    // over the dialog, which the dialog does not cover.
    struct Case {
        const char* what;
        bool barrier;
        int barZ;
        bool through;
    };
    const Case cases[] = {
        {"a dim that is a modal barrier", true, 0, false},
        {"a dim that only takes taps by priority", false, 0, true},
        {"a bar drawn above the dialog", false, 5, false},
    };
    CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCScene* scene = CCScene::create();
        TouchPlate* bar = TouchPlate::create(ccc4(200, 160, 60, 255), 120, 60, false);
        bar->setPosition(ccp(40, 500));
        scene->addChild(bar, c.barZ, kTouchTag);
        CCNode* dialog = CCNode::create();
        scene->addChild(dialog, 1, kDialogTag);
        CCSize size = CCDirector::sharedDirector()->getWinSize();
        TouchPlate* dim = TouchPlate::create(ccc4(0, 0, 0, 150), size.width, size.height, c.barrier);
        dialog->addChild(dim, 0, kDimTag);
        CCLayerColor* board = CCLayerColor::create(ccc4(250, 236, 200, 255), 300, 200);
        board->setPosition(ccp(300, 200));
        dialog->addChild(board, 1);
        dispatcher->addTargetedDelegate(bar, -1, true);
        dispatcher->addTargetedDelegate(dim, 0, true);
        std::vector<AuditFinding> found = audit(scene, "touch-through");
        dispatcher->removeDelegate(bar);
        dispatcher->removeDelegate(dim);
        ASSERT_EQ(c.through, !found.empty());
        if (c.through) {
            EXPECT_NE(found[0].path.find("TouchPlate#555"), std::string::npos) << found[0].path;
        }
    }
}

TEST_F(LayoutAuditChecks, NothingButTheModalMayBeDrawnAboveItsDim)
{
    // A map with a rabbit and a dialog over it: the rabbit under the dim, put above the dialog
    // in the scene, or drawn over the dim by something drawn after it.
    struct Case {
        const char* what;
        int rabbitZ;
        bool repainted;
        bool above;
    };
    const Case cases[] = {
        {"under the dim", 0, false, false},
        {"above the dialog in the scene", 2, false, true},
        {"repainted over the dim", 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCScene* scene = CCScene::create();
        scene->addChild(CCLayerColor::create(ccc4(120, 200, 90, 255)));
        CCSprite* rabbit = CCSprite::createWithTexture(gfx_test::solidTexture(60, 40, {240, 240, 240, 255}));
        rabbit->setPosition(ccp(100, 100));
        scene->addChild(rabbit, c.rabbitZ);
        CCNode* dialog = CCNode::create();
        scene->addChild(dialog, 1, kDialogTag);
        CCSize size = CCDirector::sharedDirector()->getWinSize();
        CCLayerColor* dim = CCLayerColor::create(ccc4(0, 0, 0, 150), size.width, size.height);
        dialog->addChild(dim, 0, kDimTag);
        CCLayerColor* board = CCLayerColor::create(ccc4(250, 236, 200, 255), 300, 200);
        board->setPosition(ccp(300, 200));
        dialog->addChild(board, 1);
        if (c.repainted) scene->addChild(Repainter::create(rabbit), 3);
        std::vector<AuditFinding> found = audit(scene, "above-dim");
        ASSERT_EQ(c.above, !found.empty());
        if (c.above) {
            EXPECT_EQ("CCScene/CCSprite", found[0].path) << found[0].detail;
        }
    }
}

TEST_F(LayoutAuditChecks, APictureDrawnOverATextHidesSomeOfIt)
{
    // "Most popular!" and the "%" sticker of its shop card: over its last word, beside it,
    // drawn first (a plate under it), or a frame around the text whose middle is clear.
    struct Case {
        const char* what;
        float x;
        bool frame;
        bool first;
        bool over;
    };
    const Case cases[] = {
        {"a sticker over the last word", 470, false, false, true},
        {"a sticker beside the text", 560, false, false, false},
        {"a sticker drawn first, under the text", 470, false, true, false},
        {"a frame around the text", 400, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCScene* scene = CCScene::create();
        CCNode* dialog = CCNode::create();
        scene->addChild(dialog, 0, kDialogTag);
        CCLabelTTF* text = label("Most popular!", 24, ccc3(90, 50, 20));
        text->setPosition(ccp(400, 300));
        dialog->addChild(text);
        CCTexture2D* picture = c.frame
            ? gfx_test::makeTexture(240, 80,
                                    [](int x, int y) {
                                        bool rim = x < 6 || y < 6 || x >= 234 || y >= 74;
                                        return rim ? gfx_test::Rgba {200, 40, 40, 255} : gfx_test::Rgba {0, 0, 0, 0};
                                    })
            : gfx_test::solidTexture(40, 40, {200, 40, 40, 255});
        CCSprite* sticker = CCSprite::createWithTexture(picture);
        sticker->setPosition(ccp(c.x, 300));
        dialog->addChild(sticker, c.first ? -1 : 1);
        std::vector<AuditFinding> found = audit(scene, "badge-over-text");
        ASSERT_EQ(c.over, !found.empty());
        if (c.over) {
            EXPECT_EQ("CCScene/CCNode#777/CCLabelTTF", found[0].path);
        }
    }
}

TEST_F(LayoutAuditChecks, ATextKeepsClearOfItsPlatesRim)
{
    // A plate with a 24-pixel dark rim around a cream middle, and a caption on it: in its
    // middle, with its letters up on the top rim, with its drop shadow down on the bottom rim,
    // or (a title) set across the plate's top edge.
    struct Case {
        const char* what;
        float anchorY; // of the caption
        float y;       // from the plate's bottom edge
        float shadow;  // drop shadow's offset down
        bool tight;
    };
    const float plateHeight = 140;
    const int rim = 24;
    const Case cases[] = {
        {"in the middle", 0.5f, plateHeight / 2, 0, false},
        {"letters on the top rim", 1.f, plateHeight - 14, 0, true},
        {"clear of the bottom rim, shadow and all", 0.f, 30, 0, false},
        {"its drop shadow on the bottom rim", 0.f, 30, 24, true},
        {"a title across the top edge", 0.5f, plateHeight + 4, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCScene* scene = CCScene::create();
        CCNode* dialog = CCNode::create();
        scene->addChild(dialog, 0, kDialogTag);
        CCSprite* plate = CCSprite::createWithTexture(gfx_test::makeTexture(360, (int)plateHeight, [&](int x, int y) {
            bool onRim = x < rim || y < rim || x >= 360 - rim || y >= plateHeight - rim;
            return onRim ? gfx_test::Rgba {74, 44, 26, 255} : gfx_test::Rgba {255, 244, 214, 255};
        }));
        plate->setAnchorPoint(CCPointZero);
        plate->setPosition(ccp(300, 200));
        dialog->addChild(plate);
        CCLabelTTF* caption = label("TAKE A LOOK", 30, ccc3(64, 66, 87));
        if (c.shadow > 0) caption->enableShadow(CCSize(0, -c.shadow), 255, 0, true);
        caption->setAnchorPoint(ccp(0.5f, c.anchorY));
        caption->setPosition(ccp(480, 200 + c.y));
        dialog->addChild(caption, 1);
        EXPECT_EQ(c.tight, !audit(scene, "label-edge").empty());
    }
}

TEST_F(LayoutAuditChecks, ACaptionKeepsPaddingFromTheEndsOfItsButtonsFace)
{
    // A button's face (a dark outline around green) with its caption, the face as wide as the
    // letters and a gap each side: a few pixels read as edge to edge on a button, though
    // enough on a plate that is not a control; half the letters' height still reads as
    // filling the button, most of it as padding.
    struct Case {
        const char* what;
        float gap; // beside the letters, in their heights (else pixels)
        bool inHeights;
        bool control;
        bool tight;
    };
    const Case cases[] = {
        {"letters 5 px from the button's ends", 5, false, true, true},
        {"letters half their height from the button's ends", 0.5f, true, true, true},
        {"padded 0.9 of their height on the button", 0.9f, true, true, false},
        {"letters 5 px from the ends of a plate that is no control", 5, false, false, false},
    };
    const int outline = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCScene* scene = CCScene::create();
        CCLabelTTF* caption = label("Uploading", 32, ccc3(255, 255, 255));
        const CCRect letters = caption->getLetterBox();
        const float gap = c.inHeights ? c.gap * letters.size.height : c.gap;
        const int width = (int)std::ceil(letters.size.width + 2 * (outline + gap));
        const int height = (int)std::ceil(letters.size.height * 2.2f);
        CCNode* button = CCNode::create();
        button->setContentSize(CCSize((float)width, (float)height));
        button->setPosition(ccp(300, 280));
        scene->addChild(button, 0, c.control ? kTouchTag : -1);
        CCSprite* face = CCSprite::createWithTexture(gfx_test::makeTexture(width, height, [&](int x, int y) {
            bool onOutline = x < outline || y < outline || x >= width - outline || y >= height - outline;
            return onOutline ? gfx_test::Rgba {30, 60, 20, 255} : gfx_test::Rgba {90, 170, 60, 255};
        }));
        face->setAnchorPoint(CCPointZero);
        button->addChild(face);
        // Its letters' box centred on the face.
        caption->setAnchorPoint(CCPointZero);
        caption->setPosition(ccp(width / 2.f - letters.getMidX(), height / 2.f - letters.getMidY()));
        button->addChild(caption, 1);
        std::vector<AuditFinding> found = audit(scene, "label-edge");
        EXPECT_EQ(c.tight, !found.empty()) << (found.empty() ? "" : found[0].detail);
    }
}

TEST_F(LayoutAuditChecks, ALastLineMustNotHoldOneWordAlone)
{
    // width: the wrap width, in widths of the given part of the text (a little more).
    struct Case {
        const char* what;
        const char* text;
        const char* widthOf;
        bool alone;
    };
    // (Labels even their lines out when they can: a short last word left alone is one no other
    // way of breaking joins to a neighbour, as after a long word.)
    const Case cases[] = {
        {"a short last word after a long one", "A Supercalifragilistic dish.", "A Supercalifragilistic", true},
        {"a long last word after short ones", "Tap here to see them all: extraordinarily", "extraordinarily", false},
        {"a line wrapped just before its last word, evened out", "Tap the pan to cook the egg, then serve it up.",
         "Tap the pan to cook the egg, then serve it", false},
        {"the same line with room for all of it", "Tap the pan to cook the egg, then serve it up.",
         "Tap the pan to cook the egg, then serve it up.", false},
        {"two words on two lines", "Most popular!", "popular!", false},
        {"a line its text starts", "Tap the pan to cook the egg, then serve it\nup.",
         "Tap the pan to cook the egg, then serve it", false},
        {"two words on the last line", "Tap the pan to cook the egg, then serve it up.",
         "Tap the pan to cook the egg, then serve", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float width = label(c.widthOf, 24, ccc3(0, 0, 0))->getContentSize().width + 4;
        CCScene* scene = CCScene::create();
        CCLabelTTF* text = CCLabelTTF::create(c.text, "Microsoft YaHei", 24, CCSize(width, 0), kCCTextAlignmentCenter);
        text->setPosition(ccp(500, 300));
        scene->addChild(text);
        EXPECT_EQ(c.alone, !audit(scene, "lone-word").empty());
    }
}

TEST_F(LayoutAuditChecks, ADialogUnderOneThatCoversItMustNotPeekOut)
{
    // A book (board and a header standing above it) under a store dialog: the store's board
    // hides the book's but for the header, hides all of it, or is a small pop-up in the
    // book's middle.
    struct Case {
        const char* what;
        CCRect over;
        bool peeks;
    };
    const Case cases[] = {
        {"the header above the board over it", CCRect(340, 130, 600, 390), true},
        {"all of it under the board over it", CCRect(340, 130, 600, 440), false},
        {"a pop-up in its middle", CCRect(540, 280, 200, 120), false},
    };
    CCSize size = CCDirector::sharedDirector()->getWinSize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCScene* scene = CCScene::create();
        scene->addChild(CCLayerColor::create(ccc4(120, 200, 90, 255)));
        CCNode* book = CCNode::create();
        scene->addChild(book, 1, kDialogTag);
        book->addChild(CCLayerColor::create(ccc4(0, 0, 0, 120), size.width, size.height), 0, kDimTag);
        CCLayerColor* board = CCLayerColor::create(ccc4(250, 236, 200, 255), 500, 360);
        board->setPosition(ccp(390, 160));
        book->addChild(board, 1);
        CCLayerColor* header = CCLayerColor::create(ccc4(150, 90, 50, 255), 200, 60);
        header->setPosition(ccp(540, 490));
        book->addChild(header, 2);
        CCNode* store = CCNode::create();
        scene->addChild(store, 2, kDialogTag);
        store->addChild(CCLayerColor::create(ccc4(0, 0, 0, 120), size.width, size.height), 0, kDimTag);
        CCLayerColor* storeBoard
            = CCLayerColor::create(ccc4(255, 244, 214, 255), c.over.size.width, c.over.size.height);
        storeBoard->setPosition(c.over.origin);
        store->addChild(storeBoard, 1);
        std::vector<AuditFinding> found = audit(scene, "dialog-out");
        ASSERT_EQ(c.peeks, !found.empty());
        if (c.peeks) {
            EXPECT_EQ("CCScene/CCNode#777/CCLayerColor[1]", found[0].path) << found[0].detail;
        }
    }
}

TEST_F(LayoutAuditChecks, ADialogOverAnotherMustNotCutItsTitle)
{
    // A connect dialog whose title stands at the top of its board; over it a smaller list of
    // who plays. The list's board cuts the title, leaves it clear above, or hides it whole.
    struct Case {
        const char* what;
        CCRect over;
        bool cut;
    };
    const Case cases[] = {
        {"the title's lower half under the list", CCRect(390, 150, 500, 330), true},
        {"the title clear above the list", CCRect(390, 150, 500, 250), false},
        {"the title hidden under the list", CCRect(390, 150, 500, 420), false},
        // The line box reaches under the letters' baseline: the list's edge there hides nothing.
        {"the list's edge under the title's letters, across its line's empty foot", CCRect(390, 150, 500, 309), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCScene* scene = CCScene::create();
        CCNode* connect = dialog(scene, CCRect(340, 120, 600, 400), ccc4(250, 236, 200, 255), 1);
        CCLabelTTF* title = label("Verbinden", 40, ccc3(60, 60, 90));
        title->setPosition(ccp(640, 480));
        connect->addChild(title, 2);
        dialog(scene, c.over, ccc4(255, 244, 214, 255), 2);
        std::vector<AuditFinding> found = audit(scene, "dialog-over-text");
        ASSERT_EQ(c.cut, !found.empty());
        if (c.cut) {
            EXPECT_EQ("CCScene/CCNode#777/CCLabelTTF", found[0].path) << found[0].detail;
        }
    }
}

TEST_F(LayoutAuditChecks, NothingMayBeCutByTheScreensEdge)
{
    // A ring in the top left corner, a caption near the right edge, a band along the top and a
    // bar waiting above the screen.
    struct Case {
        const char* what;
        CCPoint ring;
        float captionX;
        int cut;
    };
    const CCSize size = CCDirector::sharedDirector()->getWinSize();
    const Case cases[] = {
        {"all on screen", ccp(80, size.height - 80), size.width - 120, 0},
        {"the ring past the top left corner", ccp(50, size.height - 40), size.width - 120, 1},
        {"the caption's letters past the right edge", ccp(80, size.height - 80), size.width - 30, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCScene* scene = CCScene::create();
        scene->addChild(CCLayerColor::create(ccc4(120, 200, 90, 255)));
        CCSprite* band = picture(size.width + 40, 40, {150, 90, 50, 255});
        band->setPosition(ccp(size.width / 2, size.height - 10));
        scene->addChild(band);
        CCSprite* waiting = picture(200, 60, {250, 236, 200, 255});
        waiting->setPosition(ccp(400, size.height + 100));
        scene->addChild(waiting);
        CCSprite* ring = picture(140, 140, {230, 60, 40, 255});
        ring->setPosition(c.ring);
        scene->addChild(ring);
        CCLabelTTF* caption = label("Hotdog", 30, ccc3(40, 30, 20));
        caption->setPosition(ccp(c.captionX, 300));
        scene->addChild(caption);
        EXPECT_EQ(c.cut, (int)audit(scene, "screen-edge").size());
    }
}

TEST_F(LayoutAuditChecks, ABoxOfADialogMustHoldSomething)
{
    // A page's inner board: empty, holding a line, or a button's face (a control of its own).
    struct Case {
        const char* what;
        bool text;
        bool button;
        bool empty;
    };
    for (Case c : {Case {"empty", false, false, true}, Case {"holding a line", true, false, false},
                   Case {"a button's face", false, true, false}}) {
        SCOPED_TRACE(c.what);
        CCScene* scene = CCScene::create();
        CCNode* page = dialog(scene, CCRect(340, 120, 600, 480), ccc4(250, 236, 200, 255), 1);
        CCScale9Sprite* box = slice();
        box->setContentSize(CCSize(400, 300));
        box->setPosition(ccp(640, 360));
        if (c.button) {
            CCNode* button = CCNode::create();
            button->setContentSize(CCSize(400, 300));
            button->setAnchorPoint(ccp(0.5f, 0.5f));
            button->setPosition(ccp(640, 360));
            page->addChild(button, 2, kTouchTag);
            box->setPosition(ccp(200, 150));
            button->addChild(box);
        } else {
            page->addChild(box, 2);
        }
        if (c.text) {
            CCLabelTTF* none = label("None of your friends has played this level yet.", 20, ccc3(60, 40, 20));
            none->setPosition(ccp(640, 360));
            page->addChild(none, 3);
        }
        EXPECT_EQ(c.empty, !audit(scene, "empty-box").empty());
    }
}

TEST_F(LayoutAuditChecks, PaleLettersOnAPalePlateAreFoundThoughOutlined)
{
    struct Case {
        const char* name;
        ccColor3B fill;
        ccColor4B plate;
        bool pale;
    };
    const ccColor4B cream = ccc4(250, 236, 200, 255);
    for (Case c : {Case {"white on cream", ccc3(255, 255, 255), cream, true},
                   Case {"cream on cream", ccc3(255, 255, 199), cream, true},
                   Case {"brown on cream", ccc3(90, 50, 20), cream, false},
                   Case {"yellow on cream", ccc3(255, 220, 0), cream, false},
                   Case {"cream on green", ccc3(255, 255, 199), ccc4(90, 170, 60, 255), false}}) {
        SCOPED_TRACE(c.name);
        CCScene* scene = CCScene::create();
        scene->addChild(CCLayerColor::create(c.plate));
        CCLabelTTF* text = label("x7 Price 120", 30, c.fill);
        text->enableStroke(ccc3(48, 28, 16), 3.5f);
        text->setPosition(ccp(400, 300));
        scene->addChild(text);
        EXPECT_EQ(c.pale, !audit(scene, "pale-text").empty());
    }
}

TEST_F(LayoutAuditChecks, AnswerButtonsKeepTheGamesColours)
{
    // A purchase question with two answers: yes on green and no on blue, the other way round,
    // or two of one kind.
    m_yes = {"Buy", "OK"};
    m_no = {"Cancel"};
    struct Case {
        const char* what;
        const char* first;
        ccColor4B firstFace;
        const char* second;
        ccColor4B secondFace;
        int against;
    };
    const ccColor4B green = ccc4(100, 190, 60, 255), blue = ccc4(60, 140, 230, 255);
    const Case cases[] = {
        {"cancel blue, buy green", "Cancel", blue, "Buy", green, 0},
        {"cancel green, buy blue", "Cancel", green, "Buy", blue, 2},
        {"buy blue alone with a share", "Share", green, "Buy", blue, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCScene* scene = CCScene::create();
        CCNode* question = dialog(scene, CCRect(340, 160, 600, 400), ccc4(250, 236, 200, 255), 1);
        int i = 0;
        for (auto [text, face] : {std::pair {c.first, c.firstFace}, std::pair {c.second, c.secondFace}}) {
            CCLayerColor* button = CCLayerColor::create(face, 220, 70);
            button->setPosition(ccp(400 + 260 * i++, 200));
            question->addChild(button, 2, kTouchTag);
            CCLabelTTF* caption = label(text, 28, ccc3(255, 255, 199));
            caption->enableStroke(ccc3(48, 28, 16), 3.5f);
            caption->setPosition(ccp(110, 35));
            button->addChild(caption);
        }
        EXPECT_EQ(c.against, (int)audit(scene, "answer-colours").size());
    }
}

TEST(AuditLogWatchTest, AFrameAskedForThatNoSheetHoldsIsAFindingOfItsScreen)
{
    EXPECT_EQ("videoBtn.png", AuditLogWatch::missingFrame("CCSpriteFrameCache: frame 'videoBtn.png' not found"));
    EXPECT_EQ("a.png",
              AuditLogWatch::missingFrame(
                  "CCDisplayFactory: armature 'x' bone 'y': sprite frame 'a.png' not found; the display stays empty"));
    EXPECT_EQ("", AuditLogWatch::missingFrame("texture 'a.png' not found"));
    EXPECT_EQ("", AuditLogWatch::missingFrame("CCSpriteFrameCache: reading 'ResultRes.plist' again for frame 'a.png'"));

    // The lines go on to a log that keeps them (not to the test's output, where a search of the
    // logs for frames missing would find them).
    struct Kept {
        std::vector<std::string> lines;
        static void output(void* self, int, SDL_LogPriority, const char* message)
        {
            static_cast<Kept*>(self)->lines.push_back(message);
        }
    } kept;
    SDL_LogOutputFunction before = nullptr;
    void* beforeData = nullptr;
    SDL_LogGetOutputFunction(&before, &beforeData);
    SDL_LogSetOutputFunction(&Kept::output, &kept);
    std::vector<AuditFinding> found;
    {
        AuditLogWatch watch;
        for (int i = 0; i < 3; ++i) CCLOG("CCSpriteFrameCache: frame '%s' not found", "videoBtn.png");
        CCLOG("CCSpriteFrameCache: frame '%s' not found", "pageLeft.png");
        CCLOG("an unrelated line");
        found = watch.take("level_start_friends");
        EXPECT_TRUE(watch.take("next").empty()) << "each line is told once";
    }
    SDL_LogSetOutputFunction(before, beforeData);
    EXPECT_EQ(5u, kept.lines.size()) << "every line goes on to the log";
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ("frame-missing", found[0].check);
    EXPECT_EQ("level_start_friends", found[0].screen);
    EXPECT_EQ("videoBtn.png", found[0].path);
    EXPECT_NE(found[0].detail.find("3 time"), std::string::npos) << found[0].detail;
    EXPECT_EQ("pageLeft.png", found[1].path);
}

TEST(LayoutAuditMath, RelativeLuminanceAndContrastFollowWcag)
{
    EXPECT_NEAR(LayoutAudit::relativeLuminance(255, 255, 255), 1.0, 1e-6);
    EXPECT_NEAR(LayoutAudit::relativeLuminance(0, 0, 0), 0.0, 1e-6);
    EXPECT_NEAR(LayoutAudit::contrastRatio(1.0, 0.0), 21.0, 1e-6);
    // #777777 on white: the usual 4.48:1.
    double grey = LayoutAudit::relativeLuminance(0x77, 0x77, 0x77);
    EXPECT_NEAR(LayoutAudit::contrastRatio(1.0, grey), 4.48, 0.01);
}

TEST(AuditAllowListTest, LinesAreCheckedAndEntriesThatAllowNothingAreStale)
{
    AuditAllowList list;
    std::vector<std::string> errors;
    EXPECT_FALSE(list.parse("contrast | * | * | pause\nbogus | * | * | a | b | why\n"
                            "contrast | * | * | a | b |\n",
                            errors));
    ASSERT_EQ(3u, errors.size());
    EXPECT_NE(errors[0].find("line 1"), std::string::npos);
    EXPECT_NE(errors[1].find("unknown check"), std::string::npos);
    EXPECT_NE(errors[2].find("reason"), std::string::npos);

    AuditAllowList allow;
    errors.clear();
    ASSERT_TRUE(allow.parse("# comment\n"
                            "contrast | 960x640,1024x768 | de | pause | */CCLabelTTF#5[1] | pending: cream caption\n"
                            "offscreen | * | * | play | */PKButtonImage* | pending: pause button\n",
                            errors));
    AuditFinding caption {"contrast", "pause", "CCScene/PKPauseDialog/CCLabelTTF#5[1]", "CCLabelTTF", ""};
    EXPECT_TRUE(allow.allows(caption, "960x640", "de"));
    EXPECT_FALSE(allow.allows(caption, "1280x720", "de"));
    EXPECT_FALSE(allow.allows(caption, "960x640", "fr"));
    AuditFinding other = caption;
    other.path = "CCScene/PKPauseDialog/CCLabelTTF#5[2]";
    EXPECT_FALSE(allow.allows(other, "960x640", "de")) << "brackets are plain characters";
    // The pause entry was used in 960x640 de; the play entry covers this run's walked "play" and
    // allowed nothing: stale. Screens the run did not walk leave their entries alone.
    std::vector<std::string> stale = allow.stale("960x640", "de", {"pause", "play"});
    ASSERT_EQ(1u, stale.size());
    EXPECT_NE(stale[0].find("line 3"), std::string::npos);
    EXPECT_TRUE(allow.stale("960x640", "de", {"pause"}).empty());
}

} // namespace
