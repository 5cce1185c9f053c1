#pragma once

#include <string>
#include <vector>

#include "base/CCObject.h"

namespace cocos2d {
class CCNode;
}
class PKDialogDelegate;
class PKGameResultInfo;

// Where the play screen and its HUD open what other parts of the game build: the level-end
// dialogs, the confirmation question and the booster purchase. Each create function
// returns the dialog, autoreleased and not yet added, or null. The dialogs that do not exist
// yet log that they are missing and return null; the caller then goes on as if the player
// had closed the dialog at once. When a dialog lands, its function here makes it (one line
// each) and nothing else changes.
class PKPlayDialogs {
public:
    // The level won (PKWinDialog) and failed (PKFailDialog; hintId 0 without a hint).
    static cocos2d::CCNode* createWin(PKDialogDelegate* delegate, PKGameResultInfo* result);
    static cocos2d::CCNode* createFail(PKDialogDelegate* delegate, PKGameResultInfo* result, int hintId,
                                       const std::string& hintText);
    // The yes/no question (PKConfirmDialog): message, value, kind (0 plain, 3 spends one
    // energy point on yes); target->onYes when the player says yes.
    static cocos2d::CCNode* createConfirm(PKDialogDelegate* delegate, const std::string& message, int value, int kind,
                                          cocos2d::CCObject* target, cocos2d::SEL_CallFunc onYes);
    // The booster purchase (PKPropDialog; null for an item the store does not sell):
    // target->afterPurchase after each purchase, target->onClosed once it has closed.
    static cocos2d::CCNode* createBoosterPurchase(PKDialogDelegate* delegate, int itemId, cocos2d::CCObject* target,
                                                  cocos2d::SEL_CallFuncO afterPurchase, cocos2d::SEL_CallFunc onClosed);
    // Shop on a page, 1 gems or 2 coins (PKShopDialog; null while one is open), market
    // (PKMarketDialog) and add energy (PKAddEnergyDialog; null while one is open).
    static cocos2d::CCNode* createShop(PKDialogDelegate* delegate, int page);
    static cocos2d::CCNode* createMarket(PKDialogDelegate* delegate, int wareId, bool fromMap);
    static cocos2d::CCNode* createAddEnergy(PKDialogDelegate* delegate);

    // The dialogs asked for that are not built yet, in order, since the last clearMissing.
    static const std::vector<std::string>& missingRequests();
    static void clearMissing();

private:
    static cocos2d::CCNode* missing(const char* what);
};
