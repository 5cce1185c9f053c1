#pragma once

#include <map>
#include <memory>
#include <string>

#include "cocos2d.h"
#include "core/PKIdNamePair.h"
#include "data/PKMaterialRecord.h"

// The materials (ids 2001-2998) of "data/Material/MaterialInfo.s3db" and the shelf shadow
// table. Filled once at start-up, read-only afterwards; lookups of unknown keys or ids give
// null, 0 or "" and report nothing. Main thread only.
class PKMaterialManager : public cocos2d::CCObject {
public:
    static PKMaterialManager* getInstance();
    static void purge();

    // Reads both tables in the game language and closes the file. Returns the SQLite open
    // code (0 on success); a failed open leaves the catalogue empty.
    int loadData(const char* path);
    // The same in the given game language.
    int loadData(const char* path, int gameLanguage);

    // The record (owned by the catalogue) into out; out stays unchanged when absent.
    bool getMaterialByKey(const std::string& key, const PKMaterialRecord*& out) const;
    bool getMaterialById(int id, const PKMaterialRecord*& out) const;
    // Null when absent.
    const PKMaterialRecord* findByKey(const std::string& key) const;
    const PKMaterialRecord* findById(int id) const;

    int getMaterialId(const std::string& key) const;
    bool isMaterial(const std::string& key) const;
    std::string getTexturePath(int id) const;
    int getFoodId(int id) const;
    // The shadow table's value of the key (a shelf slot name), 0 when absent.
    int getShadowType(const std::string& key) const;

    size_t getMaterialCount() const { return m_records.size(); }
    // In id order.
    const std::map<PKIdNamePair, std::unique_ptr<PKMaterialRecord>>& getRecords() const { return m_records; }

private:
    PKMaterialManager() = default;
    ~PKMaterialManager() override = default;

    std::map<std::string, int> m_idsByKey;
    std::map<PKIdNamePair, std::unique_ptr<PKMaterialRecord>> m_records;
    std::map<std::string, int> m_shadows;
};
