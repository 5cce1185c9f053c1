/*
 * Runs a DesktopStore against a scripted shell and a main loop on a virtual clock, so a whole
 * payment passes without a screen or real waiting. A payment opens an alert in the shell, the test
 * presses a button, and the store reports the outcome to the recorder only while loop frames run.
 * A ledger file carries transactions from one store object to the next, until they are finished.
 * Tests therefore clear the recorder before reopening the store, and finish what they received
 * before the next round. The price tests at the end need none of this and call the formatter
 * directly.
 */
#include <filesystem>
#include <memory>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "loop/MainLoop.h"
#include "loop/VirtualClock.h"
#include "platform/CCFileUtils.h"
#include "platform/shell/ScriptedShell.h"
#include "platform/store/DesktopStore.h"

using namespace kitchen;
using State = StoreTransactionState;

namespace {

// Transactions pile up over several callbacks, so a test sees their order and must clear the list
// itself; products and the restore result keep just the latest report.
class Recorder : public StoreObserver {
public:
    void onProductsReceived(const std::vector<StoreProduct>& received) override { products = received; }
    void onTransactionsUpdated(const std::vector<StoreTransaction>& updated) override
    {
        transactions.insert(transactions.end(), updated.begin(), updated.end());
    }
    void onRestoreFinished(bool succeeded) override { restored = succeeded; }

    std::vector<StoreProduct> products;
    std::vector<StoreTransaction> transactions;
    bool restored = false;
};

class DesktopStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto shell = std::make_unique<ScriptedShell>();
        // The shared slot takes ownership in the next line, so the raw pointer is kept for
        // pressing buttons and is valid until TearDown clears the slot.
        m_shell = shell.get();
        Shell::setShared(std::move(shell));
        m_loop.setDirectorEnabled(false);
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/desktopstoreXXXXXX";
        m_folder = mkdtemp(pattern);
    }
    void TearDown() override
    {
        // The store goes first, while the shell, the ledger folder, the loop and the recorder it
        // was given still exist.
        m_store.reset();
        Shell::setShared(nullptr);
        std::filesystem::remove_all(m_folder);
    }
    // Stands for a new run of the game: a fresh store on the same ledger file. The reference it
    // returns is dead after the next open().
    DesktopStore& open(DesktopStore::Outcome outcome = DesktopStore::Outcome::Purchased)
    {
        // Without this the old store would live until the assignment below, and two stores would
        // share one ledger while the new one is constructed.
        m_store.reset();
        DesktopStore::Options options;
        options.outcome = outcome;
        // "gems55" is the one product on sale; any other id gets nullopt, which makes a payment
        // for it fail and leaves it out of a product request.
        auto products = [](const std::string& id) -> std::optional<StoreProduct> {
            if (id != "gems55") return std::nullopt;
            return StoreProduct {id, "55 gems", "", 4.99, "USD"};
        };
        // The confirm text takes the title and then the price, giving "55 gems for $4.99? No money
        // is charged."; other keys come back as their own text.
        auto texts = [](const char* key) -> std::string {
            return std::string(key) == "store_confirm_message" ? "%s for %s? No money is charged." : key;
        };
        m_store = std::make_unique<DesktopStore>(m_loop, m_folder + "/ledger.txt", products, texts, options);
        m_store->setObserver(&m_recorder);
        return *m_store;
    }
    void wait(double seconds)
    {
        // Counts a second as 60 frames, so wait(2) runs 120 frames and wait(0.1) runs 6.
        for (int frame = 0; frame < seconds * 60; ++frame) m_loop.runFrame();
    }

    cocos2d::VirtualClock m_clock;
    cocos2d::MainLoop m_loop {m_clock};
    ScriptedShell* m_shell = nullptr;
    std::string m_folder;
    std::unique_ptr<DesktopStore> m_store;
    Recorder m_recorder;
};

TEST_F(DesktopStoreTest, AConfirmedPaymentEndsAsTheSettingSays)
{
    struct Case {
        DesktopStore::Outcome outcome;
        int button;
        std::vector<State> states;
    };
    // Button 1 confirms and button 0 cancels. A deferred payment is reported twice, first as
    // Deferred and then as Purchased, which is why the wait below is as long as 480 frames.
    const Case cases[] = {
        {DesktopStore::Outcome::Purchased, 1, {State::Purchased}},
        {DesktopStore::Outcome::Failed, 1, {State::Failed}},
        {DesktopStore::Outcome::Deferred, 1, {State::Deferred, State::Purchased}},
        {DesktopStore::Outcome::Purchased, 0, {State::Failed}}, // cancelled in the overlay
    };
    for (const Case& c : cases) {
        m_recorder.transactions.clear();
        DesktopStore& store = open(c.outcome);
        store.addPayment("gems55");
        ASSERT_EQ(1, m_shell->openAlertCount());
        EXPECT_EQ("55 gems for $4.99? No money is charged.", m_shell->openAlerts().back().request.message);
        EXPECT_TRUE(m_recorder.transactions.empty());
        ASSERT_TRUE(m_shell->pressButton(c.button));
        EXPECT_TRUE(m_recorder.transactions.empty()); // the store answers later
        wait(8);
        std::vector<State> states;
        for (const StoreTransaction& t : m_recorder.transactions) {
            states.push_back(t.state);
            EXPECT_EQ("gems55", t.productId);
        }
        EXPECT_EQ(c.states, states);
        // Anything left unfinished would be reported again by the store that the next case opens,
        // and would spoil its list of states.
        for (const StoreTransaction& t : m_recorder.transactions) store.finishTransaction(t.transactionId);
    }
}

