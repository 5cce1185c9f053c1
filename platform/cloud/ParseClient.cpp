/*
 * Turns cloud operations into REST requests and their replies into callbacks. Each operation
 * builds a path and a JSON body and passes them to send, which adds the headers and queues the
 * request on the worker; onAnswer later maps the reply to an error code, parses it and calls the
 * operation's own callback. The session token is shared state: logins and the session file set it,
 * send attaches it, and a logout or a refused token clears it. initialize must run before
 * initializeSocialLogin, because the saved session is compared with the configuration. A shared
 * alive flag stops late callbacks from touching a client that is gone.
 */
#include "platform/cloud/ParseClient.h"
#include "base/CCLogPriority.h"

#include <algorithm>
#include <random>

#include "base/ccMacros.h"
#include "loop/MainQueue.h"
#include "platform/CCFileUtils.h"
#include "platform/net/UrlEncoding.h"
#include "platform/settings/SettingKeys.h"
#include "platform/settings/Settings.h"
#include "support/JsonText.h"

namespace kitchen {

namespace {

// Static, so the reference handed to a callback on an error does not point to a temporary.
const rapidjson::Value& emptyArray()
{
    static const rapidjson::Value empty(rapidjson::kArrayType);
    return empty;
}

// A missing member, one of another type and a value that is no object all give "", so callers need
// a single test for empty.
std::string stringMember(const rapidjson::Value& object, const char* name)
{
    if (!object.IsObject()) return "";
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

// Two digits a byte, high half first: 167 gives 10 and 7, so "a7". 16 bytes make 32 characters.
std::string randomHex(size_t bytes)
{
    static const char kHex[] = "0123456789abcdef";
    std::random_device device;
    std::string out;
    for (size_t i = 0; i < bytes; ++i) {
        unsigned int b = device() & 0xffu;
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

} // namespace

ParseClient::ParseClient(cocos2d::MainQueue& loop, std::string sessionFile, HttpWorker::Transport transport) :
    m_loop(loop), m_sessionFile(std::move(sessionFile)),
    m_worker(std::make_unique<HttpWorker>(loop, std::move(transport)))
{
}

// Queued callbacks hold their own copy of the flag's pointer, so they can still read it after the
// client is destroyed.
ParseClient::~ParseClient()
{
    shutdown(0);
    *m_alive = false;
}

void ParseClient::initialize(const CloudClientConfiguration& configuration)
{
    m_configuration = configuration;
    // send joins server and path without a separator, so the slash has to be there.
    if (!m_configuration.server.empty() && m_configuration.server.back() != '/') m_configuration.server += '/';
}

void ParseClient::initializeSocialLogin(const LaunchOptions&) { loadSessionFile(); }

void ParseClient::shutdown(double flushSeconds)
{
    // The flag falls only after the worker's shutdown, so a callback run during it still passes
    // the alive check. Nothing raises the flag again: from then on send returns without calling
    // done.
    if (m_worker) m_worker->shutdown(flushSeconds);
    *m_alive = false;
}

// The result of the write is dropped here, so a caller cannot tell a refusal from the text alone;
// bodyOf is the variant that reports it.
std::string ParseClient::toJson(const rapidjson::Value& value)
{
    std::string text;
    cocos2d::JsonText::write(value, text);
    return text;
}

// On a refusal done has been moved into the posted answer, so the caller must return without using
// it. A body of exactly kMaxBodyBytes, 1088 * 1024 = 1114112 bytes, still passes.
bool ParseClient::bodyOf(const rapidjson::Value& value, const std::string& what, std::string& text,
                         AnswerCallback& done)
{
    if (!cocos2d::JsonText::write(value, text)) {
        // The server's answer would be nested deeper than this client reads back.
        CCLOG("cloud: %s is refused: nested deeper than %d levels", what.c_str(), cocos2d::JsonText::kMaxDepth);
        answerLater(kErrorInvalidJson, std::move(done));
        return false;
    }
    if (text.size() > kMaxBodyBytes) {
        CCLOG("cloud: %s is refused: %zu bytes, more than the %zu the backend takes", what.c_str(), text.size(),
              kMaxBodyBytes);
        answerLater(kErrorObjectTooLarge, std::move(done));
        return false;
    }
    return true;
}

// The order of the tests decides the code. A 429 gives 155 whatever its body says, while for other
// failures a code in the body comes before the status: 404 with code 101 gives 101, 503 with an
// HTML page gives 100, and 404 without a code gives 1. A code of 0 in a failed reply is passed
// over, since it would read as success.
int ParseClient::errorOf(const HttpWorker::Response& response)
{
    if (response.tooLarge) return kErrorObjectTooLarge;
    if (!response.completed) return kErrorConnectionFailed;
    if (response.status == 429) return kErrorRequestLimitExceeded;
    if (response.status >= 200 && response.status <= 299) return 0;
    rapidjson::Document body;
    std::string why;
    if (cocos2d::JsonText::parse(body, response.body, why) && body.IsObject()) {
        auto it = body.FindMember("code");
        if (it != body.MemberEnd() && it->value.IsInt() && it->value.GetInt() != 0) return it->value.GetInt();
    }
    // A proxy in front of a server that is down.
    if (response.status == 502 || response.status == 503 || response.status == 504) return kErrorConnectionFailed;
    return kErrorInternal;
}

void ParseClient::answerLater(int error, AnswerCallback done)
{
    // Posting keeps done from running inside the call that asked.
    m_loop.post([alive = m_alive, error, done = std::move(done)] {
        if (!*alive) return;
        Answer answer;
        answer.error = error;
        // Callbacks look up members without checking the type, so even a made-up answer needs an
        // object as its body.
        answer.body.SetObject();
        done(answer);
    });
}

// Without a complete configuration done gets its error on a later turn of the loop. The request
// takes copies of the token and the ids, so changing them afterwards does not affect what was
// queued.
void ParseClient::send(const std::string& method, const std::string& path, const std::string& body, AnswerCallback done,
                       ReplyKind kind, bool revocableSession)
{
    if (!*m_alive) return;
    if (!isConfigured()) {
        answerLater(kErrorConnectionFailed, std::move(done));
        return;
    }
    HttpWorker::Request request;
    request.method = method;
    request.url = m_configuration.server + path;
    request.headers = {"X-Parse-Application-Id: " + m_configuration.applicationId,
                       "X-Parse-Client-Key: " + m_configuration.clientKey, "Content-Type: application/json"};
    if (!m_sessionToken.empty()) request.headers.push_back("X-Parse-Session-Token: " + m_sessionToken);
    if (!m_installationId.empty()) request.headers.push_back("X-Parse-Installation-Id: " + m_installationId);
    if (revocableSession) request.headers.push_back("X-Parse-Revocable-Session: 1");
    request.body = body;
    request.kind = kind;
    // What a log line may show: the method and the path without its query.
    std::string what = method + " " + path.substr(0, path.find('?'));
    // The token is captured as it was when the request was made, so that onAnswer can tell whether
    // that session is still the current one. The flag is tested before this is used.
    m_worker->send(std::move(request),
                   [this, alive = m_alive, token = m_sessionToken, what, kind,
                    done = std::move(done)](const HttpWorker::Response& response) {
                       if (*alive) onAnswer(response, token, what, kind, done);
                   });
}

void ParseClient::onAnswer(const HttpWorker::Response& response, const std::string& token, const std::string& what,
                           ReplyKind kind, const AnswerCallback& done)
{
    Answer answer;
    answer.error = errorOf(response);
    std::string why;
    // A reply that is no JSON object turns a success into error 1, but a failure keeps the code
    // errorOf found. Either way the callback gets an object.
    if (!cocos2d::JsonText::parse(answer.body, response.body, why) || !answer.body.IsObject()) {
        answer.body.SetObject();
        if (answer.error == 0) answer.error = kErrorInternal;
    }
    // A server can also send this code itself, in a reply of normal size; tooLarge tells the two
    // apart for the log.
    if (answer.error == kErrorObjectTooLarge && response.tooLarge) {
        CCLOG("cloud: the answer to %s is larger than the %zu bytes the game reads and is refused", what.c_str(),
              replyLimit(kind));
    } else if (answer.error != 0) {
        CCLOG("cloud: %s failed (error %d)", what.c_str(), answer.error);
        // Only the session that made the request ends; a newer login stays.
        if (answer.error == kErrorInvalidSessionToken && !token.empty() && token == m_sessionToken) endSession();
    }
    done(answer);
}

// --- session ---------------------------------------------------------------------------------

void ParseClient::logInWithSocialIdentity(const std::string& socialUserId, const std::string& accessToken,
                                          LoginCallback done)
{
    rapidjson::Document body(rapidjson::kObjectType);
    auto& a = body.GetAllocator();
    rapidjson::Value identity(rapidjson::kObjectType);
    identity.AddMember("id", rapidjson::Value(socialUserId.c_str(), a), a);
    identity.AddMember("access_token", rapidjson::Value(accessToken.c_str(), a), a);
    // The finished body is {"authData":{"social":{"id":...,"access_token":...}}}. AddMember moves
    // its value, so identity and authData are null once added.
    rapidjson::Value authData(rapidjson::kObjectType);
    authData.AddMember(rapidjson::StringRef(kSocialProvider), identity, a);
    body.AddMember("authData", authData, a);
    // A login replaces any earlier session.
    m_sessionToken.clear();
    // Both fields are emptied before send, which would otherwise attach the old session's token to
    // the login.
    m_userId.clear();
    send(
        "POST", "users", toJson(body),
        [this, done = std::move(done)](Answer& answer) {
            std::string userId = stringMember(answer.body, "objectId");
            std::string token = stringMember(answer.body, "sessionToken");
            // A success without a user id or a token cannot start a session, so it counts as a
            // failure and nothing is stored.
            if (answer.error == 0 && (userId.empty() || token.empty())) answer.error = kErrorInternal;
            if (answer.error == 0) {
                m_userId = userId;
                m_sessionToken = token;
                saveSessionFile();
            }
            if (done) done(answer.error, answer.error == 0 ? userId : "");
        },
        ReplyKind::Ack, true);
}

void ParseClient::logOut()
{
    // Must come before the clearing, as send reads the token for the header. The answer is
    // ignored, and the player is signed out here whether or not the server hears of it.
    if (!m_sessionToken.empty()) send("POST", "logout", "{}", [](Answer&) {});
    m_sessionToken.clear();
    m_userId.clear();
    saveSessionFile();
}

// The handler runs last, so it finds the user id already empty and the file rewritten. onAnswer
// calls this before the request's own callback, which therefore also sees a signed-out client.
void ParseClient::endSession()
{
    m_sessionToken.clear();
    m_userId.clear();
    saveSessionFile();
    cocos2d::CCLogInfo("cloud: the server ended the session; signed out");
    if (m_sessionEnded) m_sessionEnded();
}

// A file that is missing, too long or damaged is no error for the caller: the client just stays
// signed out.
void ParseClient::loadSessionFile()
{
    cocos2d::CCFileUtils* files = cocos2d::CCFileUtils::sharedFileUtils();
    if (m_sessionFile.empty() || !files->isFileExist(m_sessionFile)) return;
    std::string text, error;
    if (!cocos2d::JsonText::readFile(m_sessionFile, text, error, kMaxSessionFileBytes)) {
        CCLOG("cloud: the saved session is ignored: %s", error.c_str());
        return;
    }
    if (text.empty()) return;
    rapidjson::Document file;
    if (!cocos2d::JsonText::parse(file, text, error) || !file.IsObject()) {
        CCLOG("cloud: the saved session is damaged and is ignored");
        return;
    }
    // Taken before the server check, so the installation keeps its id even when the saved session
    // belongs to another server.
    m_installationId = stringMember(file, "installationId");
    // A session belongs to one server and application; never send it anywhere else.
    if (stringMember(file, "server") != m_configuration.server
        || stringMember(file, "applicationId") != m_configuration.applicationId) {
        return;
    }
    m_userId = stringMember(file, "userId");
    m_sessionToken = stringMember(file, "sessionToken");
    // A session needs both halves; with one missing, neither is kept.
    if (m_userId.empty() || m_sessionToken.empty()) {
        m_userId.clear();
        m_sessionToken.clear();
    }
}

// Rewrites the whole file from memory. Without a token only the installation id goes in, which is
// how a logout wipes the saved session while the installation stays known.
void ParseClient::saveSessionFile() const
{
    if (m_sessionFile.empty()) return;
    rapidjson::Document file(rapidjson::kObjectType);
    auto& a = file.GetAllocator();
    auto put = [&](const char* name, const std::string& value) {
        // Empty values are left out. StringRef keeps only a pointer to the name, which works
        // because the names are literals; the value is copied into the document.
        if (!value.empty()) file.AddMember(rapidjson::StringRef(name), rapidjson::Value(value.c_str(), a), a);
    };
    put("installationId", m_installationId);
    if (!m_sessionToken.empty()) {
        put("server", m_configuration.server);
        put("applicationId", m_configuration.applicationId);
        put("userId", m_userId);
        put("sessionToken", m_sessionToken);
    }
    // The token is a password: only the player may read the file.
    if (!cocos2d::CCFileUtils::sharedFileUtils()->writeFileAtomically(m_sessionFile, toJson(file), 0600)) {
        CCLOG("cloud: the session could not be saved");
    }
}

// --- installation ----------------------------------------------------------------------------

bool ParseClient::setInstallationDeviceToken(const std::string& token)
{
    // True only when the token changed. Nothing is sent here: the new token goes out with the next
    // saveInstallationInBackground.
    if (token == m_deviceToken) return false;
    m_deviceToken = token;
    return true;
}

void ParseClient::saveInstallationInBackground()
{
    if (m_installationId.empty()) {
        // The id is made once and saved before the request goes out, so later launches that load
        // the file report the same installation instead of a new one.
        m_installationId = randomHex(16);
        saveSessionFile();
    }
    rapidjson::Document body(rapidjson::kObjectType);
    auto& a = body.GetAllocator();
    std::string platform = Settings::shared().get(setting::kPlatformName);
    body.AddMember("installationId", rapidjson::Value(m_installationId.c_str(), a), a);
    body.AddMember("deviceType", rapidjson::Value(platform.c_str(), a), a);
    if (!m_deviceToken.empty()) body.AddMember("deviceToken", rapidjson::Value(m_deviceToken.c_str(), a), a);
    send("POST", "installations", toJson(body), [](Answer&) {});
}

// --- objects ---------------------------------------------------------------------------------

void ParseClient::findObjects(const std::string& className, const rapidjson::Value& where, int limit,
                              ObjectsCallback done, const std::string& keys)
{
    // A limit of 0 becomes 1 and 5000 becomes 1000.
    limit = std::clamp(limit, 1, 1000);
    std::string path = "classes/" + UrlEncoding::component(className)
        + "?where=" + UrlEncoding::component(toJson(where)) + "&limit=" + std::to_string(limit);
    if (!keys.empty()) path += "&keys=" + UrlEncoding::component(keys);
    send(
        "GET", path, "",
        [done = std::move(done)](Answer& answer) {
            auto it = answer.body.FindMember("results");
            // A success without a results array becomes error 1. The array passed on lives in the
            // answer, so it is valid only while done runs; a caller that needs it longer must copy
            // it.
            bool found = answer.error == 0 && it != answer.body.MemberEnd() && it->value.IsArray();
            if (answer.error == 0 && !found) answer.error = kErrorInternal;
            done(answer.error, found ? it->value : emptyArray());
        },
        ReplyKind::Records);
}

void ParseClient::findFirstCacheThenNetwork(const std::string& className, const rapidjson::Value& where,
                                            ObjectCallback done)
{
    // The key is the exact JSON text, so {"a":1,"b":2} and {"b":2,"a":1} are cached as two
    // queries.
    std::string key = className + '\n' + toJson(where);
    // Both answers call the same callback, so the two lambdas share its ownership.
    auto shared = std::make_shared<ObjectCallback>(std::move(done));
    // The cached copy as it is when this answer runs, before the network's.
    m_loop.post([this, alive = m_alive, key, shared] {
        if (!*alive) return;
        auto it = m_queryCache.find(key);
        if (it == m_queryCache.end()) {
            (*shared)(kErrorCacheMiss, nullptr);
            return;
        }
        rapidjson::Document cached;
        std::string error;
        // Text that does not parse is answered like a missing entry, and the network answer still
        // follows.
        if (!cocos2d::JsonText::parse(cached, it->second, error)) {
            (*shared)(kErrorCacheMiss, nullptr);
            return;
        }
        (*shared)(0, &cached);
    });
    // No alive test is needed here, because send and answerLater make it before any callback runs.
    // If an object was cached but no longer matches, done gets 0 with the old object, then 101,
    // and the next such query starts with 120.
    findObjects(className, where, 1, [this, key, shared](int error, const rapidjson::Value& objects) {
        if (error != 0) {
            (*shared)(error, nullptr);
            return;
        }
        if (objects.Empty() || !objects[0].IsObject()) {
            m_queryCache.erase(key);
            (*shared)(kErrorObjectNotFound, nullptr);
            return;
        }
        // Stored as text, so the cache does not depend on the reply's memory, which goes away
        // after the callback.
        m_queryCache[key] = toJson(objects[0]);
        (*shared)(0, &objects[0]);
    });
}

void ParseClient::createObject(const std::string& className, const rapidjson::Value& fields, SaveCallback done)
{
    // Wrapped before the body is checked, so a refused body and a server reply reach done by the
    // same path.
    AnswerCallback answered = [done = std::move(done)](Answer& answer) {
        std::string id = stringMember(answer.body, "objectId");
        // The caller can reach the new object only by its id, so a success without one is reported
        // as error 1.
        if (answer.error == 0 && id.empty()) answer.error = kErrorInternal;
        if (done) done(answer.error, answer.error == 0 ? id : "");
    };
    std::string body;
    if (!bodyOf(fields, "a new " + className, body, answered)) return;
    send("POST", "classes/" + UrlEncoding::component(className), body, std::move(answered));
}

void ParseClient::updateObject(const std::string& className, const std::string& objectId,
                               const rapidjson::Value& changes, SaveCallback done)
{
    // The id is already known, so the reply is not searched for it; the copy in the lambda
    // outlives the caller's string.
    AnswerCallback answered = [objectId, done = std::move(done)](Answer& answer) {
        if (done) done(answer.error, answer.error == 0 ? objectId : "");
    };
    std::string body;
    if (!bodyOf(changes, "a change of " + className, body, answered)) return;
    send("PUT", "classes/" + UrlEncoding::component(className) + "/" + UrlEncoding::component(objectId), body,
         std::move(answered));
}

void ParseClient::deleteObject(const std::string& className, const std::string& objectId, DoneCallback done)
{
    // Only the error code matters here: the body of a successful reply is not looked at beyond
    // being a JSON object.
    send("DELETE", "classes/" + UrlEncoding::component(className) + "/" + UrlEncoding::component(objectId), "",
         [done = std::move(done)](Answer& answer) {
             if (done) done(answer.error);
         });
}

} // namespace kitchen
