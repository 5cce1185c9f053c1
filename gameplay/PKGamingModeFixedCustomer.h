#pragma once

#include "gameplay/PKGamingMode.h"

// A level limited by the number of customers who come; once the last of them has left, the
// level ends. A continue or an extension box brings 3 more.
class PKGamingModeFixedCustomer : public PKGamingMode {
public:
    static constexpr int kBonusCustomers = 3;

    PKGamingModeFixedCustomer(PKGamingModeUIDelegate* ui, PKLevelData* level);

    void begin() override;
    void restart(cocos2d::CCObject* sender) override;
    void continueGame(cocos2d::CCObject* choice) override;
    bool isValidMode() override { return true; }
    void onCustomerLeft(PKCustomer* customer) override;

    int getCustomerTarget() const { return m_customerTarget; }
    int getCustomerCount() const { return m_customerCount; }

protected:
    void spawnCustomer(PKCustomerSeat* seat) override;
    void applyExtension(PKReachableItem* box) override;

private:
    void showCounter(bool immediate);

    int m_customerTarget = 0;
    int m_customerCount = 0;
};
