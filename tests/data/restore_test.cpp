/*
 * Drives PKRestoreManager through a scripted cloud and checks what reaches the player's records. A
 * test writes a "Restore" object, calls checkRestore, and lets the answers in with answerAll. The
 * delegate then hears "found", and its confirmation starts a deletion. The values go into the
 * records after that deletion has succeeded, so a full restore takes two rounds of answers. The
 * fixture's m_log holds the callbacks in the order they came.
 */
#include "data/remote_records_test_support.h"

#include <climits>

#include "base/CCDictionary.h"
#include "base/CCString.h"
#include "data/PKRestoreManagerDelegate.h"

using namespace cocos2d;
using namespace records_test;

namespace {

// Answers as the application delegate does: a found restore is confirmed at once.
class RestoreLog : public PKRestoreManagerDelegate {
public:
    // Confirms from inside the manager's own callback, so the deletion is already requested when
    // the first answerAll returns. That is why the tests call answerAll a second time to see
    // "applied".
    void onRestoreFetched(bool found) override
    {
        calls.push_back(found ? "found" : "not found");
        if (found && confirmWhenFound) PKRestoreManager::getInstance()->confirmRestore(this);
    }
    void onRestoreApplied() override { calls.push_back("applied"); }

    // Tests clear this to look at the state between "found" and the deletion.
    bool confirmWhenFound = true;
    std::vector<std::string> calls;
};

class RestoreTest : public RemoteRecordsTest {
protected:
    // Session "1234" matches the default owner "fb1234" of putRestore. The starting values differ
    // from the restored ones, so an applied value can be told from an untouched one.
    void SetUp() override
    {
        RemoteRecordsTest::SetUp();
        CVSNSController::getInstance()->setSession("1234");
        rec("GameDataRecord")->setInt(120, "Coin");
        rec("GameDataRecord")->setInt(2, "levelGetStar_1");
        rec("CookingwareLevel")->setInt(1, "Oven");
    }

    PKRestoreManager* manager() { return PKRestoreManager::getInstance(); }
    PKUserDBObject* rec(const char* name) { return PKUserDBObject::getObject(name); }
    int coin() { return rec("GameDataRecord")->getInt("Coin", 0); }
    int oven() { return rec("CookingwareLevel")->getInt("Oven", 0); }

    // The player's "Restore" object as written outside the game (writable by anyone).
    void putRestore(std::initializer_list<std::pair<const char*, PKPlistValue>> values, const char* owner = "fb1234")
    {
        PKPlistValue f = fields(values);
        // Set after the other fields, so it replaces an "owner" given among the values. The
        // manager of session 5678 looks for "fb5678" in the same way.
        f.entries()["owner"] = PKPlistValue::string(owner);
        m_cloud.putObject("Restore", f, "");
    }

    // Gives the keys in the dictionary's iteration order, so comparisons with it depend on that
    // order.
    std::vector<std::string> valueNames()
    {
        std::vector<std::string> names;
        CCDictElement* e = nullptr;
        CCDICT_FOREACH(manager()->getValues(), e) names.push_back(e->getStrKey());
        return names;
    }

    RestoreLog m_log;
};

} // namespace

// Without a session the answer comes inside checkRestore, with no answerAll and no query to the
// cloud. A null delegate is accepted there too.
TEST_F(RestoreTest, NotLoggedInIsReportedAsNothingFound)
{
    CVSNSController::getInstance()->clearSession();
    manager()->checkRestore(&m_log);
    EXPECT_EQ(m_log.calls, (std::vector<std::string> {"not found"}));
    manager()->checkRestore(nullptr);
    EXPECT_EQ(m_cloud.findCount(), 0);
    EXPECT_EQ(manager()->getRestoreObject(), nullptr);
    EXPECT_EQ(manager()->getDelegate(), nullptr);
}

