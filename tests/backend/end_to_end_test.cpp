// The game's records, synchronisation, friends' scores and restore against the live
// backend, as devices of real players run them.

#include "backend/backend_test_support.h"
#include "data/PKDataSyncDelegate.h"
#include "data/PKRestoreManagerDelegate.h"
#include "online/RemoteObject.h"

using namespace backend_test;

namespace {

// Writes each callback down as a word, so a test can compare the whole outcome of a pass in one
// check, and a failure shows up as a different word.
struct SyncLog : PKDataSyncDelegate {
    void onDataSyncSuccess(bool remoteApplied) override { results.push_back(remoteApplied ? "applied" : "kept"); }
    void onDataSyncFailed() override { results.push_back("failed"); }
    std::vector<std::string> results;
};

// Plays the part of a player who agrees at once. It confirms from inside the fetched callback and
// passes itself on, so the applied callback reaches the same log.
struct RestoreLog : PKRestoreManagerDelegate {
    void onRestoreFetched(bool found) override
    {
        fetched.push_back(found);
        if (found) PKRestoreManager::getInstance()->confirmRestore(this);
    }
    void onRestoreApplied() override { ++applied; }
    std::vector<bool> fetched;
    int applied = 0;
};

class EndToEnd : public BackendTest {
protected:
    // The game on a device (its own documents folder) with the player signed in.
    void startDevice(const Player& player)
    {
        // The singletons and the shared store go first, so nothing loaded from the previous device
        // survives the change of folder below.
        purgeAll();
        CVSNSController::purge();
        CloudObjectStore::setShared(nullptr);
        // The counter gives each start a folder of its own, device0 and then device1, so starting
        // the same player again acts as a second device without local records.
        std::string documents = m_dir + "/device" + std::to_string(m_devices++) + "/Documents/";
        cocos2d::CCFileUtils::sharedFileUtils()->setWritablePath(documents);
        kitchen::ParseClient& client = newClient();
        ASSERT_FALSE(logIn(client, player).empty());
        m_client = &client;
        // The store is shared only after the login has succeeded. The player's session and the
        // records' owner follow, so tests set values and sync only after startDevice().
        CloudObjectStore::setShared(&storeOf(client));
        CVSNSController::getInstance()->setSession(player.socialId);
        PKUserDBObject::setOwnerForAll(player.owner().c_str());
    }

    std::vector<std::string> sync()
    {
        SyncLog log;
        EXPECT_EQ(PKDataSync::getInstance()->sync(&log), 1);
        EXPECT_TRUE(waitFor([&] { return !log.results.empty(); })) << "the pass never finished";
        // Uploads have to be enabled once a pass has ended, because saveAndUpload() depends on
        // them.
        EXPECT_TRUE(PKDataSync::isUploadEnabled());
        return log.results;
    }

    // Saves every record and waits until the uploads are through.
    void saveAndUpload()
    {
        PKUserDBObject::saveAll();
        // Two things must hold: the client has no request pending, and no synced record's wrapper
        // is still saving. A record without a wrapper has nothing to wait for.
        EXPECT_TRUE(waitFor([&] {
            if (m_client->pendingCount() > 0) return false;
            for (const std::string& name : dm()->getSyncedRecordNames()) {
                RemoteObject* r = rec(name.c_str())->getRemoteObject();
                if (r && r->isSaving()) return false;
            }
            return true;
        }));
    }

    // Reads the first stored object. A missing object, a missing key and a value that is not an
    // integer all give -1, so tests should not store -1 themselves.
    int cloudInt(const std::string& className, const Player& p, const char* key)
    {
        rapidjson::Document d = objectsOf(className, p.owner());
        if (!d.HasMember("results") || d["results"].Empty()) return -1;
        const rapidjson::Value& o = d["results"][0];
        return o.HasMember(key) && o[key].IsInt() ? o[key].GetInt() : -1;
    }

    PKDataManager* dm() { return PKDataManager::getInstance(); }
    PKUserDBObject* rec(const char* name) { return PKUserDBObject::getObject(name); }

