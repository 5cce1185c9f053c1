/*
 * Wires the game to its platform: clients are built from settings, placed in process-wide slots,
 * started, and taken out again at exit. The order of calls matters. installOnlineClients fills the
 * social and cloud slots, attach supplies the loop, and willRunApplication then configures
 * whatever the slots hold; without a loop the video recorder, store and ads are skipped. The
 * m_...Installed flags and m_cloudStore record what this controller put in place, so that teardown
 * leaves a client installed by someone else alone. The side-loaded root lives in a file-level
 * variable from willRunApplication until the first frame, and AppDelegate builds its search paths
 * from it in between.
 */
#include "app/AppController.h"
#include "app/WritableFolders.h"
#include "base/CCLogPriority.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "director/CCDirector.h"
#include "loop/Clock.h"
#include "loop/MainLoop.h"
#include "platform/CCApplication.h"
#include "platform/CCFileUtils.h"
#include "platform/ads/DesktopAds.h"
#include "platform/clients/CloudClient.h"
#include "platform/clients/ConversionTracker.h"
#include "platform/clients/HttpSocialClient.h"
#include "platform/clients/SocialClient.h"
#include "platform/settings/SettingKeys.h"
#include "platform/settings/Settings.h"
#include "platform/shell/CacheFolder.h"
#include "platform/shell/Shell.h"
#include "platform/sound/BankSoundKit.h"
#include "platform/sound/RecordingSoundKit.h"
#include "platform/store/DesktopStore.h"
#include "platform/video/VideoClient.h"
#include "renderer/CCTextureCache.h"
#include "support/CCZipArchive.h"

#include "core/PKGameSound.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "data/PKLevelData.h"
#include "data/PKShopGoodInfo.h"
#include "data/PKStoreManager.h"
#include "data/PKUserDBObject.h"
#include "online/CVAds.h"
#include "online/CVAnalyticsLogClient.h"
#include "online/CVPlayRecorder.h"
#include "online/CVSNSController.h"
#include "online/CloudObjectStore.h"
#include "online/PKFriendListPage.h"
#include "online/PKWindowIdentityPicker.h"
#include "online/ParseCloudStore.h"
#include "platform/cloud/ParseClient.h"
#include "platform/net/ServiceAddress.h"

using namespace cocos2d;
namespace fs = std::filesystem;

namespace {
// Set by extraTestResourceZip and emptied by clearExtraResourceRoot. An empty optional means that
// the launch uses the built content alone.
std::optional<std::string> g_extraRoot;

// Identifiers of the outside clients; configuration, never built in.
const char* const kClientSettings[] = {
    kitchen::setting::kCloudApplicationId, kitchen::setting::kCloudClientKey,  kitchen::setting::kCloudServer,
    kitchen::setting::kConversionId,       kitchen::setting::kConversionLabel, kitchen::setting::kVideoClientId,
    kitchen::setting::kVideoClientSecret,
};

// The writable path without trailing slashes, so that callers can append "/" and a file name.
// "/a/b/" becomes "/a/b", while a lone "/" stays as it is; the size test also keeps back() off an
// empty string.
std::string documentsDir()
{
    std::string dir = CCFileUtils::sharedFileUtils()->getWritablePath();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}
} // namespace

// The pointer belongs to g_extraRoot and dangles once the root is reset or replaced, so callers
// copy the text, as getResourceDirectory does.
const char* getExtraResourceRoot() { return g_extraRoot ? g_extraRoot->c_str() : nullptr; }

void setSoundBasePathFromResources(const std::string& resourceRoot)
{
    // The sound base path holds at most 1023 characters; a longer one is cut.
    constexpr size_t kMaxSoundBasePath = 1023;
    // The suffix is 11 characters long. A root of 1020 characters therefore gives 1031, and the
    // cut to 1023 leaves a path ending in "/so".
    std::string path = resourceRoot + "/sound_ios/";
    if (path.size() > kMaxSoundBasePath) path.resize(kMaxSoundBasePath);
    setSoundBasePath(path);
}

