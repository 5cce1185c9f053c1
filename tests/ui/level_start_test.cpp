// The level book of the map: the level page's lines, rows and premium materials, play and
// its energy, and closing.
#include "level_test_support.h"

#include "../scenarios/title_panel_support.h"

#include "data/PKGuideTarget.h"
#include "data/PKLevelData.h"
#include "data/PKLevelDatabase.h"
#include "gameplay/PKCustomMask.h"
#include "gameplay/PKFoodStepGroup.h"
#include "gameplay/PKGuideManager.h"
#include "label/CCLabelTTF.h"
#include "support/Wallet.h"

using namespace cocos2d;
using cocos2d::extension::CCTableView;

namespace {

// Adds nothing to the fixture it derives from; it gives the tests of the level spread their suite
// name.
class LevelStart : public LevelFixture {};

TEST_F(LevelStart, GoalLineShowsTheNextThresholdOrTheBestScore)
{
    // The line names the next star's threshold, or the best score once all three are earned.
    PKLevelData* level = PKLevelDatabase::getInstance()->getLevelData(5, 0);
    ASSERT_NE(level, nullptr);
    const std::array<int, 3>& thresholds = level->starScores;
    // The saved score below is 999. A third threshold of 999 would make the two-star and
    // three-star cases expect the same number, and the test could no longer tell which one the
    // line shows.
    ASSERT_LT(thresholds[2], 999);
    struct Case {
        int stars;
        std::string number;
    };
    for (const Case& c : {Case {0, std::to_string(thresholds[0])}, Case {1, std::to_string(thresholds[1])},
                          Case {2, std::to_string(thresholds[2])}, Case {3, "999"}}) {
        // Progress is saved before the book opens, since the line under test belongs to a dialog
        // created afresh on each turn of the loop.
        PKDataManager::getInstance()->setLevelStars(5, c.stars);
        PKDataManager::getInstance()->setLevelScore(5, 999);
        PKStartDialog* dialog = openStart(5);
        ASSERT_NE(dialog, nullptr);
        CCNode* line = dialog->getGoalLine();
        ASSERT_NE(line, nullptr);
        // The number is the line's last child whether or not an icon stands before it, so this
        // lookup holds for lines of two and of three children.
        auto* number = dynamic_cast<CCLabelTTF*>(line->getChildren()->lastObject());
        ASSERT_NE(number, nullptr);
        // With no star earned the line names a threshold too, yet without an icon: 0 and 3 stars
        // give two children, 1 and 2 stars give three.
        EXPECT_EQ(number->getString(), c.number) << c.stars;
        // A star icon stands between the text and the number only for the next threshold.
        EXPECT_EQ(line->getChildrenCount(), c.stars == 1 || c.stars == 2 ? 3u : 2u) << c.stars;
        // The earned stars light up (the first at once, the others 0.3 s apart).
        runFrames(60);
        // The three stars carry consecutive tags from kPlaceStar. Display 1 is the lit picture and
        // 0 the unlit one: with two stars earned, indexes 0 and 1 expect 1 and index 2 expects 0.
        for (int i = 0; i < 3; ++i) {
            auto* star = dynamic_cast<extension::CCArmature*>(
                dialog->getLevelPage()->getChildByTag(PKStartDialog::kPlaceStar + i));
            ASSERT_NE(star, nullptr);
            EXPECT_EQ(star->getBone("star")->getDisplayManager()->getCurrentDisplayIndex(), i < c.stars ? 1 : 0)
                << c.stars << " stars, star " << i;
        }
        // The book has to go before the next turn opens another one with a different star count.
        closeAll();
    }
}

TEST_F(LevelStart, ALongBestScoreLineShrinksToTheBoard)
{
    PKDataManager::getInstance()->setLevelStars(5, 3);
    // Ten digits make the number as long as it can get, and the value still fits a 32-bit int,
    // whose maximum is 2147483647.
    PKDataManager::getInstance()->setLevelScore(5, 1234567890);
    m_shell->languages = {"fr"};
    resetLanguage();
    PKStartDialog* dialog = openStart(5);
    ASSERT_NE(dialog, nullptr);
    CCNode* line = dialog->getGoalLine();
    // Finds the right end of the furthest child: its x plus its width at its own scale. The line's
    // own scale is left out here, so width is the unshrunk length that the check below multiplies
    // by that scale.
    float width = 0;
    for (unsigned int i = 0; i < line->getChildrenCount(); ++i) {
        auto* child = static_cast<CCNode*>(line->getChildren()->objectAtIndex(i));
        width = std::max(width, child->getPositionX() + child->getContentSize().width * child->getScaleX());
    }
    float board = dialog->getLevelPage()->getChildByTag(PKStartDialog::kPlaceBoard)->getContentSize().width;
    if (width > board - 40) {
        EXPECT_NEAR(line->getScale() * width, board - 40, 0.5f);
    } else {
        EXPECT_EQ(line->getScale(), 1.f);
    }
}

TEST_F(LevelStart, LimitTextByLevelType)
{
    // Timed types, the demo among them, read as minutes and seconds with the seconds padded to two
    // digits: 150 is 2 × 60 + 30, 65 gives "1:05" and 59 keeps its zero minute. Customer types
    // read as a count that starts at nought, "0/3".
    struct Case {
        int type;
        int limit;
        const char* text;
    };
    for (Case c : {Case {PKLevelData::kTypeFixedTime, 150, "2:30"}, Case {PKLevelData::kTypeFixedTime, 65, "1:05"},
                   Case {PKLevelData::kTypeDemo, 59, "0:59"}, Case {PKLevelData::kTypeLostCustomer, 3, "0/3"},
                   Case {PKLevelData::kTypeFixedCustomer, 12, "0/12"}})
        EXPECT_EQ(PKStartDialog::limitText(c.type, c.limit), c.text);
}

TEST_F(LevelStart, RowsOfLimitAndRequirement)
{
    // Loaded apart from the dialog to give the places laid out in the panel file. The row
    // positions are compared with these and not with fixed numbers, so the layout can be edited
    // without breaking the test.
    PKPanelLayout layout("uiPanels/LevelInfoPage.ExportJson", nullptr);
    // Level 5 (100 s, two burgers): two rows at their places.
    PKStartDialog* dialog = openStart(5);
    ASSERT_NE(dialog, nullptr);
    CCNode* page = dialog->getLevelPage();
    // Captures page by reference, so it reads whichever page the variable holds at the call. A
    // missing label gives "-", which fails the comparison instead of dereferencing null.
    auto text = [&](int tag) {
        auto* label = dynamic_cast<CCLabelTTF*>(page->getChildByTag(tag));
        return label ? std::string(label->getString()) : std::string("-");
    };
    // The limit of 100 seconds is 1 × 60 + 40, hence "1:40".
    EXPECT_EQ(text(PKStartDialog::kPlaceRow1Text), "1:40");
    EXPECT_EQ(text(PKStartDialog::kPlaceRow2Text), "0/2");
    ASSERT_NE(page->getChildByTag(PKStartDialog::kPlaceRow2Icon), nullptr);
    EXPECT_EQ(page->getChildByTag(PKStartDialog::kPlaceRow1Text)->getPositionX(),
              layout.position(PKStartDialog::kPlaceRow1Text).x);
    closeAll();
    // Level 9 asks for twins, a customer: its picture comes from the customer records.
    dialog = openStart(9);
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dialog->getLevelPage()->getChildByTag(PKStartDialog::kPlaceRow2Icon), nullptr);
    closeAll();
    // Level 6 (twelve customers, no requirement): one row, moved 70 points right.
    dialog = openStart(6);
    ASSERT_NE(dialog, nullptr);
    // Points the text helper at the new book. The page it read before belonged to a dialog that
    // closeAll has since closed.
    page = dialog->getLevelPage();
    EXPECT_EQ(text(PKStartDialog::kPlaceRow1Text), "0/10");
    // A level without a requirement gets no second row at all: the label is absent from the page,
    // not merely hidden.
    EXPECT_EQ(page->getChildByTag(PKStartDialog::kPlaceRow2Text), nullptr);
    EXPECT_EQ(page->getChildByTag(PKStartDialog::kPlaceRow1Text)->getPositionX(),
              layout.position(PKStartDialog::kPlaceRow1Text).x + 70);
    EXPECT_EQ(page->getChildByTag(PKStartDialog::kPlaceRow1Icon)->getPositionX(),
              layout.position(PKStartDialog::kPlaceRow1Icon).x + 70);
}

