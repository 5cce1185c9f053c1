#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdService.h"
#include "platform/shell/OverlayHost.h"
#include "platform/video/FrameSource.h"

namespace cocos2d {
class CCLayerColor;
class CCNode;
class MainLoop;
} // namespace cocos2d

namespace kitchen {

class HouseAdOverlay;
class VideoOverlay;
class VideoPlayer;

// The ad network of the desktop game: it serves the game's own house ads and reports
// loads, shows, rewards and dismissals like a network. A banner strip at the bottom centre,
// interstitials as a full-screen poster with a close button, rewarded videos as a short
// full-screen clip of the game with a countdown (the poster when no clip can be played); the
// reward is earned when the countdown ends, and closing earlier earns nothing. The close
// buttons wear the game's button face. Each kind is served only when its unit id is set
// (settings "ads.banner_unit", "ads.interstitial_unit", "ads.video_unit"). While a
// full-screen ad covers the game the director is paused (and the cover hooks run, which
// silence the game around a video).
class DesktopAds : public AdService {
public:
    // Texts by key: "house_ad_headline", "house_ad_body", "house_ad_banner",
    // "house_ad_close", "house_ad_video_countdown" (with %d for the seconds left),
    // "house_ad_video_done".
    using TextLookup = std::function<std::string(const char* key)>;

    struct Options {
        std::string bannerUnit;
        std::string interstitialUnit;
        std::string videoUnit;
        // Seconds from a request to the ad's arrival.
        double loadDelay = 1.0;
        // Seconds a rewarded video runs before its reward.
        int videoSeconds = 5;
        // Opens the rewarded video's clip, null when there is none (then the poster shows).
        std::function<std::unique_ptr<FrameSource>()> openVideoClip;
        // The sprite sheet and frame of the close buttons' face ("" for a plain plate).
        std::string buttonSheet;
        std::string closeButtonFrame;
        // Failed interstitial loads in a row after which the unit is not asked again this run
        // (the game asks again after every failure).
        int maxFailedLoads = 3;
        // Around a rewarded video (sound off and back on).
        std::function<void()> onVideoCoverStart;
        std::function<void()> onVideoCoverEnd;
    };

    // Banner size in points: the tablet banner (the desktop window is tablet-sized).
    static constexpr float kBannerWidth = 728.f;
    static constexpr float kBannerHeight = 90.f;

    DesktopAds(cocos2d::MainLoop& loop, TextLookup texts, Options options);
    ~DesktopAds() override;

    void setEvents(AdEvents* events) override { m_events = events; }
    void showBanner() override;
    void hideBanner() override;
    bool isBannerShown() const override { return m_bannerShown; }
    float bannerHeight() const override { return m_options.bannerUnit.empty() ? 0.f : kBannerHeight; }
    void loadInterstitial() override;
    void loadInterstitialWithDelay(double seconds) override;
    void showInterstitial() override;
    bool isInterstitialReady() const override { return m_interstitialReady && !m_interstitialShown; }
    void loadVideo() override;
    void playVideo() override;
    bool isVideoReady() const override { return m_videoReady; }

    // The full-screen poster on screen, null when none (for tests and screenshots).
    HouseAdOverlay* getOverlay() const { return m_overlay; }
    // The rewarded video's clip on screen, null when none.
    VideoOverlay* getClipOverlay() const { return m_clipOverlay; }
    // The time in the clip of its picture on screen (-1 without one).
    double getClipSeconds() const;
    // The countdown the rewarded video shows, on the clip or the poster.
    std::string getCountdown() const;
    cocos2d::CCNode* getBannerNode() const;
    // Banner requests sent so far (the first at construction).
    int getBannerRequests() const { return m_bannerRequests; }

private:
    void later(double seconds, std::function<void()> task);
    void requestBanner();
    void cover(cocos2d::CCNode* overlay);
    void uncover();
    void tick();
    void setCountdown(const std::string& text);
    std::string closeFace();
    void closeInterstitial();
    void finishVideoCountdown();
    void closeVideo();

    cocos2d::MainLoop& m_loop;
    TextLookup m_texts;
    Options m_options;
    AdEvents* m_events = nullptr;
    OverlayHost m_host;
    cocos2d::CCLayerColor* m_banner = nullptr;
    HouseAdOverlay* m_overlay = nullptr;
    VideoOverlay* m_clipOverlay = nullptr;
    // Decodes the clip on its own thread; its pictures come in time with the loop's clock.
    std::unique_ptr<VideoPlayer> m_clip;
    double m_lastTick = 0;
    bool m_bannerShown = false;
    int m_bannerRequests = 0;
    bool m_interstitialLoading = false;
    bool m_interstitialReady = false;
    bool m_interstitialShown = false;
    int m_interstitialFailures = 0;
    bool m_videoLoading = false;
    bool m_videoReady = false;
    bool m_videoPlaying = false;
    bool m_videoRewarded = false;
    int m_videoGeneration = 0;
    int m_secondsLeft = 0;
    unsigned long long m_tickTimer = 0;
    bool m_pausedDirector = false;
    // Tasks of this network still queued on the loop see it through this flag.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace kitchen
