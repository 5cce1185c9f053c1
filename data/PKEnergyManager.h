#pragma once

#include <cstdint>
#include <string>

#include "data/PKBaseCountDown.h"

// The player's energy: at most 5 points; after a point is spent, one point comes back
// every 1200 s of the game clock. The state lives in "PublicSetup" ("energyNum" and
// "lostEnergyTimeStamp", the moment from which the next point is counted), so the energy
// is recomputed from the records each time the manager enters the running scene, and
// ticks once per second while it is shown (the money bar holds it as a child).
class PKEnergyManager : public PKBaseCountDown {
public:
    static constexpr int kMaxEnergy = 5;
    static constexpr int kSecondsPerPoint = 1200;

    // Created (and refreshed from the records) on first use.
    static PKEnergyManager* getInstance();
    static void purge();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void tick(float dt) override;

    // Recomputes energy and the seconds to the next point from the records, and stores the
    // result.
    void refreshEnergy();
    int getEnergy() const { return m_energy; }
    int getSecondsLeft() const { return m_secondsLeft; }
    bool isFull() const { return m_full; }
    // Spends a point; false when there is none.
    bool useEnergy();
    // Adds points up to 5; false when energy is already above 4.
    bool addEnergy(int points, const char* reason);
    // Back to 5 points.
    void refillEnergy(const char* reason);
    // "Full" (localised) at 5 points, else the time to the next point: "10:05", " 9:05".
    std::string getCountDownText() const;
    // Game-clock time at which energy will be full again (now when it is).
    uint64_t getFullTime() const;
    int getSecondsPerPoint() const { return kSecondsPerPoint; }

private:
    PKEnergyManager() = default;
    ~PKEnergyManager() override = default;

    // Before the first refresh the manager reads as full.
    int m_energy = kMaxEnergy;
    int m_secondsLeft = 0;
    bool m_full = true;
};
