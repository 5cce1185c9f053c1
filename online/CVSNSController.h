#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/clients/SocialClient.h"

namespace cocos2d {
class CCArray;
class CCImage;
class CCTexture2D;
} // namespace cocos2d
class PKUserDBObject;

// The game's bridge to the social network: the player's login, profile, friends and their
// pictures, the pending game requests, requests sent, invitations and shares. Every
// subsystem reads the player's social identity through it.
//
// The network is reached through the installed kitchen::SocialClient, whose answers come
// back here (SocialClientListener); a login also signs the player in to the cloud with the
// social identity. Pictures are cached as <cache>/UserImage/pic_fb<id>.jpg. Offline
// nobody is logged in and the friend list stays empty. Retries (friends, pictures,
// deletions) are bounded and stop on logout. Main thread only.
class CVSNSController final : public kitchen::SocialClientListener {
public:
    // One friend of the player: the social id, the name and two further texts that the
    // controller leaves empty.
    struct Friend {
        std::string id;
        std::string name;
        std::string extra1;
        std::string extra2;
    };

    // One pending game request addressed to the player.
    struct Request {
        std::string id;
        std::string senderId;
        std::string senderName;
        std::string message;
        double createdTime = 0; // seconds since 1970; 0 when unknown
    };

    // Ids that go into paths, file names and deletions: social user ids are letters,
    // digits, '_' and '-' (at most 64); request ids are digits (at most 20).
    static bool isValidUserId(const std::string& id);
    static bool isValidRequestId(const std::string& id);
    // "yyyy-MM-ddTHH:mm:ss" with a zone ("Z", "+hhmm" or "+hh:mm") as seconds since 1970;
    // 0 when the text is not such a time.
    static double parseRequestTime(const std::string& text);
    // Failed deletions of one request are tried again at most this many times in a row.
    static constexpr int kMaxDeleteRetries = 10;
    static constexpr double kDeleteRetryDelay = 0.5;
    // Failed friend fetches and picture downloads: tried again after this delay, at most
    // this many times in a row.
    static constexpr double kFetchRetryDelay = 20;
    static constexpr int kMaxFetchRetries = 10;

    static CVSNSController* getInstance();
    static void purge();

    CVSNSController(const CVSNSController&) = delete;
    CVSNSController& operator=(const CVSNSController&) = delete;

    // Logs in (the network's login, then the cloud's social login, then the profile);
    // already logged in: fetches the profile again. "cvsns_event_login" tells the outcome.
    void login();
    // Ends the login on the network and the cloud; forgets the player's social data here.
    void logout();
    // Both a social access token and a cloud user exist.
    bool isLoggedIn() const { return m_loggedIn; }
    // Why the last login failed, by its cause (None after one that went through): the social
    // network's reasons, or the cloud's refusal or silence after the network let the player in.
    enum class LoginFailure {
        None,
        NotSetUp,
        Cancelled,
        NoSecret,
        Refused,
        TooManyTries,
        FriendsUnreachable,
        FriendsError,
        CloudUnreachable,
        CloudRefused,
    };
    LoginFailure getLoginFailure() const { return m_loginFailure; }
    // The text that tells the player that failure.
    static const char* loginFailureTextKey(LoginFailure failure);
    // The texts below are null when empty.
    const char* getUserName() const { return orNull(m_userName); }
    const char* getUserId() const { return orNull(m_userId); }
    const char* getFirstName() const { return orNull(m_firstName); }
    const char* getLastName() const { return orNull(m_lastName); }
    bool hasUserId() const { return !m_userId.empty(); }
    // In list order.
    const std::vector<Friend>& getFriends() const { return m_friends; }
    // A friend list has been fetched.
    bool isFriendsReady() const { return m_friendsReady; }
    // When logged in, fetches the friends and the requests; otherwise nothing.
    void refresh();
    void fetchProfile();
    void fetchFriends();
    // When logged in, fetches the pending game requests; otherwise nothing.
    void fetchRequests();
    // By request id.
    const std::map<std::string, Request>& getRequests() const { return m_requests; }
    bool isRequestsReady() const { return m_requestsReady; }
    void downloadPicture(const char* userId);
    void createImageDirectory();
    // Removes the picture cache and forgets the player's id, name and friends.
    void clearCache();

    // Deletes a pending request on the network (logged in and a well-formed id only).
    void deleteRequest(const char* requestId);
    // Sends a request to chosen friends (CCString ids; other elements and malformed ids
    // are skipped). Nothing without an object id, a login or a recipient.
    void sendRequest(const char* message, const char* objectId, cocos2d::CCArray* recipientIds);
    // Asks friends for help. Logged out: a login instead (the caller asks again after it).
    void askForHelp(const char* message, const char* objectId);
    // Invites friends to the game; "cvsns_event_invitation_sent" tells the outcome.
    void inviteFriends();
    // Shares a picture ("cvsns_event_share_image") or a link ("cvsns_event_publish_story");
    // ignored while a share is running. The link's texts are not used by the network.
    void shareImage(cocos2d::CCImage* image);
    void shareImageFile(const char* path);
    void shareLink(const char* title, const char* text, const char* detail, cocos2d::CCArray* friendIds);
    bool isSharing() const { return m_sharing; }
    // Why the last share failed, as the network said (nothing known: no cause).
    const kitchen::UploadRefusal& getShareRefusal() const { return m_shareRefusal; }

