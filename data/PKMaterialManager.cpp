/*
 * Loads the material and shadow tables from an SQLite file into three maps and answers lookups
 * from memory. Records are stored under id and name, and a second map leads from key name to id,
 * so a search by name goes from name to id to record. loadData must run before a lookup can
 * succeed; after purge, the next getInstance gives an empty catalogue that has to be loaded again.
 * Record pointers handed out stay owned by the catalogue and end with it, or when a reload
 * replaces their row.
 */
#include "data/PKMaterialManager.h"

#include <cstdlib>
#include <cstring>

#include "core/PKGameUtils.h"
#include "core/PKResourcePath.h"
#include "data/PKContentLanguage.h"
#include "data/PKSqliteDatabase.h"

namespace {

PKMaterialManager* g_materialManager = nullptr;

// Columns 0 to 4 of materialStatement are id, key name, display name, food and texture; the
// positions start here, so both must change together.
const int kFirstPositionColumn = 5;

// The column name goes into the SQL as plain text, so it must be a column identifier chosen by the
// program.
std::string materialStatement(const char* nameColumn)
{
    return std::string("SELECT MaterialID,KeyName,") + nameColumn +
           ",FoodID,TexturePath,position1,position2,position3,position4, "
           "position5,position6,position7,position8,position9,position10,position11,position12,position13,"
           "position14,position15,position16,position17,position101,position201 FROM material";
}

// The number after the first "position" in a column name; 0 without one.
int episodeOfColumn(const std::string& columnName)
{
    size_t at = columnName.find("position");
    if (at == std::string::npos) return 0;
    // For "position101" the pointer moves 8 characters past the match and atoi reads 101.
    return std::atoi(columnName.c_str() + at + std::strlen("position"));
}

} // namespace

PKMaterialManager* PKMaterialManager::getInstance()
{
    if (!g_materialManager) g_materialManager = new PKMaterialManager();
    return g_materialManager;
}

void PKMaterialManager::purge()
{
    // The object starts with one reference from new, so this release destroys it unless someone
    // else retained it.
    if (g_materialManager) g_materialManager->release();
    g_materialManager = nullptr;
}

int PKMaterialManager::loadData(const char* path) { return loadData(path, getGameLanguage()); }

int PKMaterialManager::loadData(const char* path, int gameLanguage)
{
    PKSqliteDatabase db;
    int rc = db.openReadOnly(PKResourcePath::getInstance()->fullPath(path ? path : ""));
    if (rc != 0) return rc;

    const char* nameColumn = PKContentLanguage::nameColumn(gameLanguage);
    {
        // Languages without a column of their own run the first one and ignore it.
        PKSqliteStatement statement(db.handle(), materialStatement(nameColumn ? nameColumn : "Name_CN").c_str());
        while (statement.step()) {
            auto record = std::make_unique<PKMaterialRecord>();
            record->id = statement.columnInt(0);
            record->keyName = statement.columnText(1);
            record->name = record->keyName;
            // A NULL cell keeps the key name set above.
            if (nameColumn && !statement.isNull(2)) record->name = statement.columnText16(2);
            record->foodId = statement.columnInt(3);
            record->texturePath = statement.columnText(4);
            for (int column = kFirstPositionColumn; column < statement.columnCount(); ++column) {
                std::string slot = statement.columnText(column);
                record->positions[episodeOfColumn(statement.columnName(column))] = slot.empty() ? "m1" : slot;
            }
            // A key name found twice leads to the id read last.
            m_idsByKey[record->keyName] = record->id;
            PKIdNamePair key(record->id, record->keyName);
            m_records[key] = std::move(record);
        }
    }
    {
        PKSqliteStatement statement(db.handle(), "SELECT * FROM shadowInfo");
        while (statement.step()) m_shadows[statement.columnText(0)] = statement.columnInt(1);
    }
    // The blocks above end both statements first; SQLite does not fully close a connection while a
    // statement is open.
    db.close();
    return 0;
}

const PKMaterialRecord* PKMaterialManager::findById(int id) const
{
    // The name is left empty, so a hit depends on PKIdNamePair comparing by id and not by name.
    auto it = m_records.find(PKIdNamePair(id, std::string()));
    return it == m_records.end() ? nullptr : it->second.get();
}

const PKMaterialRecord* PKMaterialManager::findByKey(const std::string& key) const
{
    auto it = m_idsByKey.find(key);
    return it == m_idsByKey.end() ? nullptr : findById(it->second);
}

bool PKMaterialManager::getMaterialByKey(const std::string& key, const PKMaterialRecord*& out) const
{
    const PKMaterialRecord* record = findByKey(key);
    if (record) out = record;
    return record != nullptr;
}

bool PKMaterialManager::getMaterialById(int id, const PKMaterialRecord*& out) const
{
    const PKMaterialRecord* record = findById(id);
    if (record) out = record;
    return record != nullptr;
}

int PKMaterialManager::getMaterialId(const std::string& key) const
{
    // 0 stands for an unknown key; isMaterial tells whether the key exists.
    auto it = m_idsByKey.find(key);
    return it == m_idsByKey.end() ? 0 : it->second;
}

bool PKMaterialManager::isMaterial(const std::string& key) const { return m_idsByKey.count(key) != 0; }

std::string PKMaterialManager::getTexturePath(int id) const
{
    const PKMaterialRecord* record = findById(id);
    return record ? record->texturePath : std::string();
}

int PKMaterialManager::getFoodId(int id) const
{
    const PKMaterialRecord* record = findById(id);
    return record ? record->foodId : 0;
}

int PKMaterialManager::getShadowType(const std::string& key) const
{
    auto it = m_shadows.find(key);
    return it == m_shadows.end() ? 0 : it->second;
}
