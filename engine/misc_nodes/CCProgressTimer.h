#pragma once

#include <vector>

#include "base/CCGeometry.h"
#include "base/ccTypes.h"
#include "nodes/CCNodeRGBA.h"

namespace cocos2d {

class CCSprite;

typedef enum {
    // A pie slice growing clockwise from 12 o'clock around the midpoint.
    kCCProgressTimerTypeRadial,
    // A rectangle growing from the midpoint along the bar change rate's axes.
    kCCProgressTimerTypeBar,
} CCProgressTimerType;

// Shows part of a sprite according to a percentage (0..100). The sprite is not a child:
// every draw samples what the sprite shows at that moment (its current frame, texture
// coordinates, flips, colour and opacity), so a sprite animated by a CCAnimate keeps
// animating inside the timer. Colour and opacity set on the timer go to the sprite.
//
// Radial: the visible slice starts at the top and turns clockwise (counter-clockwise when
// reversed) around the midpoint. Bar: the visible rectangle grows from the midpoint; the
// bar change rate says how much each axis follows the percentage (1, 0) = horizontal
// only, (0, 1) = vertical only; midpoint (0, y) grows from the left, (x, 0) from the
// bottom. A reversed bar shows the part of the sprite outside that rectangle.
class CCProgressTimer : public CCNodeRGBA {
public:
    CCProgressTimer();
    ~CCProgressTimer() override;

    // Null when the sprite is null.
    static CCProgressTimer* create(CCSprite* sp);
    bool initWithSprite(CCSprite* sp);

    CCProgressTimerType getType() const { return m_eType; }
    void setType(CCProgressTimerType type) { m_eType = type; }
    // Clamped to 0..100.
    float getPercentage() const { return m_fPercentage; }
    void setPercentage(float fPercentage);
    CCSprite* getSprite() const { return m_pSprite; }
    void setSprite(CCSprite* pSprite);
    bool isReverseDirection() const { return m_bReverseDirection; }
    void setReverseDirection(bool reverse) { m_bReverseDirection = reverse; }
    // The 2.x spelling.
    void setReverseProgress(bool reverse) { m_bReverseDirection = reverse; }
    // Components clamped to 0..1.
    CCPoint getMidpoint() const { return m_tMidpoint; }
    void setMidpoint(CCPoint point);
    CCPoint getBarChangeRate() const { return m_tBarChangeRate; }
    void setBarChangeRate(CCPoint rate);

    void visit() override;
    void draw() override;

    // CCRGBAProtocol: forwarded to the sprite.
    void setColor(const ccColor3B& color) override;
    const ccColor3B& getColor() override;
    void setOpacity(GLubyte opacity) override;
    GLubyte getOpacity() override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    void setOpacityModifyRGB(bool bValue) override {}
    bool isOpacityModifyRGB() override { return false; }

    // The triangles the next draw would submit, in the timer's space (three vertices each);
    // for tests and for nodes that build on the timer.
    std::vector<ccV3F_C4B_T2F> buildTriangles() const;

protected:
    CCProgressTimerType m_eType = kCCProgressTimerTypeRadial;
    float m_fPercentage = 0.f;
    CCSprite* m_pSprite = nullptr;
    CCPoint m_tMidpoint;
    CCPoint m_tBarChangeRate;
    bool m_bReverseDirection = false;
};

} // namespace cocos2d