    // The current device's client, set by startDevice(). saveAndUpload() uses it without a check,
    // so a device must be started first.
    kitchen::ParseClient* m_client = nullptr;
    int m_devices = 0;
};

TEST_F(EndToEnd, TwoPlayersSyncTheirOwnRecordsAndSeeEachOthersScores)
{
    Player a = newPlayer();
    Player b = newPlayer();

    startDevice(a);
    rec("GameDataRecord")->setInt(500, "Coin");
    rec("GameDataRecord")->setInt(7, "openLevel");
    rec("HighScore")->setInt(900, "lv_1");
    EXPECT_EQ(sync(), (std::vector<std::string> {"kept"})) << "a new player's cloud holds nothing to apply";
    saveAndUpload();
    // This includes records the test never touched: saving creates one cloud object for each
    // synced name, and no duplicates.
    for (const std::string& name : dm()->getSyncedRecordNames()) EXPECT_EQ(countOf(name, a.owner()), 1u) << name;
    EXPECT_EQ(cloudInt("GameDataRecord", a, "Coin"), 500);
    EXPECT_EQ(cloudInt("HighScore", a, "lv_1"), 900);

    startDevice(b);
    rec("GameDataRecord")->setInt(30, "Coin");
    EXPECT_EQ(sync(), (std::vector<std::string> {"kept"}));
    saveAndUpload();
    EXPECT_EQ(cloudInt("GameDataRecord", b, "Coin"), 30);
    EXPECT_EQ(cloudInt("GameDataRecord", a, "Coin"), 500) << "B's sync leaves A's records alone";

    // B's map shows A's score once A's record arrived.
    EXPECT_EQ(dm()->getFriendScore(a.socialId.c_str(), 1), 0);
    // The call above answered 0 because A's record was not there yet. Asking again is how the map
    // picks up the score when it arrives.
    EXPECT_TRUE(waitFor([&] { return dm()->getFriendScore(a.socialId.c_str(), 1) == 900; }));
    // B gets 0 here although A stored openLevel 7 in GameDataRecord, a class that other players
    // cannot read.
    EXPECT_EQ(dm()->getFriendLatestLevel(a.socialId.c_str()), 0);
}

TEST_F(EndToEnd, ACloudRecordAheadReplacesOnlyItself)
{
    Player a = newPlayer();
    startDevice(a);
    rec("ChristmasRecord")->setInt(9, "openLevel");
    rec("GameDataRecord")->setInt(5, "openLevel");
    rec("GameDataRecord")->setInt(100, "Coin");
    sync();
    saveAndUpload();

    // A second device that played the main map further offline, and Christmas less far.
    startDevice(a);
    rec("ChristmasRecord")->setInt(2, "openLevel");
    rec("GameDataRecord")->setInt(12, "openLevel");
    rec("GameDataRecord")->setInt(777, "Coin");
    // One record taken from the cloud is enough for "applied". Christmas has 9 in the cloud
    // against 2 here, while the main map has 5 against 12 and stays.
    EXPECT_EQ(sync(), (std::vector<std::string> {"applied"}));
    EXPECT_EQ(rec("ChristmasRecord")->getInt("openLevel", 0), 9) << "the cloud was ahead on this map";
    EXPECT_EQ(rec("GameDataRecord")->getInt("openLevel", 0), 12) << "the device was ahead on this one";
    // Coins go with their record: the device's 777 stays because its openLevel was ahead, not
    // because 777 is more than 100.
    EXPECT_EQ(rec("GameDataRecord")->getInt("Coin", 0), 777);
    saveAndUpload();
    EXPECT_EQ(cloudInt("GameDataRecord", a, "openLevel"), 12);
    EXPECT_EQ(cloudInt("GameDataRecord", a, "Coin"), 777);
    EXPECT_EQ(cloudInt("ChristmasRecord", a, "openLevel"), 9);
}

TEST_F(EndToEnd, ARestoreIsAppliedOnceAndDeleted)
{
    Player a = newPlayer();
    startDevice(a);
    rec("GameDataRecord")->setInt(10, "Coin");
    int status = 0;
    // The restore is one flat object whose key prefixes pick the record: gd_Coin ends up as Coin
    // in GameDataRecord, and cw_Oven as Oven in CookingwareLevel.
    admin("POST", "classes/Restore",
          "{\"owner\":\"" + a.owner() + "\",\"gd_Coin\":5000,\"cw_Oven\":3,\"gd_levelGetStar_1\":3}", &status);
    ASSERT_EQ(status, 201);

    RestoreLog log;
    PKRestoreManager::getInstance()->checkRestore(&log);
    ASSERT_TRUE(waitFor([&] { return log.applied == 1; }));
    EXPECT_EQ(log.fetched, (std::vector<bool> {true}));
    EXPECT_EQ(rec("GameDataRecord")->getInt("Coin", 0), 5000);
    EXPECT_EQ(rec("CookingwareLevel")->getInt("Oven", 0), 3);
    EXPECT_FALSE(rec("GameDataRecord")->hasKey("levelGetStar_1")) << "only whitelisted values apply";
    // Checked without a wait, so the server's copy must already be deleted when the applied
    // callback comes.
    EXPECT_EQ(countOf("Restore", a.owner()), 0u);

    // Asked again, there is nothing left to apply.
    PKRestoreManager::getInstance()->checkRestore(&log);
    // The same log is used again, so the second answer is the second entry in fetched while
    // applied must stay at 1.
    ASSERT_TRUE(waitFor([&] { return log.fetched.size() == 2; }));
    EXPECT_FALSE(log.fetched[1]);
    EXPECT_EQ(log.applied, 1);
}

} // namespace
