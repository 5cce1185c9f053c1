#include "app/AppDelegate.h"

#include "app/AppController.h"
#include "app/PKPlatformUtils.h"
#include "base/CCLogPriority.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "cocostudio/reader/ActionManager.h"
#include "cocostudio/reader/ButtonReader.h"
#include "cocostudio/reader/GUIReader.h"
#include "cocostudio/reader/ImageViewReader.h"
#include "cocostudio/reader/LabelBMFontReader.h"
#include "cocostudio/reader/LabelReader.h"
#include "cocostudio/reader/LayoutReader.h"
#include "cocostudio/reader/LoadingBarReader.h"
#include "cocostudio/reader/ObjectFactory.h"
#include "cocostudio/reader/SceneReader.h"
#include "cocostudio/reader/TextFieldReader.h"
#include "cocostudio/reader/WidgetReader.h"
#include "core/PKArmatureFileRegistry.h"
#include "core/PKGameSound.h"
#include "core/PKGameUtils.h"
#include "core/PKKeyHandler.h"
#include "core/PKLabelFactory.h"
#include "core/PKLocalization.h"
#include "core/PKNotificationObserver.h"
#include "core/PKResourcePath.h"
#include "data/PKBarrierManager.h"
#include "data/PKCookingWareManager.h"
#include "data/PKDataManager.h"
#include "data/PKDataSync.h"
#include "data/PKEnergyManager.h"
#include "data/PKFoodManager.h"
#include "data/PKItemsManager.h"
#include "data/PKLevelDatabase.h"
#include "data/PKMapDesignDatabase.h"
#include "data/PKMaterialManager.h"
#include "data/PKRecordHooks.h"
#include "data/PKRemoteDBObject.h"
#include "data/PKRestoreManager.h"
#include "data/PKStoreManager.h"
#include "data/PKUserDBObject.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "gameplay/PKCustomerFactory.h"
#include "gameplay/PKCustomerManager.h"
#include "gameplay/PKGameHud.h"
#include "gameplay/PKGamingMode.h"
#include "gameplay/PKGamingModeServices.h"
#include "gameplay/PKGuideManager.h"
#include "online/AppPromotion.h"
#include "online/CVAds.h"
#include "online/CVAnalytics.h"
#include "online/CVEventTracker.h"
#include "online/CVIAPManager.h"
#include "online/CVPlayRecorder.h"
#include "online/CVSNSController.h"
#include "online/PKFriendListPage.h"
#include "online/PKFriendPages.h"
#include "online/PKInterfaceManager.h"
#include "online/PKLevelPlayCounter.h"
#include "online/PKNetWorkManager.h"
#include "online/PKPhotoShare.h"
#include "online/TimeStamp.h"
#include "platform/CCEGLView.h"
#include "platform/CCFileUtils.h"
#include "platform/shell/AlertOverlay.h"
#include "ui/PKLevelEndDialogs.h"
#include "ui/PKLevelEndServices.h"
#include "ui/PKLoadingAppScene.h"
#include "ui/PKLoadingMapScene.h"
#include "ui/PKPlayScreenServices.h"
#include "ui/level/PKStartDialog.h"
#include "ui/map/PKMapScene.h"
#include "ui/store/PKMarketDialog.h"
#include "ui/store/PKTransactionDialog.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {
const float kAspect4x3 = 1.3333f;
const float kAspect3x2 = 1.5f;

// The class value is one of three constants; compare with a margin all the same.
bool isClass(float value, float cls) { return value > cls - 0.01f && value < cls + 0.01f; }

const char* classFolder(float aspectClass)
{
    if (isClass(aspectClass, kAspect3x2)) return "960x640";
    if (isClass(aspectClass, kAspect4x3)) return "1024x768";
    return "1280x720";
}
} // namespace

std::string getResourceDirectory(const std::string& name)
{
    const char* root = getExtraResourceRoot();
    if (!root) return name;
    return std::string(root) + "/Resources/" + name;
}

std::vector<std::string> searchPathsForAspectClass(float aspectClass)
{
    std::string folder = classFolder(aspectClass);
    const std::vector<std::string> names {folder, folder + "/publish", "sd", "sd/uiPanels"};
    std::vector<std::string> paths;
    if (getExtraResourceRoot()) {
        for (const std::string& name : names) paths.push_back(getResourceDirectory(name));
    }
    paths.insert(paths.end(), names.begin(), names.end());
    return paths;
}

