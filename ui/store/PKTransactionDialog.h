#pragma once

#include <string>

#include "core/PKBaseDialog.h"
#include "data/PKStoreManager.h"

// The one dialog that follows a real-money purchase: "connecting" (1) and "waiting" (2)
// with an animated effect while the store works, then "failed" (3) or "succeeded" (4) with
// the pack's picture. A process-wide instance, created on first use and purged at shutdown;
// every showState drops it onto the running scene. Closing it while connecting posts
// "break_connecting_appStore" so the shop gives up too.
class PKTransactionDialog : public PKBaseDialog {
public:
    enum State { kStateNone = 0, kStateConnecting = 1, kStateWaiting = 2, kStateFailed = 3, kStateSucceeded = 4 };
    static constexpr int kTagTitle = 3910;
    static constexpr int kTagRibbon = 3914;
    static constexpr int kTagPicture = 3911;
    static constexpr int kTagMessage = 3912;
    static constexpr int kTagClose = 3913;
    static constexpr int kTagButtons = 3900;
    static constexpr int kSceneZOrder = 1000;

    static PKTransactionDialog* getInstance();
    static void purge();
    // Makes the store manager show its purchase outcomes here.
    static void installAsStoreView();

    void showState(int state, const char* productId);
    int getState() const { return m_state; }
    // The line under a purchase that went through: what the pack gave ("You got 120 gems!").
    static std::string successMessage(const PKShopGoodInfo* pack);
    std::string getMessage() const;

    void onCloseClicked(cocos2d::CCObject* sender);
    void onMaskTouched(cocos2d::CCObject* touch) override;
    void onExit() override;
    void onShowFinished() override {}
    void onHideFinished() override;

private:
    PKTransactionDialog();
    bool init() override;
    void showPicture(cocos2d::CCNode* picture, float fit);
    void setTexts(const char* title, const std::string& message);
    void giveUpConnecting();

    int m_state = kStateNone;
    cocos2d::CCSize m_pictureArea;
    float m_titleWidth = 0; // of the title's place: long translations shrink to it
};
