/*
 * Manages one reference per input item: addInput takes it over, moving passes it on, and
 * destruction or being assigned over releases it.
 */
#include "data/PKRecipeStep.h"

#include "gameplay/PKReachableItem.h"

PKRecipeStep::~PKRecipeStep() { releaseInputs(); }

PKRecipeStep::PKRecipeStep(PKRecipeStep&& other) noexcept
    : foodId(other.foodId)
    , keyName(std::move(other.keyName))
    , price(other.price)
    , cookingWareType(other.cookingWareType)
    , makeTime(other.makeTime)
    , inputs(std::move(other.inputs))
{
    // An item left in the source would be released a second time by its destructor.
    other.inputs.clear();
}

PKRecipeStep& PKRecipeStep::operator=(PKRecipeStep&& other) noexcept
{
    if (this != &other) {
        // Releases the old items before their pointers are overwritten and lost.
        releaseInputs();
        foodId = other.foodId;
        keyName = std::move(other.keyName);
        price = other.price;
        cookingWareType = other.cookingWareType;
        makeTime = other.makeTime;
        inputs = std::move(other.inputs);
        other.inputs.clear();
    }
    return *this;
}

void PKRecipeStep::addInput(PKReachableItem* item)
{
    // Adds no reference; null is ignored.
    if (item) inputs.push_back(item);
}

void PKRecipeStep::releaseInputs()
{
    for (PKReachableItem* item : inputs) item->release();
    inputs.clear();
}
