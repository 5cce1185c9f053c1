#pragma once

#include <functional>
#include <map>
#include <string>

#include "base/CCObject.h"
#include "base/CCWeakRef.h"
#include "online/CVSNSController.h"

class PKSNSConnectDelegate;

namespace cocos2d {
class CCArray;
}

// Kinds of game requests, told apart by their text.
enum PKRequestKind {
    REQUEST_GIFT_ENERGY = 1,
    REQUEST_ASK_ENERGY = 2,
    REQUEST_ASK_BARRIER_HELP = 3,
    REQUEST_BARRIER_HELP = 4,
};

// The inbox of the player's social game requests (energy gifts, barrier help) and the
// sender of the game's own requests. It gives each request text a kind and a number,
// deletes stale, repeated and useless requests on the network, and builds a level's
// friends' ranking. Everything goes through CVSNSController; offline the inbox is empty.
class PKNetWorkManager : public cocos2d::CCObject {
public:
    // One inbox entry.
    struct Message {
        std::string requestId;
        std::string senderId;
        std::string senderName;
        int kind = 0;
        int value = 0; // the barrier level of barrier requests, else 0
    };

    // Requests older (or further in the future) than this are deleted unread.
    static constexpr double kMaxRequestAge = 604800;
    // The social object ids the game's requests carry.
    static constexpr const char* kEnergyObjectId = "1000000000000001";
    static constexpr const char* kBarrierObjectId = "1000000000000002";

    static PKNetWorkManager* getInstance();
    static void purge();

    // By request id.
    const std::map<std::string, Message>& getMessages() const { return m_messages; }
    // The number of requests in the inbox (the map's inbox badge).
    int getMessageCount() const { return (int)m_messages.size(); }

    // The kind of a request text and its number (0 when none). A barrier-help gift counts
    // only for a barrier that is current on one of the maps.
    static bool parseRequestMessage(const std::string& message, int* kind, int* value);
    bool isRequestValid(const CVSNSController::Request& request, int* kind, int* value) const;
    // The first map (main, Christmas, Festora) whose current barrier is at that level; 0 when none.
    static int mapOfBarrier(int level);
    // Whether the sender is on the player's friend list (gifts and help count only from friends).
    static bool isFromFriend(const std::string& senderId);

    void sendGiftEnergy(cocos2d::CCArray* recipientIds);
    void sendBarrierHelp(cocos2d::CCArray* recipientIds, int barrierLevel);
    // Asks the player's friends to help open the barrier at the level; the asks are counted.
    void askBarrierHelp(int barrierLevel);
    int getBarrierHelpAsks() const { return m_barrierHelpAsks; }
    // Logged out: asks the player to log in first.
    void askEnergy();
    // What a logged-out player meets where friends are needed (energy asks, invitations,
    // shares): an alert saying why, with a button that opens the social connect dialog, which
    // then tells the delegate (may be null) how the login went.
    void offerLogin(const char* titleKey, const char* messageKey, PKSNSConnectDelegate* delegate);

    // The level's scores of the player's friends (and the player's own with withMe), best
    // first, the player's row first among equals, each with its index. Null when logged
    // out or without friends.
    static cocos2d::CCArray* getFriendRanking(int level, bool withMe);
    // Orders the entries and numbers them (the ranking's last step).
    static void sortRanking(cocos2d::CCArray* ranking);

    void onRequestsReady(cocos2d::CCObject* = nullptr);
    // Requests that waited for the friend list are sorted once it is known.
    void onFriendsReady(cocos2d::CCObject* = nullptr);
    void onRequestDeleted(cocos2d::CCObject* result);
    void onRequestSent(cocos2d::CCObject* result);
    void onLogout(cocos2d::CCObject* = nullptr);
    void onLoginAlertClosed(cocos2d::CCObject* firstButton);
    void onRefusalAlertClosed(cocos2d::CCObject*);
    // Once the player agreed to log in, the social connect dialog opens (with the offer's
    // delegate) on the running scene, or the opener set here runs instead (empty: the dialog
    // again).
    static void setConnectDialogOpener(std::function<void()> opener);

private:
    PKNetWorkManager();
    ~PKNetWorkManager() override;

    std::map<std::string, Message> m_messages;
    int m_barrierHelpAsks = 0;
    // The connect dialog's delegate of the login offer on screen; an engine object may be
    // gone by the answer.
    PKSNSConnectDelegate* m_loginDelegate = nullptr;
    // An alert tells why a request was refused: one at a time.
    bool m_refusalShown = false;
    cocos2d::CCWeakRef m_loginDelegateObject;
};
