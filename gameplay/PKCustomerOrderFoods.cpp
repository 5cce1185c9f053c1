/*
 * Finds a dish in two steps, key to id and then id to entry. The lookup pair carries an empty
 * name, so the second find relies on pairs comparing by id alone.
 */
#include "gameplay/PKCustomerOrderFoods.h"

const PKOrderFood* PKCustomerOrderFoods::getOrderFood(const char* foodKey) const
{
    if (!foodKey) return nullptr;
    auto id = m_idsByKey.find(foodKey);
    if (id == m_idsByKey.end()) return nullptr;
    auto food = m_foods.find(PKIdNamePair(id->second, std::string()));
    return food == m_foods.end() ? nullptr : &food->second;
}

void PKCustomerOrderFoods::setOrderFood(const std::string& foodKey, const PKOrderFood& food)
{
    m_idsByKey[foodKey] = food.foodId;
    m_foods[PKIdNamePair(food.foodId, foodKey)] = food;
}
