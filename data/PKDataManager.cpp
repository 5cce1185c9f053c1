/*
 * Reads and writes the player's progress, wallet, counters and settings as named values in
 * PKUserDBObject records. A call with a map type first resolves it and then picks the record for
 * it: the main map spreads its results over several records, while each seasonal map packs a
 * level's results into one number. Most setters write their record out at once. Cloud
 * synchronisation asks a fixed list of records to compare themselves with their remote copies,
 * collects their answers as marks, and copies remote values over local ones only when
 * applyRemoteRecords is called.
 */
#include "data/PKDataManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <set>
#include <sstream>
#include <vector>

#include "base/CCArray.h"
#include "base/CCString.h"
#include "core/PKGameUtils.h"
#include "core/PKSoundStateStore.h"
#include "data/PKDataManagerSyncDelegate.h"
#include "data/PKEnergyManager.h"
#include "data/PKLevelData.h"
#include "data/PKLevelDatabase.h"
#include "data/PKRecordHooks.h"
#include "data/PKRemoteDBObject.h"
#include "data/PKUserDBObject.h"
#include "online/CVAnalytics.h"
#include "online/CVSNSController.h"

using namespace cocos2d;

namespace {

PKDataManager* g_dataManager = nullptr;

const char* const kGameData = "GameDataRecord";
const char* const kHighScore = "HighScore";
const char* const kChristmasRecord = "ChristmasRecord";
const char* const kFestora = "FestoraRecord";
const char* const kWinShared = "WinShared";
const char* const kInvitedFriends = "InvitedFriends";
const char* const kCookingware = "CookingwareLevel";
const char* const kOrganicCount = "OrganicCount";
const char* const kItemCount = "ItemCount";
const char* const kAchievement = "Achivement";
const char* const kPublicSetup = "PublicSetup";

// Level counts used while the level database has none.
constexpr int kFallbackMaxMain = 468;
constexpr int kFallbackMaxChristmas = 30;
constexpr int kFallbackMaxFestora = 15;

// Packed seasonal level value.
constexpr int64_t kStarsUnit = 10000000;
// The decimal digits from the right are five for the score, one for invited, one for shared and
// one for the stars. 31104500 reads as 3 stars, shared, invited, score 4500.
constexpr int64_t kWinSharedUnit = 1000000;
constexpr int64_t kInvitedUnit = 100000;
constexpr int64_t kMaxPackedScore = 99999;

// Without a reconnect the cloud copies are trusted for an hour.
constexpr int64_t kSyncInterval = 3600;

std::string fmt(const char* format, int n)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

std::string fmt(const char* format, const char* s)
{
    // Replaced by hand, not printed into a fixed buffer, so a long name is not cut. Null counts as
    // an empty name.
    std::string text = format;
    size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, s ? s : "");
    return text;
}

int clampToInt(int64_t v)
{
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return (int)v;
}

PKUserDBObject* record(const char* name) { return PKUserDBObject::getObject(name); }

} // namespace

PKDataManager* PKDataManager::getInstance()
{
    if (!g_dataManager) {
        // Constructing reads the records, which may ask for the instance again.
        g_dataManager = new PKDataManager();
        // updateOpenLevel may itself store the level from before the catch-up as the previous one.
        // Assigning its result afterwards makes both equal, so progress made up at start-up does
        // not look like a newly opened level.
        g_dataManager->m_previousOpenLevel = g_dataManager->updateOpenLevel(0);
        // Called for its side effect: it clears a stored barrier that the open level has already
        // passed.
        g_dataManager->getBarrierLevel(0);
    }
    return g_dataManager;
}

void PKDataManager::purge()
{
    delete g_dataManager;
    g_dataManager = nullptr;
}

PKDataManager::PKDataManager() :
    m_syncedNames {kGameData,     kChristmasRecord, kHighScore,   kCookingware,
                   kOrganicCount, kItemCount,       kAchievement, kFestora}
{
    // Must come before the barrier is read, which needs a valid map type.
    m_mapType = getSavedMapType();
    m_knownBarrierLevel = getBarrierLevel(m_mapType);
    // Each synced name gets its entry now, because allMarked only looks at existing entries and
    // would accept an empty map.
    for (const std::string& name : m_syncedNames) m_syncMarks[name] = 0;
    PKSoundStateStore::setShared(PKRecordHooks::soundStateStore());
}

PKDataManager::~PKDataManager()
{
    // Takes the store back only if it is still the one set in the constructor; one installed since
    // then stays.
    if (PKSoundStateStore::shared() == PKRecordHooks::soundStateStore()) PKSoundStateStore::setShared(nullptr);
}

// --- records of a map type ---------------------------------------------------------------

const char* PKDataManager::mapRecordName(int mapType) const
{
    switch (resolve(mapType)) {
    case kMapMain: return kGameData;
    case kMapChristmas: return kChristmasRecord;
    case kMapFestora: return kFestora;
    default: return nullptr;
    }
}

