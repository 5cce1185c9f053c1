/*
 * Passes the game's ad calls to the installed service and turns the service's callbacks into
 * notifications. Without a service the calls do nothing and the readiness checks answer false.
 * Apart from the reward, callbacks go through postLater, which waits for the main loop's next turn
 * or posts at once when there is no loop.
 */
#include "online/CVAds.h"

#include <string>

#include "base/CCString.h"
#include "events/CCNotificationCenter.h"
#include "loop/MainLoop.h"
#include "platform/CCApplication.h"

using namespace cocos2d;

namespace {

CVAds* g_ads = nullptr;

} // namespace

CVAds* CVAds::getInstance()
{
    if (!g_ads) g_ads = new CVAds();
    return g_ads;
}

void CVAds::purge()
{
    delete g_ads;
    g_ads = nullptr;
}

CVAds::~CVAds()
{
    // The service is a member and is destroyed after this body, so it is detached first and cannot
    // call back into a front that is half gone.
    if (m_service) m_service->setEvents(nullptr);
}

void CVAds::setService(std::unique_ptr<kitchen::AdService> service)
{
    // The old service is destroyed by the assignment below and must lose its pointer to this
    // object before that. The new one may be null.
    if (m_service) m_service->setEvents(nullptr);
    m_service = std::move(service);
    if (m_service) m_service->setEvents(this);
}

void CVAds::showBanner()
{
    if (m_service) m_service->showBanner();
}

void CVAds::hideBanner()
{
    if (m_service) m_service->hideBanner();
}

void CVAds::loadInterstitial(int delaySeconds)
{
    if (!m_service) return;
    // Zero and negative delays load at once; 1 is the smallest value handed on as a delay.
    if (delaySeconds < 1)
        m_service->loadInterstitial();
    else
        m_service->loadInterstitialWithDelay(delaySeconds);
}

void CVAds::showInterstitial()
{
    if (m_service) m_service->showInterstitial();
}

bool CVAds::isInterstitialReady() { return m_service && m_service->isInterstitialReady(); }

bool CVAds::playVideoIfReady()
{
    if (!isVideoReady()) return false;
    // Played from the main loop's next turn, out of the caller's touch handler.
    if (MainLoop* loop
        = CCApplication::sharedApplication() ? CCApplication::sharedApplication()->getMainLoop() : nullptr) {
        // purge or setService may run before the posted turn, so the lambda captures nothing and
        // looks up both the front and its service again. The true returned below therefore means
        // that playback was requested, not that it has begun.
        loop->post([] {
            if (g_ads && g_ads->m_service) g_ads->m_service->playVideo();
        });
    } else {
        m_service->playVideo();
    }
    return true;
}

bool CVAds::isVideoReady() { return m_service && m_service->isVideoReady(); }

void CVAds::postLater(const char* name)
{
    // The closure may run after this call has returned, so it carries its own copy of the name
    // instead of the caller's pointer.
    std::string event = name;
    auto post = [event] { CCNotificationCenter::sharedNotificationCenter()->postNotification(event.c_str()); };
    MainLoop* loop = CCApplication::sharedApplication() ? CCApplication::sharedApplication()->getMainLoop() : nullptr;
    if (loop)
        loop->post(post);
    else
        post();
}

void CVAds::onBannerLoaded() { postLater("cvads_banner_loaded"); }
void CVAds::onBannerFailed() { postLater("cvads_banner_failed"); }
void CVAds::onInterstitialLoaded() { postLater("cvads_interstitial_loaded"); }
void CVAds::onInterstitialFailed() { postLater("cvads_interstitial_failed"); }
void CVAds::onInterstitialDismissed() { postLater("cvads_interstitial_dismissed"); }
void CVAds::onVideoLoaded() { postLater("cvads_video_loaded"); }
void CVAds::onVideoFailed() { postLater("cvads_video_failed"); }
void CVAds::onVideoDismissed() { postLater("cvads_video_dismissed"); }
void CVAds::onVideoOpened() { postLater("cvads_video_open"); }

void CVAds::onVideoRewarded(int amount)
{
    // The amount is an autoreleased object: an observer that needs it after the notification must
    // retain it or copy the value.
    CCNotificationCenter::sharedNotificationCenter()->postNotification("cvads_video_rewarded",
                                                                       CCInteger::create(amount));
}
