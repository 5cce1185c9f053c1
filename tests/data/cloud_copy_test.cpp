/*
 * Checks how player records and their cloud copies stay in step, with a scripted store in place of
 * the network. A request is counted when it is made but answered when the test delivers it, so
 * tests look at the state on both sides of that step. Owned records are looked up, wrapped,
 * uploaded and applied through a remote object, and report a status number to a delegate. Copies
 * of other owners' objects are fetched and deleted, and report through events on a later frame.
 * Time is driven by hand, so retry and refresh delays pass without real waiting.
 */
#include "data/remote_records_test_support.h"

#include "base/CCString.h"
#include "online/RemoteObject.h"
#include "online/ScriptedCloudStore.h"
#include "scheduler/CCScheduler.h"

using namespace cocos2d;
using namespace records_test;

namespace {

// Keeps the callbacks in order of arrival. The tests below expect 5 for a record without an owner,
// -1 for no store or a failed query, 1 for a found object and 2 when no usable object was found.
class StatusLog : public PKUserDBObjectSyncDelegate {
public:
    void onRecordSynced(PKUserDBObject* record, int status) override { calls.push_back({record->getName(), status}); }
    std::vector<std::pair<std::string, int>> calls;
};

class CloudCopyTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        // Saves carry this id as their writer, and lookups take objects written by it. An object
        // put with writer u2 therefore stands for one that this user can't take over.
        m_cloud.setCurrentUserId("u1");
        CloudObjectStore::setShared(&m_cloud);
    }
    void TearDown() override
    {
        // Records are purged first, then the queued answers are flushed while m_cloud and m_log
        // still exist. In the other order a late answer could still reach a live copy.
        purgeAll();
        m_cloud.deliverAll();
        RecordsTest::TearDown();
    }

    // Turns uploads on as a completed synchronisation does.
    void enableUploads() { PKDataSync::getInstance()->onSyncFinished(true); }

    // An owner is what makes a record eligible for a cloud lookup. The record is shared by name,
    // so a later getObject with the same name returns this one with its owner set.
    PKUserDBObject* ownedRecord(const char* name, const char* owner = "fbA")
    {
        PKUserDBObject* r = PKUserDBObject::getObject(name);
        r->setOwner(owner);
        return r;
    }

    // Builds the dictionary by assignment, so a key listed twice would keep its last value.
    PKPlistValue fields(std::initializer_list<std::pair<const char*, PKPlistValue>> list)
    {
        PKPlistValue d = PKPlistValue::dictionary();
        for (const auto& [k, v] : list) d.entries()[k] = v;
        return d;
    }

    // Steps the director's scheduler directly, one second at a time, without rendering frames. It
    // doesn't deliver cloud answers: a retry that fires here still needs deliverAll before its
    // result shows.
    void tickSeconds(int seconds)
    {
        CCScheduler* s = CCDirector::sharedDirector()->getScheduler();
        for (int i = 0; i < seconds; ++i) s->update(1.0f);
    }

    // The shared store pointer refers to this member, so records must not use the cloud once the
    // fixture object is gone.
    ScriptedCloudStore m_cloud;
    StatusLog m_log;
};

} // namespace

TEST_F(CloudCopyTest, RecordWithoutOwnerOrCloudIsNotLookedUp)
{
    // No answer is delivered before the log is read: without an owner the delegate is called
    // inside syncWithRemote itself.
    PKUserDBObject::getObject("GameDataRecord")->syncWithRemote(&m_log);
    ASSERT_EQ(m_log.calls.size(), 1u);
    EXPECT_EQ(m_log.calls[0].second, 5);
    EXPECT_EQ(m_cloud.findCount(), 0);

    // With no store set, even an owned record fails at once, again without a delivery.
    CloudObjectStore::setShared(nullptr);
    ownedRecord("HighScore")->syncWithRemote(&m_log);
    ASSERT_EQ(m_log.calls.size(), 2u);
    EXPECT_EQ(m_log.calls[1].second, -1);
}

