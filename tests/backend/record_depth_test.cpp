// The cloud keeps no record field nested deeper than the game reads back: such a write is
// refused, for the owner's records and for those friends read.
#include "backend/backend_test_support.h"

namespace {

using backend_test::Answer;
using backend_test::BackendTest;

std::string nested(int depth)
{
    return std::string(depth, '[') + "1" + std::string(depth, ']');
}

class RecordDepth : public BackendTest {};

TEST_F(RecordDepth, FieldsNestedDeeperThanTheGameReadsAreRefused)
{
    backend_test::Player a = newPlayer();
    std::string session = backend_test::cloudSession(backend(), a.socialId, a.token);
    ASSERT_FALSE(session.empty());
    const struct {
        const char* className;
        int depth;
        bool kept;
    } cases[] = {
        {"GameDataRecord", 1, true}, {"GameDataRecord", 48, true}, {"GameDataRecord", 49, false},
        {"HighScore", 48, true},     {"HighScore", 70, false},     {"HighScore", 5000, false},
    };
    for (const auto& c : cases) {
        std::string body = "{\"owner\":\"" + a.owner() + "\",\"deep\":" + nested(c.depth) + "}";
        Answer made = backend_test::cloudCall(backend(), "POST", std::string("classes/") + c.className, session, body);
        EXPECT_EQ(made.status == 201, c.kept) << c.className << " " << c.depth << ": " << made.body;
        if (made.status != 201) continue;
        // What was kept reads back, and an update cannot make it deeper.
        std::string object = std::string("classes/") + c.className + "/" + backend_test::memberText(made.json, "objectId");
        EXPECT_EQ(backend_test::cloudCall(backend(), "GET", object, session).status, 200);
        EXPECT_NE(backend_test::cloudCall(backend(), "PUT", object, session, "{\"deep\":" + nested(80) + "}").status, 200);
    }
}

} // namespace
