// The level book of the map: the level page's lines, rows and premium materials, play and
// its energy, and closing.
#include "level_test_support.h"

using namespace cocos2d;

namespace {

class LevelStart : public LevelFixture {};

TEST_F(LevelStart, GoalLineShowsTheNextThresholdOrTheBestScore)
{
    // Level 5: thresholds 140, 205, 270.
    struct Case {
        int stars;
        const char* number;
    };
    for (Case c : {Case {0, "140"}, Case {1, "205"}, Case {2, "270"}, Case {3, "999"}}) {
        PKDataManager::getInstance()->setLevelStars(5, c.stars);
        PKDataManager::getInstance()->setLevelScore(5, 999);
        PKStartDialog* dialog = openStart(5);
        ASSERT_NE(dialog, nullptr);
        CCNode* line = dialog->getGoalLine();
        ASSERT_NE(line, nullptr);
        auto* number = dynamic_cast<CCLabelTTF*>(line->getChildren()->lastObject());
        ASSERT_NE(number, nullptr);
        EXPECT_STREQ(number->getString(), c.number) << c.stars;
        // A star icon stands between the text and the number only for the next threshold.
        EXPECT_EQ(line->getChildrenCount(), c.stars == 1 || c.stars == 2 ? 3u : 2u) << c.stars;
        // The earned stars light up (the first at once, the others 0.3 s apart).
        runFrames(60);
        for (int i = 0; i < 3; ++i) {
            auto* star = dynamic_cast<extension::CCArmature*>(
                dialog->getLevelPage()->getChildByTag(PKStartDialog::kPlaceStar + i));
            ASSERT_NE(star, nullptr);
            EXPECT_EQ(star->getBone("star")->getDisplayManager()->getCurrentDisplayIndex(), i < c.stars ? 1 : 0)
                << c.stars << " stars, star " << i;
        }
        closeAll();
    }
}

TEST_F(LevelStart, ALongBestScoreLineShrinksToTheBoard)
{
    PKDataManager::getInstance()->setLevelStars(5, 3);
    PKDataManager::getInstance()->setLevelScore(5, 1234567890);
    m_shell->languages = {"fr"};
    resetLanguage();
    PKStartDialog* dialog = openStart(5);
    ASSERT_NE(dialog, nullptr);
    CCNode* line = dialog->getGoalLine();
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
    PKPanelLayout layout("uiPanels/LevelInfoPage.ExportJson", nullptr);
    // Level 5 (100 s, three burgers): two rows at their places.
    PKStartDialog* dialog = openStart(5);
    ASSERT_NE(dialog, nullptr);
    CCNode* page = dialog->getLevelPage();
    auto text = [&](int tag) {
        auto* label = dynamic_cast<CCLabelTTF*>(page->getChildByTag(tag));
        return label ? std::string(label->getString()) : std::string("-");
    };
    EXPECT_EQ(text(PKStartDialog::kPlaceRow1Text), "1:40");
    EXPECT_EQ(text(PKStartDialog::kPlaceRow2Text), "0/3");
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
    page = dialog->getLevelPage();
    EXPECT_EQ(text(PKStartDialog::kPlaceRow1Text), "0/10");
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
    for (const Case& c : {Case {1, {0}}, Case {2, {-40, 40}}, Case {3, {-80, 0, 80}}}) {
        for (int i = 0; i < c.count; ++i) EXPECT_EQ(PKStartDialog::organicOffset(i, c.count), c.offsets[i]);
    }
}

TEST_F(LevelStart, PremiumMaterialButtonsSelectOnlyWhatIsInStockAndBuyTheRest)
{
    PKDataManager* data = PKDataManager::getInstance();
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
    EXPECT_EQ(beef->getPositionX() - egg->getPositionX(), 80.f);
    // The highlight of the premium-material guide is the first material out of stock.
    EXPECT_GT(dialog->getHighlightSize().width, 0.f);

    // A release toggles a material in stock; one out of stock cannot be selected.
    egg->onReleased();
    EXPECT_FALSE(egg->isSelected());
    egg->onReleased();
    EXPECT_TRUE(egg->isSelected());
    beef->setSelected(true);
    EXPECT_FALSE(beef->isSelected());

    // Tapping the empty one offers it for sale; after a purchase it counts and is selected.
    dialog->onOrganicTapped(beef);
    PKOrganicMaterialDialog* purchase = childOf<PKOrganicMaterialDialog>(dialog);
    ASSERT_NE(purchase, nullptr);
    data->setOrganicCount("Beef", 3);
    dialog->onOrganicBought(CCString::create("Beef"));
    EXPECT_TRUE(beef->isSelected());
    EXPECT_STREQ(static_cast<CCLabelTTF*>(beef->getLabelNode())->getString(), "3");
    runFrames(30);
    screenshot(screenPath("level_start_materials.png"));
}

TEST_F(LevelStart, PlaySpendsOneEnergyPointOnceAndTakesTheSelectedMaterials)
{
    PKDataManager::getInstance()->setOrganicCount("Egg", 1);
    PKEnergyManager* energy = PKEnergyManager::getInstance();
    energy->refillEnergy("test");
    PKStartDialog* dialog = openStart(5);
    ASSERT_NE(dialog, nullptr);
    dialog->retain();
    PKLevelData* level = dialog->getLevel();
    level->retain();
    clickPage(dialog, PKStartDialog::kTagPlay);
    clickPage(dialog, PKStartDialog::kTagPlay);
    dialog->onButtonClicked(pageButton(dialog, PKStartDialog::kTagPlay));
    EXPECT_EQ(energy->getEnergy(), 4);
    EXPECT_TRUE(dialog->isPlayPending());
    // While the icon flies neither the back key nor the close button closes the book.
    PKKeyHandler::getInstance()->keyBackClicked();
    dialog->onButtonClicked(dialog->getDialogButtons()->getChildByTag(PKStartDialog::kTagClose));
    runFrames(3);
    EXPECT_NE(dialog->getParent(), nullptr);
    EXPECT_EQ(dialog->getDialogNumber(), -1);
    // The icon lands, the book closes and the level loads with the egg.
    for (int i = 0; i < 240 && dialog->getParent(); ++i) runFrames(1);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(dialog->getDialogNumber(), 1);
    EXPECT_EQ(level->selectedItems, std::vector<std::string> {"Egg"});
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
    PKStartDialog* dialog = openStart(5);
    ASSERT_NE(dialog, nullptr);
    clickPage(dialog, PKStartDialog::kTagPlay);
    EXPECT_EQ(energy->getEnergy(), 0);
    EXPECT_FALSE(dialog->isPlayPending());
    EXPECT_NE(childOf<PKAddEnergyDialog>(dialog), nullptr);
    runFrames(40);
    EXPECT_NE(dialog->getParent(), nullptr);
}

TEST_F(LevelStart, CloseButtonAndBackKeyNeverStartTheLevel)
{
    for (bool backKey : {false, true}) {
        int energy = PKEnergyManager::getInstance()->getEnergy();
        PKStartDialog* dialog = openStart(5);
        ASSERT_NE(dialog, nullptr);
        dialog->retain();
        if (backKey) {
            PKKeyHandler::getInstance()->keyBackClicked();
        } else {
            dialog->onButtonClicked(dialog->getDialogButtons()->getChildByTag(PKStartDialog::kTagClose));
        }
        runFrames(40);
        EXPECT_EQ(dialog->getParent(), nullptr);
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
    scene->onTapLevel(CCInteger::create(99999));
    EXPECT_EQ(childOf<PKStartDialog>(scene), nullptr);
}

TEST_F(LevelStart, ScreenshotsInTwoLanguages)
{
    PKDataManager::getInstance()->setLevelStars(5, 2);
    for (const char* language : {"en", "de"}) {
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
