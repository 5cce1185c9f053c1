#include <map>

#include "catalog_test_support.h"
#include "data/PKMaterialManager.h"
#include "data/PKStoreManager.h"
#include "online/CVAnalytics.h"
#include "online/CVEventTracker.h"
#include "online/CVIAPManager.h"
#include "online/CVIAPPurchaseInfo.h"
#include "support/Wallet.h"

using namespace cocos2d;

namespace {

// Is ready at once and records requests without answering them, so a purchase outcome comes from
// the test's own notifications.
class ScriptedBridge : public CVIAPManager::Bridge {
public:
    // Replaces the earlier list, so productIds shows the last one handed over, while fetches
    // counts all requests.
    void initWithProductList(const std::vector<std::string>& ids) override { productIds = ids; }
    void fetchProductIdList() override { ++fetches; }
    bool isReady() const override { return true; }
    void purchaseProduct(const std::string& id) override { purchases.push_back(id); }

    std::vector<std::string> productIds;
    int fetches = 0;
    std::vector<std::string> purchases;
};

// One analytics payment in the order of the callback's arguments. For the 55 gem pack cash is
// 4.99, amount is 1 and price is 55: the amount counts packs, and the price is the pack's worth in
// gems.
struct Payment {
    double cash;
    int source;
    std::string item;
    int amount;
    double price;
};

class ScriptedAnalytics : public CVAnalytics::Client {
public:
    void payment(double cash, int source, const char* item, int amount, double price) override
    {
        // A null item is stored as an empty string, because a std::string must not be built from a
        // null pointer.
        payments.push_back({cash, source, item ? item : "", amount, price});
    }
    std::vector<Payment> payments;
};

// One tracked purchase. Unlike Payment, the amount is the number of gems or coins credited, such
// as 55 or 50000.
struct Purchase {
    std::string transactionId;
    std::string productId;
    std::string currency;
    int amount;
    float price;
};

class ScriptedTracker : public CVEventTracker::Tracker {
public:
    void trackPurchase(const char* userId, const char* transactionId, const char* productId, const char* currency,
                       int amount, float price) override
    {
        // The user id is not kept. The three strings must not be null, since they are turned into
        // std::string here.
        purchases.push_back({transactionId, productId, currency, amount, price});
    }
    std::vector<Purchase> purchases;
};

// Records state and product in order. The tests see state 4 after a success notification and 3
// after a failed one.
class ScriptedTransactionView : public PKStoreManager::TransactionView {
public:
    void showState(int state, const std::string& productId) override { states.push_back({state, productId}); }
    std::vector<std::pair<int, std::string>> states;
};

class StoreCatalogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVIAPManager::setBridge(&m_bridge);
        CVAnalytics::setClient(&m_analytics);
        CVEventTracker::setTracker(&m_tracker);
        PKStoreManager::setTransactionView(&m_view);
    }
    void TearDown() override
    {
        PKStoreManager::purge();
        PKMaterialManager::purge();
        CVIAPManager::purge();
        CVIAPManager::setBridge(nullptr);
        CVAnalytics::setClient(nullptr);
        CVEventTracker::setTracker(nullptr);
        PKStoreManager::setTransactionView(nullptr);
    }
    // Loads into the shared instance. A test that loads another language purges it first, which
    // also makes pointers from the earlier load unusable.
    PKStoreManager* load(int language)
    {
        PKStoreManager* store = PKStoreManager::getInstance();
        store->loadDatabase(contentPath("data/Store/Store.s3db").c_str(), language);
        return store;
    }
    // The notification center calls its observers before postNotification returns, so a test can
    // check the effects on the next line.
    void post(const char* name, CCObject* object)
    {
        CCNotificationCenter::sharedNotificationCenter()->postNotification(name, object);
    }

    ScriptedBridge m_bridge;
    ScriptedAnalytics m_analytics;
    ScriptedTracker m_tracker;
    ScriptedTransactionView m_view;
};

