/*
 * Loads the shop's packs and props from an SQLite file, answers lookups on them, and turns the
 * store bridge's purchase notifications into wallet credit. loadDatabase fills the pack lists and
 * the prop table, then gives the packs' product ids to CVIAPManager; a success notification comes
 * back with such an id, which getShopGoodByIapId resolves to a pack. Prop lookups can fall back to
 * PKMaterialManager and register what they build, so they change the manager. The success handler
 * credits through PKDataManager, reports the sale and completes the transaction last. One lazily
 * created instance is shared until purge.
 */
#include "data/PKStoreManager.h"
#include "base/CCLogPriority.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <strings.h>

#include "core/PKGameUtils.h"
#include "core/PKLocalization.h"
#include "core/PKResourcePath.h"
#include "data/PKContentLanguage.h"
#include "data/PKDataManager.h"
#include "data/PKMaterialManager.h"
#include "data/PKSqliteDatabase.h"
#include "online/CVAnalytics.h"
#include "online/CVEventTracker.h"
#include "online/CVIAPManager.h"
#include "online/CVIAPPurchaseInfo.h"
#include "online/CVSNSController.h"

using namespace cocos2d;

namespace {

PKStoreManager* g_storeManager = nullptr;
// Kept outside the manager, so a view can be installed before the first getInstance and stays
// installed across purge.
PKStoreManager::TransactionView* g_transactionView = nullptr;

// The text, spelling included, must equal the name the notification is posted under; the
// constructor and the destructor both use these constants.
const char* const kTransactionSuccess = "iap_transaction_sucess";
const char* const kTransactionFailed = "iap_transaction_failed";

const int kTransactionStateFailed = 3;
const int kTransactionStateSucceeded = 4;

// Premium materials: a fixed offer for every material the props table does not list.
const int kPremiumGemPrice = 9;
const int kPremiumCoinPrice = 500;
const int kPremiumCount = 3;
// Both ends belong to the range getPropById tries as materials: 2001 and 2998 are looked up, while
// 2000 and 2999 give null unless a prop is registered under them.
const int kFirstMaterialId = 2001;
const int kLastMaterialId = 2998;

void showTransactionState(int state, const std::string& productId)
{
    if (g_transactionView) g_transactionView->showState(state, productId);
}

} // namespace

PKStoreManager* PKStoreManager::getInstance()
{
    if (!g_storeManager) g_storeManager = new PKStoreManager();
    return g_storeManager;
}

// Drops the reference that new created. The packs and props go with the manager, so pointers from
// the getters end here, and a later getInstance starts with an empty manager that has to be loaded
// again.
void PKStoreManager::purge()
{
    if (g_storeManager) g_storeManager->release();
    g_storeManager = nullptr;
}

void PKStoreManager::setTransactionView(TransactionView* view) { g_transactionView = view; }

PKStoreManager::PKStoreManager()
{
    // Keys are the texts of the "type" column in "Shop", matched exactly and with case;
    // loadDatabase looks them up here.
    m_goodTypes["gold"] = PKShopGoodInfo::kTypeCoin;
    m_goodTypes["diamond"] = PKShopGoodInfo::kTypeGem;
    m_goodTypes["cookingware"] = PKShopGoodInfo::kTypeCookingWare;
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    center->addObserver(this, callfuncO_selector(PKStoreManager::onIapTransactionSuccess), kTransactionSuccess,
                        nullptr);
    center->addObserver(this, callfuncO_selector(PKStoreManager::onIapTransactionFailed), kTransactionFailed, nullptr);
}

PKStoreManager::~PKStoreManager()
{
    // Must undo both registrations of the constructor, or the center would go on calling a deleted
    // object.
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    center->removeObserver(this, kTransactionSuccess);
    center->removeObserver(this, kTransactionFailed);
}

void PKStoreManager::loadDatabase(const char* path) { loadDatabase(path, getGameLanguage()); }