// The main map keeps scores apart from its progress, while a seasonal map uses one record for
// both. This switch and the one in mapRecordName cover the same types, and setOpenLevel relies on
// that when it uses the score record unchecked.
const char* PKDataManager::scoreRecordName(int mapType) const
{
    switch (resolve(mapType)) {
    case kMapMain: return kHighScore;
    case kMapChristmas: return kChristmasRecord;
    case kMapFestora: return kFestora;
    default: return nullptr;
    }
}

PKUserDBObject* PKDataManager::mapRecord(int mapType)
{
    const char* name = mapRecordName(mapType);
    return name ? record(name) : nullptr;
}

PKUserDBObject* PKDataManager::scoreRecord(int mapType)
{
    const char* name = scoreRecordName(mapType);
    return name ? record(name) : nullptr;
}

// --- map type ------------------------------------------------------------------------------

int PKDataManager::getSavedMapType()
{
    unsigned int christmas = record(kChristmasRecord)->getUInt("mapType", 0);
    int type = kMapMain;
    // A Christmas value of 2 or more decides alone; only below that is the Festora record asked,
    // where 0 means nothing was saved.
    if (christmas >= 2) {
        type = (int)christmas;
    } else {
        int festora = record(kFestora)->getInt("mapType", 0);
        if (festora != 0) type = festora;
    }
    // A damaged value must not leave the game on a map without records.
    if (type < kMapMain || type > kMapFestora) type = kMapMain;
    return type;
}

void PKDataManager::setMapType(int mapType)
{
    // Chosen before m_mapType changes, because leaving Festora must write to its record too.
    // Otherwise its old value would bring the player back there at the next start.
    const char* name = (m_mapType == kMapFestora || mapType == kMapFestora) ? kFestora : kChristmasRecord;
    m_mapType = mapType;
    PKUserDBObject* r = record(name);
    r->setInt(mapType, "mapType");
    r->saveToFile();
}

// --- open level and barrier ------------------------------------------------------------------

int PKDataManager::getOpenLevel(int mapType)
{
    PKUserDBObject* r = mapRecord(mapType);
    if (!r) return 1;
    int level = r->getInt("openLevel", 1);
    // A stored 0 counts as level 1, so callers can rely on at least one open level in an undamaged
    // record.
    return level == 0 ? 1 : level;
}

bool PKDataManager::isLevelOpen(int level, int levelType, int mapType)
{
    // The demo is level 0 and exists on the main map only; ordinary levels start at 1.
    if (levelType == PKLevelData::kTypeDemo) return level == 0 && resolve(mapType) == kMapMain;
    return level >= 1 && level <= getOpenLevel(mapType);
}

int PKDataManager::getBarrierLevel(int mapType)
{
    PKUserDBObject* r = mapRecord(mapType);
    if (!r) return 0;
    int barrier = r->getInt("barrierLevel", 0);
    if (barrier == 0) return 0;
    int open = r->getInt("openLevel", 1);
    if (open == 0) open = 1;
    // With the open level at 15, a barrier at 15 still holds and is returned. Once the open level
    // is 16, the barrier is cleared below, so this getter can write and save the record.
    if (barrier >= open) return barrier;
    // The player is already past it.
    r->setInt(0, "barrierLevel");
    r->saveToFile();
    return 0;
}

void PKDataManager::setBarrierLevel(int level, int mapType)
{
    PKUserDBObject* r = mapRecord(mapType);
    if (!r) return;
    r->setInt(level, "barrierLevel");
    r->saveToFile();
}

int PKDataManager::updateOpenLevel(int mapType)
{
    int type = resolve(mapType);
    PKUserDBObject* r = mapRecord(type);
    if (!r) return getOpenLevel(type);
    int level0 = getOpenLevel(type);
    // Without a star on the open level nothing further can open, and the record is left alone.
    if (getLevelStars(level0, type) < 1) return level0;

    int max = PKLevelDatabase::getInstance()->getMaxLevel(type);
    if (max <= 0)
        max = type == kMapChristmas ? kFallbackMaxChristmas
                                    : (type == kMapFestora ? kFallbackMaxFestora : kFallbackMaxMain);

    // Walks up while levels have stars. With level 5 open and stars on 5 and 6 but not on 7, it
    // ends at 7, the first level still to be won.
    int i = level0;
    while (true) {
        // A barrier holds the walk on its own level even when that level is won. Only stars on the
        // level after it prove that it was opened, for example by progress that came from
        // elsewhere.
        if (i == getBarrierLevel(type)) {
            // A damaged record may hold the largest int: there is no level after it.
            if (i == INT_MAX || getLevelStars(i + 1, type) < 1) break;
            // The player has passed the barrier.
            r->setInt(0, "barrierLevel");
            r->saveToFile();
        }
        // From the last but one level the walk goes straight to the last, since there is nothing
        // to open after it. With max 30, level 29 won gives 30 without a look at the stars of 30.
        // A stored level beyond max comes down to max here.
        if (i >= max - 1) {
            i = max;
            break;
        }
        ++i;
        if (getLevelStars(i, type) < 1) break;
    }
    // Written only on a change, because setOpenLevel also overwrites the previous open level.
    if (i != level0) setOpenLevel(i, type);
    return i;
}

