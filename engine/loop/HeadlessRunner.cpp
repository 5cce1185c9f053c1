/*
 * Runs an application without a display or real time: a virtual clock drives the main loop, queued
 * input arrives by frame number, and screenshots due on a frame are taken from the loop's
 * frame-drawn callback. init() has to succeed before pixels can be read, and run() calls it when
 * nobody has. run() then launches the application, runs the loop and settles the screenshots that
 * never came due. The m_ready flag also decides whether the destructor has a session to tear down.
 */
#include "loop/HeadlessRunner.h"
#include "base/CCLogPriority.h"

#include <cstdlib>
#include <filesystem>

#include "base/CCAutoreleasePool.h"
#include "director/CCDirector.h"
#include "events/CCTouchInput.h"
#include "loop/InputScript.h"
#include "platform/CCApplication.h"
#include "platform/CCEGLView.h"
#include "platform/CCImage.h"

namespace cocos2d {

HeadlessRunner::HeadlessRunner() : HeadlessRunner(Options()) {}

// m_loop is built from m_clock, so m_clock has to stay declared before it in the class.
HeadlessRunner::HeadlessRunner(const Options& options) :
    m_options(options), m_clock(options.startWallTime), m_loop(m_clock)
{
    m_loop.setInputSource(&m_input);
    // The callback keeps this, which stays valid because a runner can be neither copied nor moved.
    m_loop.onFrameDrawn = [this](unsigned long frame) { onFrameDrawn(frame); };
}

HeadlessRunner::~HeadlessRunner()
{
    // Without a successful init() the shared objects are not this runner's to purge.
    if (!m_ready) return;
    CCDirector::purgeSharedDirector();
    CCTouchInput::purgeTouchInput();
    CCPoolManager::sharedPoolManager()->pop();
    // The view goes last, so whatever the director and the popped pool release goes while it still
    // exists.
    CCEGLView::purgeShared();
}

bool HeadlessRunner::init()
{
    if (m_ready) return true;
    // Headless means no sound device either; the sound kit then plays into SDL's dummy driver.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // On failure m_ready stays false, so init() may be tried again and the destructor purges
    // nothing.
    if (!CCEGLView::createShared(m_options.width, m_options.height, true, m_options.title.c_str())) {
        m_error = "no offscreen OpenGL ES 2.0 context could be created (SDL offscreen and EGL both failed)";
        return false;
    }
    CCDirector::sharedDirector()->setOpenGLView(CCEGLView::sharedEGLView());
    m_ready = true;
    return true;
}

bool HeadlessRunner::loadScript(const std::string& path)
{
    InputScript script;
    if (!script.loadFile(path)) {
        m_error = script.errorText();
        return false;
    }
    m_input.addScript(script);
    return true;
}

void HeadlessRunner::addScreenshot(const std::string& path, unsigned long frame)
{
    // A frame that has already been drawn never matches in onFrameDrawn(), so finishShots() counts
    // such a shot as failed.
    m_shots.push_back({path, frame, false});
}

// frameCount() is the last frame run: after 10 frames the event is queued for frame 11.
void HeadlessRunner::send(const InputEvent& event) { m_input.push(m_loop.frameCount() + 1, event); }

void HeadlessRunner::tap(float x, float y) { m_input.pushTap(m_loop.frameCount() + 1, x, y); }

// The three touch helpers share touch id 0, so down, move and up describe one finger.
void HeadlessRunner::touchDown(float x, float y) { send(InputEvent {InputEventType::TouchBegin, 0, x, y}); }

void HeadlessRunner::touchMove(float x, float y) { send(InputEvent {InputEventType::TouchMove, 0, x, y}); }

void HeadlessRunner::touchUp(float x, float y) { send(InputEvent {InputEventType::TouchEnd, 0, x, y}); }

void HeadlessRunner::back() { send(InputEvent {InputEventType::Back}); }

void HeadlessRunner::menu() { send(InputEvent {InputEventType::Menu}); }

unsigned long HeadlessRunner::runFrames(unsigned long n)
{
    unsigned long ran = 0;
    // Tested before every frame, so a loop that has already quit runs none and the result is 0.
    while (ran < n && !m_loop.hasQuit()) {
        m_loop.runFrame();
        ++ran;
    }
    return ran;
}

bool HeadlessRunner::readFrame(std::vector<unsigned char>& rgba, int& width, int& height)
{
    CCEGLView* view = CCEGLView::sharedEGLView();
    if (!m_ready || !view->isOpenGLReady()) return false;
    // Offscreen surfaces keep their content across swaps, so the last frame is still there.
    CCSize size = view->getFrameSize();
    float zoom = view->getFrameZoomFactor();
    // The surface is the frame size times the zoom: 1280x720 at zoom 0.5 reads 640x360, with
    // fractions cut off.
    width = (int)(size.width * zoom);
    height = (int)(size.height * zoom);
    return view->readPixels(0, 0, width, height, rgba);
}

bool HeadlessRunner::screenshot(const std::string& path)
{
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    if (!readFrame(rgba, w, h)) {
        CCLOG("HeadlessRunner: cannot read the frame for %s", path.c_str());
        return false;
    }
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent and needs no folder. A folder that already exists leaves ec
    // clear.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (ec) {
        CCLOG("HeadlessRunner: cannot create %s: %s", parent.c_str(), ec.message().c_str());
        return false;
    }
    CCImage* image = new CCImage();
    image->setFastPngCompression(true);
    bool ok = image->initWithRawData(rgba.data(), (int)rgba.size(), w, h) && image->saveToFile(path.c_str(), true);
    image->release();
    if (!ok) CCLOG("HeadlessRunner: cannot write the screenshot %s", path.c_str());
    return ok;
}

void HeadlessRunner::onFrameDrawn(unsigned long frame)
{
    for (Shot& shot : m_shots) {
        if (shot.done || shot.frame != frame) continue;
        // Marked before the attempt, so a failed shot is listed once and finishShots() does not
        // add it again.
        shot.done = true;
        if (screenshot(shot.path)) {
            cocos2d::CCLogInfo("screenshot %s (frame %lu)", shot.path.c_str(), frame);
        } else {
            m_failedShots.push_back(shot.path);
        }
    }
}

void HeadlessRunner::finishShots()
{
    for (Shot& shot : m_shots) {
        if (shot.done) continue;
        shot.done = true;
        CCLOG("HeadlessRunner: the run ended before frame %lu; no screenshot %s", shot.frame, shot.path.c_str());
        m_failedShots.push_back(shot.path);
    }
}

int HeadlessRunner::run(CCApplication& app, unsigned long frames)
{
    if (!m_ready && !init()) {
        CCLOG("HeadlessRunner: %s", m_error.c_str());
        return 1;
    }
    app.setMainLoop(&m_loop);
    if (!app.launch()) return 1;
    // The limit counts from the loop's first frame, so 100 more frames after 30 means a limit of
    // 130.
    m_loop.setFrameLimit(frames ? m_loop.frameCount() + frames : 0);
    int code = m_loop.run();
    finishShots();
    // A nonzero code from the loop is kept; failed screenshots only turn a 0 into 1.
    if (code == 0 && !m_failedShots.empty()) code = 1;
    return code;
}

} // namespace cocos2d
