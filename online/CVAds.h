#pragma once

#include <memory>

// The platform side of the advertising: banner, interstitial and rewarded video. The
// offline build has none (nothing is ever ready); the local placeholder ads and the
// scripted test bridge implement it.
class CVAdsBridge {
public:
    virtual ~CVAdsBridge() = default;
    virtual void showBanner() = 0;
    virtual void hideBanner() = 0;
    // Loads an interstitial now (seconds below 1) or after that many seconds.
    virtual void loadInterstitial(int delaySeconds) = 0;
    virtual void showInterstitial() = 0;
    virtual bool isInterstitialReady() = 0;
    virtual void playVideo() = 0;
    virtual bool isVideoReady() = 0;
};

// The game's advertising front, a singleton over the one bridge of the process.
class CVAds {
public:
    static CVAds* getInstance();
    static void purge();

    CVAds(const CVAds&) = delete;
    CVAds& operator=(const CVAds&) = delete;

    // Replaces the bridge (null: the offline one that shows nothing).
    void setBridge(std::unique_ptr<CVAdsBridge> bridge);
    CVAdsBridge* getBridge() const { return m_bridge.get(); }

    void showBanner();
    void hideBanner();
    // A delay below 1 loads an interstitial at once, otherwise after the delay.
    void loadInterstitial(int delaySeconds);
    void showInterstitial();
    bool isInterstitialReady();
    // Plays the rewarded video when one is ready and says whether it did.
    bool playVideoIfReady();
    bool isVideoReady();

private:
    CVAds();

    std::unique_ptr<CVAdsBridge> m_bridge;
};
