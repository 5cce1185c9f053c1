#pragma once

#include "core/PKBaseDialog.h"
#include "online/PKSNSConnectDelegate.h"

class PKAudioButton;
class PKButtonImage;

// The map's settings: music and sound switches (kept in the player's settings), an
// invite-friends button, a login / logout button for the social network and a close button.
// Logging in goes through the social connect dialog; logging out asks first, and a reported
// logout refreshes the running map because the player's records may have changed. The banner
// ad is hidden while the dialog is up.
class PKSettingDialog : public PKBaseDialog, public PKSNSConnectDelegate {
public:
    static constexpr const char* kLayoutFile = "uiPanels/SettingDialog.ExportJson";
    enum Place {
        kPlaceBoard = 1314,
        kPlaceBoardInner = 1315,
        kPlaceDecoration = 1316,
        kPlaceMusic = 1317,
        kPlaceSound = 1318,
        kPlaceInvite = 1319,
        kPlaceLogin = 1320,
        kPlaceTitle = 1321,
        kPlaceClose = 1322,
    };
    static constexpr int kConnectDialogZ = 100;

    // Null when init fails.
    static PKSettingDialog* create(PKDialogDelegate* delegate);

    void onAudioButton(cocos2d::CCObject* sender);
    void onButton(cocos2d::CCObject* sender);
    // "cvsns_event_logout" (a CCBool: true when the logout went through).
    void onLoggedOut(cocos2d::CCObject* result);
    // The logout question's answer (a CCBool: true for "Confirm").
    void onLogoutConfirmed(cocos2d::CCObject* answer);

    // --- PKSNSConnectDelegate ---
    void onConnectSucceeded() override;
    void onConnectClosed() override {}
    void onLogin(bool ok) override;
    void onLogout(bool) override {}

    void onEnter() override;
    void onExit() override;
    void onShowFinished() override;
    void onHideFinished() override;

    PKButtonImage* getLoginButton() const { return m_loginButton; }
    cocos2d::CCNode* getButtons() const { return m_buttons; }
    // The login button's caption ("Login" or "Logout").
    const char* getLoginCaption();

private:
    explicit PKSettingDialog(PKDialogDelegate* delegate) : PKBaseDialog(delegate) {}
    ~PKSettingDialog() override;
    bool init();
    void setLoginLabel(const char* key);
    void stopObservingLogout();

    PKButtonImage* m_loginButton = nullptr;
    cocos2d::CCNode* m_buttons = nullptr;
};
