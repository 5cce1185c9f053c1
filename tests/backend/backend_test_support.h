#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "data/remote_records_test_support.h"
#include "network/CurlTransfer.h"
#include "online/ParseCloudStore.h"
#include "platform/clients/SocialSecretFile.h"
#include "platform/cloud/ParseClient.h"
#include "support/LoopWait.h"

namespace backend_test {

// How to reach the backend that CTest started (scripts/backend writes backend.json into
// its folder, KITCHEN_BACKEND_DIR).
struct Backend {
    std::string server; // ".../parse/"
    std::string webService;
    std::string social; // the local social network, ".../social"
    std::string applicationId;
    std::string clientKey;
    std::string masterKey;
    bool testHooks = false;

    kitchen::CloudClientConfiguration configuration() const { return {applicationId, clientKey, server}; }
};

inline std::string memberText(const rapidjson::Value& v, const char* name)
{
    auto it = v.IsObject() ? v.FindMember(name) : rapidjson::Value::ConstMemberIterator();
    return v.IsObject() && it != v.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

// Null with the reason when there is no backend to test against.
inline std::unique_ptr<Backend> loadBackend(std::string& why)
{
    const char* dir = std::getenv("KITCHEN_BACKEND_DIR");
    if (!dir || !*dir) {
        why = "KITCHEN_BACKEND_DIR is not set";
        return nullptr;
    }
    std::ifstream in(std::string(dir) + "/backend.json");
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document json;
    json.Parse(text.str().c_str());
    if (!in || json.HasParseError() || !json.IsObject()) {
        why = std::string("no backend.json in ") + dir + " (is the backend running? scripts/backend start)";
        return nullptr;
    }
    auto b = std::make_unique<Backend>();
    b->server = memberText(json, "server");
    b->webService = memberText(json, "webService");
    b->social = memberText(json, "social");
    b->applicationId = memberText(json, "applicationId");
    b->clientKey = memberText(json, "clientKey");
    b->masterKey = memberText(json, "masterKey");
    b->testHooks = json.HasMember("testHooks") && json["testHooks"].IsBool() && json["testHooks"].GetBool();
    return b;
}

inline std::string toJson(const rapidjson::Value& v)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    v.Accept(writer);
    return buffer.GetString();
}

// A signed-up player of the social network: a fresh social id with its secret and a token
// given out for it.
struct Player {
    std::string socialId;
    std::string token;
    std::string secret; // what the game logs in with, kept where the game reads it
    std::string owner() const { return "fb" + socialId; }
};

// A request with the master key, as the maker's tools make them; the answer's JSON.
inline rapidjson::Document adminRequest(const Backend& backend, const std::string& method, const std::string& path,
                                        const std::string& body = "", int* status = nullptr)
{
    cocos2d::extension::CurlTransfer::Request r;
    r.method = method;
    r.url = path.rfind("/api/", 0) == 0 ? backend.webService + path : backend.server + path;
    r.headers = {"X-Parse-Application-Id: " + backend.applicationId, "X-Parse-Master-Key: " + backend.masterKey,
                 "Content-Type: application/json"};
    r.body.assign(body.begin(), body.end());
    r.timeout = 20;
    cocos2d::extension::CurlTransfer::Result result = cocos2d::extension::CurlTransfer::perform(r);
    if (status) *status = result.status;
    rapidjson::Document json;
    json.Parse(std::string(result.body.begin(), result.body.end()).c_str());
    if (json.HasParseError()) json.SetObject();
    return json;
}

// The folder where the player's social secrets are kept (<id>.secret), as the game finds
// it; the backend tests run with XDG_CONFIG_HOME set to a folder of their own.
inline std::string secretFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    return config && *config ? std::string(config) + "/kitchen/social" : "";
}

// The secret `scripts/backend` gave an identity of the fixed cast, "" when there is none.
inline std::string secretOf(const std::string& socialId)
{
    std::ifstream in(secretFolder() + "/" + socialId + ".secret");
    std::string secret;
    std::getline(in, secret);
    return secret;
}

inline std::mt19937_64& randomEngine()
{
    static std::mt19937_64 random {std::random_device {}()};
    return random;
}

inline std::string randomText(size_t length)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    for (size_t i = 0; i < length; ++i) text += alphabet[randomEngine()() % 64];
    return text;
}

