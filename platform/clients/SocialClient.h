#pragma once

#include "platform/net/UploadRefusal.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/clients/LaunchOptions.h"

namespace kitchen {

// The player's profile as the network gives it (absent values are empty).
struct SocialProfile {
    std::string id;
    std::string name;
    std::string email;
    std::string firstName;
    std::string lastName;
};

// One friend entry of the network's answer (absent values are empty).
struct SocialFriend {
    std::string id;
    std::string name;
};

// One pending game request as the network gives it; the has* flags tell an absent value
// from an empty one.
struct SocialRequest {
    std::string id;
    std::string senderId;
    std::string senderName;
    std::string message;
    std::string createdTime; // "yyyy-MM-ddTHH:mm:ss+zzzz"
    bool hasCreatedTime = false;
    bool hasMessage = false;
    bool hasSender = false;
};

// Why a login failed, by what the player can do about it: the game has no social service set
// up, the player cancelled the choice of identity, this computer lacks the identity's secret,
// the network refused the secret, it asks to wait after too many tries, it could not be
// reached, or it answered with an error of its own.
enum class SocialLoginFailure { None, NotSetUp, Cancelled, NoSecret, Refused, TooManyTries, Unreachable, ServiceError };

// Why the network did not store a game request for a friend who can receive it: the friend's
// inbox holds as many requests from this player as it takes from one friend (SenderFull), or
// as many as it takes at all (InboxFull). None: not refused for a full inbox (sent, or failed
// otherwise).
enum class RequestRefusal { None, SenderFull, InboxFull };

// Where the client's answers go (the social controller). Every answer arrives on the main
// thread, later than the call that asked for it.
class SocialClientListener {
public:
    // A login ended: the user id and the access token for the cloud's social login.
    virtual void onSocialLogin(bool ok, const std::string& userId, const std::string& accessToken) = 0;
    virtual void onProfileFetched(bool ok, const SocialProfile& profile) = 0;
    virtual void onFriendsFetched(bool ok, const std::vector<SocialFriend>& friends) = 0;
    // bytes: the picture as downloaded (empty when the network had none).
    virtual void onPictureFetched(const std::string& userId, bool ok, const std::string& bytes) = 0;
    virtual void onRequestsFetched(bool ok, const std::vector<SocialRequest>& requests) = 0;
    virtual void onRequestDeleted(const std::string& requestId, bool ok) = 0;
    // ok: stored for every recipient; refusal: why some were not, when their inbox was full.
    virtual void onRequestSent(bool ok, const std::string& message, const std::vector<std::string>& recipients,
                               RequestRefusal refusal)
        = 0;
    virtual void onInvitationSent(bool ok) = 0;
    // photo: a photo share, else a link share.
    virtual void onShared(bool photo, bool ok) = 0;
    // Why a share failed, before its onShared with ok false (a client that knows).
    virtual void onShareRefused(bool photo, const UploadRefusal& why) {}

protected:
    ~SocialClientListener() = default;
};

// The social-network client as the game's shell and social controller use it: it hears
// the launch and each activation of the application, may claim addresses opened into the
// game, and fetches the player's friends and pending game requests.
//
// The offline client (the default) has no network: it claims no address and fetches
// nothing. Main thread only.
class SocialClient {
public:
    virtual ~SocialClient() = default;

    virtual void didFinishLaunching(const LaunchOptions& options) = 0;
    // The application became active (an activation event for the network's statistics).
    virtual void activateApp() = 0;
    // True when the address belonged to the social network and was handled.
    virtual bool handleOpenURL(const std::string& url, const std::string& sourceApplication,
                               const std::string& annotation)
        = 0;
    // The listener of every client's answers (not owned; null: answers are dropped).
    static void setListener(SocialClientListener* listener);
    static SocialClientListener* listener();

    // An access token is held (a login happened and was not ended).
    virtual bool hasAccessToken() const { return false; }
    // Why the last login failed (None after one that went through). Offline: not set up.
    virtual SocialLoginFailure loginFailure() const { return SocialLoginFailure::NotSetUp; }
    // The user id of the held login ("" without one).
    virtual std::string userId() const { return ""; }
    // Logs in with the identity the client is set up for; answers onSocialLogin.
    // Offline every answer below is a failure, given at once.
    virtual void logIn()
    {
        if (listener()) listener()->onSocialLogin(false, "", "");
    }
    // Ends the login (the token is revoked on the network in the background).
    virtual void logOut() {}
    virtual void fetchProfile()
    {
        if (listener()) listener()->onProfileFetched(false, {});
    }
    // A picture of a user (a well-formed id); answers onPictureFetched.
    virtual void fetchPicture(const std::string& userId) { (void)userId; }
    // Records an invitation of friends to the game; answers onInvitationSent.
    virtual void inviteFriends()
    {
        if (listener()) listener()->onInvitationSent(false);
    }
    // Shares a photo or a link (tags: friends' ids); answers onShared.
    virtual void share(bool photo, const std::vector<std::string>& tags)
    {
        (void)tags;
        if (listener()) listener()->onShared(photo, false);
    }

    // Both asynchronous; the answers reach the listener.
    virtual void fetchFriends() = 0;
    virtual void fetchRequests() = 0;
    // Deletes one of the player's pending requests (an id of digits); answers
    // onRequestDeleted. Offline: nothing.
    virtual void deleteRequest(const std::string& requestId) { (void)requestId; }
    // Sends a game request to the given friends, or, with no recipients, asks friends the
    // player picks; answers onRequestSent. Offline: nothing.
    virtual void sendRequest(const std::string& message, const std::string& objectId,
                             const std::vector<std::string>& recipients)
    {
        (void)message;
        (void)objectId;
        (void)recipients;
    }

    // The installed client: the offline one unless another was installed.
    static SocialClient& shared();
    // Null: back to the offline client.
    static void setShared(std::unique_ptr<SocialClient> client);
};

} // namespace kitchen
