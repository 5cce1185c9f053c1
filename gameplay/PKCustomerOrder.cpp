/*
 * Puts together one customer's order from the food and customer tables. The constructor looks up
 * one or two foods, lists their recipe steps, and then uses the combined order key to fetch price,
 * waiting time and tips. Both managers must be loaded beforehand, since values not found keep
 * their defaults.
 */
#include "gameplay/PKCustomerOrder.h"

#include <algorithm>

#include "data/PKFoodManager.h"
#include "gameplay/PKCustomerManager.h"

namespace {

void appendSteps(const PKFoodRecord* food, std::vector<const PKRecipeStep*>& steps)
{
    if (!food) return;
    // Stores addresses inside the food record, so the record and its step list must outlive the
    // order unchanged.
    for (const PKRecipeStep& step : food->recipeSteps) steps.push_back(&step);
}

} // namespace

PKCustomerOrder::PKCustomerOrder(const char* foodKey_, const char* customerKey_, const char* secondFoodKey_) :
    foodKey(foodKey_ ? foodKey_ : ""), secondFoodKey(secondFoodKey_ ? secondFoodKey_ : ""),
    customerKey(customerKey_ ? customerKey_ : "")
{
    PKFoodManager* foods = PKFoodManager::getInstance();
    food = foods->getFoodByKey(foodKey);
    if (hasSecondFood()) secondFood = foods->getFoodByKey(secondFoodKey);
    // The first food's steps come before the second's.
    appendSteps(food, materials);
    appendSteps(secondFood, materials);

    std::string orderKey = getOrderKey();
    // A pair is priced by its own food record, not by adding up the two foods.
    if (const PKFoodRecord* record = foods->getFoodByKey(orderKey)) price = record->price;
    if (const PKCustomerOrderFoods* table = PKCustomerManager::getOrderFoods(customerKey.c_str())) {
        if (const PKOrderFood* row = table->getOrderFood(orderKey.c_str())) {
            waitTime = row->waitTime;
            tips = row->tips;
            considerTime = row->considerTime;
        }
    }
}

PKCustomerOrder::PKCustomerOrder(const char* foodKey_, const char* customerKey_, const char* secondFoodKey_,
                                 int forcedAfter_, float weight_) :
    PKCustomerOrder(foodKey_, customerKey_, secondFoodKey_)
{
    forcedAfter = forcedAfter_;
    weight = weight_;
}

PKCustomerOrder PKCustomerOrder::special(const char* foodKey, const char* customerKey, const char* secondFoodKey,
                                         int periodMin, int periodMax)
{
    PKCustomerOrder order(foodKey, customerKey, secondFoodKey);
    order.periodMin = periodMin;
    order.periodMax = periodMax;
    return order;
}

float PKCustomerOrder::addWeight(float delta)
{
    // The weight stops at 0 and the change really made is returned: weight 2 with delta -5 becomes
    // 0 and gives -2.
    float old = weight;
    weight = std::max(0.0f, weight + delta);
    return weight - old;
}

// "a" with second food "b" gives "a&b", so the order matters: "b&a" is another key.
std::string PKCustomerOrder::getOrderKey() const { return hasSecondFood() ? foodKey + "&" + secondFoodKey : foodKey; }
