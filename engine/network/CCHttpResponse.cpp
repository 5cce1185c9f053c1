/*
 * Keeps the request retained for the response's whole lifetime and copies the body and header
 * bytes handed in, so callers keep their own vectors; null empties the stored bytes.
 */
#include "network/CCHttpResponse.h"

namespace cocos2d::extension {

CCHttpResponse::CCHttpResponse(CCHttpRequest* request) : m_pHttpRequest(request) { CC_SAFE_RETAIN(m_pHttpRequest); }

CCHttpResponse::~CCHttpResponse() { CC_SAFE_RELEASE(m_pHttpRequest); }

void CCHttpResponse::setResponseData(std::vector<char>* data)
{
    if (data) {
        m_responseData = *data;
    } else {
        m_responseData.clear();
    }
}

void CCHttpResponse::setResponseHeader(std::vector<char>* data)
{
    if (data) {
        m_responseHeader = *data;
    } else {
        m_responseHeader.clear();
    }
}

} // namespace cocos2d::extension
