#include "app/AppController.h"

#include <filesystem>
#include <memory>
#include <optional>

#include "director/CCDirector.h"
#include "loop/MainLoop.h"
#include "platform/CCApplication.h"
#include "platform/CCFileUtils.h"
#include "platform/settings/SettingKeys.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Shell.h"
#include "platform/sound/BankSoundKit.h"
#include "platform/sound/RecordingSoundKit.h"
#include "renderer/CCTextureCache.h"
#include "support/CCZipArchive.h"

#include "core/PKGameSound.h"

using namespace cocos2d;
namespace fs = std::filesystem;

namespace {
std::optional<std::string> g_extraRoot;

// Identifiers of the outside clients; configuration, never built in.
const char* const kClientSettings[] = {
    kitchen::setting::kCloudApplicationId, kitchen::setting::kCloudClientKey, kitchen::setting::kCloudServer,
    kitchen::setting::kConversionId,       kitchen::setting::kConversionLabel, kitchen::setting::kVideoClientId,
    kitchen::setting::kVideoClientSecret,
};

std::string documentsDir()
{
    std::string dir = CCFileUtils::sharedFileUtils()->getWritablePath();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}
} // namespace

const char* getExtraResourceRoot() { return g_extraRoot ? g_extraRoot->c_str() : nullptr; }

void setSoundBasePathFromResources(const std::string& resourceRoot)
{
    // The sound base path holds at most 1023 characters; a longer one is cut.
    constexpr size_t kMaxSoundBasePath = 1023;
    std::string path = resourceRoot + "/sound_ios/";
    if (path.size() > kMaxSoundBasePath) path.resize(kMaxSoundBasePath);
    setSoundBasePath(path);
}

AppController::AppController(CCApplication& application) : m_application(application) {}

void AppController::attach(MainLoop& loop)
{
    loop.onResignActive = [this] { applicationWillResignActive(); };
    loop.onBecomeActive = [this] { applicationDidBecomeActive(); };
    loop.onEnterBackground = [this] { applicationDidEnterBackground(); };
    loop.onEnterForeground = [this] { applicationWillEnterForeground(); };
    loop.onMemoryWarning = [this] { applicationDidReceiveMemoryWarning(); };
    // Runs on the first frame, i.e. right after the application finished launching.
    loop.post([this] { didRunApplication(); });
}

void AppController::willRunApplication()
{
    extraTestResourceZip();
    // The cloud, social, conversion and video clients are offline here: their identifiers
    // are read from the settings so a connected build only has to configure them.
    kitchen::Settings& settings = kitchen::Settings::shared();
    std::string missing;
    for (const char* key : kClientSettings) {
        if (settings.get(key).empty()) missing += std::string(missing.empty() ? "" : ", ") + key;
    }
    if (!missing.empty()) CCLOG("launch: not configured (those clients stay offline): %s", missing.c_str());
}

void AppController::didRunApplication()
{
    clearExtraResourceRoot();
    // Local notifications need no registration on the desktop shell; remote ones do not exist.
}

bool AppController::extraTestResourceZip()
{
    std::string documents = documentsDir();
    g_extraRoot.reset();
    if (documents.empty()) return false;
    fs::path archive = fs::path(documents) / kArchiveName;
    fs::path folder = fs::path(documents) / kFolderName;
    std::error_code ec;
    if (fs::exists(archive, ec)) {
        fs::remove_all(folder, ec);
        if (CCZipArchive* zip = CCZipArchive::create(archive.string())) {
            zip->retain();
            // Refuses the whole archive when an entry would land outside the folder.
            if (!zip->extractAll(folder.string(), true)) CCLOG("Error unzip file %s !", archive.string().c_str());
            zip->release();
        }
        fs::remove(archive, ec);
    }
    if (fs::is_directory(folder, ec)) g_extraRoot = folder.string();
    return g_extraRoot.has_value();
}

void AppController::installSoundKit(bool headless)
{
    using namespace kitchen::sound;
    if (headless)
        SoundKit::setShared(std::make_unique<RecordingSoundKit>());
    else
        SoundKit::setShared(std::make_unique<BankSoundKit>());
}

void AppController::clearExtraResourceRoot() { g_extraRoot.reset(); }

void AppController::applicationWillResignActive() { CCDirector::sharedDirector()->pause(); }

void AppController::applicationDidBecomeActive()
{
    CCDirector::sharedDirector()->resume();
    kitchen::Shell::shared().setBadgeNumber(0);
}

void AppController::applicationDidEnterBackground() { m_application.applicationDidEnterBackground(); }

void AppController::applicationWillEnterForeground() { m_application.applicationWillEnterForeground(); }

void AppController::applicationDidReceiveMemoryWarning() { CCTextureCache::sharedTextureCache()->removeUnusedTextures(); }

void AppController::applicationDidReceiveLocalNotification() { kitchen::Shell::shared().setBadgeNumber(0); }
