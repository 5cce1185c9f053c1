#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "core/PKIdNamePair.h"
#include "data/PKPropInfo.h"
#include "data/PKShopGoodInfo.h"

struct sqlite3;

// What the game sells: the gem and coin packs of the platform store and the props bought
// with gems or coins (plus premium materials, made on first request) from
// "data/Store/Store.s3db". It credits completed store purchases to the wallet, and keeps
// two lists other loaders fill while their databases are open: the sorted cooking-ware ids
// and the level unlock table. Main thread only.
class PKStoreManager : public cocos2d::CCObject {
public:
    // The purchase-progress dialog (states: 3 failed, 4 succeeded).
    class TransactionView {
    public:
        virtual ~TransactionView() = default;
        virtual void showState(int state, const std::string& productId) = 0;
    };

    // Created empty, observing "iap_transaction_sucess" and "iap_transaction_failed".
    static PKStoreManager* getInstance();
    // Removes the observers and deletes it.
    static void purge();
    // Not owned; null detaches. The interface installs its purchase dialog here.
    static void setTransactionView(TransactionView* view);

    // Reads "Shop" and "Props" in the game language and hands the packs' product ids to the
    // store bridge. An unopenable file loads nothing.
    void loadDatabase(const char* path);
    void loadDatabase(const char* path, int gameLanguage);
    // The cooking-ware ids of the open ware database, sorted ascending.
    void loadCookingwareIds(sqlite3* db);
    // unlock id -> level from the open level database's "Level" rows with an unlock.
    void loadUnlockLevels(sqlite3* db);

    const std::vector<std::unique_ptr<PKShopGoodInfo>>& getCoinPacks() const { return m_coinPacks; }
    const std::vector<std::unique_ptr<PKShopGoodInfo>>& getGemPacks() const { return m_gemPacks; }
    const std::vector<int>& getCookingwareIds() const { return m_cookingwareIds; }
    const std::map<int, int>& getUnlockLevels() const { return m_unlockLevels; }

    // The first pack (coin packs first) whose product id matches ignoring case; null when none.
    const PKShopGoodInfo* getShopGoodByIapId(const std::string& productId) const;
    // The prop of the key or id; a material not in "Props" becomes a premium-material prop
    // (kept from then on). Null when neither table holds it.
    const PKPropInfo* getPropByName(const std::string& keyName);
    const PKPropInfo* getPropById(int id);

    // Observers of the store's notifications.
    void onIapTransactionSuccess(cocos2d::CCObject* object);
    void onIapTransactionFailed(cocos2d::CCObject* object);

    // The number at the start of a price text; 0 when there is none.
    static double leadingPrice(const std::string& priceText);

private:
    PKStoreManager();
    ~PKStoreManager() override;

    const PKPropInfo* registerProp(std::unique_ptr<PKPropInfo> prop);
    const PKPropInfo* makeMaterialProp(int materialId);

    std::vector<std::unique_ptr<PKShopGoodInfo>> m_coinPacks;
    std::vector<std::unique_ptr<PKShopGoodInfo>> m_gemPacks;
    std::map<std::string, int> m_propIdsByKey;
    std::map<PKIdNamePair, std::unique_ptr<PKPropInfo>> m_props;
    std::vector<int> m_cookingwareIds;
    std::map<int, int> m_unlockLevels;
    std::map<std::string, int> m_goodTypes;
};
