#pragma once

#include "nodes/CCNode.h"

namespace cocos2d::extension {
class CCArmature;
}

// A bird that flies away across the map from where the map put it, shrinking into the
// distance, and comes back to fly again 10 to 18 s later; for ever, by itself.
class PKBird : public cocos2d::CCNode {
public:
    static constexpr float kFlightX = 1400.f;
    static constexpr float kFlightY = 600.f;
    static constexpr float kFarScale = 0.6f;

    static PKBird* create();
    bool init() override;

    bool isFlying() const { return m_flying; }
    cocos2d::extension::CCArmature* getArmature() const { return m_armature; }

private:
    PKBird() = default;
    void fly();
    void onFlightEnded();

    cocos2d::extension::CCArmature* m_armature = nullptr;
    bool m_flying = false;
};