CCSize designSizeForAspectClass(float aspectClass)
{
    if (isClass(aspectClass, kAspect3x2)) return CCSizeMake(960.f, 640.f);
    if (isClass(aspectClass, kAspect4x3)) return CCSizeMake(1024.f, 768.f);
    return CCSizeMake(1280.f, 720.f);
}

AppDelegate::~AppDelegate() { shutdown(); }

bool AppDelegate::applicationDidFinishLaunching()
{
    CCDirector* director = CCDirector::sharedDirector();
    CCEGLView* view = CCEGLView::sharedEGLView();
    director->setOpenGLView(view);

    float aspectClass = getAspectRatioClass();
    CCSize design = designSizeForAspectClass(aspectClass);
    view->setDesignResolutionSize(design.width, design.height, kResolutionExactFit);
    director->setContentScaleFactor(1.0f);
    CCFileUtils::sharedFileUtils()->setSearchPaths(searchPathsForAspectClass(aspectClass));
    director->setAnimationInterval(1.0 / 60);
    CCLogInfo("launch: language %s", languageCodeForGameLanguage(getGameLanguage()));

    // Stops the process when the kit cannot start at all (no Init.bnk).
    PKGameSound::startEngine();

    // The customer types, registered before any level can seat a customer.
    PKCustomerFactory::registerCustomerTypes();
    installPlayScreenServices();
    installLevelEndDialogs();
    installFriendPages();
    PKPhotoShare::install();
    PKPlatformUtils::installAlertLook();
    PKPlatformUtils::installAlertCovering();

    // Offline both ask nothing: the clock follows the device and the feed stays empty.
    TimeStamp::getInstance()->requestServerTime();
    AppPromotion::getInstance()->fetch();

    // Purchase outcomes show in the purchase-progress dialog.
    PKTransactionDialog::installAsStoreView();
    director->runWithScene(PKLoadingAppScene::scene());

    CVAnalytics::getInstance();
    CVAds::getInstance();
    PKNetWorkManager::getInstance();
    // The records must hear a logout from the social client, which may come as it starts.
    PKNotificationObserver::getInstance()->setRecords(PKRecordHooks::observerRecords());
    CVSNSController* sns = CVSNSController::getInstance();
    if (sns->isLoggedIn()) PKDataSync::getInstance()->sync(this);

    std::string version = PKPlatformUtils::getInstance()->getAppVersion();
    if (!version.empty()) PKDataManager::getInstance()->setVersion(version.c_str());
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    CCDirector::sharedDirector()->stopAnimation();
    PKUserDBObject::saveAll();
    PKLevelDatabase::getInstance()->closeDatabase();
    PKGameSound::getInstance()->suspend();
    scheduleLocalNotifications();
    CCNotificationCenter::sharedNotificationCenter()->postNotification("app_event_become_deactive");
}

void AppDelegate::applicationWillEnterForeground()
{
    CCDirector::sharedDirector()->startAnimation();
    PKGameSound::getInstance()->wakeUp();
    CVSNSController* sns = CVSNSController::getInstance();
    if (sns->isLoggedIn()) {
        PKDataSync::getInstance()->sync(this);
        sns->refresh();
    }
    PKPlatformUtils* utils = PKPlatformUtils::getInstance();
    utils->cancelLocalNotification(kEnergyNotification);
    utils->cancelLocalNotification(kBarrierNotification);
    CCNotificationCenter::sharedNotificationCenter()->postNotification("app_event_become_active");
}

void AppDelegate::scheduleLocalNotifications()
{
    int64_t now = (int64_t)getCurrentTime();
    PKPlatformUtils* utils = PKPlatformUtils::getInstance();

    PKEnergyManager* energy = PKEnergyManager::getInstance();
    if (energy->getEnergy() <= 4) {
        int64_t left = (int64_t)energy->getFullTime() - now;
        if (left > energy->getSecondsPerPoint()) {
            utils->cancelLocalNotification(kEnergyNotification);
            utils->scheduleLocalNotification(getLocalizedString("noti_energy_recovered"), kEnergyNotification,
                                             (double)left);
        }
    }

    int barrierLeft = PKBarrierManager::getInstance()->getSecondsForNotification();
    if (barrierLeft >= 11) {
        utils->cancelLocalNotification(kBarrierNotification);
        utils->scheduleLocalNotification(getLocalizedString("noti_barrier_remove"), kBarrierNotification,
                                         (double)barrierLeft);
    }
}

