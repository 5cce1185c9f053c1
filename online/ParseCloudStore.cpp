/*
 * Translates between the game's plist records and Parse JSON, and passes lookups, saves and
 * deletes on to the client. Lookups build an "owner" query and turn the JSON results into objects
 * through objectFromJson; saves go the other way through jsonFromPlist and addField, which drops
 * what cannot be stored. An object without an id is created with its fields and an access list,
 * while one with an id is updated with the changed keys alone. The store keeps no state of a
 * request: the answer lambdas carry just the caller's callback.
 */
#include "online/ParseCloudStore.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "base/ccMacros.h"
#include "platform/cloud/ParseClient.h"
#include "support/JsonText.h"

namespace {

// Builds an equality query such as {"owner": "abc"}. The name is copied into the document's own
// allocator, so the query does not depend on the caller's string.
rapidjson::Document ownerQuery(const std::string& owner)
{
    rapidjson::Document where(rapidjson::kObjectType);
    where.AddMember("owner", rapidjson::Value(owner.c_str(), where.GetAllocator()), where.GetAllocator());
    return where;
}

// These names belong to Parse itself, so they are neither read as record fields nor accepted as
// keys to store.
bool isSystemField(const std::string& key)
{
    return key == "objectId" || key == "createdAt" || key == "updatedAt" || key == "ACL";
}

// Adds the field unless the backend could not store it.
void addField(rapidjson::Value& out, const std::string& key, rapidjson::Value value,
              rapidjson::Document::AllocatorType& a)
{
    if (!ParseCloudStore::isStorableKey(key)) {
        CCLOG("cloud: the key '%s' cannot be stored in the cloud and is left out", key.c_str());
        return;
    }
    if (cocos2d::JsonText::depthOf(value) > ParseCloudStore::kMaxFieldDepth) {
        // It would come back in a reply too deep to read: refused now rather than lost later.
        CCLOG("cloud: the value of '%s' is nested deeper than %d levels and is left out", key.c_str(),
              ParseCloudStore::kMaxFieldDepth);
        return;
    }
    // AddMember moves the value and the key is copied with the allocator, so that allocator has to
    // be the one of the document being filled.
    out.AddMember(rapidjson::Value(key.c_str(), a), value, a);
}

} // namespace

// Accepts 1 to 128 characters: "level_12" passes, while "2nd", "_x", "a.b" and "objectId" fail.
// The empty test comes first because key[0] is read afterwards.
bool ParseCloudStore::isStorableKey(const std::string& key)
{
    if (key.empty() || key.size() > 128 || isSystemField(key)) return false;
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!letter(key[0])) return false;
    for (char c : key) {
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
    }
    return true;
}

PKPlistValue ParseCloudStore::plistFromJson(const rapidjson::Value& json)
{
    if (json.IsBool()) return PKPlistValue::boolean(json.GetBool());
    // Integers are tested before IsNumber, which is true for them too; the other way round each
    // would become a real. 5 gives an integer, 5.0 a real, and a number above the signed 64-bit
    // range falls through to real.
    if (json.IsInt64()) return PKPlistValue::integer(json.GetInt64());
    if (json.IsNumber()) return PKPlistValue::real(json.GetDouble());
    if (json.IsString()) return PKPlistValue::string(std::string(json.GetString(), json.GetStringLength()));
    if (json.IsArray()) {
        PKPlistValue::Array items;
        // A null item stays in the array, so the items after it keep their positions.
        for (const rapidjson::Value& item : json.GetArray()) items.push_back(plistFromJson(item));
        return PKPlistValue::array(std::move(items));
    }
    if (json.IsObject()) {
        PKPlistValue::Dictionary entries;
        for (const auto& member : json.GetObject()) {
            PKPlistValue v = plistFromJson(member.value);
            // A null entry is dropped instead, which makes it the same as a missing key.
            if (!v.isNull()) entries[member.name.GetString()] = std::move(v);
        }
        return PKPlistValue::dictionary(std::move(entries));
    }
    return PKPlistValue();
}

