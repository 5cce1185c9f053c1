/*
 * Plays the game's in-app purchase path against a scripted store and checks what is left behind:
 * the gem balance, the transactions still open in the store, the journal and the dialog states. A
 * purchase test delivers a transaction, flushes the held notifications, then compares the balance,
 * the store and the journal read back from its file. The scripted store is installed once per test
 * and survives a restart, while the game's singletons are purged and built again. What a restarted
 * game knows therefore comes from saved files or from the store delivering again.
 */
#include <fstream>
#include <memory>

#include "../data/catalog_test_support.h"
#include "core/PKNotificationObserver.h"
#include "data/PKDataManager.h"
#include "data/PKStoreManager.h"
#include "events/CCNotificationCenter.h"
#include "online/CVIAPManager.h"
#include "online/IAPAppStore.h"
#include "online/PKPurchaseJournal.h"
#include "platform/store/ScriptedStore.h"

using namespace cocos2d;
using kitchen::StoreTransactionState;

namespace {

const char* const kGems55 = "com.corvandel.kitchen.gems55";

// Listens from construction to destruction, so it has to be created before the step whose notices
// it should catch. Tests keep it on the stack; the destructor takes it out of the center before
// the object goes.
class StoreNotices : public CCObject {
public:
    explicit StoreNotices(std::vector<std::string> names) : m_names(std::move(names))
    {
        for (const std::string& name : m_names) {
            CCNotificationCenter::sharedNotificationCenter()->addObserver(
                this, callfuncO_selector(StoreNotices::onNotification), name.c_str(), nullptr);
        }
    }
    ~StoreNotices() override { CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(this); }
    void onNotification(CCObject* object)
    {
        // A null object or one that is no CCString is still recorded, as "", so seen.size() counts
        // the notices whatever they carry.
        if (auto* text = dynamic_cast<CCString*>(object))
            seen.push_back(text->getCString());
        else
            seen.push_back("");
    }
    std::vector<std::string> seen;

private:
    std::vector<std::string> m_names;
};

class StoreViewLog : public PKStoreManager::TransactionView {
public:
    void showState(int state, const std::string&) override { states.push_back(state); }
    std::vector<int> states;
};

// The game's side of a run: records, store catalogue and bridge over a store that outlives
// it (as the platform store outlives a killed game).
class StoreBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The plain pointer is taken before the move, because the service owns the store
        // afterwards; m_store is for scripting and must not be deleted here.
        auto store = std::make_unique<kitchen::ScriptedStore>();
        m_store = store.get();
        kitchen::StoreService::setShared(std::move(store));
        for (const char* id : {kGems55, "com.corvandel.kitchen.coins2000"}) {
            m_store->knownProducts[id] = {id, "", "", 4.99, "USD"};
        }
        PKStoreManager::setTransactionView(&m_view);
    }
    void TearDown() override
    {
        // The game goes first, while the store and the view it was given are still in place.
        kill();
        PKStoreManager::setTransactionView(nullptr);
        kitchen::StoreService::setShared(nullptr);
    }
    // Loading the database also sends the product request: the catalogue test finds exactly one
    // right after this call.
    void start() { PKStoreManager::getInstance()->loadDatabase(contentPath("data/Store/Store.s3db").c_str(), 1); }
    // Everything of the game goes without a word to the store; queued notifications are lost.
    void kill()
    {
        PKStoreManager::purge();
        CVIAPManager::purge();
        PKNotificationObserver::purge();
        PKDataManager::purge();
        PKUserDBObject::purgeAll();
    }
    // Also used at the head of loops: the singletons are new, but balance and store carry over
    // from the pass before, so such tests compare with a balance read after this call.
    void restart()
    {
        kill();
        start();
    }
    // The map scene becomes active: held notifications go out.
    void flush() { PKNotificationObserver::getInstance()->flushNotifications(); }
    int cash() { return PKDataManager::getInstance()->getCash(); }
    // Reads the file anew on each call, so a check sees what was really saved and not what the
    // running game holds in memory.
    PKPurchaseJournal journal()
    {
        PKPurchaseJournal journal(PKPurchaseJournal::defaultPath());
        journal.load();
        return journal;
    }

    RecordsSandbox m_records;
    kitchen::ScriptedStore* m_store = nullptr;
    StoreViewLog m_view;
};

