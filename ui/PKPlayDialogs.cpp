#include "ui/PKPlayDialogs.h"

#include "base/ccMacros.h"
#include "ui/PKFailDialog.h"
#include "ui/PKWinDialog.h"

using namespace cocos2d;

namespace {

std::vector<std::string>& missingList()
{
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
    if (dialog && (hintId != 0 || !hintText.empty())) dialog->setHint(hintId, hintText);
    return dialog;
}

CCNode* PKPlayDialogs::createConfirm(PKDialogDelegate*, const std::string&, int, int, CCObject*, SEL_CallFunc)
{
    return missing("PKConfirmDialog");
}

CCNode* PKPlayDialogs::createBoosterPurchase(PKDialogDelegate*, int, CCObject*, SEL_CallFunc, SEL_CallFunc)
{
    return missing("PKPropDialog");
}

CCNode* PKPlayDialogs::createShop(PKDialogDelegate*, int) { return missing("PKShopDialog"); }

CCNode* PKPlayDialogs::createMarket(PKDialogDelegate*, int, bool) { return missing("PKMarketDialog"); }

CCNode* PKPlayDialogs::createAddEnergy(PKDialogDelegate*) { return missing("PKAddEnergyDialog"); }