TEST_F(RestoreTest, WhitelistedValuesReplaceRecordValuesOnlyAfterTheObjectWasDeleted)
{
    putRestore({{"gd_Coin", PKPlistValue::integer(5000)},
                {"cw_Oven", PKPlistValue::integer(3)},
                // A key of "GameDataRecord", but not on the whitelist.
                {"gd_levelGetStar_1", PKPlistValue::integer(3)},
                {"Coin", PKPlistValue::integer(9)}});
    m_log.confirmWhenFound = false;
    manager()->checkRestore(&m_log);
    EXPECT_TRUE(m_log.calls.empty());
    answerAll();
    ASSERT_EQ(m_log.calls, (std::vector<std::string> {"found"})) << "the cached answer is not what counts";
    // Two of the four fields survive: the star count is off the whitelist and the bare "Coin"
    // lacks the "gd_" prefix.
    EXPECT_EQ(valueNames(), (std::vector<std::string> {"cw_Oven", "gd_Coin"}));
    EXPECT_EQ(coin(), 120);

    // Null does not replace the delegate given to checkRestore: m_log still hears "applied" below.
    manager()->confirmRestore(nullptr);
    m_cloud.deliver(); // not yet reported: the deletion succeeded, the values wait a frame
    EXPECT_TRUE(m_cloud.objects("Restore").empty());
    EXPECT_EQ(coin(), 120);
    EXPECT_EQ(oven(), 1);
    frames(1);
    EXPECT_EQ(m_log.calls, (std::vector<std::string> {"found", "applied"}));
    EXPECT_EQ(coin(), 5000);
    EXPECT_EQ(oven(), 3);
    EXPECT_EQ(rec("GameDataRecord")->getInt("levelGetStar_1", 0), 2);
    EXPECT_TRUE(fileContent("GameDataRecord").isNull()) << "in memory only; the delegate saves";

    // The backend's cache still has the object; the next check must not apply it again.
    rec("GameDataRecord")->setInt(7, "Coin");
    // The 7 coins set above would turn into 5000 if the cached object were applied a second time.
    m_log.calls.clear();
    manager()->checkRestore(&m_log);
    answerAll();
    EXPECT_EQ(m_log.calls, (std::vector<std::string> {"not found"}));
    EXPECT_EQ(coin(), 7);
    EXPECT_EQ(m_cloud.deleteCount(), 1);
}

TEST_F(RestoreTest, WalletValuesBelowZeroAreAppliedAsZero)
{
    putRestore({{"gd_Cash", PKPlistValue::integer(-5)}, {"gd_Coin", PKPlistValue::integer(INT_MAX)}});
    manager()->checkRestore(&m_log);
    answerAll();
    answerAll();
    EXPECT_EQ(m_log.calls, (std::vector<std::string> {"found", "applied"}));
    // The default of -1 tells a written 0 from a missing value: -5 is raised to 0 and stored.
    EXPECT_EQ(rec("GameDataRecord")->getInt("Cash", -1), 0);
    EXPECT_EQ(coin(), INT_MAX);
}

// The object's existence is what counts as found. The values are then an empty dictionary, not
// null, and the object is deleted and reported like a useful one.
TEST_F(RestoreTest, AnObjectWithoutWhitelistedFieldsIsFoundDeletedAndAppliesNothing)
{
    putRestore({{"gd_levelGetStar_1", PKPlistValue::integer(3)}, {"gems", PKPlistValue::integer(50)}});
    manager()->checkRestore(&m_log);
    answerAll();
    answerAll();
    EXPECT_EQ(m_log.calls, (std::vector<std::string> {"found", "applied"}));
    EXPECT_TRUE(m_cloud.objects("Restore").empty());
    ASSERT_NE(manager()->getValues(), nullptr);
    EXPECT_EQ(manager()->getValues()->count(), 0u);
    EXPECT_EQ(coin(), 120);
    EXPECT_EQ(rec("GameDataRecord")->getInt("levelGetStar_1", 0), 2);
}

