#pragma once

#include "cocos2d.h"

class PKProgressSprite;

// The small bar a waiting customer shows: its fill and colour follow the remaining patience
// (1 down to 0), it blinks when little is left, and a floating label shows how much serving
// or a dirty table moved it. The customer feeds it; it schedules nothing itself.
class PKPatienceBar : public cocos2d::CCNodeRGBA {
public:
    static constexpr float kMiddleStage = 0.66f;
    static constexpr float kLowStage = 0.33f;

    static PKPatienceBar* create();

    // Builds the pieces on the first entry only.
    void onEnter() override;
    // The patience fraction (called by the customer, not by the scheduler).
    void update(float patience) override;
    // A floating "+ n%" (green) or "- n%" (red) label rising from the bar; nothing for 0.
    void showChange(int percent);

    float getPatience() const { return m_patience; }
    int getStage() const { return m_stage; }
    bool isBlinking() const { return m_blinking; }
    cocos2d::CCSprite* getBlinkSprite() const { return m_blink; }
    PKProgressSprite* getFill() const { return m_fill; }

private:
    PKPatienceBar() = default;

    float m_patience = 1.0f;
    int m_stage = 1;
    bool m_blinking = false;
    cocos2d::CCSprite* m_background = nullptr;
    PKProgressSprite* m_fill = nullptr;
    cocos2d::CCSprite* m_blink = nullptr;
};
