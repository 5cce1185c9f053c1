#pragma once

#include <string>

#include "nodes/CCNode.h"
#include "online/PKSNSConnectDelegate.h"

namespace cocos2d {
class CCArray;
}
class PKRankingList;

// The win dialog's left page: the level's friends' ranking in which the player's row climbs
// to the place of the new best score, then a picture and a line naming the friends beaten.
// It answers the end of the climb with "VelmoraCompleteEvent" (the friends beaten, or no
// object when there is no list), which the win dialog waits for. Logged out, the ranking's
// frame holds the "Log in" button the fail page's friends page shows, and a login brings the
// ranking; logged in without friends on the level, a line says so.
class PKVelmoraRankPage : public cocos2d::CCNode, public PKSNSConnectDelegate {
public:
    static constexpr const char* kLayout = "uiPanels/FriendListPage.ExportJson";
    static constexpr const char* kCompleteEvent = "VelmoraCompleteEvent";
    enum Tag {
        kTagTitle = 1473,
        kTagBoard = 1218,
        kTagListFrame = 1219,
        kTagBeatImage = 3916,
        kTagBeatText = 3917,
        kTagList = 1300,
        kTagBusy = 4000,
        kTagButtons = 1301,
        kTagLogin = 1302,
        kTagNoFriends = 1303,
    };

    // The line naming the friends beaten: readable on the smallest screen class, where the
    // book is drawn at three quarters.
    static constexpr float kBeatTextSize = 24.f;

    // previousBest: the player's best score of the level before this game.
    static PKVelmoraRankPage* create(int level, int previousBest);
    bool init(int level, int previousBest);
    ~PKVelmoraRankPage() override;

    // Starts the climb; without a list "VelmoraCompleteEvent" goes out at once.
    void start();
    // "velmora_complete".
    void onVelmoraComplete(cocos2d::CCObject* list);

    PKRankingList* getList();
    void onButton(cocos2d::CCObject* button);

    void onConnectSucceeded() override {}
    void onConnectClosed() override {}
    // A login from this page's button: the ranking takes the button's place and climbs.
    void onLogin(bool ok) override;
    void onLogout(bool) override {}
    // The line naming the friends beaten (ranking entries, best first); "" for none.
    static std::string beatText(cocos2d::CCArray* beaten);

private:
    // The ranking in its frame, or what stands there without one.
    void fillFrame();

    int m_level = 0;
    int m_previousBest = 0;
};
