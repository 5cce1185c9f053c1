#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/CCGeometry.h"
#include "events/CCTouchDelegateProtocol.h"
#include "nodes/CCNode.h"

namespace cocos2d {
class CCLabelTTF;
class CCSprite;
class CCTexture2D;
} // namespace cocos2d

namespace kitchen {

// The video client's full-screen view over the game: a dark backdrop, a title, the picture
// of the video being played (fitted between the title and the buttons), a status line and
// buttons (close in the top-right corner, others where the client puts them). It claims
// every touch while attached; it is driven by the client's timer because the director is
// paused while it covers the game.
class VideoOverlay : public cocos2d::CCNode, public cocos2d::CCTargetedTouchDelegate {
public:
    static constexpr int kTouchPriority = -(1 << 29);

    struct Button {
        std::string text;
        cocos2d::CCRect rect; // world (GL) coordinates
        std::function<void()> onTap;
        cocos2d::CCNode* node = nullptr;
    };

    // closeFace: the sprite frame the close button wears (its caption on top), "" or a frame
    // not in the cache for a plain plate.
    static VideoOverlay* create(const std::string& title, const std::string& closeText, std::function<void()> onClose,
                                const std::string& closeFace = "");

    // Shows a frame (RGB, 3 bytes a pixel, rows top-down); a frame of the size of the last one
    // goes into the same texture.
    void setFrame(const uint8_t* rgb, int width, int height);
    bool hasFrame() const { return m_picture != nullptr; }
    void clearFrame();
    void setTitle(const std::string& text);
    void setStatus(const std::string& text);
    const std::string& getStatus() const { return m_status; }
    // A labelled button at rect; returns its index.
    size_t addButton(const std::string& text, const cocos2d::CCRect& rect, std::function<void()> onTap);
    // Removes every button but close.
    void clearButtons();
    const std::vector<Button>& getButtons() const { return m_buttons; }
    // The close button's rectangle.
    cocos2d::CCRect closeRect() const { return m_buttons.empty() ? cocos2d::CCRect() : m_buttons[0].rect; }
    // The close button's caption (its scale fits it to the button).
    cocos2d::CCLabelTTF* closeCaption() const { return m_closeCaption; }
    // Whether the close button wears its sprite frame (false: a plain plate).
    bool hasCloseFace() const { return m_closeFaced; }

    void attachTouch();
    void detachTouch();

    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchMoved(cocos2d::CCTouch*, cocos2d::CCEvent*) override {}
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchCancelled(cocos2d::CCTouch*, cocos2d::CCEvent*) override { m_pressed = -1; }

    ~VideoOverlay() override;

private:
    VideoOverlay() = default;
    bool initWithTitle(const std::string& title, const std::string& closeText, std::function<void()> onClose,
                       const std::string& closeFace);
    size_t addButton(const std::string& text, const cocos2d::CCRect& rect, std::function<void()> onTap,
                     cocos2d::CCNode* face);
    int buttonAt(const cocos2d::CCPoint& point) const;

    std::vector<Button> m_buttons;
    cocos2d::CCLabelTTF* m_title = nullptr;
    cocos2d::CCLabelTTF* m_closeCaption = nullptr;
    bool m_closeFaced = false;
    cocos2d::CCLabelTTF* m_statusLabel = nullptr;
    cocos2d::CCSprite* m_picture = nullptr;
    cocos2d::CCTexture2D* m_texture = nullptr; // retained
    std::string m_status;
    int m_pressed = -1;
    bool m_touchAttached = false;
};

} // namespace kitchen
