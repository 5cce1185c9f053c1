/*
 * Copies the map design tables into memory in one pass; the getters then answer from those
 * containers without any SQL. Tables that exist per map type sit in arrays indexed 0-2, and the
 * loaders and getters must agree on that index. Until loadDatabase has run, lookups give null or
 * empty results. It belongs at start-up, once: another run would replace records with the same id,
 * ending pointers already handed out, and append again to the barrier level and window view lists.
 */
#include "data/PKMapDesignDatabase.h"

#include "base/ccMacros.h"
#include "core/PKResourcePath.h"
#include "data/PKColumnScanner.h"
#include "data/PKDataManager.h"
#include "data/PKSqliteDatabase.h"

namespace {

PKMapDesignDatabase* g_mapDesignDatabase = nullptr;

// The position is the index that slot() and currentSlot() compute: 0 main, 1 Christmas, 2 Festora.
// Both arrays must keep this order.
const char* const kMapDesignTables[3] = {"mapDesign", "christmasMapDesign", "festoraMapDesign"};
const char* const kBarrierTables[3] = {"barriers", "christmasBarriers", "festoraBarriers"};

// A ',' list of numbers into a set; empty pieces are skipped.
void readNumberSet(const std::string& text, std::set<int>& out)
{
    // The set sorts the numbers and drops repeats: "7,3,,7" becomes {3, 7}.
    for (std::string_view piece : PKColumnScanner::split(text, ',', false))
        out.insert(PKColumnScanner::leadingInteger(piece));
}

} // namespace

PKMapDesignDatabase* PKMapDesignDatabase::getInstance()
{
    if (!g_mapDesignDatabase) g_mapDesignDatabase = new PKMapDesignDatabase();
    return g_mapDesignDatabase;
}

// Frees every record, so pointers and references from the getters end here. The next getInstance
// makes an empty database that needs loadDatabase again.
void PKMapDesignDatabase::purge()
{
    delete g_mapDesignDatabase;
    g_mapDesignDatabase = nullptr;
}

int PKMapDesignDatabase::slot(int mapType)
{
    // Unlike currentSlot, an unknown type falls back to the main map, and 0 means the main map
    // here, not the current one.
    if (mapType == 3) return 2;
    if (mapType == 2) return 1;
    return 0;
}

int PKMapDesignDatabase::currentSlot()
{
    int mapType = PKDataManager::getInstance()->getMapType();
    // Type 3 gives 2, while 0 or 4 gives -1, which callers must test before indexing the arrays.
    return (mapType >= 1 && mapType <= 3) ? mapType - 1 : -1;
}

bool PKMapDesignDatabase::loadDatabase(const char* path)
{
    if (!path) return false;
    PKSqliteDatabase database;
    if (database.openReadOnly(PKResourcePath::getInstance()->fullPath(path)) != 0) return true;
    sqlite3* db = database.handle();
    // Each loader copies its rows into owned records, so nothing kept depends on the connection
    // after this function.
    for (int i = 0; i < 3; ++i) loadMapDesigns(db, kMapDesignTables[i], i);
    loadAnimations(db);
    for (int i = 0; i < 3; ++i) loadBarriers(db, kBarrierTables[i], i);
    loadWindowViews(db);
    loadTransitionCarriers(db);
    return true;
}

void PKMapDesignDatabase::loadMapDesigns(sqlite3* db, const char* table, int index)
{
    // SQL cannot bind a table name as a parameter, so it is joined in from the constant lists. The
    // column numbers below follow this SELECT order.
    PKSqliteStatement statement(
        db, (std::string("SELECT mapId,mapKey,levels,barriers,jsonFile,pngFile FROM ") + table).c_str());
    while (statement.step()) {
        auto info = std::make_unique<PKMapDesignInfo>();
        info->mapId = statement.columnInt(0);
        info->mapKey = statement.columnText(1);
        readNumberSet(statement.columnText(2), info->levels);
        // A null column leaves the set empty: the part holds no barrier.
        if (!statement.isNull(3)) readNumberSet(statement.columnText(3), info->barriers);
        info->jsonFile = statement.columnText(4);
        info->pngFile = statement.columnText(5);
        int id = info->mapId;
        // A repeated mapId frees the earlier record and keeps the later row.
        m_mapDesigns[index][id] = std::move(info);
    }
}

void PKMapDesignDatabase::loadAnimations(sqlite3* db)
{
    PKSqliteStatement statement(db, "SELECT animId,animName,animPath FROM mapAnimations");
    while (statement.step()) {
        auto info = std::make_unique<PKMapAnimationInfo>();
        info->animId = statement.columnInt(0);
        info->animName = statement.columnText(1);
        info->animPath = statement.columnText(2);
        m_animationIds[info->animName] = info->animId;
        PKIdNamePair key(info->animId, info->animName);
        // This must be asked before the record is stored, or the id would always be found and
        // never listed. Ids 4, 7, 4 give the order 4, 7, with 4 holding its last row.
        if (!getAnimation(info->animId)) m_animationOrder.push_back(info->animId);
        // emplace keeps an existing entry, so the old one has to go first for the later row to
        // win.
        m_animations.erase(key);
        m_animations.emplace(key, std::move(info));
    }
}

