#include "loop/MainLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "base/CCAutoreleasePool.h"
#include "base/CCLogPriority.h"
#include "cocostudio/armature/utils/CCDataReaderHelper.h"
#include "director/CCDirector.h"
#include "events/CCKeypadDispatcher.h"
#include "events/CCTouchInput.h"
#include "loop/Clock.h"
#include "loop/InputSource.h"
#include "loop/QuitSignals.h"
#include "loop/VirtualClock.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {

MainLoop::MainLoop(Clock& clock) : MainQueue(clock), m_virtualClock(dynamic_cast<VirtualClock*>(&clock)) {}

MainLoop::~MainLoop() { CCDirector::forgetClock(&clock()); }

void MainLoop::setAnimationInterval(double seconds)
{
    if (!(seconds > 0 && seconds < 10)) {
        CCLOG("MainLoop: ignoring animation interval %g", seconds);
        return;
    }
    m_animationInterval = seconds;
    if (m_directorEnabled) CCDirector::sharedDirector()->setAnimationInterval(seconds);
}

double MainLoop::animationInterval() const
{
    // The director slows itself down while paused, so it has the last word.
    if (m_directorEnabled) return CCDirector::sharedDirector()->getAnimationInterval();
    return m_animationInterval;
}

void MainLoop::runFrame()
{
    ++m_frame;
    double delta;
    if (m_virtualClock) {
        m_virtualClock->advance(kHeadlessFrameTime);
        delta = kHeadlessFrameTime;
        m_lastFrameStart = clock().uptime();
    } else {
        double now = clock().uptime();
        delta = m_lastFrameStart < 0 ? 0.0 : std::max(0.0, now - m_lastFrameStart);
        m_lastFrameStart = now;
    }
    m_lastDelta = delta;

    m_events.clear();
    if (m_input) m_input->poll(m_frame, m_events);
    // A quit signal is the window closing: the same event, once.
    if (!m_quitSignalSeen) {
        if (int signal = QuitSignals::received()) {
            m_quitSignalSeen = true;
            CCLogInfo("MainLoop: %s: the game ends as when its window closes", QuitSignals::name(signal));
            m_events.push_back(InputEvent {InputEventType::Quit});
        }
    }
    for (const InputEvent& e : m_events) dispatch(e);

    runDue();

    if (m_directorEnabled) {
        // A headless frame is the same in every run: what the loaders' threads were given
        // is read and decoded before the frame delivers it, however busy the machine is.
        if (m_virtualClock) {
            CCTextureCache::waitForSharedAsyncDecodes();
            extension::CCDataReaderHelper::waitForSharedAsyncParses();
        }
        stepDirector((float)delta);
    }
    if (onFrameDrawn) onFrameDrawn(m_frame);

    CCPoolManager::sharedPoolManager()->pop();
}

int MainLoop::run()
{
    // The frame limit ends this run only: frames stepped one by one afterwards (tests
    // driving a launched game) still run, while quit() ends the loop for good.
    auto limitReached = [this] { return m_frameLimit && m_frame >= m_frameLimit; };
    auto next = std::chrono::steady_clock::now();
    while (!m_quit && !limitReached()) {
        runFrame();
        if (m_quit || limitReached() || isHeadless()) continue;
        // Pace on the real steady clock; a frame that overran starts the next one at once
        // instead of trying to catch up.
        auto interval = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(animationInterval()));
        next += interval;
        auto now = std::chrono::steady_clock::now();
        if (next <= now) {
            next = now;
            continue;
        }
        // A timer due sooner wakes the loop for it: a paused director draws a few frames a
        // second, and what the timers drive (a video's frames) must still come on time. The
        // frames go on at their pace from that one.
        double untilTimer = nextTimerDue() - clock().uptime();
        if (untilTimer < std::chrono::duration<double>(next - now).count()) {
            next = now
                + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(std::max(0.0, untilTimer)));
        }
        std::this_thread::sleep_until(next);
    }
    return m_exitCode;
}

int MainLoop::noteQuitSignalAfterRun() const
{
    if (m_quitSignalSeen) return 0;
    int signal = QuitSignals::received();
    if (signal) CCLogInfo("MainLoop: %s: the game was already ending; it ends in order", QuitSignals::name(signal));
    return signal;
}

void MainLoop::quit(int exitCode)
{
    m_exitCode = exitCode;
    m_quit = true;
}

void MainLoop::dispatch(const InputEvent& event)
{
    auto call = [](const Hook& hook) {
        if (hook) hook();
    };
    switch (event.type) {
    case InputEventType::TouchBegin:
    case InputEventType::TouchMove:
    case InputEventType::TouchEnd:
    case InputEventType::TouchCancel: dispatchTouch(event); break;
    case InputEventType::Back:
    case InputEventType::Menu: dispatchKey(event); break;
    case InputEventType::ResignActive: call(onResignActive); break;
    case InputEventType::BecomeActive: call(onBecomeActive); break;
    case InputEventType::EnterBackground: call(onEnterBackground); break;
    case InputEventType::EnterForeground: call(onEnterForeground); break;
    case InputEventType::MemoryWarning: call(onMemoryWarning); break;
    case InputEventType::Quit:
        call(onQuit);
        quit(0);
        break;
    }
}

void MainLoop::dispatchTouch(const InputEvent& event)
{
    CCTouchInput* input = CCTouchInput::sharedTouchInput();
    int id = event.touchId;
    float x = event.x;
    float y = event.y;
    switch (event.type) {
    case InputEventType::TouchBegin: input->handleTouchesBegin(1, &id, &x, &y); break;
    case InputEventType::TouchMove: input->handleTouchesMove(1, &id, &x, &y); break;
    case InputEventType::TouchEnd: input->handleTouchesEnd(1, &id, &x, &y); break;
    case InputEventType::TouchCancel: input->handleTouchesCancel(1, &id, &x, &y); break;
    default: break;
    }
}

void MainLoop::dispatchKey(const InputEvent& event)
{
    CCKeypadDispatcher* keypad = CCDirector::sharedDirector()->getKeypadDispatcher();
    if (!keypad) return;
    keypad->dispatchKeypadMSG(event.type == InputEventType::Back ? kTypeBackClicked : kTypeMenuClicked);
}

void MainLoop::stepDirector(float dt)
{
    CCDirector* director = CCDirector::sharedDirector();
    director->setClock(&clock());
    director->mainLoop(dt);
    if (director->isEnding()) quit(m_exitCode);
}

} // namespace cocos2d
