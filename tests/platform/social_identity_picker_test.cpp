// A login without an identity setting asks the identity picker: the network's list goes to
// the picker, the choice logs in as that identity, a cancel logs in nobody, and a picked
// identity lasts only until the logout. Against a small stand-in of the social service.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "loop/MainLoop.h"
#include "loop/VirtualClock.h"
#include "platform/clients/HttpSocialClient.h"
#include "platform/clients/ScriptedIdentityPicker.h"
#include "support/LoopWait.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScratchDir.h"

using namespace kitchen;
using namespace std::chrono_literals;

namespace {

// Hears only the login answers.
class LoginListener : public SocialClientListener {
public:
    void onSocialLogin(bool ok, const std::string& userId, const std::string&) override
    {
        logins.emplace_back(ok, userId);
    }
    void onProfileFetched(bool, const SocialProfile&) override {}
    void onFriendsFetched(bool, const std::vector<SocialFriend>&) override {}
    void onPictureFetched(const std::string&, bool, const std::string&) override {}
    void onRequestsFetched(bool, const std::vector<SocialRequest>&) override {}
    void onRequestDeleted(const std::string&, bool) override {}
    void onRequestSent(bool, const std::string&, const std::vector<std::string>&, RequestRefusal) override {}
    void onInvitationSent(bool) override {}
    // Kept as the pair of photo and outcome, in the order of arrival.
    void onShared(bool photo, bool ok) override { shares.emplace_back(photo, ok); }
    void onShareRefused(bool, const UploadRefusal& why) override { refusals.push_back(why); }

    // The lists only grow. A test notes the size before it acts and then runs frames until the
    // size has changed.
    std::vector<std::pair<bool, std::string>> logins;
    std::vector<std::pair<bool, bool>> shares;
    std::vector<UploadRefusal> refusals;
};

// The client and its loop run on the test's thread, while the route handlers answer on the
// server's side. What the login and photo handlers share with the tests is therefore kept under
// m_mutex.
class IdentityPickerLogin : public ::testing::Test {
protected:
    // The routes are in place before the server starts, and the secrets are written before a
    // client can look for them.
    void SetUp() override
    {
        m_loop.setDirectorEnabled(false);
        auto& routes = m_server.routes();
        routes.Get("/social/identities", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(m_identitiesBody, "application/json");
        });
        routes.Post("/social/login", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Kept before the status is looked at, so refused logins are counted as well.
            m_loginBodies.push_back(req.body);
            if (m_loginStatus != 200) {
                res.status = m_loginStatus;
                res.set_content("{\"error\":\"no\"}", "application/json");
                return;
            }
            // Cuts the id out of the request by hand; the 6 is the length of the searched text. In
            // {"id":"100001",...} it is found at 1, the id starts at 7 and its closing quote is at
            // 13, so 13 - 1 - 6 gives 6 characters.
            auto at = req.body.find("\"id\":\"");
            std::string id
                = at == std::string::npos ? "" : req.body.substr(at + 6, req.body.find('"', at + 6) - at - 6);
            res.set_content("{\"id\":\"" + id + "\",\"access_token\":\"t-" + id + "\"}", "application/json");
        });
        routes.Post("/social/logout",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
        routes.Post("/social/me/photos", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(m_mutex);
            res.status = m_photoStatus;
            res.set_content(m_photoBody, "application/json");
            // A negative value stands for an answer without this header.
            if (m_photoRetryAfter >= 0) res.set_header("Retry-After", std::to_string(m_photoRetryAfter));
        });
        m_server.start();
        m_secrets = m_dir.mkdir("social");
        for (const char* id : {"100001", "100002"}) writeSecret(id, secretOf(id));
        m_client = std::make_unique<HttpSocialClient>(m_loop, m_server.url("/social"), "");
        m_client->setSecretFolder(m_secrets);
        auto picker = std::make_unique<ScriptedIdentityPicker>();
        // The pointer is taken before ownership moves to the client. It stays good only as long as
        // the client keeps this picker.
        m_picker = picker.get();
        m_client->setIdentityPicker(std::move(picker));
        SocialClient::setListener(&m_listener);
    }
    void TearDown() override
    {
        // The listener is shared by all clients, so it is unhooked first and hears nothing of the
        // shutdown. One test has already shut the client down by then, so a second call has to be
        // harmless.
        SocialClient::setListener(nullptr);
        m_client->shutdown();
    }

    bool runUntil(const std::function<bool()>& done) { return kitchen_test::runFramesUntil(m_loop, done); }
    // Logs in and waits for the answer; the answer.
    std::pair<bool, std::string> logIn()
    {
        // The count is taken before the call, so an earlier answer cannot be mistaken for this
        // one.
        size_t before = m_listener.logins.size();
        m_client->logIn();
        EXPECT_TRUE(runUntil([&] { return m_listener.logins.size() > before; }));
        // If the wait ran out with no answer so far, the pair with "none" is returned, because
        // back() on an empty list is undefined.
        return m_listener.logins.empty() ? std::make_pair(false, std::string("none")) : m_listener.logins.back();
    }
    size_t loginPosts()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_loginBodies.size();
    }

    // Differs for each identity, so a mix-up would show. For a six-digit id it comes to 41
    // characters.
    static std::string secretOf(const std::string& id) { return "s3cret-of-" + id + "-" + std::string(24, 'k'); }
    // Replaces an existing file. The stream is a temporary, so the text is on disk before the
    // permissions are cut down to reading and writing by the owner.
    void writeSecret(const std::string& id, const std::string& text)
    {
        std::ofstream(m_secrets + "/" + id + ".secret") << text;
        std::filesystem::permissions(m_secrets + "/" + id + ".secret",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    std::vector<std::string> loginBodies()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_loginBodies;
    }

    kitchen_test::ScratchDir m_dir;
    std::string m_secrets;
    // The middle entry has an id that looks like a path and must not be offered, which leaves Anna
    // and Ben.
    std::string m_identitiesBody
        = "{\"data\":[{\"id\":\"100001\",\"name\":\"Anna\"},{\"id\":\"../x\",\"name\":\"Bad\"},"
          "{\"id\":\"100002\",\"name\":\"Ben\"}]}";
    cocos2d::VirtualClock m_clock;
    cocos2d::MainLoop m_loop {m_clock};
    kitchen_test::LoopbackHttpServer m_server;
    std::mutex m_mutex;
    std::vector<std::string> m_loginBodies;
    int m_loginStatus = 200; // what the network answers a login
    // What it answers a shared photo.
    int m_photoStatus = 201;
    std::string m_photoBody = "{\"id\":\"1\"}";
    // Seconds for the Retry-After header; -1 sends none.
    int m_photoRetryAfter = -1;
    std::unique_ptr<HttpSocialClient> m_client;
    // Not owned: it points into m_client.
    ScriptedIdentityPicker* m_picker = nullptr;
    LoginListener m_listener;
};

