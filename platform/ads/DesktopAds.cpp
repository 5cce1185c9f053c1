#include "platform/ads/DesktopAds.h"

#include "director/CCDirector.h"
#include "label/CCLabelTTF.h"
#include "loop/MainLoop.h"
#include "nodes/CCLayerColor.h"
#include "platform/ads/HouseAdOverlay.h"

using namespace cocos2d;

namespace kitchen {

namespace {

// Above the game's notification node children, below the shell's alerts.
constexpr int kAdsHostZOrder = -1;
constexpr double kTick = 1.0 / 30.0;
const ccColor4B kBannerColor = {255, 214, 102, 255};

// The seconds put in for the "%d" of a translated text (no printf of translated formats).
std::string withNumber(std::string text, int number)
{
    size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(number));
    return text;
}

} // namespace

DesktopAds::DesktopAds(MainLoop& loop, TextLookup texts, Options options) :
    m_loop(loop), m_texts(std::move(texts)), m_options(std::move(options)), m_host(kAdsHostZOrder)
{
    requestBanner();
    loadInterstitial();
    loadVideo();
}

DesktopAds::~DesktopAds()
{
    *m_alive = false;
    uncover();
    if (m_banner) {
        m_banner->removeFromParentAndCleanup(true);
        m_banner->release();
        m_banner = nullptr;
    }
}

void DesktopAds::later(double seconds, std::function<void()> task)
{
    std::weak_ptr<bool> alive = m_alive;
    m_loop.postDelayed(seconds, [alive, task = std::move(task)] {
        if (auto flag = alive.lock(); flag && *flag) task();
    });
}

CCNode* DesktopAds::getBannerNode() const { return m_bannerShown ? m_banner : nullptr; }

// ---- banner ----

void DesktopAds::requestBanner()
{
    if (m_options.bannerUnit.empty()) return;
    ++m_bannerRequests;
    later(m_options.loadDelay, [this] {
        if (!m_banner) {
            CCSize win = CCDirector::sharedDirector()->getWinSize();
            m_banner = CCLayerColor::create(kBannerColor, kBannerWidth, kBannerHeight);
            if (!m_banner) {
                if (m_events) m_events->onBannerFailed();
                return;
            }
            m_banner->retain();
            m_banner->setPosition(ccp((win.width - kBannerWidth) / 2, 0));
            std::string text = m_texts ? m_texts("house_ad_banner") : "";
            if (CCLabelTTF* label = CCLabelTTF::create(text.c_str(), "Microsoft YaHei", 28.f)) {
                label->setColor(ccc3(70, 40, 20));
                label->setPosition(ccp(kBannerWidth / 2, kBannerHeight / 2));
                m_banner->addChild(label);
            }
            m_banner->setVisible(m_bannerShown);
        }
        if (m_events) m_events->onBannerLoaded();
    });
}

void DesktopAds::showBanner()
{
    if (m_bannerShown) return;
    m_bannerShown = true;
    if (!m_banner) return; // shown when it arrives
    if (!m_banner->getParent()) m_host.node()->addChild(m_banner, 0);
    m_banner->setVisible(true);
}

void DesktopAds::hideBanner()
{
    if (!m_bannerShown) return;
    m_bannerShown = false;
    if (m_banner) m_banner->setVisible(false);
    requestBanner();
}

// ---- full-screen cover ----

void DesktopAds::cover(HouseAdOverlay* overlay)
{
    m_overlay = overlay;
    m_overlay->retain();
    m_host.node()->addChild(m_overlay, 10);
    m_overlay->attachTouch();
    CCDirector* director = CCDirector::sharedDirector();
    m_pausedDirector = !director->isPaused();
    if (m_pausedDirector) director->pause();
    std::weak_ptr<bool> alive = m_alive;
    m_tickTimer = m_loop.scheduleRepeating(kTick, [this, alive] {
        if (auto flag = alive.lock(); flag && *flag && m_overlay) m_overlay->tick(kTick);
    });
}

void DesktopAds::uncover()
{
    if (m_tickTimer) m_loop.cancel(m_tickTimer);
    m_tickTimer = 0;
    if (m_overlay) {
        m_overlay->detachTouch();
        m_overlay->removeFromParentAndCleanup(true);
        m_overlay->release();
        m_overlay = nullptr;
    }
    if (m_pausedDirector) CCDirector::sharedDirector()->resume();
    m_pausedDirector = false;
}