// One unknown id holds back the whole catalogue: the gems pack is known from the start, yet it has
// no product info and buying it sends no payment.
TEST_F(StoreBridgeTest, ProductsMakeTheCatalogueOnlyWhenEveryOneIsKnown)
{
    REQUIRE_CONTENT();
    m_store->knownProducts.erase("com.corvandel.kitchen.coins2000");
    StoreNotices ready({"iap_products_ready"});
    start();
    ASSERT_EQ(1u, m_store->productRequests.size());
    m_store->respondToProducts();
    EXPECT_TRUE(ready.seen.empty());
    EXPECT_FALSE(CVIAPManager::getInstance()->isReady());
    EXPECT_EQ(nullptr, CVIAPManager::getInstance()->getProductInfo(kGems55));
    CVIAPManager::getInstance()->purchase(kGems55);
    EXPECT_TRUE(m_store->payments.empty());

    // Answers for the ids the game itself asked for, so none can be missing this time. Only the
    // gems pack gets a title, which leaves the others to show the fallback "IAP Item".
    for (const std::string& id : m_store->productRequests.back()) {
        m_store->knownProducts[id] = {id, id == kGems55 ? "55 gems" : "", "", 4.99, "USD"};
    }
    m_store->respondToProducts();
    EXPECT_EQ(1u, ready.seen.size());
    CVIAPProductInfo* gems = CVIAPManager::getInstance()->getProductInfo(kGems55);
    ASSERT_NE(nullptr, gems);
    EXPECT_EQ("55 gems", gems->title);
    EXPECT_EQ("$4.99", gems->localizedPrice);
    EXPECT_EQ("IAP Item", CVIAPManager::getInstance()->getProductInfo("com.corvandel.kitchen.coins2000")->title);
    CVIAPManager::getInstance()->purchase(kGems55);
    // Exactly one payment: the purchase tried before the catalogue was ready was dropped, not
    // queued for later.
    EXPECT_EQ(std::vector<std::string> {kGems55}, m_store->payments);
}

TEST_F(StoreBridgeTest, EachTransactionStateEndsAsTheStoreAndThePlayerExpect)
{
    REQUIRE_CONTENT();
    // What one delivery should cause: gems is the rise over the balance before it, leftOpen means
    // the store still holds the transaction unfinished, and dialogStates are the numbers passed to
    // showState, in order.
    struct Case {
        StoreTransactionState state;
        int gems;
        bool leftOpen;
        std::vector<int> dialogStates;
        size_t restoreNotices;
    };
    const Case cases[] = {
        {StoreTransactionState::Purchasing, 0, false, {}, 0}, {StoreTransactionState::Purchased, 55, false, {4}, 0},
        {StoreTransactionState::Failed, 0, false, {3}, 0},  // a cancel is a failed payment
        {StoreTransactionState::Restored, 0, false, {}, 1}, // packs are used up: nothing to give back
        {StoreTransactionState::Deferred, 0, true, {}, 0},  // waits for its approval
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        restart();
        m_view.states.clear();
        // The balance carries over between cases. Purchased takes it from 0 to 55, so Failed
        // starts at 55 and must end at 55.
        int before = cash();
        StoreNotices restore({"iap_product_need_restore"});
        m_store->deliver("t-" + std::to_string(static_cast<int>(c.state)), kGems55, c.state);
        flush();
        EXPECT_EQ(before + c.gems, cash());
        EXPECT_EQ(c.leftOpen, m_store->isUnfinished("t-" + std::to_string(static_cast<int>(c.state))));
        EXPECT_EQ(c.dialogStates, m_view.states);
        EXPECT_EQ(c.restoreNotices, restore.seen.size());
        // Holds for Deferred too: a transaction that is open but not yet paid has no place in the
        // journal.
        EXPECT_TRUE(journal().entries().empty());
    }
}