TEST_F(LevelStart, PremiumMaterialSlotsSitAroundTheRowCentre)
{
    struct Case {
        int count;
        std::vector<float> offsets;
    };
    // Slots stand 80 apart and their middle is at 0, which amounts to (i - (count - 1) / 2) × 80.
    // For two slots the first is at -0.5 × 80 = -40; for three it is at -1 × 80 = -80.
    for (const Case& c : {Case {1, {0}}, Case {2, {-40, 40}}, Case {3, {-80, 0, 80}}}) {
        for (int i = 0; i < c.count; ++i) EXPECT_EQ(PKStartDialog::organicOffset(i, c.count), c.offsets[i]);
    }
}

TEST_F(LevelStart, PremiumMaterialButtonsSelectOnlyWhatIsInStockAndBuyTheRest)
{
    PKDataManager* data = PKDataManager::getInstance();
    // One material in stock and one without, set before the book opens because the buttons' first
    // state is checked right after: Egg starts selected with its count, Beef unselected with a
    // plus sign.
    data->setOrganicCount("Egg", 2);
    data->setOrganicCount("Beef", 0);
    PKStartDialog* dialog = openStart(5);
    ASSERT_NE(dialog, nullptr);
    PKOrganicButton* egg = organicButton(dialog, "Egg");
    PKOrganicButton* beef = organicButton(dialog, "Beef");
    ASSERT_NE(egg, nullptr);
    ASSERT_NE(beef, nullptr);
    EXPECT_TRUE(egg->isSelected());
    EXPECT_TRUE(egg->getCheckMark() && egg->getCheckMark()->isVisible());
    EXPECT_STREQ(static_cast<CCLabelTTF*>(egg->getLabelNode())->getString(), "2");
    EXPECT_FALSE(beef->isSelected());
    EXPECT_STREQ(static_cast<CCLabelTTF*>(beef->getLabelNode())->getString(), "+");
    // Neighbouring buttons keep the 80-point step of organicOffset, with Beef directly to the
    // right of Egg.
    EXPECT_EQ(beef->getPositionX() - egg->getPositionX(), 80.f);
    // The highlight of the premium-material guide is the first material out of stock.
    EXPECT_GT(dialog->getHighlightSize().width, 0.f);

    // A release toggles a material in stock; one out of stock cannot be selected.
    egg->onReleased();
    EXPECT_FALSE(egg->isSelected());
    egg->onReleased();
    EXPECT_TRUE(egg->isSelected());
    // Asks for the selection directly, without a tap, so the refusal has to come from the button
    // itself and not from the dialog's tap handling.
    beef->setSelected(true);
    EXPECT_FALSE(beef->isSelected());

    // Tapping the empty one offers it for sale; after a purchase it counts and is selected.
    dialog->onOrganicTapped(beef);
    PKOrganicMaterialDialog* purchase = childOf<PKOrganicMaterialDialog>(dialog);
    ASSERT_NE(purchase, nullptr);
    // The purchase is played out by hand: first the stock changes, then the dialog is told the
    // material's name. The count has to be in place by then, as the label is expected to show 3
    // straight after the call.
    data->setOrganicCount("Beef", 3);
    dialog->onOrganicBought(CCString::create("Beef"));
    EXPECT_TRUE(beef->isSelected());
    EXPECT_STREQ(static_cast<CCLabelTTF*>(beef->getLabelNode())->getString(), "3");
    runFrames(30);
    screenshot(screenPath("level_start_materials.png"));
}

