/*
 * Plays the part of an ad network on the desktop with locally drawn ads. Loads are simulated:
 * later() queues a task on the main loop, which sets the ready flags and reports to m_events.
 * Interstitials and videos share one full-screen slot, filled by cover() and emptied by uncover(),
 * with the director paused in between. A video adds a countdown, and its reward is reported when
 * that runs out, before the overlay is closed.
 */
#include "platform/ads/DesktopAds.h"

#include "director/CCDirector.h"
#include "label/CCLabelTTF.h"
#include "loop/Clock.h"
#include "loop/MainLoop.h"
#include "nodes/CCLayerColor.h"
#include "platform/ads/HouseAdOverlay.h"
#include "platform/video/VideoOverlay.h"
#include "platform/video/VideoPlayer.h"
#include "sprites/CCSpriteFrameCache.h"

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
    // "Wait %d s" with 15 gives "Wait 15 s". Only the first "%d" is replaced, and a text without
    // one comes back unchanged.
    size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(number));
    return text;
}

} // namespace

DesktopAds::DesktopAds(MainLoop& loop, TextLookup texts, Options options) :
    m_loop(loop), m_texts(std::move(texts)), m_options(std::move(options)), m_host(kAdsHostZOrder)
{
    // The loads start here, but their answers come through later(), so the owner has a chance to
    // call setEvents first. An answer that finds m_events null still updates the state and is
    // simply not reported.
    requestBanner();
    loadInterstitial();
    loadVideo();
}

DesktopAds::~DesktopAds()
{
    *m_alive = false;
    // Destroying the service during an ad must also resume the director, or the game would stay
    // paused. No dismissal is reported.
    uncover();
    if (m_banner) {
        m_banner->removeFromParentAndCleanup(true);
        m_banner->release();
        m_banner = nullptr;
    }
}

