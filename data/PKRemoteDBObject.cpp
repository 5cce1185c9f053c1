/*
 * Reads and deletes cloud objects through CloudObjectStore, with a process-wide registry that owns
 * one reference to each copy. A fetch or deletion sends a callback that holds the copy alive; the
 * answer updates the kept object first and then goes through post, so listeners read the new
 * state. Two guards decide whether a late answer still counts: m_generation for replaced fetches
 * and m_detached for purged copies. The failed-deletion loop runs through the listener, which must
 * call deleteRemote again when it hears the failure event.
 */
#include "data/PKRemoteDBObject.h"

#include <climits>
#include <map>
#include <memory>

#include "base/CCArray.h"
#include "base/CCString.h"
#include "core/CVPerformSelector.h"
#include "data/AutoRefresher.h"
#include "data/PKUserDBObject.h"

using namespace cocos2d;

namespace {

std::map<std::string, PKRemoteDBObject*>& remoteObjects()
{
    static std::map<std::string, PKRemoteDBObject*> objects;
    return objects;
}

AutoRefresher* g_refresher = nullptr;

// Class "Restore" and user "42" give "Restorefb42"; the part from "fb" on equals the copy's
// m_owner.
std::string registryKey(const char* className, const char* userId) { return std::string(className) + "fb" + userId; }

// Keeps an object alive for as long as a cloud answer may still come: the store drops its
// copies of the callback after the last answer, which releases the object.
std::shared_ptr<CCObject> hold(CCObject* object)
{
    // This retain is paired with the release in the deleter, which runs when the last copy of the
    // shared pointer goes.
    object->retain();
    return std::shared_ptr<CCObject>(object, [](CCObject* o) { o->release(); });
}

} // namespace

PKRemoteDBObject* PKRemoteDBObject::getObject(const char* className, const char* userId)
{
    if (!className || !className[0] || !userId || !userId[0]) return nullptr;
    if (PKRemoteDBObject* existing = findObject(className, userId)) return existing;
    // The initial reference from new belongs to the registry and is given up in purgeAll; callers
    // get a borrowed pointer.
    auto* object = new PKRemoteDBObject(className, std::string("fb") + userId);
    if (!g_refresher) {
        g_refresher = AutoRefresher::create(kRefreshInterval, true, [] { onTime2Refresh(); });
        g_refresher->retain();
    }
    object->fetch();
    remoteObjects()[registryKey(className, userId)] = object;
    return object;
}

PKRemoteDBObject* PKRemoteDBObject::findObject(const char* className, const char* userId)
{
    if (!className || !className[0] || !userId || !userId[0]) return nullptr;
    auto& objects = remoteObjects();
    auto it = objects.find(registryKey(className, userId));
    return it == objects.end() ? nullptr : it->second;
}

void PKRemoteDBObject::purgeAll()
{
    std::map<std::string, PKRemoteDBObject*> doomed;
    // The registry is emptied before any copy is released, so a lookup made during the loop cannot
    // return a copy that is going away.
    doomed.swap(remoteObjects());
    for (auto& [key, object] : doomed) {
        // Release may not destroy the copy, because a pending cloud callback can still hold it;
        // the detached flag turns that later answer into a no-op.
        object->detach();
        object->release();
    }
    if (g_refresher) {
        g_refresher->cancel();
        g_refresher->release();
        g_refresher = nullptr;
    }
}

void PKRemoteDBObject::onTime2Refresh()
{
    // Looping over a copy of the map keeps the iteration valid if the registry changes during a
    // fetch.
    std::map<std::string, PKRemoteDBObject*> objects = remoteObjects();
    for (auto& [key, object] : objects) object->fetch();
}

bool PKRemoteDBObject::isRefreshTimerRunning() { return g_refresher && g_refresher->isPending(); }

void PKRemoteDBObject::stopDeleteRetries()
{
    for (auto& [key, object] : remoteObjects()) {
        object->stopDeleteRetry();
        // Cancelling the timer does not cover a deletion still waiting for its answer. With the
        // count already at 12, a failure there makes it 13, which takes the give-up branch and
        // starts no new timer. The copies themselves stay registered.
        object->m_deleteFailures = kMaxDeleteFailures;
    }
}

PKRemoteDBObject::PKRemoteDBObject(const std::string& className, const std::string& owner) :
    m_className(className), m_owner(owner)
{
}

PKRemoteDBObject::~PKRemoteDBObject() { stopDeleteRetry(); }

void PKRemoteDBObject::detach()
{
    m_detached = true;
    stopDeleteRetry();
}

void PKRemoteDBObject::fetch()
{
    CloudObjectStore* store = CloudObjectStore::shared();
    if (m_detached || !store || m_owner.empty() || m_className.empty()) return;
    m_answerCount = 0;
    // The callback carries this number: if a second fetch raises it from 1 to 2, answers marked 1
    // are dropped and do not touch the new fetch's answer count.
    unsigned int generation = ++m_generation;
    // The lambda uses this for the call, while self only keeps the object alive until then.
    store->findFirstByOwnerCacheThenNetwork(
        m_className, m_owner, [this, self = hold(this), generation](int error, const CloudObjectStore::Object* object) {
            onFetchAnswer(generation, error, object);
        });
}

