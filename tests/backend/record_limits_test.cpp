// The backend keeps nothing the game could not read back, on every route: a record or field
// larger than a lookup the game reads is refused with 413 and a message (also when a record
// would grow past it through updates), a body nested deeper than a record may be is refused
// with 400 before anything walks it (it used to be a caught stack overflow, 500), and the
// wallet's values stay within the game's range.
#include "backend/backend_test_support.h"

#include <climits>

namespace {

using backend_test::Answer;
using backend_test::BackendTest;
using cocos2d::extension::CurlTransfer;

std::string deepJson(int depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); }

class RecordLimits : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_player = newPlayer();
        m_session = backend_test::cloudSession(backend(), m_player.socialId, m_player.token);
        ASSERT_FALSE(m_session.empty());
    }

    Answer cloud(const std::string& method, const std::string& path, const std::string& body)
    {
        return backend_test::cloudCall(backend(), method, path, m_session, body);
    }

    // A call to another route of the backend (".../social", ".../video", "/api/...").
    Answer other(const std::string& method, const std::string& url, const std::string& body)
    {
        CurlTransfer::Request r;
        r.method = method;
        r.url = url;
        r.headers = {"Content-Type: application/json", "Authorization: Bearer " + m_player.token,
                     "X-Parse-Master-Key: " + backend().masterKey};
        r.body.assign(body.begin(), body.end());
        r.timeout = 20;
        return backend_test::toAnswer(CurlTransfer::perform(r));
    }

    std::string record(const std::string& fields) { return "{\"owner\":\"" + m_player.owner() + "\"" + fields + "}"; }

    backend_test::Player m_player;
    std::string m_session;
};

TEST_F(RecordLimits, RecordsAndFieldsLargerThanTheGameReadsAreRefused)
{
    const std::string big(1100 * 1024, 'x');
    Answer field = cloud("POST", "classes/GameDataRecord", record(",\"blob\":\"" + big + "\""));
    EXPECT_EQ(field.status, 413) << field.body.substr(0, 200);
    EXPECT_EQ(field.json.HasMember("code") ? field.json["code"].GetInt() : 0, 116);
    EXPECT_NE(backend_test::memberText(field.json, "error").find("larger than"), std::string::npos) << field.body;

    // Grown through updates: refused at the update that would take it past 1 MiB.
    Answer made = cloud("POST", "classes/GameDataRecord", record(",\"Coin\":5"));
    ASSERT_EQ(made.status, 201) << made.body;
    std::string object = "classes/GameDataRecord/" + backend_test::memberText(made.json, "objectId");
    const std::string part(300 * 1024, 'y');
    std::vector<int> statuses;
    for (int i = 0; i < 4; ++i)
        statuses.push_back(cloud("PUT", object, "{\"f" + std::to_string(i) + "\":\"" + part + "\"}").status);
    EXPECT_EQ(statuses, (std::vector<int> {200, 200, 200, 413}));
    Answer back = cloud("GET", object, "");
    EXPECT_EQ(back.status, 200);
    EXPECT_LT(back.body.size(), 1024u * 1024u) << "what is kept reads back";
}

TEST_F(RecordLimits, DeepBodiesAreRefusedWith400OnEveryRoute)
{
    Answer made = cloud("POST", "classes/GameDataRecord", record(""));
    ASSERT_EQ(made.status, 201) << made.body;
    std::string object = "classes/GameDataRecord/" + backend_test::memberText(made.json, "objectId");
    const std::string deep = deepJson(100000);
    const struct {
        const char* route;
        Answer answer;
    } cases[] = {
        {"POST classes", cloud("POST", "classes/HighScore", record(",\"deep\":" + deep))},
        {"PUT classes", cloud("PUT", object, "{\"deep\":" + deep + "}")},
        {"POST users", cloud("POST", "users", "{\"authData\":" + deep + "}")},
        {"POST batch", cloud("POST", "batch", "{\"requests\":" + deep + "}")},
        {"social login", other("POST", backend().social + "/login", "{\"id\":" + deepJson(3000) + "}")},
        {"social requests", other("POST", backend().social + "/me/apprequests", "{\"to\":" + deepJson(3000) + "}")},
        {"video uploads",
         other("POST", backend().social.substr(0, backend().social.size() - 7) + "/video/uploads",
               "{\"level\":" + deepJson(1500) + "}")},
        {"test hooks", other("POST", backend().webService + "/api/test/friendships", "{\"a\":" + deepJson(1500) + "}")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.answer.status, 400) << c.route << ": " << c.answer.body.substr(0, 200);
        EXPECT_NE(c.answer.body.find("nests deeper than"), std::string::npos) << c.route << ": " << c.answer.body;
    }
    // Bodies larger than a route takes: 413 with a message, also where the game never sends one.
    Answer login = other("POST", backend().social + "/login", "{\"id\":\"" + std::string(9000, '1') + "\"}");
    EXPECT_EQ(login.status, 413);
    EXPECT_NE(login.body.find("larger than"), std::string::npos) << login.body;
    Answer users = cloud("POST", "users", "{\"authData\":{\"x\":\"" + std::string(1200 * 1024, 'z') + "\"}}");
    EXPECT_EQ(users.status, 413) << users.body.substr(0, 200);
}

TEST_F(RecordLimits, TheWalletStaysInTheGamesRange)
{
    const struct {
        const char* fields;
        bool kept;
    } cases[] = {
        {",\"Coin\":0,\"Cash\":0", true},      {",\"Coin\":2147483647,\"Cash\":2147483647", true},
        {",\"Coin\":2147483648", false},       {",\"Cash\":-1", false},
        {",\"Coin\":1000000000000000", false}, {",\"Coin\":12.5", false},
        {",\"Cash\":\"12\"", false},
    };
    for (const auto& c : cases) {
        Answer made = cloud("POST", "classes/GameDataRecord", record(c.fields));
        EXPECT_EQ(made.status == 201, c.kept) << c.fields << ": " << made.body;
    }
    Answer made = cloud("POST", "classes/GameDataRecord", record(",\"Coin\":10"));
    ASSERT_EQ(made.status, 201);
    std::string object = "classes/GameDataRecord/" + backend_test::memberText(made.json, "objectId");
    EXPECT_EQ(cloud("PUT", object, "{\"Coin\":{\"__op\":\"Increment\",\"amount\":2147483647}}").status, 400);
    EXPECT_EQ(cloud("PUT", object, "{\"Coin\":2147483647}").status, 200);
}

} // namespace
