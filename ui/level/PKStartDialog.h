#pragma once

#include <functional>
#include <string>

#include "core/PKBaseDialog.h"
#include "extensions/CCTableView.h"

namespace cocos2d {
class CCSprite;
}
class PKButtonImage;
class PKButtonLayer;
class PKLevelData;

// The open book the map shows for a tapped level. The level spread: the friends page on the
// left, and on the right the level page with the level number, the stars earned, the next
// goal, the limit and requirement rows, the premium materials to take into the level, the
// market and the play button. Play spends one energy point, which flies from the money bar
// to the button; then the book closes and the level loads with the materials kept
// selected. A bookmark turns the book to the recipe spread: the level's dishes (never
// cooked first) on the left, the selected dish's recipe on the right, and a practice button
// per dish that starts a practice of it without energy.
//
// Result (dialog number): 1 play, 2 closed by the close button, -1 back key. Only 1 starts
// the level. While the energy icon flies, neither the close button nor the back key closes
// the book: the point is spent and the level must start.
class PKStartDialog : public PKBaseDialog,
                      public cocos2d::extension::CCTableViewDelegate,
                      public cocos2d::extension::CCTableViewDataSource {
public:
    // Buttons and page children (tags).
    enum Tag {
        kTagClose = 10,
        kTagPlay = 20,
        kTagRecipeBookmark = 30,
        kTagBackBookmark = 40,
        kTagMarket = 50,
        kTagPageButtons = 15,
    };
    // Placeholders of "uiPanels/LevelInfoPage.ExportJson".
    enum Place {
        kPlaceTitleBg = 1261,
        kPlaceTitle = 1226,
        kPlaceBoard = 1262,
        kPlaceStar = 1290,
        kPlaceGoal = 1716,
        kPlaceRow1Icon = 1293,
        kPlaceRow1Text = 1296,
        kPlaceRow2Icon = 1294,
        kPlaceRow2Text = 1297,
        kPlaceOrganicTitle = 1274,
        kPlaceOrganicRow = 1276,
        kPlaceMarket = 2112,
        kPlacePlay = 1289,
    };
    static constexpr float kOrganicSpacing = 80.f;
    static constexpr int kGuideLevelAbove = 348;
    static constexpr float kTurnDuration = 0.5f;

    // The left page of the level spread (issue of the friends page); without one the
    // dialog shows a plain page.
    using FriendsPageMaker = std::function<cocos2d::CCNode*(const char* background, int level)>;
    static void setFriendsPageMaker(FriendsPageMaker maker);
    static PKStartDialog* create(PKDialogDelegate* delegate, PKLevelData* level);

    void onEnter() override;
    void onExit() override;
    void onShowFinished() override;
    void onHideFinished() override;
    void hideToTop() override;

    void onButtonClicked(cocos2d::CCObject* sender);
    void onEnergyFlown(cocos2d::CCObject* node);
    void onOrganicTapped(cocos2d::CCObject* sender);
    void onOrganicBought(cocos2d::CCObject* materialName);
    void onStarDelayElapsed(cocos2d::CCNode* armature);

    // Recipe spread.
    void onBookmarkClicked(cocos2d::CCObject* sender);
    void onTurnedToRecipes(cocos2d::CCObject* animation);
    void onTurnedBack(cocos2d::CCObject* animation);
    void onPracticeClicked(cocos2d::CCObject* cell);
    void buildRecipeListPage();
    void buildRecipePage(const std::string& dish);
    // Sort order of the recipe list: a before b when only a was never cooked.
    static bool isNeverCooked(const std::string& a, const std::string& b);

    void tableCellTouched(cocos2d::extension::CCTableView* table, cocos2d::extension::CCTableViewCell* cell) override;
    void scrollViewDidScroll(cocos2d::extension::CCScrollView*) override {}
    void scrollViewDidZoom(cocos2d::extension::CCScrollView*) override {}
    cocos2d::CCSize tableCellSizeForIndex(cocos2d::extension::CCTableView* table, unsigned int index) override;
    cocos2d::extension::CCTableViewCell* tableCellAtIndex(cocos2d::extension::CCTableView* table,
                                                          unsigned int index) override;
    unsigned int numberOfCellsInTableView(cocos2d::extension::CCTableView* table) override;

    // The texts of the level page (also for tests).
    static std::string limitText(int levelType, int limit);
    // x offset of premium material i of n from the row centre.
    static float organicOffset(int index, int count) { return -(count - 1) * 40.f + kOrganicSpacing * index; }

    PKLevelData* getLevel() const { return m_level; }
    PKLevelData* getPracticeLevel() const { return m_practiceLevel; }
    cocos2d::CCNode* getFriendsPage() const { return m_friendsPage; }
    cocos2d::CCSprite* getLevelPage() const { return m_levelPage; }
    cocos2d::CCSprite* getRecipeListPage() const { return m_recipeListPage; }
    cocos2d::CCSprite* getRecipePage() const { return m_recipePage; }
    PKButtonLayer* getDialogButtons() const { return m_buttons; }
    PKButtonLayer* getPageButtons() const;
    cocos2d::extension::CCTableView* getRecipeTable() const { return m_recipeTable; }
    unsigned int getSelectedRecipe() const { return m_selectedRecipe; }
    bool hasNewRecipe() const { return m_newRecipe; }
    bool isPlayPending() const { return m_playPending; }
    const cocos2d::CCSize& getHighlightSize() const { return m_highlightSize; }
    const cocos2d::CCPoint& getHighlightPosition() const { return m_highlightPosition; }
    // The goal line's node on the level page.
    cocos2d::CCNode* getGoalLine() const { return m_goalLine; }

private:
    PKStartDialog(PKDialogDelegate* delegate) : PKBaseDialog(delegate) {}
    ~PKStartDialog() override;
    bool init(PKLevelData* level);
    void buildLevelPage();
    void addGoalLine(int stars, const cocos2d::CCPoint& place, int zOrder, float boardWidth);
    // Icon and text of a row of the level page; false when the icon is missing.
    void addRow(cocos2d::CCNode* icon, const std::string& text, int iconPlace, int textPlace);
    PKButtonImage* createPlayButton();
    PKButtonImage* createMarketButton();
    void startPlay(PKButtonImage* button);
    void startPremiumGuide();
    cocos2d::CCSprite* makePage(const char* frame, float x);
    void slideBookmark(cocos2d::CCNode* bookmark, float x);
    // The badge overhangs its bookmark: it shows only once the bookmark is out from under the page.
    void showNewBadgeAfterSlide();
    const char* mapFrame(const char* main, const char* christmas) const;

    PKLevelData* m_level = nullptr;
    PKLevelData* m_practiceLevel = nullptr;
    cocos2d::CCNode* m_friendsPage = nullptr;
    cocos2d::CCSprite* m_levelPage = nullptr;
    cocos2d::CCSprite* m_recipeListPage = nullptr;
    cocos2d::CCSprite* m_recipePage = nullptr;
    PKButtonLayer* m_buttons = nullptr;
    PKButtonImage* m_recipeBookmark = nullptr;
    PKButtonImage* m_backBookmark = nullptr;
    cocos2d::extension::CCTableView* m_recipeTable = nullptr;
    cocos2d::CCSize m_recipeRowSize;
    unsigned int m_selectedRecipe = 0;
    unsigned int m_recipeCount = 0;
    float m_bookmarkWidth = 0.f;
    bool m_newRecipe = false;
    cocos2d::CCNode* m_newBadge = nullptr;
    cocos2d::CCSize m_highlightSize;
    cocos2d::CCPoint m_highlightPosition;
    // The premium material the purchase guide points at (held by the level page).
    cocos2d::CCNode* m_highlightButton = nullptr;
    cocos2d::CCNode* m_goalLine = nullptr;
    int m_mapType = 1;
    bool m_playPending = false;
    bool m_practiceStarted = false;
};
