#include "online/CVSNSController.h"

#include <algorithm>

#include "base/CCArray.h"
#include "base/CCString.h"
#include "events/CCNotificationCenter.h"
#include "online/CVSNSRequestResult.h"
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

bool CVSNSController::isValidUserId(const std::string& id)
{
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
    });
}

bool CVSNSController::isValidRequestId(const std::string& id)
{
    return !id.empty() && id.size() <= 20
        && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void CVSNSController::setRequests(const std::vector<Request>& requests)
{
    m_requests.clear();
    std::vector<std::string> incomplete;
    for (const Request& r : requests) {
        if (r.id.empty()) continue;
        if (r.createdTime <= 0 || r.message.empty() || r.senderId.empty()) {
            incomplete.push_back(r.id);
            continue;
        }
        m_requests[r.id] = r;
    }
    for (const std::string& id : incomplete) deleteRequest(id.c_str());
    m_requestsReady = true;
    cocos2d::CCNotificationCenter::sharedNotificationCenter()->postNotification("cvsns_event_requests_ready");
}

void CVSNSController::deleteRequest(const char* requestId)
{
    if (!isLoggedIn() || !requestId || !isValidRequestId(requestId)) return;
    m_deleteRetries.erase(requestId);
    kitchen::SocialClient::shared().deleteRequest(requestId);
}

void CVSNSController::onRequestDeleted(const std::string& requestId, bool ok)
{
    auto* center = cocos2d::CCNotificationCenter::sharedNotificationCenter();
    if (!ok) {
        center->postNotification("cvsns_event_request_delete", CVSNSRequestResult::create(false, requestId, ""));
        int tries = ++m_deleteRetries[requestId];
        if (tries > kMaxDeleteRetries || !isLoggedIn() || !isValidRequestId(requestId)) {
            m_deleteRetries.erase(requestId);
            return;
        }
        kitchen::SocialClient::shared().deleteRequest(requestId);
        return;
    }
    m_deleteRetries.erase(requestId);
    std::string sender;
    auto it = m_requests.find(requestId);
    if (it != m_requests.end()) {
        sender = it->second.senderId;
        m_requests.erase(it);
    }
    center->postNotification("cvsns_event_request_delete", CVSNSRequestResult::create(true, requestId, sender));
}

void CVSNSController::sendRequest(const char* message, const char* objectId, cocos2d::CCArray* recipientIds)
{
    if (!recipientIds || !objectId || !isLoggedIn() || recipientIds->count() == 0) return;
    std::vector<std::string> recipients;
    for (unsigned i = 0; i < recipientIds->count(); ++i) {
        auto* id = dynamic_cast<cocos2d::CCString*>(recipientIds->objectAtIndex(i));
        if (id && isValidUserId(id->getCString())) recipients.emplace_back(id->getCString());
    }
    if (recipients.empty()) return;
    kitchen::SocialClient::shared().sendRequest(message ? message : "", objectId, recipients);
}

void CVSNSController::askForHelp(const char* message, const char* objectId)
{
    if (!isLoggedIn() || !objectId) return;
    kitchen::SocialClient::shared().sendRequest(message ? message : "", objectId, {});
}

void CVSNSController::onRequestSent(bool ok, const std::string& message, const std::vector<std::string>& recipients)
{
    cocos2d::CCNotificationCenter::sharedNotificationCenter()->postNotification(
        "cvsns_event_request_sent", CVSNSRequestResult::create(ok, message, m_userId, recipients));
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
    m_deleteRetries.clear();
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
