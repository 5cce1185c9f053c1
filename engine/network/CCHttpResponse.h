#pragma once

#include <string>
#include <vector>

#include "network/CCHttpRequest.h"

namespace cocos2d::extension {

// The outcome of one CCHttpRequest, handed to the request's callback on the main thread.
// isSucceed() is true only when the transfer completed and the status is 2xx; otherwise
// getErrorBuffer() says why (transport errors carry libcurl's text, other statuses
// "HTTP status N"). The status code is 0 when no response arrived. A 2xx reply with an
// empty body succeeds with empty data.
class CCHttpResponse : public CCObject {
public:
    // Retains the request.
    explicit CCHttpResponse(CCHttpRequest* request);
    ~CCHttpResponse() override;

    CCHttpResponse* autorelease()
    {
        CCObject::autorelease();
        return this;
    }

    CCHttpRequest* getHttpRequest() const { return m_pHttpRequest; }
    bool isSucceed() const { return m_succeed; }
    // The body bytes (not NUL-terminated).
    std::vector<char>* getResponseData() { return &m_responseData; }
    // The raw header lines of the response as received, status line first.
    std::vector<char>* getResponseHeader() { return &m_responseHeader; }
    int getResponseCode() const { return m_responseCode; }
    const char* getErrorBuffer() const { return m_errorBuffer.c_str(); }

    void setSucceed(bool value) { m_succeed = value; }
    void setResponseData(std::vector<char>* data);
    void setResponseHeader(std::vector<char>* data);
    void setResponseCode(int value) { m_responseCode = value; }
    void setErrorBuffer(const char* value) { m_errorBuffer = value ? value : ""; }

private:
    CCHttpRequest* m_pHttpRequest; // retained
    bool m_succeed = false;
    std::vector<char> m_responseData;
    std::vector<char> m_responseHeader;
    int m_responseCode = 0;
    std::string m_errorBuffer;
};

} // namespace cocos2d::extension
