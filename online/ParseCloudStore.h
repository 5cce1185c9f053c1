#pragma once

#include <rapidjson/document.h>

#include <string>

#include "online/CloudObjectStore.h"

namespace kitchen {
class ParseClient;
}

// The game's cloud on a Parse server (through kitchen::ParseClient): objects of a class
// found by their "owner" field, record values as JSON values, access as Parse access lists
// (public read, write for one user).
//
// Record keys become fields of the object. A key the backend cannot keep as a field name
// (it must start with a letter and hold only letters, digits and '_') is left out of every
// save with a log line, so the rest of the record still reaches the cloud. So is a value
// nested deeper than kMaxFieldDepth: a query's reply wraps each field three levels deep
// ({"results": [{field: value}]}) and a deeper reply would be refused when read back.
class ParseCloudStore : public CloudObjectStore {
public:
    // The most objects one owner lookup returns: the backend keeps a record within 1 MiB and
    // the game reads a reply of up to 8 MiB (ReplyKind::Records).
    static constexpr int kFindLimit = 7;
    static constexpr int kIdsLimit = 100;
    static constexpr int kMaxFieldDepth = 61; // the JSON readers' limit (64) less the reply's wrapping

    explicit ParseCloudStore(kitchen::ParseClient& client) : m_client(client) {}

    std::string currentUserId() const override;
    void findByOwner(const std::string& className, const std::string& owner, FindCallback done) override;
    void findIdsByOwner(const std::string& className, const std::string& owner, FindCallback done) override;
    void findFirstByOwnerCacheThenNetwork(const std::string& className, const std::string& owner,
                                          FirstCallback done) override;
    void saveObject(const std::string& className, const Object& object, const std::set<std::string>& changedKeys,
                    SaveCallback done) override;
    void deleteObject(const std::string& className, const std::string& objectId, DeleteCallback done) override;

    // A Parse object as the game sees it: its id, its fields (every key but objectId,
    // createdAt, updatedAt and ACL) and its access (the first user with write access).
    static Object objectFromJson(const rapidjson::Value& json);
    static PKPlistValue plistFromJson(const rapidjson::Value& json);
    // Null for a null value and for a real that is not finite.
    static rapidjson::Value jsonFromPlist(const PKPlistValue& value, rapidjson::Document::AllocatorType& allocator);
    static bool isStorableKey(const std::string& key);

private:
    void findObjects(const std::string& className, const std::string& owner, const std::string& keys,
                     FindCallback done);

    kitchen::ParseClient& m_client;
};
