#include "ui/PKPlayDialogs.h"

#include "base/ccMacros.h"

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

CCNode* PKPlayDialogs::createWin(PKDialogDelegate*, PKGameResultInfo*) { return missing("PKWinDialog"); }

CCNode* PKPlayDialogs::createFail(PKDialogDelegate*, PKGameResultInfo*, int, const std::string&)
{
    return missing("PKFailDialog");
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
