/*
 * Loads the cooking-ware table into records it owns and answers lookups by id or key name. While a
 * row is read, its id decides the family, the sounds and the level, and its texture path is cut
 * into an armature name and a thumbnail. A key lookup goes through a second map to the id and from
 * there to the record. Rows must come in ascending ware id wherever twins are involved, because a
 * twin copies its level from the ware loaded before it.
 */
#include "data/PKCookingWareManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/PKGameUtils.h"
#include "core/PKResourcePath.h"
#include "data/PKContentLanguage.h"
#include "data/PKSqliteDatabase.h"
#include "data/PKStoreManager.h"

namespace {

PKCookingWareManager* g_cookingWareManager = nullptr;

std::string wareStatement(const char* nameColumn)
{
    // A column name cannot be a bound parameter, so it is pasted into the text; pass only fixed
    // names such as those of PKContentLanguage. The row number stays a parameter.
    return std::string("SELECT CookingWareID,KeyName,") + nameColumn +
           ",Coin,Cash,WorkSpeed,BurnSpeed,Makecount,DefaultFoodID,Position, "
           "TexturePath,TwinsID,wastage,Thumbnails FROM cookingware WHERE ID=?;";
}

const char* const kFryingPanBank = "cw_frying_pan.bnk";
const char* const kOvenBank = "cw_oven.bnk";
const char* const kCuttingBoardBank = "cw_cutting_board.bnk";
const char* const kStockpotBank = "cw_stockpot.bnk";
const char* const kMixerBank = "cw_mixer.bnk";
const char* const kMixingBowlBank = "cw_mixing_bowl.bnk";
const char* const kWaffleBank = "cw_waffle.bnk";
const char* const kBreadMixerBank = "cw_bread_mixer.bnk";

} // namespace

PKCookingWareManager* PKCookingWareManager::getInstance()
{
    if (!g_cookingWareManager) g_cookingWareManager = new PKCookingWareManager();
    return g_cookingWareManager;
}

void PKCookingWareManager::purge()
{
    // The records belong to the manager, so pointers handed out earlier end with it.
    if (g_cookingWareManager) g_cookingWareManager->release();
    g_cookingWareManager = nullptr;
}

PKCookingWareManager::Family PKCookingWareManager::familyOf(int id)
{
    // Every id below 4010 falls into the first family, even one below 4000, whose level then comes
    // out negative.
    if (id < 4010) return {4000, kFryingPanBank, 12201230u, 2649432976u};
    if (id > 4229) return {0, "", 0, 0};
    // Integer division drops the last digit: 4023 / 10 * 10 is 4020. A decade without a case, such
    // as 4050, keeps its own base but gets no sound.
    int decade = id / 10 * 10;
    switch (decade) {
    case 4010: return {4010, kOvenBank, 3379167655u, 2484075477u};
    case 4020: return {4020, kCuttingBoardBank, 1240353206u, 1273451904u};
    case 4030: return {4030, kStockpotBank, 154014274u, 834292160u};
    case 4040: return {4040, kMixerBank, 69104592u, 1012673090u};
    case 4060: return {4060, kMixingBowlBank, 2836523678u, 2567726788u};
    case 4070: return {4070, kWaffleBank, 982468188u, 235023450u};
    case 4080: return {4080, kMixerBank, 69104592u, 1012673090u};
    case 4090: return {4090, kStockpotBank, 154014274u, 834292160u};
    case 4100: return {4100, kBreadMixerBank, 3248333123u, 794645409u};
    case 4160: return {4160, kOvenBank, 3379167655u, 2484075477u};
    default: return {decade, "", 0, 0};
    }
}

void PKCookingWareManager::splitTexturePath(const std::string& texturePath, const std::string& thumbnailName,
                                            std::string& armatureName, std::string& thumbnail)
{
    armatureName.clear();
    thumbnail.clear();
    // "a/pan.x" with the thumbnail name "t.png" gives the armature "pan" and the thumbnail
    // "a/t.png". For "a/pan.png" the armature stays empty, as the texture is a plain picture.
    if (texturePath.empty()) return;
    size_t dot = texturePath.find('.');
    std::string stem = texturePath.substr(0, dot);
    std::string extension;
    if (dot != std::string::npos) {
        size_t next = texturePath.find('.', dot + 1);
        // Only the text between the first and the second dot counts as the extension. Without a
        // dot it stays empty, and the file name becomes the armature name.
        extension = texturePath.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1);
    }
    size_t slash = stem.rfind('/');
    std::string directory = slash == std::string::npos ? std::string() : stem.substr(0, slash + 1);
    std::string fileName = slash == std::string::npos ? stem : stem.substr(slash + 1);
    thumbnail = directory + thumbnailName;
    if (extension != "png") armatureName = fileName;
}

