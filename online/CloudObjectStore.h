#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/PKPlistValue.h"

// What the game needs of the cloud backend: objects of a class looked up by their "owner"
// field, saved and deleted in the background. The cloud copies of the player's own records
// (RemoteObject) ask the network only; the read-only copies of other owners' objects
// (PKRemoteDBObject) ask the client's local cache first and then the network. Every answer
// arrives later on the main thread, never from inside the call that asked.
//
// The offline game has no store (shared() is null) and so no cloud copies. Tests install
// ScriptedCloudStore; the backend client installs its own implementation.
class CloudObjectStore {
public:
    // One cloud object: its id (empty until first saved), its fields (a dictionary that
    // includes "owner") and its access: readable by everyone when publicRead, writable only
    // by the cloud user writerUserId.
    struct Object {
        std::string objectId;
        PKPlistValue fields = PKPlistValue::dictionary();
        std::string writerUserId;
        bool publicRead = true;
    };

    // error 0: the query ran and `objects` holds every match (possibly none).
    using FindCallback = std::function<void(int error, const std::vector<Object>& objects)>;
    // The saved object's id on success.
    using SaveCallback = std::function<void(bool ok, const std::string& objectId)>;
    using DeleteCallback = std::function<void(bool ok)>;
    // One answer of a cache-then-network query: the first match (null when none) and an
    // error code (0 with an object).
    using FirstCallback = std::function<void(int error, const Object* object)>;

    // Nothing for this query is in the local cache (first answer of a cache-then-network
    // query).
    static constexpr int kErrorCacheMiss = 120;
    // The network found no object for the query.
    static constexpr int kErrorObjectNotFound = 101;
    // The answer was larger than the game reads.
    static constexpr int kErrorObjectTooLarge = 116;

    virtual ~CloudObjectStore() = default;

    // The cloud user signed in on this device; "" when none.
    virtual std::string currentUserId() const = 0;
    // Objects of the class whose "owner" equals owner, asked of the network (no cache).
    virtual void findByOwner(const std::string& className, const std::string& owner, FindCallback done) = 0;
    // The same objects with their ids and access only (fields: "owner" alone): a small answer
    // even where the objects are too large to read.
    virtual void findIdsByOwner(const std::string& className, const std::string& owner, FindCallback done) = 0;
    // The first object of the class whose "owner" equals owner, answered up to twice: first
    // from the local cache (kErrorCacheMiss when nothing is cached), then from the network
    // (kErrorObjectNotFound when there is no match, another code when the query failed).
    virtual void findFirstByOwnerCacheThenNetwork(const std::string& className, const std::string& owner,
                                                  FirstCallback done)
        = 0;
    // Creates the object (empty objectId: every field goes out) or updates it: only the
    // keys in changedKeys go out, a changed key missing from the fields as its removal.
    virtual void saveObject(const std::string& className, const Object& object,
                            const std::set<std::string>& changedKeys, SaveCallback done)
        = 0;
    virtual void deleteObject(const std::string& className, const std::string& objectId, DeleteCallback done) = 0;

    // The installed store; null when the game runs without a cloud.
    static CloudObjectStore* shared();
    // Not owned; null removes it.
    static void setShared(CloudObjectStore* store);
};
