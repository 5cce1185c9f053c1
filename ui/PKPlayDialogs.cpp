/*
 * Gathers the creation of the play screen's dialogs behind static functions that return plain
 * nodes, so callers need none of the dialog classes. Most calls pass straight through; the fail
 * and booster dialogs also get their hint or callbacks before they are returned. The class keeps
 * no dialog, only a list of names.
 */
#include "ui/PKPlayDialogs.h"

#include "base/ccMacros.h"
#include "data/PKStoreManager.h"
#include "ui/PKFailDialog.h"
#include "ui/PKWinDialog.h"
#include "ui/store/PKAddEnergyDialog.h"
#include "ui/store/PKConfirmDialog.h"
#include "ui/store/PKMarketDialog.h"
#include "ui/store/PKShopDialog.h"
#include "ui/store/PKSingleGoodDialog.h"

using namespace cocos2d;

namespace {

std::vector<std::string>& missingList()
{
    // Built on first use and shared by all functions here until the program ends.
    static std::vector<std::string> list;
    return list;
}

} // namespace

CCNode* PKPlayDialogs::missing(const char* what)
{
    CCLOG("play screen: %s is not built yet", what);
    missingList().push_back(what);
    return nullptr;
}

// This is the live list, not a copy: clearMissing empties it for whoever still holds the
// reference.
const std::vector<std::string>& PKPlayDialogs::missingRequests() { return missingList(); }

void PKPlayDialogs::clearMissing() { missingList().clear(); }

CCNode* PKPlayDialogs::createWin(PKDialogDelegate* delegate, PKGameResultInfo* result)
{
    return PKWinDialog::create(delegate, result);
}

CCNode* PKPlayDialogs::createFail(PKDialogDelegate* delegate, PKGameResultInfo* result, int hintId,
                                  const std::string& hintText)
{
    PKFailDialog* dialog = PKFailDialog::create(delegate, result);
    // Either part is enough for a hint: id 0 with a text still sets one, while id 0 with an empty
    // text sets none.
    if (dialog && (hintId != 0 || !hintText.empty())) dialog->setHint(hintId, hintText);
    return dialog;
}

CCNode* PKPlayDialogs::createConfirm(PKDialogDelegate* delegate, const std::string& message, int value, int kind,
                                     CCObject* target, SEL_CallFunc onYes)
{
    return PKConfirmDialog::create(delegate, new PKConfirmInfo {message, value, kind, target, onYes});
}

CCNode* PKPlayDialogs::createBoosterPurchase(PKDialogDelegate* delegate, int itemId, CCObject* target,
                                             SEL_CallFuncO afterPurchase, SEL_CallFunc onClosed)
{
    // The lookup comes first because the dialog is built from the store's entry, not from the id.
    const PKPropInfo* item = PKStoreManager::getInstance()->getPropById(itemId);
    if (!item) {
        CCLOG("play screen: no booster pack %d in the store", itemId);
        return nullptr;
    }
    PKPropDialog* dialog = PKPropDialog::create(delegate, item);
    // The callbacks are in place before the caller adds the dialog, so no purchase can happen
    // without them.
    if (dialog) dialog->setCallbacks(target, afterPurchase, onClosed);
    return dialog;
}

CCNode* PKPlayDialogs::createShop(PKDialogDelegate* delegate, int page) { return PKShopDialog::create(delegate, page); }

CCNode* PKPlayDialogs::createMarket(PKDialogDelegate* delegate, int wareId, bool fromMap)
{
    return PKMarketDialog::create(delegate, wareId, fromMap);
}

CCNode* PKPlayDialogs::createAddEnergy(PKDialogDelegate* delegate) { return PKAddEnergyDialog::create(delegate); }