void PKDataManager::setOpenLevel(int level, int mapType)
{
    PKUserDBObject* r = mapRecord(mapType);
    if (!r) return;
    // Has to be read before the new value replaces it.
    m_previousOpenLevel = r->getInt("openLevel", 1);
    r->setInt(level, "openLevel");
    r->saveToFile();
    PKUserDBObject* score = scoreRecord(mapType);
    // Friends' devices read "latestLvl" from the score record, so it must follow the open level.
    score->setInt(level, "latestLvl");
    score->save();
}

CCArray* PKDataManager::getGotFriendHelp(int mapType)
{
    PKUserDBObject* r = mapRecord(mapType);
    CCArray* friends = r ? r->getArray("gotFriendHelp") : nullptr;
    // The result is not null for a map without a record or list, but the new array belongs to no
    // record: changes to it are kept only through setGotFriendHelp.
    return friends ? friends : CCArray::create();
}

void PKDataManager::setGotFriendHelp(CCArray* friends, int mapType)
{
    PKUserDBObject* r = mapRecord(mapType);
    if (!r) return;
    if (friends)
        r->setArray(friends, "gotFriendHelp");
    else
        r->removeKey("gotFriendHelp");
    r->save();
}

int PKDataManager::getLatestLevel(int mapType)
{
    PKUserDBObject* r = scoreRecord(mapType);
    return r ? r->getInt("latestLvl", 0) : 0;
}

void PKDataManager::setLatestLevel(int level, int mapType)
{
    PKUserDBObject* r = scoreRecord(mapType);
    if (!r) return;
    r->setInt(level, "latestLvl");
    r->save();
}

uint64_t PKDataManager::getReachBarrierTimeStamp()
{
    PKUserDBObject* r = mapRecord(0);
    if (!r) return 0;
    int64_t t = r->getInt64("reachBarrierTimeStamp", 0);
    // A negative value would turn into a huge time when converted to unsigned, so it counts as no
    // stamp.
    return t > 0 ? (uint64_t)t : 0;
}

void PKDataManager::setReachBarrierTimeStamp(uint64_t time)
{
    PKUserDBObject* r = mapRecord(0);
    if (!r) return;
    r->setInt64((int64_t)time, "reachBarrierTimeStamp");
    r->saveToFile();
}

// --- per-level results ---------------------------------------------------------------------

int64_t PKDataManager::packedValue(int level, int mapType)
{
    // The record is used unchecked, so callers pass only a seasonal type they have already
    // resolved.
    int64_t v = mapRecord(mapType)->getInt64(fmt("Level%d", level).c_str(), 0);
    // The remainder of a negative number is negative, which would spoil every digit taken from the
    // value.
    return v < 0 ? 0 : v;
}

int PKDataManager::getLevelStars(int level, int mapType)
{
    int type = resolve(mapType);
    if (type == kMapMain) return record(kGameData)->getInt(fmt("levelGetStar_%d", level).c_str(), 0);
    if (type != kMapChristmas && type != kMapFestora) return 0;
    // Cuts off anything above the stars digit, then drops the seven digits below it: 31104500 /
    // 10000000 gives 3.
    return (int)((packedValue(level, type) % (kStarsUnit * 10)) / kStarsUnit);
}

void PKDataManager::setLevelStars(int level, int stars, int mapType)
{
    int type = resolve(mapType);
    if (type == kMapMain) {
        PKUserDBObject* r = record(kGameData);
        // The main map stores the given stars as they are, even if they are fewer than before. The
        // seasonal branch below only raises them.
        r->setInt(stars, fmt("levelGetStar_%d", level).c_str());
        r->saveToFile();
        return;
    }
    if (type != kMapChristmas && type != kMapFestora) return;
    int64_t value = packedValue(level, type);
    int64_t old = (value % (kStarsUnit * 10)) / kStarsUnit;
    // One digit holds the stars, so more than 9 would carry into the digits above.
    int64_t wanted = std::clamp<int64_t>(stars, 0, 9);
    // Adding the difference leaves the lower digits alone: going from 2 to 3 stars turns 21104500
    // into 31104500.
    if (wanted > old) value += (wanted - old) * kStarsUnit;
    PKUserDBObject* r = mapRecord(type);
    r->setInt64(value, fmt("Level%d", level).c_str());
    r->saveToFile();
}

int PKDataManager::getTotalStars()
{
    int open = getOpenLevel(0);
    int total = 0;
    // Counts only up to the open level of the map that 0 resolves to; stars recorded beyond it are
    // left out.
    for (int i = 1; i <= open; ++i) total += getLevelStars(i, 0);
    return total;
}

