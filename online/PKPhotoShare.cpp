#include "online/PKPhotoShare.h"

#include "app/PKPlatformUtils.h"
#include "base/CCString.h"
#include "core/PKLocalization.h"
#include "events/CCNotificationCenter.h"
#include "online/CVSNSController.h"
#include "online/PKNetWorkManager.h"
#include "platform/CCImage.h"
#include "ui/PKLevelEndServices.h"

using namespace cocos2d;

namespace {

const char* const kPhotoShared = "cvsns_event_share_image";
PKPhotoShare* g_photoShare = nullptr;

void alert(const char* title, const char* message)
{
    PKPlatformUtils::getInstance()->showAlert(getLocalizedString(title), getLocalizedString(message),
                                              getLocalizedString("Continue"), nullptr, nullptr, nullptr);
}

} // namespace

PKPhotoShare* PKPhotoShare::getInstance()
{
    if (!g_photoShare) g_photoShare = new PKPhotoShare();
    return g_photoShare;
}

void PKPhotoShare::install()
{
    PKPhotoShare* share = getInstance();
    PKLevelEndServices::shared().shareImage = [share](CCImage* picture) { share->share(picture); };
}

PKPhotoShare::PKPhotoShare() = default;

PKPhotoShare::~PKPhotoShare() { CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(this); }

void PKPhotoShare::share(CCImage* picture)
{
    CVSNSController* sns = CVSNSController::getInstance();
    if (!sns->isLoggedIn()) {
        // The player taps share again once logged in.
        PKNetWorkManager::getInstance()->offerLogin("share_cantShare_title", "share_cantShare_content", nullptr);
        return;
    }
    // One share at a time: a second tap while one runs is ignored, as the controller does.
    if (!picture || sns->isSharing()) return;
    // Listening only while our share runs: the outcome comes queued, after this call.
    if (!m_waiting)
        CCNotificationCenter::sharedNotificationCenter()->addObserver(this, callfuncO_selector(PKPhotoShare::onShared),
                                                                      kPhotoShared, nullptr);
    m_waiting = true;
    sns->shareImage(picture);
}

void PKPhotoShare::onShared(CCObject* outcome)
{
    if (!m_waiting) return;
    m_waiting = false;
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, kPhotoShared);
    auto* ok = dynamic_cast<CCBool*>(outcome);
    if (!ok || !ok->getValue()) alert("share_failed_title", "share_failed_content");
}
