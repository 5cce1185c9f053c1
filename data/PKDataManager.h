#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/PKUserDBObjectSyncDelegate.h"

namespace cocos2d {
class CCArray;
}
class PKDataManagerSyncDelegate;
class PKRemoteDBObject;
class PKUserDBObject;

// The one façade over the player's records: every record name and key with its default,
// the packing of the seasonal maps' level results into one integer, which writes go to the
// file only and which also go to the cloud copy, the current map type, the open level and
// the barrier level. It caches no record content: every getter reads the record.
//
// Map types: 1 main map, 2 Christmas map, 3 Festora map; 0 means the current map type.
// Each type has a map record ("GameDataRecord", "ChristmasRecord", "FestoraRecord") and a
// score record ("HighScore", "ChristmasRecord", "FestoraRecord"); other types have none,
// and operations on them read defaults and write nothing.
//
// Write modes: setters write the record's file at once; those that the cloud copy must
// follow also push it (PKUserDBObject::save). Time stamps are seconds of the game clock.
//
// The seasonal maps keep each level's result in "Level%d" as
//   stars × 10 000 000 + winShared × 1 000 000 + invited × 100 000 + score
// with the score part held to 0..99 999 (larger scores are stored as 99 999).
//
// Main thread only. Created on first use; purge deletes it at shutdown.
class PKDataManager : public PKUserDBObjectSyncDelegate {
public:
    static constexpr int kMapMain = 1;
    static constexpr int kMapChristmas = 2;
    static constexpr int kMapFestora = 3;

    static PKDataManager* getInstance();
    static void purge();

    PKDataManager(const PKDataManager&) = delete;
    PKDataManager& operator=(const PKDataManager&) = delete;

    // Record names of a map type (0 = current); null for types without records.
    const char* mapRecordName(int mapType) const;
    const char* scoreRecordName(int mapType) const;

    // --- map progress ---
    // "openLevel" of the map record; absent or 0 reads as 1.
    int getOpenLevel(int mapType = 0);
    // Whether the player may play the level: the demo level (the main map's level 0)
    // always, a campaign level from 1 up to the map's open level. Every way into a level's
    // book and its play asks this.
    bool isLevelOpen(int level, int levelType, int mapType = 0);
    // Moves the open level past every level that already has stars (clearing a barrier the
    // player has passed) and returns it.
    int updateOpenLevel(int mapType = 0);
    // "openLevel" (file) and the score record's "latestLvl" (file + cloud); remembers the
    // open level it replaced.
    void setOpenLevel(int level, int mapType = 0);
    // "barrierLevel"; a barrier below the open level is stale: it is cleared (file) and 0
    // returned.
    int getBarrierLevel(int mapType = 0);
    void setBarrierLevel(int level, int mapType = 0);
    // Ids of the friends who helped open the barrier; a new empty array when none.
    cocos2d::CCArray* getGotFriendHelp(int mapType = 0);
    // Null removes the key. File + cloud.
    void setGotFriendHelp(cocos2d::CCArray* friends, int mapType = 0);
    int getLatestLevel(int mapType = 0);
    void setLatestLevel(int level, int mapType = 0);
    // Of the current map record.
    uint64_t getReachBarrierTimeStamp();
    void setReachBarrierTimeStamp(uint64_t time);

    int getMapType() const { return m_mapType; }
    // The map type saved in the seasonal records, read afresh.
    int getSavedMapType();
    void setMapType(int mapType);
    int getPreviousOpenLevel() const { return m_previousOpenLevel; }
    // Remembered when a level starts; the level end compares it with the open level.
    void setPreviousOpenLevel(int level) { m_previousOpenLevel = level; }
    // The barrier of the current map at which the map shows the player's head, 0 none (in
    // memory only): set from the records at construction, at a map switch and a barrier
    // repair, by the map once it has walked the head to a newly reached barrier, and cleared
    // when a barrier opens.
    // The stars the last played level had before its result was settled (in memory).
    int getPreviousLevelStars() const { return m_previousLevelStars; }
    void setPreviousLevelStars(int stars) { m_previousLevelStars = stars; }
    int getKnownBarrierLevel() const { return m_knownBarrierLevel; }
    void setKnownBarrierLevel(int level) { m_knownBarrierLevel = level; }

    // --- per-level results ---
    int getLevelStars(int level, int mapType = 0);
    // The seasonal maps never lower the stars digit.
    void setLevelStars(int level, int stars, int mapType = 0);
    // Sum of the stars of the current map's levels 1 to the open level.
    int getTotalStars();
    int getLevelScore(int level, int mapType = 0);
    // Main map: always stored. Seasonal maps: only a higher score is stored.
    void setLevelScore(int level, int score, int mapType = 0);
    bool isWinShared(int level, int mapType = 0);
    void setWinShared(int level, bool shared, int mapType = 0);
    bool hasInvitedFriends(int level, int mapType = 0);
    void setInvitedFriends(int level, int count, int mapType = 0);

