#pragma once

#include <string>
#include <vector>

#include "loop/InputEvent.h"
#include "loop/MainLoop.h"
#include "loop/ScriptedInputSource.h"
#include "loop/VirtualClock.h"

namespace cocos2d {

class CCApplication;

// Everything a headless run needs: a virtual clock starting at a fixed date, a headless
// main loop on it (exactly 1/60 s per frame, no sleeping), scripted input, an offscreen GL
// view attached to the director, and screenshots at chosen frames. `kitchen --headless`
// uses it, and so do in-process scenario tests (see tests/engine/HeadlessFixture.h).
//
// The runner owns the engine session it sets up: its destructor purges the director, the
// touch input and the GL view, so runners can follow one another in one process.
// Input added through tap()/back()/... is delivered on the next frame to run; coordinates
// are design points with y down, like the input script.
class HeadlessRunner {
public:
    struct Options {
        int width = 1280; // frame size in pixels; portrait sizes are turned to landscape
        int height = 720;
        double startWallTime = VirtualClock::kDefaultStartTime;
        std::string title = "Kitchen";
    };

    HeadlessRunner();
    explicit HeadlessRunner(const Options& options);
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    // Selects the dummy audio driver, creates the offscreen GL view and hands it to the
    // director. False (see error()) when no GL context can be made on this machine.
    bool init();
    bool isReady() const { return m_ready; }
    const std::string& error() const { return m_error; }

    VirtualClock& clock() { return m_clock; }
    MainLoop& loop() { return m_loop; }
    ScriptedInputSource& input() { return m_input; }

    // Queues every event of a script file. False, with every error and its line number in
    // error(), for a missing or bad script (nothing is queued then).
    bool loadScript(const std::string& path);
    // Takes a screenshot to path after the given frame is drawn (frames count from 1).
    void addScreenshot(const std::string& path, unsigned long frame);
    // Requested screenshots whose frame has not come yet or that could not be written.
    const std::vector<std::string>& failedScreenshots() const { return m_failedShots; }

    // Input for the next frame to run.
    void tap(float x, float y); // down next frame, up the frame after
    void touchDown(float x, float y);
    void touchMove(float x, float y);
    void touchUp(float x, float y);
    void back();
    void menu();
    // Any event (touch coordinates in design points, y down).
    void send(const InputEvent& event);

    // Runs up to n frames; stops early when the loop quits. Returns the frames run.
    unsigned long runFrames(unsigned long n);
    // Frames run so far (the number of the last frame).
    unsigned long frame() const { return m_loop.frameCount(); }

    // Saves what the last frame drew as a PNG (parent folders created).
    bool screenshot(const std::string& path);
    // The last frame's pixels, RGBA rows top-down, frame-size.
    bool readFrame(std::vector<unsigned char>& rgba, int& width, int& height);

    // Launches the application on this runner's loop and runs it for at most `frames`
    // frames (0 = until it quits). Returns the exit code: the loop's, 1 when launching
    // failed or a requested screenshot was not written.
    int run(CCApplication& app, unsigned long frames);

private:
    struct Shot {
        std::string path;
        unsigned long frame;
        bool done;
    };
    void onFrameDrawn(unsigned long frame);
    void finishShots();

    Options m_options;
    VirtualClock m_clock;
    MainLoop m_loop;
    ScriptedInputSource m_input;
    std::vector<Shot> m_shots;
    std::vector<std::string> m_failedShots;
    std::string m_error;
    bool m_ready = false;
};

} // namespace cocos2d
