#include "online/CVSNSController.h"

#include "events/CCNotificationCenter.h"
#include "platform/clients/SocialClient.h"
#include "renderer/CCTexture2D.h"

namespace {

CVSNSController* g_instance = nullptr;

} // namespace

CVSNSController* CVSNSController::getInstance()
{
    if (!g_instance) g_instance = new CVSNSController();
    return g_instance;
}

void CVSNSController::purge()
{
    delete g_instance;
    g_instance = nullptr;
}

void CVSNSController::refresh()
{
    if (!isLoggedIn()) return;
    kitchen::SocialClient& client = kitchen::SocialClient::shared();
    client.fetchFriends();
    client.fetchRequests();
}

void CVSNSController::fetchRequests()
{
    if (!isLoggedIn()) return;
    kitchen::SocialClient::shared().fetchRequests();
}

CVSNSController::~CVSNSController()
{
    for (auto& [id, picture] : m_pictures) picture->release();
}

cocos2d::CCTexture2D* CVSNSController::getPicture(const char* userId) const
{
    if (!userId) return nullptr;
    auto it = m_pictures.find(userId);
    return it == m_pictures.end() ? nullptr : it->second;
}

void CVSNSController::setPicture(const std::string& userId, cocos2d::CCTexture2D* picture)
{
    if (picture) picture->retain();
    auto it = m_pictures.find(userId);
    if (it != m_pictures.end()) {
        it->second->release();
        m_pictures.erase(it);
    }
    if (picture) m_pictures[userId] = picture;
}

void CVSNSController::setSession(const std::string& userId)
{
    m_userId = userId;
    m_loggedIn = !userId.empty();
}

void CVSNSController::clearSession()
{
    m_loggedIn = false;
    m_userId.clear();
    m_friends.clear();
    m_friendsReady = false;
}

void CVSNSController::onCloudSessionEnded()
{
    if (!m_loggedIn) return;
    clearSession();
    cocos2d::CCNotificationCenter::sharedNotificationCenter()->postNotification("cvsns_event_logout");
}
