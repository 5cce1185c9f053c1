#pragma once

#include <string>
#include <vector>

class PKRecipeStep;
struct PKFoodRecord;

// One order a customer brings: the dish (or two), the customer kind that places it and the
// numbers the customer kind has for that dish. Owned by the order generator that made it;
// seats and customers point at it.
class PKCustomerOrder {
public:
    // An order drawn by weight; forced once from order number forcedAfter when that is 1 or more.
    PKCustomerOrder(const char* foodKey, const char* customerKey, const char* secondFoodKey, int forcedAfter,
                    float weight);
    // An order that comes back every periodMin..periodMax orders.
    static PKCustomerOrder special(const char* foodKey, const char* customerKey, const char* secondFoodKey,
                                   int periodMin, int periodMax);

    // weight = max(0, weight + delta); the change actually applied.
    float addWeight(float delta);

    // The food key, or both keys joined by "&" for a two-dish order (the key the customer's
    // order table and the food catalogue know it by).
    std::string getOrderKey() const;
    bool hasSecondFood() const { return !secondFoodKey.empty(); }

    std::string foodKey;
    std::string secondFoodKey;
    std::string customerKey;
    float weight = 0.0f;
    // Seconds of patience, seconds before the order shows, the full tip: from the customer
    // kind's order table; 0 when it has no row for the order key.
    float waitTime = 0.0f;
    float considerTime = 0.0f;
    int tips = 0;
    // Price of the order key's food record; 0 when the catalogue does not hold it.
    int price = 0;
    const PKFoodRecord* food = nullptr;
    const PKFoodRecord* secondFood = nullptr;
    int periodMin = 0;
    int periodMax = 0;
    int forcedAfter = 0;
    // Special orders: the order number at which it is next due.
    int nextDue = 1000000;
    // The recipe steps of food, then those of secondFood (owned by the food catalogue).
    std::vector<const PKRecipeStep*> materials;

private:
    PKCustomerOrder(const char* foodKey, const char* customerKey, const char* secondFoodKey);
};