int PKDataManager::getLevelScore(int level, int mapType)
{
    int type = resolve(mapType);
    if (type == kMapMain) return record(kHighScore)->getInt(fmt("lv_%d", level).c_str(), 0);
    if (type != kMapChristmas && type != kMapFestora) return 0;
    return (int)(packedValue(level, type) % kInvitedUnit);
}

void PKDataManager::setLevelScore(int level, int score, int mapType)
{
    int type = resolve(mapType);
    if (type == kMapMain) {
        PKUserDBObject* r = record(kHighScore);
        // As with the stars, the main map takes any score, even a lower one, so the caller decides
        // whether it is a record.
        r->setInt(score, fmt("lv_%d", level).c_str());
        r->save();
        return;
    }
    if (type != kMapChristmas && type != kMapFestora) return;
    // The score part has five digits; a larger score must not spill into the flags.
    int64_t wanted = std::clamp<int64_t>(score, 0, kMaxPackedScore);
    int64_t value = packedValue(level, type);
    int64_t old = value % kInvitedUnit;
    // A seasonal score that is not better returns without touching or saving the record.
    if (old >= wanted) return;
    // Only the last five digits change: 31104500 with a score of 6000 becomes 31106000, flags and
    // stars intact.
    value = value - old + wanted;
    PKUserDBObject* r = mapRecord(type);
    r->setInt64(value, fmt("Level%d", level).c_str());
    r->save();
}

bool PKDataManager::isWinShared(int level, int mapType)
{
    int type = resolve(mapType);
    if (type == kMapMain) return record(kWinShared)->getBool(fmt("lv%d_win_shared", level).c_str(), false);
    if (type != kMapChristmas && type != kMapFestora) return false;
    // The remainder drops the stars: 31104500 leaves 1104500, which reaches 1000000, so the flag
    // is set.
    return packedValue(level, type) % kStarsUnit >= kWinSharedUnit;
}

void PKDataManager::setWinShared(int level, bool shared, int mapType)
{
    int type = resolve(mapType);
    if (type == kMapMain) {
        PKUserDBObject* r = record(kWinShared);
        r->setBool(shared, fmt("lv%d_win_shared", level).c_str());
        r->saveToFile();
        return;
    }
    if (type != kMapChristmas && type != kMapFestora) return;
    int64_t value = packedValue(level, type);
    // Added only while the digit is 0. Adding it on each call would count the digit up and at last
    // carry into the stars.
    if (value % kStarsUnit < kWinSharedUnit) value += kWinSharedUnit;
    PKUserDBObject* r = mapRecord(type);
    r->setInt64(value, fmt("Level%d", level).c_str());
    r->saveToFile();
}

bool PKDataManager::hasInvitedFriends(int level, int mapType)
{
    int type = resolve(mapType);
    if (type == kMapMain) return record(kInvitedFriends)->getInt(fmt("lv%d_Invited", level).c_str(), 0) > 0;
    if (type != kMapChristmas && type != kMapFestora) return false;
    // The remainder drops the stars and the shared digit: 31104500 leaves 104500, which reaches
    // 100000.
    return packedValue(level, type) % kWinSharedUnit >= kInvitedUnit;
}

void PKDataManager::setInvitedFriends(int level, int count, int mapType)
{
    int type = resolve(mapType);
    if (type == kMapMain) {
        PKUserDBObject* r = record(kInvitedFriends);
        r->setInt(count, fmt("lv%d_Invited", level).c_str());
        r->saveToFile();
        return;
    }
    if (type != kMapChristmas && type != kMapFestora) return;
    int64_t value = packedValue(level, type);
    // A seasonal level has one digit for this and keeps no number of friends, unlike the main
    // map's count. The check keeps repeated calls from carrying into the shared digit.
    if (value % kWinSharedUnit < kInvitedUnit) value += kInvitedUnit;
    PKUserDBObject* r = mapRecord(type);
    r->setInt64(value, fmt("Level%d", level).c_str());
    r->saveToFile();
}

// --- wallet and goods ------------------------------------------------------------------------

void PKDataManager::addClamped(PKUserDBObject* r, const char* key, int delta)
{
    // Summed in 64 bits so that a large delta cannot overflow, then limited to 0 and the largest
    // int. A balance of 30 with a delta of -50 ends at 0; use spend where too small a balance must
    // be refused.
    int64_t value = (int64_t)r->getInt(key, 0) + delta;
    r->setInt(clampToInt(std::max<int64_t>(value, 0)), key);
    r->saveToFile();
}

bool PKDataManager::spend(PKUserDBObject* r, const char* key, int price)
{
    int balance = std::max(r->getInt(key, 0), 0);
    // A negative price is refused because subtracting it would raise the balance. A price equal to
    // the balance is accepted and leaves 0, and a refusal writes nothing.
    if (price < 0 || balance < price) return false;
    r->setInt(balance - price, key);
    r->saveToFile();
    return true;
}