int PKCookingWareManager::loadData(const char* path) { return loadData(path, getGameLanguage()); }

int PKCookingWareManager::loadData(const char* path, int gameLanguage)
{
    PKSqliteDatabase db;
    int rc = db.openReadOnly(PKResourcePath::getInstance()->fullPath(path ? path : ""));
    // A failed open returns before anything is changed, so records loaded earlier stay.
    if (rc != 0) return rc;

    const char* nameColumn = PKContentLanguage::nameColumn(gameLanguage);
    {
        // A language without a column still selects Name_CN, which keeps the column positions
        // below fixed; its text is not used. The block around the statement ends its life before
        // the database is closed.
        PKSqliteStatement statement(db.handle(), wareStatement(nameColumn ? nameColumn : "Name_CN").c_str());
        int count = db.countRows("SELECT * from cookingware");
        for (int row = 0; row < count; ++row) {
            // Rows are fetched by the numbers 0 to count - 1. A number without a row is skipped,
            // and a row numbered count or higher is not read.
            if (!statement.resetAndBind(row) || !statement.step()) continue;
            auto record = std::make_unique<PKCookingWareRecord>();
            record->id = statement.columnInt(0);
            record->keyName = statement.columnText(1);
            record->name = nameColumn ? statement.columnText16(2) : record->keyName;
            record->coin = statement.columnInt(3);
            record->cash = statement.columnInt(4);
            record->workSpeed = statement.columnInt(5);
            record->burnSpeed = statement.columnInt(6);
            record->makeCount = statement.columnInt(7);
            record->defaultFoodId = statement.columnInt(8);
            record->position = statement.columnText(9);
            record->texturePath = statement.columnText(10);
            record->twinsId = statement.columnInt(11);
            record->wastage = statement.columnInt(12) != 0;
            std::string thumbnailName = statement.columnText(13);

            Family family = familyOf(record->id);
            record->familyBase = family.base;
            record->soundBank = family.soundBank;
            record->workStartEvent = family.workStartEvent;
            record->workStopEvent = family.workStopEvent;
            // Ids far below the families (a damaged database) must not overflow the level.
            record->level = (int)std::clamp<int64_t>((int64_t)record->id - family.base, INT_MIN, INT_MAX);
            // The guard keeps id - 1 from overflowing at the smallest int.
            const PKCookingWareRecord* previous = record->id > INT_MIN ? findById(record->id - 1) : nullptr;
            // If 4001 names 4002 as its twin, 4002 gets level 1 in place of 4002 - 4000 = 2, and
            // 4003 still gets 3.
            if (previous && previous->twinsId == record->id) record->level = previous->level;
            splitTexturePath(record->texturePath, thumbnailName, record->armatureName, record->thumbnail);

            m_idsByKey[record->keyName] = record->id;
            // Built before the record is moved into the map, since it reads the record's fields. A
            // later row with an equal key replaces the earlier record and destroys it.
            PKIdNamePair key(record->id, record->keyName);
            m_records[key] = std::move(record);
        }
    }
    // Reads from the same open handle, so it has to come before the close.
    PKStoreManager::getInstance()->loadCookingwareIds(db.handle());
    db.close();
    return 0;
}

PKCookingWareRecord* PKCookingWareManager::findById(int id) const
{
    // The name is left empty, so the lookup relies on PKIdNamePair being ordered by id.
    auto it = m_records.find(PKIdNamePair(id, std::string()));
    return it == m_records.end() ? nullptr : it->second.get();
}

const PKCookingWareRecord* PKCookingWareManager::getCookingWareById(int id) const { return findById(id); }

const PKCookingWareRecord* PKCookingWareManager::getCookingWareByKey(const std::string& key) const
{
    auto it = m_idsByKey.find(key);
    return it == m_idsByKey.end() ? nullptr : findById(it->second);
}

int PKCookingWareManager::getFamilyBaseId(int id) const
{
    const PKCookingWareRecord* record = findById(id);
    return record ? record->familyBase : 0;
}

int PKCookingWareManager::getMaxLevel(int id) const
{
    const PKCookingWareRecord* record = findById(id);
    if (!record) return 0;
    const PKCookingWareRecord* last = nullptr;
    // Stops at the first missing id, not at the end of the decade; the walk is bounded by
    // the catalogue's size.
    for (int next = record->familyBase + 1; const PKCookingWareRecord* ware = findById(next); ++next) last = ware;
    // This is the last ware's level, not the number of wares: if 4013 is the last one and the twin
    // of 4012, the result is 2.
    return last ? last->level : 0;
}