// Above level 348 the premium-material guide points at the first material out of stock, then,
// in the purchase dialog it opens, at the coin price; buying ends it. Closing the purchase
// dialog while the guide points into it drops the guide (it comes again) and leaves no mask.
TEST_F(LevelStart, PremiumMaterialGuideLeadsFromTheEmptyMaterialToItsCoinPrice)
{
    PKDataManager* data = PKDataManager::getInstance();
    // Enough coins for the second pass to pay the price in the purchase dialog.
    wallet_test::setCoin(data, 5000);
    PKMapScene* scene = showMap();
    ASSERT_NE(scene, nullptr);
    // The first entry's title panel would take the guide's taps.
    if (leaveTitlePanel(scene)) runFrames(40);
    PKGuideManager* guides = PKGuideManager::getInstance();
    // The middle of a node as the guide's own target code works it out, so that taps and mask
    // checks use the same point.
    auto centre = [](CCNode* node) { return PKGuideTarget::overNode(node).position; };
    // Node positions count y from the bottom, while tap takes it from the top of a view 720 high:
    // a point at y = 700 is tapped at 20. The two frames give the tap time to be handled.
    auto tapWorld = [&](const CCPoint& p) {
        tap(p.x, 720.f - p.y);
        runFrames(2);
    };
    // The order matters. Closing midway leaves the achievement flag unset, so the guide comes
    // again for the second pass; buying sets the flag, so that pass has to be the last.
    for (bool closeMidway : {true, false}) {
        SCOPED_TRACE(closeMidway ? "closed midway" : "bought");
        PKLevelData* level = PKLevelDatabase::getInstance()->getLevelData(360, 0);
        ASSERT_NE(level, nullptr);
        // The level's own premium materials give way to two the test knows (the list appends).
        level->organicMaterials.clear();
        level->parseOrganicMaterials("Egg;Beef");
        // Created here and not through openStart, so that the book uses the level record whose
        // materials were just replaced.
        PKStartDialog* dialog = PKStartDialog::create(scene, level);
        ASSERT_NE(dialog, nullptr);
        scene->addChild(dialog, PKMapScene::kDialogZ);
        runFrames(60);
        ASSERT_TRUE(guides->isGuideRunning());
        ASSERT_EQ("BuyOrganicMaterial", guides->getGuideName());
        tapWorld(ccp(640, 360)); // the first words
        // Step 0 is the opening words, which a tap anywhere passes; step 1 points at the material
        // and step 2 at the coin price.
        ASSERT_EQ(1, guides->getStepIndex());
        // The guide points at the first of the level's materials, as the row shows them.
        PKOrganicButton* egg = organicButton(dialog, "Egg");
        PKOrganicButton* beef = organicButton(dialog, "Beef");
        ASSERT_NE(egg, nullptr);
        ASSERT_NE(beef, nullptr);
        // The guide takes the leftmost material, and the test does not assume which of the two
        // that is. After the swap egg stands for the guided button, whatever its material, and
        // guided holds the name needed for the stock check at the end.
        std::string guided = "Egg";
        if (centre(beef).x < centre(egg).x) {
            egg = beef;
            guided = "Beef";
        }
        PKCustomMask* mask = guides->getMask();
        EXPECT_TRUE(mask->isInHole(centre(egg)));
        // Taken in one of the two passes, as both would write to the same file.
        if (!closeMidway) screenshot(screenPath("level_start_premium_guide.png"));

        tapWorld(centre(egg));
        runFrames(60);
        PKOrganicMaterialDialog* purchase = childOf<PKOrganicMaterialDialog>(dialog);
        ASSERT_NE(purchase, nullptr);
        EXPECT_EQ(2, guides->getStepIndex());
        // The purchase dialog names the button the guide wants. The mask's hole is then checked
        // against the real button, found through the content node and its button layer.
        ASSERT_EQ(PKSingleGoodDialog::kTagCoinButton, purchase->getGuidedButton());
        CCNode* coinButton = purchase->getContentNode()
                                 ->getChildByTag(PKSingleGoodDialog::kTagButtons)
                                 ->getChildByTag(PKSingleGoodDialog::kTagCoinButton);
        ASSERT_NE(coinButton, nullptr);
        // The mask hangs in the scene while the guide runs; a null parent is how the test later
        // sees that it was taken away.
        ASSERT_NE(mask->getParent(), nullptr);
        EXPECT_TRUE(mask->isInHole(centre(coinButton)));
        if (closeMidway) {
            // The back key reaches the topmost dialog, so the purchase dialog closes while the
            // level book below stays and can still be searched for it.
            PKKeyHandler::getInstance()->keyBackClicked();
            runFrames(60);
            EXPECT_EQ(childOf<PKOrganicMaterialDialog>(dialog), nullptr);
            EXPECT_FALSE(guides->isGuideRunning());
            EXPECT_EQ(mask->getParent(), nullptr);
            EXPECT_FALSE(data->getAchievementFlag("BuyOrganicMaterial"));
        } else {
            screenshot(screenPath("level_start_premium_guide_price.png"));
            // The coins merely have to drop, so a change of price does not break the test. The
            // stock must be exactly one.
            const int coins = data->getCoin();
            tapWorld(centre(coinButton));
            EXPECT_FALSE(guides->isGuideRunning());
            EXPECT_TRUE(data->getAchievementFlag("BuyOrganicMaterial"));
            EXPECT_LT(data->getCoin(), coins);
            EXPECT_EQ(1, data->getOrganicCount(guided.c_str()));
        }
        closeAll();
    }
}

