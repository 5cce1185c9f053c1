#include "online/CVAds.h"

namespace {

CVAds* g_instance = nullptr;

class OfflineAdsBridge : public CVAdsBridge {
public:
    void showBanner() override {}
    void hideBanner() override {}
    void loadInterstitial(int) override {}
    void showInterstitial() override {}
    bool isInterstitialReady() override { return false; }
    void playVideo() override {}
    bool isVideoReady() override { return false; }
};

} // namespace

CVAds* CVAds::getInstance()
{
    if (!g_instance) g_instance = new CVAds();
    return g_instance;
}

void CVAds::purge()
{
    delete g_instance;
    g_instance = nullptr;
}

CVAds::CVAds() : m_bridge(std::make_unique<OfflineAdsBridge>()) {}

void CVAds::setBridge(std::unique_ptr<CVAdsBridge> bridge)
{
    m_bridge = bridge ? std::move(bridge) : std::make_unique<OfflineAdsBridge>();
}

void CVAds::showBanner() { m_bridge->showBanner(); }
void CVAds::hideBanner() { m_bridge->hideBanner(); }
void CVAds::loadInterstitial(int delaySeconds) { m_bridge->loadInterstitial(delaySeconds < 1 ? 0 : delaySeconds); }
void CVAds::showInterstitial() { m_bridge->showInterstitial(); }
bool CVAds::isInterstitialReady() { return m_bridge->isInterstitialReady(); }

bool CVAds::playVideoIfReady()
{
    if (!m_bridge->isVideoReady()) return false;
    m_bridge->playVideo();
    return true;
}

bool CVAds::isVideoReady() { return m_bridge->isVideoReady(); }
