#pragma once

#include "gameplay/PKGamingMode.h"

// A level limited by the customers who may leave with a dish missing; once that many have
// gone and the last customer has left, the level ends. A continue or an extension box allows
// one more. Every decayEvery-th order waits a shorter time, shorter with each decay.
class PKGamingModeLostCustomer : public PKGamingMode {
public:
    PKGamingModeLostCustomer(PKGamingModeUIDelegate* ui, PKLevelData* level);

    void begin() override;
    void restart(cocos2d::CCObject* sender) override;
    void continueGame(cocos2d::CCObject* choice) override;
    bool isValidMode() override { return true; }
    void onCustomerLeft(PKCustomer* customer) override;
    void onOrderPlaced(PKCustomer* customer) override;

    int getLostLimit() const { return m_lostLimit; }
    int getLostCount() const { return m_lostCount; }
    float getWaitFactor() const { return m_waitFactor; }
    bool isDecayEnabled() const { return m_decayEnabled; }

protected:
    void spawnCustomer(PKCustomerSeat* seat) override;
    void applyExtension(PKReachableItem* box) override;

private:
    void showCounter(bool immediate);

    int m_lostLimit = 0;
    int m_lostCount = 0;
    int m_decayOrderCount = 0;
    float m_waitFactor = 1.0f;
    // A record without a usable decay (every < 1, factor <= 0) keeps every wait as it is.
    bool m_decayEnabled = false;
};
