#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "loop/InputEvent.h"
#include "loop/MainQueue.h"

namespace cocos2d {

class Clock;
class InputSource;
class VirtualClock;

// Owns the frame. Each frame, in order:
//   1. poll the input source and dispatch (touches to CCTouchInput, back/menu to the
//      director's keypad dispatcher, life-cycle events to the hooks below); a quit signal
//      received (QuitSignals) is a Quit event, as when the window closes,
//   2. run main-queue tasks, then main-queue timers that are due — these run even while
//      the director is paused (alerts and network replies must still arrive),
//   3. the director's frame with this frame's delta (it skips the scheduler and actions
//      while paused but still draws, and swaps),
//   4. onFrameDrawn, then drain the autorelease pool.
//
// Given a VirtualClock the loop is headless: every frame first advances that clock by
// exactly frameTime() (1/60 s), waits for the texture and armature loaders' threads to
// finish what they were given (so each frame shows the same in every run), and run()
// never sleeps. With any other clock it runs in real time: the delta is measured on the
// clock's uptime and run() sleeps out the rest of the animation interval.
//
// Create one per application and hand it to the services that need a main thread or time.
// Its tasks and timers are those of its MainQueue, run at step 2: post, postDelayed,
// scheduleRepeating and cancel may be called from any thread (tasks and timers always run on
// the loop's thread); everything else is main-thread only.
class MainLoop : public MainQueue {
public:
    using Hook = std::function<void()>;

    static constexpr double kHeadlessFrameTime = 1.0 / 60.0;

    explicit MainLoop(Clock& clock);
    ~MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    bool isHeadless() const { return m_virtualClock != nullptr; }
    // The fixed step of a headless loop; 0 in real time.
    double frameTime() const { return isHeadless() ? kHeadlessFrameTime : 0.0; }

    // Not owned; null means no input.
    void setInputSource(InputSource* source) { m_input = source; }
    InputSource* inputSource() const { return m_input; }

    // One whole frame.
    void runFrame();
    // Runs frames until quit() (or the director ends, or the frame limit is reached) and
    // returns the exit code.
    int run();
    // Ends run() after the current frame.
    void quit(int exitCode = 0);
    bool hasQuit() const { return m_quit; }
    int exitCode() const { return m_exitCode; }

    // run() stops after this many frames in total; 0 = no limit.
    void setFrameLimit(unsigned long frames) { m_frameLimit = frames; }
    unsigned long frameLimit() const { return m_frameLimit; }
    // Frames run so far; during a frame, the number of that frame (the first is 1).
    unsigned long frameCount() const { return m_frame; }
    // The delta handed to the director in the last frame.
    double lastDeltaTime() const { return m_lastDelta; }

    // Real-time pacing in seconds per frame (default 1/60). With the director enabled this
    // is the director's animation interval (which it lowers while paused) and setting it
    // sets the director's. CCApplication::setAnimationInterval lands here.
    void setAnimationInterval(double seconds);
    double animationInterval() const;

    // Whether step 3 runs the director (default true). Tests of the loop alone turn it off.
    void setDirectorEnabled(bool enabled) { m_directorEnabled = enabled; }
    bool isDirectorEnabled() const { return m_directorEnabled; }

    // After the run and the shutdown's saves: a quit signal that came once the loop had already
    // ended (at its frame limit, or closed, while the records were being written) is said in the
    // log, so that whoever sent it sees it taken; the game was ending in order anyway. Returns
    // that signal, 0 when none came or the loop took it.
    int noteQuitSignalAfterRun() const;

    // Dispatches one event as if the input source had reported it (main thread).
    void dispatch(const InputEvent& event);

    // Life-cycle hooks, set by the application. Quit runs onQuit and then ends the loop.
    Hook onResignActive;
    Hook onBecomeActive;
    Hook onEnterBackground;
    Hook onEnterForeground;
    Hook onMemoryWarning;
    Hook onQuit;
    // Called after the director drew frame n (before the autorelease pool drains):
    // the place for screenshots.
    std::function<void(unsigned long frame)> onFrameDrawn;

private:
    void stepDirector(float dt);
    void dispatchTouch(const InputEvent& event);
    void dispatchKey(const InputEvent& event);

    VirtualClock* m_virtualClock = nullptr;
    InputSource* m_input = nullptr;

    std::vector<InputEvent> m_events;
    unsigned long m_frame = 0;
    unsigned long m_frameLimit = 0;
    double m_lastFrameStart = -1.0;
    double m_lastDelta = 0.0;
    double m_animationInterval = 1.0 / 60.0;
    bool m_directorEnabled = true;
    bool m_quit = false;
    bool m_quitSignalSeen = false;
    int m_exitCode = 0;
};

} // namespace cocos2d
