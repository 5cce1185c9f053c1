/*
 * Drains the SDL event queue once per frame and turns it into input events, with the left mouse
 * button acting as a single finger. poll hands each SDL event to translate, which appends to the
 * caller's list or, for a resize or fullscreen key, calls a callback or else the shared CCEGLView.
 * Such a change also starts a countdown, during which poll has the drawable looked at every frame.
 * The button state, last position and minimized flag outlive a poll, because a press and its
 * release usually arrive in different frames.
 */
#include "loop/SdlInputSource.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/ccMacros.h"
#include "platform/CCEGLView.h"

namespace cocos2d {

namespace {

// KITCHEN_TRACE_INPUT=1 logs what the window delivers, as input-script lines.
bool traceInput()
{
    // The environment is read once, at the first call, so setting the variable later has no
    // effect.
    static const bool trace = [] {
        const char* v = std::getenv("KITCHEN_TRACE_INPUT");
        return v && std::strcmp(v, "1") == 0;
    }();
    return trace;
}

} // namespace

void SdlInputSource::poll(unsigned long frame, std::vector<InputEvent>& out)
{
    // Without SDL's event subsystem nothing is appended, and the follow countdown stays where it
    // is.
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    // The list may already hold events; the trace starts here so that it prints only those this
    // call added.
    size_t first = out.size();
    SDL_Event event;
    while (SDL_PollEvent(&event)) translate(event, out);
    // Whatever SDL said of the window's size, the picture is laid out for what it really is:
    // every frame for a while after a switch or resize (a window manager takes a moment), twice
    // a second otherwise (each look asks the X server).
    if (m_followFrames > 0 || frame % kFollowEvery == 0) {
        // Counts polls, not time. The queue was drained first, so a resize read in this poll has
        // already restarted the count.
        if (m_followFrames > 0) --m_followFrames;
        if (m_followDrawable)
            m_followDrawable();
        else if (CCEGLView* view = CCEGLView::sharedEGLView())
            view->followDrawable();
    }
    if (!traceInput()) return;
    // The asked-for trace goes to stderr as input-script lines, without a log priority prefix,
    // so the lines can be pasted into a script.
    for (size_t i = first; i < out.size(); ++i) {
        const InputEvent& e = out[i];
        if (e.isTouch())
            std::fprintf(stderr, "input: %lu %s %g %g\n", frame, inputEventTypeName(e.type), e.x, e.y);
        else
            std::fprintf(stderr, "input: %lu %s\n", frame, inputEventTypeName(e.type));
    }
}

void SdlInputSource::addTouch(InputEventType type, float x, float y, std::vector<InputEvent>& out)
{
    // The position comes in as window coordinates. A mapper replaces the view's conversion; with
    // neither, it goes out unchanged.
    if (m_mapper) {
        m_mapper(x, y);
    } else if (CCEGLView* view = CCEGLView::sharedEGLView()) {
        CCPoint p = view->convertWindowToView(x, y);
        x = p.x;
        y = p.y;
    }
    InputEvent e;
    e.type = type;
    e.touchId = 0;
    e.x = x;
    e.y = y;
    out.push_back(e);
}

void SdlInputSource::toggleFullscreen()
{
    // A further change during the countdown starts it over from the full count instead of adding
    // to it.
    m_followFrames = kFollowAfterChange;
    if (m_toggleFullscreen)
        m_toggleFullscreen();
    else if (CCEGLView* view = CCEGLView::sharedEGLView())
        view->toggleFullscreen();
}

void SdlInputSource::sizeChanged(int width, int height)
{
    m_followFrames = kFollowAfterChange;
    if (m_sizeChanged)
        m_sizeChanged(width, height);
    else if (CCEGLView* view = CCEGLView::sharedEGLView())
        view->windowSizeChanged(width, height);
}

void SdlInputSource::translate(const SDL_Event& event, std::vector<InputEvent>& out)
{
    auto simple = [&out](InputEventType type) {
        InputEvent e;
        e.type = type;
        out.push_back(e);
    };
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        // A second press while the touch is down is dropped, so two begins always have an end or a
        // cancel between them.
        if (event.button.button == SDL_BUTTON_LEFT && !m_touchDown) {
            m_touchDown = true;
            // Stored unmapped, since addTouch converts its own copies: a later cancel passes these
            // through the conversion again.
            m_lastX = (float)event.button.x;
            m_lastY = (float)event.button.y;
            addTouch(InputEventType::TouchBegin, m_lastX, m_lastY, out);
        }
        break;
    case SDL_MOUSEMOTION:
        if (m_touchDown) {
            m_lastX = (float)event.motion.x;
            m_lastY = (float)event.motion.y;
            addTouch(InputEventType::TouchMove, m_lastX, m_lastY, out);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        // After a cancel the flag is already false, so the late release of that press does not end
        // the touch a second time.
        if (event.button.button == SDL_BUTTON_LEFT && m_touchDown) {
            m_touchDown = false;
            m_lastX = (float)event.button.x;
            m_lastY = (float)event.button.y;
            addTouch(InputEventType::TouchEnd, m_lastX, m_lastY, out);
        }
        break;
    case SDL_KEYDOWN:
        // A held key counts once; otherwise holding F11 would keep flipping the window in and out
        // of fullscreen.
        if (event.key.repeat) break;
        if (event.key.keysym.sym == SDLK_F11
            || ((event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
                && (event.key.keysym.mod & KMOD_ALT))) {
            // Switching fullscreen lifts the finger: the touch may be under a bar afterwards.
            if (m_touchDown) {
                m_touchDown = false;
                // A key event has no position, so the last mouse one serves. It is converted
                // before the switch below can change the layout.
                addTouch(InputEventType::TouchCancel, m_lastX, m_lastY, out);
            }
            toggleFullscreen();
        } else if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
            simple(InputEventType::Back);
        } else if (event.key.keysym.sym == SDLK_MENU || event.key.keysym.sym == SDLK_APPLICATION) {
            simple(InputEventType::Menu);
        }
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A press that can no longer be released in the window is cancelled.
            if (m_touchDown) {
                m_touchDown = false;
                addTouch(InputEventType::TouchCancel, m_lastX, m_lastY, out);
            }
            // Comes after the cancel, so the main loop dispatches the touch's end before it runs
            // the resign hook.
            simple(InputEventType::ResignActive);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: simple(InputEventType::BecomeActive); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: sizeChanged(event.window.data1, event.window.data2); break;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!m_minimized) {
                m_minimized = true;
                simple(InputEventType::EnterBackground);
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            // Several of these can follow one another, and a window can be shown without having
            // been minimized; the flag lets through one foreground event per background event.
            if (m_minimized) {
                m_minimized = false;
                simple(InputEventType::EnterForeground);
            }
            break;
        default: break;
        }
        break;
    case SDL_APP_LOWMEMORY: simple(InputEventType::MemoryWarning); break;
    case SDL_QUIT: simple(InputEventType::Quit); break;
    default: break;
    }
}

} // namespace cocos2d
