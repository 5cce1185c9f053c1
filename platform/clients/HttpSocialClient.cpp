/*
 * Carries the social features over HTTP with JSON answers. A public method checks its arguments
 * and the access token, builds a path and body, and passes them to send() or sendFor(); the reply
 * callback parses the answer and tells whichever listener is set at that moment. Holding a token
 * is what counts as signed in: it comes from the saved file at construction or from logInAs(), and
 * goes with logOut() or a 401 answer. Callbacks that may outlive the client check the shared
 * m_alive flag before they use it.
 */
#include "platform/clients/HttpSocialClient.h"
#include "base/CCLogPriority.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <optional>

#include "base/ccMacros.h"
#include "loop/MainQueue.h"
#include "platform/CCFileUtils.h"
#include "platform/clients/SocialSecretFile.h"
#include "platform/net/ServiceAddress.h"
#include "platform/net/UrlEncoding.h"
#include "support/JsonText.h"

namespace kitchen {

namespace {

// Social ids: letters, digits, '_' and '-', at most 64 (the backend's rule).
bool isUserId(const std::string& id)
{
    // These ids are put into URL paths without escaping and are used to look up the secret, so
    // "../x" has to fail here, at its first dot. Plain range tests do not depend on the locale, as
    // isalnum() would.
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
    });
}

