#pragma once

#include <vector>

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
    // What the arrow of the next holes must not lie on (world coordinates): it takes the
    // first free place above the hole, beside it or below it (centred on the hole's side,
    // then moved a quarter of it either way), and the least covered one when none is free.
    void setKeepClear(std::vector<cocos2d::CCRect> rects) { m_keepClear = std::move(rects); }
    // The box the arrow of the next hole points at when it is not the hole's own (the item
    // in a hole widened round the chef); an empty box for the hole's.
    void setArrowAim(const cocos2d::CCRect& aim) { m_arrowAim = aim; }
    // With `arrowMayGoInside`, a hole too crowded round for the arrow (a customer between
    // others at the top of the screen) gets it over its lower part, pointing up.
    void setRectHole(const cocos2d::CCPoint& cornerA, const cocos2d::CCPoint& cornerB, bool arrowMayGoInside = false);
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
    // Puts the arrow next to the aim, or the hole's box (see setKeepClear).
    void placeArrow(const cocos2d::CCRect& hole, bool mayGoInside);

    cocos2d::CCClippingNode* m_clipNode = nullptr;
    cocos2d::CCSprite* m_veil = nullptr;
    int m_holeMode = kNoHole;
    cocos2d::extension::CCArmature* m_arrow = nullptr;
    // The arrow's picture round its position, pointing down, unturned.
    cocos2d::CCRect m_arrowBox;
    std::vector<cocos2d::CCRect> m_keepClear;
    cocos2d::CCRect m_arrowAim;
};
