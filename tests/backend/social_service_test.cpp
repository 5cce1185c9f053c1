// The local social network the game logs into: its cast, login by secret, tokens the
// backend accepts until logout or expiry, requests only between friends, deletion only by
// the recipient, pictures, checked ids.
#include "backend/backend_test_support.h"

namespace {

using backend_test::BackendTest;

// The helpers carry their own expectations, so a broken precondition shows up where it arises. An
// ASSERT inside a void helper leaves only that helper: after a failed befriend or ageToken the
// test body still goes on, and its later failures follow from the first.
class SocialService : public BackendTest {
protected:
    using Answer = backend_test::Answer;

    Answer call(const std::string& method, const std::string& path, const std::string& token = "",
                const std::string& body = "")
    {
        return backend_test::socialCall(backend(), method, path, token, body);
    }

    // A cast member's token, logged in with the secret scripts/backend gave it.
    std::string tokenOf(const std::string& id)
    {
        std::string secret = backend_test::secretOf(id);
        // A missing secret doesn't stop here: the login is still tried, and the second expectation
        // then names the same id, so the caller gets whatever token came back, possibly an empty
        // one.
        EXPECT_FALSE(secret.empty()) << "no secret file for " << id << " in " << backend_test::secretFolder();
        std::string token = backend_test::socialLogIn(backend(), id, secret);
        EXPECT_FALSE(token.empty()) << "login of " << id;
        return token;
    }

    std::vector<std::string> requestIds(const std::string& token)
    {
        Answer a = call("GET", "/me/apprequests", token);
        std::vector<std::string> ids;
        // The member is looked up before it is indexed because rapidjson's operator[] asserts on a
        // missing name. An answer without a data array, such as a refusal, gives an empty list.
        if (a.json.HasMember("data") && a.json["data"].IsArray()) {
            for (const auto& r : a.json["data"].GetArray()) ids.push_back(backend_test::memberText(r, "id"));
        }
        return ids;
    }

    void befriend(const std::string& a, const std::string& b)
    {
        int status = 0;
        // The body is joined by hand without escaping, so both ids must be plain text without
        // quotes or backslashes.
        admin("POST", "/api/test/friendships", "{\"a\":\"" + a + "\",\"b\":\"" + b + "\"}", &status);
        ASSERT_EQ(status, 201);
    }

    // The token has lived `seconds` longer (the backend's test hook).
    void ageToken(const std::string& token, int seconds)
    {
        int status = 0;
        // Ageing adds up over calls: 30 seconds and then 31 make the token 61 seconds older in
        // all.
        admin("POST", "/api/test/token-age",
              "{\"token\":\"" + token + "\",\"seconds\":" + std::to_string(seconds) + "}", &status);
        ASSERT_EQ(status, 200);
    }

