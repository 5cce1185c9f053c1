#pragma once

#include <string>

#include "data/PKBaseCountDown.h"

// The wait of a map closed by a barrier: the barrier opens 172 800 s (48 hours) of the game
// clock after the player reached it ("reachBarrierTimeStamp" of the current map record).
// The barrier dialogs call refresh before showing it; it ticks once per second while shown
// and never counts below 0.
class PKBarrierManager : public PKBaseCountDown {
public:
    static constexpr int kWaitSeconds = 172800;

    static PKBarrierManager* getInstance();
    static void purge();

    void onEnter() override;
    void onExit() override;
    void tick(float dt) override;

    // Recomputes the seconds left from the records (clearing a stale barrier) and starts the
    // tick when there is something to wait for.
    void refresh();
    int getRemainingSeconds() const { return m_remaining; }
    int getRemainingHours() const { return (int)(m_remaining / 3600.0); }
    // "45:00:00" with hours left, "59:00" without.
    std::string getRemainingTimeString() const;
    // Seconds until the barrier at the current open level opens, for the background
    // notification; 0 when there is none or the clock is behind the stamp.
    int getSecondsForNotification();

private:
    PKBarrierManager() = default;
    ~PKBarrierManager() override = default;

    int m_remaining = 0;
};
