/*
 * Turns a path and parameters into a GET address, sends it and passes the outcome to the subclass
 * through onResponse. The request names this object as its callback target, and the reply comes
 * back through onHttpRequestCompleted, which stores the body before parsing it. A separate helper
 * defers notifications to the main loop.
 */
#include "online/CVWebService.h"

#include <rapidjson/error/en.h>

#include <cstdint>

#include "app/PKPlatformUtils.h"
#include "base/CCArray.h"
#include "base/CCDictionary.h"
#include "base/CCString.h"
#include "core/PKGameUtils.h"
#include "events/CCNotificationCenter.h"
#include "loop/MainLoop.h"
#include "network/CCHttpClient.h"
#include "online/WebServiceReply.h"
#include "platform/CCApplication.h"
#include "platform/net/ServiceAddress.h"
#include "platform/net/UrlEncoding.h"
#include "platform/settings/SettingKeys.h"
#include "platform/settings/Settings.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace Corvandel {
namespace WebService {

namespace {

std::string pair(const std::string& key, const std::string& value)
{
    // Encoding both sides keeps a '&' or '=' inside a value from splitting the query: "a&b" is
    // sent as "a%26b".
    return kitchen::UrlEncoding::component(key) + "=" + kitchen::UrlEncoding::component(value);
}

} // namespace

std::string CVWebService::defaultBaseUrl()
{
    std::string configured = kitchen::Settings::shared().get(kitchen::setting::kWebServiceBase);
    std::string base = kitchen::ServiceAddress::normalise(configured);
    // An empty result for a non-empty setting means refusal, so only that case is logged; an unset
    // address stays quiet.
    if (base.empty() && !configured.empty()) {
        CCLOG("web service: the address '%s' is refused (https only, or this machine)", configured.c_str());
    }
    return base;
}

std::string CVWebService::buildUrl(const char* path, const std::map<std::string, std::string>* params,
                                   const char* baseUrl)
{
    // Only null selects the default base. An empty string counts as the caller's own base and gets
    // no identification parameters.
    std::string url = baseUrl ? baseUrl : defaultBaseUrl();
    url += path ? path : "";
    // With a caller's base, x=1 and y=2 give "?x=1&y=2"; after the identification parameters the
    // same pair gives "&x=1&y=2".
    char separator = '?';
    if (!baseUrl) {
        PKPlatformUtils* utils = PKPlatformUtils::getInstance();
        url += "?" + pair("os", utils->getPlatformName()) + "&" + pair("appid", utils->getAppStoreId()) + "&"
            + pair("l", std::to_string(getGameLanguage()));
        separator = '&';
    }
    if (params) {
        for (const auto& [key, value] : *params) {
            url += separator + pair(key, value);
            separator = '&';
        }
    }
    return url;
}

void CVWebService::request(const char* path, const std::map<std::string, std::string>* params, const char* baseUrl,
                           kitchen::ReplyKind kind)
{
    // Leaves without calling onResponse, so a subclass must not wait for an answer to every
    // request.
    if (!baseUrl && defaultBaseUrl().empty()) return; // no web service configured
    auto* request = new CCHttpRequest();
    request->setRequestType(CCHttpRequest::kHttpGet);
    request->setUrl(buildUrl(path, params, baseUrl).c_str());
    request->setHeaders(m_headers);
    request->setMaxResponseBytes(kitchen::replyLimit(kind));
    request->setResponseCallback(this, httpresponse_selector(CVWebService::onHttpRequestCompleted));
    CCHttpClient::getInstance()->send(request);
    request->release();
}

void CVWebService::onHttpRequestCompleted(CCHttpClient*, CCHttpResponse* response)
{
    // A failure is reported with code 0 whatever the status was, and m_lastResponse keeps the text
    // of an earlier reply.
    if (!response || !response->isSucceed()) {
        onResponse(false, 0, nullptr);
        return;
    }
    int code = response->getResponseCode();
    std::vector<char>* body = response->getResponseData();
    if (body->empty()) {
        onResponse(true, code, nullptr);
        return;
    }
    // Copied by range because the body is a plain byte vector with no terminating zero.
    m_lastResponse.assign(body->begin(), body->end());
    onResponse(true, code, parseJson(m_lastResponse));
}

CCObject* CVWebService::parseJson(const char* text) { return text ? parseJson(std::string(text)) : nullptr; }

CCObject* CVWebService::parseJson(const std::string& text) { return WebServiceReply::parse(text); }

void CVWebService::postNotificationOnMainThread(const std::string& name, CCObject* object)
{
    CCApplication* app = CCApplication::sharedApplication();
    MainLoop* loop = app ? app->getMainLoop() : nullptr;
    if (!loop) {
        CCNotificationCenter::sharedNotificationCenter()->postNotification(name.c_str(), object);
        return;
    }
    // The lambda holds a bare pointer, so this reference keeps the object alive until the post;
    // the release inside balances it, and null passes through both.
    CC_SAFE_RETAIN(object);
    loop->post([name, object] {
        CCNotificationCenter::sharedNotificationCenter()->postNotification(name.c_str(), object);
        CC_SAFE_RELEASE(object);
    });
}

} // namespace WebService
} // namespace Corvandel
