/*
 * Keeps cloud objects in memory and holds every answer back until deliver or deliverAll is called.
 * A find, save or delete is counted at once, but its work sits in a closure in m_pending and so
 * meets the objects, the user and the failure counters as they are at delivery. Answers go out in
 * the order of the requests. putObject, cacheObject and failFinds skip the queue and set up the
 * state directly.
 */
#include "online/ScriptedCloudStore.h"

#include <cstdio>

namespace {

// An object whose "owner" is missing or not a string belongs to nobody, not even to an empty
// owner.
bool ownedBy(const CloudObjectStore::Object& object, const std::string& owner)
{
    const PKPlistValue* value = object.fields.find("owner");
    return value && value->isString() && value->stringValue() == owner;
}

} // namespace

std::string ScriptedCloudStore::newId()
{
    char buf[24];
    // The number is padded to six digits, so 7 gives "obj000007"; the buffer has room for longer
    // numbers too.
    std::snprintf(buf, sizeof buf, "obj%06d", m_nextId++);
    return buf;
}

void ScriptedCloudStore::findByOwner(const std::string& className, const std::string& owner, FindCallback done)
{
    find(className, owner, false, std::move(done));
}

void ScriptedCloudStore::findIdsByOwner(const std::string& className, const std::string& owner, FindCallback done)
{
    find(className, owner, true, std::move(done));
}

void ScriptedCloudStore::find(const std::string& className, const std::string& owner, bool idsOnly, FindCallback done)
{
    ++m_findCount;
    m_pending.push_back([this, className, owner, idsOnly, done = std::move(done)]() {
        auto rule = m_failFinds.find(className);
        // Each delivered answer uses up one failure: after failFinds(name, 155, 2) the next two
        // finds of that class answer 155 and the third looks at the objects.
        if (rule != m_failFinds.end() && rule->second.count > 0) {
            --rule->second.count;
            done(rule->second.code, {});
            return;
        }
        std::vector<Object> matches;
        for (const Object& o : m_objects[className]) {
            if (!ownedBy(o, owner)) continue;
            // One copy that is too large fails the whole lookup, even when other matches were
            // already collected. An id lookup passes over this test because it returns no
            // contents.
            if (!idsOnly && m_tooLarge.count({className, o.objectId})) {
                done(kErrorObjectTooLarge, {});
                return;
            }
            matches.push_back(o);
            // The id and the access stay while the fields shrink to "owner", as when
            // ParseCloudStore asks for that key alone.
            if (idsOnly) {
                matches.back().fields = PKPlistValue::dictionary();
                matches.back().fields.entries()["owner"] = PKPlistValue::string(owner);
            }
        }
        done(0, matches);
    });
}

void ScriptedCloudStore::findFirstByOwnerCacheThenNetwork(const std::string& className, const std::string& owner,
                                                          FirstCallback done)
{
    // Counted as one find although it queues two answers, which take two deliver calls.
    ++m_findCount;
    // The callback is copied here and moved only into the second closure; moving it now would
    // leave the network answer without one.
    m_pending.push_back([this, className, owner, done]() {
        const Object* cached = cachedObject(className, owner);
        if (!cached) {
            done(kErrorCacheMiss, nullptr);
            return;
        }
        // A copy: the answer may change the store.
        Object copy = *cached;
        done(0, &copy);
    });
    m_pending.push_back([this, className, owner, done = std::move(done)]() {
        // The scripted failures apply to the network answer only; the cached one neither fails nor
        // uses up the count.
        auto rule = m_failFinds.find(className);
        if (rule != m_failFinds.end() && rule->second.count > 0) {
            --rule->second.count;
            done(rule->second.code, nullptr);
            return;
        }
        const Object* found = findObject(className, owner);
        if (!found) {
            // The object is gone from the store, so the cached copy goes too and the next lookup
            // starts with a cache miss.
            m_cache.erase({className, owner});
            done(kErrorObjectNotFound, nullptr);
            return;
        }
        if (m_tooLarge.count({className, found->objectId})) {
            done(kErrorObjectTooLarge, nullptr);
            return;
        }
        Object copy = *found;
        // The cache is renewed before the callback runs, so the callback already sees the new copy
        // there. The error answers for a scripted failure or a copy too large leave the cache
        // alone.
        m_cache[{className, owner}] = copy;
        done(0, &copy);
    });
}