    // Whether the cloud accepts the social token for a login as `id`.
    bool cloudAccepts(const std::string& id, const std::string& token)
    {
        bool answered = false;
        // Starts as a failure, so a login that is never answered returns false instead of passing
        // for an accepted one. The callback writes to these locals by reference, which is why the
        // wait comes before the return.
        int error = -1;
        newClient().logInWithSocialIdentity(id, token, [&](int e, const std::string&) {
            answered = true;
            error = e;
        });
        EXPECT_TRUE(waitFor([&] { return answered; }));
        return error == 0;
    }
};

TEST_F(SocialService, CastLogsInAndTheBackendAcceptsOnlyItsOwnTokens)
{
    ASSERT_FALSE(backend().social.empty());
    Answer cast = call("GET", "/identities");
    ASSERT_EQ(cast.status, 200);
    ASSERT_TRUE(cast.json["data"].IsArray());
    // A lower bound, since other tests add identities of their own to the same service; the first
    // entry is still expected to be the same cast member.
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
    // Starts at 0, the opposite of cloudAccepts: the EXPECT_NE below can pass only if the callback
    // really delivered an error.
    int error = 0;
    newClient().logInWithSocialIdentity("100002", anna, [&](int e, const std::string&) {
        answered = true;
        error = e;
    });
    ASSERT_TRUE(waitFor([&] { return answered; }));
    EXPECT_NE(error, 0);

    EXPECT_EQ(call("GET", "/me", "not-a-token").status, 401);
}

TEST_F(SocialService, LoginNeedsTheIdentitysOwnSecret)
{
    backend_test::Player a = newPlayer(), b = newPlayer();
    // Bodies of the wrong form expect 400, well-formed ones whose id and secret don't belong
    // together expect 401. An unknown id gets the same 401 as a wrong secret, and "../" before a
    // real id gets 400, so it is turned down for its form. The last row is the correct pair: it
    // shows that the rows above fail for the one thing they change.
    const struct {
        std::string body;
        int status;
    } cases[] = {
        {"{\"id\":\"" + a.socialId + "\"}", 400},                                              // no secret
        {"{\"id\":\"" + a.socialId + "\",\"secret\":\"\"}", 400},                              // empty
        {"{\"id\":\"" + a.socialId + "\",\"secret\":7}", 400},                                 // not text
        {"{\"id\":\"" + a.socialId + "\",\"secret\":\"" + std::string(300, 'x') + "\"}", 400}, // too long
        {"{\"id\":\"" + a.socialId + "\",\"secret\":\"" + b.secret + "\"}", 401},              // another's
        {"{\"id\":\"" + a.socialId + "\",\"secret\":\"" + a.secret + "x\"}", 401},
        {"{\"id\":\"999999999\",\"secret\":\"" + a.secret + "\"}", 401}, // unknown identity
        {"{\"id\":\"../" + a.socialId + "\",\"secret\":\"" + a.secret + "\"}", 400},
        {"{\"id\":\"100001\"}", 400}, // the cast needs its secret too
        {"{\"id\":\"" + a.socialId + "\",\"secret\":\"" + a.secret + "\"}", 200},
    };
    for (const auto& c : cases) {
        Answer answer = call("POST", "/login", "", c.body);
        EXPECT_EQ(answer.status, c.status) << c.body;
        // The status alone would not show a token handed out along with a refusal, so the body is
        // checked too.
        if (c.status != 200) {
            EXPECT_TRUE(backend_test::memberText(answer.json, "access_token").empty()) << c.body;
        }
    }
    // The same pair logs in twice and must get two different tokens. The first is then used
    // against both services: it stands for its own identity and is refused for the other player's.
    std::string token = backend_test::socialLogIn(backend(), a.socialId, a.secret);
    ASSERT_FALSE(token.empty());
    EXPECT_NE(token, backend_test::socialLogIn(backend(), a.socialId, a.secret)); // every login its own token
    EXPECT_EQ(backend_test::memberText(call("GET", "/me", token).json, "id"), a.socialId);
    EXPECT_TRUE(cloudAccepts(a.socialId, token));
    EXPECT_FALSE(cloudAccepts(b.socialId, token));
}

TEST_F(SocialService, TokensEndAtLogoutAndWhenTheyExpire)
{
    backend_test::Player a = newPlayer();
    // Two logins of one identity, so that ending the first can be seen to leave the second alone.
    std::string token = backend_test::socialLogIn(backend(), a.socialId, a.secret);
    std::string other = backend_test::socialLogIn(backend(), a.socialId, a.secret);
    ASSERT_EQ(call("GET", "/me", token).status, 200);
    EXPECT_EQ(call("POST", "/logout", token).status, 200);
    EXPECT_EQ(call("GET", "/me", token).status, 401);
    // A token that has ended can't be logged out again: the second logout is refused like any
    // other call with it.
    EXPECT_EQ(call("POST", "/logout", token).status, 401);
    EXPECT_FALSE(cloudAccepts(a.socialId, token));
    EXPECT_EQ(call("GET", "/me", other).status, 200); // the other login goes on

    // A token of a minute, aged by the test hook instead of waited for.
    backend_test::Player brief = backend_test::addIdentity(backend(), "", 60);
    EXPECT_EQ(call("GET", "/me", brief.token).status, 200);
    EXPECT_TRUE(cloudAccepts(brief.socialId, brief.token));
    // Of 60 seconds 30 are left, a wide margin for the real time the test itself takes. The next
    // 31 bring the age to at least 61, just past the end.
    ageToken(brief.token, 30);
    EXPECT_EQ(call("GET", "/me", brief.token).status, 200) << "half its life left";
    ageToken(brief.token, 31);
    EXPECT_EQ(call("GET", "/me", brief.token).status, 401);
    EXPECT_FALSE(cloudAccepts(brief.socialId, brief.token));
}

TEST_F(SocialService, NoSecretOrTokenReachesTheLogs)
{
    backend_test::Player a = newPlayer();
    // The refused secret is the real one with an "x" added, so a log line quoting the rejected
    // body would contain the prefix searched for below.
    call("POST", "/login", "", "{\"id\":\"" + a.socialId + "\",\"secret\":\"" + a.secret + "x\"}");
    std::string token = backend_test::socialLogIn(backend(), a.socialId, a.secret);
    // Needed for the search as well: an empty string is found at position 0 of any text, and each
    // log file would then fail.
    ASSERT_FALSE(token.empty());
    EXPECT_TRUE(cloudAccepts(a.socialId, token));
    call("POST", "/logout", token);
    // The token is used once more after its logout, so the handling of a refused token has also
    // had its chance to write a log line.
    EXPECT_FALSE(cloudAccepts(a.socialId, token));
    const std::string dir = std::getenv("KITCHEN_BACKEND_DIR");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             dir, std::filesystem::directory_options::skip_permission_denied)) {
        const std::string path = entry.path().string();
        // A file counts as a log if ".log" occurs anywhere in its path or it lies below a "logs"
        // folder; the rest are skipped.
        if (!entry.is_regular_file()
            || (path.find(".log") == std::string::npos && path.find("/logs/") == std::string::npos))
            continue;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        // Twenty characters are enough to recognise the value, and they also catch an entry that
        // was cut short after them.
        EXPECT_EQ(text.str().find(a.secret.substr(0, 20)), std::string::npos) << path;
        EXPECT_EQ(text.str().find(token.substr(0, 20)), std::string::npos) << path;
    }
}