AppController::AppController(CCApplication& application, kitchen::LaunchOptions options) :
    m_application(application), m_options(std::move(options))
{
}

// Takes out of the shared slots what would otherwise outlive this object. If shutdownOnlineClients
// has already run, calling it again here finds its flags and store cleared and does nothing.
AppController::~AppController()
{
    // The handler captures this controller, so it must not stay in the shell after the controller
    // is gone.
    if (m_receivesNotifications) kitchen::Shell::shared().setNotificationReceivedHandler(nullptr);
    shutdownOnlineClients();
    if (m_storeInstalled) kitchen::StoreService::setShared(nullptr);
    if (m_analyticsInstalled) CVAnalytics::installClient(nullptr);
}

// Normalises the endpoint and appends the Parse path. An empty endpoint gives "" silently, because
// having no cloud is a normal setup; a non-empty one that normalises to nothing is logged first,
// so that a wrong setting can be noticed.
std::string AppController::cloudServerAddress(const std::string& endpoint)
{
    std::string base = kitchen::ServiceAddress::normalise(endpoint);
    if (base.empty()) {
        if (!endpoint.empty())
            CCLOG("launch: the cloud address '%s' is refused (https only, or this machine)", endpoint.c_str());
        return "";
    }
    return base + "/parse/";
}

void AppController::installOnlineClients(MainLoop& loop, bool pickIdentity)
{
    kitchen::Settings& settings = kitchen::Settings::shared();
    // Comes before the cloud check, so a social service works even when the cloud settings are
    // incomplete.
    installSocialClient(loop, pickIdentity);
    kitchen::CloudClientConfiguration cloud {settings.get(kitchen::setting::kCloudApplicationId),
                                             settings.get(kitchen::setting::kCloudClientKey),
                                             cloudServerAddress(settings.get(kitchen::setting::kCloudServer))};
    // The configuration is built here just to decide whether a client is worth installing.
    // configureOutsideClients reads the settings again and passes them to initialize.
    if (!cloud.isComplete()) return;
    auto client = std::make_unique<kitchen::ParseClient>(loop, documentsDir() + "/" + kCloudSessionFile);
    client->setSessionEndedHandler([] { CVSNSController::getInstance()->onCloudSessionEnded(); });
    // The store is given a reference to the client object, so it has to be made before the pointer
    // is moved away below. The move hands over ownership and leaves the object at the same
    // address, so the reference still holds.
    m_cloudStore = std::make_unique<ParseCloudStore>(*client);
    kitchen::CloudClient::setShared(std::move(client));
    // The slot gets a plain pointer; m_cloudStore keeps the ownership, and shutdownOnlineClients
    // must clear the slot before it resets the store.
    CloudObjectStore::setShared(m_cloudStore.get());
}

void AppController::installSocialClient(MainLoop& loop, bool pickIdentity)
{
    kitchen::Settings& settings = kitchen::Settings::shared();
    std::string address = settings.get(kitchen::setting::kSocialService);
    // With no address, or with a client that reports itself unconfigured below, the social client
    // already in the slot stays.
    if (address.empty()) return;
    auto client = std::make_unique<kitchen::HttpSocialClient>(loop, address, documentsDir() + "/" + kSocialLoginFile);
    if (!client->isConfigured()) return;
    std::string identity = settings.get(kitchen::setting::kSocialLoginId);
    // A malformed identity is not fatal: it is logged and the client is still installed, as if no
    // identity had been set.
    if (!identity.empty() && !client->setLoginIdentity(identity))
        CCLOG("launch: the social identity '%s' is malformed and is ignored", identity.c_str());
    if (pickIdentity) client->setIdentityPicker(std::make_unique<PKWindowIdentityPicker>());
    kitchen::SocialClient::setShared(std::move(client));
    m_socialInstalled = true;
}

