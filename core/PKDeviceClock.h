#pragma once

namespace cocos2d {
class Clock;
}

// The device's clocks as the game reads them: the clock of the running application's main
// loop (a virtual clock in headless runs, so they are reproducible), else an override set
// here, else the machine's own clock. The device time of day seeds the random numbers and
// counts days; the uptime drives the game clock between server replies.
cocos2d::Clock& deviceClock();
// Replaces the clock (headless harnesses, tests); null returns to the default. Not owned.
void setDeviceClock(cocos2d::Clock* clock);
