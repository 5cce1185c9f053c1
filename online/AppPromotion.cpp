/*
 * Keeps the list of promoted apps and moves it between the web service, memory and a cache file.
 * The constructor loads the saved feed, so a list can be there before the first fetch. fetch sends
 * the version held, and onResponse either takes in a new feed, keeps the old one or drops it.
 * Saved and received feeds both go through parse, which replaces list and version together, while
 * the cache file gets the reply text itself and not the parsed entries.
 */
#include "online/AppPromotion.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "app/PKPlatformUtils.h"
#include "base/CCArray.h"
#include "base/CCDictionary.h"
#include "base/CCString.h"
#include "platform/shell/CacheFolder.h"
#include "platform/CCFileUtils.h"
#include "platform/net/ReplyKind.h"
#include "support/JsonText.h"

using namespace cocos2d;

namespace Corvandel {
namespace WebService {

namespace {

AppPromotion* g_appPromotion = nullptr;

// The saved feed is a feed reply kept as it came.
constexpr size_t kMaxFeedBytes = kitchen::replyLimit(kitchen::ReplyKind::Feed);

// A missing key and a value of another type both end as a null cast, and so as 0.
int64_t integerOf(CCDictionary* d, const char* key)
{
    auto* v = dynamic_cast<CCInteger*>(d->objectForKey(key));
    return v ? v->getValue() : 0;
}

std::string textOf(CCDictionary* d, const char* key)
{
    auto* v = dynamic_cast<CCString*>(d->objectForKey(key));
    return v ? v->m_sString : "";
}

// all_of is true for an empty range, hence the separate test for empty text. "12345" passes,
// "id12345" does not. The unsigned char parameter matters because isdigit is undefined for
// negative char values.
bool allDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Only the first text is lowered, so the second must be given in lower case: "App" matches "app".
bool equalsIgnoringCase(const std::string& a, const char* b)
{
    std::string lower = a;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return lower == b;
}

} // namespace

AppPromotion* AppPromotion::getInstance()
{
    if (!g_appPromotion) g_appPromotion = new AppPromotion();
    return g_appPromotion;
}

void AppPromotion::purge()
{
    if (!g_appPromotion) return;
    AppPromotion* instance = g_appPromotion;
    // Cleared before the release, so getInstance builds a new client even while a pending request
    // keeps the old one alive.
    g_appPromotion = nullptr;
    // A request still on its way holds the client until its reply is delivered.
    instance->release();
}

AppPromotion::AppPromotion() { loadCache(); }

std::string AppPromotion::cachePath() { return kitchen::CacheFolder::path() + kCacheFileName; }

void AppPromotion::fetch()
{
    std::map<std::string, std::string> params {{"cached", std::to_string(m_version)}};
    request("/api/promotion", &params, nullptr);
}

std::string AppPromotion::getPromotedAppleId() const
{
    for (const PromotionInfo& p : m_promotions) {
        // The search ends at the first match, even if its id is empty; later "app" entries are not
        // tried.
        if (equalsIgnoringCase(p.type, "app")) return p.appleId;
    }
    return "";
}

void AppPromotion::parse(CCDictionary* feed)
{
    // Resetting before the checks means a null feed, or one without a "promotions" array, leaves
    // an empty list and version 0 instead of the old entries.
    m_version = 0;
    m_promotions.clear();
    if (!feed) return;
    auto* list = dynamic_cast<CCArray*>(feed->objectForKey("promotions"));
    if (!list) return;
    for (CCObject* o : list->data()) {
        auto* entry = dynamic_cast<CCDictionary*>(o);
        if (!entry) continue;
        PromotionInfo info;
        info.startTime = integerOf(entry, "start_time");
        info.expireTime = integerOf(entry, "expire_time");
        info.type = textOf(entry, "type");
        info.appName = textOf(entry, "app_name");
        info.androidPackageId = textOf(entry, "android_package_id");
        info.appleId = textOf(entry, "apple_id");
        info.webUrl = textOf(entry, "web_url");
        info.buttonImageUrl = textOf(entry, "button_image_url");
        info.posterImageUrl = textOf(entry, "poster_image_url");
        // Only the id is dropped; the entry stays in the list with its other fields. An empty id
        // is accepted without a log line.
        if (!info.appleId.empty() && !allDigits(info.appleId)) {
            CCLOG("AppPromotion: the store id of '%s' is not a number; it promotes nothing", info.appName.c_str());
            info.appleId.clear();
        }
        m_promotions.push_back(std::move(info));
    }
    // Set last, so a feed without a list keeps version 0 and the next fetch does not claim to hold
    // it.
    m_version = (int)integerOf(feed, "version");
}

void AppPromotion::onResponse(bool succeeded, int, CCObject* data)
{
    if (!succeeded || !data) return;
    if (auto* feed = dynamic_cast<CCDictionary*>(data)) {
        // Listeners are told last, when the list and the version are already the new ones.
        parse(feed);
        saveCache();
        postNotificationOnMainThread(kFetchedEvent, nullptr);
        return;
    }
    auto* text = dynamic_cast<CCString*>(data);
    if (!text) return;
    if (text->m_sString == "no_new") {
        postNotificationOnMainThread(kFetchedEvent, nullptr);
    } else if (text->m_sString == "no available") {
        m_version = 0;
        m_promotions.clear();
        PKPlatformUtils::getInstance()->removeFile(cachePath().c_str());
        postNotificationOnMainThread(kFetchedEvent, nullptr);
    }
}

void AppPromotion::saveCache()
{
    // Without a reply text there is nothing to save, and writing would replace the saved feed with
    // an empty file.
    if (m_lastResponse.empty()) return;
    // Atomic: a crash leaves the old feed or the new one, never half of it.
    CCFileUtils::sharedFileUtils()->writeFileAtomically(cachePath(), m_lastResponse);
}

void AppPromotion::loadCache()
{
    std::string path = cachePath();
    if (!CCFileUtils::sharedFileUtils()->isFileExist(path)) return parse(nullptr);
    std::string text, error;
    // A file that cannot be read within the size limit counts as no cache: the list is empty and
    // the version 0.
    if (!JsonText::readFile(path, text, error, kMaxFeedBytes)) {
        CCLOG("AppPromotion: the saved feed is ignored: %s", error.c_str());
        return parse(nullptr);
    }
    // Empty text skips the parser. A root that is not a dictionary becomes null in the cast, so
    // both cases end as an empty list.
    CCObject* parsed = text.empty() ? nullptr : parseJson(text);
    parse(dynamic_cast<CCDictionary*>(parsed));
}

} // namespace WebService
} // namespace Corvandel
