#pragma once

#include "base/CCObject.h"

// The inbox of the player's social game requests (energy gifts, barrier help) and the
// sender of the game's own requests.
//
// Offline there is no social network, so the inbox stays empty; the manager exists from
// the launch to the shutdown purge so the social features can fill it in.
class PKNetWorkManager : public cocos2d::CCObject {
public:
    static PKNetWorkManager* getInstance();
    static void purge();

    // The number of unread requests in the inbox (the map's inbox badge).
    int getMessageCount() const { return 0; }
    // Asks the player's friends to help open the barrier at the level (a game request
    // "ask_for_barrier_help_level" + level). Offline nothing is sent; the count of asks is kept.
    void askBarrierHelp(int level);
    int getBarrierHelpAsks() const { return m_barrierHelpAsks; }

private:
    PKNetWorkManager() = default;
    ~PKNetWorkManager() override = default;
    int m_barrierHelpAsks = 0;
};