void ScriptedCloudStore::saveObject(const std::string& className, const Object& object,
                                    const std::set<std::string>& changedKeys, SaveCallback done)
{
    ++m_saveCount;
    // The keys are noted at the call, not at delivery, so they show what was sent even if the save
    // then fails. A creation counts all its fields.
    if (object.objectId.empty()) {
        m_lastSavedKeys.clear();
        for (const auto& [key, value] : object.fields.entries()) m_lastSavedKeys.insert(key);
    } else {
        m_lastSavedKeys = changedKeys;
    }
    // Object and keys are captured by value, so changes the caller makes before delivery do not
    // reach this save.
    m_pending.push_back([this, className, object, changedKeys, done = std::move(done)]() {
        if (m_failSaves > 0) {
            --m_failSaves;
            done(false, "");
            return;
        }
        std::vector<Object>& list = m_objects[className];
        if (!object.objectId.empty()) {
            for (Object& o : list) {
                if (o.objectId != object.objectId) continue;
                // The backend refuses writes to objects of another user.
                if (!o.writerUserId.empty() && o.writerUserId != m_user) {
                    done(false, "");
                    return;
                }
                PKPlistValue::Dictionary& stored = o.fields.entries();
                // Only the changed keys are touched, and one without a value is removed. Stored
                // {a: 1, b: 2} with b and c changed and c = 3 sent becomes {a: 1, c: 3}.
                for (const std::string& key : changedKeys) {
                    const PKPlistValue* value = object.fields.find(key);
                    if (value) {
                        stored[key] = *value;
                    } else {
                        stored.erase(key);
                    }
                }
                done(true, o.objectId);
                return;
            }
        }
        // Reached for a new object and also for an id that is not in the list, which is then added
        // under that same id.
        Object stored = object;
        stored.objectId = object.objectId.empty() ? newId() : object.objectId;
        list.push_back(stored);
        done(true, stored.objectId);
    });
}

void ScriptedCloudStore::deleteObject(const std::string& className, const std::string& objectId, DeleteCallback done)
{
    ++m_deleteCount;
    m_pending.push_back([this, className, objectId, done = std::move(done)]() {
        if (m_failDeletes > 0) {
            --m_failDeletes;
            done(false);
            return;
        }
        std::vector<Object>& list = m_objects[className];
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->objectId != objectId) continue;
            // Another user's object ends the search and answers false, just like an unknown id; an
            // object without a writer can be deleted by any user.
            if (!it->writerUserId.empty() && it->writerUserId != m_user) break;
            list.erase(it);
            done(true);
            return;
        }
        done(false);
    });
}

bool ScriptedCloudStore::deliver()
{
    if (m_pending.empty()) return false;
    std::function<void()> answer = std::move(m_pending.front());
    // Taken off the queue before it runs, because the answer may queue new requests or call
    // deliver itself and must not be run twice.
    m_pending.pop_front();
    answer();
    return true;
}

void ScriptedCloudStore::deliverAll()
{
    // Requests queued by the answers are delivered as well, so a find whose callback starts a
    // delete is followed through to the end.
    while (deliver()) {}
}

void ScriptedCloudStore::failFinds(const std::string& className, int errorCode, int count)
{
    // Replaces an earlier rule of the class with whatever count it had left; a count of 0 turns
    // the failures off.
    m_failFinds[className] = FailRule {errorCode, count};
}

// Stores the object at once, without touching the save count or the scripted failures.
std::string ScriptedCloudStore::putObject(const std::string& className, const PKPlistValue& fields,
                                          const std::string& writerUserId)
{
    Object o;
    o.objectId = newId();
    o.fields = fields.isDictionary() ? fields : PKPlistValue::dictionary();
    o.writerUserId = writerUserId;
    m_objects[className].push_back(o);
    return o.objectId;
}

void ScriptedCloudStore::cacheObject(const std::string& className, const PKPlistValue& fields,
                                     const std::string& objectId)
{
    const PKPlistValue* owner = fields.find("owner");
    Object o;
    o.objectId = objectId;
    o.fields = fields.isDictionary() ? fields : PKPlistValue::dictionary();
    // The entry is filed under the owner named in the fields, or under an empty name if there is
    // none, and replaces an earlier one.
    m_cache[{className, owner && owner->isString() ? owner->stringValue() : std::string()}] = o;
}

const CloudObjectStore::Object* ScriptedCloudStore::cachedObject(const std::string& className,
                                                                 const std::string& owner) const
{
    auto it = m_cache.find({className, owner});
    return it == m_cache.end() ? nullptr : &it->second;
}

// Returns a copy, so the caller can keep the list while further deliveries change the store.
std::vector<CloudObjectStore::Object> ScriptedCloudStore::objects(const std::string& className) const
{
    auto it = m_objects.find(className);
    return it == m_objects.end() ? std::vector<Object>() : it->second;
}

// Gives the first match in the order of insertion. The pointer leads into the stored list, so a
// later save or delete may invalidate it.
const CloudObjectStore::Object* ScriptedCloudStore::findObject(const std::string& className,
                                                               const std::string& owner) const
{
    auto it = m_objects.find(className);
    if (it == m_objects.end()) return nullptr;
    for (const Object& o : it->second) {
        if (ownedBy(o, owner)) return &o;
    }
    return nullptr;
}
