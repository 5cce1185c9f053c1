#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "cocos2d.h"
#include "core/PKIdNamePair.h"
#include "data/PKFoodRecord.h"

// The foods (ids from 3001) of "data/Food/FoodInfo.s3db", each with its recipe expanded into
// ordered steps at load time. Load the material catalogue first: it decides which recipe
// names are materials. Lookups of unknown keys or ids give null or 0. Main thread only.
class PKFoodManager : public cocos2d::CCObject {
public:
    static PKFoodManager* getInstance();
    static void purge();

    // Reads the foods numbered 3001 upwards (as many as the table has rows), expands the
    // recipes and closes the file. Returns the SQLite open code (0 on success).
    int loadData(const char* path);
    int loadData(const char* path, int gameLanguage);

    const PKFoodRecord* getFoodByKey(const std::string& key) const;
    const PKFoodRecord* getFoodById(int id) const;
    const PKRecipeStepList* getRecipeStepsByKey(const std::string& key) const;
    const PKRecipeStepList* getRecipeStepsById(int id) const;
    int getFoodId(const std::string& key) const;

    size_t getFoodCount() const { return m_records.size(); }
    // In id order.
    const std::map<PKIdNamePair, std::unique_ptr<PKFoodRecord>>& getRecords() const { return m_records; }

private:
    PKFoodManager() = default;
    ~PKFoodManager() override = default;

    PKFoodRecord* findById(int id) const;
    // Appends the steps of the food (those of the foods it uses first) to steps.
    void expandRecipe(const PKFoodRecord& food, PKRecipeStepList& steps, int& materialCount,
                      std::set<int>& inProgress) const;

    std::map<std::string, int> m_idsByKey;
    std::map<PKIdNamePair, std::unique_ptr<PKFoodRecord>> m_records;
};
