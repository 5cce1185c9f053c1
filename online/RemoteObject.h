#pragma once

#include "base/CCWeakRef.h"
#include <set>
#include <string>
#include <vector>

#include "base/CCObject.h"
#include "data/PKPlistValue.h"
#include "online/CloudObjectStore.h"

// The handler of a find result: a member function taking the status.
typedef void (cocos2d::CCObject::*SEL_RemoteFindHandler)(int);
#define remotefind_selector(_SELECTOR) static_cast<SEL_RemoteFindHandler>(&_SELECTOR)

// The cloud copy of one player record: the one object of a cloud class whose "owner" is
// the player. Creating the wrapper looks the object up at once; the result reaches the
// find target once:
//   1  an object writable by the current cloud user was found and is now wrapped (further
//      writable matches are deleted in the background);
//   2  none was found: a new object with "owner" set, readable by everyone and writable by
//      the current user, is wrapped; it is not saved until save() is called;
//  -1  the query failed. Error 155 (request limit) is asked again after 30 s instead,
//      without a report, up to 10 times in a row; then it counts as failed. A wrapper
//      whose target went away (a logout, a newer synchronisation) stops asking.
//
// A cloud copy larger than the game reads (error 116: kept by a backend that did not yet
// refuse such records) can never be loaded again. The wrapper says so in the log, asks for
// the ids of the owner's objects alone and reports 2 as for a new object
// (replacesUnreadableCopy() is then true): the record's holder fills it from the local
// record, the next save creates it whole, and once that save is through the unreadable
// copies are deleted.
//
// Changes are collected in memory and written by save() in the background, one save at a
// time; a change made while a save runs waits for the next save() call. A save sends only
// the keys changed since the last one (a removed key as its removal); a failed save sends
// them again with the next.
class RemoteObject : public cocos2d::CCObject {
public:
    static constexpr int kFound = 1;
    static constexpr int kCreated = 2;
    static constexpr int kError = -1;
    static constexpr int kErrorRetryLater = 155;
    static constexpr float kRetryDelay = 30.f;
    static constexpr int kMaxRetries = 10;

    // Null when the class name or the owner is missing or empty, or when the game has no
    // cloud store. Autoreleased; the target is not retained (see clearFindTarget).
    static RemoteObject* create(const char* className, const char* owner, cocos2d::CCObject* target,
                                SEL_RemoteFindHandler onFind);

    ~RemoteObject() override;

    // An object was found or made.
    bool isReady() const { return m_ready; }
    // The wrapped object is new and takes the place of cloud copies too large to read.
    bool replacesUnreadableCopy() const { return m_ready && m_replacesUnreadable; }
    // Every key and value of the object; null before it exists.
    const PKPlistValue* getObjectDictionary() const { return m_ready ? &m_fields : nullptr; }
    // Null before the object exists or when the key is absent.
    const PKPlistValue* objectForKey(const char* key) const;
    // Sets every key of the dictionary whose value differs from the object's; keys missing
    // from the dictionary stay. Nothing before the object exists.
    void setValuesForKeysWithDictionary(const PKPlistValue& dictionary);
    // Puts the owner into "owner" when it differs, then saves in the background when
    // something changed and no save runs.
    void save();
    // The owner of later queries and saves; the object changes at the next save.
    void setOwner(const char* owner);
    // Nothing before the object exists.
    void removeObject(const char* key);

    // The target is going away: no find result is reported any more, and a pending retry
    // is dropped.
    void clearFindTarget();

    const std::string& getClassName() const { return m_className; }
    const std::string& getOwner() const { return m_owner; }
    bool hasUnsavedChanges() const { return !m_changedKeys.empty(); }
    bool isSaving() const { return m_saving; }

private:
    RemoteObject() = default;

    void startFind();
    void onFindAnswer(int error, const std::vector<CloudObjectStore::Object>& objects);
    void onUnreadableIds(int error, const std::vector<CloudObjectStore::Object>& objects);
    void wrapNewObject(const std::string& user);
    void deleteUnreadableCopies();
    void retryFind(float dt);
    void cancelRetry();
    void report(int status);

    std::string m_className;
    std::string m_owner;
    cocos2d::CCWeakRef m_target;
    SEL_RemoteFindHandler m_onFind = nullptr;

    bool m_ready = false;
    std::string m_objectId;
    std::string m_writerUserId;
    PKPlistValue m_fields = PKPlistValue::dictionary();
    // Keys changed (set or removed) since the last save started.
    std::set<std::string> m_changedKeys;
    bool m_saving = false;
    bool m_retryScheduled = false;
    // Retries after error 155 since the last answer.
    int m_retries = 0;
    // Copies too large to read, deleted once the new object is saved.
    bool m_replacesUnreadable = false;
    std::vector<std::string> m_unreadableIds;
};