// The place counts within the list as offered, not as the network sent it. Place 1 is therefore
// 100002, although that entry comes third in the answer, and place 2 is already past the end.
TEST_F(IdentityPickerLogin, ThePickedIdentityOfTheWellFormedListLogsIn)
{
    struct Case {
        const char* name;
        int place;
        bool ok;
        std::string userId;
    } cases[] = {
        {"first", 0, true, "100001"},
        {"second (the malformed one is not offered)", 1, true, "100002"},
        {"cancelled", ScriptedIdentityPicker::kCancel, false, ""},
        {"past the list", 2, false, ""},
    };
    for (const Case& c : cases) {
        m_picker->choose(c.place);
        size_t posts = loginPosts();
        EXPECT_EQ(logIn(), std::make_pair(c.ok, c.userId)) << c.name;
        ASSERT_FALSE(m_picker->offered().empty());
        const auto& offered = m_picker->offered().back();
        ASSERT_EQ(offered.size(), 2u) << c.name;
        EXPECT_EQ(offered[0].name, "Anna");
        // Ben in the second place shows that the malformed entry was left out, not just skipped
        // when chosen.
        EXPECT_EQ(offered[1].id, "100002");
        // A cancel asks the network nothing.
        EXPECT_EQ(loginPosts(), posts + (c.ok ? 1 : 0)) << c.name;
        // Ends the picked identity, so that the next case asks the picker again.
        m_client->logOut();
    }
}

// The number of lists offered tells whether the picker was asked. It is 1 after two logins in a
// row, 2 after a logout and a new login, and stays 2 once an identity has been set, even across
// another logout.
TEST_F(IdentityPickerLogin, APickedIdentityLastsUntilTheLogoutASetOneForEver)
{
    m_picker->choose(1);
    EXPECT_EQ(logIn(), std::make_pair(true, std::string("100002")));
    EXPECT_EQ(logIn().second, "100002");
    EXPECT_EQ(m_picker->offered().size(), 1u) << "logged in again as the picked identity without asking";
    m_client->logOut();
    m_picker->choose(0);
    EXPECT_EQ(logIn().second, "100001");
    EXPECT_EQ(m_picker->offered().size(), 2u);

    m_client->logOut();
    ASSERT_TRUE(m_client->setLoginIdentity("100002"));
    EXPECT_EQ(logIn().second, "100002");
    m_client->logOut();
    EXPECT_EQ(logIn().second, "100002");
    EXPECT_EQ(m_picker->offered().size(), 2u) << "a set identity never asks";
}

