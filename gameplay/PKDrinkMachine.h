#pragma once

#include "gameplay/PKCookingWare.h"

// A drink machine (ware ids 4121-4138 and 4201-4218: ice cream maker, juicer, yerba mate
// and black tea makers): needs no materials, a visit to an idle machine brews its default
// drink, and a brew gives several servings, shown by the armature's bones "food1"-"food3"
// (families 4120, 4130) or a drink with a servings badge (4200, 4210). It never breaks or
// burns.
class PKDrinkMachine : public PKCookingWare {
public:
    PKDrinkMachine(int wareId, PKCookingWareDelegate* delegate, bool interactive);
    ~PKDrinkMachine() override;

    void setupSlots() override;
    int onItemDropped(std::vector<PKReachableItem*>* carried, int capacity) override;
    void onEnterGetFood() override;
    void onFoodReady() override;
    PKFood* onFoodTaken(bool keepServing) override;
    bool canBurn() const override { return false; }

    // Families 4200 and 4210: the drink with its background and badge beside the food slot.
    void showDrink();
    PKFood* getShownDish() const { return m_shownDish; }

private:
    bool showsDrink() const;
    void releaseShownDish();

    PKFood* m_shownDish = nullptr; // one reference
};
