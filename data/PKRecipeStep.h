#pragma once

#include <string>
#include <vector>

class PKReachableItem;

// One cooking operation of a food's expanded recipe: the food it makes and the items that
// go in. The step owns its input items (one reference each).
class PKRecipeStep {
public:
    PKRecipeStep() = default;
    ~PKRecipeStep();
    PKRecipeStep(PKRecipeStep&& other) noexcept;
    PKRecipeStep& operator=(PKRecipeStep&& other) noexcept;
    PKRecipeStep(const PKRecipeStep&) = delete;
    PKRecipeStep& operator=(const PKRecipeStep&) = delete;

    // Takes over the caller's reference.
    void addInput(PKReachableItem* item);
    const std::vector<PKReachableItem*>& getInputs() const { return inputs; }

    int foodId = 0;
    std::string keyName;
    int price = 0;
    int cookingWareType = 0;
    int makeTime = 0;
    // Materials are items of kind 1 with the material id, foods items of kind 3 with the
    // food id (0 for a name that is neither); each carries the name as the recipe writes it.
    std::vector<PKReachableItem*> inputs;

private:
    void releaseInputs();
};

using PKRecipeStepList = std::vector<PKRecipeStep>;