TEST_F(LevelStart, PlaySpendsOneEnergyPointOnceAndTakesTheSelectedMaterials)
{
    PKDataManager::getInstance()->setOrganicCount("Egg", 1);
    PKEnergyManager* energy = PKEnergyManager::getInstance();
    // Starts from full energy. The 4 expected after play is that full store less one point.
    energy->refillEnergy("test");
    PKStartDialog* dialog = openStart(5);
    ASSERT_NE(dialog, nullptr);
    // The dialog and its level are still read after the book has left the scene, when the scene no
    // longer keeps them alive. Both are therefore retained here and released at the end.
    dialog->retain();
    PKLevelData* level = dialog->getLevel();
    level->retain();
    clickPage(dialog, PKStartDialog::kTagPlay);
    clickPage(dialog, PKStartDialog::kTagPlay);
    // The third press goes straight to the handler, so the dialog has to refuse repeats by itself,
    // even if the button no longer takes taps. Three presses must cost one point: 5 becomes 4, not
    // 2.
    dialog->onButtonClicked(pageButton(dialog, PKStartDialog::kTagPlay));
    EXPECT_EQ(energy->getEnergy(), 4);
    EXPECT_TRUE(dialog->isPlayPending());
    // While the icon flies neither the back key nor the close button closes the book.
    PKKeyHandler::getInstance()->keyBackClicked();
    dialog->onButtonClicked(dialog->getDialogButtons()->getChildByTag(PKStartDialog::kTagClose));
    runFrames(3);
    EXPECT_NE(dialog->getParent(), nullptr);
    // The number tells how the book ended. It stays -1 until a choice is made, becomes 1 through
    // play and 2 through the close button; the back key leaves it at -1.
    EXPECT_EQ(dialog->getDialogNumber(), -1);
    // The icon lands, the book closes and the level loads with the egg.
    for (int i = 0; i < 240 && dialog->getParent(); ++i) runFrames(1);
    // The wait above stops as soon as the book is gone and gives up after 240 frames, so a book
    // that never closes fails here instead of hanging the test.
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(dialog->getDialogNumber(), 1);
    // The list must hold Egg and nothing else: the preselected material in stock goes along
    // without a tap.
    EXPECT_EQ(level->selectedItems, std::vector<std::string> {"Egg"});
    // Read a second time because the level has started by now: the point was taken at the press,
    // and the start must not take another.
    EXPECT_EQ(energy->getEnergy(), 4);
    runFrames(30);
    CCScene* running = CCDirector::sharedDirector()->getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_NE(childOf<PKLoadingGameScene>(running), nullptr);
    level->release();
    dialog->release();
}