TEST_F(CloudCopyTest, MissingCloudObjectIsCreatedAndUploadedOnlyWhileUploadsAreOn)
{
    PKUserDBObject* r = ownedRecord("GameDataRecord");
    r->setInt(3, "Coin");
    r->syncWithRemote(&m_log);
    EXPECT_TRUE(m_log.calls.empty()) << "the answer comes later";
    // The query finds nothing, so the record gets a ready but still unstored copy and reports
    // status 2. The save count of 0 below shows that making the copy uploads nothing by itself.
    m_cloud.deliverAll();
    ASSERT_EQ(m_log.calls.size(), 1u);
    EXPECT_EQ(m_log.calls[0], std::make_pair(std::string("GameDataRecord"), 2));
    ASSERT_TRUE(r->getRemoteObject()->isReady());

    r->save();
    m_cloud.deliverAll();
    EXPECT_EQ(m_cloud.saveCount(), 0) << "uploads are off until a synchronisation completes";

    enableUploads();
    // Coin has not changed since the save made while uploads were off, yet it goes out now: the
    // earlier save did not use up the change.
    r->save();
    m_cloud.deliverAll();
    const CloudObjectStore::Object* o = m_cloud.findObject("GameDataRecord", "fbA");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->fields.find("Coin")->toInt64(), 3);
    EXPECT_EQ(o->writerUserId, "u1");
    EXPECT_TRUE(o->publicRead);

    // Nothing changed: no further cloud save.
    int saves = m_cloud.saveCount();
    r->save();
    PKUserDBObject::saveAll();
    m_cloud.deliverAll();
    EXPECT_EQ(m_cloud.saveCount(), saves);
}

TEST_F(CloudCopyTest, SaveBatchUploadsOnceAtItsEnd)
{
    PKUserDBObject* r = ownedRecord("GameDataRecord");
    r->syncWithRemote(&m_log);
    m_cloud.deliverAll();
    enableUploads();
    // The baseline is taken once the copy is ready and uploads are on, so the difference at the
    // end counts the batch alone.
    int saves = m_cloud.saveCount();
    {
        // The batch lasts until the closing brace. Two saves and a saveAll happen inside it, and
        // leaving the scope turns them into one upload that carries both Coin 3 and Cash 5.
        PKUserDBObject::SaveBatch batch;
        r->setInt(3, "Coin");
        r->save();
        r->setInt(5, "Cash");
        r->save();
        PKUserDBObject::saveAll();
        m_cloud.deliverAll();
        EXPECT_EQ(m_cloud.saveCount(), saves) << "nothing leaves before the batch ends";
    }
    m_cloud.deliverAll();
    EXPECT_EQ(m_cloud.saveCount(), saves + 1);
    const CloudObjectStore::Object* o = m_cloud.findObject("GameDataRecord", "fbA");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->fields.find("Coin")->toInt64(), 3);
    EXPECT_EQ(o->fields.find("Cash")->toInt64(), 5);
}

TEST_F(CloudCopyTest, FoundObjectIsWrappedAndDuplicatesAreDeleted)
{
    // Three objects share the owner: two written by u1 and one by u2. The copy with 900 is kept,
    // the other u1 object is deleted as a duplicate, and 3 - 1 = 2 objects remain in the store.
    m_cloud.putObject("HighScore",
                      fields({{"owner", PKPlistValue::string("fbA")}, {"lv_1", PKPlistValue::integer(900)}}), "u1");
    m_cloud.putObject("HighScore", fields({{"owner", PKPlistValue::string("fbA")}, {"lv_1", PKPlistValue::integer(5)}}),
                      "u1");
    // Readable but not writable by this user: never taken.
    m_cloud.putObject("HighScore", fields({{"owner", PKPlistValue::string("fbA")}}), "u2");
    PKUserDBObject* r = ownedRecord("HighScore");
    r->syncWithRemote(&m_log);
    m_cloud.deliverAll();
    ASSERT_EQ(m_log.calls.size(), 1u);
    EXPECT_EQ(m_log.calls[0].second, 1);
    EXPECT_EQ(m_cloud.deleteCount(), 1);
    EXPECT_EQ(m_cloud.objects("HighScore").size(), 2u);
    auto* remote = dynamic_cast<CCInteger*>(r->getRemoteValue("lv_1"));
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(remote->getValue(), 900);

    ownedRecord("ItemCount", "fbB");
    // The sole ItemCount object belongs to another writer, so the lookup treats it as missing and
    // reports 2 rather than 1.
    m_cloud.putObject("ItemCount", fields({{"owner", PKPlistValue::string("fbB")}}), "u2");
    PKUserDBObject::getObject("ItemCount")->syncWithRemote(&m_log);
    m_cloud.deliverAll();
    EXPECT_EQ(m_log.calls.back().second, 2);
}

