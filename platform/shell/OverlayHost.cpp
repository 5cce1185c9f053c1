#include "platform/shell/OverlayHost.h"

#include "director/CCDirector.h"
#include "nodes/CCNode.h"

using namespace cocos2d;

namespace kitchen {

OverlayHost::~OverlayHost()
{
    if (!m_host) return;
    // Only reach for the director when it still holds the host: asking for it otherwise
    // would build a new one (for example after the tests purged it).
    if (m_host->getParent()) {
        m_host->removeFromParentAndCleanup(true);
    } else if (m_host->retainCount() > 1) {
        CCDirector* director = CCDirector::sharedDirector();
        if (director->getNotificationNode() == m_host) director->setNotificationNode(nullptr);
    }
    m_host->release();
    m_host = nullptr;
}

CCNode* OverlayHost::node()
{
    if (!m_host) {
        m_host = CCNode::create();
        m_host->retain();
    }
    CCDirector* director = CCDirector::sharedDirector();
    CCNode* notificationNode = director->getNotificationNode();
    bool attached = notificationNode == m_host || (notificationNode && m_host->getParent() == notificationNode);
    if (!attached) {
        m_host->removeFromParentAndCleanup(false);
        if (notificationNode)
            notificationNode->addChild(m_host, m_zOrder);
        else
            director->setNotificationNode(m_host);
    }
    return m_host;
}

} // namespace kitchen