// Each part is undone once and its marker cleared, so the method can be called at exit and again
// from the destructor.
void AppController::shutdownOnlineClients()
{
    if (m_videoInstalled) {
        // The front's bridge uses the client: it goes first.
        CVPlayRecorder::purge();
        kitchen::VideoClient::setShared(nullptr);
        m_videoInstalled = false;
    }
    if (m_socialInstalled) {
        kitchen::SocialClient::setShared(nullptr);
        m_socialInstalled = false;
    }
    // m_cloudStore doubles as the flag for the cloud client: the two are installed together, so
    // without a store there is no cloud client of ours to shut down.
    if (!m_cloudStore) return;
    // Someone may have put another store in the slot since; that one is left there.
    if (CloudObjectStore::shared() == m_cloudStore.get()) CloudObjectStore::setShared(nullptr);
    // The flush has to come before the slot is cleared, since clearing it gives up the client that
    // still holds the waiting uploads.
    kitchen::CloudClient::shared().shutdown(kUploadFlushSeconds);
    kitchen::CloudClient::setShared(nullptr);
    m_cloudStore.reset();
}

void AppController::attach(MainLoop& loop)
{
    // Kept for willRunApplication, whose video, store and ads steps need it; attach therefore has
    // to come first. The callbacks below capture this controller, which must still exist whenever
    // the loop fires one.
    m_loop = &loop;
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
    // Has to stay first: the later steps open files in the documents folder, and a temporary file
    // found after that could belong to a save in progress.
    removeInterruptedSaves();
    extraTestResourceZip();
    // Precedes the first use of CVPlayRecorder here, because that front works through the
    // installed video client.
    installVideoClient();
    CVPlayRecorder::getInstance()->setParentViewController(&m_viewController);
    configureOutsideClients();
}

void AppController::removeInterruptedSaves()
{
    // A kill during a save leaves its temporary file; nothing writes yet at this point.
    WritableFolders::removeInterruptedSaves();
}

namespace {
// Holds the factory in a function-local static, built on first use, so it can be set at any time
// without depending on the order of static initialisation. It is an empty function until
// setRecorderFactory fills it.
AppController::RecorderFactory& recorderFactory()
{
    static AppController::RecorderFactory factory;
    return factory;
}
} // namespace

// Takes effect at the next installVideoClient, so the program has to call it before
// willRunApplication.
void AppController::setRecorderFactory(RecorderFactory factory) { recorderFactory() = std::move(factory); }

namespace {
AppController::VideoFileOpener& videoFileOpener()
{
    static AppController::VideoFileOpener opener;
    return opener;
}
} // namespace

void AppController::setVideoFileOpener(VideoFileOpener opener) { videoFileOpener() = std::move(opener); }

// Gathers callbacks rather than finished texts, so each caption is looked up when the recorder
// asks for it and follows the language in use at that moment.
kitchen::RecorderOptions AppController::recorderOptions()
{
    kitchen::RecorderOptions options;
    options.texts = [](const char* key) { return std::string(getLocalizedString(key)); };
    options.textWithNumber = [](const char* key, int number) { return getLocalizedStringWithNumber(key, number); };
    options.buttonSheet = "PublicRes.plist";
    options.closeButtonFrame = "btnRed_n.png";
    options.look = videoLook();
    // Level 0 is the demo level and takes the demo title; every other number is titled as a
    // fixed-time level.
    options.levelTitle = [](int level) {
        return PKLevelData::titleText("start_title_level", level,
                                      level == 0 ? PKLevelData::kTypeDemo : PKLevelData::kTypeFixedTime);
    };
    options.logIn = [] { PKFriendListPage::openConnect(nullptr); };
    return options;
}