TEST_F(CloudCopyTest, QueryErrorsReportOrRetry)
{
    // Error 100 is passed on as -1 with the first answer, unlike error 155 below, which starts a
    // wait.
    m_cloud.failFinds("Achivement", 100);
    ownedRecord("Achivement")->syncWithRemote(&m_log);
    m_cloud.deliverAll();
    ASSERT_EQ(m_log.calls.size(), 1u);
    EXPECT_EQ(m_log.calls[0].second, -1);

    m_log.calls.clear();
    m_cloud.failFinds("ItemCount", 155);
    ownedRecord("ItemCount")->syncWithRemote(&m_log);
    m_cloud.deliverAll();
    EXPECT_TRUE(m_log.calls.empty()) << "error 155 is asked again, not reported";
    // One query for Achivement plus one for ItemCount; the retry has not been sent yet.
    EXPECT_EQ(m_cloud.findCount(), 2);
    // The retry is bracketed rather than timed exactly: nothing after 29 seconds, and the third
    // query by 29 + 3 = 32.
    tickSeconds(29);
    EXPECT_EQ(m_cloud.findCount(), 2);
    tickSeconds(3);
    EXPECT_EQ(m_cloud.findCount(), 3);
    m_cloud.deliverAll();
    ASSERT_EQ(m_log.calls.size(), 1u);
    // The scripted failure is used up, so the repeated query gets a normal empty answer and ends
    // with status 2.
    EXPECT_EQ(m_log.calls[0].second, 2);
}

TEST_F(CloudCopyTest, RequestLimitRetriesStopAfterTenInARow)
{
    // One failure for the first query and one for each permitted retry, so no query in the chain
    // succeeds.
    m_cloud.failFinds("ItemCount", 155, RemoteObject::kMaxRetries + 1);
    ownedRecord("ItemCount")->syncWithRemote(&m_log);
    for (int attempt = 0; attempt <= RemoteObject::kMaxRetries; ++attempt) {
        m_cloud.deliverAll();
        // 31 seconds is long enough for the next retry to be sent, so each round of the loop
        // answers one query and triggers the next until the limit is reached.
        tickSeconds(31);
    }
    m_cloud.deliverAll();
    EXPECT_EQ(m_cloud.findCount(), RemoteObject::kMaxRetries + 1);
    ASSERT_EQ(m_log.calls.size(), 1u);
    EXPECT_EQ(m_log.calls[0].second, -1) << "the pass hears the failure instead of waiting for ever";
    // A further minute sends no query, which shows that the chain has ended and is not just
    // waiting longer.
    tickSeconds(60);
    EXPECT_EQ(m_cloud.findCount(), RemoteObject::kMaxRetries + 1);
}

TEST_F(CloudCopyTest, SavesSendOnlyWhatChanged)
{
    RemoteObject* o = RemoteObject::create("Achivement", "fbA", nullptr, nullptr);
    // The test holds its own reference for as long as it uses the object; the release at the end
    // balances it.
    o->retain();
    // The lookup must be answered before values are set, because an object that isn't ready yet
    // drops them.
    m_cloud.deliverAll();
    o->setValuesForKeysWithDictionary(
        fields({{"MakeFood", PKPlistValue::boolean(true)}, {"Salad", PKPlistValue::integer(3)}}));
    o->save();
    m_cloud.deliverAll();
    EXPECT_EQ(m_cloud.lastSavedKeys(), (std::set<std::string> {"MakeFood", "Salad", "owner"}))
        << "a creation sends all";

    // MakeFood is set to the value it already has, so Salad's step from 3 to 4 is the one change
    // made here. The removal that follows adds MakeFood to the next save, while the unchanged
    // owner is left out.
    o->setValuesForKeysWithDictionary(
        fields({{"MakeFood", PKPlistValue::boolean(true)}, {"Salad", PKPlistValue::integer(4)}}));
    o->removeObject("MakeFood");
    o->save();
    m_cloud.deliverAll();
    EXPECT_EQ(m_cloud.lastSavedKeys(), (std::set<std::string> {"MakeFood", "Salad"}));
    const CloudObjectStore::Object* stored = m_cloud.findObject("Achivement", "fbA");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->fields.find("MakeFood"), nullptr) << "a removed key goes out as its removal";
    EXPECT_EQ(stored->fields.find("Salad")->toInt64(), 4);
    o->release();
}

