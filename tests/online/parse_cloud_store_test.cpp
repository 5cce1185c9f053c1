/*
 * Converts between Parse's JSON objects and the game's plist values and checks both directions. An
 * incoming object is split into its id, its access rights and its plain fields; an outgoing value
 * becomes JSON in the caller's allocator, with null for what JSON cannot express. Field names are
 * tested separately against the rule for what may be stored.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <limits>

#include "online/ParseCloudStore.h"

namespace {

TEST(ParseCloudStoreTest, AParseObjectBecomesFieldsAndAccess)
{
    rapidjson::Document json;
    json.Parse(R"({"objectId":"abc","createdAt":"2026-01-01T00:00:00.000Z","updatedAt":"x",
        "owner":"fb1","Coin":500,"rate":1.5,"big":9007199254740993,"on":true,"none":null,
        "list":["a",2],"nested":{"k":1},
        "ACL":{"role:admin":{"read":true,"write":true},"u7":{"read":true,"write":true},"*":{"read":true}}})");
    ASSERT_FALSE(json.HasParseError());
    CloudObjectStore::Object o = ParseCloudStore::objectFromJson(json);
    EXPECT_EQ(o.objectId, "abc");
    // The role comes first in the ACL and may write, yet it is skipped in favour of the user
    // entry.
    EXPECT_EQ(o.writerUserId, "u7") << "a role is no writer";
    EXPECT_TRUE(o.publicRead);
    const PKPlistValue& f = o.fields;
    // The seven are owner, Coin, rate, big, on, list and nested.
    EXPECT_EQ(f.entries().size(), 7u) << "objectId, dates, ACL and nulls are no fields";
    EXPECT_EQ(f.find("Coin")->type(), PKPlistValue::Type::Integer);
    EXPECT_EQ(f.find("rate")->type(), PKPlistValue::Type::Real);
    // This is 2^53 + 1, which a double cannot hold, so it survives only if integers never pass
    // through one.
    EXPECT_EQ(f.find("big")->toInt64(), 9007199254740993LL);
    EXPECT_TRUE(f.find("on")->toBool());
    EXPECT_EQ(f.find("list")->items().size(), 2u);
    EXPECT_EQ(f.find("nested")->find("k")->toInt64(), 1);

    json.Parse(R"({"objectId":"p","ACL":{"u1":{"read":true}}})");
    o = ParseCloudStore::objectFromJson(json);
    EXPECT_EQ(o.writerUserId, "") << "read access alone makes no writer";
    EXPECT_FALSE(o.publicRead);
}

TEST(ParseCloudStoreTest, RecordValuesBecomeJsonAndBack)
{
    rapidjson::Document d;
    // Values made with this allocator live in d, which must outlast them.
    auto& a = d.GetAllocator();
    PKPlistValue record = PKPlistValue::dictionary({
        {"i", PKPlistValue::integer(-7)},
        {"r", PKPlistValue::real(0.25)},
        {"b", PKPlistValue::boolean(false)},
        {"s", PKPlistValue::string("Fried egg")},
        {"a", PKPlistValue::array({PKPlistValue::integer(1), PKPlistValue::string("x")})},
    });
    rapidjson::Value json = ParseCloudStore::jsonFromPlist(record, a);
    EXPECT_EQ(ParseCloudStore::plistFromJson(json), record);
    // JSON has no NaN or infinity, so both become null instead of an invalid number.
    EXPECT_TRUE(ParseCloudStore::jsonFromPlist(PKPlistValue::real(std::nan("")), a).IsNull());
    EXPECT_TRUE(
        ParseCloudStore::jsonFromPlist(PKPlistValue::real(std::numeric_limits<double>::infinity()), a).IsNull());
    EXPECT_TRUE(ParseCloudStore::jsonFromPlist(PKPlistValue(), a).IsNull());
}

TEST(ParseCloudStoreTest, OnlyPlainFieldNamesAreStored)
{
    for (const char* ok : {"Coin", "lv_12", "Frying_pan", "cw_ice_cream_maker", "x"})
        EXPECT_TRUE(ParseCloudStore::isStorableKey(ok)) << ok;
    // A name must start with a letter and go on in ASCII letters, digits or underscores; the
    // service's own field names are taken.
    for (const char* bad :
         {"", "1st", "_private", "a b", "a.b", "a$b", "objectId", "ACL", "createdAt", "updatedAt", "caf\xC3\xA9"})
        EXPECT_FALSE(ParseCloudStore::isStorableKey(bad)) << bad;
    // Plain letters throughout, so the length alone is the reason for refusal.
    EXPECT_FALSE(ParseCloudStore::isStorableKey(std::string(129, 'a')));
}

} // namespace
