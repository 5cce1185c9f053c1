#pragma once

#include <memory>

#include "platform/ads/AdService.h"

// The game's advertising front, a singleton over the one ad network of the process. It
// reports the network's events as notifications: "cvads_banner_loaded",
// "cvads_banner_failed", "cvads_interstitial_loaded", "cvads_interstitial_failed",
// "cvads_interstitial_dismissed", "cvads_video_loaded", "cvads_video_failed",
// "cvads_video_dismissed", "cvads_video_open" one main-loop turn after the event, and
// "cvads_video_rewarded" (a CCInteger with the amount) at once.
class CVAds : public kitchen::AdEvents {
public:
    static CVAds* getInstance();
    static void purge();

    CVAds(const CVAds&) = delete;
    CVAds& operator=(const CVAds&) = delete;
    ~CVAds() override;

    // Replaces the network (null: none, nothing is ever ready).
    void setService(std::unique_ptr<kitchen::AdService> service);
    kitchen::AdService* getService() const { return m_service.get(); }
    // The strip a banner takes at the bottom of the screen when one shows; 0 without banners.
    float getBannerHeight() const { return m_service ? m_service->bannerHeight() : 0.f; }

    void showBanner();
    void hideBanner();
    // A delay below 1 loads an interstitial at once, otherwise after the delay.
    void loadInterstitial(int delaySeconds);
    void showInterstitial();
    bool isInterstitialReady();
    // Plays the rewarded video when one is ready and says whether it did (nothing is
    // posted when it did not).
    bool playVideoIfReady();
    bool isVideoReady();

    void onBannerLoaded() override;
    void onBannerFailed() override;
    void onInterstitialLoaded() override;
    void onInterstitialFailed() override;
    void onInterstitialDismissed() override;
    void onVideoLoaded() override;
    void onVideoFailed() override;
    void onVideoDismissed() override;
    void onVideoOpened() override;
    void onVideoRewarded(int amount) override;

private:
    CVAds() = default;
    void postLater(const char* name);

    std::unique_ptr<kitchen::AdService> m_service;
};
