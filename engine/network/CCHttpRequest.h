#pragma once

#include <string>
#include <vector>

#include "base/CCObject.h"
#include "network/CurlTransfer.h"

#ifndef NS_CC_EXT_BEGIN
#define NS_CC_EXT_BEGIN \
    namespace cocos2d { \
    namespace extension {
#define NS_CC_EXT_END \
    }                 \
    }
#define USING_NS_CC_EXT using namespace cocos2d::extension
#endif

namespace cocos2d::extension {

class CCHttpClient;
class CCHttpResponse;

typedef void (CCObject::*SEL_HttpResponse)(CCHttpClient* client, CCHttpResponse* response);
#define httpresponse_selector(_SELECTOR) static_cast<::cocos2d::extension::SEL_HttpResponse>(&_SELECTOR)

// One HTTP request for CCHttpClient: method, URL, body, header lines ("Name: value"), a
// tag and user data for the caller, and the callback that receives the response on the
// main thread. The callback target is retained until the request is destroyed, which the
// client does after delivering the response.
//
// The client copies what it needs when send() is called; later changes do not affect a
// request already sent.
class CCHttpRequest : public CCObject {
public:
    typedef enum {
        kHttpGet,
        kHttpPost,
        kHttpPut,
        kHttpDelete,
        kHttpUnkown,
    } HttpRequestType;

    CCHttpRequest() = default;
    ~CCHttpRequest() override;

    // Returns this typed, so `new CCHttpRequest()` can be autoreleased in one expression.
    CCHttpRequest* autorelease()
    {
        CCObject::autorelease();
        return this;
    }

    void setRequestType(HttpRequestType type) { m_type = type; }
    HttpRequestType getRequestType() const { return m_type; }
    void setUrl(const char* url) { m_url = url ? url : ""; }
    const char* getUrl() const { return m_url.c_str(); }
    // The body of POST and PUT requests (copied; may hold any bytes).
    void setRequestData(const char* buffer, unsigned int len);
    char* getRequestData() { return m_data.empty() ? nullptr : m_data.data(); }
    int getRequestDataSize() const { return (int)m_data.size(); }
    void setTag(const char* tag) { m_tag = tag ? tag : ""; }
    const char* getTag() const { return m_tag.c_str(); }
    void setUserData(void* pUserData) { m_pUserData = pUserData; }
    void* getUserData() const { return m_pUserData; }

    // Called as (target->*selector)(client, response).
    void setResponseCallback(CCObject* pTarget, SEL_HttpResponse pSelector);
    // The older form: called as (target->*selector)(nullptr, response) — the client is
    // not a node, so no node is passed.
    void setResponseCallback(CCObject* pTarget, SEL_CallFuncND pSelector);
    CCObject* getTarget() const { return m_pTarget; }
    SEL_HttpResponse getSelector() const { return m_pSelector; }
    SEL_CallFuncND getCallFuncNDSelector() const { return m_pSelectorND; }

    void setHeaders(std::vector<std::string> pHeaders) { m_headers = std::move(pHeaders); }
    std::vector<std::string> getHeaders() const { return m_headers; }
    // The largest reply body taken; a longer one aborts the transfer and the request fails.
    void setMaxResponseBytes(size_t bytes) { m_maxResponseBytes = bytes; }
    size_t getMaxResponseBytes() const { return m_maxResponseBytes; }

private:
    void setTarget(CCObject* target);

    HttpRequestType m_type = kHttpUnkown;
    std::string m_url;
    std::vector<char> m_data;
    std::string m_tag;
    void* m_pUserData = nullptr;
    CCObject* m_pTarget = nullptr; // retained
    SEL_HttpResponse m_pSelector = nullptr;
    SEL_CallFuncND m_pSelectorND = nullptr;
    std::vector<std::string> m_headers;
    size_t m_maxResponseBytes = CurlTransfer::kMaxResponseBytes;
};

} // namespace cocos2d::extension
