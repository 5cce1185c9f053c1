#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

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

// A signed-up player of the social network: a fresh social id with its token.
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

// A fresh identity of the social network (random id, token and secret) that the backend
// accepts; with a name, the name its friends see. Its secret is kept as
// `scripts/backend add-identity` keeps it, in the social folder of $XDG_CONFIG_HOME (the
// backend tests' own), where the game's social client reads it.
inline Player addIdentity(const Backend& backend, const std::string& name)
{
    static std::mt19937_64 random {std::random_device {}()};
    Player p;
    p.socialId = "9" + std::to_string(random() % 100000000000000ULL);
    p.token = "token-" + std::to_string(random());
    char hex[17];
    for (int i = 0; i < 3; ++i) {
        std::snprintf(hex, sizeof hex, "%016llx", (unsigned long long)random());
        p.secret += hex;
    }
    std::string folder = kitchen::SocialSecretFile::defaultFolder();
    std::filesystem::create_directories(folder);
    std::string file = folder + "/" + p.socialId + ".secret";
    std::ofstream(file) << p.secret << "\n";
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::string body = "{\"id\":\"" + p.socialId + "\",\"token\":\"" + p.token + "\",\"secret\":\"" + p.secret + "\"";
    if (!name.empty()) body += ",\"name\":\"" + name + "\"";
    int status = 0;
    adminRequest(backend, "POST", "/api/test/identities", body + "}", &status);
    EXPECT_EQ(status, 201) << "registering a test identity failed";
    return p;
}

// Makes two identities friends on the social network; whether it was accepted.
inline bool addFriendship(const Backend& backend, const std::string& a, const std::string& b)
{
    int status = 0;
    adminRequest(backend, "POST", "/api/test/friendships", "{\"a\":\"" + a + "\",\"b\":\"" + b + "\"}", &status);
    return status == 201;
}

// For a live fixture's SetUp: skips the test when the backend tests are switched off
// (KITCHEN_BACKEND_TESTS=0), fails it when the local backend is not running, else loads the
// backend's settings into `backend`.
#define KITCHEN_LOAD_BACKEND_OR_SKIP(backend)                                   \
    do {                                                                        \
        const char* enabled_ = std::getenv("KITCHEN_BACKEND_TESTS");            \
        if (enabled_ && std::string(enabled_) == "0")                           \
            GTEST_SKIP() << "backend tests disabled (KITCHEN_BACKEND_TESTS=0)"; \
        std::string why_;                                                       \
        (backend) = backend_test::loadBackend(why_);                            \
        ASSERT_TRUE(backend) << why_;                                           \
    } while (0)

// Tests against the live backend. Every test has fresh players (random social ids), so
// runs never see each other's objects. The records' clock is virtual; network answers
// come in real time, so waits loop frames until the answer is there or a deadline passes.
class BackendTest : public records_test::RemoteRecordsTest {
protected:
    void SetUp() override
    {
        KITCHEN_LOAD_BACKEND_OR_SKIP(m_backend);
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
    bool waitFor(const std::function<bool()>& done, double seconds = 20)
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
