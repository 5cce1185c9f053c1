#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/clients/CloudClient.h"
#include "platform/net/HttpWorker.h"

namespace cocos2d {
class MainQueue;
}

namespace kitchen {

// The cloud client for a Parse server, over its REST interface: users signed in with the
// social identity, class queries, objects created, updated (only what changed, removals
// as delete operations) and deleted, each with its access list. Requests go out one after
// another in the order they were made; every answer arrives later on the main loop, never
// from inside the call that asked.
//
// The session (user id and token) is kept in a file readable by the owner only and is
// never logged; it is used again at the next launch when the file names the same server
// and application. A server answer "invalid session token" (209) ends the session: the
// file is removed and the session-ended handler runs.
//
// Answers carry Parse's error codes; the client adds its own mapping: no connection or a
// server that did not answer gives 100, a rate limit (HTTP 429) gives 155, any other
// failure without a code gives 1, an object nested deeper than the client reads back is
// not sent and gives 107, and a reply that is no JSON object (or is nested too deeply or is
// too long to read) gives 1. A reply larger than the client reads (the backend keeps
// nothing that large, but it may have kept it before it knew better) gives 116, as does a
// body larger than the backend takes, which is not sent. A first-match query under the cache-then-network policy
// answers twice: from the local cache (120 when nothing is cached), then from the network
// (101 when nothing matches); a network answer with an object caches it, one without a
// match forgets the cached copy, a failed one leaves the cache alone. The cache lives as
// long as the client.
//
// Main thread only. The client must be shut down (or destroyed) before its main loop.
class ParseClient : public CloudClient {
public:
    static constexpr int kErrorInternal = 1;
    static constexpr int kErrorObjectNotFound = 101;
    static constexpr int kErrorInvalidJson = 107;
    static constexpr int kErrorObjectTooLarge = 116;
    static constexpr int kErrorCacheMiss = 120;
    static constexpr int kErrorRequestLimitExceeded = 155;
    static constexpr int kErrorInvalidSessionToken = 209;

    // The provider name of the game's social identity in a user's auth data.
    static constexpr const char* kSocialProvider = "social";
    // The saved session is a few short fields.
    static constexpr size_t kMaxSessionFileBytes = 64 * 1024;
    // The largest body the backend takes: a record of 1 MiB and the request's own fields.
    static constexpr size_t kMaxBodyBytes = (1024 + 64) * 1024;

    // Found objects (a JSON array of Parse objects; empty on error).
    using ObjectsCallback = std::function<void(int error, const rapidjson::Value& objects)>;
    // One answer of a first-match query: the object, or null with an error code.
    using ObjectCallback = std::function<void(int error, const rapidjson::Value* object)>;
    // The object's id on success.
    using SaveCallback = std::function<void(int error, const std::string& objectId)>;
    using DoneCallback = std::function<void(int error)>;

    // sessionFile: where the session is kept between launches ("" keeps it in memory only).
    // transport: how requests travel (libcurl when empty).
    ParseClient(cocos2d::MainQueue& loop, std::string sessionFile, HttpWorker::Transport transport = {});
    ~ParseClient() override;

    // --- CloudClient ---
    // The server address ends with "/parse/". An incomplete configuration leaves the
    // client offline: every request then answers 100.
    void initialize(const CloudClientConfiguration& configuration) override;
    // Sessions are always revocable: logins ask for them.
    void enableRevocableSessionInBackground() override {}
    // Restores the session kept from an earlier launch.
    void initializeSocialLogin(const LaunchOptions& options) override;
    bool setInstallationDeviceToken(const std::string& token) override;
    void saveInstallationInBackground() override;
    void logInWithSocialIdentity(const std::string& socialUserId, const std::string& accessToken,
                                 LoginCallback done) override;
    void logOut() override;
    std::string currentUserId() const override { return m_userId; }
    void setSessionEndedHandler(std::function<void()> handler) override { m_sessionEnded = std::move(handler); }
    void shutdown(double flushSeconds) override;

    bool isConfigured() const { return m_configuration.isComplete(); }

    // --- objects ---
    // Objects of the class matching the where clause (a JSON object of constraints), at
    // most limit of them (1 to 1000). With keys (comma separated), only those fields come
    // back beside the id, the times and the access list.
    void findObjects(const std::string& className, const rapidjson::Value& where, int limit, ObjectsCallback done,
                     const std::string& keys = "");
    // The first match, answered from the cache, then from the network.
    void findFirstCacheThenNetwork(const std::string& className, const rapidjson::Value& where, ObjectCallback done);
    // fields: a JSON object of the new object's values, "ACL" included.
    void createObject(const std::string& className, const rapidjson::Value& fields, SaveCallback done);
    // changes: a JSON object of the values to set; {"__op": "Delete"} removes a key.
    void updateObject(const std::string& className, const std::string& objectId, const rapidjson::Value& changes,
                      SaveCallback done);
    void deleteObject(const std::string& className, const std::string& objectId, DoneCallback done);

    size_t cachedQueryCount() const { return m_queryCache.size(); }
    // Requests sent whose answer has not arrived.
    size_t pendingCount() const { return m_worker ? m_worker->pendingCount() : 0; }

    // The error code of a server answer (see the class comment).
    static int errorOf(const HttpWorker::Response& response);

private:
    struct Answer {
        int error = 0;
        rapidjson::Document body;
    };
    using AnswerCallback = std::function<void(Answer& answer)>;

    void send(const std::string& method, const std::string& path, const std::string& body, AnswerCallback done,
              ReplyKind kind = ReplyKind::Ack, bool revocableSession = false);
    void answerLater(int error, AnswerCallback done);
    void onAnswer(const HttpWorker::Response& response, const std::string& token, const std::string& what,
                  ReplyKind kind, const AnswerCallback& done);
    void endSession();
    void loadSessionFile();
    void saveSessionFile() const;
    // Compact JSON; "" for a value nested deeper than the readers accept.
    static std::string toJson(const rapidjson::Value& value);
    // A request body: false, with done answered 107 later, for a value too deep to send.
    bool bodyOf(const rapidjson::Value& value, const std::string& what, std::string& text, AnswerCallback& done);

    cocos2d::MainQueue& m_loop;
    std::string m_sessionFile;
    std::unique_ptr<HttpWorker> m_worker;
    CloudClientConfiguration m_configuration;
    std::string m_userId;
    std::string m_sessionToken; // secret: never logged
    std::string m_installationId;
    std::string m_deviceToken;
    std::function<void()> m_sessionEnded;
    // Cache of first-match queries: query key -> the object's JSON.
    std::map<std::string, std::string> m_queryCache;
    // Set while the client lives; answers posted for a destroyed client check it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace kitchen
