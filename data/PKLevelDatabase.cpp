/*
 * Reads levels, episodes and guides from a SQLite file and turns rows into records. openDatabase
 * stores the path, prepares the statements and loads episodes and guides into memory, while level
 * rows are read on demand by getLevelData and getLevelType. Both of these call prepareStatements,
 * so they reopen the file by its stored path after closeDatabase. The arrays of tables,
 * statements, maximum levels and episode lists share one index, which slot derives from the map
 * type. Lists and guide records handed out remain owned by the database object.
 */
#include "data/PKLevelDatabase.h"

#include <algorithm>

#include <sqlite3.h>

#include "base/CCArray.h"
#include "base/ccMacros.h"
#include "core/PKGameUtils.h"
#include "core/PKResourcePath.h"
#include "data/PKColumnScanner.h"
#include "data/PKDataManager.h"
#include "data/PKLevelData.h"
#include "data/PKMapData.h"
#include "data/PKSqliteDatabase.h"
#include "data/PKStoreManager.h"

using cocos2d::CCArray;
using cocos2d::CCObject;

namespace {

PKLevelDatabase* g_levelDatabase = nullptr;

// Entries at the same index of both arrays belong to the same map type, and slot must give that
// index.
const char* const kLevelTables[3] = {"Level", "ChristmasLevel", "FestoraLevel"};
const char* const kMapTables[3] = {"map", "ChristmasMap", "FestoraMap"};

// The guide runner shows at most this much text in its bubble; longer texts are cut.
constexpr size_t kGuideTextLimit = 499;

// The bytes after the first in a UTF-8 character have 10 as their top bits: 0xA9 & 0xC0 is 0x80,
// while 'A' gives 0x40.
bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The text cut to at most maxBytes without splitting a character.
std::string_view utf8Prefix(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes) return text;
    // text[end] is the first byte to be dropped. If it continues a character, the cut would split
    // it, so end moves back to its lead byte: with a limit of 499 and a three-byte character at
    // 498 to 500, the cut falls at 498.
    size_t end = maxBytes;
    while (end > 0 && isUtf8Continuation(text[end])) --end;
    return text.substr(0, end);
}

// The byte length of the text's last character (1 for plain or broken text).
size_t lastCharacterLength(std::string_view text)
{
    // Counts back over continuation bytes to the lead byte, at most four in all. '}' gives 1 and a
    // full-width brace of three bytes gives 3. The result is 1 even for empty text, so callers
    // check for that first.
    size_t n = 1;
    while (n < text.size() && n < 4 && isUtf8Continuation(text[text.size() - n])) ++n;
    return n;
}

std::string columnText(sqlite3_stmt* statement, int column)
{
    // The text is fetched before its length because sqlite3_column_bytes then reports the size of
    // the UTF-8 form. NULL and empty both come back as an empty string.
    const unsigned char* text = sqlite3_column_text(statement, column);
    if (!text) return std::string();
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

std::string columnText16(sqlite3_stmt* statement, int column)
{
    const void* text = sqlite3_column_text16(statement, column);
    if (!text) return std::string();
    // The length is given in bytes, and a UTF-16 unit takes two.
    size_t units = static_cast<size_t>(sqlite3_column_bytes16(statement, column)) / 2;
    return pkUtf16ToUtf8(static_cast<const char16_t*>(text), units);
}

// A text column as a C string for the record's parsers: null stays null.
const char* columnOrNull(sqlite3_stmt* statement, int column)
{
    // SQLite owns this buffer, which is valid only until the statement is stepped, reset or
    // finalized, so it has to be parsed at once.
    return reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
}

// The last episode of the list whose range holds the level.
PKMapData* episodeOf(CCArray* list, int level)
{
    PKMapData* found = nullptr;
    if (!list) return nullptr;
    for (unsigned int i = 0; i < list->count(); ++i) {
        auto* data = static_cast<PKMapData*>(list->objectAtIndex(i));
        if (data->containsLevel(level)) found = data;
    }
    return found;
}

} // namespace

void PKLevelDatabase::StatementDeleter::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

PKLevelDatabase* PKLevelDatabase::getInstance()
{
    if (!g_levelDatabase) g_levelDatabase = new PKLevelDatabase();
    return g_levelDatabase;
}

void PKLevelDatabase::purge()
{
    // Episode lists and guide records go with the object, so pointers obtained from it must not be
    // kept past this call. The next getInstance starts without a path and reads nothing until
    // openDatabase.
    delete g_levelDatabase;
    g_levelDatabase = nullptr;
}

