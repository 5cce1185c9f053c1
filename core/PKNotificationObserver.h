#pragma once

#include <string>

#include "base/CCArray.h"
#include "base/CCObject.h"

// The process-wide observer between the platform bridges and the game:
//  - reacts to a few notifications of the social and advertising bridges (logout clears
//    the record sync marks, the first friend list preloads the friends' score records,
//    interstitials are reloaded after a failure or a close);
//  - holds notifications that must not reach the game while the player is on the title
//    panel or a loading screen (postNotificationLater) until flushNotifications;
//  - runs the deferred tasks (CVPerformSelector) once per unpaused frame, on
//    "director_before_update".
//
// Main thread only. Tasks added while the pass runs (from inside a task) join the list
// after the pass and run in the next one; removals during the pass take effect at the
// start of the next, so the list never changes while it is walked.
class PKNotificationObserver : public cocos2d::CCObject {
public:
    // What the observer needs of the player records. The record layer installs its
    // implementation at start-up; without one those reactions do nothing.
    class Records {
    public:
        virtual ~Records() = default;
        // Every synchronised record counts as not yet synchronised.
        virtual void clearSyncMarks() = 0;
        // Drops every record's cloud copy.
        virtual void releaseAllRemoteObjects() = 0;
        // Starts loading that friend's cloud score record.
        virtual void loadFriendHighScoreRecord(const std::string& friendId) = 0;
    };

    static PKNotificationObserver* getInstance();
    static void purge();

    // Not owned; null removes it.
    void setRecords(Records* records) { m_records = records; }

    // Posts now while the map is active or a level is being played; otherwise holds the
    // notification (with its object) until flushNotifications. Nothing for a null name.
    void postNotificationLater(const char* name, cocos2d::CCObject* object);
    // Posts every held notification in the order they were held, then forgets them.
    // Notifications held while it posts stay held.
    void flushNotifications();
    unsigned int heldNotificationCount() const { return m_held->count(); }

    // Appends a task to the update list (during a pass: after that pass).
    void addUpdateTarget(cocos2d::CCObject* task);
    // Takes a task out of the list at the start of the next pass; nothing when it is not
    // in the list.
    void removeUpdateTarget(cocos2d::CCObject* task);
    unsigned int updateTargetCount() const { return m_updateList->count(); }

private:
    PKNotificationObserver();
    ~PKNotificationObserver() override;

    void onLogin(cocos2d::CCObject* object);
    void onLogout(cocos2d::CCObject* object);
    void onProfileReady(cocos2d::CCObject* object);
    void onFriendsReady(cocos2d::CCObject* object);
    void onInterstitialFailed(cocos2d::CCObject* object);
    void onInterstitialDismissed(cocos2d::CCObject* object);
    void onBeforeUpdate(cocos2d::CCObject* object);

    bool m_updating = false;
    bool m_friendsPreloaded = false;
    cocos2d::CCArray* m_held = nullptr; // PKNotification
    cocos2d::CCArray* m_updateList = nullptr;
    cocos2d::CCArray* m_removals = nullptr;
    cocos2d::CCArray* m_additions = nullptr; // added during a pass
    Records* m_records = nullptr;
};
