#pragma once

#include <vector>

#include "base/CCObject.h"

namespace cocos2d {
class CCNode;
}

// When advertising may appear and when the player is asked to rate the game. Screens say
// whether they want the banner by pushing a state when they open and popping it when they
// close; the level settlement asks whether an interstitial is due and counts level ends
// toward the rate prompt. None of it reaches a player whose main-map open level is 10 or
// less.
class PKInterfaceManager : public cocos2d::CCObject {
public:
    static constexpr int kQuietUpToLevel = 10;
    // Between a banner and a dialog kept clear of it.
    static constexpr float kBannerGap = 4.f;
    static constexpr int kRatePromptLevelEnds = 5;
    static constexpr int kRateDialogEvery = 15;

    static PKInterfaceManager* getInstance();
    static void purge();

    void pushBannerShown();
    void pushBannerHidden();
    // Both take the top state off, whatever it says; a pop on an empty stack does nothing.
    void popBannerShown();
    void popBannerHidden();
    void updateBanner();
    // The strip at the bottom of the screen that a dialog asking for a banner leaves free: the
    // banner's height, or 0 when no banner would show (a new player, no banners).
    float getBannerBand();

    // True when it showed an interstitial: after each shown one (and at the start of a run)
    // one request is passed over.
    bool showInterstitialIfDue();
    // True when it opened the rate dialog (at open levels 1, 16, 31, ... of the current map,
    // once each; never while the main map's open level is kQuietUpToLevel or less).
    bool showRateDialogIfDue();
    void countRatePrompt();
    bool shouldPromptRate() const;
    void onGotoRate(cocos2d::CCObject* object);

    int getInterstitialRequests() const { return m_interstitialRequests; }
    int getRatePromptCount() const { return m_ratePromptCount; }
    const std::vector<bool>& getBannerStates() const { return m_bannerStates; }

private:
    PKInterfaceManager();
    ~PKInterfaceManager() override;
    static bool isQuiet();
    // The rate dialog, autoreleased, or null when it cannot be built.
    static cocos2d::CCNode* createRateDialog();

    int m_interstitialRequests = 0;
    int m_ratePromptCount = 0;
    std::vector<bool> m_bannerStates;
};