// The language is read once here and picks the text columns for the life of the object. TEACHING
// is not in the type table, so getLevelType gives 0 for it.
PKLevelDatabase::PKLevelDatabase() :
    m_language(getGameLanguage()),
    m_levelTypes {
        {"DEMO", kLevelDemo},
        {"PRACTICE", kLevelPractice},
        {"FIXED_TIME", kLevelFixedTime},
        {"FIXED_CUSTOMER", kLevelFixedCustomer},
        {"LOST_CUSTOMER", kLevelLostCustomer},
    }
{
    for (CCArray*& list : m_maps) {
        // The reference from new is kept and released in the destructor, so the lists need no
        // retain.
        list = new CCArray();
        list->init();
    }
}

PKLevelDatabase::~PKLevelDatabase()
{
    closeDatabase();
    for (CCArray*& list : m_maps) {
        list->release();
        list = nullptr;
    }
}

const char* PKLevelDatabase::columnSuffix(int gameLanguage)
{
    switch (gameLanguage) {
    case 2: return "cn";
    case 3: return "tw";
    case 4: return "fr";
    case 5: return "it";
    case 6: return "de";
    case 7: return "es";
    case 10: return "ko";
    case 11: return "jp";
    case 13: return "pt";
    case 15: return "th";
    default: return "en";
    }
}

int PKLevelDatabase::slot(int mapType)
{
    // Types 0 and 1, and any unknown number, land on the main map's index. Callers that must
    // refuse unknown types check the range first.
    if (mapType == 3) return 2;
    if (mapType == 2) return 1;
    return 0;
}

int PKLevelDatabase::resolveMapType(int mapType)
{
    // 0 stands for the map type currently set in the data manager.
    return mapType == 0 ? PKDataManager::getInstance()->getMapType() : mapType;
}

PKLevelDatabase::Statement PKLevelDatabase::prepare(const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    // A failure gives an empty Statement and does not stop the opening, so each user tests for
    // null before stepping.
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        CCLOG("PKLevelDatabase: cannot prepare '%s': %s", sql.c_str(), sqlite3_errmsg(m_db));
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    return Statement(statement);
}

bool PKLevelDatabase::openDatabase(const char* path)
{
    if (!path) return false;
    m_path = path;
    // An open connection is kept, so while one exists a new path is only remembered and takes
    // effect after closeDatabase.
    bool prepared = prepareStatements();
    if (m_db) {
        // Read once per run; a second opening replaces rather than appends.
        for (int i = 0; i < 3; ++i) {
            // The array is emptied in place and not replaced, so a list obtained from getMaps
            // stays valid and shows the new episodes.
            m_maps[i]->removeAllObjects();
            loadMaps(m_db, kMapTables[i], m_maps[i]);
        }
        // This frees the guide records, so pointers from getGuide do not survive a second opening.
        m_guideIds.clear();
        m_guides.clear();
        loadGuides();
    }
    return prepared;
}

