#pragma once

#include "gameplay/PKGamingMode.h"

// The second level's tutorial, one guide in two lessons: the chef holds a burnt dish and the
// player sends it to the trash; then customers sit down and the player taps each of them to
// read on the tip board what they want. Nothing cooks, no time runs, nothing is scored. When
// the guide ends the tutorial is recorded as done ("TrashAndFoodTip") and the level restarts
// in its own mode.
class PKTeachingTrash_CheckFood : public PKGamingMode {
public:
    static constexpr int kTrashTarget = 10;

    PKTeachingTrash_CheckFood(PKGamingModeUIDelegate* ui, PKLevelData* level);
    ~PKTeachingTrash_CheckFood() override;

    void update(float) override {}
    void start() override;
    bool isValidMode() override { return true; }
    void onRoleReachItem(PKReachableItem* item) override;
    // The chef starts where this lesson puts him.
    std::string getRoleStartPoint() override { return "rp4"; }

    const PKGuideStepList& getGuideSteps() const { return m_guideSteps; }
    int getPhase() const { return m_phase; }
    int getExpectedTarget() const { return m_expectedTarget; }
    int getCustomerCount() const { return m_customerCount; }

protected:
    void spawnCustomer(PKCustomerSeat*) override {}
    bool onTap(const cocos2d::CCPoint& point) override;

private:
    void advanceTrashGuide();
    void onGuideCompleted(cocos2d::CCObject*);
    void observeCompletion();
    void append(const char* key, int kind, std::unique_ptr<PKGuideTarget> target = nullptr);

    int m_expectedTarget = -1;
    PKGuideStepList m_guideSteps;
    int m_phase = 0;
    int m_customerCount = 0;
};
