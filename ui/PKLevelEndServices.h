#pragma once

#include <functional>
#include <vector>

#include "cocos2d.h"
#include "data/PKLevelReward.h"

// What the level-end dialogs reach in parts of the game that stand apart from them: the
// friends' pages of the result book, the rewards and share dialogs, the rate prompt, the
// banner, sharing a picture and the replay video. The application
// installs what exists; every slot left empty behaves as the offline game does.
struct PKLevelEndServices {
    // The left page of the win dialog: the friends' ranking of the level. Empty or null: a
    // plain left page.
    std::function<cocos2d::CCNode*(int level, int bestScore)> createRankPage;
    // Starts the ranking page's animation; it posts "VelmoraCompleteEvent" when it ends.
    // Empty: "VelmoraCompleteEvent" is posted at once with no friends passed.
    std::function<void(cocos2d::CCNode* page)> startRankPage;
    // The left page of the fail dialog: the friends' list of the level. Empty or null: a
    // plain left page.
    std::function<cocos2d::CCNode*(int level)> createFriendListPage;
    // The dialog that shows rewards already credited; target->done after it closed. Empty or
    // null: nothing is shown (the rewards are credited all the same).
    std::function<cocos2d::CCNode*(const std::vector<PKLevelReward>& rewards, cocos2d::CCObject* target,
                                   cocos2d::SEL_CallFunc done)>
        createRewardsDialog;
    // The share offers after a win: passed friends (their ranking entries, PKRankingInfo),
    // three stars, a new best.
    // Empty or null: no offer.
    std::function<cocos2d::CCNode*(int level, cocos2d::CCArray* passedFriends)> createPassedFriendsShare;
    std::function<cocos2d::CCNode*(int level, int score)> createThreeStarsShare;
    std::function<cocos2d::CCNode*(int level, int score)> createNewRecordShare;
    // The rate prompt when it is due. Empty: none.
    std::function<void()> showRateDialogIfDue;
    // The banner shown while a result stands (pushed and popped in pairs). Empty: no banner.
    std::function<void()> pushBannerShown;
    std::function<void()> popBannerShown;
    // Shares a picture on the social network; the outcome is posted as
    // "cvsns_event_share_image" with a boxed bool. Empty: nothing is shared, nothing posted.
    std::function<void(cocos2d::CCImage* picture)> shareImage;
    // Whether the play that just ended was recorded, and plays that recording. Empty: not
    // recorded / nothing.
    std::function<bool()> hasReplay;
    std::function<void()> playReplay;

    static PKLevelEndServices& shared();

    // Helpers that apply the offline behaviour of an empty slot.
    static cocos2d::CCNode* rankPage(int level, int bestScore);
    static void startRank(cocos2d::CCNode* page);
    static cocos2d::CCNode* friendListPage(int level);
    static void pushBanner();
    static void popBanner();
    static bool replayRecorded();
};
