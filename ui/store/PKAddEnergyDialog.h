#pragma once

#include "core/PKBaseDialog.h"

namespace cocos2d {
class CCLabelTTF;
}
class PKButtonLayer;

// Shown when the player lacks energy or taps the energy "+": the energy, the time to the
// next point (live), and two ways out: a refill to full for 6 gems (its button says so), or
// asking friends. With full energy, opened so or filled while open, it is a plain notice
// whose button closes it. One at a time.
class PKAddEnergyDialog : public PKBaseDialog {
public:
    static constexpr int kTagTitle = 2290;
    static constexpr int kTagEnergy = 2297;
    static constexpr int kTagRecover = 2296;
    static constexpr int kTagHint = 2298;
    static constexpr int kTagAskFriends = 2293;
    static constexpr int kTagBuy = 2292;
    static constexpr int kTagClose = 2299;
    // The buy button's face: "Refill", the gem and the price.
    static constexpr int kTagBuyFace = 1;
    static constexpr int kRefillPrice = 6;

    // Null while another add-energy dialog exists.
    static PKAddEnergyDialog* create(PKDialogDelegate* delegate);
    static int getOpenCount();

    void onEnter() override;
    void onExit() override;
    void onShowFinished() override {}
    void onHideFinished() override;

    void onEnergyTick();
    void onButtonClicked(cocos2d::CCObject* sender);
    void onGemsFlown(cocos2d::CCObject* flyingNode);
    void onRequestSent(cocos2d::CCObject* result);

    PKButtonLayer* getButtonLayer() const { return m_buttons; }
    std::string getTitle() const;
    // "Next energy in ..." or "Your energy is full!".
    cocos2d::CCLabelTTF* getRecoverLabel() const { return m_recoverLabel; }

private:
    explicit PKAddEnergyDialog(PKDialogDelegate* delegate) : PKBaseDialog(delegate) {}
    ~PKAddEnergyDialog() override;
    bool init() override;
    void showFullNotice();
    void refill();

    static const char* titleKey(int energy);

    cocos2d::CCLabelTTF* m_titleLabel = nullptr;
    // The title's own scale and the width of its place, kept for when its text changes.
    float m_titleScale = 1.f;
    float m_titleWidth = 0;
    cocos2d::CCLabelTTF* m_energyLabel = nullptr;
    cocos2d::CCLabelTTF* m_recoverLabel = nullptr;
    PKButtonLayer* m_buttons = nullptr;
    bool m_observing = false;
    // Gems taken at the press, energy not yet given (the icon is flying).
    bool m_refillPending = false;
};
