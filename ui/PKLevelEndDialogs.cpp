#include "ui/PKLevelEndDialogs.h"

#include "gameplay/PKGamingModeServices.h"
#include "online/CVPlayRecorder.h"
#include "online/PKInterfaceManager.h"
#include "ui/PKGameInfoDialog.h"
#include "ui/PKLevelEndServices.h"
#include "ui/dialogs/PKRewardsDialog.h"

using namespace cocos2d;

void installLevelEndDialogs()
{
    // The win dialog's rewards (first clear, video and share bonus) in the rewards dialog.
    PKLevelEndServices::shared().createRewardsDialog
        = [](const std::vector<PKLevelReward>& rewards, CCObject* target, SEL_CallFunc done) -> CCNode* {
        auto* items = new std::vector<PKRewardItem*>();
        for (const PKLevelReward& reward : rewards) items->push_back(new PKRewardItem {reward.id, reward.count});
        PKRewardsDialog* dialog = PKRewardsDialog::create(items);
        if (dialog && target) dialog->setCallback(target, done);
        return dialog;
    };

    PKGamingModeServices::shared().createGoalDialog
        = [](PKLevelData* level, CCObject* target, SEL_CallFunc done) -> CCNode* {
        PKGameInfoDialog* dialog = PKGameInfoDialog::create(level);
        if (dialog) dialog->setCallback(target, done);
        return dialog;
    };

    // The ad pacing at the level end: the settlement counts the level toward the rate prompt
    // and may show an interstitial before the result; the result dialogs show the banner and
    // the win dialog asks for the rate prompt.
    PKGamingModeServices& play = PKGamingModeServices::shared();
    play.countRatePrompt = [] { PKInterfaceManager::getInstance()->countRatePrompt(); };
    play.shouldPromptRate = [] { return PKInterfaceManager::getInstance()->shouldPromptRate(); };
    play.showInterstitialIfDue = [] { return PKInterfaceManager::getInstance()->showInterstitialIfDue(); };
    PKLevelEndServices& results = PKLevelEndServices::shared();
    results.showRateDialogIfDue = [] { PKInterfaceManager::getInstance()->showRateDialogIfDue(); };
    results.pushBannerShown = [] { PKInterfaceManager::getInstance()->pushBannerShown(); };
    results.popBannerShown = [] { PKInterfaceManager::getInstance()->popBannerShown(); };
    // The replay of a recorded play (the demo level records itself) in the video client's view.
    results.hasReplay = [] { return CVPlayRecorder::getInstance()->hasRecording(); };
    results.playReplay = [] { CVPlayRecorder::getInstance()->playVideo(nullptr); };
}