rapidjson::Value ParseCloudStore::jsonFromPlist(const PKPlistValue& value, rapidjson::Document::AllocatorType& a)
{
    switch (value.type()) {
    case PKPlistValue::Type::Boolean: return rapidjson::Value(value.toBool());
    case PKPlistValue::Type::Integer: return rapidjson::Value(value.toInt64());
    case PKPlistValue::Type::Real: {
        double d = value.toDouble();
        // JSON has no form for infinity or NaN. In saveObject the resulting null keeps a top-level
        // field out of a new object and removes it from an existing one.
        return std::isfinite(d) ? rapidjson::Value(d) : rapidjson::Value();
    }
    case PKPlistValue::Type::String: return rapidjson::Value(value.stringValue().c_str(), a);
    case PKPlistValue::Type::Array: {
        rapidjson::Value out(rapidjson::kArrayType);
        for (const PKPlistValue& item : value.items()) out.PushBack(jsonFromPlist(item, a), a);
        return out;
    }
    case PKPlistValue::Type::Dictionary: {
        rapidjson::Value out(rapidjson::kObjectType);
        for (const auto& [key, item] : value.entries())
            out.AddMember(rapidjson::Value(key.c_str(), a), jsonFromPlist(item, a), a);
        return out;
    }
    default: return rapidjson::Value();
    }
}

CloudObjectStore::Object ParseCloudStore::objectFromJson(const rapidjson::Value& json)
{
    Object object;
    // Public reading has to be granted by the access list; without a list, or for JSON that is not
    // an object, it stays false.
    object.publicRead = false;
    if (!json.IsObject()) return object;
    PKPlistValue::Dictionary& fields = object.fields.entries();
    for (const auto& member : json.GetObject()) {
        std::string key(member.name.GetString(), member.name.GetStringLength());
        if (key == "objectId") {
            if (member.value.IsString()) object.objectId = member.value.GetString();
        } else if (key == "ACL") {
            if (!member.value.IsObject()) continue;
            for (const auto& entry : member.value.GetObject()) {
                std::string who = entry.name.GetString();
                if (!entry.value.IsObject()) continue;
                auto read = entry.value.FindMember("read");
                auto write = entry.value.FindMember("write");
                // A right counts only when it is a real boolean true; a missing one or one of
                // another type is a refusal.
                bool canRead = read != entry.value.MemberEnd() && read->value.IsBool() && read->value.GetBool();
                bool canWrite = write != entry.value.MemberEnd() && write->value.IsBool() && write->value.GetBool();
                // "*" stands for everyone and a "role:" name for a group, so neither can be the
                // writing user. {"*": {"read": true}, "role:x": {"write": true}, "u1": {"write":
                // true}} gives public read and the writer "u1".
                if (who == "*") {
                    object.publicRead = canRead;
                } else if (canWrite && object.writerUserId.empty() && who.rfind("role:", 0) != 0) {
                    object.writerUserId = who;
                }
            }
        } else if (!isSystemField(key)) {
            PKPlistValue value = plistFromJson(member.value);
            if (!value.isNull()) fields[key] = std::move(value);
        }
    }
    return object;
}

std::string ParseCloudStore::currentUserId() const { return m_client.currentUserId(); }

void ParseCloudStore::findByOwner(const std::string& className, const std::string& owner, FindCallback done)
{
    // The empty key list asks for whole objects and with them the small limit of 7.
    findObjects(className, owner, "", std::move(done));
}

void ParseCloudStore::findIdsByOwner(const std::string& className, const std::string& owner, FindCallback done)
{
    // Many ids fit in a small answer.
    findObjects(className, owner, "owner", std::move(done));
}

