#pragma once

#include "ui/map/PKNoticeDialog.h"

// The answer of the map's switch button while the Christmas map is closed: a happy Santa
// welcoming the player who has come far enough, or a confused one with a hint. Confirm hands
// the caller a CCInteger with the map type to switch to (2, the Christmas map) or 0 when it
// may not open yet. The back key does not close it.
class PKChristmasMapOpenDialog : public PKNoticeDialog {
public:
    static constexpr const char* kLayoutFile = "uiPanels/ChristmasMapOpenDialog.ExportJson";
    // The notice's text: large enough to read at the smallest screen class.
    static constexpr float kTextSize = 24.f;
    enum Place { kPlaceBoard = 5085, kPlaceText = 5093, kPlaceConfirm = 5094, kPlaceClose = 5095, kPlaceSanta = 5096 };

    // Null when init fails.
    static PKChristmasMapOpenDialog* create(cocos2d::CCObject* target, cocos2d::SEL_CallFuncO selector, bool canOpen);
    void onButton(cocos2d::CCObject* sender);

    bool canOpen() const { return m_canOpen == 1; }

private:
    PKChristmasMapOpenDialog(cocos2d::CCObject* target, cocos2d::SEL_CallFuncO selector, bool canOpen);
    ~PKChristmasMapOpenDialog() override;
    bool init();

    cocos2d::CCObject* m_target; // retained until the dialog goes
    cocos2d::SEL_CallFuncO m_selector;
    int m_canOpen;
};
