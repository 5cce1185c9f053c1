#pragma once

#include <string>

#include "data/PKRecipeStep.h"

// One food of "data/Food/FoodInfo.s3db" with its expanded recipe; owned by the food
// catalogue.
struct PKFoodRecord {
    int id = 0;
    std::string keyName;
    // Display name in the game language; "" when the column is null.
    std::string name;
    std::string texturePath;
    int price = 0;
    int makeTime = 0;
    int burnTime = 0;
    // The base id of the cooking-ware family that makes it.
    int cookingWareType = 0;
    // The burnt dish (key exactly "Burn food").
    bool isBurnFood = false;
    // The recipe as written: ';'-separated material and food key names.
    std::string materialList;
    // Materials in the expanded recipe, every occurrence counted, nested foods' included.
    int materialCount = 0;
    // Dependency order: every intermediate food's step before the step that uses it; the
    // food's own step last.
    PKRecipeStepList recipeSteps;
};
