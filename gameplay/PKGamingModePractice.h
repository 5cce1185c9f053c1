#pragma once

#include "gameplay/PKGamingMode.h"

// Practising one dish from the recipe book: one customer at a time orders it, never loses
// patience and leaves once served; each practice counts up the dish's practice counter and
// opens the practice finish dialog, whose retry seats the next customer. No HUD, no score;
// a quit button leads back to the map.
class PKGamingModePractice : public PKGamingMode {
public:
    static constexpr float kConsiderSeconds = 1.0f;
    static constexpr float kTotalSeconds = 300.0f;

    PKGamingModePractice(PKGamingModeUIDelegate* ui, PKLevelData* level);

    void start() override;
    void update(float dt) override { PKGamingMode::update(dt); }
    bool onTouchBegan(const cocos2d::CCPoint& point) override { return PKGamingMode::onTouchBegan(point); }
    bool isValidMode() override { return true; }
    void onCustomerPaid(PKCustomer* customer) override;
    void onCustomerLeft(PKCustomer* customer) override;

    // The finish dialog's retry: the next customer in a free seat (none when no seat is free).
    void retry();
    void quit(cocos2d::CCObject* sender);

    // The dish practised: the first order of the level record ("" without one).
    const std::string& getDish() const { return m_dish; }
    cocos2d::CCNode* getQuitButton() const { return m_quitButton; }

protected:
    void spawnCustomer(PKCustomerSeat* seat) override;

private:
    std::string m_dish;
    cocos2d::CCNode* m_quitButton = nullptr;
};
