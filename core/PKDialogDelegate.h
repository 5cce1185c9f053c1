#pragma once

#include "base/CCGeometry.h"
#include "base/CCObject.h"

class PKGuideDelegate;

// What a screen that opens dialogs (the map scene, the gaming scene) offers them: its
// money, energy and star displays, the shop, market and level start, the map refresh, the
// reward-icon flight and its guide. A screen without a use for an operation implements it
// empty. Dialogs keep the delegate without owning it.
class PKDialogDelegate {
public:
    virtual void refreshMoney() = 0;
    virtual void refreshEnergy() = 0;
    virtual void refreshStars() = 0;
    virtual void refreshMessageBadge() = 0;
    // page: a CCInteger, 1 gems, 2 coins; other values do nothing.
    virtual void openShop(cocos2d::CCObject* page) = 0;
    virtual void openMarket(int cookingWareId) = 0;
    virtual void openLevelStart() = 0;
    virtual void refreshMap() = 0;
    // A dialog starts to show (with its show-money-bar flag) or to hide (false).
    virtual void onDialogShown(bool showMoneyBar) = 0;
    // kind: 1 gem, 2 coin, 3 energy, 4 star. Flies the kind's icon from the world point to
    // its money-bar slot, then calls target->selector(icon).
    virtual void flyRewardIcon(int kind, const cocos2d::CCPoint& start, cocos2d::CCObject* target,
                               cocos2d::SEL_CallFuncO selector)
        = 0;
    virtual PKGuideDelegate* getGuideDelegate() = 0;
    // The height at the top of the screen that a dialog showing now must leave free: the
    // money bar stands above the dialogs while they show (on the play screen only for
    // dialogs that want it). 0: the whole screen.
    virtual float getReservedTop(bool wantsMoneyBar) const { return 0.f; }
    // The same at the bottom: the ad banner a dialog asks for. 0: none.
    virtual float getReservedBottom(bool wantsBanner) const { return 0.f; }

protected:
    // Never deleted through this interface.
    ~PKDialogDelegate() = default;
};
