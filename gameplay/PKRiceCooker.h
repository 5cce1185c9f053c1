#pragma once

#include "gameplay/PKCookingWare.h"

// The rice cooker (ware ids 4151-4158): one cook gives up to three servings, taken one by
// one by the chef, with a badge counting them. It never breaks and never burns.
class PKRiceCooker : public PKCookingWare {
public:
    PKRiceCooker(int wareId, PKCookingWareDelegate* delegate, bool interactive);
    ~PKRiceCooker() override;

    void onFoodReady() override;
    PKFood* onFoodTaken(bool keepServing) override;
    bool canBurn() const override { return false; }

    PKFood* getShownDish() const { return m_shownDish; }

protected:
    bool keepsServingAfterTake() const override { return m_servingsLeft > 1; }

private:
    void releaseShownDish();

    PKFood* m_shownDish = nullptr; // one reference
};
