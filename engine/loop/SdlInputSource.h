#pragma once

#include <functional>

#include "loop/InputSource.h"

union SDL_Event;

namespace cocos2d {

// Turns the SDL event queue into loop events: the left mouse button is touch 0 (press,
// motion while held, release), Escape and AC_Back are "back", the Menu key is "menu",
// losing/gaining window focus resigns/becomes active, minimise/restore enters the
// background/foreground, closing the window quits. F11 and Alt+Enter switch fullscreen
// and a size change resizes the picture, through the window handlers (by default the
// shared CCEGLView's toggleFullscreen and windowSizeChanged), and after each poll the picture
// follows the window's real surface (followDrawable); the game sees none of it.
// Touch positions go through the point mapper (window pixels to view space), by default
// the shared CCEGLView's convertWindowToView. With KITCHEN_TRACE_INPUT=1 every event polled is logged as an
// input-script line ("input: <frame> down 640 360").
class SdlInputSource : public InputSource {
public:
    using PointMapper = std::function<void(float& x, float& y)>;
    using FullscreenToggle = std::function<void()>;
    using SizeChanged = std::function<void(int width, int height)>;

    SdlInputSource() = default;
    explicit SdlInputSource(PointMapper mapper) : m_mapper(std::move(mapper)) {}
    void setPointMapper(PointMapper mapper) { m_mapper = std::move(mapper); }
    using DrawableFollower = std::function<void()>;
    // `follow` runs after a poll's events (by default the shared CCEGLView's followDrawable):
    // each poll for kFollowAfterChange polls after a switch or a resize, else every
    // kFollowEvery-th.
    void setWindowHandlers(FullscreenToggle toggle, SizeChanged sizeChanged, DrawableFollower follow = {})
    {
        m_toggleFullscreen = std::move(toggle);
        m_sizeChanged = std::move(sizeChanged);
        m_followDrawable = std::move(follow);
    }

    void poll(unsigned long frame, std::vector<InputEvent>& out) override;
    // Translates one SDL event; exposed so the mapping can be tested without a window.
    void translate(const SDL_Event& event, std::vector<InputEvent>& out);

    bool isTouchDown() const { return m_touchDown; }

private:
    void addTouch(InputEventType type, float x, float y, std::vector<InputEvent>& out);

    void toggleFullscreen();
    void sizeChanged(int width, int height);

    PointMapper m_mapper;
    FullscreenToggle m_toggleFullscreen;
    SizeChanged m_sizeChanged;
    DrawableFollower m_followDrawable;
    // Frames left of following the drawable each frame, after a switch or a resize.
    int m_followFrames = 0;
    static constexpr int kFollowAfterChange = 120;
    static constexpr unsigned long kFollowEvery = 30;
    bool m_touchDown = false;
    bool m_minimized = false;
    float m_lastX = 0.f;
    float m_lastY = 0.f;
};

} // namespace cocos2d
