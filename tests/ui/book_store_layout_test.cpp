// The win, fail, continue, practice and pause dialogs and the store's dialogs (shop, market,
// upgrade, purchase outcome) at each screen class in every language, in the states players met
// them in (logged out, a first clear, a requirement missed, a ware in use, an upgrade offered,
// a pack bought), checked as a player reads them: no text over another text or over a button
// it is not the caption of, no line broken inside a word, no text drawn too small to read, the
// titles on their ribbon's band, the market's texts inside their card.

#include "node_boxes.h"
#include "play_screen_support.h"
#include "text_contrast.h"

#include "../core/core_test_support.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/PKBaseButton.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "data/PKCookingWareManager.h"
#include "data/PKCookingWareRecord.h"
#include "data/PKLevelDatabase.h"
#include "data/PKStoreManager.h"
#include "director/CCDirectorRenderer.h"
#include "gameplay/PKGameResultInfo.h"
#include "online/PKFriendPages.h"
#include "online/PKVelmoraRankPage.h"
#include "ui/PKContinueDialog.h"
#include "ui/PKFailDialog.h"
#include "ui/PKLevelEndDialogs.h"
#include "ui/PKLevelEndServices.h"
#include "ui/PKPracticeFinishDialog.h"
#include "ui/PKWinDialog.h"
#include "ui/dialogs/PKUnlockItemDialog.h"
#include "ui/store/PKCookingwareConfirmDialog.h"
#include "ui/store/PKCookingwareItemTableCell.h"
#include "ui/store/PKMarketDialog.h"
#include "ui/store/PKShopDialog.h"
#include "ui/store/PKTransactionDialog.h"

using namespace cocos2d;
using namespace nodeboxes;

