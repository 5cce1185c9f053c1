/*
 * Fills the hooks through which the play mode and the level end create their interface. Each hook
 * is a function without captured state that makes its dialog or HUD when called, so nothing is
 * built during the installation. It has to run before a level asks for any of them.
 */
#include "ui/PKPlayScreenServices.h"

#include "gameplay/PKGamingModeServices.h"
#include "ui/PKContinueDialog.h"
#include "ui/PKGameControl.h"
#include "ui/PKLevelEndServices.h"
#include "ui/dialogs/PKShareDialog.h"

using namespace cocos2d;

void installPlayScreenServices()
{
    PKGameHud::setCreator([](PKGamingModeUIDelegate* ui, int levelType, const std::string& iconPath) -> PKGameHud* {
        return PKGameControl::create(ui, levelType, iconPath);
    });
    PKGamingModeServices::shared().createContinueDialog
        = [](PKDialogDelegate* delegate, PKGameResultInfo* result, CCObject* target, SEL_CallFuncO choice) -> CCNode* {
        PKContinueDialog* dialog = PKContinueDialog::create(delegate, result);
        // The choice is reported through this callback, so it is set before the dialog is handed
        // out.
        if (dialog) dialog->setCallback(target, choice);
        return dialog;
    };
    // The win dialog's share offers.
    PKLevelEndServices& levelEnd = PKLevelEndServices::shared();
    // The three share offers are created with a null delegate, as the hooks' parameters carry
    // none.
    levelEnd.createPassedFriendsShare = [](int level, CCArray* passedFriends) -> CCNode* {
        return PKShareDialog::createPassedFriends(nullptr, level, passedFriends);
    };
    levelEnd.createThreeStarsShare
        = [](int level, int score) -> CCNode* { return PKShareDialog::createThreeStars(nullptr, level, score); };
    levelEnd.createNewRecordShare
        = [](int level, int score) -> CCNode* { return PKShareDialog::createNewRecord(nullptr, level, score); };
}
