/*
 * Turns the social network's requests into the messages the game can act on, and sends the
 * player's own gifts, help and asks. Notifications from CVSNSController drive the receiving side:
 * incoming requests are filtered into m_messages, and the results of sends and deletions are
 * passed on under nw_ names. A request's meaning travels in its text, a keyword with an optional
 * barrier level, which the send methods write and parseRequestMessage reads. The same singleton
 * offers a login and builds sorted friend rankings.
 */
#include "online/PKNetWorkManager.h"
#include "base/CCLogPriority.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "app/PKPlatformUtils.h"
#include "base/CCArray.h"
#include "base/CCString.h"
#include "base/ccMacros.h"
#include "core/PKGameUtils.h"
#include "core/PKLocalization.h"
#include "data/PKDataManager.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "nodes/CCScene.h"
#include "online/CVSNSRequestResult.h"
#include "online/PKRankingInfo.h"
#include "online/PKSNSConnectDelegate.h"
#include "online/PKSNSConnectDlg.h"

using namespace cocos2d;

namespace {

PKNetWorkManager* g_netWorkManager = nullptr;
// When set, this replaces the built-in connect dialog in onLoginAlertClosed. It is separate from
// the manager object, so purge leaves it in place.
std::function<void()> g_openConnectDialog;

// These words are the format shared by sender and receiver. parseRequestMessage searches for them
// anywhere in the text, so no word may contain another. Those followed by a level must consist of
// letters and underscores only, or numberAfterLeadingWord stops too early. A request whose word is
// no longer known fails to parse and is deleted.
const char* const kAskEnergy = "ask_for_energy";
const char* const kAskBarrierHelp = "ask_for_barrier_help_level";
const char* const kGiftEnergy = "gift_energy";
const char* const kBarrierHelp = "help_barrier_level";

const int kMaps[] = {PKDataManager::kMapMain, PKDataManager::kMapChristmas, PKDataManager::kMapFestora};

// The number after the text's leading run of letters and underscores; 0 when none.
int numberAfterLeadingWord(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (std::isalpha((unsigned char)text[i]) || text[i] == '_')) ++i;
    if (i == 0 || i == text.size()) return 0;
    // Blanks between the word and the number are skipped, as a scanf "%d" does.
    while (i < text.size() && std::isspace((unsigned char)text[i])) ++i;
    size_t j = i;
    // If only blanks followed the word, j equals the length here; a std::string yields the null
    // character at that index, so no sign matches and the digit count stays zero.
    if (text[j] == '-' || text[j] == '+') ++j;
    size_t digits = j;
    while (digits < text.size() && std::isdigit((unsigned char)text[digits])) ++digits;
    // Nine digits give at most 999999999, which fits a 32-bit int, so atoi cannot overflow.
    if (digits == j || digits - j > 9) return 0; // no number, or one too long to be a level
    return std::atoi(text.substr(i, digits - i).c_str());
}

std::string withLevel(const char* text, int level) { return std::string(text) + std::to_string(level); }

} // namespace

PKNetWorkManager* PKNetWorkManager::getInstance()
{
    if (!g_netWorkManager) g_netWorkManager = new PKNetWorkManager();
    return g_netWorkManager;
}

// Gives up the reference taken by new in getInstance; the next getInstance call builds a fresh
// manager with no messages.
void PKNetWorkManager::purge()
{
    if (g_netWorkManager) g_netWorkManager->release();
    g_netWorkManager = nullptr;
}

PKNetWorkManager::PKNetWorkManager()
{
    auto* center = CCNotificationCenter::sharedNotificationCenter();
    // The null last argument subscribes to the event whatever object it is posted with; the
    // handlers receive that object.
    center->addObserver(this, callfuncO_selector(PKNetWorkManager::onLogout), "cvsns_event_logout", nullptr);
    center->addObserver(this, callfuncO_selector(PKNetWorkManager::onRequestsReady), "cvsns_event_requests_ready",
                        nullptr);
    center->addObserver(this, callfuncO_selector(PKNetWorkManager::onRequestDeleted), "cvsns_event_request_delete",
                        nullptr);
    center->addObserver(this, callfuncO_selector(PKNetWorkManager::onRequestSent), "cvsns_event_request_sent", nullptr);
    center->addObserver(this, callfuncO_selector(PKNetWorkManager::onFriendsReady), "cvsns_event_friends_ready",
                        nullptr);
}

