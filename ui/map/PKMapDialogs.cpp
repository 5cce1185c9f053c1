/*
 * Builds the dialogs the map asks for and passes them back as plain nodes, so the map scene
 * depends on one class instead of on each dialog's header. Nearly all functions forward straight
 * to the dialog's own create function, and a null from there reaches the caller, who has to check
 * before adding it. The tip guide function does more: it drives the guide manager through start,
 * retargeting and first display in a fixed order. The list of missing requests is the one piece of
 * state kept here.
 */
#include "ui/map/PKMapDialogs.h"

#include "core/PKLocalization.h"
#include "data/PKGuideTarget.h"
#include "gameplay/PKGuideManager.h"
#include "online/PKMessageDialog.h"
#include "online/PKSNSConnectDlg.h"
#include "ui/dialogs/PKAwardDialog.h"
#include "ui/dialogs/PKMovieDialog.h"
#include "ui/dialogs/PKRewardsDialog.h"
#include "ui/dialogs/PKShareDialog.h"
#include "ui/level/PKRequireCookingwareDialog.h"
#include "ui/level/PKRequireFriendHelpDialog.h"
#include "ui/level/PKRequireStarDialog.h"
#include "ui/level/PKStartDialog.h"
#include "ui/map/PKChristmasMapOpenDialog.h"
#include "ui/map/PKLumbrelPosterDialog.h"
#include "ui/map/PKMainDialog.h"
#include "ui/map/PKSettingDialog.h"
#include "ui/store/PKAddEnergyDialog.h"
#include "ui/store/PKConfirmDialog.h"
#include "ui/store/PKMarketDialog.h"
#include "ui/store/PKShopDialog.h"

using namespace cocos2d;

namespace {

// Shared by the whole program and not tied to a scene: names pile up, repeats included, until
// clearMissing.
std::vector<std::string> g_missing;

} // namespace

CCNode* PKMapDialogs::missing(const char* what)
{
    CCLOG("map: %s is not built yet", what);
    g_missing.emplace_back(what);
    return nullptr;
}

// Returns a reference to the live list, so a caller that needs the names after clearMissing has to
// copy them first.
const std::vector<std::string>& PKMapDialogs::missingRequests() { return g_missing; }

void PKMapDialogs::clearMissing() { g_missing.clear(); }

CCNode* PKMapDialogs::createInbox(PKDialogDelegate* delegate) { return PKMessageDialog::create(delegate); }

CCNode* PKMapDialogs::createLuckySpin(PKDialogDelegate* delegate) { return PKAwardDialog::create(delegate); }

CCNode* PKMapDialogs::createTitlePanel(PKDialogDelegate* delegate) { return PKMainDialog::create(delegate); }

CCNode* PKMapDialogs::createSettings(PKDialogDelegate* delegate) { return PKSettingDialog::create(delegate); }

CCNode* PKMapDialogs::createSocialConnect(PKSNSConnectDelegate* delegate)
{
    return PKSNSConnectDlg::create(delegate);
}

CCNode* PKMapDialogs::createRewardedVideo(PKDialogDelegate* delegate) { return PKMovieDialog::create(delegate); }

bool PKMapDialogs::canWatchVideo() { return PKMovieDialog::canWatchVideo(); }

CCNode* PKMapDialogs::createChristmasMapOpen(CCObject* target, SEL_CallFuncO selector, bool canOpen)
{
    return PKChristmasMapOpenDialog::create(target, selector, canOpen);
}

CCNode* PKMapDialogs::createPromotionPoster() { return PKLumbrelPosterDialog::create(); }

CCNode* PKMapDialogs::createShop(PKDialogDelegate* delegate, int page) { return PKShopDialog::create(delegate, page); }

CCNode* PKMapDialogs::createMarket(PKDialogDelegate* delegate, int wareId, bool fromMap)
{
    return PKMarketDialog::create(delegate, wareId, fromMap);
}

CCNode* PKMapDialogs::createAddEnergy(PKDialogDelegate* delegate) { return PKAddEnergyDialog::create(delegate); }

CCNode* PKMapDialogs::createLevelStart(PKDialogDelegate* delegate, PKLevelData* level)
{
    return PKStartDialog::create(delegate, level);
}

CCNode* PKMapDialogs::createRequireCookingware(PKDialogDelegate* delegate, int wareId)
{
    return PKRequireCookingwareDialog::create(delegate, wareId);
}

CCNode* PKMapDialogs::createRequireStar(PKDialogDelegate* delegate, PKBarrierInfo* barrier)
{
    return PKRequireStarDialog::create(delegate, barrier);
}

CCNode* PKMapDialogs::createRequireFriendHelp(PKDialogDelegate* delegate, PKBarrierInfo* barrier)
{
    return PKRequireFriendHelpDialog::create(delegate, barrier);
}

CCNode* PKMapDialogs::createUnlockEpisodeShare(PKDialogDelegate* delegate, int level)
{
    return PKShareDialog::createUnlockEpisode(delegate, level);
}

CCNode* PKMapDialogs::createQuitQuestion(CCObject* target, SEL_CallFunc onConfirm)
{
    return PKConfirmDialog::create(
        nullptr, new PKConfirmInfo {getLocalizedString("QuitGame"), 0, PKConfirmDialog::kKindPlain, target, onConfirm});
}

CCNode* PKMapDialogs::createChristmasGift(int gems, CCObject* target, SEL_CallFunc onClosed)
{
    PKRewardsDialog* dialog = PKRewardsDialog::create(new PKRewardItem {6002, gems});
    // The callback is attached after creation, so it is skipped when the dialog could not be made;
    // the caller then gets null and onClosed does not run.
    if (dialog) dialog->setCallback(target, onClosed);
    return dialog;
}

bool PKMapDialogs::isGuideRunning() { return PKGuideManager::getInstance()->isGuideRunning(); }

void PKMapDialogs::startTipGuide(const char* name, PKGuideDelegate* delegate, const PKGuideTarget& secondStepTarget)
{
    PKGuideManager* guides = PKGuideManager::getInstance();
    // The delegate is set before startGuide, so it is already in place when the guide begins.
    guides->setGuideDelegate(delegate);
    if (!name || !guides->startGuide(name, nullptr)) return;
    PKGuideStepList* steps = guides->getSteps();
    // Index 1 is the second step; a guide with a single step keeps its own targets. The step gets
    // its own copy, so the caller's target may be a local variable. This has to happen after
    // startGuide, which provides the steps, and before showStep puts the guide on screen.
    if (steps->size() >= 2) (*steps)[1]->target = std::make_unique<PKGuideTarget>(secondStepTarget);
    guides->showStep();
}
