#pragma once

#include "ui/level/PKBarrierDialog.h"

// The dialog of a friend-help barrier: up to three heads of the friends who have helped, the
// wait, a button that asks friends for help, and a button that opens the barrier ("OK" with
// three helpers or the wait over) or buys the opening for gems. The helpers are forgotten only
// when the barrier opens through this dialog.
class PKRequireFriendHelpDialog : public PKBarrierDialog {
public:
    enum Place {
        kPlaceTitle = 2578,
        kPlaceHead = 2587, // 2587, 2588, 2589
        kPlaceStatus = 2583,
        kPlaceContent = 2585,
        kPlaceUnlockNow = 3344,
        kPlaceAsk = 2580,
        kPlaceUnlock = 2579,
        kPlaceClose = 2586,
        kTagButtons = 3001,
    };
    static constexpr int kHelpersNeeded = 3;
    static constexpr float kUnlockedRaise = 35.f;

    static PKRequireFriendHelpDialog* create(PKDialogDelegate* delegate, PKBarrierInfo* barrier);
    void onButtonClicked(cocos2d::CCObject* sender);
    void onMessageSent(cocos2d::CCObject* result);
    void showUnlocked() override;
    cocos2d::CCNode* getButtons() const;

private:
    explicit PKRequireFriendHelpDialog(PKDialogDelegate* delegate) : PKBarrierDialog(delegate) {}
    ~PKRequireFriendHelpDialog() override;
    bool init(PKBarrierInfo* barrier);
};
