/*
 * Plays an ad network by hand, without timers or loading: requests are appended to calls as text,
 * and flags change at once. Load requests leave the flags alone; interstitialArrives() and
 * videoArrives() make an ad ready, and showing it uses that up. Flags are set before the event
 * goes out, so a handler that asks sees the new state.
 */
#include "platform/ads/ScriptedAds.h"

namespace kitchen {

void ScriptedAds::showBanner()
{
    calls.push_back("showBanner");
    bannerShown = true;
}

void ScriptedAds::hideBanner()
{
    calls.push_back("hideBanner");
    bannerShown = false;
}

void ScriptedAds::loadInterstitial() { calls.push_back("loadInterstitial"); }

void ScriptedAds::loadInterstitialWithDelay(double seconds)
{
    // The cast drops the fraction: 2.9 is recorded as "after 2".
    calls.push_back("loadInterstitial after " + std::to_string(static_cast<int>(seconds)));
}

void ScriptedAds::showInterstitial()
{
    calls.push_back("showInterstitial");
    if (!interstitialReady) return;
    interstitialReady = false;
    interstitialShowing = true;
}

void ScriptedAds::loadVideo() { calls.push_back("loadVideo"); }

void ScriptedAds::playVideo()
{
    calls.push_back("playVideo");
    if (!videoReady) {
        // With no video ready the caller still gets its dismissal, but no opened event before it.
        if (m_events) m_events->onVideoDismissed();
        return;
    }
    videoReady = false;
    videoPlaying = true;
    if (m_events) m_events->onVideoOpened();
}

void ScriptedAds::interstitialArrives()
{
    interstitialReady = true;
    if (m_events) m_events->onInterstitialLoaded();
}

void ScriptedAds::interstitialCloses()
{
    interstitialShowing = false;
    if (m_events) m_events->onInterstitialDismissed();
}

void ScriptedAds::videoArrives()
{
    videoReady = true;
    if (m_events) m_events->onVideoLoaded();
}

void ScriptedAds::videoCloses(bool rewarded, int amount)
{
    videoPlaying = false;
    if (!m_events) return;
    // The reward comes before the dismissal, and an early close sends the dismissal alone.
    if (rewarded) m_events->onVideoRewarded(amount);
    m_events->onVideoDismissed();
}

} // namespace kitchen
