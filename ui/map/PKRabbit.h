#pragma once

#include "nodes/CCNode.h"

namespace cocos2d::extension {
class CCArmature;
}

// A rabbit that hops to the right (500 points unless its map place says less) and back again,
// facing the way it goes, and rests 3 to 5 s between hops; it starts 1 to 3 s after it is made.
class PKRabbit : public cocos2d::CCNode {
public:
    static constexpr int kWalkDistance = 500;

    // animationId: the map animation record of the rabbit's armature; walkDistance: how far it
    // hops (kWalkDistance when not positive).
    static PKRabbit* create(int animationId, int walkDistance = kWalkDistance);

    cocos2d::extension::CCArmature* getArmature() const { return m_armature; }
    int getWalkDistance() const { return m_walkDistance; }
    float getWalkTime() const { return m_walkTime; }

private:
    PKRabbit() = default;
    bool init(int animationId, int walkDistance);
    void walk();
    void rest();

    cocos2d::extension::CCArmature* m_armature = nullptr;
    int m_walkDistance = kWalkDistance;
    float m_walkTime = 3.0f;
};