// Three ways to end without a login: an empty list, where the picker is not even asked; an answer
// that comes after the shutdown; and a client that was given no picker.
TEST_F(IdentityPickerLogin, NoListNoPickerOrAnAnswerAfterShutdownLogsInNobody)
{
    m_identitiesBody = "{\"data\":[]}";
    m_picker->choose(0);
    EXPECT_FALSE(logIn().first);
    EXPECT_TRUE(m_picker->offered().empty());

    m_identitiesBody = "{\"data\":[{\"id\":\"100001\",\"name\":\"Anna\"}]}";
    // The picker now keeps the question open, which lets the test shut the client down between
    // question and answer.
    m_picker->setHolding(true);
    m_client->logIn();
    ASSERT_TRUE(runUntil([&] { return !m_picker->offered().empty(); }));
    m_client->shutdown();
    EXPECT_TRUE(m_picker->answerHeld());
    // A few more frames give a late login the chance to show up. The count is for the whole test,
    // so 0 covers the empty list too.
    for (int i = 0; i < 5; ++i) m_loop.runFrame();
    EXPECT_EQ(loginPosts(), 0u);

    // Reports to the same listener as the fixture's client, so its failure arrives in the same
    // list.
    HttpSocialClient bare(m_loop, m_server.url("/social"), "");
    size_t before = m_listener.logins.size();
    bare.logIn();
    ASSERT_TRUE(runUntil([&] { return m_listener.logins.size() > before; }));
    EXPECT_FALSE(m_listener.logins.back().first);
    bare.shutdown();
}

TEST_F(IdentityPickerLogin, ALoginProvesTheIdentityWithItsSecretAndNeverLogsIt)
{
    ASSERT_TRUE(m_client->setLoginIdentity("100001"));
    // Googletest allows one capture of stderr at a time, so this one has to be fetched before the
    // loop below starts another.
    testing::internal::CaptureStderr();
    EXPECT_EQ(logIn(), std::make_pair(true, std::string("100001")));
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(loginBodies().size(), 1u);
    // Compared as a whole: the request holds the id and the secret, in this order, and nothing
    // else.
    EXPECT_EQ(loginBodies()[0], "{\"id\":\"100001\",\"secret\":\"" + secretOf("100001") + "\"}");
    EXPECT_EQ(log.find(secretOf("100001")), std::string::npos) << log;
    m_client->logOut();

    // Without a well-formed secret the network is not even asked.
    struct Case {
        const char* name;
        const char* content; // null: no file
    } cases[] = {
        {"no file", nullptr},
        {"empty", ""},
        {"too short", "abc"},
        {"a character no secret has", "0123456789abcdef0123456789abcdef/"},
        {"two lines", "0123456789abcdef0123456789abcdef\nsecond-line-0123456789abcdef0123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file written by SetUp or by the case before, so that "no file" really has
        // none.
        std::filesystem::remove(m_secrets + "/100002.secret");
        if (c.content) writeSecret("100002", c.content);
        ASSERT_TRUE(m_client->setLoginIdentity("100002"));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(logIn().first);
        log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("no secret for the identity '100002'"), std::string::npos) << log;
        // Tells this apart from a secret that the network refused, which has a cause of its own.
        EXPECT_EQ(m_client->loginFailure(), SocialLoginFailure::NoSecret) << "a cause on this computer";
        // Only the long contents are searched for, as a text as short as "abc" might turn up in a
        // log line by chance.
        if (c.content && std::strlen(c.content) >= 32) {
            EXPECT_EQ(log.find(c.content), std::string::npos) << log;
        }
        // Still the one request of the successful login above: none of these cases reached the
        // network.
        EXPECT_EQ(loginBodies().size(), 1u);
    }
    // Blanks around the secret (the line break of the file) are not part of it.
    writeSecret("100002", "  " + secretOf("100002") + "\n");
    EXPECT_TRUE(logIn().first);
    EXPECT_NE(loginBodies().back().find("\"secret\":\"" + secretOf("100002") + "\""), std::string::npos);
}

