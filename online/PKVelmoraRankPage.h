#pragma once

#include <string>

#include "nodes/CCNode.h"

namespace cocos2d {
class CCArray;
}
class PKRankingList;

// The win dialog's left page: the level's friends' ranking in which the player's row climbs
// to the place of the new best score, then a picture and a line naming the friends beaten.
// It answers the end of the climb with "VelmoraCompleteEvent" (the friends beaten, or no
// object when there is no list), which the win dialog waits for.
class PKVelmoraRankPage : public cocos2d::CCNode {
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
    };

    // previousBest: the player's best score of the level before this game.
    static PKVelmoraRankPage* create(int level, int previousBest);
    bool init(int level, int previousBest);
    ~PKVelmoraRankPage() override;

    // Starts the climb; without a list "VelmoraCompleteEvent" goes out at once.
    void start();
    // "velmora_complete".
    void onVelmoraComplete(cocos2d::CCObject* list);

    PKRankingList* getList();
    // The line naming the friends beaten (ranking entries, best first); "" for none.
    static std::string beatText(cocos2d::CCArray* beaten);

private:
    int m_level = 0;
};