TEST_F(LevelStart, PlayWithoutEnergyOpensTheAddEnergyDialog)
{
    PKEnergyManager* energy = PKEnergyManager::getInstance();
    while (energy->getEnergy() > 0) energy->useEnergy();
    // The store was emptied before the book opens, one point at a time until none is left.
    PKStartDialog* dialog = openStart(5);
    ASSERT_NE(dialog, nullptr);
    clickPage(dialog, PKStartDialog::kTagPlay);
    EXPECT_EQ(energy->getEnergy(), 0);
    EXPECT_FALSE(dialog->isPlayPending());
    EXPECT_NE(childOf<PKAddEnergyDialog>(dialog), nullptr);
    // The closing test below allows the same 40 frames for the book to disappear, so a book still
    // in the scene after them is not on its way out.
    runFrames(40);
    EXPECT_NE(dialog->getParent(), nullptr);
}

TEST_F(LevelStart, CloseButtonAndBackKeyNeverStartTheLevel)
{
    for (bool backKey : {false, true}) {
        // Read anew on each pass, so the check compares with the value just before this book
        // opened.
        int energy = PKEnergyManager::getInstance()->getEnergy();
        PKStartDialog* dialog = openStart(5);
        ASSERT_NE(dialog, nullptr);
        // Keeps the dialog alive for the checks after it has left the scene.
        dialog->retain();
        if (backKey) {
            PKKeyHandler::getInstance()->keyBackClicked();
        } else {
            dialog->onButtonClicked(dialog->getDialogButtons()->getChildByTag(PKStartDialog::kTagClose));
        }
        runFrames(40);
        EXPECT_EQ(dialog->getParent(), nullptr);
        // The two ways out differ in what they report: the close button counts as a choice, 2, and
        // the back key as none, -1. Neither gives the 1 that stands for play.
        EXPECT_EQ(dialog->getDialogNumber(), backKey ? -1 : 2);
        EXPECT_NE(PKMapScene::getRunningMap(), nullptr);
        EXPECT_EQ(PKEnergyManager::getInstance()->getEnergy(), energy);
        dialog->release();
    }
}

TEST_F(LevelStart, UnknownLevelOpensNothing)
{
    PKMapScene* scene = showMap();
    ASSERT_NE(scene, nullptr);
    // The tap carries a level number that has no record. The map has to notice this before it
    // builds a dialog.
    scene->onTapLevel(CCInteger::create(99999));
    EXPECT_EQ(childOf<PKStartDialog>(scene), nullptr);
}

TEST_F(LevelStart, ScreenshotsInTwoLanguages)
{
    // Two of three stars show the most in one picture: lit and unlit stars together, and a goal
    // line with its icon.
    PKDataManager::getInstance()->setLevelStars(5, 2);
    for (const char* language : {"en", "de"}) {
        // The language has to be switched before the book opens, because the labels get their text
        // when they are built.
        m_shell->languages = {language};
        resetLanguage();
        PKStartDialog* dialog = openStart(5);
        ASSERT_NE(dialog, nullptr);
        runFrames(90);
        screenshot(screenPath((std::string("level_start_") + language + ".png").c_str()));
        closeAll();
    }
}

} // namespace