TEST_F(StoreBridgeTest, APurchaseIsFinishedOnlyAfterItsGemsAreSaved)
{
    REQUIRE_CONTENT();
    start();
    m_store->deliver("t-1", kGems55, StoreTransactionState::Purchased);
    // Held while the player is away from the map: paid, journaled, not yet credited.
    EXPECT_TRUE(m_store->isUnfinished("t-1"));
    EXPECT_TRUE(journal().contains("t-1"));
    EXPECT_EQ(0, cash());
    // The flush does the rest in one go: the gems are credited, the transaction is finished and
    // its journal entry is removed.
    flush();
    EXPECT_EQ(55, cash());
    EXPECT_EQ(1, m_store->finishCount("t-1"));
    EXPECT_FALSE(journal().contains("t-1"));

    // The same transaction delivered again, in this run and the next: no second credit.
    m_store->deliver("t-1", kGems55, StoreTransactionState::Purchased);
    flush();
    restart();
    m_store->deliverUnfinished();
    flush();
    EXPECT_EQ(55, cash());
    // A repeat that earns nothing must still be finished, or the store would go on delivering it
    // at later starts.
    EXPECT_FALSE(m_store->isUnfinished("t-1"));
}

TEST_F(StoreBridgeTest, AKillAnywhereBetweenPaymentAndFinishCreditsExactlyOnce)
{
    REQUIRE_CONTENT();
    // Killed after the payment, before the credit; and after the credit, before the finish.
    for (bool creditedBeforeKill : {false, true}) {
        SCOPED_TRACE(creditedBeforeKill);
        restart();
        int before = cash();
        // Each pass has its own id; with a shared one the second payment would count as a repeat
        // of the first and earn nothing.
        std::string id = creditedBeforeKill ? "t-late" : "t-early";
        m_store->deliver(id, kGems55, StoreTransactionState::Purchased);
        if (creditedBeforeKill) {
            // Credits directly, without a flush, so the gems are saved while the transaction stays
            // open in the store.
            ASSERT_TRUE(PKDataManager::getInstance()->creditPurchase(id, 55, 0));
        }

        restart();
        m_store->deliverUnfinished(); // the store delivers it again, the journal announces it too
        flush();
        // Early kill: 0 before, 55 after the second delivery. Late kill: 55 before, 110 after the
        // direct credit, and the second delivery must leave it at 110.
        EXPECT_EQ(before + 55, cash());
        EXPECT_EQ(1, m_store->finishCount(id));
        EXPECT_FALSE(journal().contains(id));

        restart();
        m_store->deliverUnfinished();
        flush();
        EXPECT_EQ(before + 55, cash());
    }
}

TEST_F(StoreBridgeTest, TheJournalSkipsLinesItCannotRead)
{
    TempFolder folder;
    std::string path = folder.file("journal.txt");
    {
        PKPurchaseJournal journal(path);
        EXPECT_TRUE(journal.add("t-1", "p.one"));
        EXPECT_FALSE(journal.add("t-1", "p.one"));
        // A line is an id and a product parted by a space, so an id with a space in it would read
        // back as three fields and is refused.
        EXPECT_FALSE(journal.add("t 2", "p.two"));
        EXPECT_TRUE(journal.add("t-3", "p.three"));
        EXPECT_TRUE(journal.remove("t-1"));
        EXPECT_FALSE(journal.remove("t-1"));
    }
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // load() reads it. One field ("broken") or three ("t-4 p.four extra") make a line unreadable;
    // the good lines around them keep their order.
    std::ofstream(path) << "t-3 p.three\nbroken\nt-4 p.four extra\nt-5 p.five\n";
    PKPurchaseJournal journal(path);
    journal.load();
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>> {{"t-3", "p.three"}, {"t-5", "p.five"}}),
              journal.entries());
}

} // namespace
