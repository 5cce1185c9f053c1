#include "ui/PKLevelEndDialogs.h"

#include "gameplay/PKGamingModeServices.h"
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
}