// Packs are appended to what the lists already hold, so one load per manager keeps each pack
// listed once. The language picks the text columns through its suffix and decides how the prop
// texts are decoded.
void PKStoreManager::loadDatabase(const char* path, int gameLanguage)
{
    PKSqliteDatabase db;
    // Returning here also skips initProducts, so the store bridge gets no product list when the
    // file does not open.
    if (db.openReadOnly(PKResourcePath::getInstance()->fullPath(path ? path : "")) != 0) return;

    const std::string suffix = PKContentLanguage::storeSuffix(gameLanguage);
    {
        std::string sql
            = "SELECT type,goodId,IAP_ID,prevBuyNum,crtBuyNum,prevPrice,crtPrice,popular,bestValue,pngPath,evaluate_"
            + suffix + " FROM Shop";
        PKSqliteStatement statement(db.handle(), sql.c_str());
        while (statement.step()) {
            // The column numbers below follow the order of the SELECT list; a column added in the
            // middle shifts every number after it.
            auto good = std::make_unique<PKShopGoodInfo>();
            auto type = m_goodTypes.find(statement.columnText(0));
            // A type text missing from the map counts as cooking ware, and such rows enter neither
            // list below: they are dropped when good goes out of scope.
            good->type = type == m_goodTypes.end() ? PKShopGoodInfo::kTypeCookingWare : type->second;
            good->goodId = statement.columnInt(1);
            good->IAP_ID = statement.columnText(2);
            good->prevBuyNum = statement.columnInt(3);
            good->crtBuyNum = statement.columnInt(4);
            good->prevPrice = statement.columnText(5);
            good->crtPrice = statement.columnText(6);
            good->popular = statement.columnInt(7) > 0;
            good->bestValue = statement.columnInt(8) > 0;
            good->pngPath = statement.columnText(9);
            // The evaluation text is read only for packs flagged popular or best value; for the
            // others it keeps its initial value.
            if (good->popular || good->bestValue) good->evaluate = statement.columnText(10);
            if (good->type == PKShopGoodInfo::kTypeCoin) {
                m_coinPacks.push_back(std::move(good));
            } else if (good->type == PKShopGoodInfo::kTypeGem) {
                m_gemPacks.push_back(std::move(good));
            }
        }
    }
    {
        std::string sql
            = "SELECT keyId,keyName,name_" + suffix + ",num,price,texturePath,description_" + suffix + " FROM Props";
        // The Chinese texts are read as UTF-16.
        bool wide = gameLanguage == 2 || gameLanguage == 3;
        PKSqliteStatement statement(db.handle(), sql.c_str());
        while (statement.step()) {
            auto prop = std::make_unique<PKPropInfo>();
            prop->id = statement.columnInt(0);
            prop->keyName = statement.columnText(1);
            prop->name = wide ? statement.columnText16(2) : statement.columnText(2);
            prop->count = statement.columnInt(3);
            prop->gemPrice = statement.columnInt(4);
            // Props from the table carry a gem price only; makeMaterialProp is where a coin price
            // gets set.
            prop->coinPrice = 0;
            prop->texturePath = statement.columnText(5);
            prop->description = wide ? statement.columnText16(6) : statement.columnText(6);
            registerProp(std::move(prop));
        }
    }
    // Both statement objects were destroyed at the end of their blocks, so none outlives the
    // connection it was prepared on.
    db.close();

    // Coin packs come first, then gem packs, the same order in which getShopGoodByIapId searches.
    CCArray* productIds = CCArray::create();
    for (const auto& pack : m_coinPacks) productIds->addObject(CCString::create(pack->IAP_ID));
    for (const auto& pack : m_gemPacks) productIds->addObject(CCString::create(pack->IAP_ID));
    CVIAPManager::getInstance();
    CVIAPManager::initProducts(productIds);
}

// The caller opens and closes db. The whole vector is sorted after reading, so it is in order even
// if ids were there before.
void PKStoreManager::loadCookingwareIds(sqlite3* db)
{
    PKSqliteStatement statement(db, "SELECT CookingwareID FROM cookingware");
    while (statement.step()) m_cookingwareIds.push_back(statement.columnInt(0));
    std::sort(m_cookingwareIds.begin(), m_cookingwareIds.end());
}

void PKStoreManager::loadUnlockLevels(sqlite3* db)
{
    // The finished query has 30 characters plus the terminator, well within the 64 bytes; snprintf
    // would cut a longer one instead of overrunning.
    char sql[64];
    std::snprintf(sql, sizeof sql, "SELECT level,unlock FROM %s", "Level");
    PKSqliteStatement statement(db, sql);
    while (statement.step()) {
        int unlock = statement.columnInt(1);
        // An unlock of 0 means the level unlocks nothing. A row with level 5 and unlock 1003
        // stores 1003 -> 5; when two rows name the same unlock, the one read last wins.
        if (unlock != 0) m_unlockLevels[unlock] = statement.columnInt(0);
    }
}

// The result points at a pack owned by the list. Growth of the vector moves only the unique_ptr,
// not the pack, so the pointer holds until the manager is deleted.
const PKShopGoodInfo* PKStoreManager::getShopGoodByIapId(const std::string& productId) const
{
    for (const auto* packs : {&m_coinPacks, &m_gemPacks}) {
        for (const auto& pack : *packs) {
            if (strcasecmp(pack->IAP_ID.c_str(), productId.c_str()) == 0) return pack.get();
        }
    }
    return nullptr;
}

const PKPropInfo* PKStoreManager::registerProp(std::unique_ptr<PKPropInfo> prop)
{
    // The raw pointer is taken before the move empties prop, and the key is built before it for
    // the same reason. A prop stored under an equal key replaces and frees the earlier one, which
    // ends pointers to it.
    PKPropInfo* kept = prop.get();
    m_propIdsByKey[prop->keyName] = prop->id;
    PKIdNamePair key(prop->id, prop->keyName);
    m_props[key] = std::move(prop);
    return kept;
}

