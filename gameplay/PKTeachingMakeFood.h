#pragma once

#include "gameplay/PKGamingMode.h"

class PKRecipeStep;

// The first level's tutorial: the level's two guide orders come as two patient customers,
// and a guide walks the player through every tap that makes and serves each dish (take each
// material, put it into the ware, wait, pick the dish up, take it to the customer). Taps
// beside the current step's target do nothing. When both are served the guide closes, the
// tutorial is recorded as done ("MakeFood") and the level restarts in its own mode.
class PKTeachingMakeFood : public PKGamingMode {
public:
    PKTeachingMakeFood(PKGamingModeUIDelegate* ui, PKLevelData* level);
    ~PKTeachingMakeFood() override;

    void start() override;
    void update(float dt) override;
    bool isValidMode() override { return true; }
    void onCustomerPaid(PKCustomer* customer) override;
    void onCustomerLeft(PKCustomer* customer) override;
    void onOrderPlaced(PKCustomer* customer) override;
    void onRoleReachItem(PKReachableItem* item) override;
    void onFoodCooked(PKCookingWare* ware, PKFood* dish) override;

    // How the guide names an item in a sentence: the text "md_<role>_<key name>" (blanks
    // as underscores), which carries the article and preposition the language needs
    // ("dish": a dish wished for, "take": a material to take, "into": the ware it goes
    // into); the item's plain name when the texts have none.
    static std::string guideNameKey(const char* role, const std::string& keyName);
    static std::string guideName(const char* role, const std::string& keyName, const std::string& plainName);

    const PKGuideStepList& getGuideSteps() const { return m_guideSteps; }
    int getGuideOrderIndex() const { return m_guideOrderIndex; }
    int getExpectedItemId() const { return m_expectedItemId; }

protected:
    void spawnCustomer(PKCustomerSeat* seat) override;
    bool onTap(const cocos2d::CCPoint& point) override;

private:
    void onGuideCompleted(cocos2d::CCObject*);
    void appendRecipeSteps(const std::string& foodKey);
    void refreshGuide();
    void insertStep(size_t at, std::unique_ptr<PKGuideStep> step);
    std::unique_ptr<PKGuideStep> step(const char* key, int kind, PKReachableItem* target = nullptr,
                                      const std::string& name = std::string());
    // The kitchen's ware of a recipe step's family (at the level the player owns).
    PKCookingWare* wareOfStep(const PKRecipeStep& step);
    const std::vector<PKRecipeStep>* currentRecipe() const;
    PKGuideStep* stepAt(int index) const;

    int m_guideOrderCount = 0;
    int m_guideOrderIndex = 0;
    bool m_arrivalPending = false;
    float m_arrivalTime = 0.f;
    int m_currentFoodId = 0;
    PKGuideStepList m_guideSteps;
    int m_expectedItemId = 0;
};
