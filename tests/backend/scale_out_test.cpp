// Several server processes on one database (the backend tests run with two): a player who
// logs in through one process plays, gifts and syncs through the others and every process
// sees the same state; a token or session ended through one is refused by all.
#include "backend/backend_test_support.h"

#include <set>

namespace {

using backend_test::Answer;
using backend_test::BackendTest;
using backend_test::memberText;

class ScaleOut : public BackendTest {
protected:
    // Repeats `call` (which must be safe to repeat) until a process other than those in
    // `avoid` answers; that answer. Each call is a new connection, and the processes take
    // connections in turn.
    Answer elsewhere(const std::set<std::string>& avoid, const std::function<Answer()>& call)
    {
        Answer a;
        for (int attempt = 0; attempt < 32; ++attempt) {
            a = call();
            m_seen.insert(a.worker);
            if (!a.worker.empty() && !avoid.count(a.worker)) return a;
        }
        ADD_FAILURE() << "every answer came from process " << a.worker << "; the backend runs one process";
        return a;
    }

    Answer cloud(const std::string& method, const std::string& path, const std::string& session,
                 const std::string& body = "")
    {
        return backend_test::cloudCall(backend(), method, path, session, body);
    }

    Answer social(const std::string& method, const std::string& path, const std::string& token,
                  const std::string& body = "")
    {
        return backend_test::socialCall(backend(), method, path, token, body);
    }

    std::set<std::string> m_seen;
};

TEST_F(ScaleOut, ALoginThroughOneProcessPlaysGiftsAndSyncsThroughTheOthers)
{
    backend_test::Player a = newPlayer(), b = newPlayer();
    ASSERT_TRUE(backend_test::addFriendship(backend(), a.socialId, b.socialId));

    // Social login on one process, cloud login with its token on another.
    Answer login = social("POST", "/login", "", "{\"id\":\"" + a.socialId + "\",\"secret\":\"" + a.secret + "\"}");
    ASSERT_EQ(login.status, 200) << login.body;
    m_seen.insert(login.worker);
    std::string token = memberText(login.json, "access_token");
    std::string authData = "{\"authData\":{\"social\":{\"id\":\"" + a.socialId + "\",\"access_token\":\"" + token + "\"}}}";
    Answer user = elsewhere({login.worker}, [&] { return cloud("POST", "users", "", authData); });
    ASSERT_TRUE(user.status == 200 || user.status == 201) << user.body;
    std::string session = memberText(user.json, "sessionToken");
    ASSERT_FALSE(session.empty());

    // Play: a record made on one process, grown by a new key on another, read on a third.
    Answer made = cloud("POST", "classes/HighScore", session, "{\"owner\":\"" + a.owner() + "\",\"level1\":100}");
    ASSERT_EQ(made.status, 201) << made.body;
    std::string object = "classes/HighScore/" + memberText(made.json, "objectId");
    Answer grown = elsewhere({made.worker}, [&] { return cloud("PUT", object, session, "{\"level1\":250,\"level2\":80}"); });
    ASSERT_EQ(grown.status, 200) << grown.body;
    Answer read = elsewhere({grown.worker}, [&] { return cloud("GET", object, session); });
    ASSERT_EQ(read.status, 200) << read.body;
    EXPECT_EQ(read.json["level1"].GetInt(), 250);
    EXPECT_EQ(read.json["level2"].GetInt(), 80);

    // Gift: sent through one process, in the friend's inbox on another, deleted through a
    // third and gone everywhere.
    std::string tokenB = backend_test::socialLogIn(backend(), b.socialId, b.secret);
    Answer gift = social("POST", "/me/apprequests", token, "{\"message\":\"gift_energy\",\"to\":[\"" + b.socialId + "\"]}");
    ASSERT_EQ(gift.status, 200) << gift.body;
    ASSERT_EQ(gift.json["request"].Size(), 1u);
    std::string giftId = gift.json["request"][0].GetString();
    Answer inbox = elsewhere({gift.worker}, [&] { return social("GET", "/me/apprequests", tokenB); });
    ASSERT_EQ(inbox.json["data"].Size(), 1u) << inbox.body;
    EXPECT_EQ(memberText(inbox.json["data"][0], "id"), giftId);
    Answer taken = social("DELETE", "/requests/" + giftId, tokenB);
    EXPECT_EQ(taken.status, 200);
    Answer after = elsewhere({taken.worker}, [&] { return social("GET", "/me/apprequests", tokenB); });
    EXPECT_EQ(after.json["data"].Size(), 0u) << after.body;

    // Sync: the friend reads the score on any process.
    std::string where = "classes/HighScore?where=%7B%22owner%22%3A%22" + a.owner() + "%22%7D";
    Answer friendsLogin = elsewhere({}, [&] {
        return cloud("POST", "users", "",
                     "{\"authData\":{\"social\":{\"id\":\"" + b.socialId + "\",\"access_token\":\"" + tokenB + "\"}}}");
    });
    std::string sessionB = memberText(friendsLogin.json, "sessionToken");
    Answer scores = elsewhere({friendsLogin.worker}, [&] { return cloud("GET", where, sessionB); });
    ASSERT_EQ(scores.json["results"].Size(), 1u) << scores.body;
    EXPECT_EQ(scores.json["results"][0]["level1"].GetInt(), 250);

    m_seen.erase("");
    EXPECT_GE(m_seen.size(), 2u) << "the backend answered from one process only";
}

TEST_F(ScaleOut, ATokenOrSessionEndedThroughOneProcessIsRefusedByAll)
{
    backend_test::Player a = newPlayer();
    std::string token = backend_test::socialLogIn(backend(), a.socialId, a.secret);
    Answer user = cloud("POST", "users", "",
                        "{\"authData\":{\"social\":{\"id\":\"" + a.socialId + "\",\"access_token\":\"" + token + "\"}}}");
    std::string session = memberText(user.json, "sessionToken");
    ASSERT_FALSE(session.empty()) << user.body;
    // Both work everywhere first (this also warms any cache a process might keep).
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(social("GET", "/me", token).status, 200);
        ASSERT_EQ(cloud("GET", "users/me", session).status, 200);
    }
    Answer loggedOut = social("POST", "/logout", token);
    ASSERT_EQ(loggedOut.status, 200);
    Answer refused = elsewhere({loggedOut.worker}, [&] { return social("GET", "/me", token); });
    EXPECT_EQ(refused.status, 401);

    Answer ended = cloud("POST", "logout", session);
    ASSERT_EQ(ended.status, 200) << ended.body;
    Answer gone = elsewhere({ended.worker}, [&] { return cloud("GET", "users/me", session); });
    EXPECT_NE(gone.status, 200) << gone.body;
    EXPECT_EQ(gone.json.HasMember("code") ? gone.json["code"].GetInt() : 0, 209) << gone.body; // invalid session
}

} // namespace