TEST_F(CloudCopyTest, DroppedCloudCopyNeverReportsLater)
{
    PKUserDBObject* r = ownedRecord("OrganicCount");
    r->syncWithRemote(&m_log);
    // The copy is released while its query is still open, so the answer delivered next has no copy
    // to report for.
    PKUserDBObject::releaseAllRemoteObjects();
    EXPECT_EQ(r->getRemoteObject(), nullptr);
    m_cloud.deliverAll();
    EXPECT_TRUE(m_log.calls.empty());

    // Now the copy is dropped during the wait after error 155. The 40 seconds below outlast that
    // wait, so a surviving retry would show up as a pending request.
    m_cloud.failFinds("OrganicCount", 155);
    r->syncWithRemote(&m_log);
    m_cloud.deliverAll();
    PKUserDBObject::releaseAllRemoteObjects();
    tickSeconds(40);
    EXPECT_EQ(m_cloud.pendingCount(), 0u) << "the retry is dropped with the copy";
    EXPECT_TRUE(m_log.calls.empty());
}

TEST_F(CloudCopyTest, SavesRunOneAtATimeAndKeepLaterChanges)
{
    RemoteObject* o = RemoteObject::create("CookingwareLevel", "fbA", nullptr, nullptr);
    ASSERT_NE(o, nullptr);
    o->retain();
    EXPECT_FALSE(o->isReady());
    EXPECT_EQ(o->getObjectDictionary(), nullptr);
    // Values given before the lookup is answered are dropped, not queued, which is why Oven has to
    // be set again once the object is ready.
    o->setValuesForKeysWithDictionary(fields({{"Oven", PKPlistValue::integer(1)}}));
    EXPECT_EQ(o->objectForKey("Oven"), nullptr) << "nothing before the object exists";
    m_cloud.deliverAll();
    ASSERT_TRUE(o->isReady());

    o->setValuesForKeysWithDictionary(fields({{"Oven", PKPlistValue::integer(1)}}));
    o->save();
    EXPECT_TRUE(o->isSaving());
    o->setValuesForKeysWithDictionary(fields({{"Oven", PKPlistValue::integer(2)}}));
    // This call sends nothing because the first save is still open. The first save delivers Oven
    // 1, and the value 2 stays marked as unsaved until save is called again after the answer.
    o->save();
    EXPECT_EQ(m_cloud.saveCount(), 1) << "one save at a time";
    m_cloud.deliverAll();
    EXPECT_EQ(m_cloud.findObject("CookingwareLevel", "fbA")->fields.find("Oven")->toInt64(), 1);
    EXPECT_TRUE(o->hasUnsavedChanges());
    o->save();
    m_cloud.deliverAll();
    EXPECT_EQ(m_cloud.findObject("CookingwareLevel", "fbA")->fields.find("Oven")->toInt64(), 2);
    EXPECT_EQ(m_cloud.objects("CookingwareLevel").size(), 1u) << "the second save updates the same object";

    // Equal values change nothing; keys missing from the dictionary stay.
    o->setValuesForKeysWithDictionary(fields({{"Oven", PKPlistValue::real(2.0)}}));
    // Real 2.0 equals the stored integer 2, so a difference in number type alone doesn't cause an
    // upload.
    EXPECT_FALSE(o->hasUnsavedChanges());
    o->setValuesForKeysWithDictionary(fields({{"Mixer", PKPlistValue::integer(1)}}));
    EXPECT_NE(o->objectForKey("Oven"), nullptr);

    // A failed save is sent again by the next one.
    m_cloud.failSaves(1);
    o->save();
    m_cloud.deliverAll();
    EXPECT_TRUE(o->hasUnsavedChanges());
    o->save();
    m_cloud.deliverAll();
    EXPECT_EQ(m_cloud.findObject("CookingwareLevel", "fbA")->fields.find("Mixer")->toInt64(), 1);

    // Nothing else is unsaved at this point, so the owner change alone is enough to make the next
    // save send something.
    o->setOwner("fbZ");
    o->save();
    m_cloud.deliverAll();
    EXPECT_NE(m_cloud.findObject("CookingwareLevel", "fbZ"), nullptr);
    o->release();
}