int PKDataManager::getCoin() { return std::max(record(kGameData)->getInt("Coin", 0), 0); }

int PKDataManager::getCash() { return std::max(record(kGameData)->getInt("Cash", 0), 0); }

void PKDataManager::addCoin(int delta) { addClamped(record(kGameData), "Coin", delta); }

void PKDataManager::addCash(int delta) { addClamped(record(kGameData), "Cash", delta); }

bool PKDataManager::spendCoin(int price) { return spend(record(kGameData), "Coin", price); }

bool PKDataManager::spendCash(int price) { return spend(record(kGameData), "Cash", price); }

namespace {

// The latest credited transaction ids, blank-separated; older ones are long finished.
constexpr const char* kCreditedPurchases = "iapCredited";
// Bounds the length of the saved text; an id that has dropped off the list is no longer recognised
// as a repeat.
constexpr size_t kKeptCreditedPurchases = 100;

std::vector<std::string> splitIds(const std::string& text)
{
    std::vector<std::string> ids;
    std::istringstream in(text);
    std::string id;
    while (in >> id) ids.push_back(id);
    return ids;
}

} // namespace

bool PKDataManager::isPurchaseCredited(const std::string& transactionId)
{
    // Reads the same list that creditPurchase extends, so it answers true as soon as the credit
    // has been made.
    std::vector<std::string> ids = splitIds(record(kGameData)->getString(kCreditedPurchases));
    return std::find(ids.begin(), ids.end(), transactionId) != ids.end();
}

bool PKDataManager::creditPurchase(const std::string& transactionId, int cash, int coins)
{
    PKUserDBObject* r = record(kGameData);
    std::vector<std::string> ids = splitIds(r->getString(kCreditedPurchases));
    bool known = !transactionId.empty() && std::find(ids.begin(), ids.end(), transactionId) != ids.end();
    // Blanks separate the ids in the saved text, so an id containing one would be read back as two
    // and never match. False thus means either credited before or unusable, and nothing has been
    // added.
    if (known || transactionId.find_first_of(" \t\n") != std::string::npos) return false;
    // Both balances and the id list sit in one record and are written by the single saveToFile at
    // the end. Saving them apart could leave a credit without its id, and the same purchase would
    // be credited again.
    for (auto [key, delta] : {std::pair {"Cash", cash}, std::pair {"Coin", coins}}) {
        int64_t value = (int64_t)r->getInt(key, 0) + delta;
        r->setInt(clampToInt(std::max<int64_t>(value, 0)), key);
    }
    // An empty id is credited but not remembered, so a second call with an empty id credits again.
    if (!transactionId.empty()) {
        ids.push_back(transactionId);
        // New ids are appended, so the oldest stand in front: with 101 ids the first one is
        // erased.
        if (ids.size() > kKeptCreditedPurchases) ids.erase(ids.begin(), ids.end() - kKeptCreditedPurchases);
        std::string joined;
        for (const std::string& id : ids) joined += (joined.empty() ? "" : " ") + id;
        r->setString(joined.c_str(), kCreditedPurchases);
    }
    r->saveToFile();
    return true;
}

void PKDataManager::setVersion(const char* version)
{
    if (!version) return;
    PKUserDBObject* r = record(kGameData);
    r->setString(version, "version");
    r->saveToFile();
}

void PKDataManager::saveGameData() { record(kGameData)->save(); }

int PKDataManager::getOrganicCount(const char* name) { return record(kOrganicCount)->getInt(name, 0); }

void PKDataManager::setOrganicCount(const char* name, int count)
{
    PKUserDBObject* r = record(kOrganicCount);
    r->setInt(count, name);
    r->saveToFile();
}

int PKDataManager::addOrganicCount(const char* name, int delta)
{
    PKUserDBObject* r = record(kOrganicCount);
    addClamped(r, name, delta);
    // A negative delta is reported as use, at 3.0 for each unit: -2 reports a count of 2 and a
    // value of 6.0. Gains are not reported.
    if (delta < 0) CVAnalytics::getInstance()->use(name, -delta, 3.0 * -(double)delta);
    return r->getInt(name, 0);
}

void PKDataManager::saveOrganicCount() { record(kOrganicCount)->save(); }

void PKDataManager::setOrganicSelected(const char* name, bool selected)
{
    PKUserDBObject* r = record(kPublicSetup);
    // The selection is kept with the settings, apart from the counts, and PublicSetup is not among
    // the synced records.
    r->setBool(selected, fmt("selectOrganic_%s", name).c_str());
    r->saveToFile();
}

int PKDataManager::getItemCount(const char* key) { return record(kItemCount)->getInt(key, 0); }

void PKDataManager::setItemCount(const char* key, int count)
{
    PKUserDBObject* r = record(kItemCount);
    // Stored as given, whereas addItemCount limits the result to 0 and above.
    r->setInt(count, key);
    r->saveToFile();
}

