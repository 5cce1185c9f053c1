#pragma once

#include "gameplay/PKGamingMode.h"

namespace cocos2d::extension {
class CCArmature;
}

// A level limited by time: customers come until the clock shows 0:00; once the last one has
// left, the level ends. A continue or an extension box adds 30 seconds.
class PKGamingModeFixedTime : public PKGamingMode {
public:
    static constexpr int kBonusSeconds = 30;
    static constexpr float kEndCheckDelay = 1.0f;
    static constexpr const char* kClockFile = "effects/clock/clock.ExportJson";

    PKGamingModeFixedTime(PKGamingModeUIDelegate* ui, PKLevelData* level);
    ~PKGamingModeFixedTime() override;

    void update(float dt) override;
    void begin() override;
    void reset() override;
    void restart(cocos2d::CCObject* sender) override;
    void continueGame(cocos2d::CCObject* choice) override;
    bool isValidMode() override { return true; }
    void onCustomerLeft(PKCustomer* customer) override;

    int getTimeLimit() const { return m_timeLimit; }
    int getLastSecond() const { return m_lastSecond; }
    bool isEndScheduled() const { return m_endScheduled; }
    cocos2d::extension::CCArmature* getClock() const { return m_clock; }

protected:
    void spawnCustomer(PKCustomerSeat* seat) override;
    void applyExtension(PKReachableItem* box) override;

private:
    void removeClock();

    int m_timeLimit = 0;
    int m_lastSecond = 0;
    cocos2d::extension::CCArmature* m_clock = nullptr;
    // The end check after the time ran out waits on the mode's own clock, so a pause holds it
    // and a replay or the mode's end cancels it.
    bool m_endScheduled = false;
    float m_endCheckIn = 0.0f;
};
