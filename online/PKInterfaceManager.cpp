/*
 * Decides when the banner, interstitials and rating requests may appear, with the main map's open
 * level as the common gate. Each push or pop changes the stack of banner wishes and then applies
 * its top entry through CVAds. The interstitial and rate prompt counters last only as long as this
 * object, while the rate dialogs already shown and the visit to the rating page are kept in
 * CCUserDefault.
 */
#include "online/PKInterfaceManager.h"

#include <string>

#include "base/ccMacros.h"
#include "data/PKDataManager.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "nodes/CCScene.h"
#include "online/CVAds.h"
#include "platform/CCUserDefault.h"
#include "ui/map/PKRateDialog.h"

using namespace cocos2d;

namespace {

PKInterfaceManager* g_interfaceManager = nullptr;
const char* const kGotoRateKey = "isGotoRate";

} // namespace

PKInterfaceManager* PKInterfaceManager::getInstance()
{
    if (!g_interfaceManager) g_interfaceManager = new PKInterfaceManager();
    return g_interfaceManager;
}

void PKInterfaceManager::purge()
{
    // Gives up the reference from new. The next getInstance starts over with zero counters and an
    // empty banner stack.
    if (g_interfaceManager) g_interfaceManager->release();
    g_interfaceManager = nullptr;
}

PKInterfaceManager::PKInterfaceManager()
{
    CCNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(PKInterfaceManager::onGotoRate), "gotoRate", nullptr);
}

PKInterfaceManager::~PKInterfaceManager()
{
    // Without this, a later "gotoRate" would be sent to a destroyed object.
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, "gotoRate");
}

bool PKInterfaceManager::isQuiet()
{
    // The limit is inclusive: open level 10 is still quiet, 11 is not.
    return PKDataManager::getInstance()->getOpenLevel(PKDataManager::kMapMain) <= kQuietUpToLevel;
}

void PKInterfaceManager::pushBannerShown()
{
    m_bannerStates.push_back(true);
    updateBanner();
}

void PKInterfaceManager::pushBannerHidden()
{
    m_bannerStates.push_back(false);
    updateBanner();
}

void PKInterfaceManager::popBannerShown()
{
    if (!m_bannerStates.empty()) m_bannerStates.pop_back();
    updateBanner();
}

void PKInterfaceManager::popBannerHidden() { popBannerShown(); }

void PKInterfaceManager::updateBanner()
{
    // No screen has a wish on the stack, so the banner goes. This comes before the quiet test and
    // therefore applies to new players too.
    if (m_bannerStates.empty()) {
        CVAds::getInstance()->hideBanner();
        return;
    }
    // The banner starts hidden, so a new player never sees one.
    if (isQuiet()) return;
    // Only the latest wish counts: a dialog that pushes "hidden" over a screen's "shown" hides the
    // banner, and its pop brings it back.
    if (m_bannerStates.back())
        CVAds::getInstance()->showBanner();
    else
        CVAds::getInstance()->hideBanner();
}

float PKInterfaceManager::getBannerBand()
{
    if (isQuiet()) return 0.f;
    const float banner = CVAds::getInstance()->getBannerHeight();
    // A banner 50 high gives 54. Without a banner the gap is dropped too, so the result is 0 and
    // not 4.
    return banner > 0.f ? banner + kBannerGap : 0.f;
}

bool PKInterfaceManager::showInterstitialIfDue()
{
    if (isQuiet()) return false;
    // Compares the old value and then counts: the first request sees 0 and is passed over, the
    // second sees 1 and goes on. If no interstitial is ready the count stays above 0, so the next
    // request tries again at once.
    if (m_interstitialRequests++ <= 0) return false;
    CVAds* ads = CVAds::getInstance();
    if (!ads->isInterstitialReady()) return false;
    ads->showInterstitial();
    m_interstitialRequests = 0;
    return true;
}

bool PKInterfaceManager::showRateDialogIfDue()
{
    // A new player's first wins (the demo level leaves the open level at 1) are not interrupted.
    if (isQuiet()) return false;
    // Open level 16 gives n = 15, a multiple of 15, and the key "poprate_level15"; open level 17
    // gives 16 and stops here.
    int n = PKDataManager::getInstance()->getOpenLevel() - 1;
    if (n < 0 || n % kRateDialogEvery != 0) return false;
    std::string key = "poprate_level" + std::to_string(n);
    CCUserDefault* defaults = CCUserDefault::sharedUserDefault();
    if (defaults->getBoolForKey(key.c_str(), false)) return false;
    if (CCNode* dialog = createRateDialog()) {
        if (CCScene* scene = CCDirector::sharedDirector()->getRunningScene()) scene->addChild(dialog, 10000);
    }
    defaults->setBoolForKey(key.c_str(), true);
    defaults->flush();
    return true;
}

CCNode* PKInterfaceManager::createRateDialog()
{
    auto* dialog = new PKRateDialog();
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

void PKInterfaceManager::countRatePrompt()
{
    // Level ends during the quiet levels, or after the player went to rate, do not count toward
    // the five.
    if (CCUserDefault::sharedUserDefault()->getBoolForKey(kGotoRateKey, false) || isQuiet()) return;
    ++m_ratePromptCount;
}

bool PKInterfaceManager::shouldPromptRate() const
{
    // Asking does not reset the count, so from the fifth counted level end the answer stays true
    // until onGotoRate stores its flag.
    return !CCUserDefault::sharedUserDefault()->getBoolForKey(kGotoRateKey, false) && !isQuiet()
        && m_ratePromptCount >= kRatePromptLevelEnds;
}

void PKInterfaceManager::onGotoRate(CCObject*)
{
    CCUserDefault* defaults = CCUserDefault::sharedUserDefault();
    defaults->setBoolForKey(kGotoRateKey, true);
    defaults->flush();
}
