#include "ui/PKLevelEndDialogs.h"

#include "gameplay/PKGamingModeServices.h"
#include "ui/PKGameInfoDialog.h"

using namespace cocos2d;

void installLevelEndDialogs()
{
    PKGamingModeServices::shared().createGoalDialog
        = [](PKLevelData* level, CCObject* target, SEL_CallFunc done) -> CCNode* {
        PKGameInfoDialog* dialog = PKGameInfoDialog::create(level);
        if (dialog) dialog->setCallback(target, done);
        return dialog;
    };
}