TEST_F(SocialService, RequestsGoOnlyToFriendsAndOnlyTheirRecipientDeletesThem)
{
    backend_test::Player a = newPlayer(), b = newPlayer(), stranger = newPlayer();
    befriend(a.socialId, b.socialId);

    // A recipient id of the wrong shape: nothing is sent.
    Answer bad = call("POST", "/me/apprequests", a.token,
                      "{\"message\":\"gift_energy\",\"object_id\":\"1\",\"to\":[\"" + b.socialId + "\",\"../x\"]}");
    // One malformed id refuses the whole call: b is a friend and stands first in the list, yet
    // receives nothing.
    EXPECT_EQ(bad.status, 400) << bad.body;
    EXPECT_TRUE(requestIds(b.token).empty());
    // The friend's is stored, the stranger's refused: the answer says so.
    Answer sent = call("POST", "/me/apprequests", a.token,
                       "{\"message\":\"gift_energy\",\"object_id\":\"1\",\"to\":[\"" + b.socialId + "\",\""
                           + stranger.socialId + "\"]}");
    // A partly delivered request answers 409, not 200, with the delivered part in "request" and
    // the rest in "refused". The size is asserted before element 0 is read.
    ASSERT_EQ(sent.status, 409) << sent.body;
    ASSERT_TRUE(sent.json["request"].IsArray());
    EXPECT_EQ(sent.json["request"].Size(), 1u);
    ASSERT_TRUE(sent.json["refused"].IsArray());
    ASSERT_EQ(sent.json["refused"].Size(), 1u);
    EXPECT_EQ(backend_test::memberText(sent.json["refused"][0], "to"), stranger.socialId);
    EXPECT_EQ(backend_test::memberText(sent.json["refused"][0], "reason"), "not_friend");
    EXPECT_TRUE(requestIds(stranger.token).empty());

    Answer inbox = call("GET", "/me/apprequests", b.token);
    // Exactly one request: the earlier malformed call left nothing behind.
    ASSERT_EQ(inbox.json["data"].Size(), 1u);
    const rapidjson::Value& r = inbox.json["data"][0];
    std::string id = backend_test::memberText(r, "id");
    EXPECT_EQ(backend_test::memberText(r, "message"), "gift_energy");
    EXPECT_EQ(backend_test::memberText(r["from"], "id"), a.socialId);
    // The time differs on each run, so only the length is compared, 24 characters in this format.
    EXPECT_EQ(backend_test::memberText(r, "created_time").size(), std::string("2026-01-02T03:04:05+0000").size());

    // The refusals come first because they need the request still to be there. To the sender it
    // answers 404, as if it didn't exist; after the recipient's delete the same 404 is the plain
    // truth.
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
    // A PNG starts with an eight-byte signature whose first byte is 0x89, followed by the letters
    // "PNG"; the size check above asks for more than the signature alone.
    EXPECT_EQ(picture.body.substr(1, 3), "PNG");
    EXPECT_EQ(call("GET", "/users/555555/picture").status, 404);
    // %2F is an encoded slash, so the id decodes to "../etc"; it must answer like an unknown user.
    EXPECT_EQ(call("GET", "/users/..%2Fetc/picture").status, 404);
}

} // namespace