namespace {

// The device language that selects each of the ten languages.
const char* const kDeviceLanguages[]
    = {"en", "zh-Hans", "zh-Hant", "fr-FR", "it-IT", "de-DE", "es-ES", "ja-JP", "pt-PT", "th-TH"};

// A 9-pixel x-height: the shown font size in pixels it takes (the game's bold face has an
// x-height of 0.55 of its size).
constexpr float kSmallestFontPixels = 9.f / 0.55f;

float shownScaleY(CCNode* node)
{
    CCAffineTransform t = node->nodeToWorldTransform();
    return std::sqrt(t.c * t.c + t.d * t.d);
}

bool isAncestor(CCNode* ancestor, CCNode* node)
{
    for (CCNode* n = node ? node->getParent() : nullptr; n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}

// The dialog a node belongs to: a pop-up over a dialog (the first clear's rewards over the
// win page) is a dialog of its own.
CCNode* ownerOf(CCNode* node)
{
    for (CCNode* n = node; n; n = n->getParent())
        if (dynamic_cast<PKBaseDialog*>(n)) return n;
    return nullptr;
}

bool shownTree(CCNode* node)
{
    for (CCNode* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

template <class T>
void collect(CCNode* node, std::vector<T*>& out)
{
    if (!node || !node->isVisible()) return;
    if (auto* found = dynamic_cast<T*>(node)) out.push_back(found);
    if (CCArray* children = node->getChildren())
        for (CCObject* child : *children) collect(static_cast<CCNode*>(child), out);
}

bool blank(const char* text)
{
    for (const char* c = text; c && *c; ++c)
        if (*c != ' ' && *c != '\n') return false;
    return true;
}

class BookStoreLayout : public PlayScreenClassFixture {
protected:
    void SetUp() override
    {
        PlayScreenClassFixture::SetUp();
        if (IsSkipped()) return;
        installLevelEndDialogs();
        installFriendPages();
        CCDirectorRenderer::setDrawingSkipped(true);
    }

    void TearDown() override
    {
        CCDirectorRenderer::setDrawingSkipped(false);
        PKTransactionDialog::purge();
        PKLevelEndServices::shared() = PKLevelEndServices();
        PKLevelDatabase::purge();
        PKStoreManager::purge();
        restoreDeviceLanguages();
        forgetLanguageCaches();
        PlayScreenTest::TearDown();
    }

    static PKGameResultInfo* result(int score, int stars)
    {
        PKGameResultInfo* info = PKGameResultInfo::create();
        info->level = 5;
        info->score = score;
        info->stars = stars;
        info->firstStarScore = 75;
        info->requirementKey = "Burger";
        info->requiredCount = 3;
        info->requiredProgress = stars > 0 ? 3 : 1;
        return info;
    }

    // One dialog as the player meets it: its builder, and the ribbon its title stands on.
    struct Screen {
        const char* name;
        std::function<CCNode*(PKGamingScene*)> build;
        int titleTag = 0;
        int ribbonTag = 0;
    };

    std::vector<Screen> screens()
    {
        PKDataManager* data = PKDataManager::getInstance();
        return {
            {"win, first clear, logged out",
             [](PKGamingScene* screen) -> CCNode* {
                 PKGameResultInfo* won = result(240, 2);
                 won->rewards = {{PKLevelReward::kCoin, 100}};
                 return PKWinDialog::create(screen, won);
             }},
            {"fail, requirement and score missed, ware tip",
             [data](PKGamingScene* screen) -> CCNode* {
                 data->setCookingwareLevel("Frying pan", 1);
                 data->setOpenLevel(6);
                 PKFailDialog* fail = PKFailDialog::create(screen, result(40, 0));
                 fail->setHint(4001, getLocalizedString("gEnd_Hint"));
                 return fail;
             }},
            {"fail, tip without a picture",
             [](PKGamingScene* screen) -> CCNode* {
                 PKFailDialog* fail = PKFailDialog::create(screen, result(40, 0));
                 fail->setHint(9001, getLocalizedString("setup_cantInvite_content"));
                 return fail;
             }},
            {"continue",
             [](PKGamingScene* screen) -> CCNode* { return PKContinueDialog::create(screen, result(40, 0)); },
             PKContinueDialog::kTagTitle, 1361},
            {"practice finished", [](PKGamingScene*) -> CCNode* { return PKPracticeFinishDialog::create(); },
             PKPracticeFinishDialog::kTagTitle, PKPracticeFinishDialog::kTagPanel},
            {"pause", [](PKGamingScene* screen) -> CCNode* { return PKPauseDialog::create(screen); },
             PKPauseDialog::kTagTitle, 1217},
            {"market",
             [data](PKGamingScene* screen) -> CCNode* {
                 // The pan in use with its next level coming, wares for coins, a locked plate.
                 data->setCookingwareLevel("Frying pan", 1);
                 data->setOpenLevel(3);
                 return PKMarketDialog::create(screen, 0, false);
             },
             PKBaseStoreDialog::kTagTitle, PKBaseStoreDialog::kTagFrame2},
            {"upgrade, first level",
             [data](PKGamingScene* screen) -> CCNode* {
                 data->setOpenLevel(5);
                 return PKCookingwareConfirmDialog::create({4021, 4022, 4023}, screen);
             },
             PKCookingwareConfirmDialog::kTagTitle, 1884},
            {"upgrade, next level",
             [data](PKGamingScene* screen) -> CCNode* {
                 data->setCookingwareLevel("Frying pan", 1);
                 data->setOpenLevel(6);
                 return PKCookingwareConfirmDialog::create({4001, 4002, 4003}, screen);
             },
             PKCookingwareConfirmDialog::kTagTitle, 1884},
            {"ware bought",
             [](PKGamingScene*) -> CCNode* {
                 const PKCookingWareRecord* board = PKCookingWareManager::getInstance()->getCookingWareById(4021);
                 return PKUnlockItemDialog::create(4021,
                                                   getLocalizedStringWithValues("cwUp_cwNameLvl", {board->name, "1"}),
                                                   getLocalizedString("cwUp_bought"));
             }},
            {"shop, gems", [](PKGamingScene* screen) -> CCNode* { return PKShopDialog::create(screen, 1); },
             PKBaseStoreDialog::kTagTitle, PKBaseStoreDialog::kTagFrame2},
            {"shop, coins", [](PKGamingScene* screen) -> CCNode* { return PKShopDialog::create(screen, 2); },
             PKBaseStoreDialog::kTagTitle, PKBaseStoreDialog::kTagFrame2},
        };
    }

    // Every rule over what the dialog shows; failures name the class, language and dialog.
    void check(CCNode* dialog, const Screen& screen, const std::string& where)
    {
        std::vector<CCLabelTTF*> all;
        collect(dialog, all);
        std::vector<CCLabelTTF*> labels;
        for (CCLabelTTF* label : all)
            if (!blank(label->getString()) && label->getDisplayedOpacity() > 20) labels.push_back(label);
        std::vector<PKBaseButton*> buttons;
        collect(dialog, buttons);
        for (CCLabelTTF* label : labels) {
            const std::string text = label->getString();
            EXPECT_FALSE(label->splitsAWord()) << where << ": a line breaks inside a word of \"" << text << "\"";
            const float pixels = label->getFontSize() * shownScaleY(label);
            EXPECT_GE(pixels, kSmallestFontPixels - 0.05f)
                << where << ": \"" << text << "\" is drawn at " << pixels << " px";
            const CCRect box = textBox(label);
            for (PKBaseButton* button : buttons) {
                if (isAncestor(button, label) || !shownTree(button) || ownerOf(button) != ownerOf(label)) continue;
                EXPECT_FALSE(overlaps(box, drawnBox(button), 1.f))
                    << where << ": \"" << text << "\" lies on the button " << button->getTag();
            }
            for (CCLabelTTF* other : labels) {
                // A shadow and the face it carries are one text.
                if (other <= label || isAncestor(label, other) || isAncestor(other, label)
                    || ownerOf(other) != ownerOf(label))
                    continue;
                EXPECT_FALSE(overlaps(box, textBox(other), 1.f))
                    << where << ": \"" << text << "\" over \"" << other->getString() << "\"";
            }
        }
        if (screen.titleTag) {
            CCNode* content = static_cast<PKBaseDialog*>(dialog)->getContentNode();
            auto* title = dynamic_cast<CCLabelTTF*>(content->getChildByTag(screen.titleTag));
            CCNode* ribbon = content->getChildByTag(screen.ribbonTag);
            ASSERT_TRUE(title && ribbon) << where << ": no title on a ribbon";
            const CCRect band
                = CCRectApplyAffineTransform(PKLabelFit::ribbonBand(ribbon), content->nodeToWorldTransform());
            // Its letters, shadow and all (a Thai line's box keeps room for marks above and
            // below that the band need not hold).
            const CCRect ink = CCRectApplyAffineTransform(PKLabelFit::inkIn(title), content->nodeToWorldTransform());
            EXPECT_TRUE(holds(band, ink, 1.f)) << where << ": \"" << title->getString() << "\" leaves its ribbon";
        }
    }

    // The market's cards: name and plate text inside the card, clear of its rim.
    void checkCards(PKMarketDialog* market, const std::string& where)
    {
        int seen = 0, prices = 0;
        extension::CCTableView* table = market->getTable();
        for (unsigned i = 0; i < market->getGroups().size(); ++i) {
            // Every offer in turn, scrolled into view (the table builds the cards in view only).
            const float end = std::min(0.f, table->getViewSize().width - table->getContentSize().width);
            table->setContentOffset(ccp(std::max(end, -PKMarketDialog::kCellWidth * i), 0), false);
            auto* cell = dynamic_cast<PKCookingwareItemTableCell*>(table->cellAtIndex(i));
            if (!cell) continue;
            ++seen;
            std::vector<CCLabelTTF*> texts;
            collect(cell, texts);
            for (CCLabelTTF* text : texts) {
                EXPECT_FALSE(text->splitsAWord()) << where << ": \"" << text->getString() << "\" breaks inside a word";
                EXPECT_GE(text->getFontSize() * shownScaleY(text), kSmallestFontPixels - 0.05f)
                    << where << ": \"" << text->getString() << "\" is drawn too small";
            }
            CCNode* container = cell->getContainer();
            CCNode* board = container->getChildByTag(PKCookingwareItemTableCell::kTagBoard);
            ASSERT_NE(nullptr, board);
            const CCRect card = worldBox(board);
            const float rim = kCardRim * shownScaleY(board);
            const CCRect inside(card.origin.x + rim, card.origin.y + rim, card.size.width - 2 * rim,
                                card.size.height - 2 * rim);
            for (int tag : {PKCookingwareItemTableCell::kTagName, PKCookingwareItemTableCell::kTagLockText}) {
                auto* label = dynamic_cast<CCLabelTTF*>(container->getChildByTag(tag));
                if (!label) continue;
                EXPECT_TRUE(holds(inside, textBox(label), 0.f))
                    << where << ": \"" << label->getString() << "\" reaches the rim of card " << i;
            }
            // The price reads on its light plate: dark letters (white ones with an outline read
            // poorly there).
            for (CCObject* child : *container->getChildren()) {
                auto* price = dynamic_cast<CCLabelTTF*>(child);
                if (!price || price->getTag() != PKCookingwareItemTableCell::kTagPrice) continue;
                EXPECT_GE(textcontrast::onPaper(price->getColor()), 4.5)
                    << where << ": the price \"" << price->getString() << "\" is pale on its plate";
                ++prices;
            }
        }
        EXPECT_EQ(static_cast<int>(market->getGroups().size()), seen) << where << ": every card";
        EXPECT_GT(prices, 0) << where << ": no price looked at";
    }
    // The card's rim and a margin inside it (design points).
    static constexpr float kCardRim = 16.f;
};

TEST_P(BookStoreLayout, EveryDialogReadsInEveryLanguage)
{
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    for (const char* language : kDeviceLanguages) {
        setDeviceLanguages({language});
        forgetLanguageCaches();
        // The catalogues' names and the store's texts in the language, loaded in the launch's
        // order (the ware catalogue and the level database hand the store its wares and unlocks).
        PKCookingWareManager::purge();
        PKStoreManager::purge();
        PKLevelDatabase::purge();
        PKStoreManager::getInstance()->loadDatabase(contentPath("data/Store/Store.s3db").c_str(), getGameLanguage());
        PKCookingWareManager::getInstance()->loadData(contentPath("data/CookingWare/CookingWareInfo.s3db").c_str(),
                                                      getGameLanguage());
        ASSERT_TRUE(
            PKLevelDatabase::getInstance()->openDatabase(contentPath("data/GameConfig/GameConfig.s3db").c_str()));
        for (const Screen& s : screens()) {
            const std::string where = std::string(GetParam().folder) + " " + language + " " + s.name;
            CCNode* dialog = s.build(screen);
            ASSERT_NE(nullptr, dialog) << where;
            screen->getLayoutRoot()->addChild(dialog, PKGamingScene::kZLevelEnd);
            runFrames(45); // the dialog has dropped in
            check(dialog, s, where);
            if (auto* market = dynamic_cast<PKMarketDialog*>(dialog)) checkCards(market, where);
            dialog->removeFromParent();
            runFrames(2);
        }
        // A pack bought: the purchase's outcome names it.
        const PKShopGoodInfo* pack = PKStoreManager::getInstance()->getGemPacks()[0].get();
        PKTransactionDialog* outcome = PKTransactionDialog::getInstance();
        outcome->showState(PKTransactionDialog::kStateSucceeded, pack->IAP_ID.c_str());
        runFrames(45);
        const std::string where = std::string(GetParam().folder) + " " + language + " purchase";
        check(outcome, Screen {"purchase", nullptr}, where);
        PKTransactionDialog::purge();
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenClasses, BookStoreLayout, ::testing::ValuesIn(kPlayScreenClasses),
                         PlayScreenClassFixture::className);

} // namespace
