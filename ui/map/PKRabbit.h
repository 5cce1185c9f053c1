#pragma once

#include "nodes/CCNode.h"

namespace cocos2d::extension {
class CCArmature;
}

// A rabbit that hops 500 points to the right and back again, facing the way it goes, and
// rests 3 to 5 s between hops; it starts 1 to 3 s after it is made.
class PKRabbit : public cocos2d::CCNode {
public:
    // animationId: the map animation record of the rabbit's armature.
    static PKRabbit* create(int animationId);

    cocos2d::extension::CCArmature* getArmature() const { return m_armature; }
    int getWalkDistance() const { return m_walkDistance; }
    float getWalkTime() const { return m_walkTime; }

private:
    PKRabbit() = default;
    bool init(int animationId);
    void walk();
    void rest();

    cocos2d::extension::CCArmature* m_armature = nullptr;
    int m_walkDistance = 500;
    float m_walkTime = 3.0f;
};