TEST_F(RestoreTest, FailedDeletionIsRetriedEveryFiveSecondsAndAppliesOnce)
{
    putRestore({{"gd_Coin", PKPlistValue::integer(5000)}});
    m_cloud.failDeletes(2);
    manager()->checkRestore(&m_log);
    answerAll();
    answerAll(); // the first deletion fails
    EXPECT_EQ(m_cloud.deleteCount(), 1);
    // The retry is due 5 seconds after the failure, so 4.9 seconds send nothing and the next 0.1
    // sends the second deletion.
    passSeconds(4.9);
    EXPECT_EQ(m_cloud.deleteCount(), 1);
    passSeconds(0.1);
    EXPECT_EQ(m_cloud.deleteCount(), 2);
    answerAll(); // the second fails too
    passSeconds(5);
    EXPECT_EQ(m_cloud.deleteCount(), 3);
    // The third deletion is sent but not yet answered, so the coins are still the old ones.
    EXPECT_EQ(coin(), 120);
    answerAll();
    EXPECT_EQ(m_log.calls, (std::vector<std::string> {"found", "applied"}));
    EXPECT_EQ(coin(), 5000);
    // Two more retry periods pass without a fourth deletion, so success has ended the retries.
    passSeconds(10);
    EXPECT_EQ(m_cloud.deleteCount(), 3);
}

TEST_F(RestoreTest, ARestoreWrittenWhileTheGameRunsIsFoundByTheRefresh)
{
    manager()->checkRestore(&m_log);
    answerAll();
    EXPECT_EQ(m_log.calls, (std::vector<std::string> {"not found"})) << "error 120 of the cache reports nothing";

    putRestore({{"cw_Oven", PKPlistValue::integer(4)}});
    // The refresh sends a new query by itself. The first answerAll below brings its result and the
    // second the answer to the deletion.
    passSeconds(PKRemoteDBObject::kRefreshInterval);
    answerAll();
    answerAll();
    EXPECT_EQ(m_log.calls, (std::vector<std::string> {"not found", "found", "applied"}));
    EXPECT_EQ(oven(), 4);
}

TEST_F(RestoreTest, AnotherPlayersRestoreObjectIsNeverApplied)
{
    putRestore({{"gd_Coin", PKPlistValue::integer(5000)}});
    m_log.confirmWhenFound = false;
    manager()->checkRestore(&m_log);
    answerAll();
    ASSERT_EQ(m_log.calls, (std::vector<std::string> {"found"}));
    PKRemoteDBObject* first = manager()->getRestoreObject();

    CVSNSController::getInstance()->clearSession();
    CVSNSController::getInstance()->setSession("5678");
    manager()->checkRestore(&m_log);
    // A change of session makes a new remote object for the new owner and drops the values read
    // for the old one.
    ASSERT_NE(manager()->getRestoreObject(), first);
    EXPECT_EQ(manager()->getRestoreObject()->getOwner(), "fb5678");
    EXPECT_EQ(manager()->getValues(), nullptr);
    // Confirming before this player's values have arrived must start no deletion, hence the count
    // of 0 below.
    manager()->confirmRestore(&m_log);
    answerAll();
    EXPECT_EQ(m_log.calls, (std::vector<std::string> {"found", "not found"}));
    EXPECT_EQ(m_cloud.deleteCount(), 0);
    EXPECT_EQ(coin(), 120);
}

TEST_F(RestoreTest, APurgedManagerHearsNothing)
{
    putRestore({{"gd_Coin", PKPlistValue::integer(5000)}});
    manager()->checkRestore(&m_log);
    // Purged between the query and its answer. The "fetched_network" event below shows that the
    // answer did arrive, yet the delegate hears nothing.
    PKRestoreManager::purge();
    answerAll();
    EXPECT_TRUE(m_log.calls.empty());
    EXPECT_EQ(m_events.names(), (std::vector<std::string> {"fetched_network"}));
}
