#pragma once

#include <string>
#include <vector>

#include "platform/ads/AdService.h"

namespace kitchen {

// An ad network for tests: it records each request in `calls` and reports only what the
// test makes it report. Ready states are set by the test (or by the arrive/close helpers,
// which also report the event as a network would).
class ScriptedAds : public AdService {
public:
    void setEvents(AdEvents* events) override { m_events = events; }
    AdEvents* events() const { return m_events; }

    void showBanner() override;
    void hideBanner() override;
    bool isBannerShown() const override { return bannerShown; }
    float bannerHeight() const override { return banner; }
    void loadInterstitial() override;
    void loadInterstitialWithDelay(double seconds) override;
    void showInterstitial() override;
    bool isInterstitialReady() const override { return interstitialReady; }
    void loadVideo() override;
    void playVideo() override;
    bool isVideoReady() const override { return videoReady; }

    // A network's answers.
    void interstitialArrives();
    void interstitialCloses();
    void videoArrives();
    // The player watched the video to its end (reward) or closed it early (none).
    void videoCloses(bool rewarded, int amount = 1);

    std::vector<std::string> calls;
    bool bannerShown = false;
    // The height of the banner strip it reports (0: no banners).
    float banner = 0.f;
    bool interstitialReady = false;
    bool interstitialShowing = false;
    bool videoReady = false;
    bool videoPlaying = false;

private:
    AdEvents* m_events = nullptr;
};

} // namespace kitchen