namespace {

// Adds to the shared fixture what the recipe tests have in common: opening the book at the recipe
// spread, finding a bookmark, and looking for a visible "New" badge.
class RecipeBook : public LevelFixture {
protected:
    // Level 5's book turned to the recipe spread.
    PKStartDialog* openRecipes()
    {
        PKStartDialog* dialog = openStart(5);
        // Failures come back as null because the ASSERT macros work only in functions that return
        // void; the calling test does the asserting.
        if (!dialog) return nullptr;
        auto* bookmark
            = dynamic_cast<PKBaseButton*>(dialog->getDialogButtons()->getChildByTag(PKStartDialog::kTagRecipeBookmark));
        if (!bookmark) return nullptr;
        bookmark->onClicked();
        // Long enough for the page turn to finish. Until then the recipe page and its table are
        // not ready for the checks.
        runFrames(60);
        return dialog;
    }
    static PKBaseButton* bookmark(PKStartDialog* dialog, int tag)
    {
        return dynamic_cast<PKBaseButton*>(dialog->getDialogButtons()->getChildByTag(tag));
    }
    // Whether "New" shows on the node or under it (every node up to it shown).
    static bool showsNew(CCNode* node)
    {
        // A hidden node ends the search for its whole branch, since cocos2d does not draw the
        // children of an invisible node. Parents above the starting node are not looked at.
        if (!node || !node->isVisible()) return false;
        // Compares with the text in the current language, so the search works whatever language
        // the test runs in.
        if (auto* label = dynamic_cast<CCLabelTTF*>(node);
            label && std::string(getLocalizedString("New")) == label->getString())
            return true;
        if (CCArray* children = node->getChildren())
            for (CCObject* child : *children)
                if (showsNew(static_cast<CCNode*>(child))) return true;
        return false;
    }
};

TEST_F(RecipeBook, PageTurnFoldsTheRightPageThenUnfoldsTheLeft)
{
    struct Case {
        float t;
        bool forward;
        float fold;
    };
    // The fold runs evenly from 1 to -1 over the duration, here 0.5 s, which amounts to 1 - 2t /
    // 0.5: at 0.25 s it is 0, with the page standing on edge. Turning back runs the same values
    // with the opposite sign.
    for (Case c : {Case {0, true, 1}, Case {0.25f, true, 0}, Case {0.5f, true, -1}, Case {0, false, -1},
                   Case {0.25f, false, 0}, Case {0.5f, false, 1}})
        EXPECT_NEAR(PKTurnPageAnimation::foldAt(c.t, 0.5f, c.forward), c.fold, 1e-5f) << c.t << " " << c.forward;
}

TEST_F(RecipeBook, FoldMovesOneEdgeAndLiftsItAtTheSpine)
{
    CCSprite* page = CCSprite::createWithSpriteFrameName("pageRight.png");
    ASSERT_NE(page, nullptr);
    CCEGLView* view = CCDirector::sharedDirector()->getOpenGLView();
    // Creating the page image draws the page into a capture, which may touch the view's scale.
    // Both factors are noted first, to be compared afterwards.
    float scaleX = view->getScaleX(), scaleY = view->getScaleY();
    PKPageSprite* image = PKPageSprite::create(page, page->getContentSize());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(view->getScaleX(), scaleX) << "the capture leaves the view's scale as it was";
    EXPECT_EQ(view->getScaleY(), scaleY);
    float w = page->getContentSize().width;
    struct Case {
        float k;
        float dx;
        float lift;
        bool rightEdge;
    };
    // The moving edge lies k × w from the spine and is lifted by w / 4 × sqrt(1 - k²). With w =
    // 400 and k = -0.6 that is -240 across and 100 × 0.8 = 80 up. A fold of 2 is held to 1, so it
    // must give the same flat page as the first case.
    for (Case c : {Case {1, w, 0, true}, Case {0, 0, w / 4, true}, Case {-0.6f, -0.6f * w, w / 4 * 0.8f, false},
                   Case {2, w, 0, true}}) {
        image->setFold(c.k);
        ccV3F_C4B_T2F_Quad quad = image->getQuad();
        // From 0 upwards the left edge is the spine and the right one moves; below 0 the roles
        // change, so the distance is measured from the right edge.
        if (c.rightEdge) {
            EXPECT_NEAR(quad.br.vertices.x - quad.bl.vertices.x, c.dx, 0.01f) << c.k;
            EXPECT_NEAR(quad.br.vertices.y - quad.bl.vertices.y, c.lift, 0.01f) << c.k;
            EXPECT_NEAR(quad.tr.vertices.y - quad.tl.vertices.y, c.lift, 0.01f) << c.k;
        } else {
            EXPECT_NEAR(quad.bl.vertices.x - quad.br.vertices.x, c.dx, 0.01f) << c.k;
            EXPECT_NEAR(quad.bl.vertices.y - quad.br.vertices.y, c.lift, 0.01f) << c.k;
        }
    }
}

TEST_F(RecipeBook, NeverCookedDishesComeFirstAndTheBookTurns)
{
    PKDataManager* data = PKDataManager::getInstance();
    // Of level 5's burger, cola, salad and pancake only the salad was never cooked.
    for (const char* dish : {"Burger", "Cola", "Pancake"}) data->setAchievementInt(dish, 2);
    PKStartDialog* dialog = openStart(5);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->hasNewRecipe());
    PKBaseButton* back = bookmark(dialog, PKStartDialog::kTagBackBookmark);
    PKBaseButton* recipes = bookmark(dialog, PKStartDialog::kTagRecipeBookmark);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(recipes, nullptr);
    // On the level spread there is nothing to go back to, so this bookmark takes no taps until the
    // book has turned.
    EXPECT_FALSE(back->isTouchEnabled());
    recipes->onClicked();
    runFrames(10);
    // While the forward turn runs neither bookmark can be tapped.
    EXPECT_FALSE(back->isTouchEnabled());
    EXPECT_FALSE(recipes->isTouchEnabled());
    screenshot(screenPath("level_recipe_turning.png"));
    runFrames(50);
    EXPECT_TRUE(back->isTouchEnabled());
    // Turning swaps the spreads by taking one out of the node tree. The level page itself lives
    // on, which is why its getter can be used here and the page comes back later.
    EXPECT_EQ(dialog->getLevelPage()->getParent(), nullptr);
    ASSERT_NE(dialog->getRecipeListPage(), nullptr);
    EXPECT_NE(dialog->getRecipeListPage()->getParent(), nullptr);
    // The dish never cooked is moved to the front of the level's own food list, and the rows of
    // the table follow that list.
    EXPECT_EQ(dialog->getLevel()->foods.front(), "Salad");
    EXPECT_EQ(dialog->numberOfCellsInTableView(dialog->getRecipeTable()), 4u);
    // The dialog answers for its own table; any other, here null, has no rows.
    EXPECT_EQ(dialog->numberOfCellsInTableView(nullptr), 0u);
    screenshot(screenPath("level_recipes_en.png"));
    // The "New" badge overhangs its bookmark: it goes with it under the page.
    EXPECT_FALSE(showsNew(recipes)) << "the badge shows beside the recipe spread";
    EXPECT_FALSE(recipes->isVisible()) << "the bookmark lies wholly under the page: nothing of it is drawn";
    // Back again: the level spread, and the recipe bookmark can be tapped once more.
    back->onClicked();
    runFrames(60);
    EXPECT_NE(dialog->getLevelPage()->getParent(), nullptr);
    // The recipe list is out of the tree but still held by the dialog, just as the level page was
    // before.
    EXPECT_EQ(dialog->getRecipeListPage()->getParent(), nullptr);
    EXPECT_TRUE(recipes->isTouchEnabled());
    EXPECT_TRUE(recipes->isVisible());
    EXPECT_FALSE(back->isTouchEnabled());
    runFrames(30); // the badge shows once the bookmark is out
    EXPECT_TRUE(showsNew(recipes));
}