void PKMapDesignDatabase::loadBarriers(sqlite3* db, const char* table, int index)
{
    // With SELECT * the fields are read by position, so the column order of the barrier tables
    // matters.
    PKSqliteStatement statement(db, (std::string("SELECT * FROM ") + table).c_str());
    while (statement.step()) {
        auto info = std::make_unique<PKBarrierInfo>();
        info->id = statement.columnInt(0);
        std::string kind = statement.columnText(1);
        // Any text other than REQUIRE_STAR, even an empty one, counts as a friend barrier.
        info->kind = kind == "REQUIRE_STAR" ? PKBarrierInfo::kRequireStar : PKBarrierInfo::kRequireFriend;
        info->level = statement.columnInt(2);
        info->starsRequired = statement.columnInt(3);
        info->gemPrice = statement.columnInt(4);
        info->unlockArmature = statement.columnText(5);
        info->buttonImage = statement.columnText(6);
        // The list gets one entry per row in table order, while the map below keeps one record per
        // id.
        m_barrierLevels[index].push_back(info->level);
        int id = info->id;
        m_barriers[index][id] = std::move(info);
    }
}

void PKMapDesignDatabase::loadWindowViews(sqlite3* db)
{
    PKSqliteStatement statement(db, "SELECT containLevels,texturePath FROM windowView");
    while (statement.step()) {
        PKWindowViewInfo info;
        std::string range = statement.columnText(0);
        size_t dash = range.find('-');
        // "12-30" has its dash at 2, giving 12 and 30. Without a dash, "12" is taken whole as the
        // first level and the last becomes 0, a range that holds no level.
        info.firstLevel = PKColumnScanner::leadingInteger(std::string_view(range).substr(0, dash));
        info.lastLevel
            = dash == std::string::npos ? 0 : PKColumnScanner::leadingInteger(std::string_view(range).substr(dash + 1));
        info.texturePath = statement.columnText(1);
        m_windowViews.push_back(std::move(info));
    }
}

void PKMapDesignDatabase::loadTransitionCarriers(sqlite3* db)
{
    PKSqliteStatement statement(db, "SELECT animId,animName,animPath,level FROM transitionCarriers");
    while (statement.step()) {
        auto info = std::make_unique<PKTransitionCarrierInfo>();
        info->animId = statement.columnInt(0);
        info->animName = statement.columnText(1);
        info->animPath = statement.columnText(2);
        info->level = statement.columnInt(3);
        int id = info->animId;
        m_transitionCarriers[id] = std::move(info);
    }
}

PKMapDesignInfo* PKMapDesignDatabase::getMapDesign(int mapId)
{
    int index = currentSlot();
    if (index < 0) return nullptr;
    auto it = m_mapDesigns[index].find(mapId);
    return it == m_mapDesigns[index].end() ? nullptr : it->second.get();
}

PKMapAnimationInfo* PKMapDesignDatabase::getAnimation(int animId)
{
    // Pairs compare by id alone, so an empty name finds the record whatever its real name is.
    auto it = m_animations.find(PKIdNamePair(animId, std::string()));
    return it == m_animations.end() ? nullptr : it->second.get();
}

PKMapAnimationInfo* PKMapDesignDatabase::getAnimationByName(const std::string& name)
{
    auto it = m_animationIds.find(name);
    return it == m_animationIds.end() ? nullptr : getAnimation(it->second);
}

std::vector<PKMapAnimationInfo*> PKMapDesignDatabase::getAnimations() const
{
    std::vector<PKMapAnimationInfo*> out;
    for (int id : m_animationOrder) {
        auto it = m_animations.find(PKIdNamePair(id, std::string()));
        if (it != m_animations.end()) out.push_back(it->second.get());
    }
    return out;
}

PKBarrierInfo* PKMapDesignDatabase::getBarrier(int barrierId)
{
    int index = currentSlot();
    if (index < 0) return nullptr;
    auto it = m_barriers[index].find(barrierId);
    return it == m_barriers[index].end() ? nullptr : it->second.get();
}

PKBarrierInfo* PKMapDesignDatabase::getBarrierByLevel(int level)
{
    int index = currentSlot();
    if (index < 0) return nullptr;
    // The map is walked in ascending id order, which is why the lowest id wins when barriers share
    // a level.
    for (const auto& [id, info] : m_barriers[index]) {
        if (info->level == level) return info.get();
    }
    return nullptr;
}

std::string PKMapDesignDatabase::getWindowTexture(int levelKey) const
{
    for (const PKWindowViewInfo& info : m_windowViews) {
        // Both ends belong to the range: with "1-20" before "20-40", key 20 takes the first
        // texture.
        if (info.firstLevel <= levelKey && levelKey <= info.lastLevel) return info.texturePath;
    }
    return std::string();
}

PKTransitionCarrierInfo* PKMapDesignDatabase::getTransitionCarrier(int animId)
{
    auto it = m_transitionCarriers.find(animId);
    return it == m_transitionCarriers.end() ? nullptr : it->second.get();
}

const std::vector<int>& PKMapDesignDatabase::getBarrierLevels(int mapType) const
{
    // The reference is to the live list, not a copy, and lasts until purge.
    return m_barrierLevels[slot(mapType)];
}

const std::map<int, std::unique_ptr<PKMapDesignInfo>>& PKMapDesignDatabase::getMapDesigns(int mapType) const
{
    return m_mapDesigns[slot(mapType)];
}