void PKRemoteDBObject::onFetchAnswer(unsigned int generation, int error, const CloudObjectStore::Object* object)
{
    if (m_detached || generation != m_generation) return;
    if (object && object->fields.isDictionary()) {
        m_deleteFailures = 0;
        m_object = object->fields;
        m_objectId = object->objectId;
        m_hasObject = true;
        // Position decides the event, not the source. A cache miss as first answer posts nothing
        // but still raises the count to 1, so the object that follows is reported as a network
        // answer.
        post(m_answerCount == 0 ? kFetchedCacheEvent : kFetchedNetworkEvent);
    } else if (error != 0 && error != CloudObjectStore::kErrorCacheMiss) {
        post(kFetchFailedEvent);
    }
    ++m_answerCount;
}

void PKRemoteDBObject::deleteRemote()
{
    CloudObjectStore* store = CloudObjectStore::shared();
    if (m_detached || !store || !m_hasObject || m_deleting) return;
    // The chain of retries gave up (or the player logged out) until the object is fetched
    // again.
    if (m_deleteFailures >= kMaxDeleteFailures) return;
    m_deleting = true;
    stopDeleteRetry();
    // Copied because a fetch answer can replace m_objectId while the deletion runs; onDeleteAnswer
    // compares the two.
    std::string objectId = m_objectId;
    store->deleteObject(m_className, objectId,
                        [this, self = hold(this), objectId](bool ok) { onDeleteAnswer(objectId, ok); });
}

void PKRemoteDBObject::onDeleteAnswer(const std::string& objectId, bool ok)
{
    // Cleared on success and failure alike, otherwise deleteRemote would refuse every later
    // request.
    m_deleting = false;
    if (m_detached) return;
    if (ok) {
        // A fetch answer may have replaced the object meanwhile; that one is still there.
        if (m_hasObject && m_objectId == objectId) {
            m_object = PKPlistValue::dictionary();
            m_objectId.clear();
            m_hasObject = false;
            // Answers of a fetch that started before the deletion would bring it back.
            ++m_generation;
        }
        m_deleteFailures = 0;
        post(kDeleteSuccessEvent);
        return;
    }
    stopDeleteRetry();
    // Failures 1 to 11 each start a 5 s timer; the 12th only logs, so no failure event goes out
    // and the listener's loop ends.
    if (++m_deleteFailures >= kMaxDeleteFailures) {
        CCLOG("PKRemoteDBObject: deleting '%s' failed %d times; given up for now", m_className.c_str(),
              m_deleteFailures);
        return;
    }
    m_deleteRetry = AutoRefresher::create(kDeleteRetryDelay, false, [this] {
        stopDeleteRetry();
        post(kDeleteFailedEvent);
    });
    CC_SAFE_RETAIN(m_deleteRetry);
}

void PKRemoteDBObject::stopDeleteRetry()
{
    // Can be called with no timer running. Clearing the pointer keeps the retained timer from
    // being released twice, since the destructor comes through here too.
    if (!m_deleteRetry) return;
    m_deleteRetry->cancel();
    m_deleteRetry->release();
    m_deleteRetry = nullptr;
}

void PKRemoteDBObject::post(const char* name)
{
    // Answers reach the game from the update pass, never from inside the cloud callback.
    CVPerformSelector* task = CVPerformSelector::create();
    task->addNotification(name, this);
    task->perform();
}

const PKPlistValue* PKRemoteDBObject::value(const char* key) const
{
    if (!m_hasObject) return nullptr;
    return m_object.find(PKUserDBObject::keyFor(key));
}

int PKRemoteDBObject::getInt(const char* key, int defaultValue) const
{
    const PKPlistValue* v = value(key);
    if (!v || !(v->isNumber() || v->isString())) return defaultValue;
    int64_t n = v->toInt64();
    // Clamped before narrowing: 3000000000 gives 2147483647 instead of wrapping to a negative
    // number.
    return n > INT_MAX ? INT_MAX : (n < INT_MIN ? INT_MIN : (int)n);
}

bool PKRemoteDBObject::getBool(const char* key, bool defaultValue) const
{
    const PKPlistValue* v = value(key);
    if (!v || !(v->isNumber() || v->isString())) return defaultValue;
    return v->toBool();
}

std::string PKRemoteDBObject::getString(const char* key, const char* defaultValue) const
{
    const PKPlistValue* v = value(key);
    // Stricter than getInt and getBool: a number stored under the key yields the default, and a
    // null default becomes an empty string.
    if (!v || !v->isString()) return defaultValue ? defaultValue : "";
    return v->stringValue();
}

CCArray* PKRemoteDBObject::getAllKeys() const
{
    if (!m_hasObject) return nullptr;
    CCArray* keys = CCArray::createWithCapacity((unsigned int)m_object.entries().size());
    for (const auto& [key, value] : m_object.entries()) keys->addObject(CCString::create(key));
    return keys;
}
