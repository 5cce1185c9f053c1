#pragma once

#include <memory>

#include "platform/CCApplicationProtocol.h"

namespace cocos2d {

class Clock;
class InputSource;
class MainLoop;

// The running application (one at a time; the game's AppDelegate derives from it).
//
// The main loop is injected with setMainLoop: kitchen builds a real-time loop on a system
// clock for a window, or a headless loop on a virtual clock (see HeadlessRunner). When
// run() finds none it makes a real-time loop reading SDL input itself.
//
// launch() connects the loop's background/foreground events to
// applicationDidEnterBackground/applicationWillEnterForeground and a memory warning to
// CCDirector::purgeCachedData (each only where the loop's hook is still empty), then calls
// applicationDidFinishLaunching. Focus changes (resign/become active) are left to the game:
// set MainLoop::onResignActive/onBecomeActive.
class CCApplication : public CCApplicationProtocol {
public:
    CCApplication();
    ~CCApplication() override;
    CCApplication(const CCApplication&) = delete;
    CCApplication& operator=(const CCApplication&) = delete;

    // The application made last, or null.
    static CCApplication* sharedApplication();

    // Not owned; must outlive run().
    void setMainLoop(MainLoop* loop) { m_loop = loop; }
    MainLoop* getMainLoop() const { return m_loop; }
    // The loop's clock (null before a loop is set).
    Clock* getClock() const;

    // Hooks up the loop and calls applicationDidFinishLaunching; returns its result.
    bool launch();
    // launch(), then the main loop until it ends. Returns the exit code (1 when launching
    // failed).
    int run();

    // Frame pacing of the real-time loop (seconds per frame); also the director's.
    void setAnimationInterval(double interval) override;
    // The device language from the preferred-language list (Thai included).
    ccLanguageType getCurrentLanguage() override;
    TargetPlatform getTargetPlatform() override { return kTargetLinux; }

protected:
    static CCApplication* sm_pSharedApplication;

private:
    MainLoop* m_loop = nullptr;
    // The loop run() made when none was injected.
    std::unique_ptr<Clock> m_ownClock;
    std::unique_ptr<InputSource> m_ownInput;
    std::unique_ptr<MainLoop> m_ownLoop;
};

} // namespace cocos2d