// The notification center does not retain its observers, so the registrations must end with the
// object or a later event would call a dead manager.
PKNetWorkManager::~PKNetWorkManager() { CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(this); }

// Returns the first map in kMaps whose barrier level equals the given one, or 0 when none does.
int PKNetWorkManager::mapOfBarrier(int level)
{
    for (int map : kMaps) {
        if (PKDataManager::getInstance()->getBarrierLevel(map) == level) return map;
    }
    return 0;
}

// Either output pointer may be null. Text without a known word leaves both outputs untouched, and
// energy messages give a value of 0.
bool PKNetWorkManager::parseRequestMessage(const std::string& message, int* kind, int* value)
{
    int k = 0;
    int v = 0;
    bool ok = true;
    if (message.find(kAskEnergy) != std::string::npos) {
        k = REQUEST_ASK_ENERGY;
    } else if (message.find(kAskBarrierHelp) != std::string::npos) {
        k = REQUEST_ASK_BARRIER_HELP;
        v = numberAfterLeadingWord(message);
    } else if (message.find(kGiftEnergy) != std::string::npos) {
        k = REQUEST_GIFT_ENERGY;
    } else if (message.find(kBarrierHelp) != std::string::npos) {
        k = REQUEST_BARRIER_HELP;
        v = numberAfterLeadingWord(message);
        // Help counts only while one of this player's maps has its barrier at that level. With
        // "help_barrier_level40" v is 40, and the result is false if no map's barrier is at 40,
        // though kind and value are still written.
        ok = mapOfBarrier(v) != 0;
    } else {
        return false;
    }
    if (kind) *kind = k;
    if (value) *value = v;
    return ok;
}

bool PKNetWorkManager::isRequestValid(const CVSNSController::Request& request, int* kind, int* value) const
{
    int k = 0;
    int v = 0;
    if (!parseRequestMessage(request.message, &k, &v)) return false;
    if (kind) *kind = k;
    if (value) *value = v;
    if (k != REQUEST_BARRIER_HELP) return true;
    // One friend's help counts once per barrier.
    CCArray* helpers = PKDataManager::getInstance()->getGotFriendHelp(mapOfBarrier(v));
    // A null helper list counts as empty, so the help is valid.
    for (unsigned i = 0; helpers && i < helpers->count(); ++i) {
        auto* id = dynamic_cast<CCString*>(helpers->objectAtIndex(i));
        if (id && request.senderId == id->getCString()) return false;
    }
    return true;
}

// Also false for everyone while the friend list is empty, so a caller must check isFriendsReady
// before treating false as final.
bool PKNetWorkManager::isFromFriend(const std::string& senderId)
{
    const auto& friends = CVSNSController::getInstance()->getFriends();
    return !senderId.empty() && std::any_of(friends.begin(), friends.end(), [&](const CVSNSController::Friend& f) {
        return f.id == senderId;
    });
}

// Runs the filter again, because requests that came before the friend list were skipped. If the
// requests are not ready yet, their own event does the work later.
void PKNetWorkManager::onFriendsReady(CCObject*)
{
    if (CVSNSController::getInstance()->isRequestsReady()) onRequestsReady();
}

