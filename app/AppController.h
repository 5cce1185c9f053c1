#pragma once

#include <string>

namespace cocos2d {
class CCApplication;
class MainLoop;
} // namespace cocos2d

// The side-loaded resource root of this launch (Documents/"test"), or null. Seen only while
// the application finishes launching.
const char* getExtraResourceRoot();
// The sound kit's bank folder: "<resources>/sound_ios/", cut to 1023 bytes.
void setSoundBasePathFromResources(const std::string& resourceRoot);

// The platform shell of the game: runs the launch steps around the engine application on
// our platform layer (window and GL view come from SDL2, made by the caller), unpacks the
// side-loaded archive, configures the outside clients from settings, and forwards the life
// cycle from the main loop to the director and the application.
class AppController {
public:
    static constexpr const char* kArchiveName = "Resources.zip";
    static constexpr const char* kFolderName = "test";

    explicit AppController(cocos2d::CCApplication& application);

    // Hooks the life-cycle events of the loop (focus → resign/become active, minimise →
    // background/foreground, memory warning).
    void attach(cocos2d::MainLoop& loop);

    // The launch steps before the engine application runs: side-load, outside clients.
    void willRunApplication();
    // The steps after the engine application has launched: the extra root is forgotten,
    // notifications registered. attach() posts it to run on the first frame.
    void didRunApplication();

    // Side-load: Documents/"Resources.zip" unpacked into Documents/"test" (replacing it) and
    // deleted; an archive with entries escaping the folder is refused. When the folder then
    // exists it is this launch's extra resource root. Returns whether there is one.
    static bool extraTestResourceZip();
    static bool isSelfHostedParseServer() { return true; }
    // The sound kit of the run: a headless run records what it would play and never opens
    // an audio device; a windowed one plays through the device (silently without one).
    static void installSoundKit(bool headless);
    static void clearExtraResourceRoot();

    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationDidReceiveMemoryWarning();
    void applicationDidReceiveLocalNotification();

private:
    cocos2d::CCApplication& m_application;
};
