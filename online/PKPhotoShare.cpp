/*
 * Sends a picture to the social network through CVSNSController and tells the player when that
 * fails. The installed slot leads to share(), which hands a logged-out player to the login offer
 * and otherwise registers for the outcome notification before it starts the controller's share.
 * The outcome comes back to onShared(), which stops listening and shows an alert unless the result
 * was true. The waiting flag links the two methods and keeps the observer from being registered
 * twice.
 */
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

// The title is a localization key looked up here, while the message must already be in the
// player's language.
void alert(const char* title, const std::string& message)
{
    PKPlatformUtils::getInstance()->showAlert(getLocalizedString(title), message.c_str(),
                                              getLocalizedString("Continue"), nullptr, nullptr, nullptr);
}

// What kept a picture from being shared, and when to try again where the network asked to wait.
std::string refusalText(const kitchen::UploadRefusal& why)
{
    using Cause = kitchen::UploadRefusal::Cause;
    std::string text;
    // A shared text, where the refusal has one, wins over the text chosen by cause.
    if (const char* shared = why.sharedTextKey()) {
        text = getLocalizedString(shared);
    } else {
        switch (why.cause()) {
        case Cause::Unreachable: text = getLocalizedString("share_unreachable"); break;
        case Cause::LoginNeeded: text = getLocalizedString("share_cantShare_content"); break;
        case Cause::TooLarge: text = getLocalizedString("share_picture_too_large"); break;
        case Cause::NotAccepted:
        case Cause::Unreadable:
        case Cause::OverQuota:
        case Cause::Refused: text = getLocalizedString("share_picture_refused"); break;
        default: text = getLocalizedString("share_failed_content"); break;
        }
    }
    if (why.waits()) {
        int number = 0;
        const char* key = kitchen::UploadRefusal::waitTextKey(why.retryAfter(), number);
        // A number of 0 means the wait text takes none and is looked up plain.
        text += " " + (number > 0 ? getLocalizedStringWithNumber(key, number) : std::string(getLocalizedString(key)));
    }
    return text;
}

} // namespace

PKPhotoShare* PKPhotoShare::getInstance()
{
    if (!g_photoShare) g_photoShare = new PKPhotoShare();
    return g_photoShare;
}

void PKPhotoShare::purge()
{
    if (!g_photoShare) return;
    g_photoShare->release();
    g_photoShare = nullptr;
}

void PKPhotoShare::install()
{
    getInstance();
    // The slot looks the object up at each call instead of keeping a pointer, which purge() would
    // leave dangling.
    PKLevelEndServices::shared().shareImage = [](CCImage* picture) { getInstance()->share(picture); };
}

PKPhotoShare::PKPhotoShare() = default;

// Purging during a share leaves the observer registered, so it is removed here before the object
// goes.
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
    // Raised before the share starts, because onShared() drops an outcome that comes while the
    // flag is down.
    m_waiting = true;
    sns->shareImage(picture);
}

void PKPhotoShare::onShared(CCObject* outcome)
{
    if (!m_waiting) return;
    m_waiting = false;
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, kPhotoShared);
    // An outcome that is null or not a CCBool counts as a failure, like false.
    auto* ok = dynamic_cast<CCBool*>(outcome);
    if (!ok || !ok->getValue())
        alert("share_failed_title", refusalText(CVSNSController::getInstance()->getShareRefusal()));
}