kitchen::VideoOverlay::Look AppController::videoLook()
{
    // The replay and the community are one of the game's boards: its labels and its art.
    kitchen::VideoOverlay::Look look;
    // The Content case leaves the switch for the return below it, which also catches a value
    // outside the enumeration, so every path yields a label.
    look.makeLabel = [](const std::string& text, float size, kitchen::VideoOverlay::LabelKind kind) {
        using Kind = kitchen::VideoOverlay::LabelKind;
        switch (kind) {
        case Kind::Title: return PKLabelFactory::createTitleLabel(text.c_str(), size);
        case Kind::Button: return PKLabelFactory::createButtonLabel(text.c_str(), size);
        case Kind::Highlight: return PKLabelFactory::createHighlightLabel(text.c_str(), size);
        case Kind::Content: break;
        }
        return PKLabelFactory::createContentLabel(text.c_str(), size);
    };
    // Fits the caption around the middle of the face: a face of 200 by 80 gives the point (100,
    // 40).
    look.fitCaption = [](CCLabelTTF* caption, const CCSize& face) {
        PKLabelFit::fitOnFace(caption, face, ccp(face.width / 2, face.height / 2), false);
    };
    look.faceWidth = [](CCLabelTTF* caption, const CCSize& face) { return PKLabelFit::faceWidthFor(caption, face); };
    look.fitTitle = [](CCLabelTTF* title, const CCNode* ribbon) { PKLabelFit::fitToRibbon(title, ribbon); };
    look.board = "dialogBoard6.png";
    look.ribbon = "titleRibbon.png";
    look.button = "btnGreen_n.png";
    look.otherButton = "btnBlue_n.png";
    look.idleButton = "btnGrey_n.png";
    look.card = "goodBoardBase.png";
    look.starOn = "star_light.png";
    look.starOff = "star_unlight.png";
    look.playSign = "playBtn.png";
    look.fitText = [](CCLabelTTF* text, const CCRect& room) { PKLabelFit::setTextInto(text, room); };
    look.boardRoom = [](const CCSize& board) { return PKLabelFit::boardRoom(board); };
    return look;
}

// Leaves quietly when any condition is not met. m_videoInstalled is set at the very end, so
// shutdownOnlineClients removes the client only if it was installed here.
void AppController::installVideoClient()
{
    // A client installed before the launch (tests) stays.
    if (!m_loop || kitchen::VideoClient::shared() || !recorderFactory()) return;
    kitchen::Settings& settings = kitchen::Settings::shared();
    // Just the exact text "off" disables the recorder; an empty or any other value lets it
    // continue.
    if (settings.get(kitchen::setting::kVideoRecorder) == "off") return;
    kitchen::RecorderOptions options = recorderOptions();
    options.documents = documentsDir();
    // A bound the player did not mean (a typing mistake) must not delete recordings.
    options.maxRecordings = (int)settings.getNumber(kitchen::setting::kVideoMaxRecordings);
    // The cast comes before the multiplications so that they run in 64 bits: 4096 megabytes are
    // 4294967296 bytes, one more than 32 bits can hold.
    options.maxBytes = (uint64_t)settings.getNumber(kitchen::setting::kVideoMaxMegabytes) * 1024 * 1024;
    // A headless run's frames are virtual: a complete recording matters more than its pace.
    options.waitForEncoder = m_loop->isHeadless();
    std::string service = settings.get(kitchen::setting::kVideoService);
    options.serviceAddress = kitchen::ServiceAddress::normalise(service);
    // A refused address does not stop the installation; the recorder is still made, with an empty
    // service address.
    if (!service.empty() && options.serviceAddress.empty())
        CCLOG("launch: the video service address '%s' is refused (https only, or this machine)", service.c_str());
    // Evaluated at each call, so it sees a login, a logout or a replaced client. When the shared
    // social client is not the HTTP one, the cast gives null and the token is empty.
    options.accessToken = [] {
        auto* social = dynamic_cast<kitchen::HttpSocialClient*>(&kitchen::SocialClient::shared());
        return social ? social->accessToken() : std::string();
    };
    // The first pair of parentheses fetches the stored factory and the second calls it. The
    // options are moved in, so nothing below may read them.
    std::unique_ptr<kitchen::VideoClient> client = recorderFactory()(*m_loop, std::move(options));
    if (!client) return;
    kitchen::VideoClient::setShared(std::move(client));
    m_videoInstalled = true;
}

