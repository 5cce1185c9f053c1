#pragma once

#include <map>
#include <string>

#include "core/PKIdNamePair.h"
#include "gameplay/PKOrderFood.h"

// The dishes one customer kind may order, with its patience, tip and consider time for
// each. Keyed by food id (a food key leads to its id), so one food id holds one entry.
// Owned by the customer manager's order tables.
class PKCustomerOrderFoods {
public:
    // The entry of the key's food id; null for a null key or one the table does not hold.
    const PKOrderFood* getOrderFood(const char* foodKey) const;

    // Records the key's id and sets the entry of food.foodId (replacing its numbers).
    void setOrderFood(const std::string& foodKey, const PKOrderFood& food);

    size_t getOrderFoodCount() const { return m_foods.size(); }

private:
    std::map<std::string, int> m_idsByKey;
    std::map<PKIdNamePair, PKOrderFood> m_foods;
};
