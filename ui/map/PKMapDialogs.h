#pragma once

#include <string>
#include <vector>

#include "base/CCObject.h"

namespace cocos2d {
class CCNode;
}
class PKDialogDelegate;
class PKGuideDelegate;
class PKLevelData;
struct PKBarrierInfo;
struct PKGuideTarget;
class PKSNSConnectDelegate;

// Where the world map opens what other parts of the game build: its dialogs and tip guides.
// Each create function returns the dialog, autoreleased and not yet added, or null. The
// dialogs that do not exist yet log that they are missing and return null, so the button
// that asks for one does nothing visible; when a dialog lands, its function here makes it
// (one line each) and nothing else in the map changes.
class PKMapDialogs {
public:
    // Inbox (PKMessageDialog).
    static cocos2d::CCNode* createInbox(PKDialogDelegate* delegate);
    // Lucky spin (PKAwardDialog).
    static cocos2d::CCNode* createLuckySpin(PKDialogDelegate* delegate);
    // Title panel (PKMainDialog).
    static cocos2d::CCNode* createTitlePanel(PKDialogDelegate* delegate);
    // Settings (PKSettingDialog).
    static cocos2d::CCNode* createSettings(PKDialogDelegate* delegate);
    // The social connect dialog (PKSNSConnectDlg), which tells the delegate how the login went.
    static cocos2d::CCNode* createSocialConnect(PKSNSConnectDelegate* delegate);
    // Rewarded video (PKMovieDialog) and whether today's videos allow another one.
    static cocos2d::CCNode* createRewardedVideo(PKDialogDelegate* delegate);
    static bool canWatchVideo();
    // The notice that the Christmas map can (or cannot yet) be opened
    // (PKChristmasMapOpenDialog); the selector gets a CCInteger, above 0 to switch.
    static cocos2d::CCNode* createChristmasMapOpen(cocos2d::CCObject* target, cocos2d::SEL_CallFuncO selector,
                                                   bool canOpen);
    // The promotion poster (PKLumbrelPosterDialog).
    static cocos2d::CCNode* createPromotionPoster();
    // Shop on a page, 1 gems or 2 coins (PKShopDialog; null while one is open).
    static cocos2d::CCNode* createShop(PKDialogDelegate* delegate, int page);
    // Market focused on a ware, 0 none (PKMarketDialog).
    static cocos2d::CCNode* createMarket(PKDialogDelegate* delegate, int wareId, bool fromMap);
    // Add energy (PKAddEnergyDialog; null while one is open).
    static cocos2d::CCNode* createAddEnergy(PKDialogDelegate* delegate);
    // Level start (PKStartDialog) and the dialog asking for a missing cooking ware
    // (PKRequireCookingwareDialog).
    static cocos2d::CCNode* createLevelStart(PKDialogDelegate* delegate, PKLevelData* level);
    static cocos2d::CCNode* createRequireCookingware(PKDialogDelegate* delegate, int wareId);
    // Barrier dialogs: stars (PKRequireStarDialog) and friends' help (PKRequireFriendHelpDialog).
    static cocos2d::CCNode* createRequireStar(PKDialogDelegate* delegate, PKBarrierInfo* barrier);
    static cocos2d::CCNode* createRequireFriendHelp(PKDialogDelegate* delegate, PKBarrierInfo* barrier);
    // The offer to share a newly opened episode (PKShareDialog::createUnlockEpisode); it posts
    // "ShareEvent_upgradeComplete" when it closes.
    static cocos2d::CCNode* createUnlockEpisodeShare(PKDialogDelegate* delegate, int level);
    // The quit question of the back key (PKConfirmDialog); the selector runs on yes.
    static cocos2d::CCNode* createQuitQuestion(cocos2d::CCObject* target, cocos2d::SEL_CallFunc onConfirm);
    // The rewards list of the Christmas map's first visit (PKRewardsDialog): the gems, and
    // the selector once the player has closed it.
    static cocos2d::CCNode* createChristmasGift(int gems, cocos2d::CCObject* target, cocos2d::SEL_CallFunc onClosed);

    // Tip guides (PKGuideManager): whether a guide runs, and starting a guide of the guide
    // table with the screen's guide delegate and its second step pointing at a target.
    static bool isGuideRunning();
    static void startTipGuide(const char* name, PKGuideDelegate* delegate, const PKGuideTarget& secondStepTarget);

    // The dialogs and guides asked for that are not built yet, in order, since the last
    // clearMissing.
    static const std::vector<std::string>& missingRequests();
    static void clearMissing();

private:
    static cocos2d::CCNode* missing(const char* what);
};
