#pragma once

#include "core/PKBaseDialog.h"
#include "online/PKSNSConnectDelegate.h"

class PKButtonImage;
class PKPanelLayout;

// The title screen over the world map: a background picture with the animated game title
// and the game's name under it, a "play" button and, while nobody is logged in to the social
// network, a login button. The map opens it on the first entry of a run and from its menu
// button; "play" removes it and posts "MainDialog_Enter_MapScene" so the map knows it is in
// use again. The back key does not close it, and its content stands in window coordinates
// (not scaled on entry).
class PKMainDialog : public PKBaseDialog, public PKSNSConnectDelegate {
public:
    static constexpr const char* kLayoutFile = "MainPage.json";
    static constexpr const char* kNotificationLeft = "MainDialog_Enter_MapScene";
    enum Place { kPlaceBackground = 4, kPlaceTitle = 5, kPlacePlay = 6, kPlaceLogin = 7 };
    static constexpr int kConnectDialogZ = 100;
    // The game's name under the title sign.
    static constexpr int kTagName = 8;

    // Null when init fails.
    static PKMainDialog* create(PKDialogDelegate* delegate);

    void onButton(cocos2d::CCObject* sender);

    // --- PKSNSConnectDelegate ---
    void onConnectSucceeded() override {}
    void onConnectClosed() override {}
    void onLogin(bool ok) override;
    void onLogout(bool) override {}

    void onShowFinished() override {}
    void onHideFinished() override;

    // Null while logged in (or after a login through the panel).
    PKButtonImage* getLoginButton() const { return m_loginButton; }
    cocos2d::CCNode* getButtons() const { return m_buttons; }

private:
    explicit PKMainDialog(PKDialogDelegate* delegate);
    bool init();
    void addGameName(const PKPanelLayout& layout, cocos2d::CCNode* content);
    // The login button's caption at a place and scale.
    void setLoginLabel(const cocos2d::CCPoint& at, float scale);

    PKButtonImage* m_loginButton = nullptr;
    cocos2d::CCNode* m_buttons = nullptr;
};
