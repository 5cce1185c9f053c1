#pragma once

#include <map>
#include <string>
#include <vector>

namespace cocos2d {
class CCArray;
class CCTexture2D;
} // namespace cocos2d

// The game's bridge to the social network: the player's login, user id and friend list.
// Every subsystem reads the player's social identity through it.
//
// Offline nobody is logged in and the friend list stays empty. The social client reports
// a completed login with setSession (the social user id, once both its access token and
// the cloud user exist) and its end with clearSession, and stores a fetched friend list
// with setFriends before "cvsns_event_friends_ready" is posted.
class CVSNSController {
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
    // Failed deletions of one request are tried again at most this many times in a row.
    static constexpr int kMaxDeleteRetries = 10;

    static CVSNSController* getInstance();
    static void purge();

    CVSNSController(const CVSNSController&) = delete;
    CVSNSController& operator=(const CVSNSController&) = delete;

    // Both a social access token and a cloud user exist.
    bool isLoggedIn() const { return m_loggedIn; }
    // The social user id; null when there is none.
    const char* getUserId() const { return m_userId.empty() ? nullptr : m_userId.c_str(); }
    // In list order.
    const std::vector<Friend>& getFriends() const { return m_friends; }
    // A friend list has been fetched since the login.
    bool isFriendsReady() const { return m_friendsReady; }
    // When logged in, fetches the friends and the requests; otherwise nothing.
    void refresh();
    // When logged in, fetches the pending game requests; otherwise nothing.
    void fetchRequests();
    // By request id.
    const std::map<std::string, Request>& getRequests() const { return m_requests; }
    bool isRequestsReady() const { return m_requestsReady; }

    // Deletes a pending request on the network (logged in and a well-formed id only).
    void deleteRequest(const char* requestId);
    // Sends a request to chosen friends (CCString ids; other elements and malformed ids
    // are skipped). Nothing without an object id, a login or a recipient.
    void sendRequest(const char* message, const char* objectId, cocos2d::CCArray* recipientIds);
    // Asks friends the player picks. Logged out: nothing is sent (the caller logs in first).
    void askForHelp(const char* message, const char* objectId);

    // The downloaded profile picture of a social user (the player or a friend); null when
    // none has arrived.
    cocos2d::CCTexture2D* getPicture(const char* userId) const;
    cocos2d::CCTexture2D* getMyPicture() const { return getPicture(getUserId()); }
    // A picture download delivers here (retained; null forgets the user's picture).
    void setPicture(const std::string& userId, cocos2d::CCTexture2D* picture);

    // Result of a friend fetch.
    void setFriends(std::vector<Friend> friends)
    {
        m_friends = std::move(friends);
        m_friendsReady = true;
    }
    // Result of a request fetch: replaces the map and posts "cvsns_event_requests_ready".
    // Requests without an id are ignored, those without a time, message or sender are
    // deleted on the network.
    void setRequests(const std::vector<Request>& requests);
    // The network's answer to deleteRequest: "cvsns_event_request_delete" with a
    // CVSNSRequestResult; a failure is retried, a bounded number of times, while logged in.
    void onRequestDeleted(const std::string& requestId, bool ok);
    // The outcome of a sent or asked request: "cvsns_event_request_sent".
    void onRequestSent(bool ok, const std::string& message, const std::vector<std::string>& recipients);

    // A login completed for the social user id (an empty id is no login).
    void setSession(const std::string& userId);
    // The login ended: no user, no friends.
    void clearSession();
    // The cloud refused the player's session (revoked or expired): a logged-in player is
    // logged out, and "cvsns_event_logout" tells the game.
    void onCloudSessionEnded();

private:
    CVSNSController() = default;
    ~CVSNSController();

    bool m_loggedIn = false;
    bool m_friendsReady = false;
    bool m_requestsReady = false;
    std::map<std::string, Request> m_requests;
    std::map<std::string, int> m_deleteRetries;
    std::string m_userId;
    std::vector<Friend> m_friends;
    std::map<std::string, cocos2d::CCTexture2D*> m_pictures; // retained
};
