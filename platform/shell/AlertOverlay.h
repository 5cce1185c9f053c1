#pragma once

#include <functional>

#include "base/CCGeometry.h"
#include "events/CCTouchDelegateProtocol.h"
#include "nodes/CCNode.h"
#include "platform/shell/Shell.h"

namespace cocos2d {
class CCLayerColor;
}

namespace kitchen {

// One alert drawn by the engine over everything: a dimmed screen, a panel with the title
// and the wrapped message, and one or two buttons along its bottom (the cancel button
// left). It lives under the director's notification node, which is drawn after the scene
// even while the director is paused, and takes touches through a targeted handler of the
// lowest priority that claims and swallows every touch while it is attached, so nothing
// under it (earlier alerts included) sees them.
//
// A button fires when a touch that began on it ends on it.
class AlertOverlay : public cocos2d::CCNode, public cocos2d::CCTargetedTouchDelegate {
public:
    using ButtonHandler = std::function<void(AlertOverlay* overlay, int buttonIndex)>;

    // Below every game handler (dialog masks, guides use 0 and above).
    static constexpr int kTouchPriority = -(1 << 30);

    static AlertOverlay* create(const AlertRequest& request, ButtonHandler handler);

    const AlertRequest& request() const { return m_request; }
    // A button's rectangle in world (GL) coordinates; empty for a bad index.
    cocos2d::CCRect buttonRect(int index) const;
    cocos2d::CCRect panelRect() const { return m_panelRect; }

    void attachTouch();
    void detachTouch();

    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchMoved(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchCancelled(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

private:
    AlertOverlay() = default;
    bool initWithRequest(const AlertRequest& request, ButtonHandler handler);
    int buttonAt(const cocos2d::CCPoint& point) const;
    void highlight(int index);

    AlertRequest m_request;
    ButtonHandler m_handler;
    cocos2d::CCRect m_panelRect;
    cocos2d::CCRect m_buttonRects[2];
    cocos2d::CCLayerColor* m_buttons[2] = {nullptr, nullptr};
    int m_pressed = -1;
    bool m_touchAttached = false;
    bool m_done = false;
};

} // namespace kitchen
