#pragma once

#include "nodes/CCNode.h"

namespace cocos2d {
class CCProgressTimer;
class CCSprite;
} // namespace cocos2d

// The loading screen's progress bar: an animated fill inside a left-to-right progress timer
// and a glow that rides on the fill's edge. Frames come from the loading-bar sheet, which
// must be in the sprite-frame cache.
class PKLoadingBar : public cocos2d::CCNode {
public:
    static PKLoadingBar* create();
    bool init() override;

    void setPercent(int percent);
    // Also stops the fill's animation, which runs outside the scene graph.
    void cleanup() override;

    cocos2d::CCProgressTimer* getProgressTimer() const { return m_timer; }
    cocos2d::CCSprite* getGlow() const { return m_glow; }
    float getLeftX() const { return m_leftX; }
    float getRightX() const { return m_rightX; }
    float getBarWidth() const { return m_width; }

private:
    cocos2d::CCProgressTimer* m_timer = nullptr;
    cocos2d::CCSprite* m_glow = nullptr;
    float m_leftX = 0.f;
    float m_rightX = 0.f;
    float m_width = 0.f;
};
