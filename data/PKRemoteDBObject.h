#pragma once

#include <string>

#include "base/CCObject.h"
#include "data/PKPlistValue.h"
#include "online/CloudObjectStore.h"

namespace cocos2d {
class CCArray;
}
class AutoRefresher;

// A read-only copy of a cloud object that belongs to another owner: a friend's score
// record ("HighScore", "ChristmasRecord", "FestoraRecord") or the player's "Restore" object,
// which is written outside the game and only read and deleted here. Copies are kept in a
// registry by class and owner ("fb" + social user id) until purgeAll.
//
// A fetch asks the cloud store for the first object of the class whose "owner" is the
// owner, cache first and then network. Each answer is reported on a later frame through a
// CVPerformSelector, with the copy as the notification's object:
//   "remoteDB_fetched_cache"    an object arrived as the fetch's first answer;
//   "remoteDB_fetched_network"  an object arrived as a later answer;
//   "remoteDB_fetch_failed"     no object and an error other than an empty cache (120).
// An answer without an object never clears the kept object, so the getters go on reading
// the last values. Answers of a fetch that a newer fetch replaced, or that started before
// the kept object was deleted, are dropped: they would be counted against the newer fetch
// or bring the deleted object back.
//
// deleteRemote deletes the kept object in the cloud (one deletion at a time): on success
// "remoteDB_delete_success" is reported and the copy forgets the object; on failure
// "remoteDB_delete_failed" is reported 5 s later (the listener asks again on that report).
// After 12 failures in a row, or a logout (stopDeleteRetries), deleteRemote does nothing
// until the object is fetched again. The creation of the first copy also
// starts a timer that fetches every registered copy again every 1800 s.
//
// Main thread only.
class PKRemoteDBObject : public cocos2d::CCObject {
public:
    static constexpr double kRefreshInterval = 1800.0;
    static constexpr double kDeleteRetryDelay = 5.0;
    static constexpr int kMaxDeleteFailures = 12;

    static constexpr const char* kFetchedCacheEvent = "remoteDB_fetched_cache";
    static constexpr const char* kFetchedNetworkEvent = "remoteDB_fetched_network";
    static constexpr const char* kFetchFailedEvent = "remoteDB_fetch_failed";
    static constexpr const char* kDeleteSuccessEvent = "remoteDB_delete_success";
    static constexpr const char* kDeleteFailedEvent = "remoteDB_delete_failed";

    // The copy for (class, "fb" + user id), created, fetched and registered on first use;
    // null when either argument is null or empty.
    static PKRemoteDBObject* getObject(const char* className, const char* userId);
    // The registered copy for (class, "fb" + user id); null when there is none.
    static PKRemoteDBObject* findObject(const char* className, const char* userId);
    // Deletes every copy, empties the registry and stops the refresh timer (shutdown).
    // Answers and timers still pending for a purged copy have no effect.
    static void purgeAll();
    // The refresh timer's action: fetch on every registered copy.
    static void onTime2Refresh();
    // Whether the refresh timer runs (from the first copy until purgeAll).
    static bool isRefreshTimerRunning();
    // After a logout: no failed deletion is reported (and so retried) any more.
    static void stopDeleteRetries();

    void fetch();
    void refresh() { fetch(); }
    // Deletes the kept object in the background; nothing without one or while a deletion
    // runs.
    void deleteRemote();

    // Keys have their spaces replaced by underscores, as in the player's own records.
    int getInt(const char* key, int defaultValue) const;
    bool getBool(const char* key, bool defaultValue) const;
    std::string getString(const char* key, const char* defaultValue) const;
    // Every key of the kept object (autoreleased); null when no object is kept.
    cocos2d::CCArray* getAllKeys() const;

    bool hasObject() const { return m_hasObject; }
    const std::string& getClassName() const { return m_className; }
    const std::string& getOwner() const { return m_owner; }
    // Answers received since the last fetch started.
    unsigned int getAnswerCount() const { return m_answerCount; }
    bool isDeleting() const { return m_deleting; }

private:
    PKRemoteDBObject(const std::string& className, const std::string& owner);
    ~PKRemoteDBObject() override;

    const PKPlistValue* value(const char* key) const;
    void onFetchAnswer(unsigned int generation, int error, const CloudObjectStore::Object* object);
    void onDeleteAnswer(const std::string& objectId, bool ok);
    void stopDeleteRetry();
    void detach();
    void post(const char* name);

    std::string m_className;
    std::string m_owner;
    PKPlistValue m_object = PKPlistValue::dictionary();
    std::string m_objectId;
    bool m_hasObject = false;
    unsigned int m_answerCount = 0;
    // Counts fetches and deletions: an answer belongs to the current fetch only while it
    // has not changed.
    unsigned int m_generation = 0;
    bool m_deleting = false;
    // Deletions that failed in a row.
    int m_deleteFailures = 0;
    // Purged: pending answers and timers have no effect any more.
    bool m_detached = false;
    AutoRefresher* m_deleteRetry = nullptr;
};