TEST_F(CloudCopyTest, ApplyRemoteReplacesTheRecordOnlyOnceTheCopyExists)
{
    PKUserDBObject* r = ownedRecord("GameDataRecord");
    r->setInt(10, "Coin");
    // No copy exists yet. The second refusal below covers a copy whose lookup is still open; in
    // both cases the local Coin stays 10.
    EXPECT_FALSE(r->applyRemote());
    m_cloud.putObject("GameDataRecord",
                      fields({{"owner", PKPlistValue::string("fbA")},
                              {"Coin", PKPlistValue::integer(900)},
                              {"ACL", PKPlistValue::string("u1:rw")}}),
                      "u1");
    r->syncWithRemote(&m_log);
    EXPECT_FALSE(r->applyRemote());
    EXPECT_EQ(r->getInt("Coin", 0), 10);
    m_cloud.deliverAll();
    // Applying replaces Coin 10 with 900 and leaves the cloud's ACL field out of the record. The
    // record's file is rewritten as well, without a separate save call.
    ASSERT_TRUE(r->applyRemote());
    EXPECT_EQ(r->getInt("Coin", 0), 900);
    EXPECT_FALSE(r->hasKey("ACL"));
    EXPECT_STREQ(r->getOwner(), "fbA");
    EXPECT_EQ(fileContent("GameDataRecord").find("Coin")->toInt64(), 900);
}

TEST_F(CloudCopyTest, RemoteValuesAndRemovalsGoThroughTheCopy)
{
    m_cloud.putObject("Achivement",
                      fields({{"owner", PKPlistValue::string("fbA")},
                              {"MakeFood", PKPlistValue::boolean(true)},
                              {"Frying_pan", PKPlistValue::real(4.8)},
                              {"list", PKPlistValue::array({PKPlistValue::string("a")})}}),
                      "u1");
    PKUserDBObject* r = ownedRecord("Achivement");
    EXPECT_EQ(r->getRemoteValue("owner"), nullptr);
    r->syncWithRemote(&m_log);
    m_cloud.deliverAll();
    // Cloud values come back as cocos2d objects: strings as CCString, booleans and numbers as
    // CCInteger, arrays as CCArray.
    auto* owner = dynamic_cast<CCString*>(r->getRemoteValue("owner"));
    ASSERT_NE(owner, nullptr);
    EXPECT_STREQ(owner->getCString(), "fbA");
    auto* flag = dynamic_cast<CCInteger*>(r->getRemoteValue("MakeFood"));
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->getValue(), 1);
    // The key is asked for with a space but stored with an underscore, so the lookup has to
    // translate it. The real 4.8 is cut to 4, not rounded to 5.
    auto* pan = dynamic_cast<CCInteger*>(r->getRemoteValue("Frying pan"));
    ASSERT_NE(pan, nullptr);
    EXPECT_EQ(pan->getValue(), 4);
    EXPECT_NE(dynamic_cast<CCArray*>(r->getRemoteValue("list")), nullptr);
    EXPECT_EQ(r->getRemoteValue("absent"), nullptr);

    // Removing the key from the record also removes it from the copy at once, and leaves the copy
    // with a change for the next upload.
    EXPECT_TRUE(r->removeKey("MakeFood"));
    EXPECT_EQ(r->getRemoteValue("MakeFood"), nullptr);
    EXPECT_TRUE(r->getRemoteObject()->hasUnsavedChanges());
}

TEST_F(CloudCopyTest, OwnerChangeFollowsIntoTheCopy)
{
    PKUserDBObject* r = ownedRecord("ItemCount");
    r->syncWithRemote(&m_log);
    m_cloud.deliverAll();
    enableUploads();
    r->setInt(2, "item_neverBurn");
    r->save();
    m_cloud.deliverAll();
    // The copy takes the new owner immediately; the store learns of it with the save that follows.
    r->setOwner("fbB");
    EXPECT_EQ(r->getRemoteObject()->getOwner(), "fbB");
    r->save();
    m_cloud.deliverAll();
    EXPECT_NE(m_cloud.findObject("ItemCount", "fbB"), nullptr);
}