void PKNetWorkManager::onRequestsReady(CCObject*)
{
    double now = (double)getCurrentTime();
    m_messages.clear();
    std::set<std::string> seen;
    std::vector<std::string> doomed;
    CVSNSController* sns = CVSNSController::getInstance();
    for (const auto& [id, request] : sns->getRequests()) {
        // The absolute difference also drops requests dated too far in the future.
        if (std::fabs(now - request.createdTime) > kMaxRequestAge) {
            doomed.push_back(id);
            continue;
        }
        // The same text from the same sender counts once: of two "gift_energy" requests from one
        // friend, the first met stays and the other is deleted. Testing age first keeps an expired
        // request from displacing a fresh twin.
        if (!seen.insert(request.senderId + request.message).second) {
            doomed.push_back(id);
            continue;
        }
        // Only friends' requests count; before the friend list is known they wait, unread.
        if (!isFromFriend(request.senderId)) {
            if (sns->isFriendsReady()) doomed.push_back(id);
            continue;
        }
        int kind = 0;
        int value = 0;
        if (isRequestValid(request, &kind, &value)) {
            m_messages[id] = Message {id, request.senderId, request.senderName, kind, value};
        } else {
            doomed.push_back(id);
        }
    }
    // Deletion waits until the loop has ended, so it cannot disturb the collection being iterated.
    for (const std::string& id : doomed) sns->deleteRequest(id.c_str());
    CCNotificationCenter::sharedNotificationCenter()->postNotification("nw_message_update");
}

void PKNetWorkManager::onRequestDeleted(CCObject* object)
{
    auto* result = dynamic_cast<CVSNSRequestResult*>(object);
    if (!result) return;
    auto* center = CCNotificationCenter::sharedNotificationCenter();
    // A failed deletion is reported even for an unknown request, and the message stays in
    // m_messages.
    if (!result->ok) {
        center->postNotification("nw_messsage_delete", result);
        return;
    }
    auto it = m_messages.find(result->text);
    // Requests rejected by onRequestsReady were never messages, so their successful deletions end
    // here unannounced.
    if (it == m_messages.end()) return;
    // Listeners are told before the erase so that they can still look the message up. The erase
    // then goes by key, since a listener may have changed the map and invalidated the iterator.
    center->postNotification("nw_messsage_delete", result);
    m_messages.erase(result->text);
    center->postNotification("nw_message_update");
}

void PKNetWorkManager::onRequestSent(CCObject* object)
{
    CCNotificationCenter::sharedNotificationCenter()->postNotification("nw_message_sent", object);
    // A gift, help or ask that a friend's full inbox refused: the player is told why, once
    // while the alert is open (the inbox's replies may be refused one after another).
    auto* result = dynamic_cast<CVSNSRequestResult*>(object);
    if (!result || !result->refusalText() || m_refusalShown) return;
    // Set before the alert opens, so that even an immediate close callback would leave the flag
    // cleared.
    m_refusalShown = true;
    PKPlatformUtils::getInstance()->showAlert(
        getLocalizedString("request_refused_title"), getLocalizedString(result->refusalText()),
        getLocalizedString("OK"), nullptr, this, callfuncO_selector(PKNetWorkManager::onRefusalAlertClosed));
}

void PKNetWorkManager::onRefusalAlertClosed(CCObject*) { m_refusalShown = false; }

void PKNetWorkManager::onLogout(CCObject*) { m_messages.clear(); }

void PKNetWorkManager::sendGiftEnergy(CCArray* recipientIds)
{
    CVSNSController::getInstance()->sendRequest(kGiftEnergy, kEnergyObjectId, recipientIds);
}

// The level must be that of the recipient's barrier, because the receiving game rejects help that
// matches none of its own.
void PKNetWorkManager::sendBarrierHelp(CCArray* recipientIds, int barrierLevel)
{
    CVSNSController::getInstance()->sendRequest(withLevel(kBarrierHelp, barrierLevel).c_str(), kBarrierObjectId,
                                                recipientIds);
}

void PKNetWorkManager::askBarrierHelp(int barrierLevel)
{
    // Counted before the login check, so asks made while logged out are included.
    ++m_barrierHelpAsks;
    if (!CVSNSController::getInstance()->isLoggedIn()) {
        cocos2d::CCLogInfo("PKNetWorkManager: not logged in, no help request for the barrier at level %d",
                           barrierLevel);
    }
    CVSNSController::getInstance()->askForHelp(withLevel(kAskBarrierHelp, barrierLevel).c_str(), kBarrierObjectId);
}