// A fresh identity of the social network (random id, secret and token) that the backend
// accepts, with its secret in the player's secret folder as `scripts/backend
// add-identity` leaves it; with a name, the name its friends see. A token lifetime in
// seconds (0: the network's usual one).
inline Player addIdentity(const Backend& backend, const std::string& name, int tokenSeconds = 0)
{
    Player p;
    p.socialId = "9" + std::to_string(randomEngine()() % 100000000000000ULL);
    p.secret = randomText(43);
    p.token = "token-" + randomText(32);
    std::string body = "{\"id\":\"" + p.socialId + "\",\"secret\":\"" + p.secret + "\",\"token\":\"" + p.token + "\"";
    if (!name.empty()) body += ",\"name\":\"" + name + "\"";
    if (tokenSeconds > 0) body += ",\"tokenSeconds\":" + std::to_string(tokenSeconds);
    int status = 0;
    adminRequest(backend, "POST", "/api/test/identities", body + "}", &status);
    EXPECT_EQ(status, 201) << "registering a test identity failed";
    if (!secretFolder().empty()) {
        std::filesystem::create_directories(secretFolder());
        std::string file = secretFolder() + "/" + p.socialId + ".secret";
        std::ofstream(file) << p.secret << "\n";
        std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    return p;
}

// One answer of the backend: status, body, the body as JSON (an empty object when it is
// none) and which server process gave it (the test hooks' "X-Kitchen-Worker" header).
struct Answer {
    int status = 0;
    std::string body;
    rapidjson::Document json;
    std::string worker;
};

inline Answer toAnswer(const cocos2d::extension::CurlTransfer::Result& result)
{
    Answer a;
    a.status = result.status;
    a.body.assign(result.body.begin(), result.body.end());
    a.json.Parse(a.body.c_str());
    if (a.json.HasParseError()) a.json.SetObject();
    std::string header(result.header.begin(), result.header.end());
    for (size_t at = 0; (at = header.find('\n', at)) != std::string::npos;) {
        ++at;
        const std::string name = "x-kitchen-worker:";
        std::string line = header.substr(at, header.find('\n', at) - at);
        std::string lower = line;
        for (char& c : lower) c = (char)std::tolower((unsigned char)c);
        if (lower.rfind(name, 0) == 0) {
            a.worker = line.substr(name.size());
            a.worker.erase(0, a.worker.find_first_not_of(' '));
            a.worker.erase(a.worker.find_last_not_of(" \r") + 1);
        }
    }
    return a;
}

// A call to the social network (paths under ".../social"), with a Bearer token when one
// is given.
inline Answer socialCall(const Backend& backend, const std::string& method, const std::string& path,
                         const std::string& token = "", const std::string& body = "",
                         const std::string& contentType = "application/json")
{
    cocos2d::extension::CurlTransfer::Request r;
    r.method = method;
    r.url = backend.social + path;
    r.headers = {"Content-Type: " + contentType};
    if (!token.empty()) r.headers.push_back("Authorization: Bearer " + token);
    r.body.assign(body.begin(), body.end());
    r.timeout = 20;
    return toAnswer(cocos2d::extension::CurlTransfer::perform(r));
}

// A cloud request as the game makes it (paths under ".../parse/"), with a session when one
// is given.
inline Answer cloudCall(const Backend& backend, const std::string& method, const std::string& path,
                        const std::string& session = "", const std::string& body = "")
{
    cocos2d::extension::CurlTransfer::Request r;
    r.method = method;
    r.url = backend.server + path;
    r.headers = {"X-Parse-Application-Id: " + backend.applicationId, "X-Parse-Client-Key: " + backend.clientKey,
                 "Content-Type: application/json", "X-Parse-Revocable-Session: 1"};
    if (!session.empty()) r.headers.push_back("X-Parse-Session-Token: " + session);
    r.body.assign(body.begin(), body.end());
    r.timeout = 20;
    return toAnswer(cocos2d::extension::CurlTransfer::perform(r));
}

// Signs the player in to the cloud with their social token; the session, "" on failure.
inline std::string cloudSession(const Backend& backend, const std::string& socialId, const std::string& token)
{
    Answer a = cloudCall(backend, "POST", "users", "",
                         "{\"authData\":{\"social\":{\"id\":\"" + socialId + "\",\"access_token\":\"" + token + "\"}}}");
    return memberText(a.json, "sessionToken");
}

// Logs the identity in with its secret; the access token, "" when refused.
inline std::string socialLogIn(const Backend& backend, const std::string& socialId, const std::string& secret)
{
    Answer a = socialCall(backend, "POST", "/login", "", "{\"id\":\"" + socialId + "\",\"secret\":\"" + secret + "\"}");
    return a.status == 200 ? memberText(a.json, "access_token") : "";
}

// Makes two identities friends on the social network; whether it was accepted.
inline bool addFriendship(const Backend& backend, const std::string& a, const std::string& b)
{
    int status = 0;
    adminRequest(backend, "POST", "/api/test/friendships", "{\"a\":\"" + a + "\",\"b\":\"" + b + "\"}", &status);
    return status == 201;
}

// For a live fixture's SetUp: fails the test when the local backend is not running, else
// loads the backend's settings into `backend`. (scripts/test leaves the backend tests out
// altogether with KITCHEN_BACKEND_TESTS=0.)
#define KITCHEN_LOAD_BACKEND(backend)                        \
    do {                                                     \
        std::string why_;                                    \
        (backend) = backend_test::loadBackend(why_);         \
        ASSERT_TRUE(backend) << why_;                        \
    } while (0)

// Tests against the live backend. Every test has fresh players (random social ids), so
// runs never see each other's objects. The records' clock is virtual; network answers
// come in real time, so waits loop frames until the answer is there or a deadline passes.
class BackendTest : public records_test::RemoteRecordsTest {
protected:
    void SetUp() override
    {
        KITCHEN_LOAD_BACKEND(m_backend);
        ASSERT_TRUE(m_backend->testHooks) << "the backend runs without test hooks (KITCHEN_TEST_HOOKS=1)";
        records_test::RemoteRecordsTest::SetUp();
        CloudObjectStore::setShared(nullptr);
    }

    void TearDown() override
    {
        if (!m_backend) return;
        CloudObjectStore::setShared(nullptr);
        // Answers still on their way must not outlive the records.
        for (auto& client : m_clients) client->shutdown(0);
        m_stores.clear();
        records_test::RemoteRecordsTest::TearDown();
        m_clients.clear();
    }

    const Backend& backend() const { return *m_backend; }

    // A client as one device runs it, with its own session file.
    kitchen::ParseClient& newClient()
    {
        std::string file = m_dir + "/session-" + std::to_string(m_clients.size()) + ".json";
        m_clients.push_back(std::make_unique<kitchen::ParseClient>(m_loop, file));
        m_clients.back()->initialize(m_backend->configuration());
        return *m_clients.back();
    }
    ParseCloudStore& storeOf(kitchen::ParseClient& client)
    {
        m_stores.push_back(std::make_unique<ParseCloudStore>(client));
        return *m_stores.back();
    }

    // Runs frames until done() holds or the wall-clock limit passes; whether it held.
    bool waitFor(const std::function<bool()>& done, double seconds = 60)
    {
        return kitchen_test::runFramesUntil(m_loop, done, std::chrono::duration<double>(seconds),
                                            std::chrono::milliseconds(2));
    }

    // A request with the master key, as the maker's tools make them; the answer's JSON.
    rapidjson::Document admin(const std::string& method, const std::string& path, const std::string& body = "",
                              int* status = nullptr)
    {
        return adminRequest(*m_backend, method, path, body, status);
    }

    // A new player the backend accepts.
    Player newPlayer() { return addIdentity(*m_backend, ""); }

    // Signs the client in as the player; the cloud user id, "" on failure.
    std::string logIn(kitchen::ParseClient& client, const Player& player)
    {
        bool answered = false;
        int error = -1;
        std::string userId;
        client.logInWithSocialIdentity(player.socialId, player.token, [&](int e, const std::string& id) {
            answered = true;
            error = e;
            userId = id;
        });
        EXPECT_TRUE(waitFor([&] { return answered; })) << "no answer to the login";
        EXPECT_EQ(error, 0) << "login of " << player.socialId;
        return userId;
    }

    // Every object of the class with that owner, as the master key sees them.
    rapidjson::Document objectsOf(const std::string& className, const std::string& owner)
    {
        return admin("GET", "classes/" + className + "?where=%7B%22owner%22%3A%22" + owner + "%22%7D");
    }
    size_t countOf(const std::string& className, const std::string& owner)
    {
        rapidjson::Document d = objectsOf(className, owner);
        return d.HasMember("results") && d["results"].IsArray() ? d["results"].Size() : 0;
    }

    std::unique_ptr<Backend> m_backend;
    std::vector<std::unique_ptr<kitchen::ParseClient>> m_clients;
    std::vector<std::unique_ptr<ParseCloudStore>> m_stores;
};

} // namespace backend_test