TEST_F(StoreCatalogTest, PacksAndPropsPerGameLanguage)
{
    REQUIRE_CONTENT();
    // Exact texts for seven languages, of which 8, 9, 12 and 14 show the same texts as language 1.
    // For a language not in the map, the test just asks for texts that are not empty.
    const std::map<int, std::pair<std::string, std::string>> texts = {
        {1, {"Never Burn", "Most popular!"}},  {2, {"永不烧焦", "最受欢迎！"}},
        {3, {"永不燒焦", "最受歡迎！"}},       {8, {"Never Burn", "Most popular!"}},
        {9, {"Never Burn", "Most popular!"}},  {12, {"Never Burn", "Most popular!"}},
        {14, {"Never Burn", "Most popular!"}},
    };
    for (int language : allGameLanguages()) {
        SCOPED_TRACE(language);
        PKStoreManager* store = load(language);
        ASSERT_EQ(6u, store->getGemPacks().size());
        ASSERT_GE(store->getCoinPacks().size(), 5u);
        const PKShopGoodInfo& plain = *store->getGemPacks()[0];
        EXPECT_EQ(PKShopGoodInfo::kTypeGem, plain.type);
        EXPECT_EQ("com.corvandel.kitchen.gems10", plain.IAP_ID);
        EXPECT_EQ("", plain.evaluate); // neither popular nor best value
        const PKShopGoodInfo& popular = *store->getGemPacks()[1];
        EXPECT_TRUE(popular.popular);
        EXPECT_EQ(55, popular.crtBuyNum);
        EXPECT_EQ("4.99 USD", popular.crtPrice);
        EXPECT_FALSE(popular.evaluate.empty());
        EXPECT_TRUE(store->getGemPacks()[3]->bestValue);

        const PKPropInfo* neverBurn = store->getPropByName("item_neverBurn");
        ASSERT_NE(nullptr, neverBurn);
        EXPECT_EQ(5001, neverBurn->id);
        EXPECT_EQ(9, neverBurn->gemPrice);
        EXPECT_EQ(0, neverBurn->coinPrice);
        EXPECT_EQ(3, neverBurn->count);
        EXPECT_FALSE(neverBurn->name.empty());
        EXPECT_FALSE(neverBurn->description.empty());
        if (texts.count(language)) {
            EXPECT_EQ(texts.at(language).first, neverBurn->name);
            EXPECT_EQ(texts.at(language).second, popular.evaluate);
        }
        // The lookups by id and by name must lead to the same object, not to equal copies.
        EXPECT_EQ(neverBurn, store->getPropById(5001));
        EXPECT_NE(nullptr, store->getPropById(5018));
        // The next language must start from a new manager, not from this one's packs and props.
        PKStoreManager::purge();
    }
}

TEST_F(StoreCatalogTest, ProductIdsGoToTheStoreBridgeCoinPacksFirst)
{
    REQUIRE_CONTENT();
    PKStoreManager* store = load(1);
    // The list is the coin packs followed by the gem packs: the sizes add up, the first id is a
    // coin pack's and the last a gem pack's.
    ASSERT_EQ(store->getCoinPacks().size() + store->getGemPacks().size(), m_bridge.productIds.size());
    EXPECT_EQ(store->getCoinPacks()[0]->IAP_ID, m_bridge.productIds.front());
    EXPECT_EQ(store->getGemPacks().back()->IAP_ID, m_bridge.productIds.back());
    // One load asks the bridge for the product list once.
    EXPECT_EQ(1, m_bridge.fetches);
    EXPECT_EQ(m_bridge.productIds, CVIAPManager::getInstance()->getProductIds());
}

TEST_F(StoreCatalogTest, PackLookupIgnoresLetterCase)
{
    REQUIRE_CONTENT();
    PKStoreManager* store = load(1);
    const PKShopGoodInfo* pack = store->getShopGoodByIapId("COM.Corvandel.Kitchen.Coins2000");
    ASSERT_NE(nullptr, pack);
    EXPECT_EQ(PKShopGoodInfo::kTypeCoin, pack->type);
    EXPECT_EQ(2000, pack->crtBuyNum);
    // An id close to a real one finds nothing, and neither does an empty one.
    EXPECT_EQ(nullptr, store->getShopGoodByIapId("com.corvandel.kitchen.gems11"));
    EXPECT_EQ(nullptr, store->getShopGoodByIapId(""));
}

