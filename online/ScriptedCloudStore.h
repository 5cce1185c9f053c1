#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "online/CloudObjectStore.h"

// An in-memory cloud for tests and offline scenario runs. Requests queue their answers;
// nothing is answered until deliver() or deliverAll() is called, which lets a test decide
// when (and in which order with other events) the cloud replies. Answers are computed at
// delivery, from the objects as they are then.
//
// Failures are scripted: failFinds(className, code, n) makes the next n network answers of
// finds of that class (of any kind) answer with the code; failSaves(n) and failDeletes(n) make the next n
// saves or deletions fail.
//
// Updates apply only the keys they carry, as the backend does; a key they carry without a
// value is removed.
//
// An object marked too large to read (markTooLargeToRead, as a backend that once kept a
// record larger than the game reads) makes every find that would return it answer
// kErrorObjectTooLarge, except a find of ids, which is small.
//
// A cache-then-network query answers from the local cache first (as it is at delivery;
// kErrorCacheMiss when nothing is cached for the class and owner), then from the objects.
// Like the backend client's cache, a network answer with an object caches it and one
// without a match forgets the cached copy; a failed query or a deletion leaves the cache
// alone. Tests fill the cache directly with cacheObject.
class ScriptedCloudStore : public CloudObjectStore {
public:
    ScriptedCloudStore() = default;
    ScriptedCloudStore(const ScriptedCloudStore&) = delete;
    ScriptedCloudStore& operator=(const ScriptedCloudStore&) = delete;

    std::string currentUserId() const override { return m_user; }
    void findByOwner(const std::string& className, const std::string& owner, FindCallback done) override;
    void findIdsByOwner(const std::string& className, const std::string& owner, FindCallback done) override;
    void findFirstByOwnerCacheThenNetwork(const std::string& className, const std::string& owner,
                                          FirstCallback done) override;
    void saveObject(const std::string& className, const Object& object, const std::set<std::string>& changedKeys,
                    SaveCallback done) override;
    void deleteObject(const std::string& className, const std::string& objectId, DeleteCallback done) override;

    void setCurrentUserId(const std::string& user) { m_user = user; }

    // Answers the oldest pending request; false when none is pending.
    bool deliver();
    // Answers until nothing is pending, including requests made by the answers.
    void deliverAll();
    size_t pendingCount() const { return m_pending.size(); }

    void failFinds(const std::string& className, int errorCode, int count = 1);
    void markTooLargeToRead(const std::string& className, const std::string& objectId)
    {
        m_tooLarge.insert({className, objectId});
    }
    void failSaves(int count = 1) { m_failSaves += count; }
    void failDeletes(int count = 1) { m_failDeletes += count; }

    // Puts a copy of an object into the local cache, under the class and its "owner" (an
    // object kept by the store may be cached with its id).
    void cacheObject(const std::string& className, const PKPlistValue& fields, const std::string& objectId = "");
    // The cached copy for the class and owner; null when none.
    const Object* cachedObject(const std::string& className, const std::string& owner) const;
    void clearCache() { m_cache.clear(); }

    // Stores an object as the backend holds it (an id is assigned) and returns its id.
    std::string putObject(const std::string& className, const PKPlistValue& fields, const std::string& writerUserId);
    // Every object of the class, in creation order.
    std::vector<Object> objects(const std::string& className) const;
    // The first object of the class whose "owner" is owner; null when none.
    const Object* findObject(const std::string& className, const std::string& owner) const;

    // Requests of either find kind (a cache-then-network query counts once).
    int findCount() const { return m_findCount; }
    int saveCount() const { return m_saveCount; }
    // The keys the last update sent (every field of a creation).
    const std::set<std::string>& lastSavedKeys() const { return m_lastSavedKeys; }
    int deleteCount() const { return m_deleteCount; }

private:
    std::string newId();
    void find(const std::string& className, const std::string& owner, bool idsOnly, FindCallback done);

    struct FailRule {
        int code = 0;
        int count = 0;
    };

    std::string m_user;
    std::map<std::string, std::vector<Object>> m_objects;
    std::map<std::string, FailRule> m_failFinds;
    std::set<std::pair<std::string, std::string>> m_tooLarge;
    int m_failSaves = 0;
    int m_failDeletes = 0;
    // Local cache of cache-then-network queries, by class and owner.
    std::map<std::pair<std::string, std::string>, Object> m_cache;
    std::deque<std::function<void()>> m_pending;
    int m_nextId = 1;
    int m_findCount = 0;
    int m_saveCount = 0;
    int m_deleteCount = 0;
    std::set<std::string> m_lastSavedKeys;
};
