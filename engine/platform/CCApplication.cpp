/*
 * Registers the current application and connects it to a main loop, either injected or built by
 * run(). run() goes through launch(), which installs the loop's hooks before the game's start-up
 * callback, and enters the loop only if that callback succeeds.
 */
#include "platform/CCApplication.h"

#include "base/ccMacros.h"
#include "director/CCDirector.h"
#include "loop/MainLoop.h"
#include "loop/SdlInputSource.h"
#include "loop/SystemClock.h"

namespace cocos2d {

CCApplication* CCApplication::sm_pSharedApplication = nullptr;

CCApplication::CCApplication()
{
    if (sm_pSharedApplication) CCLOG("CCApplication: a second application replaces the first");
    sm_pSharedApplication = this;
}

CCApplication::~CCApplication()
{
    // Destroying an application that has since been replaced must not unregister its successor.
    if (sm_pSharedApplication == this) sm_pSharedApplication = nullptr;
}

CCApplication* CCApplication::sharedApplication() { return sm_pSharedApplication; }

Clock* CCApplication::getClock() const { return m_loop ? &m_loop->clock() : nullptr; }

bool CCApplication::launch()
{
    // Hooks the caller has already set are kept. Without a loop this step is skipped and the
    // start-up callback still runs.
    if (m_loop) {
        if (!m_loop->onEnterBackground) m_loop->onEnterBackground = [this] { applicationDidEnterBackground(); };
        if (!m_loop->onEnterForeground) m_loop->onEnterForeground = [this] { applicationWillEnterForeground(); };
        if (!m_loop->onMemoryWarning) m_loop->onMemoryWarning = [] { CCDirector::sharedDirector()->purgeCachedData(); };
    }
    if (!applicationDidFinishLaunching()) {
        CCLOG("CCApplication: applicationDidFinishLaunching failed");
        return false;
    }
    return true;
}

int CCApplication::run()
{
    if (!m_loop) {
        // The loop is given the clock by reference and the input as a raw pointer, so both are
        // kept as members. They are declared before the loop and therefore destroyed after it.
        m_ownClock = std::make_unique<SystemClock>();
        m_ownInput = std::make_unique<SdlInputSource>();
        m_ownLoop = std::make_unique<MainLoop>(*m_ownClock);
        m_ownLoop->setInputSource(m_ownInput.get());
        m_loop = m_ownLoop.get();
    }
    if (!launch()) return 1;
    return m_loop->run();
}

void CCApplication::setAnimationInterval(double interval)
{
    if (m_loop) {
        m_loop->setAnimationInterval(interval);
    } else {
        CCDirector::sharedDirector()->setAnimationInterval(interval);
    }
}

ccLanguageType CCApplication::getCurrentLanguage() { return languageFromPreferredList(); }

} // namespace cocos2d
