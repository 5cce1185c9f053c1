// The local social network the game logs into: its cast, tokens the backend accepts,
// requests only between friends, deletion only by the recipient, pictures, checked ids.
#include "backend/backend_test_support.h"

namespace {

using backend_test::BackendTest;
using cocos2d::extension::CurlTransfer;

class SocialService : public BackendTest {
protected:
    struct Answer {
        int status = 0;
        std::string body;
        rapidjson::Document json;
    };

    Answer call(const std::string& method, const std::string& path, const std::string& token = "",
                const std::string& body = "")
    {
        CurlTransfer::Request r;
        r.method = method;
        r.url = backend().social + path;
        r.headers = {"Content-Type: application/json"};
        if (!token.empty()) r.headers.push_back("Authorization: Bearer " + token);
        r.body.assign(body.begin(), body.end());
        r.timeout = 20;
        CurlTransfer::Result result = CurlTransfer::perform(r);
        Answer a;
        a.status = result.status;
        a.body.assign(result.body.begin(), result.body.end());
        a.json.Parse(a.body.c_str());
        if (a.json.HasParseError()) a.json.SetObject();
        return a;
    }

    std::string tokenOf(const std::string& id)
    {
        std::string secret
            = kitchen::SocialSecretFile::read(kitchen::SocialSecretFile::defaultFolder(), id).value_or("");
        Answer a = call("POST", "/login", "", "{\"id\":\"" + id + "\",\"secret\":\"" + secret + "\"}");
        EXPECT_EQ(a.status, 200) << a.body;
        return backend_test::memberText(a.json, "access_token");
    }

    std::vector<std::string> requestIds(const std::string& token)
    {
        Answer a = call("GET", "/me/apprequests", token);
        std::vector<std::string> ids;
        if (a.json.HasMember("data") && a.json["data"].IsArray()) {
            for (const auto& r : a.json["data"].GetArray()) ids.push_back(backend_test::memberText(r, "id"));
        }
        return ids;
    }

    void befriend(const std::string& a, const std::string& b)
    {
        int status = 0;
        admin("POST", "/api/test/friendships", "{\"a\":\"" + a + "\",\"b\":\"" + b + "\"}", &status);
        ASSERT_EQ(status, 201);
    }
};

TEST_F(SocialService, CastLogsInAndTheBackendAcceptsOnlyItsOwnTokens)
{
    ASSERT_FALSE(backend().social.empty());
    Answer cast = call("GET", "/identities");
    ASSERT_EQ(cast.status, 200);
    ASSERT_TRUE(cast.json["data"].IsArray());
    EXPECT_GE(cast.json["data"].Size(), 4u);
    EXPECT_EQ(backend_test::memberText(cast.json["data"][0], "name"), "Anna Baker");

    std::string anna = tokenOf("100001");
    Answer me = call("GET", "/me", anna);
    EXPECT_EQ(backend_test::memberText(me.json, "id"), "100001");
    EXPECT_EQ(backend_test::memberText(me.json, "first_name"), "Anna");
    Answer friends = call("GET", "/me/friends", anna);
    ASSERT_TRUE(friends.json["data"].IsArray());
    EXPECT_EQ(friends.json["data"].Size(), 3u);

    kitchen::ParseClient& client = newClient();
    EXPECT_FALSE(logIn(client, {"100001", anna}).empty());
    // Anna's token is no one else's.
    bool answered = false;
    int error = 0;
    newClient().logInWithSocialIdentity("100002", anna, [&](int e, const std::string&) {
        answered = true;
        error = e;
    });
    ASSERT_TRUE(waitFor([&] { return answered; }));
    EXPECT_NE(error, 0);

    for (std::string bad : {"", "nobody", "../100001", "999999"}) {
        EXPECT_NE(call("POST", "/login", "", "{\"id\":\"" + bad + "\"}").status, 200) << bad;
    }
    EXPECT_EQ(call("GET", "/me", "not-a-token").status, 401);
}

TEST_F(SocialService, RequestsGoOnlyToFriendsAndOnlyTheirRecipientDeletesThem)
{
    backend_test::Player a = newPlayer(), b = newPlayer(), stranger = newPlayer();
    befriend(a.socialId, b.socialId);

    Answer sent = call("POST", "/me/apprequests", a.token,
                       "{\"message\":\"gift_energy\",\"object_id\":\"1\",\"to\":[\"" + b.socialId + "\",\""
                           + stranger.socialId + "\",\"../x\"]}");
    ASSERT_EQ(sent.status, 200) << sent.body;
    ASSERT_TRUE(sent.json["request"].IsArray());
    EXPECT_EQ(sent.json["request"].Size(), 1u);
    EXPECT_TRUE(requestIds(stranger.token).empty());

    Answer inbox = call("GET", "/me/apprequests", b.token);
    ASSERT_EQ(inbox.json["data"].Size(), 1u);
    const rapidjson::Value& r = inbox.json["data"][0];
    std::string id = backend_test::memberText(r, "id");
    EXPECT_EQ(backend_test::memberText(r, "message"), "gift_energy");
    EXPECT_EQ(backend_test::memberText(r["from"], "id"), a.socialId);
    EXPECT_EQ(backend_test::memberText(r, "created_time").size(), std::string("2026-01-02T03:04:05+0000").size());

    EXPECT_EQ(call("DELETE", "/requests/" + id, a.token).status, 404); // the sender is not the recipient
    EXPECT_EQ(call("DELETE", "/requests/x" + id, b.token).status, 400);
    EXPECT_EQ(call("DELETE", "/requests/" + id, b.token).status, 200);
    EXPECT_TRUE(requestIds(b.token).empty());
    EXPECT_EQ(call("DELETE", "/requests/" + id, b.token).status, 404);
}

TEST_F(SocialService, PicturesArePngsOfKnownUsersOnly)
{
    Answer picture = call("GET", "/users/100002/picture");
    ASSERT_EQ(picture.status, 200);
    ASSERT_GT(picture.body.size(), 8u);
    EXPECT_EQ(picture.body.substr(1, 3), "PNG");
    EXPECT_EQ(call("GET", "/users/555555/picture").status, 404);
    EXPECT_EQ(call("GET", "/users/..%2Fetc/picture").status, 404);
}

} // namespace
