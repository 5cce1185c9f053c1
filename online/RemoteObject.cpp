/*
 * Runs the lookup, retry and save cycle of one cloud record. create starts the find, and its
 * answer wraps a found object, wraps a new one, schedules another try, or asks for the ids of
 * copies too large to read; report carries the outcome to the target. Setters change m_fields and
 * note the key in m_changedKeys, and save hands both to the store. A pending find or save answer
 * and a pending retry each hold a reference, so the wrapper can outlive its holder.
 */
#include "online/RemoteObject.h"

#include <memory>

#include "base/CCLogPriority.h"
#include "director/CCDirector.h"
#include "scheduler/CCScheduler.h"

using namespace cocos2d;

namespace {

// Keeps the wrapper alive while a cloud answer may still come; an answer the store drops
// (shutdown) releases it too.
std::shared_ptr<CCObject> holdShared(CCObject* object)
{
    // One retain is paired with one release in the deleter; copies of the callback share the
    // pointer and do not change the object's count again.
    object->retain();
    return std::shared_ptr<CCObject>(object, [](CCObject* o) { o->release(); });
}

} // namespace

RemoteObject* RemoteObject::create(const char* className, const char* owner, CCObject* target,
                                   SEL_RemoteFindHandler onFind)
{
    if (!className || !className[0] || !owner || !owner[0]) return nullptr;
    if (!CloudObjectStore::shared()) {
        CCLOG("RemoteObject: no cloud store; '%s' has no cloud copy", className);
        return nullptr;
    }
    auto* o = new RemoteObject();
    o->m_className = className;
    o->m_owner = owner;
    o->m_target.reset(target);
    o->m_onFind = onFind;
    o->autorelease();
    // The find starts after target and handler are set, so even an immediate answer reaches them.
    o->startFind();
    return o;
}

RemoteObject::~RemoteObject() = default;

void RemoteObject::startFind()
{
    CloudObjectStore* store = CloudObjectStore::shared();
    if (!store) {
        report(kError);
        return;
    }
    // The answer keeps the wrapper alive: its holder may drop it before the cloud replies.
    store->findByOwner(
        m_className, m_owner,
        [this, self = holdShared(this)](int error, const std::vector<CloudObjectStore::Object>& objects) {
            onFindAnswer(error, objects);
        });
}

void RemoteObject::onFindAnswer(int error, const std::vector<CloudObjectStore::Object>& objects)
{
    CloudObjectStore* store = CloudObjectStore::shared();
    // Ten answers of 155 in a row are each followed by a new try; the eleventh finds m_retries at
    // 10 and falls through to the general failure below.
    if (error == kErrorRetryLater && m_retries < kMaxRetries) {
        if (m_target.get() && !m_retryScheduled) {
            ++m_retries;
            m_retryScheduled = true;
            // This reference belongs to the pending retry and is given back in cancelRetry.
            retain();
            // Interval 0 and repeat 0 with the delay make the selector fire once, after 30
            // seconds.
            CCDirector::sharedDirector()->getScheduler()->scheduleSelector(schedule_selector(RemoteObject::retryFind),
                                                                           this, 0.f, 0, kRetryDelay, false);
        }
        return;
    }
    if (error == CloudObjectStore::kErrorObjectTooLarge && store) {
        CCLOG("RemoteObject: the cloud copy of '%s' is larger than the game reads; the game keeps playing on the "
              "local record, whose next save replaces it",
              m_className.c_str());
        store->findIdsByOwner(m_className, m_owner,
                              [this, self = holdShared(this)](int e, const std::vector<CloudObjectStore::Object>& ids) {
                                  onUnreadableIds(e, ids);
                              });
        return;
    }
    if (error != 0 || !store) {
        CCLOG("RemoteObject: looking up '%s' failed (error %d)", m_className.c_str(), error);
        report(kError);
        return;
    }
    m_retries = 0;
    std::string user = store->currentUserId();
    const CloudObjectStore::Object* found = nullptr;
    for (const CloudObjectStore::Object& o : objects) {
        // The empty test matters when no user is logged in: an empty user id would otherwise match
        // objects that name no writer.
        if (o.writerUserId.empty() || o.writerUserId != user) continue;
        if (!found) {
            found = &o;
            continue;
        }
        // One object per record and owner: later duplicates go.
        store->deleteObject(m_className, o.objectId, [](bool) {});
    }
    // Cleared before wrapNewObject, which marks "owner" as changed; clearing later would leave a
    // new object with nothing to save.
    m_changedKeys.clear();
    if (found) {
        m_replacesUnreadable = false;
        m_objectId = found->objectId;
        m_writerUserId = found->writerUserId;
        // Later code works on the entries of m_fields, so it has to be a dictionary even if the
        // answer holds something else.
        m_fields = found->fields.isDictionary() ? found->fields : PKPlistValue::dictionary();
        m_ready = true;
        report(kFound);
        return;
    }
    wrapNewObject(user);
    report(kCreated);
}

