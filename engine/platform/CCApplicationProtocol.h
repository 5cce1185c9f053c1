#pragma once

#include "platform/CCLanguage.h"

namespace cocos2d {

enum TargetPlatform {
    kTargetWindows,
    kTargetLinux,
    kTargetMacOS,
    kTargetAndroid,
    kTargetIphone,
    kTargetIpad,
    kTargetBlackBerry,
    kTargetNaCl,
    kTargetEmscripten,
    kTargetTizen,
    kTargetWinRT,
    kTargetWP8,
};

// What the engine expects from an application: the game's AppDelegate implements the
// three life-cycle callbacks.
class CCApplicationProtocol {
public:
    virtual ~CCApplicationProtocol() = default;

    // Set up the director and show the first scene; false aborts the run.
    virtual bool applicationDidFinishLaunching() = 0;
    // The window was minimised (the device app went to the background).
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    virtual void setAnimationInterval(double interval) = 0;
    virtual ccLanguageType getCurrentLanguage() = 0;
    virtual TargetPlatform getTargetPlatform() = 0;
};

} // namespace cocos2d
