#pragma once

#include "ui/map/PKNoticeDialog.h"

// Asks the player to review the game. "Rate now" opens the store's review page, posts
// "gotoRate" (the ad pacing then never asks again) and closes; the close button only closes.
// The interface manager builds it when the prompt is due and puts it over the running scene.
// The back key does not close it.
class PKRateDialog : public PKNoticeDialog {
public:
    static constexpr const char* kLayoutFile = "uiPanels/RateDialog.ExportJson";
    static constexpr const char* kNotificationGotoRate = "gotoRate";
    enum Place { kPlaceTitle = 3923, kPlaceText = 3930, kPlaceReview = 3931, kPlaceClose = 3932, kPlaceRibbon = 3933 };

    // The caller runs init and autoreleases (or deletes the dialog when init fails).
    PKRateDialog();
    bool init();
    void onButton(cocos2d::CCObject* sender);
};