// --- read-only copies of other owners' objects ----------------------------------------------

namespace {

class FriendCopyTest : public RemoteRecordsTest {
protected:
    // Takes the full owner string, such as fb77, whereas the copies below are requested by the
    // bare id, 77, and add the prefix themselves. Writer u9 stands for someone other than the
    // local user.
    void putHighScore(const char* owner, int lv1)
    {
        m_cloud.putObject("HighScore",
                          fields({{"owner", PKPlistValue::string(owner)}, {"lv_1", PKPlistValue::integer(lv1)}}), "u9");
    }
};

} // namespace

TEST_F(FriendCopyTest, OneCopyAndOneFetchPerFriendAndClass)
{
    PKRemoteDBObject* a = PKRemoteDBObject::getObject("HighScore", "77");
    ASSERT_NE(a, nullptr);
    // A repeated getObject and a findObject both return the existing copy without another fetch,
    // so the count stays at 1.
    EXPECT_EQ(PKRemoteDBObject::getObject("HighScore", "77"), a);
    EXPECT_EQ(PKRemoteDBObject::findObject("HighScore", "77"), a);
    EXPECT_EQ(m_cloud.findCount(), 1);
    EXPECT_EQ(a->getOwner(), "fb77");

    // Another class or another friend means a separate copy with its own fetch: 1 + 2 = 3.
    EXPECT_NE(PKRemoteDBObject::getObject("ChristmasRecord", "77"), a);
    EXPECT_NE(PKRemoteDBObject::getObject("HighScore", "78"), a);
    EXPECT_EQ(m_cloud.findCount(), 3);

    EXPECT_EQ(PKRemoteDBObject::getObject(nullptr, "77"), nullptr);
    EXPECT_EQ(PKRemoteDBObject::getObject("HighScore", nullptr), nullptr);
    EXPECT_EQ(PKRemoteDBObject::getObject("HighScore", ""), nullptr);
    // findObject does not create a copy, so an unknown pair gives null and starts no fetch.
    EXPECT_EQ(PKRemoteDBObject::findObject("FestoraRecord", "77"), nullptr);
    EXPECT_EQ(m_cloud.findCount(), 3);
}

