#pragma once

#include <functional>
#include <string>

#include "base/CCGeometry.h"
#include "base/ccTypes.h"
#include "events/CCTouchDelegateProtocol.h"
#include "nodes/CCNode.h"
#include "platform/shell/Shell.h"

namespace cocos2d {
class CCRGBAProtocol;
} // namespace cocos2d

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

    // How alerts look: by default a plain light panel; the game gives them its own dialog art
    // (a nine-slice board, button faces from its loaded sprite sheets, its font and colours).
    // A frame that is not loaded falls back to the plain drawing of that part.
    struct Look {
        std::string font = "Microsoft YaHei";
        std::string boardFrame;
        // The faces of the button that gives the alert's main answer (the game's Yes colour) and
        // of the other one (its No colour).
        std::string mainButtonFrame;
        std::string otherButtonFrame;
        // The sprite sheet those frames come from (read when an alert is made; empty: none).
        std::string sheet;
        cocos2d::ccColor3B titleColour = {20, 20, 20};
        cocos2d::ccColor3B messageColour = {60, 60, 60};
        cocos2d::ccColor3B captionColour = {0, 110, 230};
        // A caption's outline on the art's buttons (size 0: none).
        cocos2d::ccColor3B captionOutline = {0, 0, 0};
        float captionOutlineSize = 0.f;
    };
    static void setLook(const Look& look);
    static const Look& getLook();
    // What the game does under an alert while it shows: given the alert's board (world
    // rectangle), it hides what of its own dialogs would read as part of the alert (a title
    // its board cuts) and returns how to show them again, which runs when the alert goes.
    using Covering = std::function<std::function<void()>(const cocos2d::CCRect& board)>;
    static void setCovering(Covering covering);

    // Below every game handler (dialog masks, guides use 0 and above).
    static constexpr int kTouchPriority = -(1 << 30);

    static AlertOverlay* create(const AlertRequest& request, ButtonHandler handler);

    const AlertRequest& request() const { return m_request; }
    // A button's rectangle in world (GL) coordinates; empty for a bad index.
    cocos2d::CCRect buttonRect(int index) const;
    cocos2d::CCRect panelRect() const { return m_panelRect; }

    // The alert takes every touch, and covers what the game's covering hides under it, from
    // attachTouch to detachTouch.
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
    cocos2d::CCRGBAProtocol* m_buttons[2] = {nullptr, nullptr};
    bool m_artButtons = false;
    // The buttons' own colour when not pressed (white for the art's faces).
    cocos2d::ccColor3B m_buttonColours[2];
    int m_pressed = -1;
    // Shows again what the covering hid, while the alert shows.
    std::function<void()> m_uncover;
    bool m_touchAttached = false;
    bool m_done = false;
};

} // namespace kitchen
