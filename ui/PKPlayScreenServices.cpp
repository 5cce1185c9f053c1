#include "ui/PKPlayScreenServices.h"

#include "gameplay/PKGamingModeServices.h"
#include "ui/PKContinueDialog.h"
#include "ui/PKGameControl.h"

using namespace cocos2d;

void installPlayScreenServices()
{
    PKGameHud::setCreator([](PKGamingModeUIDelegate* ui, int levelType, const std::string& iconPath) -> PKGameHud* {
        return PKGameControl::create(ui, levelType, iconPath);
    });
    PKGamingModeServices::shared().createContinueDialog
        = [](PKDialogDelegate* delegate, PKGameResultInfo* result, CCObject* target, SEL_CallFuncO choice) -> CCNode* {
        PKContinueDialog* dialog = PKContinueDialog::create(delegate, result);
        if (dialog) dialog->setCallback(target, choice);
        return dialog;
    };
}