void RemoteObject::onUnreadableIds(int error, const std::vector<CloudObjectStore::Object>& objects)
{
    CloudObjectStore* store = CloudObjectStore::shared();
    if (error != 0 || !store) {
        CCLOG("RemoteObject: looking up the ids of '%s' failed (error %d)", m_className.c_str(), error);
        report(kError);
        return;
    }
    m_retries = 0;
    std::string user = store->currentUserId();
    m_unreadableIds.clear();
    // Only what this player may write; the copies others wrote are not theirs to delete.
    for (const CloudObjectStore::Object& o : objects) {
        if (!o.writerUserId.empty() && o.writerUserId == user && !o.objectId.empty())
            m_unreadableIds.push_back(o.objectId);
    }
    m_changedKeys.clear();
    wrapNewObject(user);
    // Set after wrapNewObject, which resets the flag to false.
    m_replacesUnreadable = true;
    report(kCreated);
}

// The empty id makes the next save create an object, and marking "owner" gives that save something
// to send even if the holder sets nothing.
void RemoteObject::wrapNewObject(const std::string& user)
{
    m_objectId.clear();
    m_writerUserId = user;
    m_replacesUnreadable = false;
    m_fields = PKPlistValue::dictionary();
    m_fields.entries()["owner"] = PKPlistValue::string(m_owner);
    m_changedKeys.insert("owner");
    m_ready = true;
}

// Runs after each successful save, but the list is emptied once the deletes are sent, so later
// saves send none.
void RemoteObject::deleteUnreadableCopies()
{
    CloudObjectStore* store = CloudObjectStore::shared();
    if (!store) return;
    for (const std::string& id : m_unreadableIds) {
        CCLogInfo("RemoteObject: the unreadable cloud copy %s of '%s' is replaced and deleted", id.c_str(),
                  m_className.c_str());
        store->deleteObject(m_className, id, [](bool) {});
    }
    m_unreadableIds.clear();
}

void RemoteObject::retryFind(float)
{
    // Clears the flag before the new find, so that another 155 can schedule the next retry.
    cancelRetry();
    if (m_target.get()) startFind();
}

void RemoteObject::cancelRetry()
{
    // The flag shows that the retry's reference is still held, so this test keeps it from being
    // released twice.
    if (!m_retryScheduled) return;
    m_retryScheduled = false;
    CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(schedule_selector(RemoteObject::retryFind), this);
    release();
}

void RemoteObject::report(int status)
{
    if (cocos2d::CCObject* target = m_target.get(); target && m_onFind) (target->*m_onFind)(status);
}

void RemoteObject::clearFindTarget()
{
    m_target.reset();
    m_onFind = nullptr;
    cancelRetry();
}

const PKPlistValue* RemoteObject::objectForKey(const char* key) const
{
    if (!m_ready || !key) return nullptr;
    return m_fields.find(key);
}

void RemoteObject::setValuesForKeysWithDictionary(const PKPlistValue& dictionary)
{
    if (!m_ready) return;
    PKPlistValue::Dictionary& fields = m_fields.entries();
    for (const auto& [key, value] : dictionary.entries()) {
        auto it = fields.find(key);
        // Equal values are not marked: setting {coins: 5, lives: 3} over {coins: 5, lives: 2}
        // leaves only "lives" to send.
        if (it != fields.end() && it->second == value) continue;
        fields[key] = value;
        m_changedKeys.insert(key);
    }
}

void RemoteObject::save()
{
    // setOwner changes m_owner alone, and this is where the new name enters the record. An empty
    // owner leaves the field as it is.
    if (!m_owner.empty() && m_ready) {
        const PKPlistValue* owner = m_fields.find("owner");
        if (!owner || !owner->isString() || owner->stringValue() != m_owner) {
            m_fields.entries()["owner"] = PKPlistValue::string(m_owner);
            m_changedKeys.insert("owner");
        }
    }
    CloudObjectStore* store = CloudObjectStore::shared();
    // Leaving here loses nothing, because the changed keys stay collected for a later call.
    if (!m_ready || m_changedKeys.empty() || m_saving || !store) return;

    CloudObjectStore::Object object;
    object.objectId = m_objectId;
    object.fields = m_fields;
    object.writerUserId = m_writerUserId;
    object.publicRead = true;
    std::set<std::string> sent;
    // The swap empties m_changedKeys, so keys changed while the save runs gather separately from
    // those on their way.
    sent.swap(m_changedKeys);
    m_saving = true;
    store->saveObject(
        m_className, object, sent, [this, self = holdShared(this), sent](bool ok, const std::string& objectId) {
            m_saving = false;
            if (ok) {
                // The id from a creation turns the following saves into updates.
                if (!objectId.empty()) m_objectId = objectId;
                // The record is in the cloud whole again: the copies nobody can read go.
                if (!m_objectId.empty()) deleteUnreadableCopies();
            } else {
                CCLOG("RemoteObject: saving '%s' failed; it is sent again with the next save", m_className.c_str());
                // Only names are put back, merged with those changed meanwhile; the next save
                // reads the values afresh and so sends the latest ones.
                m_changedKeys.insert(sent.begin(), sent.end());
            }
        });
}

void RemoteObject::setOwner(const char* owner) { m_owner = owner ? owner : ""; }

void RemoteObject::removeObject(const char* key)
{
    if (!m_ready || !key) return;
    // The key is marked only if it was there. It is then in the changed set but not in the fields,
    // which the store takes as a removal.
    if (m_fields.entries().erase(key)) m_changedKeys.insert(key);
}
