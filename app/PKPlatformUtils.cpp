/*
 * Carries the game's requests to the shared Shell and turns engine value trees into PlatformValue
 * trees. The singleton object holds no data of its own; what lasts between calls lies in the
 * shell, in the alert overlay and in the director's paused state. An alert pauses the director,
 * and the callback handed to the shell resumes it and queues the game's selector. Store addresses
 * are put together from the shell's hosts and identifiers before they are opened. The two
 * converters call each other, so containers may be nested in either kind.
 */
#include "app/PKPlatformUtils.h"

#include "platform/CCLanguage.h"

#include <filesystem>

#include "base/CCArray.h"
#include "base/CCDictionary.h"
#include "base/CCString.h"
#include "base/ccMacros.h"
#include "core/CVPerformSelector.h"
#include "core/PKBaseDialog.h"
#include "core/PKLabelFactory.h"
#include "core/PKPlainText.h"
#include "director/CCDirector.h"
#include "online/CVEventTracker.h"
#include "online/CVSNSController.h"
#include "platform/shell/AlertOverlay.h"
#include "platform/shell/Shell.h"

using namespace cocos2d;
using kitchen::PlatformValue;
using kitchen::Shell;

namespace {

// Begins with a slash because it is joined directly to a host name; the newest and the oldest
// address forms share it.
const char* const kReviewPath = "/WebObjects/MZStore.woa/wa/viewContentsUserReviews";

void replaceAll(std::string& text, const std::string& what, const std::string& with)
{
    // The search goes on behind the inserted text, so a replacement that contains the pattern is
    // not replaced again. The pattern must not be empty: it would match at every position and the
    // loop would not end.
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size()))
        text.replace(pos, what.size(), with);
}

} // namespace

PKPlatformUtils* PKPlatformUtils::s_instance = nullptr;

PKPlatformUtils* PKPlatformUtils::getInstance()
{
    if (!s_instance) s_instance = new PKPlatformUtils();
    return s_instance;
}

void PKPlatformUtils::purge()
{
    // Deleting null does nothing, so a purge before first use is harmless. Clearing the pointer
    // lets a later getInstance() create a new object instead of returning the deleted one.
    delete s_instance;
    s_instance = nullptr;
}

// ---- alerts ----

void PKPlatformUtils::installAlertLook()
{
    kitchen::AlertOverlay::Look look;
    look.font = PKLabelFactory::getFontName();
    look.boardFrame = "dialogBoard.png";
    look.mainButtonFrame = "dialogBtn2.png";
    look.otherButtonFrame = "dialogBtn7.png";
    look.sheet = "PublicRes.plist";
    // The colours of the dialogs' headings, body text and button captions.
    look.titleColour = ccc3(64, 66, 87);
    look.messageColour = ccc3(77, 38, 30);
    look.captionColour = ccc3(255, 255, 199);
    // The outline comes from the label factory's constants, so the alert's captions follow a
    // change made there.
    look.captionOutline = PKLabelFactory::kDarkOutlineColour;
    look.captionOutlineSize = PKLabelFactory::kDarkOutlineSize;
    kitchen::AlertOverlay::setLook(look);
}

void PKPlatformUtils::installAlertCovering()
{
    // An alert over a dialog hides that dialog's content as a dialog over it would: the
    // settings' title no longer pokes out above the logout's question, cut by its board.
    kitchen::AlertOverlay::setCovering(&PKBaseDialog::coverUnderAbove);
}

void PKPlatformUtils::showAlert(const char* title, const char* message, const char* cancelTitle, const char* otherTitle,
                                CCObject* target, SEL_CallFuncO selector)
{
    kitchen::AlertRequest request;
    request.title = title ? title : "";
    request.message = message ? message : "";
    request.cancelTitle = cancelTitle ? cancelTitle : "";
    // Only a non-null title is stored: leaving the field untouched is what gives the alert a
    // single button. The other three texts turn null into an empty string.
    if (otherTitle) request.otherTitle = otherTitle;

    // The alert keeps the target alive until it answers.
    CC_SAFE_RETAIN(target);
    // The callback owns the reference retained above and gives it back as its last step, so the
    // shell must answer exactly once: a second answer would release the target twice, and no
    // answer would leave it retained and the director paused.
    Shell::shared().showAlert(request, [target, selector](int index) {
        if (target && selector) {
            CVPerformSelector* task = CVPerformSelector::create();
            // Index 0 is the cancel button and gives true; index 1 gives false.
            task->addCallFuncO(target, selector, CCBool::create(index == 0));
            task->perform();
        }
        CCDirector::sharedDirector()->resume();
        CC_SAFE_RELEASE(target);
    });
    // The pause comes after the alert is handed over, so the answer has to arrive after showAlert
    // has returned. An answer from inside that call would resume first and leave the director
    // paused.
    CCDirector::sharedDirector()->pause();
}

// ---- store pages ----

std::string PKPlatformUtils::ratePageUrl(float systemVersion)
{
    Shell& shell = Shell::shared();
    std::string url;
    // Tested from the newest version down: 8.1 takes the review page with the longer query, 7.1
    // the plain product page, 6.1 the review page on the legacy host.
    if (systemVersion >= 8.0f) {
        url = "itms-apps://" + shell.storeHost() + kReviewPath
            + "?id=APP_ID&onlyLatestVersion=true&pageNumber=0&sortOrdering=1&type=Purple+Software";
    } else if (systemVersion >= 7.0f) {
        url = "itms-apps://" + shell.storeHost() + "/app/idAPP_ID";
    } else {
        url = "itms-apps://" + shell.legacyStoreHost() + kReviewPath + "?type=Purple+Software&id=APP_ID";
    }
    // One replacement serves all three forms. With the identifier 123, "/app/idAPP_ID" becomes
    // "/app/id123".
    replaceAll(url, "APP_ID", shell.storeId());
    return url;
}

