#pragma once

#include "events/CCTouchDelegateProtocol.h"
#include "nodes/CCNodeRGBA.h"

namespace cocos2d {
class CCClippingNode;
class CCSprite;
namespace extension {
class CCArmature;
}
} // namespace cocos2d

// The darkened layer of a guide: a veil over the whole window with a hole cut around what the
// player must touch, and an animated arrow pointing at it. A touch inside the hole goes on to
// the game below; every other touch is swallowed. With no hole at all, any touch passes the
// step and is swallowed. Either way a passing touch takes the mask off the screen and posts
// "CustomerMask_TouchedTarget".
class PKCustomMask : public cocos2d::CCNodeRGBA, public cocos2d::CCTargetedTouchDelegate {
public:
    static constexpr const char* kNotificationTouchedTarget = "CustomerMask_TouchedTarget";
    static constexpr const char* kArrowFile = "effects/guideArrow/guideArrow.ExportJson";
    enum HoleMode { kNoHole = 0, kRectHole = 1, kCircleHole = 2 };

    // A mask with no hole (autoreleased).
    static PKCustomMask* create();
    // A mask with a rectangular hole between two corners (autoreleased).
    static PKCustomMask* create(const cocos2d::CCPoint& cornerA, const cocos2d::CCPoint& cornerB);

    bool init() override;
    virtual bool initWithRect(const cocos2d::CCPoint& cornerA, const cocos2d::CCPoint& cornerB);
    virtual bool initWithCircle(const cocos2d::CCPoint& centre, float radius);

    void clearHole();
    void setRectHole(const cocos2d::CCPoint& cornerA, const cocos2d::CCPoint& cornerB);
    void setCircleHole(const cocos2d::CCPoint& centre, float radius);

    int getHoleMode() const { return m_holeMode; }
    cocos2d::CCNode* getStencil() const;
    cocos2d::extension::CCArmature* getArrow() const { return m_arrow; }
    // Whether a touch at the point (world coordinates) lies in the hole.
    bool isInHole(const cocos2d::CCPoint& point) const;

    // The veil and the arrow fade together.
    void setOpacity(GLubyte opacity) override;

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

private:
    PKCustomMask() = default;
    void passTouch();

    cocos2d::CCClippingNode* m_clipNode = nullptr;
    cocos2d::CCSprite* m_veil = nullptr;
    int m_holeMode = kNoHole;
    cocos2d::extension::CCArmature* m_arrow = nullptr;
};