TEST_F(StoreCatalogTest, PremiumMaterialPropsAreMadeOnceOnDemand)
{
    REQUIRE_CONTENT();
    // The material table has to be loaded before the lookups, because props such as 2001 are built
    // from it and are not in the store's own list.
    ASSERT_EQ(0, PKMaterialManager::getInstance()->loadData(contentPath("data/Material/MaterialInfo.s3db").c_str(), 1));
    PKStoreManager* store = load(1);
    const PKPropInfo* egg = store->getPropById(2001);
    ASSERT_NE(nullptr, egg);
    EXPECT_EQ("Egg", egg->keyName);
    EXPECT_EQ("Egg", egg->name);
    EXPECT_EQ("Material/egg.png", egg->texturePath);
    EXPECT_EQ(9, egg->gemPrice);
    EXPECT_EQ(500, egg->coinPrice);
    EXPECT_EQ(3, egg->count);
    EXPECT_FALSE(egg->description.empty());
    // The second lookup returns the same pointer, so the prop is made once and then kept,
    // whichever key is used.
    EXPECT_EQ(egg, store->getPropById(2001));
    EXPECT_EQ(egg, store->getPropByName("Egg"));

    // The other way round: this prop is first asked for by name and then found by id.
    const PKPropInfo* cola = store->getPropByName("Cola");
    ASSERT_NE(nullptr, cola);
    EXPECT_EQ(2011, cola->id);
    EXPECT_EQ(cola, store->getPropById(2011));

    EXPECT_EQ(nullptr, store->getPropById(5500));
    EXPECT_EQ(nullptr, store->getPropById(2999)); // a material id the table lacks
    EXPECT_EQ(nullptr, store->getPropByName("Fried egg"));
    EXPECT_EQ(nullptr, store->getPropByName(""));
}

TEST_F(StoreCatalogTest, PurchasesCreditTheWalletAndReport)
{
    REQUIRE_CONTENT();
    RecordsSandbox records;
    PKStoreManager* store = load(1);
    PKDataManager* data = PKDataManager::getInstance();
    wallet_test::setCash(data, 5);
    wallet_test::setCoin(data, 100);

    // The id is in another letter case than the pack's and still finds it: 5 + 55 = 60 gems, with
    // the coins untouched.
    post("iap_transaction_sucess", CVIAPPurchaseInfo::create("com.corvandel.kitchen.GEMS55", "t-1"));
    EXPECT_EQ(60, data->getCash());
    EXPECT_EQ(100, data->getCoin());

    // A coin pack adds to the other balance: 100 + 50000 = 50100.
    post("iap_transaction_sucess", CVIAPPurchaseInfo::create("com.corvandel.kitchen.coins50000", "t-2"));
    EXPECT_EQ(60, data->getCash());
    EXPECT_EQ(50100, data->getCoin());

    ASSERT_EQ(2u, m_tracker.purchases.size());
    EXPECT_EQ("t-1", m_tracker.purchases[0].transactionId);
    EXPECT_EQ("Gems", m_tracker.purchases[0].currency);
    EXPECT_EQ(55, m_tracker.purchases[0].amount);
    EXPECT_FLOAT_EQ(4.99f, m_tracker.purchases[0].price);
    EXPECT_EQ("Coins", m_tracker.purchases[1].currency);
    EXPECT_EQ(50000, m_tracker.purchases[1].amount);
    EXPECT_FLOAT_EQ(19.99f, m_tracker.purchases[1].price);

    ASSERT_EQ(2u, m_analytics.payments.size());
    // Dots become dashes, and the letter case is that of the purchase, not of the pack in the
    // catalogue.
    EXPECT_EQ("com-corvandel-kitchen-GEMS55", m_analytics.payments[0].item);
    EXPECT_EQ(1, m_analytics.payments[0].source);
    EXPECT_EQ(1, m_analytics.payments[0].amount);
    // The cash is compared with a tolerance, since 4.99 has no exact binary value and may have
    // passed through a float.
    EXPECT_NEAR(4.99, m_analytics.payments[0].cash, 1e-5);
    EXPECT_DOUBLE_EQ(55, m_analytics.payments[0].price);
    EXPECT_DOUBLE_EQ(25, m_analytics.payments[1].price); // 50 000 coins x 10 / 20 000

    EXPECT_EQ((std::vector<std::pair<int, std::string>> {{4, "com.corvandel.kitchen.GEMS55"},
                                                         {4, "com.corvandel.kitchen.coins50000"}}),
              m_view.states);
    (void)store;
}