void PKDataManager::addItemCount(const char* key, int delta) { addClamped(record(kItemCount), key, delta); }

// --- cooking wares ---------------------------------------------------------------------------

int PKDataManager::getCookingwareLevel(const char* name) { return record(kCookingware)->getInt(name, 0) % 100; }

// One number holds both facts: the last two digits are the level, and 100 or more means no longer
// new. 103 is level 3 and already seen, 3 is level 3 and new.
bool PKDataManager::isCookingwareNew(const char* name) { return record(kCookingware)->getInt(name, 0) < 100; }

void PKDataManager::setCookingwareLevel(const char* name, int level)
{
    PKUserDBObject* r = record(kCookingware);
    int old = r->getInt(name, 0);
    // Keeps the hundreds and replaces the level: 103 with level 4 becomes 104. The level must stay
    // within 0 to 99, or it would change the mark.
    r->setInt(level + (old - old % 100), name);
    r->save();
}

void PKDataManager::setCookingwareNew(const char* name, bool isNew)
{
    PKUserDBObject* r = record(kCookingware);
    int old = r->getInt(name, 0);
    // Keeps the level and rewrites the mark: 104 becomes 4 when set to new, and 4 becomes 104 when
    // not.
    r->setInt(old % 100 + (isNew ? 0 : 100), name);
    r->saveToFile();
}

// --- achievements ----------------------------------------------------------------------------

int PKDataManager::getAchievementInt(const char* key) { return record(kAchievement)->getInt(key, 0); }

void PKDataManager::setAchievementInt(const char* key, int value)
{
    PKUserDBObject* r = record(kAchievement);
    r->setInt(value, key);
    r->saveToFile();
}

bool PKDataManager::getAchievementFlag(const char* name) { return record(kAchievement)->getBool(name, false); }

void PKDataManager::setAchievementFlag(const char* name, bool value)
{
    PKUserDBObject* r = record(kAchievement);
    // Flags share the record with the integer achievements, the login stamp and the used counters,
    // so a name must not equal any of their keys.
    r->setBool(value, name);
    r->saveToFile();
}

int PKDataManager::getItemUsedCount(const char* key)
{
    return record(kAchievement)->getInt(fmt("used%sNum", key).c_str(), 0);
}

void PKDataManager::addItemUsedCount(const char* key)
{
    PKUserDBObject* r = record(kAchievement);
    // The key "Ice" is counted under "usedIceNum", the same name that getItemUsedCount builds.
    std::string k = fmt("used%sNum", key);
    // Added in 64 bits, so a counter at the largest int stays there and does not wrap to a
    // negative number.
    r->setInt(clampToInt((int64_t)r->getInt(k.c_str(), 0) + 1), k.c_str());
    r->saveToFile();
    CVAnalytics::getInstance()->use(key, 1, 3.0);
}

int PKDataManager::getLoginStamp() { return record(kAchievement)->getInt("loginStamp", 0); }

void PKDataManager::setLoginStamp(int day)
{
    PKUserDBObject* r = record(kAchievement);
    r->setInt(day, "loginStamp");
    r->saveToFile();
}

void PKDataManager::saveAchievements() { record(kAchievement)->save(); }

// --- settings and daily counters -------------------------------------------------------------

int PKDataManager::getSpinTimes() { return record(kPublicSetup)->getInt("spinTimes", 0); }

void PKDataManager::setSpinTimes(int times)
{
    PKUserDBObject* r = record(kPublicSetup);
    r->setInt(times, "spinTimes");
    r->saveToFile();
}

bool PKDataManager::isSpinPending() { return record(kPublicSetup)->getInt("spinPending", 0) != 0; }

void PKDataManager::setSpinState(int times, bool pending)
{
    // Both values go out with one saveToFile, so no save in between can hold the new count with
    // the old pending mark.
    PKUserDBObject* r = record(kPublicSetup);
    r->setInt(times, "spinTimes");
    r->setInt(pending ? 1 : 0, "spinPending");
    r->saveToFile();
}

int PKDataManager::getWatchStamp() { return record(kPublicSetup)->getInt("watchStamp", 0); }

void PKDataManager::setWatchStamp(int day)
{
    PKUserDBObject* r = record(kPublicSetup);
    r->setInt(day, "watchStamp");
    r->save();
}

int PKDataManager::getWatchTimes() { return record(kPublicSetup)->getInt("watchTimes", 0); }

void PKDataManager::setWatchTimes(int times)
{
    PKUserDBObject* r = record(kPublicSetup);
    r->setInt(times, "watchTimes");
    r->save();
}

uint64_t PKDataManager::getLostEnergyTimeStamp()
{
    int64_t t = record(kPublicSetup)->getInt64("lostEnergyTimeStamp", 0);
    // As with the barrier stamp, a negative value counts as none and is not turned into a huge
    // unsigned time.
    return t > 0 ? (uint64_t)t : 0;
}

