#pragma once

#include "gameplay/PKCookingWareState.h"

namespace cocos2d {
class CCProgressTimer;
namespace extension {
class CCArmature;
}
} // namespace cocos2d

// The ware is broken: the broken animation plays until the chef comes; his first visit
// starts the repair bar, which fills in 3 s (also while the level is paused) and returns
// the ware to idle with a clean effect.
class PKCookingWareStateBroken : public PKCookingWareState {
public:
    static constexpr float kRepairSeconds = 3.0f;

    explicit PKCookingWareStateBroken(PKStateMachine* machine);

    void enter() override;
    PKStateBase* handleEvent(cocos2d::CCObject* event) override;

    void startRepair();
    void showRepairAnimation(bool show);
    void onRepairDone();

    cocos2d::CCProgressTimer* getRepairBar() const { return m_repairBar; }

private:
    // Removes the repair bar, its background, the repair animation and the broken animation.
    void removeRepairVisuals();

    float m_repairTime = kRepairSeconds;
    float m_remainingRepairTime = kRepairSeconds;
    cocos2d::CCProgressTimer* m_repairBar = nullptr;
    cocos2d::extension::CCArmature* m_brokenAnimation = nullptr;
};