    // --- wallet and goods ("GameDataRecord", "OrganicCount", "ItemCount") ---
    // Coins and gems are whole numbers from 0 to INT_MAX: every change goes through the
    // adders and spenders below, which keep them there (no sum overflows). There is no setter
    // that takes an amount: an amount worked out by its caller is how raw arithmetic on the
    // wallet (a price taken without the balance checked, a sum past INT_MAX) gets in.
    int getCoin();
    int getCash();
    // Adders store max(old + delta, 0), at most INT_MAX.
    void addCoin(int delta);
    void addCash(int delta);
    // Takes the price when the player has that much: true. False, and nothing changes, when
    // the player has less or the price is negative.
    bool spendCoin(int price);
    bool spendCash(int price);
    // Credits a store purchase: the gems and coins and the transaction id go into the
    // wallet's record in one save, so a purchase is credited once even when the game stops
    // between crediting and telling the store. False, and nothing changes, when the
    // transaction was credited before.
    bool creditPurchase(const std::string& transactionId, int cash, int coins);
    bool isPurchaseCredited(const std::string& transactionId);
    void setVersion(const char* version);
    void saveGameData();
    int getOrganicCount(const char* name);
    void setOrganicCount(const char* name, int count);
    // Returns the new count; a negative delta is reported as a use to the analytics front.
    int addOrganicCount(const char* name, int delta);
    void saveOrganicCount();
    void setOrganicSelected(const char* name, bool selected);
    int getItemCount(const char* key);
    void setItemCount(const char* key, int count);
    void addItemCount(const char* key, int delta);

    // --- cooking wares: level = value mod 100 (0 = not owned), new while value < 100 ---
    int getCookingwareLevel(const char* name);
    bool isCookingwareNew(const char* name);
    // Keeps the used mark. File + cloud.
    void setCookingwareLevel(const char* name, int level);
    void setCookingwareNew(const char* name, bool isNew);

    // --- achievements and tutorial flags ("Achivement") ---
    int getAchievementInt(const char* key);
    void setAchievementInt(const char* key, int value);
    bool getAchievementFlag(const char* name);
    void setAchievementFlag(const char* name, bool value);
    int getItemUsedCount(const char* key);
    void addItemUsedCount(const char* key);
    int getLoginStamp();
    void setLoginStamp(int day);
    void saveAchievements();

    // --- settings and daily counters ("PublicSetup") ---
    int getSpinTimes();
    void setSpinTimes(int times);
    // A lucky spin counted (free or paid) whose prize has not been drawn yet: the next
    // opening offers it again for free, so a spin is never lost when the game stops.
    bool isSpinPending();
    // "spinTimes" and the pending mark in one write.
    void setSpinState(int times, bool pending);
    int getWatchStamp();
    void setWatchStamp(int day);
    int getWatchTimes();
    void setWatchTimes(int times);
    uint64_t getLostEnergyTimeStamp();
    void setLostEnergyTimeStamp(uint64_t time);
    int getEnergyNum();
    // Stores the energy within 0 and PKEnergyManager::kMaxEnergy.
    void setEnergyNum(int energy);
    bool getMusicState();
    void setMusicState(bool on);
    bool getSoundState();
    void setSoundState(bool on);

    bool isChristmasMapOpen();
    void setChristmasMapOpen(bool open);
    bool isFestoraMapOpen();
    void setFestoraMapOpen(bool open);

    // Gameplay-video recording of levels is off.
    bool isRecordingEnabled() const { return false; }

    // --- cloud synchronisation ---
    // 0 when not logged in; otherwise starts a pass over the synchronised records (or skips
    // it when one completed less than an hour ago and nobody logged out since) and returns 1.
    int syncWithCloud(PKDataManagerSyncDelegate* receiver);
    // A pass is waiting for its records' answers (false after a skipped one).
    bool isSyncRunning() const { return m_syncReceiver != nullptr; }
    void onRecordSynced(PKUserDBObject* record, int status) override;
    // The records whose cloud copies must replace them, in list order. A map record whose
    // cloud "openLevel" is higher than the local one is ahead; the main map's record brings
    // the main game's other records with it (scores, wares, materials, boosters,
    // achievements), as does a cloud main record without "owner" or with another owner. A
    // cloud copy made empty in this pass never replaces anything.
    std::vector<std::string> recordsBehindTheCloud();
    // Whether some cloud copy must replace its record.
    bool isRemoteAhead();
    // Replaces the records behind the cloud by their cloud copies, only when all answered.
    void applyRemoteRecords();
    // Every record counts as not synchronised (after a logout).
    void clearSyncMarks();
    const std::vector<std::string>& getSyncedRecordNames() const { return m_syncedNames; }
    int getSyncMark(const std::string& recordName) const;

    // --- friends' cloud records (friend id without "fb") ---
    PKRemoteDBObject* getFriendHighScoreRecord(const char* friendId);
    PKRemoteDBObject* getFriendChristmasRecord(const char* friendId);
    PKRemoteDBObject* getFriendFestoraRecord(const char* friendId);
    // The friend's score of the level on the current map; 0 when unknown.
    int getFriendScore(const char* friendId, int level);
    int getFriendLatestLevel(const char* friendId);

private:
    PKDataManager();
    ~PKDataManager() override;

    int resolve(int mapType) const { return mapType == 0 ? m_mapType : mapType; }
    PKUserDBObject* mapRecord(int mapType);
    PKUserDBObject* scoreRecord(int mapType);
    int64_t packedValue(int level, int mapType);
    static void addClamped(PKUserDBObject* record, const char* key, int delta);
    static bool spend(PKUserDBObject* record, const char* key, int price);
    bool allMarked() const;

    std::vector<std::string> m_syncedNames;
    std::map<std::string, int> m_syncMarks;
    // The find result of each record in the running or last pass (1 found, 2 created).
    std::map<std::string, int> m_syncStatus;
    int m_mapType = kMapMain;
    int m_previousOpenLevel = 1;
    int m_previousLevelStars = 0;
    int m_knownBarrierLevel = 0;
    PKDataManagerSyncDelegate* m_syncReceiver = nullptr;
};