// Works on the clients currently in the shared slots, so installOnlineClients must have run before
// it. The store, ads and analytics clients are created here as well.
void AppController::configureOutsideClients()
{
    kitchen::Settings& settings = kitchen::Settings::shared();
    std::string missing;
    for (const char* key : kClientSettings) {
        // Collects the names of the empty settings, not their values, with ", " before each name
        // but the first: two missing keys read "a, b".
        if (settings.get(key).empty()) missing += std::string(missing.empty() ? "" : ", ") + key;
    }
    if (!missing.empty())
        cocos2d::CCLogInfo("launch: not configured (those clients stay offline): %s", missing.c_str());

    kitchen::CloudClientConfiguration cloud;
    cloud.applicationId = settings.get(kitchen::setting::kCloudApplicationId);
    cloud.clientKey = settings.get(kitchen::setting::kCloudClientKey);
    // isSelfHostedParseServer returns true, so the server is always filled in; it is "" when the
    // setting is empty or refused.
    if (isSelfHostedParseServer()) cloud.server = cloudServerAddress(settings.get(kitchen::setting::kCloudServer));
    kitchen::CloudClient& cloudClient = kitchen::CloudClient::shared();
    cloudClient.initialize(cloud);
    cloudClient.enableRevocableSessionInBackground();

    // The social client gets the launch options before the cloud's social login is set up with the
    // same ones.
    kitchen::SocialClient::shared().didFinishLaunching(m_options);
    cloudClient.initializeSocialLogin(m_options);

    if (m_loop) {
        kitchen::DesktopStore::Options storeOptions;
        storeOptions.outcome
            = kitchen::DesktopStore::outcomeFromSetting(settings.get(kitchen::setting::kStoreDesktopOutcome));
        // The store is given the product lookup as a function, so it reads the catalogue when it
        // asks for a product and not during the launch.
        kitchen::StoreService::setShared(std::make_unique<kitchen::DesktopStore>(
            *m_loop, documentsDir() + "/DesktopStore.txt", &AppController::desktopStoreProduct,
            [](const char* key) { return std::string(getLocalizedString(key)); }, storeOptions));
        m_storeInstalled = true;
    }

    if (m_loop) {
        kitchen::DesktopAds::Options adOptions;
        adOptions.bannerUnit = settings.get(kitchen::setting::kAdsBannerUnit);
        adOptions.interstitialUnit = settings.get(kitchen::setting::kAdsInterstitialUnit);
        adOptions.videoUnit = settings.get(kitchen::setting::kAdsVideoUnit);
        adOptions.buttonSheet = "PublicRes.plist";
        adOptions.closeButtonFrame = "btnRed_n.png";
        // Whether there is an opener is decided now, so it has to be set before the launch steps.
        // The callback fetches the opener afresh for each clip and returns null when the clip is
        // not in the content.
        if (videoFileOpener())
            adOptions.openVideoClip = []() -> std::unique_ptr<kitchen::FrameSource> {
                std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(kRewardedClip);
                return CCFileUtils::sharedFileUtils()->isFileExist(path) ? videoFileOpener()(path) : nullptr;
            };
        // The game's sound is suspended while the video covers the screen. The two callbacks form
        // a pair: without the second, the sound would stay suspended.
        adOptions.onVideoCoverStart = [] { PKGameSound::getInstance()->suspend(); };
        adOptions.onVideoCoverEnd = [] { PKGameSound::getInstance()->wakeUp(); };
        // Ownership goes to CVAds. No flag is kept for it here; AppDelegate's shutdown purges
        // CVAds together with the other services.
        CVAds::getInstance()->setService(std::make_unique<kitchen::DesktopAds>(
            *m_loop, [](const char* key) { return std::string(getLocalizedString(key)); }, std::move(adOptions)));
    }

    kitchen::AnalyticsLog::Options analytics;
    analytics.path = documentsDir() + "/Analytics.jsonl";
    analytics.maxBytes = static_cast<size_t>(settings.getNumber(kitchen::setting::kAnalyticsMaxBytes));
    // Asks the application's clock for each entry instead of the system time, so entries follow
    // the clock the game runs on. Without an application or a clock the time is 0.
    analytics.now = [] {
        CCApplication* app = CCApplication::sharedApplication();
        cocos2d::Clock* clock = app ? app->getClock() : nullptr;
        return clock ? clock->wallTime() : 0.0;
    };
    analytics.userId = [] {
        // The id can be null, which std::string must not be built from; it is then logged as an
        // empty text.
        const char* id = CVSNSController::getInstance()->getUserId();
        return std::string(id ? id : "");
    };
    CVAnalytics::installClient(std::make_unique<CVAnalyticsLogClient>(std::move(analytics)));
    m_analyticsInstalled = true;

    std::string conversionId = settings.get(kitchen::setting::kConversionId);
    kitchen::ConversionTracker& tracker = kitchen::ConversionTracker::shared();
    tracker.enableAutomatedUsageReporting(conversionId);
    tracker.reportConversion(conversionId, settings.get(kitchen::setting::kConversionLabel), kConversionValue, false);
}

