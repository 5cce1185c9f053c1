#pragma once

#include <rapidjson/document.h>

#include <map>
#include <string>
#include <vector>

#include "base/CCObject.h"
#include "platform/net/ReplyKind.h"

namespace cocos2d::extension {
class CCHttpClient;
class CCHttpResponse;
} // namespace cocos2d::extension

namespace Corvandel {
namespace WebService {

// Base of the clients of the maker's web service (the server clock and the promotion
// feed): builds a GET request's address with the game's identification, sends it on the
// engine's HTTP client, keeps the text of the last reply, turns a JSON reply into engine
// objects and hands the outcome to the subclass (onResponse, on the main thread).
//
// The service's base address is the setting "webservice.base" (https unless it is this
// machine); without one the game has no web service and requests go nowhere. Every key and
// value of the query is percent-encoded.
class CVWebService : public cocos2d::CCObject {
public:
    // The default base: the configured address, "" when there is none or it is refused.
    static std::string defaultBaseUrl();
    // The address of a request: base (the default when null) + path, then with the default
    // base "?os=..&appid=..&l=.." and "&key=value" per parameter, with a caller's base
    // "?key=value" for the first parameter and "&key=value" for the others, in key order.
    static std::string buildUrl(const char* path, const std::map<std::string, std::string>* params,
                                const char* baseUrl);

    // Sends one GET request; nothing without a base address. A reply longer than its kind
    // allows fails the request.
    virtual void request(const char* path, const std::map<std::string, std::string>* params, const char* baseUrl,
                         kitchen::ReplyKind kind = kitchen::ReplyKind::Feed);
    // The engine client's answer (main thread).
    virtual void onHttpRequestCompleted(cocos2d::extension::CCHttpClient* client,
                                        cocos2d::extension::CCHttpResponse* response);
    // succeeded: the transfer worked and the status was 2xx; data: the parsed reply (null
    // for none or an empty body).
    virtual void onResponse(bool succeeded, int httpCode, cocos2d::CCObject* data) = 0;

    // The engine object of a reply text (WebServiceReply::parse).
    static cocos2d::CCObject* parseJson(const char* text);
    static cocos2d::CCObject* parseJson(const std::string& text);
    // Posts the notification from the main loop after the current work (at once when the
    // application has no main loop). The name is copied and the object retained until then.
    static void postNotificationOnMainThread(const std::string& name, cocos2d::CCObject* object);

    const std::string& getLastResponse() const { return m_lastResponse; }

protected:
    CVWebService() = default;

    // Body of the last successful reply that had one.
    std::string m_lastResponse;
    // Header lines sent with every request.
    std::vector<std::string> m_headers;
};

} // namespace WebService
} // namespace Corvandel

using Corvandel::WebService::CVWebService;
