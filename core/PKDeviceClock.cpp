/*
 * Picks the clock anew at each call: the override if one is set, then the application's clock,
 * then a system clock created on first use.
 */
#include "core/PKDeviceClock.h"

#include "loop/Clock.h"
#include "loop/SystemClock.h"
#include "platform/CCApplication.h"

using namespace cocos2d;

namespace {

Clock* g_override = nullptr;

} // namespace

Clock& deviceClock()
{
    if (g_override) return *g_override;
    if (CCApplication* app = CCApplication::sharedApplication()) {
        if (Clock* clock = app->getClock()) return *clock;
    }
    static SystemClock system;
    return system;
}

void setDeviceClock(Clock* clock) { g_override = clock; }