void ParseCloudStore::findObjects(const std::string& className, const std::string& owner, const std::string& keys,
                                  FindCallback done)
{
    // The key list also picks the limit: whole objects may be large, so few are asked for, while a
    // list of named keys allows up to 100.
    m_client.findObjects(
        className, ownerQuery(owner), keys.empty() ? kFindLimit : kIdsLimit,
        [done = std::move(done)](int error, const rapidjson::Value& results) {
            std::vector<Object> objects;
            // The results are read as an array only on success; after an error the callback gets
            // an empty list with the code.
            if (error == 0) {
                for (const rapidjson::Value& json : results.GetArray()) objects.push_back(objectFromJson(json));
            }
            done(error, objects);
        },
        keys);
}

void ParseCloudStore::findFirstByOwnerCacheThenNetwork(const std::string& className, const std::string& owner,
                                                       FirstCallback done)
{
    // The callback stays inside the lambda and is not used up by a call, so it can answer once for
    // the cache and again for the network.
    m_client.findFirstCacheThenNetwork(className, ownerQuery(owner),
                                       [done = std::move(done)](int error, const rapidjson::Value* json) {
                                           if (!json) {
                                               done(error, nullptr);
                                               return;
                                           }
                                           Object object = objectFromJson(*json);
                                           // The object lives on the stack, so the pointer is good
                                           // only during the call.
                                           done(0, &object);
                                       });
}

void ParseCloudStore::saveObject(const std::string& className, const Object& object,
                                 const std::set<std::string>& changedKeys, SaveCallback done)
{
    rapidjson::Document body(rapidjson::kObjectType);
    auto& a = body.GetAllocator();
    // Both kinds of save share this answer, which reduces the client's error code to success or
    // failure.
    auto answer = [done = std::move(done)](int error, const std::string& objectId) { done(error == 0, objectId); };
    if (!object.objectId.empty()) {
        for (const std::string& key : changedKeys) {
            const PKPlistValue* value = object.fields.find(key);
            rapidjson::Value json;
            if (value) json = jsonFromPlist(*value, a);
            // A changed key without a value has to be sent as Parse's delete operation, since
            // leaving it out would keep the old value in the cloud. With "coins" and "boost"
            // changed and only coins = 5 present, the body is {"coins": 5, "boost": {"__op":
            // "Delete"}}.
            if (json.IsNull()) {
                json.SetObject();
                json.AddMember("__op", "Delete", a);
            }
            addField(body, key, std::move(json), a);
        }
        // No access list goes with an update, so the object keeps the access it has.
        m_client.updateObject(className, object.objectId, body, std::move(answer));
        return;
    }
    // A new object takes every field that can be stored, whatever changedKeys says.
    for (const auto& [key, value] : object.fields.entries()) {
        rapidjson::Value json = jsonFromPlist(value, a);
        if (!json.IsNull()) addField(body, key, std::move(json), a);
    }
    // Public read with the writer "u1" gives {"*": {"read": true}, "u1": {"read": true, "write":
    // true}}. The writer gets read as well, so the object stays readable to its owner when it is
    // not public.
    rapidjson::Value acl(rapidjson::kObjectType);
    if (object.publicRead) {
        rapidjson::Value everyone(rapidjson::kObjectType);
        everyone.AddMember("read", true, a);
        acl.AddMember("*", everyone, a);
    }
    if (!object.writerUserId.empty()) {
        rapidjson::Value writer(rapidjson::kObjectType);
        writer.AddMember("read", true, a);
        writer.AddMember("write", true, a);
        acl.AddMember(rapidjson::Value(object.writerUserId.c_str(), a), writer, a);
    }
    // An empty list would shut out every user, so it is not sent. "ACL" is added directly because
    // addField refuses it as a system field.
    if (acl.MemberCount() > 0) body.AddMember("ACL", acl, a);
    m_client.createObject(className, body, std::move(answer));
}

void ParseCloudStore::deleteObject(const std::string& className, const std::string& objectId, DeleteCallback done)
{
    m_client.deleteObject(className, objectId, [done = std::move(done)](int error) { done(error == 0); });
}
