#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/RootViewController.h"
#include "platform/clients/LaunchOptions.h"
#include "platform/store/StoreService.h"
#include "platform/video/FrameSource.h"
#include "platform/video/RecorderOptions.h"
#include "platform/video/VideoOverlay.h"

namespace cocos2d {
class CCApplication;
class MainLoop;
} // namespace cocos2d
class ParseCloudStore;
namespace kitchen {
class VideoClient;
} // namespace kitchen

// The side-loaded resource root of this launch (Documents/"test"), or null. Seen only while
// the application finishes launching.
const char* getExtraResourceRoot();
// The sound kit's bank folder: "<resources>/sound_ios/", cut to 1023 bytes.
void setSoundBasePathFromResources(const std::string& resourceRoot);

// The platform shell of the game: runs the launch steps around the engine application on
// our platform layer (window and GL view come from SDL2, made by the caller), unpacks the
// side-loaded archive, configures the outside clients from settings, registers for
// notifications, and forwards the life cycle from the main loop to the director and the
// application.
//
// Launch order: willRunApplication (side-load, video recorder, cloud client, social client,
// conversion report), the engine application's launch, didRunApplication (the extra
// resource root forgotten, notification registration). None of the clients blocks it.
class AppController {
public:
    static constexpr const char* kArchiveName = "Resources.zip";
    static constexpr const char* kFolderName = "test";
    // Appended to kFolderName: where a package is unpacked before it replaces the folder.
    static constexpr const char* kUnpackingSuffix = ".unpacking";
    // Alert, badge and sound.
    static constexpr int kNotificationTypes = 7;
    static constexpr const char* kConversionValue = "15.00";

    // Seconds that uploads still waiting at exit get before they are dropped.
    static constexpr double kUploadFlushSeconds = 3.0;
    // The cloud session of the player, in the documents folder (readable by the player only).
    static constexpr const char* kCloudSessionFile = "cloud_session.json";
    // The social network's login kept between launches (readable by the player only).
    static constexpr const char* kSocialLoginFile = "social_login.json";

    explicit AppController(cocos2d::CCApplication& application, kitchen::LaunchOptions options = {});
    ~AppController();

    // Hooks the life-cycle events of the loop (focus → resign/become active, minimise →
    // background/foreground, memory warning).
    void attach(cocos2d::MainLoop& loop);

    // When the cloud is configured (cloud.* settings), puts the cloud client for the game's
    // Parse server on this loop in place of the offline one, with its object store; a
    // refused session signs the player out. Called before willRunApplication, which
    // configures it. In a window (pickIdentity) a login without an identity setting asks
    // the player for one in the in-game picker.
    void installOnlineClients(cocos2d::MainLoop& loop, bool pickIdentity = false);
    // The social network's client when a social service is set.
    void installSocialClient(cocos2d::MainLoop& loop, bool pickIdentity = false);
    // Process exit, after the application's shutdown purge: uploads still waiting get
    // kUploadFlushSeconds, then the online clients go.
    void shutdownOnlineClients();

    // The launch steps before the engine application runs: leftovers of interrupted saves
    // removed, side-load, outside clients.
    void willRunApplication();
    // The steps after the engine application has launched: the extra root is forgotten,
    // notifications registered. attach() posts it to run on the first frame.
    void didRunApplication();

    // Side-load: Documents/"Resources.zip" unpacked into Documents/"test" (replacing it) and
    // deleted. An archive that cannot be read whole (damaged, or with entries escaping the
    // folder) is refused with a warning and leaves no folder. When the folder then exists it
    // is this launch's extra resource root, searched before the built content. Returns
    // whether there is one.
    static bool extraTestResourceZip();
    static bool isSelfHostedParseServer() { return true; }
    // The desktop store's view of a pack of the store catalogue: title by amount, price and
    // currency from the pack's price text ("4.99 USD"); none for an unknown product.
    static std::optional<kitchen::StoreProduct> desktopStoreProduct(const std::string& productId);
    // The cloud server address of a cloud-save endpoint: "<endpoint>/parse/"; "" for none.
    static std::string cloudServerAddress(const std::string& endpoint);
    // The sound kit of the run: a headless run records what it would play and never opens
    // an audio device; a windowed one plays through the device (silently without one).
    static void installSoundKit(bool headless);
    static void clearExtraResourceRoot();
    // Makes the gameplay-video recorder, or null where it cannot record. The program sets
    // the FFmpeg one; the game library does not link FFmpeg, so without a factory (tests,
    // builds without FFmpeg) the launch installs no recorder.
    using RecorderFactory
        = std::function<std::unique_ptr<kitchen::VideoClient>(cocos2d::MainLoop&, kitchen::RecorderOptions)>;
    static void setRecorderFactory(RecorderFactory factory);
    // Opens a video file of the content for playing (the rewarded ad's clip); the program sets
    // the FFmpeg decoder. Without one the ad shows its poster.
    using VideoFileOpener = std::function<std::unique_ptr<kitchen::FrameSource>(const std::string& path)>;
    static void setVideoFileOpener(VideoFileOpener opener);
    // The game's look for the video client's views (its label styles and art).
    static kitchen::VideoOverlay::Look videoLook();
    // The recorder's options that do not come from the settings: the game's texts, look, level
    // names and login.
    static kitchen::RecorderOptions recorderOptions();
    // The rewarded ad's clip in the content.
    static constexpr const char* kRewardedClip = "video/rewarded.webm";

    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationDidReceiveMemoryWarning();
    void applicationDidReceiveLocalNotification();
    // An address opened into the game: the social client's if it claims it.
    bool applicationOpenURL(const std::string& url, const std::string& sourceApplication,
                            const std::string& annotation);
    // Push registration: the device's token goes to the cloud installation.
    void applicationDidRegisterForRemoteNotifications(const std::string& deviceToken);
    void applicationDidRegisterUserNotificationSettings();
    void initParseNotification(const std::string& deviceToken);

private:
    static void removeInterruptedSaves();
    void configureOutsideClients();
    // The desktop video recorder as the process's video client (when a recorder factory is
    // set and "video.recorder" is not "off").
    void installVideoClient();
    void registerForNotifications();

    cocos2d::CCApplication& m_application;
    kitchen::LaunchOptions m_options;
    cocos2d::MainLoop* m_loop = nullptr;
    RootViewController m_viewController;
    std::unique_ptr<ParseCloudStore> m_cloudStore;
    bool m_videoInstalled = false;
    // The shell calls back into this controller when a notification falls due in front.
    bool m_receivesNotifications = false;
    bool m_socialInstalled = false;
    // The desktop store runs on the loop: it goes with the controller, before the loop.
    bool m_storeInstalled = false;
    // The analytics log writes into this session's documents: it goes with the controller.
    bool m_analyticsInstalled = false;
};