TEST_F(FriendCopyTest, EachAnswerIsReportedOnALaterFrame)
{
    // One row of the table: what the cache and the network hold, which reports follow and in what
    // order, and the value left in the copy. An lv1 of -1 is the default passed to getInt, meaning
    // no object arrived.
    struct Case {
        const char* what;
        bool cached;
        bool stored;
        int networkError; // scripted failure of the network answer; 0 for none
        std::vector<std::string> reports;
        int lv1; // read after the answers
    };
    const Case cases[] = {
        {"cached copy, then the network", true, true, 0, {"fetched_cache", "fetched_network"}, 900},
        {"empty cache: only the network answer", false, true, 0, {"fetched_network"}, 900},
        {"friend without the record", false, false, 0, {"fetch_failed"}, -1},
        {"cached copy of a record gone since", true, false, 0, {"fetched_cache", "fetch_failed"}, 40},
        {"network error", false, true, 100, {"fetch_failed"}, -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Ids run from 100 to 104, so no case sees the copy or cache entry of an earlier one.
        std::string id = std::to_string(100 + n++);
        if (c.stored) putHighScore(("fb" + id).c_str(), 900);
        if (c.cached)
            m_cloud.cacheObject(
                "HighScore", fields({{"owner", PKPlistValue::string("fb" + id)}, {"lv_1", PKPlistValue::integer(40)}}));
        if (c.networkError) m_cloud.failFinds("HighScore", c.networkError);
        m_events.events.clear();

        PKRemoteDBObject* copy = PKRemoteDBObject::getObject("HighScore", id.c_str());
        EXPECT_EQ(copy->getInt("lv_1", -1), -1) << c.what << ": read before any answer";
        m_cloud.deliverAll();
        EXPECT_TRUE(m_events.events.empty()) << c.what << ": never from inside the cloud's answer";
        frames(1);
        EXPECT_EQ(m_events.names(), c.reports) << c.what;
        for (const auto& e : m_events.events) EXPECT_EQ(e.object, copy) << c.what;
        // Both the cache and the network answer are counted, even when one gives no report, as
        // with an empty cache.
        EXPECT_EQ(copy->getAnswerCount(), 2u) << c.what;
        EXPECT_EQ(copy->getInt("lv_1", -1), c.lv1) << c.what;
        // The key list is null exactly when no object arrived. A failed network answer doesn't
        // clear what the cache gave: in the fourth case lv_1 stays 40.
        EXPECT_EQ(copy->getAllKeys() != nullptr, c.lv1 != -1) << c.what;
    }
}

TEST_F(FriendCopyTest, AnswersOfAReplacedFetchAreDropped)
{
    putHighScore("fb5", 900);
    PKRemoteDBObject* copy = PKRemoteDBObject::getObject("HighScore", "5");
    copy->refresh(); // before the first fetch answered
    answerAll();
    // The first fetch's network answer filled the cache the second one reads; without the
    // first fetch's answers the second reports a cached and a network answer, each once.
    EXPECT_EQ(m_events.names(), (std::vector<std::string> {"fetched_cache", "fetched_network"}));
    // Two fetches give four answers, but the two belonging to the replaced fetch are not counted.
    EXPECT_EQ(copy->getAnswerCount(), 2u);
    EXPECT_EQ(copy->getInt("lv_1", 0), 900);
}

TEST_F(FriendCopyTest, RefreshTimerFetchesEveryCopyEvery1800SecondsEvenWhilePaused)
{
    putHighScore("fb5", 900);
    EXPECT_FALSE(PKRemoteDBObject::isRefreshTimerRunning());
    // The first copy starts the refresh timer, and the second shares it.
    PKRemoteDBObject* a = PKRemoteDBObject::getObject("HighScore", "5");
    PKRemoteDBObject* b = PKRemoteDBObject::getObject("FestoraRecord", "5");
    EXPECT_TRUE(PKRemoteDBObject::isRefreshTimerRunning());
    answerAll();
    ASSERT_EQ(m_cloud.findCount(), 2);

    passSeconds(1790);
    EXPECT_EQ(m_cloud.findCount(), 2);
    CCDirector::sharedDirector()->pause();
    // 1790 + 10 reaches the 1800 second period. The timer runs on the application loop, so pausing
    // the director doesn't stop it, though the reports do need a director frame.
    passSeconds(10);
    EXPECT_EQ(m_cloud.findCount(), 4) << "both copies fetched again, with the director paused";
    m_events.events.clear();
    answerAll();
    EXPECT_TRUE(m_events.events.empty()) << "reports wait for the director";
    CCDirector::sharedDirector()->resume();
    frames(1);
    // Copy a now has a cached object from its first fetch and so reports twice. No FestoraRecord
    // was stored for copy b, so it reports one failure, which makes three events in all.
    EXPECT_EQ(m_events.names(a), (std::vector<std::string> {"fetched_cache", "fetched_network"}));
    EXPECT_EQ(m_events.names(b), (std::vector<std::string> {"fetch_failed"}));
    EXPECT_EQ(m_events.events.size(), 3u);

    passSeconds(1800);
    EXPECT_EQ(m_cloud.findCount(), 6);

    // The two fetches from the last refresh are still unanswered here. Purging stops the timer and
    // also detaches the copies from those answers.
    PKRemoteDBObject::purgeAll();
    EXPECT_FALSE(PKRemoteDBObject::isRefreshTimerRunning());
    EXPECT_EQ(m_loop.pendingTimerCount(), 0u);
    m_events.events.clear();
    answerAll();
    passSeconds(1800);
    EXPECT_EQ(m_cloud.findCount(), 6);
    EXPECT_TRUE(m_events.events.empty()) << "a purged copy reports nothing";
}

TEST_F(FriendCopyTest, DeletionDropsTheObjectAndAFailureIsReportedFiveSecondsLater)
{
    m_cloud.putObject("Restore",
                      fields({{"owner", PKPlistValue::string("fb5")}, {"gd_Coin", PKPlistValue::integer(1)}}), "");
    PKRemoteDBObject* copy = PKRemoteDBObject::getObject("Restore", "5");
    copy->deleteRemote();
    EXPECT_EQ(m_cloud.deleteCount(), 0) << "nothing to delete before an object arrived";
    answerAll();
    m_events.events.clear();

    m_cloud.failDeletes(1);
    copy->deleteRemote();
    // The first deletion is still open, so this call is ignored rather than queued.
    copy->deleteRemote();
    EXPECT_EQ(m_cloud.deleteCount(), 1) << "one deletion at a time";
    answerAll();
    // The failure is known after answerAll, but the report is held back for 4.9 + 0.1 = 5 seconds.
    // The copy keeps its object, so the deletion can be tried again.
    passSeconds(4.9);
    EXPECT_TRUE(m_events.events.empty());
    passSeconds(0.1);
    EXPECT_EQ(m_events.names(), (std::vector<std::string> {"delete_failed"}));
    EXPECT_EQ(m_events.events[0].object, copy);
    EXPECT_TRUE(copy->hasObject());

    // A fetch started while the deletion runs answers from a cache that still holds the
    // object: that answer must not bring the deleted object back.
    m_events.events.clear();
    ASSERT_NE(m_cloud.cachedObject("Restore", "fb5"), nullptr);
    copy->deleteRemote();
    copy->refresh();
    answerAll();
    EXPECT_EQ(m_events.names(), (std::vector<std::string> {"delete_success"}));
    EXPECT_TRUE(m_cloud.objects("Restore").empty());
    EXPECT_FALSE(copy->hasObject());
    EXPECT_EQ(copy->getInt("gd_Coin", -1), -1);
    EXPECT_EQ(copy->getAllKeys(), nullptr);
    // There is no object left to delete, so the count stays at 2: the failed attempt and the
    // successful one.
    copy->deleteRemote();
    EXPECT_EQ(m_cloud.deleteCount(), 2);
}

TEST_F(FriendCopyTest, FailedDeletionsAreReportedAtMostTwelveTimesInARowAndNotAfterALogout)
{
    m_cloud.putObject("Restore", fields({{"owner", PKPlistValue::string("fb6")}}), "");
    PKRemoteDBObject* copy = PKRemoteDBObject::getObject("Restore", "6");
    answerAll();
    m_events.events.clear();
    // The listener asks again on every report, as the restore does.
    m_cloud.failDeletes(100);
    // The 20 rounds go past the limit on purpose. Later calls send nothing, and there is one
    // report fewer than there are deletions because the last failure ends the chain silently.
    for (int i = 0; i < 20; ++i) {
        copy->deleteRemote();
        answerAll();
        passSeconds(5);
    }
    EXPECT_EQ(m_cloud.deleteCount(), PKRemoteDBObject::kMaxDeleteFailures);
    EXPECT_EQ(m_events.names().size(), (size_t)PKRemoteDBObject::kMaxDeleteFailures - 1);

    // Fetched again, the object may be deleted again; a logout ends that chain too.
    copy->refresh();
    answerAll();
    m_events.events.clear();
    copy->deleteRemote();
    answerAll();
    // The stop falls inside the five second wait, so the failure already received is not reported.
    // A further deleteRemote is not sent either, which leaves the count at one above the limit.
    PKRemoteDBObject::stopDeleteRetries();
    passSeconds(10);
    EXPECT_TRUE(m_events.events.empty());
    copy->deleteRemote();
    EXPECT_EQ(m_cloud.deleteCount(), PKRemoteDBObject::kMaxDeleteFailures + 1);
}

TEST_F(CloudCopyTest, WithoutAnApplicationLoopTheRefreshRunsOnTheDirectorsScheduler)
{
    // This is the precondition for the test: with no application object there is no loop timer,
    // and ticking the scheduler by hand drives the refresh instead.
    ASSERT_EQ(CCApplication::sharedApplication(), nullptr);
    PKRemoteDBObject::getObject("HighScore", "5");
    m_cloud.deliverAll();
    EXPECT_EQ(m_cloud.findCount(), 1);
    tickSeconds(1799);
    EXPECT_EQ(m_cloud.findCount(), 1);
    // 1799 + 2 = 1801 seconds passes the 1800 second period once, giving exactly one more fetch.
    tickSeconds(2);
    EXPECT_EQ(m_cloud.findCount(), 2);
    // Purging must also remove the refresh from the scheduler; otherwise the next 1801 seconds
    // would bring a third fetch.
    PKRemoteDBObject::purgeAll();
    tickSeconds(1801);
    EXPECT_EQ(m_cloud.findCount(), 2);
}
