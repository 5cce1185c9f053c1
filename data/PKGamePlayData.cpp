/*
 * Gathers the counts of one attempt in memory, starting from a record if that is marked as saved.
 * The constructor seeds customers and dishes through the same add methods that play uses, so each
 * total equals the sum of its map.
 */
#include "data/PKGamePlayData.h"

#include "data/PKUserDBObject.h"

namespace {

// Customer and food ids the statistics record may hold.
constexpr int kFirstCustomerId = 1001;
constexpr int kLastCustomerId = 1025;
constexpr int kFirstFood = 3001;
// Dishes above this id are not restored from a record, so a larger food table needs a higher bound
// here.
constexpr int kLastFoodId = 3116;

} // namespace

PKGamePlayData::PKGamePlayData(const char* recordName) : m_record(PKUserDBObject::getObject(recordName))
{
    m_record->setAutoSave(false);
    if (!m_record->getBool("isSavedData", false)) return;
    m_totalMoney = m_record->getInt("totalMoney", 0);
    m_earnedTip = m_record->getInt("earnedTip", 0);
    m_earnedPremiumBounus = m_record->getInt("earnedPremiumBounus", 0);
    m_fullPatienceCount = m_record->getInt("fullPatienceCount", 0);
    // Customers and foods share one record under plain decimal keys; the two id ranges must not
    // overlap.
    for (int id = kFirstCustomerId; id <= kLastCustomerId; ++id) {
        std::string key = std::to_string(id);
        int count = m_record->getInt(key.c_str(), 0);
        if (count > 0) addCustomerCount(key, count);
    }
    for (int id = kFirstFood; id <= kLastFoodId; ++id) {
        std::string key = std::to_string(id);
        int count = m_record->getInt(key.c_str(), 0);
        if (count > 0) addDishCount(key, count);
    }
}

void PKGamePlayData::addCustomerCount(const std::string& customerId, int count)
{
    m_customerCounts[customerId] += count;
    m_customerTotal += count;
}

void PKGamePlayData::addFullPatienceCustomer(const std::string& customerKey, int count)
{
    m_fullPatienceCounts[customerKey] += count;
}

void PKGamePlayData::addDishCount(const std::string& foodId, int count)
{
    m_dishCounts[foodId] += count;
    m_dishTotal += count;
}

void PKGamePlayData::addItemUseCount(int itemId) { m_itemUseCounts[itemId] += 1; }