bool isRequestId(const std::string& id)
{
    // The id goes into the path of a DELETE request as it is, so nothing but 1 to 20 digits may
    // pass.
    return !id.empty() && id.size() <= 20
        && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

const rapidjson::Value* member(const rapidjson::Value& object, const char* name)
{
    // FindMember() may only be called on an object; this test lets callers pass in any parsed
    // value, including the null document of an unreadable reply.
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

std::string text(const rapidjson::Value& object, const char* name, bool* present = nullptr)
{
    const rapidjson::Value* v = member(object, name);
    // Tells an empty string from a missing one: {"message": ""} gives "" with present true, while
    // {"message": 5} gives "" with present false.
    if (present) *present = v && v->IsString();
    return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : std::string();
}

// The answer's "data" array, or null.
const rapidjson::Value* dataOf(const rapidjson::Document& json)
{
    // The pointer leads into the document, so the caller has to keep that document alive while it
    // reads the array.
    const rapidjson::Value* data = member(json, "data");
    return data && data->IsArray() ? data : nullptr;
}

// The well-formed ids of a friend list answer.
std::vector<std::string> friendIdsOf(const rapidjson::Value* data)
{
    std::vector<std::string> ids;
    // A null array gives an empty list, so callers need no test of their own. Entries without a
    // well-formed id are left out.
    for (unsigned i = 0; data && i < data->Size(); ++i) {
        std::string id = text((*data)[i], "id");
        if (isUserId(id)) ids.push_back(id);
    }
    return ids;
}

// A reply or the saved login, within the JSON readers' limits; a null document otherwise.
rapidjson::Document parsed(const std::string& text)
{
    rapidjson::Document json;
    std::string error;
    // Only a reply over the limits is logged. Other unreadable text, such as an error page in
    // HTML, passes quietly and shows up later as a document that is not an object.
    if (!cocos2d::JsonText::parse(json, text, error) && cocos2d::JsonText::isOverLimit(error))
        CCLOG("social: a reply is refused: %s", error.c_str());
    return json;
}

// What the client sends is flat; a value too deep to read back is never written.
std::string toJson(const rapidjson::Value& value)
{
    std::string text;
    cocos2d::JsonText::write(value, text);
    return text;
}

// Why the network refused a request (a 409 answer lists each recipient it did not store it
// for, with the reason): a friend's share of the inbox before the whole inbox.
RequestRefusal refusalOf(int status, const std::string& body)
{
    if (status != 409) return RequestRefusal::None;
    rapidjson::Document json = parsed(body);
    const rapidjson::Value* refused = json.IsObject() ? member(json, "refused") : nullptr;
    RequestRefusal refusal = RequestRefusal::None;
    for (unsigned i = 0; refused && refused->IsArray() && i < refused->Size(); ++i) {
        const std::string reason = text((*refused)[i], "reason");
        // Ends the search, as this reason outranks the other. An inbox_full entry is only
        // remembered, because a later one may still say sender_full: the list inbox_full,
        // sender_full gives SenderFull.
        if (reason == "sender_full") return RequestRefusal::SenderFull;
        if (reason == "inbox_full") refusal = RequestRefusal::InboxFull;
    }
    return refusal;
}

rapidjson::Value idArray(const std::vector<std::string>& ids, rapidjson::Document::AllocatorType& a)
{
    rapidjson::Value array(rapidjson::kArrayType);
    // Each id is copied into the allocator, so the array does not depend on the vector. The
    // allocator has to be that of the document the array is added to.
    for (const std::string& id : ids) array.PushBack(rapidjson::Value(id.c_str(), a), a);
    return array;
}

// The saved login is three short fields.
constexpr size_t kMaxTokenFileBytes = 64 * 1024;

} // namespace

HttpSocialClient::HttpSocialClient(cocos2d::MainQueue& loop, const std::string& serviceAddress, std::string tokenFile,
                                   HttpWorker::Transport transport) :
    m_loop(loop),
    m_worker(loop, std::move(transport)), m_secretFolder(SocialSecretFile::defaultFolder()),
    m_base(ServiceAddress::normalise(serviceAddress)), m_tokenFile(std::move(tokenFile))
{
    if (m_base.empty() && !serviceAddress.empty())
        CCLOG("social: the address '%s' is refused (https only, or this machine)", serviceAddress.c_str());
    // Comes last because it needs the token file's name and compares the saved service with
    // m_base.
    loadToken();
}

HttpSocialClient::~HttpSocialClient() { shutdown(); }

// The flag goes down before the worker stops, so a reply callback that still runs leaves without
// touching this object. This can run twice, once for the owner and once from the destructor.
void HttpSocialClient::shutdown()
{
    *m_alive = false;
    m_worker.shutdown(0);
}

bool HttpSocialClient::setLoginIdentity(const std::string& userId)
{
    // A malformed id leaves the identity set earlier in place.
    if (!isUserId(userId)) return false;
    m_loginId = userId;
    return true;
}

void HttpSocialClient::send(const std::string& method, const std::string& path, const std::string& body, bool signedIn,
                            Answer done, ReplyKind kind, const std::string& contentType)
{
    sendFor(
        method, path, body, signedIn,
        [done = std::move(done)](const HttpWorker::Response& r) {
            // Success is a completed exchange with a 2xx status: 204 passes, 304 and 404 do not.
            // Callers that need more of the response use sendFor() directly.
            done(r.completed && r.status >= 200 && r.status < 300, r.status, r.body);
        },
        kind, contentType);
}

void HttpSocialClient::sendFor(const std::string& method, const std::string& path, const std::string& body,
                               bool signedIn, HttpWorker::Callback done, ReplyKind kind, const std::string& contentType)
{
    HttpWorker::Request request;
    request.method = method;
    request.url = m_base + path;
    request.kind = kind;
    if (!body.empty()) {
        request.headers.push_back("Content-Type: " + contentType);
        request.body = body;
    }
    // The token is copied into the request here, so clearing m_token afterwards does not affect a
    // request already handed over.
    if (signedIn) request.headers.push_back("Authorization: Bearer " + m_token);
    std::weak_ptr<bool> alive = m_alive;
    m_worker.send(std::move(request), [this, alive, signedIn, done = std::move(done)](const HttpWorker::Response& r) {
        // A failed lock means the client is gone, a false flag that it was shut down. Both have to
        // be ruled out before a member is touched.
        auto live = alive.lock();
        if (!live || !*live) return;
        // Only a signed request can end the login; a 401 from /login concerns the secret and
        // leaves the token alone. The check for an empty token saves the file from being rewritten
        // when several requests are refused one after another.
        if (signedIn && r.completed && r.status == 401 && !m_token.empty()) {
            // The network forgot the login (revoked or restarted): it has to be made again.
            cocos2d::CCLogInfo("social: the access token was refused; logged out");
            m_token.clear();
            m_userId.clear();
            saveToken();
        }
        // Comes after the login was dropped, so the callback already sees the signed-out state.
        done(r);
    });
}

void HttpSocialClient::get(const std::string& path, bool signedIn, ReplyKind kind, Answer done)
{
    send("GET", path, "", signedIn, std::move(done), kind);
}

void HttpSocialClient::fetchIdentities(IdentitiesCallback done)
{
    if (!isConfigured()) {
        // Posted to the loop, so done does not run inside the caller's own call.
        m_loop.post([done] { done(false, {}); });
        return;
    }
    get("/identities", false, ReplyKind::Social, [this, done](bool ok, int status, const std::string& body) {
        std::vector<Identity> identities;
        rapidjson::Document json = parsed(body);
        const rapidjson::Value* data = ok ? dataOf(json) : nullptr;
        // Set before done runs, because the callback in logIn() reads it when the list failed. An
        // answer with a good status but no data array counts as a service error.
        m_identitiesFailure = ok ? SocialLoginFailure::ServiceError : failureOfStatus(status);
        for (unsigned i = 0; data && i < data->Size(); ++i) {
            Identity identity {text((*data)[i], "id"), text((*data)[i], "name")};
            if (isUserId(identity.id)) identities.push_back(std::move(identity));
        }
        // An empty array is a success with no identities, which logIn() treats differently from a
        // failed request.
        done(data != nullptr, identities);
    });
}

// Sorts a failed status into a cause the player can be told: 0 stands for no answer at all, 401
// and 403 are refusals, and a status without a case, such as 503, is a service error.
SocialLoginFailure HttpSocialClient::failureOfStatus(int status)
{
    switch (status) {
    case 0: return SocialLoginFailure::Unreachable;
    case 401:
    case 403: return SocialLoginFailure::Refused;
    case 429: return SocialLoginFailure::TooManyTries;
    default: return SocialLoginFailure::ServiceError;
    }
}

// Records the cause at once and tells the listener from the loop, after logIn() may already have
// returned. The text goes only to the log; the listener's event carries no reason, which stays in
// m_loginFailure.
void HttpSocialClient::failLogin(const char* why, SocialLoginFailure failure)
{
    CCLOG("social: login failed: %s", why);
    m_loginFailure = failure;
    m_loop.post([] {
        if (SocialClientListener* l = listener()) l->onSocialLogin(false, "", "");
    });
}

// An identity that is already set goes straight to logInAs(). Otherwise the identities are
// fetched, the picker shows them, and its choice leads to logInAs(). Without a service, or without
// both identity and picker, the login fails before any request is sent.
void HttpSocialClient::logIn()
{
    m_loginFailure = SocialLoginFailure::None;
    if (!isConfigured()) return failLogin("no social service configured", SocialLoginFailure::NotSetUp);
    if (!m_loginId.empty()) return logInAs(m_loginId);
    if (!m_picker) return failLogin("no identity chosen", SocialLoginFailure::NotSetUp);
    std::weak_ptr<bool> alive = m_alive;
    fetchIdentities([this, alive](bool ok, const std::vector<Identity>& identities) {
        if (!ok) return failLogin("the identities could not be listed", m_identitiesFailure);
        if (identities.empty()) return failLogin("no identities to pick from", SocialLoginFailure::ServiceError);
        m_picker->pick(identities, [this, alive, identities](const std::string& id) {
            // The picker may answer long after it was opened, when the client may be gone, so the
            // flag is checked again here.
            auto live = alive.lock();
            if (!live || !*live) return;
            // Only an identity of the list the player saw counts.
            bool listed = std::any_of(identities.begin(), identities.end(),
                                      [&](const Identity& identity) { return identity.id == id; });
            // The order matters: setLoginIdentity() runs only for a listed id, so a cancelled or
            // unknown choice leaves m_loginId unchanged.
            if (!listed || !setLoginIdentity(id)) return failLogin("no identity picked", SocialLoginFailure::Cancelled);
            // Marks the identity as the player's choice, which logOut() forgets; one set from
            // outside is kept.
            m_loginIdPicked = true;
            logInAs(id);
        });
    });
}

void HttpSocialClient::logInAs(const std::string& userId)
{
    std::string why;
    // Read afresh for each login and held only in this call, so a changed secret file takes effect
    // at the next try.
    std::optional<std::string> secret = SocialSecretFile::read(m_secretFolder, userId, &why);
    if (!secret) {
        CCLOG("social: no secret for the identity '%s' in '%s' (%s)", userId.c_str(), m_secretFolder.c_str(),
              why.c_str());
        // A cause on this computer, not the network's.
        return failLogin("the identity's secret is missing", SocialLoginFailure::NoSecret);
    }
    rapidjson::Document body(rapidjson::kObjectType);
    auto& a = body.GetAllocator();
    body.AddMember("id", rapidjson::Value(userId.c_str(), a), a);
    body.AddMember("secret", rapidjson::Value(secret->c_str(), a), a);
    send("POST", "/login", toJson(body), false, [this](bool ok, int status, const std::string& answer) {
        rapidjson::Document json = parsed(answer);
        std::string id = text(json, "id");
        std::string token = text(json, "access_token");
        // Keeps the HTTP result before ok is narrowed to a usable answer. A 200 with the body {}
        // is answered but not ok and ends as ServiceError, while a 401 ends as Refused.
        const bool answered = ok;
        ok = ok && isUserId(id) && !token.empty();
        if (ok) {
            m_userId = id;
            m_token = token;
            m_loginFailure = SocialLoginFailure::None;
            saveToken();
        } else {
            CCLOG("social: login refused (HTTP %d)", status);
            m_loginFailure = answered ? SocialLoginFailure::ServiceError : failureOfStatus(status);
        }
        // The listener hears of it last, when the token, the id and the saved file already agree
        // with the result.
        if (SocialClientListener* l = listener()) l->onSocialLogin(ok, ok ? id : "", ok ? token : "");
    });
}

void HttpSocialClient::logOut()
{
    // The next login asks again: another player may sit at the window.
    if (m_loginIdPicked) {
        m_loginId.clear();
        m_loginIdPicked = false;
    }
    if (m_token.empty()) return;
    // Has to come before the token is cleared, since sendFor() puts it into the header. The local
    // logout does not wait for the answer, and a failed request does not undo it.
    send("POST", "/logout", "", true, [](bool, int, const std::string&) {});
    m_token.clear();
    m_userId.clear();
    saveToken();
}

void HttpSocialClient::fetchProfile()
{
    if (m_token.empty()) {
        m_loop.post([] {
            if (SocialClientListener* l = listener()) l->onProfileFetched(false, {});
        });
        return;
    }
    get("/me", true, ReplyKind::Social, [](bool ok, int, const std::string& body) {
        rapidjson::Document json = parsed(body);
        SocialProfile profile;
        if (ok && json.IsObject()) {
            profile = {text(json, "id"), text(json, "name"), text(json, "email"), text(json, "first_name"),
                       text(json, "last_name")};
        }
        // A profile without a well-formed id counts as a failure, and the listener then gets an
        // empty profile instead of a partly filled one.
        ok = ok && isUserId(profile.id);
        if (SocialClientListener* l = listener()) l->onProfileFetched(ok, ok ? profile : SocialProfile {});
    });
}

void HttpSocialClient::fetchFriends()
{
    // Without a login nothing is sent and no event follows, unlike in fetchProfile(), which
    // reports a failure.
    if (m_token.empty()) return;
    get("/me/friends", true, ReplyKind::Social, [](bool ok, int, const std::string& body) {
        rapidjson::Document json = parsed(body);
        const rapidjson::Value* data = ok ? dataOf(json) : nullptr;
        std::vector<SocialFriend> friends;
        for (unsigned i = 0; data && i < data->Size(); ++i) {
            friends.push_back({text((*data)[i], "id"), text((*data)[i], "name")});
        }
        if (SocialClientListener* l = listener()) l->onFriendsFetched(data != nullptr, friends);
    });
}

void HttpSocialClient::fetchPicture(const std::string& userId)
{
    // The id becomes part of the path, so a malformed one is dropped here without an event. The
    // request itself needs no login.
    if (!isUserId(userId)) return;
    get("/users/" + userId + "/picture", false, ReplyKind::Picture, [userId](bool ok, int, const std::string& body) {
        if (SocialClientListener* l = listener()) l->onPictureFetched(userId, ok, ok ? body : "");
    });
}

void HttpSocialClient::fetchRequests()
{
    if (m_token.empty()) return;
    get("/me/apprequests", true, ReplyKind::Social, [](bool ok, int, const std::string& body) {
        rapidjson::Document json = parsed(body);
        const rapidjson::Value* data = ok ? dataOf(json) : nullptr;
        std::vector<SocialRequest> requests;
        for (unsigned i = 0; data && i < data->Size(); ++i) {
            const rapidjson::Value& entry = (*data)[i];
            SocialRequest r;
            r.id = text(entry, "id");
            // The flags record whether the time and the message were there as strings, so the
            // listener can tell a missing text from an empty one.
            r.createdTime = text(entry, "created_time", &r.hasCreatedTime);
            r.message = text(entry, "message", &r.hasMessage);
            const rapidjson::Value* from = member(entry, "from");
            // A request may come without a sender; the sender's fields are then left as they are
            // by default.
            r.hasSender = from && from->IsObject();
            if (r.hasSender) {
                r.senderId = text(*from, "id");
                r.senderName = text(*from, "name");
            }
            requests.push_back(std::move(r));
        }
        if (SocialClientListener* l = listener()) l->onRequestsFetched(data != nullptr, requests);
    });
}

void HttpSocialClient::deleteRequest(const std::string& requestId)
{
    // A malformed id gets no event, whereas a well-formed one without a login is reported as not
    // deleted.
    if (!isRequestId(requestId)) return;
    if (m_token.empty()) {
        m_loop.post([requestId] {
            if (SocialClientListener* l = listener()) l->onRequestDeleted(requestId, false);
        });
        return;
    }
    send("DELETE", "/requests/" + requestId, "", true, [requestId](bool ok, int status, const std::string&) {
        // Already gone counts as deleted: the request is not there any more.
        if (SocialClientListener* l = listener()) l->onRequestDeleted(requestId, ok || status == 404);
    });
}

void HttpSocialClient::sendRequest(const std::string& message, const std::string& objectId,
                                   const std::vector<std::string>& recipients)
{
    // Malformed ids are dropped first, and the listener is later given this filtered list, not the
    // one passed in.
    std::vector<std::string> to;
    for (const std::string& id : recipients) {
        if (isUserId(id)) to.push_back(id);
    }
    auto answer = [message, to](bool ok, RequestRefusal refusal) {
        if (SocialClientListener* l = listener()) l->onRequestSent(ok, message, to, refusal);
    };
    // Two cases meet here. A signed-in player with an empty recipients list asks all friends. With
    // no login, or when the filter removed each id given, the request fails: recipients of just "a
    // b" leave the list to empty, but must not turn into a request to everybody.
    if (m_token.empty() || to.empty()) {
        // Asking without chosen friends needs the network's friend picker, which this
        // network does not have: the ask goes to every friend.
        if (!m_token.empty() && recipients.empty()) {
            get("/me/friends", true, ReplyKind::Social,
                [this, message, objectId, answer](bool ok, int, const std::string& body) {
                    rapidjson::Document json = parsed(body);
                    // A failed request and a player without friends both give an empty list, and
                    // both are reported as not sent.
                    std::vector<std::string> friends = friendIdsOf(ok ? dataOf(json) : nullptr);
                    if (friends.empty()) {
                        if (SocialClientListener* l = listener())
                            l->onRequestSent(false, message, {}, RequestRefusal::None);
                        return;
                    }
                    rapidjson::Document request(rapidjson::kObjectType);
                    auto& a = request.GetAllocator();
                    request.AddMember("message", rapidjson::Value(message.c_str(), a), a);
                    request.AddMember("object_id", rapidjson::Value(objectId.c_str(), a), a);
                    request.AddMember("to", idArray(friends, a), a);
                    send("POST", "/me/apprequests", toJson(request), true,
                         [message](bool sent, int status, const std::string& answer) {
                             // Picked in the dialog: the caller gave no recipients.
                             if (SocialClientListener* l = listener())
                                 l->onRequestSent(sent, message, {}, refusalOf(status, answer));
                         });
                });
            return;
        }
        // Posted, so that the listener is not called from within sendRequest().
        m_loop.post([answer] { answer(false, RequestRefusal::None); });
        return;
    }
    rapidjson::Document request(rapidjson::kObjectType);
    auto& a = request.GetAllocator();
    request.AddMember("message", rapidjson::Value(message.c_str(), a), a);
    request.AddMember("object_id", rapidjson::Value(objectId.c_str(), a), a);
    request.AddMember("to", idArray(to, a), a);
    send("POST", "/me/apprequests", toJson(request), true,
         [answer](bool ok, int status, const std::string& body) { answer(ok, refusalOf(status, body)); });
}

void HttpSocialClient::inviteFriends()
{
    if (m_token.empty()) {
        m_loop.post([] {
            if (SocialClientListener* l = listener()) l->onInvitationSent(false);
        });
        return;
    }
    // The request has no body and names nobody; who gets the invitation is up to the service.
    send("POST", "/me/invitations", "", true, [](bool ok, int, const std::string&) {
        if (SocialClientListener* l = listener()) l->onInvitationSent(ok);
    });
}

void HttpSocialClient::share(bool photo, const std::vector<std::string>& tags)
{
    if (m_token.empty()) {
        m_loop.post([photo] {
            if (SocialClientListener* l = listener()) l->onShared(photo, false);
        });
        return;
    }
    std::vector<std::string> tagged;
    for (const std::string& id : tags) {
        // A malformed tag is left out and the share goes ahead, if need be with an empty tags
        // array.
        if (isUserId(id)) tagged.push_back(id);
    }
    rapidjson::Document body(rapidjson::kObjectType);
    auto& a = body.GetAllocator();
    // StringRef() stores the pointer without copying, which is enough for these two literals; the
    // ids below are copied.
    body.AddMember("kind", rapidjson::StringRef(photo ? "photo" : "link"), a);
    body.AddMember("tags", idArray(tagged, a), a);
    send("POST", "/me/shares", toJson(body), true, [photo](bool ok, int, const std::string&) {
        if (SocialClientListener* l = listener()) l->onShared(photo, ok);
    });
}

void HttpSocialClient::sharePhoto(const std::string& picture, const std::string& contentType,
                                  const std::string& caption, const std::string& link)
{
    // Reports a refusal made on this side just as the reply callback below does: first the cause,
    // then the failed share. The listener can therefore treat both alike.
    auto fail = [this](const char* why, UploadRefusal::Cause cause) {
        CCLOG("social: photo not shared: %s", why);
        m_loop.post([cause] {
            if (SocialClientListener* l = listener()) {
                l->onShareRefused(true, UploadRefusal(cause));
                l->onShared(true, false);
            }
        });
    };
    if (m_token.empty()) return fail("not logged in", UploadRefusal::Cause::LoginNeeded);
    // The caller's text is only compared; the header gets one of these two literals, so no other
    // content type can be sent.
    const char* type = contentType == "image/png" ? "image/png" : contentType == "image/jpeg" ? "image/jpeg" : nullptr;
    if (!type) return fail("not a PNG or JPEG picture", UploadRefusal::Cause::NotAccepted);
    if (picture.empty()) return fail("empty", UploadRefusal::Cause::Unreadable);
    if (picture.size() > kMaxPhotoBytes) return fail("too large", UploadRefusal::Cause::TooLarge);
    if (caption.size() > kMaxCaptionLength) return fail("caption too long", UploadRefusal::Cause::Refused);
    const bool webLink = link.rfind("https://", 0) == 0 || link.rfind("http://", 0) == 0;
    if (!webLink || link.size() > kMaxLinkLength)
        return fail("the app link is no http(s) address", UploadRefusal::Cause::Refused);
    // The body is the raw picture, so caption and link travel in the query. Escaping keeps an & in
    // the caption from starting another parameter.
    std::string path
        = "/me/photos?caption=" + UrlEncoding::component(caption) + "&link=" + UrlEncoding::component(link);
    // Uses sendFor() because the refusal is worked out from the whole response, including
    // retryAfter, which send() does not pass on.
    sendFor(
        "POST", path, picture, true,
        [](const HttpWorker::Response& r) {
            UploadRefusal why = UploadRefusal::of(r.completed, r.status, r.body, r.retryAfter);
            SocialClientListener* l = listener();
            if (why.refused()) {
                CCLOG("social: photo share answered %d", r.status);
                if (l) l->onShareRefused(true, why);
            }
            if (l) l->onShared(true, !why.refused());
        },
        ReplyKind::Social, type);
}

void HttpSocialClient::loadToken()
{
    cocos2d::CCFileUtils* files = cocos2d::CCFileUtils::sharedFileUtils();
    if (m_tokenFile.empty() || !isConfigured() || !files->isFileExist(m_tokenFile)) return;
    std::string saved, error;
    // The limit of 65536 bytes is applied while reading, before any parsing, so an oversized file
    // is not taken for a login.
    if (!cocos2d::JsonText::readFile(m_tokenFile, saved, error, kMaxTokenFileBytes)) {
        CCLOG("social: the saved login is ignored: %s", error.c_str());
        return;
    }
    rapidjson::Document json = parsed(saved);
    if (!json.IsObject()) {
        CCLOG("social: the saved login is damaged and is ignored");
        return;
    }
    // A token belongs to one network; never send it anywhere else.
    if (text(json, "service") != m_base) return;
    std::string id = text(json, "userId");
    std::string token = text(json, "accessToken");
    // Both fields are needed; if either is missing or malformed, the client starts signed out.
    if (!isUserId(id) || token.empty()) return;
    m_userId = id;
    // The token is taken up without asking the network. If it is no longer accepted, the first
    // signed request gets a 401 and sendFor() drops it.
    m_token = token;
    // Lets a later logIn() go straight to the saved player without the picker, unless an identity
    // was already set.
    if (m_loginId.empty()) m_loginId = id;
}

void HttpSocialClient::saveToken() const
{
    if (m_tokenFile.empty()) return;
    rapidjson::Document json(rapidjson::kObjectType);
    auto& a = json.GetAllocator();
    // Signed out, the file is still written, as an empty object. This overwrites the old token,
    // and loadToken() finds no login in it at the next start.
    if (!m_token.empty()) {
        json.AddMember("service", rapidjson::Value(m_base.c_str(), a), a);
        json.AddMember("userId", rapidjson::Value(m_userId.c_str(), a), a);
        json.AddMember("accessToken", rapidjson::Value(m_token.c_str(), a), a);
    }
    // The token is a password: only the player may read the file.
    if (!cocos2d::CCFileUtils::sharedFileUtils()->writeFileAtomically(m_tokenFile, toJson(json), 0600)) {
        CCLOG("social: the login could not be saved");
    }
}

} // namespace kitchen
