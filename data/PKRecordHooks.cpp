/*
 * Passes sound, music and friend-score requests on to the data manager, and splits logout work
 * between the user records and the remote copies. Neither hook object has fields: the manager is
 * looked up on each call, so no pointer to it outlives a purge.
 */
#include "data/PKRecordHooks.h"

#include "data/PKDataManager.h"
#include "data/PKRemoteDBObject.h"
#include "data/PKUserDBObject.h"

bool PKRecordHooks::SoundStateStore::getSoundState() { return PKDataManager::getInstance()->getSoundState(); }

bool PKRecordHooks::SoundStateStore::getMusicState() { return PKDataManager::getInstance()->getMusicState(); }

void PKRecordHooks::SoundStateStore::setSoundState(bool on) { PKDataManager::getInstance()->setSoundState(on); }

void PKRecordHooks::SoundStateStore::setMusicState(bool on) { PKDataManager::getInstance()->setMusicState(on); }

void PKRecordHooks::ObserverRecords::clearSyncMarks() { PKDataManager::getInstance()->clearSyncMarks(); }

void PKRecordHooks::ObserverRecords::releaseAllRemoteObjects()
{
    PKUserDBObject::releaseAllRemoteObjects();
    // The player's retries end with the login.
    PKRemoteDBObject::stopDeleteRetries();
}

void PKRecordHooks::ObserverRecords::loadFriendHighScoreRecord(const std::string& friendId)
{
    PKDataManager::getInstance()->getFriendHighScoreRecord(friendId.c_str());
}

PKRecordHooks::SoundStateStore* PKRecordHooks::soundStateStore()
{
    // Built on the first call; its address never changes, so the raw pointer can stay installed.
    static SoundStateStore store;
    return &store;
}

PKRecordHooks::ObserverRecords* PKRecordHooks::observerRecords()
{
    static ObserverRecords records;
    return &records;
}