TEST_F(StoreCatalogTest, UnknownProductsAndStrayObjectsAreIgnored)
{
    REQUIRE_CONTENT();
    RecordsSandbox records;
    load(1);
    PKDataManager* data = PKDataManager::getInstance();
    wallet_test::setCash(data, 5);
    wallet_test::setCoin(data, 100);

    // Three bad posts: an unknown product, an object of the wrong type and a null object. None may
    // credit or report a purchase, but the unknown product still reaches the view with state 4.
    post("iap_transaction_sucess", CVIAPPurchaseInfo::create("com.example.unknown", "t-9"));
    post("iap_transaction_sucess", CCString::create("com.corvandel.kitchen.gems10"));
    post("iap_transaction_sucess", nullptr);
    EXPECT_EQ(5, data->getCash());
    EXPECT_EQ(100, data->getCoin());
    EXPECT_TRUE(m_tracker.purchases.empty());
    EXPECT_TRUE(m_analytics.payments.empty());
    EXPECT_EQ((std::vector<std::pair<int, std::string>> {{4, "com.example.unknown"}}), m_view.states);

    // A failure carries the product id as a plain CCString, where a success carries a
    // CVIAPPurchaseInfo.
    post("iap_transaction_failed", CCString::create("com.corvandel.kitchen.gems10"));
    EXPECT_EQ(3, m_view.states.back().first);
    EXPECT_EQ("com.corvandel.kitchen.gems10", m_view.states.back().second);

    // After the purge nobody observes the notifications any more.
    PKStoreManager::purge();
    post("iap_transaction_failed", CCString::create("x"));
    EXPECT_EQ(2u, m_view.states.size());
}

TEST_F(StoreCatalogTest, UnlockLevelsLaterRowsWin)
{
    TempFolder folder;
    std::string path = folder.file("levels.s3db");
    // The row with unlock 0 gives no entry. Unlock 4021 occurs at levels 5 and 12, and the later
    // row overwrites the earlier, leaving 12.
    ASSERT_TRUE(writeFixture(path,
                             "CREATE TABLE Level (level INTEGER, unlock INTEGER);"
                             "INSERT INTO Level VALUES (3,0),(5,4021),(9,4011),(12,4021);"));
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr));
    PKStoreManager* store = PKStoreManager::getInstance();
    store->loadUnlockLevels(db);
    // The handle belongs to the test and can be closed at once, because the map keeps numbers and
    // nothing of the database.
    sqlite3_close(db);
    EXPECT_EQ((std::map<int, int> {{4011, 9}, {4021, 12}}), store->getUnlockLevels());
}

TEST_F(StoreCatalogTest, UnopenableDatabaseLoadsNothingAndHandsNoProducts)
{
    TempFolder folder;
    PKStoreManager* store = PKStoreManager::getInstance();
    // The folder has no such file. The load must leave the lists empty and must not ask the bridge
    // for products.
    store->loadDatabase(folder.file("none.s3db").c_str(), 1);
    EXPECT_TRUE(store->getCoinPacks().empty());
    EXPECT_TRUE(store->getGemPacks().empty());
    EXPECT_EQ(0, m_bridge.fetches);
    EXPECT_EQ(nullptr, store->getPropById(5001));
}

TEST_F(StoreCatalogTest, LeadingPriceAndEventNames)
{
    // The number has to come first: text that starts with a currency code gives 0, while a leading
    // space is skipped.
    EXPECT_DOUBLE_EQ(0, PKStoreManager::leadingPrice("USD 0.99"));
    EXPECT_NEAR(0.99, PKStoreManager::leadingPrice("0.99 USD"), 1e-6);
    EXPECT_NEAR(19.99, PKStoreManager::leadingPrice(" 19.99"), 1e-5);
    EXPECT_DOUBLE_EQ(0, PKStoreManager::leadingPrice(""));
    EXPECT_EQ("pack-large", CVAnalytics::toEventName("pack.large"));
    EXPECT_EQ("", CVAnalytics::toEventName(""));
}

} // namespace