bool PKLevelDatabase::prepareStatements()
{
    // Makes the call cheap enough to stand at the start of each level query.
    if (m_db) return true;
    if (m_path.empty()) return false;

    std::string fullPath = PKResourcePath::getInstance()->fullPath(m_path);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(fullPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        CCLOG("PKLevelDatabase: cannot open '%s': %s", fullPath.c_str(), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        // SQLite can hand back a connection even when opening fails, and it must be closed too;
        // closing null does nothing.
        sqlite3_close(db);
        return false;
    }
    m_db = db;
    // The store reads which level unlocks what from the same tables, on every opening.
    PKStoreManager::getInstance()->loadUnlockLevels(m_db);

    const std::string suffix = columnSuffix(m_language);
    for (int i = 0; i < 3; ++i) {
        // getLevelData reads the columns by position, from type at 0 to the hint at 18, so a
        // change to this list has to be matched there. Table and column names are joined into the
        // text because a '?' can only stand for a value.
        m_levelStatements[i] = prepare(
            "SELECT type,total,star_score,orders,special_orders,guide_orders,max_order,order_interval,first_arrival,"
            "waiting_time_decay, secret_customers,mucky_interval,broken_interval,requirement,organic_materials,"
            "required_kitchenware,unlock,rewards,hint_" +
            suffix + " FROM " + kLevelTables[i] + " WHERE level=?");
        m_typeStatements[i] = prepare(std::string("SELECT type FROM ") + kLevelTables[i] + " WHERE level=?");
    }
    m_guideStatement = prepare("SELECT guideID,GuideName,text_" + suffix + " FROM Guides");

    for (int i = 0; i < 3; ++i) {
        Statement max = prepare(std::string("SELECT max(level) FROM ") + kLevelTables[i]);
        // For an empty table max(level) still returns one row holding NULL, which is read as 0.
        if (max && sqlite3_step(max.get()) == SQLITE_ROW) m_maxLevels[i] = sqlite3_column_int(max.get(), 0);
    }
    return true;
}

int PKLevelDatabase::closeDatabase()
{
    // Statements are finalized before the connection is closed; with one still alive sqlite3_close
    // would refuse with SQLITE_BUSY.
    for (Statement& statement : m_levelStatements) statement.reset();
    for (Statement& statement : m_typeStatements) statement.reset();
    m_guideStatement.reset();
    if (!m_db) return 0;
    int rc = sqlite3_close(m_db);
    m_db = nullptr;
    return rc;
}

int PKLevelDatabase::getLevelType(int level, int mapType)
{
    if (!prepareStatements()) return 0;
    mapType = resolveMapType(mapType);
    if (mapType < 1 || mapType > 3) return 0;
    sqlite3_stmt* statement = m_typeStatements[slot(mapType)].get();
    if (!statement) return 0;
    // A statement that has been stepped must be reset before a new value can be bound. Doing it on
    // entry covers every way the previous call may have ended.
    sqlite3_reset(statement);
    sqlite3_bind_int(statement, 1, level);
    if (sqlite3_step(statement) != SQLITE_ROW) return 0;
    auto it = m_levelTypes.find(columnText(statement, 0));
    return it == m_levelTypes.end() ? 0 : it->second;
}

PKLevelData* PKLevelDatabase::getLevelData(int level, int mapType)
{
    if (!prepareStatements()) return nullptr;
    mapType = resolveMapType(mapType);
    if (mapType < 1 || mapType > 3) return nullptr;
    int index = slot(mapType);
    // Level 0 is a map's demo level, where it has one (the main map's).
    if (level < 0 || level > m_maxLevels[index]) return nullptr;

    sqlite3_stmt* statement = m_levelStatements[index].get();
    if (!statement) return nullptr;
    sqlite3_reset(statement);
    sqlite3_bind_int(statement, 1, level);
    if (sqlite3_step(statement) != SQLITE_ROW) return nullptr;

    // The demo level, before every episode, plays in the first episode's kitchen.
    const int episodeLevel = std::max(level, 1);
    // Episodes come from the level's own map type. Without a matching one the level still loads,
    // with map id 0.
    PKMapData* episode = episodeOf(m_maps[index], episodeLevel);
    int mapId = episode ? episode->getMapId() : 0;

    // The hint is the one localised column: the Chinese ones are fetched as UTF-16.
    std::string hint;
    // The type is asked before any text is fetched, since SQLite leaves it undefined after a
    // conversion. For NULL the hint stays empty, and parseHint then stores id 0 with no text.
    bool hasHint = sqlite3_column_type(statement, 18) != SQLITE_NULL;
    if (hasHint) hint = (m_language == 2 || m_language == 3) ? columnText16(statement, 18) : columnText(statement, 18);

    std::string typeName = columnText(statement, 0);
    PKLevelData* data = PKLevelData::create(level, mapId, typeName.c_str(), sqlite3_column_int(statement, 1));
    if (!data) {
        CCLOG("PKLevelDatabase: level %d of %s has the unknown type '%s'", level, kLevelTables[index], typeName.c_str());
        return nullptr;
    }

    // Order matters: the special orders add their foods after those of the orders.
    data->parseStarScore(columnOrNull(statement, 2));
    data->parseOrders(columnOrNull(statement, 3));
    data->parseSpecialOrders(columnOrNull(statement, 4));
    data->parseGuideOrders(columnOrNull(statement, 5));
    // A NULL number column is read as 0.
    data->maxOrder = sqlite3_column_int(statement, 6);
    data->parseOrderInterval(columnOrNull(statement, 7));
    data->parseFirstArrival(columnOrNull(statement, 8));
    data->parseWaitingTimeDecay(columnOrNull(statement, 9));
    data->parseSecretCustomers(columnOrNull(statement, 10));
    data->parseMuckyInterval(columnOrNull(statement, 11));
    data->parseBrokenInterval(columnOrNull(statement, 12));
    data->parseRequirement(columnOrNull(statement, 13));
    data->parseOrganicMaterials(columnOrNull(statement, 14));
    data->requiredKitchenware = sqlite3_column_int(statement, 15);
    data->unlockId = sqlite3_column_int(statement, 16);
    data->parseRewards(columnOrNull(statement, 17));
    data->parseHint(hint.c_str());

    // The drink-machine family comes from the main map's episodes, for seasonal levels too.
    PKMapData* mainEpisode = episodeOf(m_maps[0], episodeLevel);
    data->setDefaultCookingWareType(mainEpisode ? mainEpisode->getDefaultCookingWareType() : 0);
    return data;
}

int PKLevelDatabase::getMaxLevel(int mapType)
{
    // Unlike getLevelType, this does not refuse unknown map types: 7 is answered with the main
    // map's value.
    if (mapType == 0) mapType = resolveMapType(mapType);
    return m_maxLevels[slot(mapType)];
}

void PKLevelDatabase::setMaxLevel(int mapType, int count)
{
    if (mapType == 0) mapType = resolveMapType(mapType);
    // Negative counts become 0. The value is the upper bound that getLevelData checks, until the
    // next opening reads it from the table again.
    m_maxLevels[slot(mapType)] = count > 0 ? count : 0;
}

CCArray* PKLevelDatabase::getMaps(int mapType)
{
    if (mapType == 0) mapType = resolveMapType(mapType);
    return m_maps[slot(mapType)];
}

int PKLevelDatabase::getGuideId(const std::string& name) const
{
    // 0 means not found, so getGuideByName cannot reach a guide whose id is 0.
    auto it = m_guideIds.find(name);
    return it == m_guideIds.end() ? 0 : it->second;
}

PKGuideRecord* PKLevelDatabase::getGuide(const PKIdNamePair& key) const
{
    auto it = m_guides.find(key);
    return it == m_guides.end() ? nullptr : it->second.get();
}

PKGuideRecord* PKLevelDatabase::getGuideByName(const std::string& name) const
{
    int id = getGuideId(name);
    return id == 0 ? nullptr : getGuide(PKIdNamePair(id, name));
}

void PKLevelDatabase::loadMaps(sqlite3* db, const char* table, CCArray* list)
{
    if (!db || !table || !list) return;
    std::string sql = std::string("SELECT id,name_en,name_en,levels,json_file,defaultCookingWareType FROM ") + table;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        CCLOG("PKLevelDatabase: cannot read the episodes of %s: %s", table, sqlite3_errmsg(db));
        sqlite3_finalize(raw);
        return;
    }
    // From here the Statement finalizes the query on every way out, and raw is only a shorter name
    // for it.
    Statement statement(raw);
    while (sqlite3_step(raw) == SQLITE_ROW) {
        PKMapData* data = PKMapData::create(sqlite3_column_int(raw, 0), columnText(raw, 1), sqlite3_column_int(raw, 5));
        data->parseLevels(columnOrNull(raw, 3));
        list->addObject(data);
    }
}

