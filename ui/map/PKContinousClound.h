#pragma once

#include "nodes/CCNode.h"

// Two strips of clouds along the left and right screen edges that drift with the map's
// scrolling at a slower speed. Each strip is two images stacked on each other; when the
// drift opens a gap at one end, the far image jumps over the near one, so the edge stays
// covered whichever way and however long the map scrolls.
class PKContinousClound : public cocos2d::CCNode {
public:
    static PKContinousClound* create();
    bool init() override;

    // The map's scroll handler: dy is the change of the content offset since the last event.
    void scrollBy(float dy);

    cocos2d::CCNode* getLeftColumn() const { return m_left; }
    cocos2d::CCNode* getRightColumn() const { return m_right; }

    // Share of the map's scrolling the clouds follow (the map sets 0.6).
    float speed = 1.0f;

private:
    PKContinousClound() = default;
    cocos2d::CCNode* makeColumn(const char* frame, float x, float anchorX);
    // Moves a column's images by d and leap-frogs them over each other when needed.
    static void shiftColumn(cocos2d::CCNode* column, float d, float screenHeight);

    cocos2d::CCNode* m_left = nullptr;
    cocos2d::CCNode* m_right = nullptr;
};