// Looks the pack up by its in-app purchase id and splits its price text. The lookup result is a
// borrowed pointer, null for an id that is not in the catalogue.
std::optional<kitchen::StoreProduct> AppController::desktopStoreProduct(const std::string& productId)
{
    const PKShopGoodInfo* pack = PKStoreManager::getInstance()->getShopGoodByIapId(productId);
    if (!pack) return std::nullopt;
    kitchen::StoreProduct product;
    product.id = pack->IAP_ID;
    bool gems = pack->type == PKShopGoodInfo::kTypeGem;
    product.title = getLocalizedStringWithNumber(gems ? "store_gems_title" : "store_coins_title", pack->crtBuyNum);
    product.description = product.title;
    product.price = PKStoreManager::leadingPrice(pack->crtPrice);
    // Splits at the last blank: in "4.99 USD" it is at index 4, so the currency is the text from
    // index 5, "USD". A price without a blank gets an empty currency code.
    size_t blank = pack->crtPrice.find_last_of(' ');
    product.currencyCode = blank == std::string::npos ? "" : pack->crtPrice.substr(blank + 1);
    // The desktop store writes its prices as the player's language does.
    product.priceLocale = localeForGameLanguage(getGameLanguage());
    return product;
}

void AppController::didRunApplication()
{
    // The search paths were built during the engine's launch and hold their own copies of the
    // root, so side-loaded content is still found after this.
    clearExtraResourceRoot();
    registerForNotifications();
}

void AppController::registerForNotifications()
{
    kitchen::Shell& shell = kitchen::Shell::shared();
    // The flag set below tells the destructor that this handler, which captures the controller,
    // has to be taken back.
    shell.setNotificationReceivedHandler(
        [this](const kitchen::LocalNotification&) { applicationDidReceiveLocalNotification(); });
    m_receivesNotifications = true;
    // Two ways to register, depending on what the shell offers: user settings and remote
    // notifications separately, or a single call that carries the notification types.
    if (shell.hasUserNotificationSettings()) {
        shell.registerUserNotificationSettings(kNotificationTypes);
        shell.registerForRemoteNotifications();
        shell.setMinimumBackgroundFetchInterval();
    } else {
        shell.registerForRemoteNotificationTypes(kNotificationTypes);
    }
}

