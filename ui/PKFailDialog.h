#pragma once

#include <string>

#include "core/PKBaseDialog.h"

class PKGameResultInfo;
namespace cocos2d::extension {
class Widget;
}

// The result of a lost level, an open book: the friends' list on the left page; on the
// right the level title, the score, the requirement progress and a hint (the level's hint
// text with the customer, premium material or next ware upgrade that would help). The
// market opens over it (straight at the upgrade from the ware's picture); retry goes back
// to the map and reopens the level's start dialog.
class PKFailDialog : public PKBaseDialog {
public:
    enum Tag {
        kTagRightPage = 1100,
        kTagButtons = 2000,
        kTagTitleBg = 1383,
        kTagTitle = 1384,
        kTagPicture = 1389,
        kTagScore = 1390,
        kTagRequirement = 1391,
        // The first star's score, when the level ended below it.
        kTagGoalPicture = 1386,
        kTagGoalText = 1387,
        kTagHintHeading = 1713,
        kTagHintPicture = 1715,
        kTagHintText = 3067,
        kTagHintBoard = 3345,
        kTagMarket = 2116,
        kTagRetry = 1393,
        // Where the win book lights its stars: the line that says the level was lost.
        kTagLostLine = 1603,
    };
    enum Choice { kChoiceRetry = 1 };
    // What a hint id shows besides its text; Nothing: neither picture nor text.
    enum class HintKind { TextOnly, Customer, Material, Ware, Nothing };
    static constexpr const char* kLayoutFile = "uiPanels/FailInfoPage.ExportJson";
    static constexpr const char* kOrganicEffectFile = "effects/organicEffect/organicEffect.ExportJson";
    // The tip's text size: readable on the smallest screen class, where the book is drawn at
    // three quarters.
    static constexpr float kHintTextSize = 26.f;

    static PKFailDialog* create(PKDialogDelegate* delegate, PKGameResultInfo* result);

    // The hint picture and text; the play screen calls it right after create.
    void setHint(int hintId, const std::string& text);
    // What a hint id shows for the player's kitchen now; for a ware, the upgrade to show.
    static HintKind hintKindFor(int hintId, int* upgradeWareId = nullptr);

    void onButton(cocos2d::CCObject* sender);
    void onEnter() override;
    void onExit() override;
    void onShowFinished() override {}
    void onHideFinished() override;

    int getPendingChoice() const { return m_pendingChoice; }
    cocos2d::CCNode* getRightPage() const { return m_rightPage; }
    cocos2d::CCNode* getButton(int tag) const;
    cocos2d::CCNode* getHintPicture() const { return m_hintPicture; }
    // The hint text as shown ("" without one).
    std::string getHintText() const;
    // The tip box (board, divider, heading) shows only with a tip text on it.
    bool isHintBoxShown() const;

private:
    explicit PKFailDialog(PKDialogDelegate* delegate) : PKBaseDialog(delegate) {}
    ~PKFailDialog() override;
    bool init(PKGameResultInfo* result);
    void buildRightPage(int mapType, int language);
    void showHintBox(bool shown);
    void addLostLine();
    void addGoals();
    // Between a goal's picture and its count, and between two goals.
    static constexpr float kGoalTextGap = 8.f;
    static constexpr float kGoalGap = 36.f;

    PKGameResultInfo* m_result = nullptr;
    cocos2d::CCNode* m_rightPage = nullptr;
    cocos2d::extension::Widget* m_layout = nullptr;
    cocos2d::CCNode* m_hintPicture = nullptr;
    int m_pendingChoice = 0;
    bool m_closed = false;
};