TEST_F(RecipeBook, SelectingARowMovesThePracticeButtonAndRebuildsTheRecipe)
{
    PKStartDialog* dialog = openRecipes();
    ASSERT_NE(dialog, nullptr);
    CCTableView* table = dialog->getRecipeTable();
    auto* first = dynamic_cast<PKFoodItemTableCell*>(table->cellAtIndex(0));
    auto* second = dynamic_cast<PKFoodItemTableCell*>(table->cellAtIndex(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The first row is selected as soon as the spread opens; its select board marks it.
    EXPECT_NE(first->getChildByTag(PKFoodItemTableCell::kTagSelectBoard), nullptr);
    EXPECT_EQ(second->getChildByTag(PKFoodItemTableCell::kTagSelectBoard), nullptr);
    dialog->tableCellTouched(table, first); // already selected: nothing changes
    EXPECT_EQ(dialog->getSelectedRecipe(), 0u);
    dialog->tableCellTouched(table, second);
    EXPECT_EQ(dialog->getSelectedRecipe(), 1u);
    EXPECT_EQ(first->getChildByTag(PKFoodItemTableCell::kTagSelectBoard), nullptr);
    EXPECT_NE(second->getChildByTag(PKFoodItemTableCell::kTagSelectBoard), nullptr);
    EXPECT_NE(second->getChildByTag(PKFoodItemTableCell::kTagPracticeLayer), nullptr);
    // The recipe page shows the second dish: a board per step, the buttons above them.
    const PKRecipeStepList* steps = PKFoodManager::getInstance()->getRecipeStepsByKey(second->getFoodKey());
    ASSERT_NE(steps, nullptr);
    int n = (int)steps->size();
    CCSprite* page = dialog->getRecipePage();
    float h = page->getContentSize().height;
    for (int i = 0; i < n; ++i) {
        // Every step uses three tags in a row: 10 + 3i for the board, 11 + 3i for the equation and
        // 12 + 3i for the number. With two steps these are 10 to 15, and the button layer takes
        // the next one, 3 × 2 + 10 = 16.
        CCNode* board = page->getChildByTag(10 + 3 * i);
        ASSERT_NE(board, nullptr) << i;
        // Boards go down the page from three quarters of its height in steps of 0.22: the second
        // lies at 0.53 of the height, the third at 0.31.
        EXPECT_NEAR(board->getPositionY(), h * 0.75f - h * 0.22f * (float)i, 0.01f);
        EXPECT_NE(dynamic_cast<PKFoodStepGroup*>(page->getChildByTag(11 + 3 * i)), nullptr) << i;
        // Its number in the margin, dark on the cream paper (it was pale there, outlined).
        auto* number = dynamic_cast<CCLabelTTF*>(page->getChildByTag(12 + 3 * i));
        ASSERT_NE(number, nullptr) << i;
        EXPECT_EQ(std::string(number->getString()), std::to_string(i + 1));
        // The label's tint multiplies its fill colour, so neither alone tells what is seen. The
        // three products must add up to less than 384, an average below the middle of the 0 to 255
        // range.
        const ccColor3B fill = number->getTextDefinition()->m_fontFillColor, tint = number->getColor();
        EXPECT_LT(fill.r * tint.r / 255 + fill.g * tint.g / 255 + fill.b * tint.b / 255, 3 * 128)
            << i << ": a dark figure";
    }
    EXPECT_NE(dynamic_cast<PKButtonLayer*>(page->getChildByTag(3 * n + 10)), nullptr);
    runFrames(30);
    screenshot(screenPath("level_recipe_page.png"));
    // A dish of several steps: each drawn as an equation on its board.
    for (unsigned row = 0; row < dialog->numberOfCellsInTableView(table); ++row) {
        // The table holds cells just for the rows in view and gives null for the others, so such
        // rows are passed over.
        auto* cell = dynamic_cast<PKFoodItemTableCell*>(table->cellAtIndex(row));
        const PKRecipeStepList* list
            = cell ? PKFoodManager::getInstance()->getRecipeStepsByKey(cell->getFoodKey()) : nullptr;
        // One-step dishes are skipped. The loop stops after the first longer one, and a level
        // without any simply yields no picture.
        if (!list || list->size() < 2) continue;
        dialog->tableCellTouched(table, cell);
        runFrames(30);
        screenshot(screenPath("level_recipe_page_steps.png"));
        break;
    }
}

TEST_F(RecipeBook, PracticeStartsOnceAndCostsNoEnergy)
{
    PKStartDialog* dialog = openRecipes();
    ASSERT_NE(dialog, nullptr);
    int energy = PKEnergyManager::getInstance()->getEnergy();
    auto* row = dynamic_cast<PKFoodItemTableCell*>(dialog->getRecipeTable()->cellAtIndex(0));
    ASSERT_NE(row, nullptr);
    dialog->onPracticeClicked(row);
    // Remembered between the two taps: if the second one built another practice level, the
    // pointers would differ.
    PKLevelData* practice = dialog->getPracticeLevel();
    dialog->onPracticeClicked(row);
    EXPECT_EQ(dialog->getPracticeLevel(), practice) << "a second tap starts nothing";
    ASSERT_NE(practice, nullptr);
    EXPECT_EQ(practice->type, PKLevelData::kTypePractice);
    // A practice level consists of a single order for the dish of the tapped row, played before
    // the background of the level whose book is open.
    ASSERT_EQ(practice->orders.size(), 1u);
    EXPECT_EQ(practice->orders[0].food, row->getFoodKey());
    EXPECT_EQ(practice->background, dialog->getLevel()->background);
    EXPECT_EQ(PKEnergyManager::getInstance()->getEnergy(), energy);
    // Gives the change of scene time to happen before the loading scene is looked for.
    runFrames(30);
    EXPECT_NE(childOf<PKLoadingGameScene>(CCDirector::sharedDirector()->getRunningScene()), nullptr);
}

TEST_F(RecipeBook, ScreenshotInJapanese)
{
    // Set before the book opens, so that its labels are built in Japanese.
    m_shell->languages = {"ja"};
    resetLanguage();
    ASSERT_NE(openRecipes(), nullptr);
    screenshot(screenPath("level_recipes_ja.png"));
}

} // namespace
