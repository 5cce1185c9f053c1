#pragma once

#include "base/CCWeakRef.h"
#include <vector>

#include "core/PKBaseDialog.h"
#include "ui/dialogs/PKRewardItem.h"

// What the player has just received, one row per reward (icon, "x" and the amount) on a board
// that grows with the list. A tap anywhere closes it; the callback runs once the dialog has
// closed, exactly once. It only shows the rewards: granting them is the caller's business.
// The caller adds the dialog.
class PKRewardsDialog : public PKBaseDialog {
public:
    static constexpr float kFirstRowY = -100.f;
    static constexpr float kRowSpacing = 70.f;
    // The foot of the board that holds "Tap to continue".
    static constexpr float kTapRoom = 60.f;

    // Takes the vector and its entries.
    static PKRewardsDialog* create(std::vector<PKRewardItem*>* rewards);
    static PKRewardsDialog* create(PKRewardItem* reward);
    void setCallback(cocos2d::CCObject* target, cocos2d::SEL_CallFunc selector);

    void onEnter() override;
    void onShowFinished() override {}
    void onHideFinished() override;
    void hideToTop() override;
    void onMaskTapped(cocos2d::CCObject* touch);

    // The icon of a reward id, or null for an id no caller passes.
    static cocos2d::CCNode* createIcon(int id);

    const std::vector<PKRewardItem*>& getRewards() const { return *m_rewards; }
    cocos2d::CCNode* getHeading() const { return m_heading; }
    cocos2d::CCNode* getBoard() const { return m_board; }

private:
    PKRewardsDialog() : PKBaseDialog(nullptr) {}
    ~PKRewardsDialog() override;
    bool init(std::vector<PKRewardItem*>* rewards);

    std::vector<PKRewardItem*>* m_rewards = nullptr;
    cocos2d::CCWeakRef m_target;
    cocos2d::SEL_CallFunc m_selector = nullptr;
    cocos2d::CCNode* m_heading = nullptr;
    cocos2d::CCNode* m_board = nullptr;
    bool m_closing = false;
};
