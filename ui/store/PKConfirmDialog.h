#pragma once

#include <string>

#include "core/PKBaseDialog.h"

// The question a confirm dialog asks: the message (localised), a kind (0 plain yes/no; 3
// "Yes" costs one energy point, value > 0 shows the energy icon on it; other kinds make
// "Yes" do nothing) and what runs on "Yes".
struct PKConfirmInfo {
    std::string message;
    int value = 0;
    int kind = 0;
    cocos2d::CCObject* target = nullptr;
    cocos2d::SEL_CallFunc callback = nullptr;
};

// A yes/no question ("uiPanels/ConfirmDialog.ExportJson"). The back key does not close it.
class PKConfirmDialog : public PKBaseDialog {
public:
    static constexpr int kTagMessage = 2776;
    static constexpr int kTagNo = 2773;
    static constexpr int kTagYes = 2774;
    static constexpr int kKindPlain = 0;
    static constexpr int kKindEnergy = 3;

    // Takes the info.
    static PKConfirmDialog* create(PKDialogDelegate* delegate, PKConfirmInfo* info);

    void onButtonClicked(cocos2d::CCObject* sender);
    void onEnergyFlown(cocos2d::CCObject* flyingNode);
    void onShowFinished() override {}
    void onHideFinished() override;

private:
    explicit PKConfirmDialog(PKDialogDelegate* delegate) : PKBaseDialog(delegate) {}
    ~PKConfirmDialog() override;
    bool initWithInfo(PKConfirmInfo* info);
    void runCallback();

    PKConfirmInfo* m_info = nullptr;
    bool m_energyFlying = false;
};
