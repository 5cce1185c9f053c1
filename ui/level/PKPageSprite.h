#pragma once

#include "sprites/CCSprite.h"

// A picture of a book page, taken once, whose free edge can be folded towards the spine:
// the fold moves the two vertices of one edge, raised by up to a quarter of the page width
// while the edge passes the spine.
class PKPageSprite : public cocos2d::CCSprite {
public:
    // Draws the page into an offscreen texture of the given size; null without one.
    static PKPageSprite* create(cocos2d::CCNode* page, const cocos2d::CCSize& size);

    // k in [-1, 1]: 1 flat to the right of the spine, 0 standing on it, -1 flat to the left.
    void setFold(float k);

    float getFoldWidth() const { return m_foldWidth; }
    float getLift() const { return m_lift; }

private:
    float m_foldWidth = 0.f;
    float m_lift = 0.f;
};
