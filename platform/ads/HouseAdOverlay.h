#pragma once

#include <functional>
#include <string>

#include "base/CCGeometry.h"
#include "events/CCTouchDelegateProtocol.h"
#include "nodes/CCNode.h"

namespace cocos2d {
class CCLabelTTF;
class CCLayerColor;
} // namespace cocos2d

namespace kitchen {

// A full-screen house ad: the game's own poster (a headline, a line of text and a turning
// badge) with a close button in its top-right corner. A video ad also shows its countdown.
// It claims every touch while attached, as the ad network's screens do, and it is driven by
// tick() because the director is paused while it covers the game.
class HouseAdOverlay : public cocos2d::CCNode, public cocos2d::CCTargetedTouchDelegate {
public:
    static constexpr int kTouchPriority = -(1 << 29);

    struct Texts {
        std::string headline;
        std::string body;
        std::string close;
    };

    // closeFace: the sprite frame the close button wears (its caption on top), "" or a frame
    // not in the cache for a plain plate.
    static HouseAdOverlay* create(const Texts& texts, std::function<void()> onClose, const std::string& closeFace = "");

    // Advances the badge's turn by dt seconds.
    void tick(double dt);
    // The countdown text under the poster ("" hides it).
    void setCountdown(const std::string& text);
    const std::string& getCountdown() const { return m_countdown; }
    // The close button's rectangle in world (GL) coordinates.
    cocos2d::CCRect closeRect() const { return m_closeRect; }
    // Whether the close button wears its sprite frame (false: a plain plate).
    bool hasCloseFace() const { return m_closeFaced; }

    void attachTouch();
    void detachTouch();

    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchMoved(cocos2d::CCTouch*, cocos2d::CCEvent*) override {}
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchCancelled(cocos2d::CCTouch*, cocos2d::CCEvent*) override { m_pressed = false; }

private:
    HouseAdOverlay() = default;
    bool initWithTexts(const Texts& texts, std::function<void()> onClose, const std::string& closeFace);

    std::function<void()> m_onClose;
    cocos2d::CCRect m_closeRect;
    cocos2d::CCLayerColor* m_badge = nullptr;
    cocos2d::CCLabelTTF* m_countdownLabel = nullptr;
    std::string m_countdown;
    bool m_pressed = false;
    bool m_closeFaced = false;
    bool m_touchAttached = false;
};

} // namespace kitchen