// A failed login tells its cause by the network's answer: a refused secret, a wait after too many
// tries, an error of the network's own, no answer at all, a cancelled choice.
TEST_F(IdentityPickerLogin, AFailedLoginKeepsItsCause)
{
    struct Case {
        const char* name;
        int status; // the network's answer to the login; 0: the network is not there
        int place;  // the picker's choice
        SocialLoginFailure failure;
    } cases[] = {
        {"a refused secret", 401, 0, SocialLoginFailure::Refused},
        {"too many tries", 429, 0, SocialLoginFailure::TooManyTries},
        {"an error of the network", 500, 0, SocialLoginFailure::ServiceError},
        {"the network is not there", 0, 0, SocialLoginFailure::Unreachable},
        {"a cancelled choice", 200, ScriptedIdentityPicker::kCancel, SocialLoginFailure::Cancelled},
        {"a login that went through", 200, 0, SocialLoginFailure::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The status 0 of the missing network is stored as well but never sent, as that case
            // talks to another address.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_loginStatus = c.status;
        }
        m_picker->choose(c.place);
        std::unique_ptr<HttpSocialClient> gone;
        // Points at the client under test in this case: the fixture's own, or the one made for the
        // missing network.
        HttpSocialClient* client = m_client.get();
        if (c.status == 0) {
            // A port nobody listens on: the server of this test, stopped.
            kitchen_test::LoopbackHttpServer closed;
            closed.start();
            std::string url = closed.url("/social");
            gone = std::make_unique<HttpSocialClient>(m_loop, url, "");
            gone->setSecretFolder(m_secrets);
            // This client has no picker, so its identity is set directly. It also has a valid
            // secret, so the failure can only come from the network.
            gone->setLoginIdentity("100001");
            client = gone.get();
        }
        size_t before = m_listener.logins.size();
        client->logIn();
        ASSERT_TRUE(runUntil([&] { return m_listener.logins.size() > before; }));
        EXPECT_EQ(m_listener.logins.back().first, c.failure == SocialLoginFailure::None);
        // The last case follows five failures, the cancelled one on the same client, so it also
        // shows that a login that goes through clears the cause.
        EXPECT_EQ(client->loginFailure(), c.failure);
        if (gone) gone->shutdown();
        // Forgets the identity picked in this case; otherwise the next login would reuse it and a
        // cancel could not happen.
        m_client->logOut();
    }
}

} // namespace

namespace {

// A shared photo the network refuses tells the game why before its outcome: the cause from
// the answer's status and code, the wait from its Retry-After; a photo taken tells nothing.
TEST_F(IdentityPickerLogin, ARefusedPhotoShareTellsItsCauseAndWait)
{
    // The sharing needs a logged-in client, so one login comes first, with the route's default
    // status.
    m_picker->choose(0);
    ASSERT_TRUE(logIn().first);
    struct Case {
        int status;
        std::string body;
        int retryAfter;
        UploadRefusal::Cause cause;
        // The wait the game is told, in seconds; -1 when the answer named none.
        int wait;
    };
    // The two answers with status 503 differ only in their code: one names check_unavailable, the
    // other has no code and counts as busy. The status alone would not tell them apart.
    const Case cases[] = {
        {503, "{\"error\":{\"message\":\"uploads cannot be checked here\",\"code\":\"check_unavailable\"}}", 120,
         UploadRefusal::Cause::CheckUnavailable, 120},
        {503, "{\"error\":{\"message\":\"busy\"}}", 30, UploadRefusal::Cause::Busy, 30},
        {413, "{\"error\":{\"message\":\"pictures are at most 4096x4096\",\"code\":\"too_large\"}}", -1,
         UploadRefusal::Cause::TooLarge, -1},
        {400, "{\"error\":{\"message\":\"not a picture\",\"code\":\"unreadable\"}}", -1,
         UploadRefusal::Cause::Unreadable, -1},
        {201, "{\"id\":\"7\"}", -1, UploadRefusal::Cause::None, -1},
    };
    // Begins like a PNG but holds no real picture. That is enough, as the route answers by
    // m_photoStatus without looking at the body.
    const std::string png = "\x89PNG\r\n\x1a\n-picture-";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        {
            // Status, body and wait change under one lock, so a request sees the answer of a
            // single case.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_photoStatus = c.status;
            m_photoBody = c.body;
            m_photoRetryAfter = c.retryAfter;
        }
        const size_t shares = m_listener.shares.size(), refusals = m_listener.refusals.size();
        m_client->sharePhoto(png, "image/png", "Kitchen", "https://example.invalid/kitchen");
        // Waits only for the outcome and then checks the refusal without a further wait. That
        // works because the refusal has to be told first; if the order were turned round, the
        // count below would be one short.
        ASSERT_TRUE(runUntil([&] { return m_listener.shares.size() > shares; }));
        const bool refused = c.cause != UploadRefusal::Cause::None;
        EXPECT_EQ(m_listener.shares.back(), std::make_pair(true, !refused));
        // Asserted because the last refusal is read next. For the accepted photo the count must
        // not have moved.
        ASSERT_EQ(m_listener.refusals.size(), refusals + (refused ? 1 : 0));
        if (!refused) continue;
        EXPECT_EQ(m_listener.refusals.back().cause(), c.cause);
        EXPECT_EQ(m_listener.refusals.back().retryAfter(), c.wait);
    }
}

} // namespace
