#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "cocos2d.h"
#include "core/PKIdNamePair.h"
#include "data/PKCookingWareRecord.h"

// Every level of every cooking-ware family of "data/CookingWare/CookingWareInfo.s3db" (ids
// from 4001; a family's ids share a decade), with the family's sound bank and work sounds.
// Filled once at start-up; lookups of unknown ids or keys give null or 0. Main thread only.
class PKCookingWareManager : public cocos2d::CCObject {
public:
    // The sound side of a family.
    struct Family {
        int base = 0;
        const char* soundBank = "";
        uint32_t workStartEvent = 0;
        uint32_t workStopEvent = 0;
    };

    static PKCookingWareManager* getInstance();
    static void purge();

    // Reads the rows numbered 0.. by their ID column, hands the open file to the store
    // catalogue for its ware ids, closes it. Returns the SQLite open code (0 on success).
    int loadData(const char* path);
    int loadData(const char* path, int gameLanguage);

    const PKCookingWareRecord* getCookingWareById(int id) const;
    const PKCookingWareRecord* getCookingWareByKey(const std::string& key) const;
    int getFamilyBaseId(int id) const;
    // The level of the last ware reached counting ids up from the family's base + 1 while
    // they are present; 0 when the id is absent or base + 1 is.
    int getMaxLevel(int id) const;

    // The family a ware id belongs to (base 0 and no sound above 4229).
    static Family familyOf(int wareId);
    // Splits a texture path into its armature name and thumbnail.
    static void splitTexturePath(const std::string& texturePath, const std::string& thumbnailName,
                                 std::string& armatureName, std::string& thumbnail);

    size_t getCookingWareCount() const { return m_records.size(); }
    const std::map<PKIdNamePair, std::unique_ptr<PKCookingWareRecord>>& getRecords() const { return m_records; }

private:
    PKCookingWareManager() = default;
    ~PKCookingWareManager() override = default;

    PKCookingWareRecord* findById(int id) const;

    std::map<std::string, int> m_idsByKey;
    std::map<PKIdNamePair, std::unique_ptr<PKCookingWareRecord>> m_records;
};