void AppDelegate::showSyncCompleteAlert()
{
    PKPlatformUtils::getInstance()->showAlert(getLocalizedString("sync_complete_alert_title"),
                                              getLocalizedString("sync_complete_alert_msg"),
                                              getLocalizedString("Continue"), nullptr, nullptr, nullptr);
}

void AppDelegate::onDataSyncSuccess(bool remoteApplied)
{
    if (remoteApplied) {
        showSyncCompleteAlert();
        PKMapScene::refreshRunningMap();
    }
    PKRestoreManager::getInstance()->checkRestore(this);
}

void AppDelegate::onRestoreFetched(bool found)
{
    if (found) PKRestoreManager::getInstance()->confirmRestore(this);
}

void AppDelegate::onRestoreApplied()
{
    showSyncCompleteAlert();
    PKUserDBObject::saveAll();
    PKMapScene::refreshRunningMap();
}

void AppDelegate::shutdown()
{
    if (m_shutDown) return;
    m_shutDown = true;

    // The scenes go first: their nodes reach the game's services (guides, sound, records) as
    // they are destroyed, so those must still be up.
    if (CCDirector::hasSharedDirector()) CCDirector::sharedDirector()->releaseScenes();
    purgeServices();
}

void AppDelegate::purgeServices()
{
    // Engine parts. The registry of armature files goes with the armature data, or it would
    // name files the next session never loaded.
    PKArmatureFileRegistry::unloadAll();
    CCArmatureDataManager::purge();
    SceneReader::purge();
    ActionManager::purge();
    GUIReader::purge();
    ObjectFactory::getInstance();
    ObjectFactory::destroyInstance();
    LabelReader::purge();
    ButtonReader::purge();
    ImageViewReader::purge();
    LoadingBarReader::purge();
    LayoutReader::purge();
    LabelBMFontReader::purge();
    WidgetReader::purge();
    TextFieldReader::purge();

    // Content and game data.
    PKMapDesignDatabase::purge();
    PKNetWorkManager::purge();
    PKLevelPlayCounter::purge();
    PKStoreManager::purge();
    PKDataManager::purge();
    PKLevelDatabase::purge();
    PKCustomerManager::purge();
    PKFoodManager::purge();
    PKCookingWareManager::purge();
    PKMaterialManager::purge();
    PKItemsManager::purge();
    PKResourcePath::purge();
    purgeLocalizedStrings();
    PKLabelFactory::resetFont();
    // Read from the session's content, which a side-loaded package may change.
    PKGamingMode::clearItemPositions();

    // Outside services.
    CVPlayRecorder::purge();
    CVSNSController::purge();
    PKPlatformUtils::purge();
    CVAds::purge();
    CVAnalytics::purge();
    CVEventTracker::purge();
    CVIAPManager::purge();

    // The services around the records.
    PKEnergyManager::purge();
    PKBarrierManager::purge();
    PKDataSync::purge();
    PKNotificationObserver::purge();
    PKGuideManager::purge();
    PKInterfaceManager::purge();
    PKTransactionDialog::purge();
    PKKeyHandler::purge();
    PKRestoreManager::purge();

    PKGameSound::purge();
    AppPromotion::purge();
    TimeStamp::purge();

    // What the launch installed: the play screen's and the level end's dialogs, pages and
    // share, the friends' page of the level spread, the purchase view and the alerts' look.
    // A session after this one installs its own; until then each behaves as when offline.
    PKGameHud::setCreator(nullptr);
    PKGamingModeServices::shared() = PKGamingModeServices();
    PKLevelEndServices::shared() = PKLevelEndServices();
    PKPhotoShare::purge();
    PKStartDialog::setFriendsPageMaker(nullptr);
    PKStoreManager::setTransactionView(nullptr);
    kitchen::AlertOverlay::setLook({});
    kitchen::AlertOverlay::setCovering(nullptr);
    // The run's own state: the map's level and title panel, the friends' records asked for,
    // the textures dropped on the first way to the map, the market's scroll.
    PKMapScene::resetRun();
    PKLoadingMapScene::resetRun();
    PKMarketDialog::setScrollOffset(0.f);
    // Measured on the session's screen class.
    PKFriendListPage::resetCellSize();

    // The records last, written before they go: a service purged above may still read or
    // write one, which would otherwise bring it back with this session's data for the next.
    PKUserDBObject::purgeAll();
    PKRemoteDBObject::purgeAll();
}
