#include "online/CVSNSController.h"

#include "platform/clients/SocialClient.h"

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
}