    // The downloaded profile picture of a social user (the player or a friend); null when
    // none has arrived or the file is no picture.
    cocos2d::CCTexture2D* getPicture(const char* userId);
    cocos2d::CCTexture2D* getMyPicture() { return getPicture(getUserId()); }
    // The folder of the picture cache.
    static std::string pictureFolder();
    // Where a user's picture is cached; "" for a malformed id.
    static std::string picturePath(const std::string& userId);
    // Sets a user's picture in memory (tests and stand-ins; null forgets it).
    void setPicture(const std::string& userId, cocos2d::CCTexture2D* picture);

    // A link post on the player's wall: three texts and the friends tagged in it.
    struct LinkShare {
        std::string title;
        std::string text;
        std::string detail;
        std::vector<std::string> friendIds;
    };
    // Tests replace the social client's link share with their own; it reports with
    // onLinkShared. Null restores the client.
    using LinkSharer = std::function<void(const LinkShare& share)>;
    void setLinkSharer(LinkSharer sharer) { m_linkSharer = std::move(sharer); }
    void onLinkShared(bool ok) { onShared(false, ok); }

    // Stores a friend list as a fetch does (no notification).
    void setFriends(std::vector<Friend> friends)
    {
        m_friends = std::move(friends);
        m_friendsReady = true;
    }
    // Result of a request fetch: replaces the map and posts "cvsns_event_requests_ready".
    // Requests without an id are ignored, those without a time, message or sender are
    // deleted on the network.
    void setRequests(const std::vector<Request>& requests);

    // A login completed for the social user id (an empty id is no login).
    void setSession(const std::string& userId);
    // The login ended: no user, no friends.
    void clearSession();
    // The cloud refused the player's session (revoked or expired): a logged-in player is
    // logged out, and "cvsns_event_logout" tells the game.
    void onCloudSessionEnded();

    // --- answers of the social client ---
    void onSocialLogin(bool ok, const std::string& userId, const std::string& accessToken) override;
    void onProfileFetched(bool ok, const kitchen::SocialProfile& profile) override;
    void onFriendsFetched(bool ok, const std::vector<kitchen::SocialFriend>& friends) override;
    void onPictureFetched(const std::string& userId, bool ok, const std::string& bytes) override;
    void onRequestsFetched(bool ok, const std::vector<kitchen::SocialRequest>& requests) override;
    // "cvsns_event_request_delete" with a CVSNSRequestResult; a failure is retried, a
    // bounded number of times, while logged in.
    void onRequestDeleted(const std::string& requestId, bool ok) override;
    // The outcome of a sent or asked request: "cvsns_event_request_sent".
    void onRequestSent(bool ok, const std::string& message, const std::vector<std::string>& recipients,
                       kitchen::RequestRefusal refusal) override;
    void onInvitationSent(bool ok) override;
    void onShared(bool photo, bool ok) override;
    void onShareRefused(bool photo, const kitchen::UploadRefusal& why) override { m_shareRefusal = why; }

private:
    CVSNSController();
    ~CVSNSController();

    static const char* orNull(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }
    void onCloudLogin(int error);
    void failLogin(const char* why, LoginFailure failure);
    void forgetPicture(const std::string& userId);
    // Runs fn after the delay on the main loop unless the controller or the login is gone.
    void retryLater(double seconds, std::function<void()> fn);

    PKUserDBObject* m_snsData = nullptr;
    bool m_loggedIn = false;
    bool m_friendsReady = false;
    bool m_requestsReady = false;
    bool m_sharing = false;
    kitchen::UploadRefusal m_shareRefusal;
    bool m_profileFetching = false;
    bool m_friendsFetching = false;
    bool m_requestsFetching = false;
    bool m_loggingIn = false;
    LoginFailure m_loginFailure = LoginFailure::None;
    int m_friendRetries = 0;
    // Bumped by every logout: retries of an earlier login see a different value and stop.
    unsigned m_loginGeneration = 0;
    std::string m_userName;
    std::string m_firstName;
    std::string m_lastName;
    std::string m_userId;
    std::string m_email;
    std::vector<Friend> m_friends;
    std::map<std::string, Request> m_requests;
    std::map<std::string, int> m_deleteRetries;
    std::map<std::string, int> m_pictureRetries;
    LinkSharer m_linkSharer;
    std::map<std::string, cocos2d::CCTexture2D*> m_pictures; // retained
};