void PKDataManager::setLostEnergyTimeStamp(uint64_t time)
{
    PKUserDBObject* r = record(kPublicSetup);
    r->setInt64((int64_t)time, "lostEnergyTimeStamp");
    r->saveToFile();
    // Older versions kept the stamp in the achievements; it must not come back from there.
    PKUserDBObject* old = record(kAchievement);
    if (old->getInt64("lostEnergyTimeStamp", 0) > 0) old->removeKey("lostEnergyTimeStamp");
}

// A player without a saved value starts with 5.
int PKDataManager::getEnergyNum() { return record(kPublicSetup)->getInt("energyNum", 5); }

void PKDataManager::setEnergyNum(int energy)
{
    PKUserDBObject* r = record(kPublicSetup);
    // Limited on writing only; getEnergyNum returns what the record holds.
    r->setInt(std::clamp(energy, 0, PKEnergyManager::kMaxEnergy), "energyNum");
    r->saveToFile();
}

bool PKDataManager::getMusicState() { return record(kPublicSetup)->getBool("musicState", true); }

void PKDataManager::setMusicState(bool on)
{
    PKUserDBObject* r = record(kPublicSetup);
    r->setBool(on, "musicState");
    r->save();
}

bool PKDataManager::getSoundState() { return record(kPublicSetup)->getBool("soundState", true); }

void PKDataManager::setSoundState(bool on)
{
    PKUserDBObject* r = record(kPublicSetup);
    r->setBool(on, "soundState");
    r->save();
}

bool PKDataManager::isChristmasMapOpen() { return record(kChristmasRecord)->getBool("isChristmasMapOpen", false); }

void PKDataManager::setChristmasMapOpen(bool open)
{
    PKUserDBObject* r = record(kChristmasRecord);
    r->setBool(open, "isChristmasMapOpen");
    r->saveToFile();
}

bool PKDataManager::isFestoraMapOpen() { return record(kFestora)->getBool("isFestoraMapOpen", false); }

void PKDataManager::setFestoraMapOpen(bool open)
{
    PKUserDBObject* r = record(kFestora);
    r->setBool(open, "isFestoraMapOpen");
    r->saveToFile();
}

// --- cloud synchronisation -------------------------------------------------------------------

bool PKDataManager::allMarked() const
{
    // One record that has not answered, or has failed, keeps the whole pass unfinished, as its
    // mark is still 0.
    for (const auto& [name, mark] : m_syncMarks) {
        if (mark != 1) return false;
    }
    return true;
}

int PKDataManager::getSyncMark(const std::string& recordName) const
{
    auto it = m_syncMarks.find(recordName);
    return it == m_syncMarks.end() ? 0 : it->second;
}

int PKDataManager::syncWithCloud(PKDataManagerSyncDelegate* receiver)
{
    // 0 means nothing was started because nobody is logged in.
    if (!CVSNSController::getInstance()->isLoggedIn()) return 0;
    int64_t last = (int64_t)record(kPublicSetup)->getUInt("lastSyncTime", 0);
    // The marks live in memory only, so the first call after a start synchronises whatever the
    // saved time says. When the copies are still fresh, 1 is returned without a call to the
    // receiver.
    if (allMarked() && (int64_t)getCurrentTime() - last < kSyncInterval) return 1;
    // The receiver and the cleared marks must be in place before the first request, in case a
    // record answers from within it. A receiver still waiting from an earlier call is replaced.
    m_syncReceiver = receiver;
    clearSyncMarks();
    for (const std::string& name : m_syncedNames) record(name.c_str())->syncWithRemote(this);
    return 1;
}

void PKDataManager::onRecordSynced(PKUserDBObject* synced, int status)
{
    if (!synced) return;
    if (status != kSyncFound && status != kSyncCreated) {
        // The pass cannot complete any more; the waiting caller hears it now instead of never.
        if (PKDataManagerSyncDelegate* receiver = m_syncReceiver) {
            // Forgotten before the call, so the callback may start another pass with its own
            // receiver, and a further failure in this pass does not report twice.
            m_syncReceiver = nullptr;
            receiver->onSyncFinished(false);
        }
        return;
    }
    m_syncMarks[synced->getName()] = 1;
    m_syncStatus[synced->getName()] = status;
    // Waits for the last record of the pass. Without a receiver, because none was given or a
    // failure was already reported, the time of the pass is not saved either.
    if (!allMarked() || !m_syncReceiver) return;
    PKDataManagerSyncDelegate* receiver = m_syncReceiver;
    m_syncReceiver = nullptr;
    receiver->onSyncFinished(true);
    PKUserDBObject* setup = record(kPublicSetup);
    setup->setUInt((unsigned int)getCurrentTime(), "lastSyncTime");
    setup->save();
}

