#pragma once

#include <map>
#include <string>
#include <vector>

namespace cocos2d {
class CCTexture2D;
}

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
    std::string m_userId;
    std::vector<Friend> m_friends;
    std::map<std::string, cocos2d::CCTexture2D*> m_pictures; // retained
};
