#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/clients/IdentityPicker.h"
#include "platform/clients/PhotoSharer.h"
#include "platform/clients/SocialClient.h"
#include "platform/net/HttpWorker.h"

namespace cocos2d {
class MainQueue;
}

namespace kitchen {

// The social client for the local social network (server/social) over HTTP: a login as
// one of the network's identities gives an access token, which every call about the
// player carries. The identity is a setting (tests, headless runs) or, without one, the
// one the player picks from the network's list through the identity picker (a window);
// a picked identity lasts until the logout. Ids are checked for shape before they go into
// a path. A login proves the identity with its secret, read from the player's config folder
// (SocialSecretFile) at each login and never logged or kept.
//
// The token is kept in a file only the player may read and is used again at the next
// launch when it names the same service; it is never logged. Main thread only; answers
// arrive on the main loop, never from inside the call.
class HttpSocialClient : public SocialClient, public PhotoSharer {
public:
    // One identity of the network, as the picker lists them.
    using Identity = SocialIdentity;
    using IdentitiesCallback = std::function<void(bool ok, const std::vector<Identity>& identities)>;

    // serviceAddress: the network's base (".../social"), https unless this machine;
    // tokenFile: where the login is kept between launches ("" keeps it in memory only).
    // transport: how requests travel (libcurl when empty).
    HttpSocialClient(cocos2d::MainQueue& loop, const std::string& serviceAddress, std::string tokenFile,
                     HttpWorker::Transport transport = {});
    ~HttpSocialClient() override;

    bool isConfigured() const { return !m_base.empty(); }
    // The identity logIn uses; a malformed id is refused (false).
    bool setLoginIdentity(const std::string& userId);
    const std::string& loginIdentity() const { return m_loginId; }
    // Where the identities' secrets are (default SocialSecretFile::defaultFolder()).
    void setSecretFolder(std::string folder) { m_secretFolder = std::move(folder); }
    // Who can log in here (for the picker).
    void fetchIdentities(IdentitiesCallback done);
    // Asked at a login without an identity (null: such a login fails).
    void setIdentityPicker(std::unique_ptr<IdentityPicker> picker) { m_picker = std::move(picker); }

    // --- SocialClient ---
    void didFinishLaunching(const LaunchOptions&) override {}
    void activateApp() override {}
    bool handleOpenURL(const std::string&, const std::string&, const std::string&) override { return false; }
    bool hasAccessToken() const override { return !m_token.empty(); }
    // The token other services of the same network accept for this player ("" when none).
    SocialLoginFailure loginFailure() const override { return m_loginFailure; }
    const std::string& accessToken() const { return m_token; }
    std::string userId() const override { return m_token.empty() ? "" : m_userId; }
    void logIn() override;
    void logOut() override;
    void fetchProfile() override;
    void fetchFriends() override;
    void fetchPicture(const std::string& userId) override;
    void fetchRequests() override;
    void deleteRequest(const std::string& requestId) override;
    void sendRequest(const std::string& message, const std::string& objectId,
                     const std::vector<std::string>& recipients) override;
    void inviteFriends() override;
    void share(bool photo, const std::vector<std::string>& tags) override;
    // POST /me/photos with the bytes as the body; a picture over kMaxPhotoBytes, a caption
    // over kMaxCaptionLength or a link that is no http(s) address fails without sending.
    void sharePhoto(const std::string& picture, const std::string& contentType, const std::string& caption,
                    const std::string& link) override; // PhotoSharer
    static constexpr size_t kMaxPhotoBytes = 4u * 1024u * 1024u;
    static constexpr size_t kMaxCaptionLength = 500;
    static constexpr size_t kMaxLinkLength = 300;

    // Process exit: nothing is answered any more.
    void shutdown();
    size_t pendingCount() const { return m_worker.pendingCount(); }

private:
    using Answer = std::function<void(bool ok, int status, const std::string& body)>;
    // A body goes with its content type; the reply is bounded by its kind.
    void send(const std::string& method, const std::string& path, const std::string& body, bool signedIn, Answer done,
              ReplyKind kind = ReplyKind::Ack, const std::string& contentType = "application/json");
    void get(const std::string& path, bool signedIn, ReplyKind kind, Answer done);
    // The same with the whole answer (its status, body and Retry-After).
    void sendFor(const std::string& method, const std::string& path, const std::string& body, bool signedIn,
                 HttpWorker::Callback done, ReplyKind kind = ReplyKind::Ack,
                 const std::string& contentType = "application/json");
    void logInAs(const std::string& userId);
    void failLogin(const char* why, SocialLoginFailure failure);
    // The failure an answer of the network stands for: no answer, a refused secret, a wait.
    static SocialLoginFailure failureOfStatus(int status);
    void loadToken();
    void saveToken() const;

    cocos2d::MainQueue& m_loop;
    HttpWorker m_worker;
    std::string m_secretFolder;
    std::string m_base;
    std::string m_tokenFile;
    std::string m_loginId;
    bool m_loginIdPicked = false;
    SocialLoginFailure m_loginFailure = SocialLoginFailure::None;
    // Why the last listing of the identities failed.
    SocialLoginFailure m_identitiesFailure = SocialLoginFailure::None;
    std::unique_ptr<IdentityPicker> m_picker;
    std::string m_userId;
    std::string m_token; // secret: never logged
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace kitchen