// Decides this launch's extra root in three steps: clear leftovers, unpack and swap in a waiting
// archive, then check whether the folder exists. A folder from an earlier launch therefore counts
// even when there is no new archive.
bool AppController::extraTestResourceZip()
{
    std::string documents = documentsDir();
    g_extraRoot.reset();
    // With an empty base the paths below would be relative, and the removals would hit a "test"
    // folder in the current directory.
    if (documents.empty()) return false;
    fs::path archive = fs::path(documents) / kArchiveName;
    fs::path folder = fs::path(documents) / kFolderName;
    // The package is unpacked here and becomes the folder only once all of it is there, so a
    // package that cannot be read (or a kill while unpacking) never leaves half of one.
    fs::path unpacking = fs::path(documents) / (std::string(kFolderName) + kUnpackingSuffix);
    // Shared by the calls below so that they report errors here instead of throwing. Each call
    // overwrites it, so a result has to be read before the next call.
    std::error_code ec;
    // A kill during an earlier unpacking may have left files here, which would otherwise be mixed
    // into the new package.
    fs::remove_all(unpacking, ec);
    if (fs::exists(archive, ec)) {
        // The old folder goes before the archive is judged, so a refused package leads to the
        // built content and not to the previous package. It also clears the way for the rename,
        // which fails on a folder that is not empty.
        fs::remove_all(folder, ec);
        // Refuses the whole archive when an entry would land outside the folder or when it
        // unpacks to more than the limits allow (its entry count is judged on opening).
        CCZipArchive zip;
        bool unpacked = zip.initWithFile(archive.string()) && zip.extractAll(unpacking.string(), true);
        if (!unpacked) CCLOG("Error unzip file %s !", archive.string().c_str());
        // Stays empty unless a limit caused the refusal; the branches below use it to choose
        // between the two messages.
        std::string limit = zip.wasRefusedForLimit() ? zip.getLastError() : "";
        if (unpacked) {
            // The folder appears in one step, already complete. If the rename fails, ec stays set
            // and the branch below discards the unpacked files.
            fs::rename(unpacking, folder, ec);
            if (ec) CCLOG("side-load: the package cannot be put in place: %s", ec.message().c_str());
        }
        if (!limit.empty()) {
            // A sound archive that is too large: say which limit, never that it is broken.
            CCLOG("side-load: the package %s is refused (%s); the built content is used", archive.string().c_str(),
                  limit.c_str());
            fs::remove_all(unpacking, ec);
        } else if (!unpacked || ec) {
            CCLOG("side-load: the package %s cannot be read and is refused; the built content is used",
                  archive.string().c_str());
            fs::remove_all(unpacking, ec);
        }
        // Deleted last, and whether or not it was accepted. A kill before this point leaves the
        // archive for the next launch to start over, while a refused one is not tried again.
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

// Pointers obtained earlier from getExtraResourceRoot are invalid after this.
void AppController::clearExtraResourceRoot() { g_extraRoot.reset(); }

void AppController::applicationWillResignActive() { CCDirector::sharedDirector()->pause(); }

void AppController::applicationDidBecomeActive()
{
    kitchen::SocialClient::shared().activateApp();
    CCDirector::sharedDirector()->resume();
    kitchen::Shell::shared().setBadgeNumber(0);
}

// The application goes first: its handler schedules the local notifications, and this happens
// before the shell is told that it is in the background. applicationWillEnterForeground reverses
// the order, so the shell is back in front when the application cancels them.
void AppController::applicationDidEnterBackground()
{
    m_application.applicationDidEnterBackground();
    kitchen::Shell::shared().setInBackground(true);
}

void AppController::applicationWillEnterForeground()
{
    kitchen::Shell::shared().setInBackground(false);
    m_application.applicationWillEnterForeground();
}

void AppController::applicationDidReceiveMemoryWarning()
{
    CCTextureCache::sharedTextureCache()->removeUnusedTextures();
}

// The game is in front when this runs, so the player needs no badge to point at the notification.
void AppController::applicationDidReceiveLocalNotification() { kitchen::Shell::shared().setBadgeNumber(0); }

bool AppController::applicationOpenURL(const std::string& url, const std::string& sourceApplication,
                                       const std::string& annotation)
{
    return kitchen::SocialClient::shared().handleOpenURL(url, sourceApplication, annotation);
}

void AppController::applicationDidRegisterForRemoteNotifications(const std::string& deviceToken)
{
    initParseNotification(deviceToken);
}

// Second half of the registration: once the user settings are registered, remote notifications are
// asked for, which in turn can deliver a device token.
void AppController::applicationDidRegisterUserNotificationSettings()
{
    kitchen::Shell::shared().registerForRemoteNotifications();
}

void AppController::initParseNotification(const std::string& deviceToken)
{
    kitchen::CloudClient& cloud = kitchen::CloudClient::shared();
    // The installation is saved only when the client reports true for the token; otherwise no
    // request is started.
    if (cloud.setInstallationDeviceToken(deviceToken)) cloud.saveInstallationInBackground();
}
