/*
 * Loads the food table into records and turns each recipe text into an ordered list of cooking
 * steps. loadData() works in two passes: it first reads the rows and fills both the record map and
 * the key index, then expands the recipes, which look up other foods through those maps. Lookups
 * by key go through the index to an id and from there to the record. The pointers handed out
 * belong to the catalogue.
 */
#include "data/PKFoodManager.h"

#include "core/PKGameUtils.h"
#include "core/PKResourcePath.h"
#include "data/PKContentLanguage.h"
#include "data/PKMaterialManager.h"
#include "data/PKSqliteDatabase.h"
#include "gameplay/PKReachableItem.h"

namespace {

PKFoodManager* g_foodManager = nullptr;

const int kFirstFoodId = 3001;

// The column name is pasted into the text because SQL parameters can stand only for values; the id
// is bound. The order of the columns fixes the indexes 0 to 7 that loadData() reads.
std::string foodStatement(const char* nameColumn)
{
    return std::string("SELECT KeyName,") + nameColumn +
           ",TexturePath,FoodPrice,MakeTime,BurnTime,CookingwareType,Materiallist FROM food WHERE FoodID=?;";
}

} // namespace

PKFoodManager* PKFoodManager::getInstance()
{
    if (!g_foodManager) g_foodManager = new PKFoodManager();
    return g_foodManager;
}

void PKFoodManager::purge()
{
    if (g_foodManager) g_foodManager->release();
    g_foodManager = nullptr;
}

int PKFoodManager::loadData(const char* path) { return loadData(path, getGameLanguage()); }

int PKFoodManager::loadData(const char* path, int gameLanguage)
{
    PKSqliteDatabase db;
    int rc = db.openReadOnly(PKResourcePath::getInstance()->fullPath(path ? path : ""));
    // Leaves before any map is touched, so a failed open keeps the foods loaded earlier.
    if (rc != 0) return rc;

    const char* nameColumn = PKContentLanguage::nameColumn(gameLanguage);
    {
        // The inner block ends the statement's life before db.close(), as SQLite wants statements
        // finalised before their connection is closed.
        PKSqliteStatement statement(db.handle(), foodStatement(nameColumn ? nameColumn : "Name_EN").c_str());
        // Foods are numbered from 3001 without gaps: as many ids are asked as the table has rows.
        int count = db.countRows("SELECT * from food");
        for (int i = 0; i < count; ++i) {
            int id = kFirstFoodId + i;
            // An id without a row is skipped, but it still uses up one of the count tries: with 10
            // rows, 3001 to 3010 are asked and nothing beyond.
            if (!statement.resetAndBind(id) || !statement.step()) continue;
            auto record = std::make_unique<PKFoodRecord>();
            record->id = id;
            record->keyName = statement.columnText(0);
            record->name = nameColumn ? statement.columnText16(1) : statement.columnText(1);
            record->texturePath = statement.columnText(2);
            record->price = statement.columnInt(3);
            record->makeTime = statement.columnInt(4);
            record->burnTime = statement.columnInt(5);
            record->cookingWareType = statement.columnInt(6);
            record->materialList = statement.columnText(7);
            record->isBurnFood = record->keyName == "Burn food";
            m_idsByKey[record->keyName] = id;
            PKIdNamePair key(id, record->keyName);
            // Loading the same food again replaces its record, so pointers obtained before a
            // reload must not be used after it.
            m_records[key] = std::move(record);
        }
    }
    db.close();

    // Starts only when every row is in, because a recipe may name a food with a higher id. Each
    // food is expanded from the recipe texts alone, so the order of this loop does not matter.
    for (auto& entry : m_records) {
        PKFoodRecord& food = *entry.second;
        PKRecipeStepList steps;
        int materials = 0;
        std::set<int> inProgress;
        expandRecipe(food, steps, materials, inProgress);
        food.recipeSteps = std::move(steps);
        food.materialCount = materials;
    }
    return 0;
}

// Walks the recipe depth first and adds the food's own step after its inputs are done. If A is
// "x;B" and B is "y;z", with x, y and z materials, the steps are B, A and materialCount is 3.
// inProgress holds just the foods on the current path, so a food used in two places is expanded
// twice and its materials are counted twice.
void PKFoodManager::expandRecipe(const PKFoodRecord& food, PKRecipeStepList& steps, int& materialCount,
                                 std::set<int>& inProgress) const
{
    inProgress.insert(food.id);
    PKMaterialManager* materials = PKMaterialManager::getInstance();
    PKRecipeStep step;
    const std::string& list = food.materialList;
    size_t start = 0;
    // The last piece sets start to size + 1, which ends the loop. Empty pieces, as from a trailing
    // ';' or an empty list, are skipped; an empty list still yields a step, without inputs.
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        std::string piece = list.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;

        PKReachableItem* input;
        // Materials are asked first, so a key known to both catalogues counts as a material.
        if (materials->isMaterial(piece)) {
            input = new PKReachableItem(PKReachableItem::kKindMaterial);
            input->setItemId(materials->getMaterialId(piece));
            ++materialCount;
        } else {
            // An unknown key gives id 0. It stays in the step as a dish input, and nothing is
            // expanded for it unless a food has that id.
            int foodId = getFoodId(piece);
            input = new PKReachableItem(PKReachableItem::kKindDish);
            input->setItemId(foodId);
            const PKFoodRecord* used = findById(foodId);
            if (used && inProgress.count(foodId)) {
                // A recipe that uses itself, directly or through other foods: cut the loop here.
                CCLOG("PKFoodManager: recipe of '%s' uses '%s' in a cycle; not expanded", food.keyName.c_str(),
                      piece.c_str());
            } else if (used) {
                expandRecipe(*used, steps, materialCount, inProgress);
            }
        }
        input->setKeyName(piece);
        step.addInput(input);
    }
    step.foodId = food.id;
    step.keyName = food.keyName;
    step.price = food.price;
    step.cookingWareType = food.cookingWareType;
    step.makeTime = food.makeTime;
    steps.push_back(std::move(step));
    // Taken off the path again, so that a sibling branch may use this food without being taken for
    // a cycle.
    inProgress.erase(food.id);
}

PKFoodRecord* PKFoodManager::findById(int id) const
{
    // The probe has an empty name, so this relies on PKIdNamePair ordering by id without regard to
    // the name.
    auto it = m_records.find(PKIdNamePair(id, std::string()));
    return it == m_records.end() ? nullptr : it->second.get();
}

const PKFoodRecord* PKFoodManager::getFoodById(int id) const { return findById(id); }

const PKFoodRecord* PKFoodManager::getFoodByKey(const std::string& key) const
{
    auto it = m_idsByKey.find(key);
    return it == m_idsByKey.end() ? nullptr : findById(it->second);
}

const PKRecipeStepList* PKFoodManager::getRecipeStepsByKey(const std::string& key) const
{
    const PKFoodRecord* food = getFoodByKey(key);
    return food ? &food->recipeSteps : nullptr;
}

const PKRecipeStepList* PKFoodManager::getRecipeStepsById(int id) const
{
    const PKFoodRecord* food = findById(id);
    return food ? &food->recipeSteps : nullptr;
}

int PKFoodManager::getFoodId(const std::string& key) const
{
    auto it = m_idsByKey.find(key);
    return it == m_idsByKey.end() ? 0 : it->second;
}