std::vector<std::string> PKDataManager::recordsBehindTheCloud()
{
    auto found = [&](const char* name) {
        auto it = m_syncStatus.find(name);
        // Only a record answered with kSyncFound has a cloud copy to compare; one just created
        // there cannot be ahead.
        return it != m_syncStatus.end() && it->second == kSyncFound;
    };
    auto ahead = [&](const char* name) {
        PKUserDBObject* r = record(name);
        auto* remote = dynamic_cast<CCInteger*>(r->getRemoteValue("openLevel"));
        // A missing value, or one that is not an integer, does not count as ahead.
        if (!remote) return false;
        int local = r->getInt("openLevel", 1);
        // Same rule as getOpenLevel: a stored 0 is level 1. With local 12 and remote 15 the cloud
        // is ahead; equal levels are not.
        if (local == 0) local = 1;
        return remote->getValue() > local;
    };
    std::set<std::string> behind;
    // Each seasonal map stands alone: its cloud copy being ahead says nothing of the others.
    for (const char* name : {kChristmasRecord, kFestora}) {
        if (found(name) && ahead(name)) behind.insert(name);
    }
    PKUserDBObject* game = record(kGameData);
    bool mainBehind = false;
    if (found(kGameData)) {
        auto* owner = dynamic_cast<CCString*>(game->getRemoteValue("owner"));
        // A cloud copy with no owner, or with one other than the local record's, counts as ahead
        // whatever its level, since the levels of two players cannot be compared.
        mainBehind = ahead(kGameData) || !owner || owner->m_sString != game->getOwner();
    }
    if (mainBehind) {
        for (const std::string& name : m_syncedNames) {
            // The main map's progress decides for scores, wares, counts and achievements as well,
            // so they are taken over together and one player's goods do not mix with another's
            // progress. The seasonal records were judged on their own above.
            if (name != kChristmasRecord && name != kFestora && found(name.c_str())) behind.insert(name);
        }
    }
    // The set is sorted by name; this puts the records back into the order of m_syncedNames.
    std::vector<std::string> ordered;
    for (const std::string& name : m_syncedNames) {
        if (behind.count(name)) ordered.push_back(name);
    }
    return ordered;
}

bool PKDataManager::isRemoteAhead() { return !recordsBehindTheCloud().empty(); }

void PKDataManager::applyRemoteRecords()
{
    // Until each record has answered, the comparison would rest on part of the data, so nothing is
    // applied.
    if (!allMarked()) return;
    // The list is complete before the first record is applied. Taking over the game data changes
    // the open level it was compared by, so asking again inside the loop could drop the remaining
    // records.
    for (const std::string& name : recordsBehindTheCloud()) record(name.c_str())->applyRemote();
}

void PKDataManager::clearSyncMarks()
{
    // The entries stay and only their values go back to 0, because allMarked needs one for each
    // synced name.
    for (auto& [name, mark] : m_syncMarks) mark = 0;
    m_syncStatus.clear();
}

// --- friends' records ------------------------------------------------------------------------

PKRemoteDBObject* PKDataManager::getFriendHighScoreRecord(const char* friendId)
{
    return PKRemoteDBObject::getObject(kHighScore, friendId);
}

PKRemoteDBObject* PKDataManager::getFriendChristmasRecord(const char* friendId)
{
    return PKRemoteDBObject::getObject(kChristmasRecord, friendId);
}

PKRemoteDBObject* PKDataManager::getFriendFestoraRecord(const char* friendId)
{
    return PKRemoteDBObject::getObject(kFestora, friendId);
}

int PKDataManager::getFriendScore(const char* friendId, int level)
{
    // Follows the map being played, so the same level number gives another score after setMapType.
    switch (m_mapType) {
    case kMapMain: {
        PKRemoteDBObject* r = getFriendHighScoreRecord(friendId);
        return r ? r->getInt(fmt("lv_%d", level).c_str(), 0) : 0;
    }
    case kMapChristmas: {
        PKRemoteDBObject* r = getFriendChristmasRecord(friendId);
        // A friend's seasonal value is packed like the player's own: 31104500 % 100000 leaves the
        // score 4500. It fits an int, since the highest value built here is 91199999.
        return r ? r->getInt(fmt("Level%d", level).c_str(), 0) % (int)kInvitedUnit : 0;
    }
    default: {
        PKRemoteDBObject* r = getFriendFestoraRecord(friendId);
        return r ? r->getInt(fmt("Level%d", level).c_str(), 0) % (int)kInvitedUnit : 0;
    }
    }
}

int PKDataManager::getFriendLatestLevel(const char* friendId)
{
    PKRemoteDBObject* r = nullptr;
    switch (m_mapType) {
    // "latestLvl" sits in the score record, which for the main map is HighScore and not the game
    // data.
    case kMapMain: r = getFriendHighScoreRecord(friendId); break;
    case kMapChristmas: r = getFriendChristmasRecord(friendId); break;
    default: r = getFriendFestoraRecord(friendId); break;
    }
    // A friend without a record reads as level 0.
    return r ? r->getInt("latestLvl", 0) : 0;
}