void DesktopAds::later(double seconds, std::function<void()> task)
{
    // The loop may still hold tasks when this object is gone. Each one checks the shared flag
    // before it runs, so tasks may capture a bare this as long as they are queued through here.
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
        // The banner node is built once and kept. Later requests, such as the one from hideBanner,
        // reuse it and only report a load.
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

void DesktopAds::cover(CCNode* overlay)
{
    // One of the two pointers is set, depending on the overlay's type, and the other stays null.
    // Callers check that both are null before covering, since a second overlay would overwrite the
    // first one's pointer and timer.
    m_overlay = dynamic_cast<HouseAdOverlay*>(overlay);
    m_clipOverlay = dynamic_cast<VideoOverlay*>(overlay);
    overlay->retain();
    // Order 10 puts the overlay above the banner, which sits at 0 under the same host.
    m_host.node()->addChild(overlay, 10);
    if (m_overlay) m_overlay->attachTouch();
    if (m_clipOverlay) m_clipOverlay->attachTouch();
    CCDirector* director = CCDirector::sharedDirector();
    // Remembers whether the pause is ours. If the game was already paused, uncover() must leave it
    // paused.
    m_pausedDirector = !director->isPaused();
    if (m_pausedDirector) director->pause();
    // Without this, the first tick would count all the time since the previous ad as elapsed.
    m_lastTick = m_loop.clock().uptime();
    std::weak_ptr<bool> alive = m_alive;
    // Runs on the main loop because the director's own scheduler stands still while it is paused.
    m_tickTimer = m_loop.scheduleRepeating(kTick, [this, alive] {
        if (auto flag = alive.lock(); flag && *flag) tick();
    });
}

void DesktopAds::uncover()
{
    // Also called with nothing covered, as by the destructor, so each step checks its own state
    // and resets it.
    if (m_tickTimer) m_loop.cancel(m_tickTimer);
    m_tickTimer = 0;
    CCNode* overlay = m_overlay ? static_cast<CCNode*>(m_overlay) : m_clipOverlay;
    if (m_overlay) m_overlay->detachTouch();
    if (m_clipOverlay) m_clipOverlay->detachTouch();
    if (overlay) {
        // The parent's reference goes first, then the one cover() took.
        overlay->removeFromParentAndCleanup(true);
        overlay->release();
    }
    m_overlay = nullptr;
    m_clipOverlay = nullptr;
    m_clip.reset();
    if (m_pausedDirector) CCDirector::sharedDirector()->resume();
    m_pausedDirector = false;
}

void DesktopAds::tick()
{
    // A loop slowed down skips ticks: what moves goes by the clock, not by the ticks.
    double now = m_loop.clock().uptime();
    double elapsed = now - m_lastTick;
    m_lastTick = now;
    if (m_overlay) m_overlay->tick(elapsed);
    // The overlay is up before playVideo creates m_clip, and a video may have no clip at all, so
    // both are checked.
    if (!m_clipOverlay || !m_clip) return;
    // The last picture stays when the clip ends before the countdown.
    if (const VideoPlayer::Frame* frame = m_clip->update())
        m_clipOverlay->setFrame(frame->rgb, frame->width, frame->height);
}

double DesktopAds::getClipSeconds() const { return m_clip ? m_clip->shownSeconds() : -1.0; }

std::string DesktopAds::closeFace()
{
    if (m_options.closeButtonFrame.empty()) return "";
    // Loaded once; the map and the play screen have it already.
    if (!m_options.buttonSheet.empty())
        CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(m_options.buttonSheet.c_str());
    return m_options.closeButtonFrame;
}

void DesktopAds::setCountdown(const std::string& text)
{
    if (m_overlay) m_overlay->setCountdown(text);
    if (m_clipOverlay) m_clipOverlay->setStatus(text);
}

std::string DesktopAds::getCountdown() const
{
    if (m_overlay) return m_overlay->getCountdown();
    if (m_clipOverlay) return m_clipOverlay->getStatus();
    return "";
}

// ---- interstitial ----

void DesktopAds::loadInterstitial()
{
    // A load under way, or a ready ad not yet shown, makes this a no-op. Once the ad has been
    // shown, both flags are cleared and a new load begins.
    if (m_interstitialLoading) return;
    if (m_interstitialReady && !m_interstitialShown) return;
    m_interstitialReady = false;
    // From here on nothing is ready, even if the failure limit below stops the load. In that case
    // no event is reported either.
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
    if (!isInterstitialReady() || m_overlay || m_clipOverlay) return;
    HouseAdOverlay::Texts texts;
    if (m_texts) texts = {m_texts("house_ad_headline"), m_texts("house_ad_body"), m_texts("house_ad_close")};
    HouseAdOverlay* overlay = HouseAdOverlay::create(
        texts, [this] { closeInterstitial(); }, closeFace());
    if (!overlay) return;
    // Set only once an overlay exists. If creation fails, the interstitial stays ready for another
    // try.
    m_interstitialShown = true;
    cover(overlay);
}

void DesktopAds::closeInterstitial()
{
    // Uncovers before reporting, so the listener finds the director resumed and the slot free. No
    // new interstitial is loaded here; that is left to a call of loadInterstitial.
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
    // The caller gets a dismissal even when nothing could be shown, so a game waiting for the
    // video to end isn't left hanging. An ad already on screen is not disturbed.
    if (!m_videoReady || m_overlay || m_clipOverlay) {
        if (m_events) m_events->onVideoDismissed();
        return;
    }
    // The clip of the game when one can be played, else the poster. Its first picture is read
    // here, to know; the rest is decoded on the player's thread.
    std::unique_ptr<FrameSource> clip = m_options.openVideoClip ? m_options.openVideoClip() : nullptr;
    std::vector<uint8_t> first, firstRgb;
    double firstTime = 0;
    // A clip that can't deliver its first picture is dropped, and the poster is used instead. The
    // picture read here is consumed, so it is put on the overlay below and the player goes on from
    // the second.
    if (clip && !clip->next(first, firstTime)) clip.reset();
    CCNode* overlay = nullptr;
    const std::string close = m_texts ? m_texts("house_ad_close") : "";
    if (clip) {
        VideoOverlay* player = VideoOverlay::create(
            m_texts ? m_texts("house_ad_headline") : "", close, [this] { closeVideo(); }, closeFace());
        VideoPlayer::toRgb(first, firstRgb);
        if (player) player->setFrame(firstRgb.data(), clip->width(), clip->height());
        overlay = player;
    } else {
        HouseAdOverlay::Texts texts;
        if (m_texts) texts = {m_texts("house_ad_headline"), m_texts("house_ad_body"), close};
        overlay = HouseAdOverlay::create(
            texts, [this] { closeVideo(); }, closeFace());
    }
    if (!overlay) {
        if (m_events) m_events->onVideoDismissed();
        return;
    }
    // The ready flag is used up only now that an overlay exists. After a failed creation the video
    // stays ready.
    m_videoReady = false;
    m_videoPlaying = true;
    m_videoRewarded = false;
    m_secondsLeft = m_options.videoSeconds;
    cover(overlay);
    if (clip) {
        // std::function needs a copyable callable, which a lambda holding a unique_ptr is not, so
        // the source is wrapped in a shared_ptr. It can be handed out once; a second call would
        // return null.
        auto source = std::make_shared<std::unique_ptr<FrameSource>>(std::move(clip));
        m_clip = std::make_unique<VideoPlayer>(
            m_loop.clock(), [source](std::string&, const std::atomic<bool>&) { return std::move(*source); },
            m_loop.isHeadless());
    }
    if (m_options.onVideoCoverStart) m_options.onVideoCoverStart();
    if (m_texts) setCountdown(withNumber(m_texts("house_ad_video_countdown"), m_secondsLeft));
    if (m_events) m_events->onVideoOpened();
    // Seconds of an earlier video still queued find another generation and do nothing.
    std::function<void()> step = [this, generation = ++m_videoGeneration] {
        // The generation is taken when the lambda is made, so all its queued copies carry the same
        // number. The other two checks stop the countdown after an early close or once the reward
        // is given.
        if (generation != m_videoGeneration || !m_videoPlaying || m_videoRewarded) return;
        if (--m_secondsLeft > 0) {
            if (m_texts) setCountdown(withNumber(m_texts("house_ad_video_countdown"), m_secondsLeft));
            return;
        }
        finishVideoCountdown();
    };
    // All the seconds are queued at once. With videoSeconds at 3, the steps leave 2, then 1, then
    // 0, and the third one calls finishVideoCountdown.
    for (int second = 1; second <= m_options.videoSeconds; ++second) later(second, step);
}

void DesktopAds::finishVideoCountdown()
{
    // The overlay stays up with the "done" text until it is closed, so the reward is reported
    // before the dismissal. A video closed earlier gives none.
    m_videoRewarded = true;
    if (m_texts) setCountdown(m_texts("house_ad_video_done"));
    if (m_events) m_events->onVideoRewarded(1);
}

void DesktopAds::closeVideo()
{
    // Must be cleared before loadVideo, which refuses to load while a video plays. If the listener
    // already asked for a load in onVideoDismissed, the call below does nothing.
    m_videoPlaying = false;
    uncover();
    if (m_events) m_events->onVideoDismissed();
    loadVideo();
    if (m_options.onVideoCoverEnd) m_options.onVideoCoverEnd();
}

} // namespace kitchen
