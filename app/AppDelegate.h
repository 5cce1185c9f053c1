#pragma once

#include <string>
#include <vector>

#include "base/CCGeometry.h"
#include "data/PKDataSyncDelegate.h"
#include "data/PKRestoreManagerDelegate.h"
#include "platform/CCApplication.h"

// The name under the side-loaded resource root's "Resources/" folder when there is one,
// else the name itself.
std::string getResourceDirectory(const std::string& name);

// The search names of a screen class (the value of getAspectRatioClass), "sd/uiPanels"
// last. With a side-loaded resource root, first every name under that root
// (getResourceDirectory), then the plain names again: the package overrides the built
// content file by file and whatever it does not hold comes from the built content. Also the
// class's design size.
std::vector<std::string> searchPathsForAspectClass(float aspectClass);
cocos2d::CCSize designSizeForAspectClass(float aspectClass);

// The game's engine application: chooses the screen class, search paths and design size,
// starts the sound kit and the services, runs the start-up loading scene, saves and
// schedules the local notifications when the game goes to the background, follows a cloud
// synchronisation with the restore check, and purges every long-lived service in a fixed
// order at shutdown.
class AppDelegate : public cocos2d::CCApplication, public PKDataSyncDelegate, public PKRestoreManagerDelegate {
public:
    static constexpr const char* kEnergyNotification = "energyfull";
    static constexpr const char* kBarrierNotification = "barrier";

    AppDelegate() = default;
    // Runs the shutdown purge when shutdown() has not.
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    void scheduleLocalNotifications();

    void onDataSyncSuccess(bool remoteApplied) override;
    void onDataSyncFailed() override {}
    void onRestoreFetched(bool found) override;
    void onRestoreApplied() override;

    // The shutdown purge (once): every record written, every service gone. Call it after the
    // main loop ends and before the engine session is taken down.
    void shutdown();
    bool hasShutDown() const { return m_shutDown; }
    // What shutdown() does once the scenes are gone: every record written, every service and
    // cache of the session dropped. A headless test ends its session with it too, so that the
    // next test starts as a fresh launch whatever ran before it.
    static void purgeServices();

private:
    // The one-button "records were replaced" alert (no answer expected).
    static void showSyncCompleteAlert();

    bool m_shutDown = false;
};
