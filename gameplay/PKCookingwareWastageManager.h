#pragma once

#include "cocos2d.h"
#include "gameplay/PKIntervalCounter.h"

// Breaks a cooking ware after a random number of dishes made ready on any ware of the
// level: counted once per ready dish, reset when a ware breaks and on a restart.
class PKCookingwareWastageManager : public cocos2d::CCObject {
public:
    // Draws from the given source (not owned), or the shared one when null.
    PKCookingwareWastageManager(int min, int max, PKRandomSource* random = nullptr) : m_counter(min, max, random) {}

    // A new threshold, count back to 0.
    void reset() { m_counter.reroll(); }
    // Counts one dish; true when the count has reached the threshold (and stays so until reset).
    bool addUse() { return m_counter.tick(); }

    int getThreshold() const { return m_counter.threshold; }
    int getCount() const { return m_counter.count; }

private:
    PKIntervalCounter m_counter;
};