// Copies the material's fields into a new prop with the fixed premium offer and registers it, so
// later lookups find it among the props. The description is one shared text for all such
// materials.
const PKPropInfo* PKStoreManager::makeMaterialProp(int materialId)
{
    const PKMaterialRecord* material = PKMaterialManager::getInstance()->findById(materialId);
    if (!material) return nullptr;
    auto prop = std::make_unique<PKPropInfo>();
    prop->id = material->id;
    prop->keyName = material->keyName;
    prop->name = material->name;
    prop->texturePath = material->texturePath;
    prop->description = getLocalizedString("OrganicMaterial_intro");
    prop->gemPrice = kPremiumGemPrice;
    prop->coinPrice = kPremiumCoinPrice;
    prop->count = kPremiumCount;
    return registerProp(std::move(prop));
}

// Goes from key name to id to prop. A name without a registered prop is tried as a material key,
// and here the material id is not held to the 2001 to 2998 range that getPropById applies.
const PKPropInfo* PKStoreManager::getPropByName(const std::string& keyName)
{
    auto id = m_propIdsByKey.find(keyName);
    if (id != m_propIdsByKey.end()) {
        auto prop = m_props.find(PKIdNamePair(id->second, std::string()));
        if (prop != m_props.end()) return prop->second.get();
    }
    const PKMaterialRecord* material = PKMaterialManager::getInstance()->findByKey(keyName);
    return material ? makeMaterialProp(material->id) : nullptr;
}

const PKPropInfo* PKStoreManager::getPropById(int id)
{
    auto prop = m_props.find(PKIdNamePair(id, std::string()));
    if (prop != m_props.end()) return prop->second.get();
    if (id >= kFirstMaterialId && id <= kLastMaterialId) return makeMaterialProp(id);
    return nullptr;
}

double PKStoreManager::leadingPrice(const std::string& priceText)
{
    // Parsed as float, so "4.99 USD" gives about 4.98999977 once widened to double. A text that
    // starts with a currency sign, such as "$4.99", does not parse and gives 0.
    float price = 0;
    if (std::sscanf(priceText.c_str(), "%f", &price) != 1) return 0;
    return price;
}

// The order matters: the goods are credited before completePurchase. If the game stops in between,
// a renewed delivery finds the transaction already credited and only completes it.
void PKStoreManager::onIapTransactionSuccess(CCObject* object)
{
    CVIAPPurchaseInfo* purchase = dynamic_cast<CVIAPPurchaseInfo*>(object);
    if (!purchase) {
        CCLOG("PKStoreManager: purchase notification without a purchase record ignored");
        return;
    }
    const std::string& productId = purchase->getProductId();
    // The dialog hears of the success before the pack is looked up, so it is told even when the
    // product turns out to be unknown.
    showTransactionState(kTransactionStateSucceeded, productId);

    const PKShopGoodInfo* pack = getShopGoodByIapId(productId);
    // Leaves without completePurchase, so a transaction whose product matches no pack is not
    // completed here.
    if (!pack) {
        CCLOG("PKStoreManager: purchase of unknown product '%s' not credited", productId.c_str());
        return;
    }
    const std::string& transactionId = purchase->getTransactionId();
    double price = leadingPrice(pack->crtPrice);
    // Only the analytics call uses this value. Gems count one each, while coins are rescaled
    // below: 5000 coins give 2.5.
    double value = pack->crtBuyNum;
    const char* currency = nullptr;
    int cash = 0;
    int coins = 0;
    if (pack->type == PKShopGoodInfo::kTypeGem) {
        cash = pack->crtBuyNum;
        currency = "Gems";
    } else if (pack->type == PKShopGoodInfo::kTypeCoin) {
        coins = pack->crtBuyNum;
        currency = "Coins";
        // Coins are reported in gem-like units: 20 000 coins count as 10.
        value = pack->crtBuyNum * 10.0 / 20000.0;
    }
    // A false result is taken as a repeated delivery. The early return keeps the purchase from
    // being tracked and reported twice.
    if (currency && !PKDataManager::getInstance()->creditPurchase(transactionId, cash, coins)) {
        // Delivered again after the goods were saved: only the store is left to tell.
        cocos2d::CCLogInfo("PKStoreManager: transaction '%s' was credited before", transactionId.c_str());
        CVIAPManager::getInstance()->completePurchase(transactionId);
        return;
    }
    if (currency) {
        CVEventTracker::getInstance()->trackPurchase(CVSNSController::getInstance()->getUserId(), transactionId.c_str(),
                                                     productId.c_str(), currency, pack->crtBuyNum,
                                                     static_cast<float>(price));
    }
    CVAnalytics::getInstance()->pay(productId.c_str(), 1, price, value);
    CVIAPManager::getInstance()->completePurchase(transactionId);
}

void PKStoreManager::onIapTransactionFailed(CCObject* object)
{
    // Failures arrive with a plain string, not a purchase record. With any other object the dialog
    // still gets the failed state, with an empty product id.
    CCString* productId = dynamic_cast<CCString*>(object);
    showTransactionState(kTransactionStateFailed, productId ? productId->getCString() : std::string());
}