// ---- interstitial ----

void DesktopAds::loadInterstitial()
{
    if (m_interstitialLoading) return;
    if (m_interstitialReady && !m_interstitialShown) return;
    m_interstitialReady = false;
    m_interstitialShown = false;
    // A unit that keeps failing is not asked again before the next run.
    if (m_interstitialFailures >= m_options.maxFailedLoads) return;
    m_interstitialLoading = true;
    later(m_options.loadDelay, [this] {
        m_interstitialLoading = false;
        if (m_options.interstitialUnit.empty()) {
            ++m_interstitialFailures;
            if (m_events) m_events->onInterstitialFailed();
            return;
        }
        m_interstitialFailures = 0;
        m_interstitialReady = true;
        if (m_events) m_events->onInterstitialLoaded();
    });
}

void DesktopAds::loadInterstitialWithDelay(double seconds)
{
    later(seconds, [this] { loadInterstitial(); });
}

void DesktopAds::showInterstitial()
{
    if (!isInterstitialReady() || m_overlay) return;
    HouseAdOverlay::Texts texts;
    if (m_texts) texts = {m_texts("house_ad_headline"), m_texts("house_ad_body"), m_texts("house_ad_close")};
    HouseAdOverlay* overlay = HouseAdOverlay::create(texts, [this] { closeInterstitial(); });
    if (!overlay) return;
    m_interstitialShown = true;
    cover(overlay);
}

void DesktopAds::closeInterstitial()
{
    uncover();
    if (m_events) m_events->onInterstitialDismissed();
}

// ---- rewarded video ----

void DesktopAds::loadVideo()
{
    if (m_options.videoUnit.empty() || m_videoLoading || m_videoReady || m_videoPlaying) return;
    m_videoLoading = true;
    later(m_options.loadDelay, [this] {
        m_videoLoading = false;
        m_videoReady = true;
        if (m_events) m_events->onVideoLoaded();
    });
}

void DesktopAds::playVideo()
{
    if (!m_videoReady || m_overlay) {
        if (m_events) m_events->onVideoDismissed();
        return;
    }
    HouseAdOverlay::Texts texts;
    if (m_texts) texts = {m_texts("house_ad_headline"), m_texts("house_ad_body"), m_texts("house_ad_close")};
    HouseAdOverlay* overlay = HouseAdOverlay::create(texts, [this] { closeVideo(); });
    if (!overlay) {
        if (m_events) m_events->onVideoDismissed();
        return;
    }
    m_videoReady = false;
    m_videoPlaying = true;
    m_videoRewarded = false;
    m_secondsLeft = m_options.videoSeconds;
    cover(overlay);
    if (m_options.onVideoCoverStart) m_options.onVideoCoverStart();
    if (m_texts) m_overlay->setCountdown(withNumber(m_texts("house_ad_video_countdown"), m_secondsLeft));
    if (m_events) m_events->onVideoOpened();
    // Seconds of an earlier video still queued find another generation and do nothing.
    std::function<void()> step = [this, generation = ++m_videoGeneration] {
        if (generation != m_videoGeneration || !m_videoPlaying || m_videoRewarded) return;
        if (--m_secondsLeft > 0) {
            if (m_overlay && m_texts)
                m_overlay->setCountdown(withNumber(m_texts("house_ad_video_countdown"), m_secondsLeft));
            return;
        }
        finishVideoCountdown();
    };
    for (int second = 1; second <= m_options.videoSeconds; ++second) later(second, step);
}

void DesktopAds::finishVideoCountdown()
{
    m_videoRewarded = true;
    if (m_overlay && m_texts) m_overlay->setCountdown(m_texts("house_ad_video_done"));
    if (m_events) m_events->onVideoRewarded(1);
}

void DesktopAds::closeVideo()
{
    m_videoPlaying = false;
    uncover();
    if (m_events) m_events->onVideoDismissed();
    loadVideo();
    if (m_options.onVideoCoverEnd) m_options.onVideoCoverEnd();
}

} // namespace kitchen
