#pragma once

#include "core/PKBaseDialog.h"

namespace cocos2d {
namespace extension {
class Widget;
}
} // namespace cocos2d
class PKGamingModeUIDelegate;

// The dialog the HUD opens while a level is played (pause button, back key, the game
// going to the background); the play mode is paused while it shows. Close goes on playing,
// replay starts the level over (one energy point), exit goes back to the map; replay and exit
// ask first. The music and sound switches act at once.
class PKPauseDialog : public PKBaseDialog {
public:
    enum Tag {
        kTagTitle = 1218,
        kTagMusic = 1220,
        kTagExit = 1221,
        kTagSound = 1222,
        kTagReplay = 1223,
        kTagClose = 1224,
    };
    // What happens once the dialog has hidden.
    enum Action { kActionExit = 0, kActionReplay = 1, kActionPlay = 2 };
    static constexpr const char* kLayoutFile = "uiPanels/PauseDialog.ExportJson";

    static PKPauseDialog* create(PKGamingModeUIDelegate* ui);

    void onButton(cocos2d::CCObject* sender);
    void onSwitch(cocos2d::CCObject* sender);
    void onExitConfirmed();
    void onReplayConfirmed();
    void onShowFinished() override {}
    void onHideFinished() override;
    void onEnter() override;
    void onExit() override;

    int getPendingAction() const { return m_pendingAction; }

private:
    explicit PKPauseDialog(PKGamingModeUIDelegate* ui);
    bool init();
    void buildContent();
    void ask(const char* messageKey, int value, int kind, cocos2d::SEL_CallFunc onYes);

    int m_pendingAction = kActionPlay;
    PKGamingModeUIDelegate* m_ui;
};