TEST_F(DesktopStoreTest, UnfinishedTransactionsComeBackInTheNextRunAndRestoreGivesPurchases)
{
    open().addPayment("gems55");
    m_shell->pressButton(1);
    wait(2);
    ASSERT_EQ(1u, m_recorder.transactions.size());
    // Copied, because the clear below destroys the transaction it comes from.
    std::string id = m_recorder.transactions[0].transactionId;

    m_recorder.transactions.clear();
    open(); // the next run
    // No payment is made in this run: the report comes from the ledger alone, under the same id as
    // before.
    wait(0.1);
    ASSERT_EQ(1u, m_recorder.transactions.size());
    EXPECT_EQ(id, m_recorder.transactions[0].transactionId);
    m_store->finishTransaction(id);

    m_recorder.transactions.clear();
    // An unknown product never reaches the player as an alert; it fails later, under an id of its
    // own. Exactly one report here also shows that the finished purchase did not come back.
    open().addPayment("unknown");
    EXPECT_EQ(0, m_shell->openAlertCount());
    wait(2);
    ASSERT_EQ(1u, m_recorder.transactions.size());
    EXPECT_EQ(State::Failed, m_recorder.transactions[0].state);
    EXPECT_NE(id, m_recorder.transactions[0].transactionId);
    m_store->finishTransaction(m_recorder.transactions[0].transactionId);

    m_recorder.transactions.clear();
    // Finishing stops the repeated reports but keeps the purchase restorable. The failed payment
    // is not restored, so one transaction arrives.
    open().restoreCompletedTransactions();
    wait(2);
    ASSERT_EQ(1u, m_recorder.transactions.size());
    EXPECT_EQ(State::Restored, m_recorder.transactions[0].state);
    EXPECT_TRUE(m_recorder.restored);

    m_store->requestProducts({"gems55", "unknown"});
    wait(2);
    ASSERT_EQ(1u, m_recorder.products.size());
    EXPECT_EQ("55 gems", m_recorder.products[0].title);
}

TEST_F(DesktopStoreTest, TransactionIdsStayUniqueWhenTheLedgerIsLost)
{
    // The records keep the ids already credited; a lost ledger must not bring one back.
    std::set<std::string> ids;
    for (int purchase = 0; purchase < 3; ++purchase) {
        // In the first pass there is no ledger yet; remove then just returns false.
        std::filesystem::remove(m_folder + "/ledger.txt");
        m_recorder.transactions.clear();
        open().addPayment("gems55");
        ASSERT_TRUE(m_shell->pressButton(1));
        wait(2);
        ASSERT_EQ(1u, m_recorder.transactions.size());
        const std::string& id = m_recorder.transactions[0].transactionId;
        EXPECT_TRUE(std::regex_match(id, std::regex("desktop-[0-9a-f]{32}"))) << id;
        // insert() gives false in its second part when the set already holds the id, so a repeat
        // in any of the three passes fails here.
        EXPECT_TRUE(ids.insert(id).second) << id << " was given before";
        m_store->finishTransaction(id);
    }
}

TEST(StorePriceTest, PricesReadAsTheStoreShowsThem)
{
    EXPECT_EQ("$4.99", formatStorePrice(4.99, "USD"));
    EXPECT_EQ("4,99 \u20ac", formatStorePrice(4.99, "EUR"));
    // Yen are shown without decimals and rounded, so 499.6 becomes 500 and not 499.
    EXPECT_EQ("\u00a5500", formatStorePrice(499.6, "JPY"));
    EXPECT_EQ("4.99 CHF", formatStorePrice(4.99, "CHF"));
    EXPECT_EQ("4.99", formatStorePrice(4.99, ""));
}

// A store in the player's locale writes a currency as that locale does; a locale nobody knows
// keeps the currency's own format. (\u00a0: the no-break space between amount and sign.)
TEST(StorePriceTest, PricesFollowTheStoresLocale)
{
    struct Case {
        const char* locale;
        const char* currency;
        const char* expected;
    };
    // The locale decides the decimal mark, the side the sign stands on and how the dollar is
    // written: "$" for en_US, "US$" for zh_CN. With no currency the locale's comma is dropped too,
    // so de_DE gives "0.99".
    const Case cases[] = {
        {"en_US", "USD", "$0.99"},
        {"de_DE", "USD", "0,99\u00a0$"},
        {"zh_CN", "USD", "US$0.99"},
        {"zh_TW", "USD", "US$0.99"},
        {"fr_FR", "USD", "0,99\u00a0$US"},
        {"it_IT", "USD", "0,99\u00a0USD"},
        {"es_ES", "USD", "0,99\u00a0US$"},
        {"ja_JP", "USD", "$0.99"},
        {"pt_BR", "USD", "US$\u00a00,99"},
        {"th_TH", "USD", "US$0.99"},
        {"de_DE", "EUR", "0,99\u00a0\u20ac"},
        {"xx_YY", "USD", "$0.99"},
        {"de_DE", "", "0.99"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, formatStorePrice(0.99, c.currency, c.locale)) << c.locale << " " << c.currency;
}

} // namespace