void PKLevelDatabase::loadGuides()
{
    sqlite3_stmt* statement = m_guideStatement.get();
    if (!m_db || !statement) return;
    sqlite3_reset(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        auto record = std::make_unique<PKGuideRecord>();
        record->id = sqlite3_column_int(statement, 0);
        record->name = columnText(statement, 1);
        std::string text = columnText16(statement, 2);
        // The limit counts bytes, not characters, and applies to the guide's whole text before it
        // is split, so a long guide loses its last steps and not the end of each one.
        if (text.size() > kGuideTextLimit) {
            CCLOG("PKLevelDatabase: guide %s has %zu bytes of text; cut to %zu", record->name.c_str(), text.size(),
                  kGuideTextLimit);
            text.resize(utf8Prefix(text, kGuideTextLimit).size());
        }
        for (std::string_view piece : PKColumnScanner::split(text, ';', false)) {
            // A piece is a view without a terminating zero, while parseGuideStep takes a C string.
            std::string pieceText(piece);
            parseGuideStep(pieceText.c_str(), record->steps);
        }
        m_guideIds[record->name] = record->id;
        PKIdNamePair key(record->id, record->name);
        // Pairs compare by id: a later row with the same id replaces the earlier one.
        m_guides.erase(key);
        // emplace leaves an existing entry as it is, so without the erase above the earlier record
        // would stay.
        m_guides.emplace(key, std::move(record));
    }
    // Ends the read, so the statement does not stay active until the next loading.
    sqlite3_reset(statement);
}

void PKLevelDatabase::parseGuideStep(const char* piece, PKGuideStepList& steps)
{
    if (!piece || !*piece) return;
    std::string_view rest(piece);
    // "{Tap here|introNext}" is stripped to "Tap here|introNext" and gives the text "Tap here"
    // with kind 2.
    size_t open = rest.find('{');
    if (open != std::string_view::npos) rest.remove_prefix(open + 1);
    if (!rest.empty()) rest.remove_suffix(lastCharacterLength(rest)); // the closing '}'

    // Without a '|' the whole content serves as both text and word: "{intro}" becomes kind 1 with
    // the text "intro", and "{Tap here}" a plain step.
    std::string_view text = rest;
    std::string_view word = rest;
    size_t bar = rest.find('|');
    if (bar != std::string_view::npos) {
        text = rest.substr(0, bar);
        word = rest.substr(bar + 1);
    }

    auto step = std::make_unique<PKGuideStep>();
    if (word == "introNext") step->kind = PKGuideStep::kIntroNext;
    else if (word == "introStep") step->kind = PKGuideStep::kIntroStep;
    else if (word == "intro") step->kind = PKGuideStep::kIntro;
    else step->kind = PKGuideStep::kStep;
    // The views point into the caller's buffer, so the step takes its own copy.
    step->text.assign(text);
    steps.push_back(std::move(step));
}
