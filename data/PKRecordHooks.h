#pragma once

#include "core/PKNotificationObserver.h"
#include "core/PKSoundStateStore.h"

// The record layer's implementations of the small interfaces other modules read the
// player's records through. Both are process-wide objects that forward to the data manager
// and the record store on every call.
class PKRecordHooks {
public:
    // "PublicSetup" "soundState" and "musicState" (each write also goes to the cloud copy).
    // The data manager installs it when created and removes it when purged.
    class SoundStateStore : public PKSoundStateStore {
    public:
        bool getSoundState() override;
        bool getMusicState() override;
        void setSoundState(bool on) override;
        void setMusicState(bool on) override;
    };

    // The notification observer's reactions to a logout and to the friend list. The
    // application installs it at launch:
    //   PKNotificationObserver::getInstance()->setRecords(PKRecordHooks::observerRecords());
    class ObserverRecords : public PKNotificationObserver::Records {
    public:
        void clearSyncMarks() override;
        void releaseAllRemoteObjects() override;
        void loadFriendHighScoreRecord(const std::string& friendId) override;
    };

    static SoundStateStore* soundStateStore();
    static ObserverRecords* observerRecords();
};
