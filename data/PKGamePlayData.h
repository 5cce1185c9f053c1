#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/CCObject.h"

class PKUserDBObject;

// The statistics of one attempt at a level, kept by the play mode while the level runs:
// money, tips, premium bonus, full love bars, customers and dishes served, premium
// materials and boosters used.
//
// It is a view of the record named by the caller ("Level%d-Times%d"), whose automatic
// saving is turned off: a record marked "isSavedData" seeds the totals and counts, and
// nothing is ever written back to it.
class PKGamePlayData : public cocos2d::CCObject {
public:
    explicit PKGamePlayData(const char* recordName);
    ~PKGamePlayData() override = default;

    PKUserDBObject* getRecord() const { return m_record; }

    int getTotalMoney() const { return m_totalMoney; }
    void setTotalMoney(int value) { m_totalMoney = value; }
    void addTotalMoney(int delta) { m_totalMoney += delta; }
    int getEarnedTip() const { return m_earnedTip; }
    void setEarnedTip(int value) { m_earnedTip = value; }
    void addEarnedTip(int delta) { m_earnedTip += delta; }
    int getEarnedPremiumBounus() const { return m_earnedPremiumBounus; }
    void setEarnedPremiumBounus(int value) { m_earnedPremiumBounus = value; }
    void addEarnedPremiumBounus(int delta) { m_earnedPremiumBounus += delta; }
    int getFullPatienceCount() const { return m_fullPatienceCount; }
    void setFullPatienceCount(int value) { m_fullPatienceCount = value; }
    void addFullPatienceCount(int delta = 1) { m_fullPatienceCount += delta; }

    // Served customers per customer id (decimal text); adds to the customer total.
    void addCustomerCount(const std::string& customerId, int count = 1);
    const std::map<std::string, int>& getCustomerCounts() const { return m_customerCounts; }
    int getCustomerTotal() const { return m_customerTotal; }

    // Customers served at full patience per customer key.
    void addFullPatienceCustomer(const std::string& customerKey, int count = 1);
    const std::map<std::string, int>& getFullPatienceCounts() const { return m_fullPatienceCounts; }

    // Served dishes per food id (decimal text); adds to the dish total.
    void addDishCount(const std::string& foodId, int count = 1);
    const std::map<std::string, int>& getDishCounts() const { return m_dishCounts; }
    int getDishTotal() const { return m_dishTotal; }

    void addPremiumMaterialUsed(const std::string& name) { m_premiumMaterials.push_back(name); }
    const std::vector<std::string>& getPremiumMaterialsUsed() const { return m_premiumMaterials; }

    // Booster uses per item id (1 when first counted).
    void addItemUseCount(int itemId);
    const std::map<int, int>& getItemUseCounts() const { return m_itemUseCounts; }

private:
    PKUserDBObject* m_record = nullptr;
    int m_totalMoney = 0;
    int m_earnedTip = 0;
    int m_earnedPremiumBounus = 0;
    int m_fullPatienceCount = 0;
    int m_dishTotal = 0;
    int m_customerTotal = 0;
    std::map<std::string, int> m_customerCounts;
    std::map<std::string, int> m_fullPatienceCounts;
    std::map<std::string, int> m_dishCounts;
    std::vector<std::string> m_premiumMaterials;
    std::map<int, int> m_itemUseCounts;
};