void PKPlatformUtils::openRatePage()
{
    Shell& shell = Shell::shared();
    std::string url = ratePageUrl(Shell::versionNumber(shell.systemVersion()));
    CVEventTracker::getInstance()->trackRatePageOpened(CVSNSController::getInstance()->getUserId());
    shell.openURL(url);
}

void PKPlatformUtils::openAppStorePage(const char* storeId)
{
    if (!storeId || !*storeId) return;
    Shell& shell = Shell::shared();
    shell.openURL("itms-apps://" + shell.storeHost() + "/app/id" + storeId);
}

// ---- local notifications ----

void PKPlatformUtils::scheduleLocalNotification(const char* text, const char* key, double seconds)
{
    Shell::shared().scheduleLocalNotification(PKPlainText::of(text), key ? key : "", seconds);
}

void PKPlatformUtils::cancelLocalNotification(const char* key)
{
    // Null maps to the empty key exactly as in scheduling, so a notification scheduled without a
    // key can be cancelled without one.
    Shell::shared().cancelLocalNotification(key ? key : "");
}

// ---- device ----

bool PKPlatformUtils::isTraditionalChinese()
{
    // The same list the engine's language query reads (the shell provides it).
    const std::string first = cocos2d::firstPreferredLanguage();
    // A substring test, so tags with a region match too: "zh-Hant-HK" contains "zh-Hant", while
    // "zh-Hans-CN" contains none of the three. It is case-sensitive.
    for (const char* tag : {"zh-Hant", "zh-TW", "zh-HK"})
        if (first.find(tag) != std::string::npos) return true;
    return false;
}

void PKPlatformUtils::exitGame() { CCDirector::sharedDirector()->end(); }

bool PKPlatformUtils::removeFile(const char* path)
{
    if (!path || !*path) return false;
    std::error_code ec;
    // Looks at the link itself rather than its target: a dangling link still counts as present and
    // is removed, and the target of a link is left alone.
    std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
    if (ec || !std::filesystem::exists(status)) return true;
    std::filesystem::remove_all(path, ec);
    if (ec) {
        CCLOG("cannot remove %s: %s", path, ec.message().c_str());
        return false;
    }
    return true;
}

std::string PKPlatformUtils::getAppVersion() { return Shell::shared().appVersion(); }

std::string PKPlatformUtils::getAppStoreId() { return Shell::shared().storeId(); }

std::string PKPlatformUtils::getPlatformName() { return Shell::shared().platformName(); }

// ---- converters ----

void addCCObjectToNSArray(CCObject* object, PlatformValue& array)
{
    if (!object) return;
    // Numbers have no branch here, so they vanish and later elements move up: an array of the
    // integer 5 and the string "a" becomes an array holding just "a".
    if (auto* s = dynamic_cast<CCString*>(object)) {
        array.append(PlatformValue::string(s->getCString()));
    } else if (auto* a = dynamic_cast<CCArray*>(object)) {
        PlatformValue inner = PlatformValue::array();
        for (unsigned int i = 0; i < a->count(); ++i) {
            CCObject* element = a->objectAtIndex(i);
            // A null element ends the conversion; what follows it is not added.
            if (!element) break;
            addCCObjectToNSArray(element, inner);
        }
        array.append(std::move(inner));
    } else if (auto* d = dynamic_cast<CCDictionary*>(object)) {
        PlatformValue inner = PlatformValue::dictionary();
        for (CCDictElement* e : d->elements()) {
            // Kept in a local string because the call below takes a pointer into it. The integer
            // key 7 becomes "7".
            std::string key
                = d->getType() == CCDictionary::kCCDictInt ? std::to_string(e->getIntKey()) : e->getStrKey();
            addCCObjectToNSDict(key.c_str(), e->getObject(), inner);
        }
        array.append(std::move(inner));
    }
}

void addCCObjectToNSDict(const char* key, CCObject* object, PlatformValue& dictionary)
{
    if (!object || !key) return;
    PlatformValue value;
    if (auto* i = dynamic_cast<CCInteger*>(object)) {
        value = PlatformValue::integer(i->getValue());
    } else if (auto* f = dynamic_cast<CCFloat*>(object)) {
        value = PlatformValue::floating(f->getValue());
    } else if (auto* db = dynamic_cast<CCDouble*>(object)) {
        value = PlatformValue::real(db->getValue());
    } else if (auto* b = dynamic_cast<CCBool*>(object)) {
        value = PlatformValue::boolean(b->getValue());
    } else if (auto* s = dynamic_cast<CCString*>(object)) {
        value = PlatformValue::string(s->getCString());
    } else if (auto* d = dynamic_cast<CCDictionary*>(object)) {
        value = PlatformValue::dictionary();
        for (CCDictElement* e : d->elements()) {
            std::string k = d->getType() == CCDictionary::kCCDictInt ? std::to_string(e->getIntKey()) : e->getStrKey();
            addCCObjectToNSDict(k.c_str(), e->getObject(), value);
        }
    } else if (auto* a = dynamic_cast<CCArray*>(object)) {
        value = PlatformValue::array();
        for (unsigned int n = 0; n < a->count(); ++n) {
            CCObject* element = a->objectAtIndex(n);
            if (!element) break;
            addCCObjectToNSArray(element, value);
        }
    } else {
        // An unsupported type returns before set(), so the key is left as it was instead of
        // receiving an empty value.
        return;
    }
    dictionary.set(key, std::move(value));
}
