#pragma once

#include "ui/level/PKBarrierDialog.h"

// The dialog of a star barrier: the stars collected on this map against the stars needed, the
// wait, and a button that opens the barrier ("OK" with enough stars or the wait over) or buys
// the opening for gems.
class PKRequireStarDialog : public PKBarrierDialog {
public:
    enum Place {
        kPlaceTitle = 2628,
        kPlaceStarIcon = 2638,
        kPlaceStarCount = 2639,
        kPlaceStatus = 2632,
        kPlaceNotEnough = 2633,
        kPlaceUnlockNow = 3343,
        kPlaceUnlock = 2629,
        kPlaceClose = 2634,
        kTagButtons = 4000,
    };
    // Room kept between the "unlock now" line and the button under it.
    static constexpr float kLineGap = 2.f;

    static PKRequireStarDialog* create(PKDialogDelegate* delegate, PKBarrierInfo* barrier);
    void onButtonClicked(cocos2d::CCObject* sender);
    void showUnlocked() override;
    cocos2d::CCNode* getButtons() const;

private:
    explicit PKRequireStarDialog(PKDialogDelegate* delegate) : PKBarrierDialog(delegate) {}
    bool init(PKBarrierInfo* barrier);
};