void PKNetWorkManager::askEnergy()
{
    if (CVSNSController::getInstance()->isLoggedIn()) {
        CVSNSController::getInstance()->askForHelp(kAskEnergy, kEnergyObjectId);
        return;
    }
    offerLogin("network_loginFB", "network_ask_loginFB", nullptr);
}

void PKNetWorkManager::offerLogin(const char* titleKey, const char* messageKey, PKSNSConnectDelegate* delegate)
{
    m_loginDelegate = delegate;
    // Kept beside the plain pointer to tell whether the delegate still exists when the alert
    // closes. A delegate that is not a CCObject gives null here and cannot be tracked.
    m_loginDelegateObject.reset(dynamic_cast<CCObject*>(delegate));
    PKPlatformUtils::getInstance()->showAlert(getLocalizedString(titleKey), getLocalizedString(messageKey),
                                              getLocalizedString("Login"), getLocalizedString("Cancel"), this,
                                              callfuncO_selector(PKNetWorkManager::onLoginAlertClosed));
}

void PKNetWorkManager::onLoginAlertClosed(CCObject* firstButton)
{
    PKSNSConnectDelegate* delegate = m_loginDelegate;
    // Set but now null means the delegate died while the alert was open, so the plain pointer must
    // not be used.
    if (m_loginDelegateObject.isSet() && !m_loginDelegateObject.get()) delegate = nullptr;
    // Cleared before the answer is examined, so Cancel leaves nothing behind and a new offer
    // started by the opener is not overwritten.
    m_loginDelegate = nullptr;
    m_loginDelegateObject.reset();
    auto* yes = dynamic_cast<CCBool*>(firstButton);
    if (!yes || !yes->getValue()) return;
    if (g_openConnectDialog) {
        g_openConnectDialog();
        return;
    }
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    if (PKSNSConnectDlg* dialog = scene ? PKSNSConnectDlg::create(delegate) : nullptr) scene->addChild(dialog, 10000);
}

void PKNetWorkManager::setConnectDialogOpener(std::function<void()> opener) { g_openConnectDialog = std::move(opener); }

// Sorts in place by falling score and renumbers from 0; objects of other types are dropped. On a
// tie the player comes first, and tied friends keep their order: friend 500, me 500, friend 700
// becomes friend 700, me, friend 500.
void PKNetWorkManager::sortRanking(CCArray* ranking)
{
    std::vector<PKRankingInfo*> entries;
    for (unsigned i = 0; i < ranking->count(); ++i) {
        if (auto* info = dynamic_cast<PKRankingInfo*>(ranking->objectAtIndex(i))) entries.push_back(info);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const PKRankingInfo* a, const PKRankingInfo* b) {
        if (a->score != b->score) return a->score > b->score;
        return a->isMe && !b->isMe;
    });
    // Emptying the array releases its entries, which could destroy them; this extra reference
    // holds each one until addObject has retained it again.
    for (auto* info : entries) info->retain();
    ranking->removeAllObjects();
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i]->index = (int)i;
        ranking->addObject(entries[i]);
        entries[i]->release();
    }
}

// Returns null when logged out or without friends, but an empty array when nobody has a score
// above zero. The array is autoreleased, so a caller that keeps it must retain it.
CCArray* PKNetWorkManager::getFriendRanking(int level, bool withMe)
{
    CVSNSController* sns = CVSNSController::getInstance();
    if (!sns->isLoggedIn() || sns->getFriends().empty()) return nullptr;
    PKDataManager* data = PKDataManager::getInstance();
    CCArray* ranking = CCArray::create();
    if (withMe) {
        int mine = data->getLevelScore(level);
        const char* me = sns->getUserId();
        if (mine > 0) ranking->addObject(PKRankingInfo::create(me ? me : "", getLocalizedString("Me"), mine, true));
    }
    for (const CVSNSController::Friend& f : sns->getFriends()) {
        int score = data->getFriendScore(f.id.c_str(), level);
        if (score > 0) ranking->addObject(PKRankingInfo::create(f.id, f.name, score, false));
    }
    sortRanking(ranking);
    return ranking;
}
