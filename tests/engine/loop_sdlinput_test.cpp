/*
 * Feeds hand-made SDL events to an SdlInputSource and checks which game events come out, so no
 * real mouse or keyboard is needed. The first two cases pass a whole sequence through translate,
 * because the outcome of an event can depend on earlier ones, such as a held button or a minimised
 * window. The third drives poll and records when the window's surface is looked at. The last runs
 * a MainLoop on the real clock to check its pacing.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <utility>
#include <vector>

#include "loop/MainLoop.h"
#include "loop/SdlInputSource.h"
#include "loop/SystemClock.h"

using namespace cocos2d;

namespace {

// The point is in window pixels; the mapper given to the source turns it into view space.
SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y)
{
    SDL_Event e {};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// No button state is filled in, so a motion can become a touch move only because the source
// remembers an earlier press.
SDL_Event mouseMotion(int x, int y)
{
    SDL_Event e {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// repeat marks the presses SDL generates while a key is held down; mod is what tells Alt+Enter
// from Enter alone.
SDL_Event key(SDL_Keycode sym, bool repeat = false, Uint16 mod = KMOD_NONE)
{
    SDL_Event e {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// For a size change data1 and data2 are the new width and height; the other window events used
// here leave them at 0.
SDL_Event window(Uint8 what, int data1 = 0, int data2 = 0)
{
    SDL_Event e {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

} // namespace

TEST(LoopSdlInput, LeftButtonIsTouchZeroAndKeysAndWindowEventsMap)
{
    // Window pixels to view space: a window shown at twice the design size.
    SdlInputSource source([](float& x, float& y) {
        x /= 2;
        y /= 2;
    });
    SDL_Event quit {};
    quit.type = SDL_QUIT;
    // All events go through one source in this order, since their meaning depends on it: a motion
    // gives nothing before the press, a move during it and nothing after the release. Of the 19
    // events 7 give nothing.
    const SDL_Event events[] = {
        mouseMotion(5, 5),                                        // not pressed: nothing
        mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1), // other buttons: nothing
        mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 40),
        mouseMotion(120, 60),
        mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 140, 80),
        mouseMotion(10, 10), // released: nothing
        key(SDLK_ESCAPE),
        key(SDLK_ESCAPE, true), // auto-repeat is not another press
        key(SDLK_AC_BACK),
        key(SDLK_MENU),
        key(SDLK_a),
        mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 20, 20),
        window(SDL_WINDOWEVENT_FOCUS_LOST), // cancels the held touch
        window(SDL_WINDOWEVENT_FOCUS_GAINED),
        window(SDL_WINDOWEVENT_MINIMIZED),
        window(SDL_WINDOWEVENT_MINIMIZED),
        window(SDL_WINDOWEVENT_RESTORED),
        window(SDL_WINDOWEVENT_RESTORED), // not minimised: nothing
        quit,
    };
    std::vector<InputEvent> out;
    for (const SDL_Event& e : events) source.translate(e, out);

    using T = InputEventType;
    struct Want {
        T type;
        float x, y;
    };
    // The mapper halves the points, so the press at 100, 40 arrives as 50, 20. Losing focus is the
    // one event that gives two: the held touch is cancelled where it was, at 10, 10, before
    // ResignActive is reported. That is how 12 events make 13 entries.
    const Want want[] = {
        {T::TouchBegin, 50, 20}, {T::TouchMove, 60, 30},  {T::TouchEnd, 70, 40},      {T::Back, 0, 0},
        {T::Back, 0, 0},         {T::Menu, 0, 0},         {T::TouchBegin, 10, 10},    {T::TouchCancel, 10, 10},
        {T::ResignActive, 0, 0}, {T::BecomeActive, 0, 0}, {T::EnterBackground, 0, 0}, {T::EnterForeground, 0, 0},
        {T::Quit, 0, 0},
    };
    ASSERT_EQ(out.size(), std::size(want));
    for (size_t i = 0; i < out.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[i].type, want[i].type) << inputEventTypeName(out[i].type);
        EXPECT_EQ(out[i].touchId, 0);
        EXPECT_FLOAT_EQ(out[i].x, want[i].x);
        EXPECT_FLOAT_EQ(out[i].y, want[i].y);
    }
    EXPECT_FALSE(source.isTouchDown());
}

TEST(LoopSdlInput, FullscreenKeysAndSizeChangesGoToTheWindowNotTheGame)
{
    SdlInputSource source([](float&, float&) {});
    int toggles = 0;
    std::vector<std::pair<int, int>> sizes;
    source.setWindowHandlers([&toggles] { ++toggles; }, [&sizes](int w, int h) { sizes.emplace_back(w, h); });
    const SDL_Event events[] = {
        key(SDLK_F11),
        key(SDLK_F11, true), // auto-repeat: once
        key(SDLK_RETURN, false, KMOD_LALT),
        key(SDLK_KP_ENTER, false, KMOD_RALT),
        key(SDLK_RETURN), // Enter alone: nothing
        mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 20, 20),
        key(SDLK_F11), // lifts the held finger first
        window(SDL_WINDOWEVENT_SIZE_CHANGED, 1920, 1080),
    };
    std::vector<InputEvent> out;
    for (const SDL_Event& e : events) source.translate(e, out);
    // F11, Alt+Enter, Alt+keypad Enter and the second press of F11; either Alt key counts.
    EXPECT_EQ(toggles, 4);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0], std::make_pair(1920, 1080));
    // The list holds no button release, so the cancel can come only from the last F11. The toggles
    // and the new size leave no trace among the game's events.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].type, InputEventType::TouchBegin);
    EXPECT_EQ(out[1].type, InputEventType::TouchCancel);
    EXPECT_FALSE(source.isTouchDown());
}

// The picture follows the window's real surface: every poll for a while after a switch or a
// resize (a window manager takes a moment to carry them out), every 30th otherwise.
TEST(LoopSdlInput, ThePictureFollowsTheWindowsSurfaceOftenAfterASwitch)
{
    // This case polls instead of only translating, so it starts SDL's event subsystem, and stops
    // it again at the end.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SdlInputSource source([](float&, float&) {});
    std::vector<unsigned long> looked;
    unsigned long frame = 0;
    source.setWindowHandlers([] {}, [](int, int) {}, [&] { looked.push_back(frame); });
    std::vector<InputEvent> out;
    auto run = [&](unsigned long frames) {
        // The frame goes up before the poll, so the handler, which reads it by reference, records
        // the number of the poll it was called from, starting at 1.
        for (unsigned long i = 0; i < frames; ++i) source.poll(++frame, out);
    };
    run(90);
    EXPECT_EQ(looked, (std::vector<unsigned long> {30, 60, 90}));
    looked.clear();
    source.translate(key(SDLK_F11), out);
    run(150);
    // The switch comes after poll 90, so polls 91 to 210 all look, 120 of them. Of the polls 211
    // to 240 that follow, only 240 is a multiple of 30.
    EXPECT_EQ(looked.size(), 120u + 1u) << "each of the 120 polls after the switch, then every 30th";
    EXPECT_EQ(looked.front(), 91u);
    EXPECT_EQ(looked.back(), 240u);
    looked.clear();
    // The fast phase of the switch ended at poll 210, so looks on both 241 and 242 show that a
    // resize starts a new one.
    source.translate(window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), out);
    run(2);
    EXPECT_EQ(looked.size(), 2u);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(LoopSdlInput, RealTimeLoopPacesFramesOnTheAnimationInterval)
{
    SystemClock clock;
    MainLoop loop(clock);
    loop.setDirectorEnabled(false);
    EXPECT_FALSE(loop.isHeadless());
    loop.setAnimationInterval(0.005);
    loop.setFrameLimit(5);
    // A steady clock is not moved by changes to the system time, which could otherwise falsify the
    // elapsed time.
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(loop.run(), 0);
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(loop.frameCount(), 5u);
    // At least 20 ms. There is no upper bound, because a busy machine can stretch any wait.
    EXPECT_GE(elapsed, 4 * 0.005); // four waits between five frames
    EXPECT_GT(loop.lastDeltaTime(), 0.0);
}
