/*
 * Loads the customer kinds and their order rows from a SQLite file and answers lookups by id or
 * key. loadDatabase first gathers the customer rows in local maps, stores them once both
 * statements have proved valid, and then fills the order tables through the file-wide g_loading
 * state. Records live in the manager while order tables live in a global, and purge drops both.
 * Lookups by key go through a key-to-id map first. The static parsers turn text columns into level
 * ranges and animations.
 */
#include "gameplay/PKCustomerManager.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

#include "core/PKGameUtils.h"
#include "core/PKResourcePath.h"
#include "data/PKColumnScanner.h"
#include "data/PKSqliteDatabase.h"
#include "gameplay/PKCustomerFactory.h"

namespace {

PKCustomerManager* g_customerManager = nullptr;

// Columns are read by position in readCustomer, so the table's column order matters: inserting a
// column before the last one used shifts every later field.
const char* const kCustomerStatement = "SELECT *FROM customerInfo";
const char* const kOrderFoodStatement
    = "SELECT customer_key,food_id,food_key,wait_time,tips,consider_time FROM orderfood WHERE customer_id=?";
const char* const kCustomerIdStatement = "SELECT customer_id FROM customerInfo";

const int kFirstFrameColumn = 11;
// Four slots follow one another from here, columns 12 to 15 in the order of
// PKCustomerInfo::Animation, with the anchor right behind them.
const int kFirstAnimationColumn = 12;
const int kAnchorXColumn = 16;
const int kAnchorYColumn = 17;

// The process-wide order tables, by the customer key of the order rows.
struct OrderTables {
    // Leads from the order rows' customer key to the id under which foods holds the table.
    std::map<std::string, int> customerIds;
    std::map<PKIdNamePair, std::unique_ptr<PKCustomerOrderFoods>> foods;
};
// Constant-initialised, so it outlives every object that might purge at exit.
constinit std::unique_ptr<OrderTables> g_orderTables;

// The file and order statement of the load in progress; null outside loadDatabase.
struct LoadingState {
    const PKSqliteDatabase* db = nullptr;
    PKSqliteStatement* orderFoods = nullptr;
};
// Points at locals of loadDatabase, so it may be set only while they live; LoadingScope sees to
// that and clears it on leaving the block.
LoadingState g_loading;

class LoadingScope {
public:
    LoadingScope(const PKSqliteDatabase& db, PKSqliteStatement& orderFoods) { g_loading = {&db, &orderFoods}; }
    ~LoadingScope() { g_loading = {}; }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;
};

bool isValidCustomerId(int id)
{
    // Both ends count: 1001 and 1998 are valid, 1000 and 1999 are not.
    return id >= PKCustomerManager::kFirstCustomerId && id <= PKCustomerManager::kLastCustomerId;
}

// Knows hexadecimal digits whatever the base; scanInteger compares the result with its base, so an
// 8 ends an octal number.
int digitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One integer as scanf's %i reads it from [p, end): blanks skipped, an optional sign, then
// hexadecimal after "0x", octal after a leading "0", else decimal. Values beyond int
// saturate. Advances p past the number; false (p unchanged) when there is none.
bool scanInteger(const char*& p, const char* end, int& value)
{
    // Works on a copy, so p moves only on success.
    const char* s = p;
    while (s < end && std::isspace(static_cast<unsigned char>(*s))) ++s;
    bool negative = false;
    if (s < end && (*s == '+' || *s == '-')) {
        negative = *s == '-';
        ++s;
    }
    int base = 10;
    // As the C library does, a bare "0x" reads as 0 with the "x" consumed.
    bool prefixed = false;
    if (s < end && *s == '0') {
        if (end - s >= 2 && (s[1] == 'x' || s[1] == 'X')) {
            base = 16;
            s += 2;
            prefixed = true;
        } else {
            // The leading 0 is not skipped: it counts as a digit, which makes a plain "0" a valid
            // number. "017" gives 15, "0x1F" gives 31, and "08" gives 0 with p left at the 8.
            base = 8;
        }
    }
    // One more than INT_MAX is the size of INT_MIN, so negative numbers can reach it. Clamping at
    // every digit keeps the product far inside long long, however long the text is.
    const long long limit = static_cast<long long>(INT_MAX) + 1;
    long long magnitude = 0;
    const char* digits = s;
    for (; s < end; ++s) {
        int digit = digitValue(*s);
        if (digit < 0 || digit >= base) break;
        magnitude = std::min(limit, magnitude * base + digit);
    }
    if (s == digits && !prefixed) return false;
    // Only the positive side needs the second clamp: "2147483648" gives 2147483647, while
    // "-2147483648" is kept exactly.
    value = static_cast<int>(negative ? -magnitude : std::min<long long>(magnitude, INT_MAX));
    p = s;
    return true;
}

// A decimal number at the start of the text (blanks and a sign allowed); 0 when there is
// none. Saturates beyond int.
int decimalValue(const std::string& text)
{
    // strtol stops at its own limits; the checks matter where long is wider than int.
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// The file name after the last '/' without what follows its last '.'.
std::string frameNameOf(const std::string& path)
{
    // The folder is cut off first so that a dot in a folder name is not taken for the extension:
    // "a.b/cook.plist" gives "cook".
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Turns the current row into a record without judging it; an id outside the customer range is
// accepted here and refused later by getCustomerInfoById.
std::unique_ptr<PKCustomerInfo> readCustomer(const PKSqliteStatement& row, int gameLanguage)
{
    auto info = std::make_unique<PKCustomerInfo>();
    info->id = row.columnInt(0);
    info->key = row.columnText(1);
    info->name = gameLanguage == kGameLanguageSimplifiedChinese ? row.columnText16(2) : info->key;
    info->firstLevel = row.columnInt(3);
    info->typeKey = row.columnText(4);
    PKCustomerManager::parseLevelRanges(row.columnText(5).c_str(), info->levelRanges);
    info->figureKind = row.columnText(6);
    info->resourcePath = row.columnText(7);
    info->frameName = frameNameOf(info->resourcePath);
    info->texturePath = row.columnText(8);
    info->iconImage = row.columnText(9);
    info->scale = static_cast<float>(row.columnDouble(10));
    // Skeletal figures leave the frame columns unread (they may hold anything).
    if (info->figureKind == "frame") {
        info->frameRate = row.columnInt(kFirstFrameColumn);
        for (int i = 0; i < PKCustomerInfo::kAnimationCount; ++i) {
            // The parsed slot also receives the row's frame rate and frame name, so both must be
            // set before this loop.
            PKCustomerManager::parseAnimation(row.columnText(kFirstAnimationColumn + i), info->frameRate,
                                              info->frameName, info->animations[i]);
        }
        info->anchor = cocos2d::CCPoint(static_cast<float>(row.columnDouble(kAnchorXColumn)),
                                        static_cast<float>(row.columnDouble(kAnchorYColumn)));
    }
    return info;
}

} // namespace

PKCustomerManager* PKCustomerManager::getInstance()
{
    // The new object's one reference belongs to the global and is released in purge. A later call
    // creates a fresh, empty manager.
    if (!g_customerManager) g_customerManager = new PKCustomerManager();
    return g_customerManager;
}

void PKCustomerManager::purge()
{
    // Pointers handed out by the customer and order lookups become invalid here, so users of them
    // must be gone first.
    if (g_customerManager) g_customerManager->release();
    g_customerManager = nullptr;
    g_orderTables.reset();
    PKCustomerFactory::purge();
}

bool PKCustomerManager::loadDatabase(const char* path) { return loadDatabase(path, getGameLanguage()); }

bool PKCustomerManager::loadDatabase(const char* path, int gameLanguage)
{
    PKSqliteDatabase db;
    // A null path is tried as an empty one, and a result of 0 means the file was opened.
    if (db.openReadOnly(PKResourcePath::getInstance()->fullPath(path ? path : "")) != 0) return false;

    // Collected apart from the members, so that a failure of the order statement further down
    // leaves earlier contents untouched.
    std::map<std::string, int> idsByKey;
    std::map<PKIdNamePair, std::unique_ptr<PKCustomerInfo>> records;
    {
        PKSqliteStatement statement(db.handle(), kCustomerStatement);
        // A file that opens but is no customer database must not pass for a loaded one.
        if (!statement.isValid()) return false;
        while (statement.step()) {
            std::unique_ptr<PKCustomerInfo> info = readCustomer(statement, gameLanguage);
            PKIdNamePair pair(info->id, info->key);
            // When two rows share a key, the later row's id wins, though both records stay
            // reachable by id.
            idsByKey[info->key] = info->id;
            // The later row replaces the entry, its key included.
            records.erase(pair);
            records.emplace(std::move(pair), std::move(info));
        }
    }

    PKSqliteStatement orderFoods(db.handle(), kOrderFoodStatement);
    if (!orderFoods.isValid()) return false;
    // Merges into what is already held: ids absent from this file stay, while a record with the
    // same id is deleted and replaced, which invalidates pointers to the old one.
    for (auto& [key, id] : idsByKey) m_idsByKey[key] = id;
    for (auto& [pair, info] : records) {
        m_records.erase(pair);
        m_records.emplace(pair, std::move(info));
    }
    {
        // Comes last, while db and orderFoods are still open; the block ends the scope before
        // either is destroyed.
        LoadingScope loading(db, orderFoods);
        loadOrderFoods();
    }
    return true;
}

const PKCustomerInfo* PKCustomerManager::findById(int id) const
{
    // The key is left empty, so the search relies on pairs being ordered by id alone. If
    // PKIdNamePair also compared names, this and getOrderFoods would find nothing.
    auto it = m_records.find(PKIdNamePair(id, std::string()));
    return it == m_records.end() ? nullptr : it->second.get();
}

bool PKCustomerManager::getCustomerInfoById(int id, const PKCustomerInfo*& out) const
{
    // The range check is made here and not in findById, so a record with id 2000 can be found by
    // key but not by id.
    if (!isValidCustomerId(id)) return false;
    const PKCustomerInfo* info = findById(id);
    if (!info) return false;
    out = info;
    return true;
}

bool PKCustomerManager::getCustomerInfoByKey(const char* key, const PKCustomerInfo*& out) const
{
    if (!key) return false;
    auto it = m_idsByKey.find(key);
    const PKCustomerInfo* info = it == m_idsByKey.end() ? nullptr : findById(it->second);
    if (!info) return false;
    out = info;
    return true;
}

const PKCustomerOrderFoods* PKCustomerManager::getOrderFoods(const char* customerKey)
{
    if (!customerKey || !g_orderTables) return nullptr;
    // Two steps, key to id and id to table. The key is the one in the order rows, which need not
    // be the customer record's.
    auto id = g_orderTables->customerIds.find(customerKey);
    if (id == g_orderTables->customerIds.end()) return nullptr;
    auto foods = g_orderTables->foods.find(PKIdNamePair(id->second, std::string()));
    return foods == g_orderTables->foods.end() ? nullptr : foods->second.get();
}

void PKCustomerManager::parseLevelRanges(const char* text, std::vector<PKLevelRange>& ranges)
{
    if (!text || !*text) return;
    std::vector<std::string> pieces;
    splitString(text, pieces);
    for (const std::string& piece : pieces) {
        // The braces go; a piece too short to hold them holds no numbers either.
        if (piece.size() < 2) continue;
        // Drops the first and last character without checking that they are braces. "{3,12}"
        // leaves "3,12" and gives first 3 and last 12; "{5}" runs out after the 5 and is skipped.
        const char* p = piece.data() + 1;
        const char* end = piece.data() + piece.size() - 1;
        PKLevelRange range;
        if (!scanInteger(p, end, range.first)) continue;
        // The comma must follow the number directly, so "{3 ,12}" is skipped, whereas blanks after
        // the comma are passed over by scanInteger.
        if (p == end || *p != ',') continue;
        ++p;
        if (!scanInteger(p, end, range.last)) continue;
        ranges.push_back(range);
    }
}

void PKCustomerManager::parseAnimation(const std::string& text, int frameRate, const std::string& frameName,
                                       PKCustomerAnimation& out)
{
    // The loop count is read from what follows the second ',' (a further ',' ends it).
    std::vector<std::string_view> fields = PKColumnScanner::split(text, ',', true);
    // Missing fields read as 0. "1,8,-1" is frames 1 to 8 with loop count -1, which
    // PKCustomerFrameSprite repeats forever; "1,8" leaves the count at 0, which it plays once.
    auto field = [&](size_t i) { return i < fields.size() ? decimalValue(std::string(fields[i])) : 0; };
    out.firstFrame = field(0);
    out.lastFrame = field(1);
    out.loops = field(2);
    out.frameName = frameName;
    out.frameRate = frameRate;
}

void PKCustomerManager::splitString(const std::string& text, std::vector<std::string>& pieces)
{
    std::vector<std::string_view> cut = PKColumnScanner::split(text, ';', true);
    // An empty piece after the last separator is no piece.
    if (!cut.empty() && cut.back().empty()) cut.pop_back();
    // The pieces are views into text, so they are copied into strings here before the caller's
    // text can go away.
    pieces.insert(pieces.end(), cut.begin(), cut.end());
}

void PKCustomerManager::loadOrderFoods()
{
    if (!g_loading.db) return;
    PKSqliteStatement ids(g_loading.db->handle(), kCustomerIdStatement);
    while (ids.step()) {
        int id = ids.columnInt(0);
        auto foods = std::make_unique<PKCustomerOrderFoods>();
        std::string customerKey;
        // An id without order rows gets no table, so getOrderFoods answers null for it instead of
        // an empty table.
        if (!readOrderFoods(id, *foods, customerKey)) continue;
        // Created with the first table found; until then the pointer is null, which getOrderFoods
        // checks.
        if (!g_orderTables) g_orderTables = std::make_unique<OrderTables>();
        PKIdNamePair pair(id, customerKey);
        // emplace keeps an existing entry, so a table from an earlier load has to be erased for
        // the new one to take its place.
        g_orderTables->foods.erase(pair);
        g_orderTables->foods.emplace(std::move(pair), std::move(foods));
        g_orderTables->customerIds[customerKey] = id;
    }
}

bool PKCustomerManager::readOrderFoods(int customerId, PKCustomerOrderFoods& out, std::string& customerKey)
{
    if (!isValidCustomerId(customerId)) return false;
    PKSqliteStatement* statement = g_loading.orderFoods;
    // One prepared statement serves all ids, so it must be reset and bound anew each time. The
    // step here already stands on the first row, which is why the loop below reads before it
    // steps.
    if (!statement || !statement->resetAndBind(customerId) || !statement->step()) return false;
    do {
        // The first non-empty key among the rows names the whole table; a key passed in by the
        // caller is kept.
        if (customerKey.empty()) customerKey = statement->columnText(0);
        PKOrderFood food;
        food.foodId = statement->columnInt(1);
        food.waitTime = static_cast<float>(statement->columnDouble(3));
        food.tips = statement->columnInt(4);
        food.considerTime = static_cast<float>(statement->columnDouble(5));
        out.setOrderFood(statement->columnText(2), food);
    } while (statement->step());
    return true;
}
