#pragma once

#include "base/CCWeakRef.h"
#include "core/PKBaseDialog.h"
#include "data/PKDataSyncDelegate.h"

class PKButtonLayer;
class PKSNSConnectDelegate;

namespace cocos2d {
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCArmature;
}
} // namespace cocos2d

// The small modal dialog that connects the player to the social network and then brings the
// records in line with the cloud: a connecting screen (logging in when needed, then the
// record synchronisation with this dialog as its delegate), then a success screen (records
// synchronised, map refreshed) or a failure screen with a retry and a close button. The
// opener hears the outcome through PKSNSConnectDelegate (none when opened without one).
//
// It always ends: a pass skipped because the records were synchronised within the hour is a
// success, and a connecting screen that hears nothing within kConnectTimeout turns into the
// failure screen. The dialogs underneath keep their back-key places; while this dialog is the
// topmost the back key closes nothing (only its buttons close it).
class PKSNSConnectDlg : public PKBaseDialog, public PKDataSyncDelegate {
public:
    static constexpr float kBoardWidth = 680.f;
    static constexpr float kBoardHeight = 480.f;
    static constexpr int kTouchPriority = -100;
    static constexpr int kTagText = 10030;
    static constexpr float kConnectTimeout = 30.f;
    static constexpr const char* kConnectingEffect = "effects/connecting/connecting.ExportJson";
    static constexpr const char* kSignalEffect = "effects/signalIntensity/signalIntensity.ExportJson";
    enum Screen { kScreenConnecting, kScreenSuccess, kScreenFailed };

    // Null when init fails; the caller adds it to a scene or a dialog.
    static PKSNSConnectDlg* create(PKSNSConnectDelegate* delegate);
    bool init();

    void onShowFinished() override;
    void onHideFinished() override;
    void onDataSyncSuccess(bool remoteApplied) override;
    void onDataSyncFailed() override;
    // The back key reaches the topmost dialog through here; this one stays.
    void hideToTop() override {}

    // "cvsns_event_login" / "cvsns_event_logout" (CCBool).
    void onLogin(cocos2d::CCObject* value);
    void onLogout(cocos2d::CCObject* value);
    // OK and close: nothing while a success report waits for its screen.
    void onOkButton(cocos2d::CCObject* sender);
    void onRetry(cocos2d::CCObject* sender);

    Screen getScreen() const { return m_screen; }
    bool isBusy() const { return m_bBusy; }
    bool isSucceeded() const { return m_bSucceeded; }
    PKButtonLayer* getButtons() const { return m_pButtons; }
    cocos2d::CCNode* getPanel() const { return m_pPanel; }
    const cocos2d::CCSize& getBoardSize() const { return m_boardSize; }

private:
    explicit PKSNSConnectDlg(PKSNSConnectDelegate* delegate);
    ~PKSNSConnectDlg() override;

    // `besideWidth`: room kept free in the title's line for a picture beside it.
    cocos2d::CCLabelTTF* createTitle(const char* key, float besideWidth = 0.f) const;
    void showConnecting();
    void showSuccess();
    void showFailed();
    // The success or failure screen: title, icon row, button(s), mark and line.
    void showResult(bool ok);
    // The wide button at the board's foot; its y.
    float addCaptionButton(const char* captionKey, cocos2d::SEL_MenuHandler handler);
    void startSync();
    void onConnectTimeout(float);
    void onSyncSkipped(float);
    // A screen change on the next frame, never inside the answer that asked for it.
    void showNextFrame(cocos2d::SEL_CallFunc screen);
    PKSNSConnectDelegate* delegate() const;

    cocos2d::CCSize m_boardSize;
    cocos2d::CCNode* m_pPanel = nullptr;
    PKButtonLayer* m_pButtons = nullptr;
    cocos2d::CCSprite* m_pictures[6] = {};
    cocos2d::extension::CCArmature* m_pConnecting = nullptr;
    cocos2d::extension::CCArmature* m_pSignal = nullptr;
    Screen m_screen = kScreenConnecting;
    bool m_bBusy = false;
    bool m_bSucceeded = false;
    // The text of the failure screen: what failed (the login's cause, the pass, no answer).
    const char* m_failureKey = "net_connect_failed";
    // The failure screen's title: the connection failed, or (logged in) the cloud save did.
    const char* m_failureTitleKey = "net_fail";
    bool m_bObserving = false;
    PKSNSConnectDelegate* m_pConnectDelegate;
    cocos2d::CCWeakRef m_connectDelegateObject;
};
