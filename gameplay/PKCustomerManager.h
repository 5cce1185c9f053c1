#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "core/PKIdNamePair.h"
#include "gameplay/PKCustomerInfo.h"
#include "gameplay/PKCustomerOrderFoods.h"

// The customer kinds of "data/Customer/customer.s3db" with what each orders: filled once at
// start-up, read-only afterwards. Customer records belong to the manager; the order tables
// (by customer key) are process-wide and belong to the class. Lookups of ids or keys it does
// not hold give false or null and report nothing. Main thread only.
class PKCustomerManager : public cocos2d::CCObject {
public:
    // Ids of real customer kinds; rows outside are kept but not looked up by id.
    static const int kFirstCustomerId = 1001;
    static const int kLastCustomerId = 1998;

    // Created empty on first use.
    static PKCustomerManager* getInstance();
    // Deletes the manager with its records, empties the order tables, then purges the
    // customer factory.
    static void purge();

    // Reads both tables in the game language and closes the file. False when the file
    // cannot be opened or either table cannot be read (nothing is then stored).
    bool loadDatabase(const char* path);
    bool loadDatabase(const char* path, int gameLanguage);

    // The record (owned by the manager) into out; out stays unchanged on false.
    bool getCustomerInfoById(int id, const PKCustomerInfo*& out) const;
    bool getCustomerInfoByKey(const char* key, const PKCustomerInfo*& out) const;
    size_t getCustomerCount() const { return m_records.size(); }

    // The customer kind's order table; null when its key has no order rows.
    static const PKCustomerOrderFoods* getOrderFoods(const char* customerKey);

    // Appends the ranges of "{a,b};{c,d}..." (numbers as scanf's %i reads them: decimal,
    // 0x hexadecimal, leading-zero octal); pieces without two numbers are skipped.
    static void parseLevelRanges(const char* text, std::vector<PKLevelRange>& ranges);
    // "first,last,loops" in decimal; what is not a number reads as 0.
    static void parseAnimation(const std::string& text, int frameRate, const std::string& frameName,
                               PKCustomerAnimation& out);
    // Appends the pieces between ";" separators; an empty piece after the last separator is
    // dropped, empty pieces between separators are kept.
    static void splitString(const std::string& text, std::vector<std::string>& pieces);
    // Fills the order tables from the database being loaded: one per customerInfo id that
    // has order rows, in row order. Does nothing outside loadDatabase.
    static void loadOrderFoods();
    // The order rows of one customer id into out, and the rows' customer key into
    // customerKey when it is empty. False for an id outside the customer ids, without a
    // database being loaded, or when the id has no rows.
    static bool readOrderFoods(int customerId, PKCustomerOrderFoods& out, std::string& customerKey);

private:
    PKCustomerManager() = default;
    ~PKCustomerManager() override = default;

    const PKCustomerInfo* findById(int id) const;

    std::map<std::string, int> m_idsByKey;
    std::map<PKIdNamePair, std::unique_ptr<PKCustomerInfo>> m_records;
};
