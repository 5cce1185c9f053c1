#pragma once

#include <string>

#include "data/PKRecipeStep.h"
#include "gameplay/PKReachableItem.h"

struct PKFoodRecord;

// A dish or intermediate product (reachable item of kind 3): what a cooking ware makes,
// the chef carries and a customer is served. It builds its picture (or the mystery
// animation) the first time it enters the scene graph. A food the catalogue does not hold
// logs once and shows nothing.
class PKFood : public PKReachableItem {
public:
    explicit PKFood(const std::string& key);
    explicit PKFood(int foodId);
    PKFood(const PKFood& other);
    PKFood& operator=(const PKFood&) = delete;

    // Autoreleased copies (the constructors above for code that hands the dish to a parent).
    static PKFood* create(int foodId);
    static PKFood* create(const std::string& key);

    // The record's expanded recipe; null for an unknown food.
    const PKRecipeStepList* getRecipeSteps() const;
    // The record's key name ("" for an unknown food).
    std::string getRecordKey() const;
    const PKFoodRecord* getRecord() const { return m_record; }
    bool isBurnFood() const;
    int getPrice() const;

    void setOrganicCount(int count);
    int getOrganicCount() const { return m_organicCount; }
    bool isOrganic() const { return m_organic; }
    // Coins a customer adds to the price for the organic materials in the dish.
    int getOrganicBonus() const;

    // A mystery dish shows a question-mark animation instead of its picture; set it before
    // the dish enters the scene.
    void setMystery(bool mystery) { m_mystery = mystery; }
    bool isMystery() const { return m_mystery; }

    void onEnter() override;

private:
    void adopt(const PKFoodRecord* record, const char* lookup);

    bool m_displayBuilt = false;
    bool m_organic = false;
    int m_organicCount = 0;
    const PKFoodRecord* m_record = nullptr;
    bool m_mystery = false;
};
