#pragma once

#include "ui/map/PKNoticeDialog.h"

// A poster of the maker's other game, naming it with a line about it, with a download button that opens the promoted
// app's store page from the promotion feed (the dialog stays open) and a close button. Opened by the map's more-games
// button and its cross-promotion slot; the back key closes it.
class PKLumbrelPosterDialog : public PKNoticeDialog {
public:
    enum ButtonTag { kDownloadButton = 1, kCloseButton = 2 };
    // What the poster says: the other game's name over its sky and a line about it on a paper
    // band (kBand) under the name.
    enum TextTag { kTitle = 10, kLine = 11, kBand = 12 };
    // Where the poster picture stands in the content node, and its size.
    static constexpr float kPosterX = 5.f;
    static constexpr float kPosterWidth = 740.f;
    static constexpr float kPosterHeight = 440.f;

    // Null when init fails.
    static PKLumbrelPosterDialog* create();
    void onButton(cocos2d::CCObject* sender);
    // The store id of the feed's first promotion of type "app" (any case); null when there
    // is none or its id is empty.
    static const char* getPromotionAppleId();

private:
    PKLumbrelPosterDialog() = default;
    bool init();
};
