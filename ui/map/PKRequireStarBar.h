#pragma once

#include "nodes/CCNode.h"

// The small bar on a star barrier's button: the stars the player has on this map against
// the stars the barrier wants, with a check mark once they are enough. Made anew whenever
// the map builds the barrier button.
class PKRequireStarBar : public cocos2d::CCNode {
public:
    enum Tag { kBarTag = 1, kIconTag = 2, kTextTag = 3, kCheckTag = 4 };

    static PKRequireStarBar* create(int starsRequired);
    int getStarsRequired() const { return m_starsRequired; }

private:
    PKRequireStarBar() = default;
    bool init(int starsRequired);

    int m_starsRequired = 0;
};
