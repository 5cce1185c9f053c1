#pragma once

namespace kitchen {

// What an ad network reports to the game, one call per event, on the main thread.
class AdEvents {
public:
    virtual ~AdEvents() = default;
    virtual void onBannerLoaded() = 0;
    virtual void onBannerFailed() = 0;
    virtual void onInterstitialLoaded() = 0;
    virtual void onInterstitialFailed() = 0;
    virtual void onInterstitialDismissed() = 0;
    virtual void onVideoLoaded() = 0;
    virtual void onVideoFailed() = 0;
    // The rewarded video closed, or playing was asked while none was ready.
    virtual void onVideoDismissed() = 0;
    virtual void onVideoOpened() = 0;
    virtual void onVideoRewarded(int amount) = 0;
};

// The ad network of the game: a banner at the bottom of the screen, full-screen
// interstitials and rewarded videos. DesktopAds shows the game's own house ads;
// ScriptedAds records what the game asks for tests. Main thread only.
class AdService {
public:
    virtual ~AdService() = default;
    // Not owned; null stops the reports.
    virtual void setEvents(AdEvents* events) = 0;

    virtual void showBanner() = 0;
    // Hides a shown banner and asks for a fresh one; nothing when it is hidden.
    virtual void hideBanner() = 0;
    virtual bool isBannerShown() const = 0;
    // The height (points) of the strip a shown banner takes at the bottom of the screen; 0
    // when this network shows none.
    virtual float bannerHeight() const { return 0.f; }

    // Nothing while a load is under way; keeps a ready interstitial that was not shown.
    virtual void loadInterstitial() = 0;
    virtual void loadInterstitialWithDelay(double seconds) = 0;
    // Only when one is ready; the game is paused until it is dismissed.
    virtual void showInterstitial() = 0;
    virtual bool isInterstitialReady() const = 0;

    virtual void loadVideo() = 0;
    // Without a ready video the dismissal is reported at once.
    virtual void playVideo() = 0;
    virtual bool isVideoReady() const = 0;
};

} // namespace kitchen
