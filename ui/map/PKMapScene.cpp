/*
 * Runs the world map screen: it loads the shared resources, hosts one map at a time, and surrounds
 * it with the money bar, edge buttons, badge, dialogs and tip guides. init creates the map and
 * queues files, while the first onEnter builds the controls, since their frames come from those
 * files. Taps reach the scene as notifications or button tags and end in a dialog or a map switch.
 * A switch asked for by button closes clouds first, replaces the map beneath them, and opens them
 * once the new map reports its entry. The map pointer may be null, so code using it checks first.
 * The current level and the title panel flag are static and outlive the scene.
 */
#include "ui/map/PKMapScene.h"
#include "base/CCLogPriority.h"

#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "actions/CCActionEase.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "app/PKPlatformUtils.h"
#include "base/CCArray.h"
#include "base/CCLogPriority.h"
#include "base/CCString.h"
#include "core/PKButtonAnim.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKGameSound.h"
#include "core/PKGameUtils.h"
#include "core/PKKeyHandler.h"
#include "core/PKLabelFactory.h"
#include "core/PKNotificationObserver.h"
#include "data/PKCookingWareManager.h"
#include "data/PKCookingWareRecord.h"
#include "data/PKDataManager.h"
#include "data/PKGuideTarget.h"
#include "data/PKLevelData.h"
#include "data/PKLevelDatabase.h"
#include "data/PKMapDesignDatabase.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "gameplay/PKGuideManager.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCScene.h"
#include "online/CVAds.h"
#include "online/CVPlayRecorder.h"
#include "online/CVSNSController.h"
#include "online/PKInterfaceManager.h"
#include "online/PKNetWorkManager.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteFrameCache.h"
#include "ui/PKMapActiveFlag.h"
#include "ui/map/PKFadeCloudLayer.h"
#include "ui/map/PKMap.h"
#include "ui/map/PKMapArmatures.h"
#include "ui/map/PKMapDialogs.h"
#include "ui/map/PKMap_Christmas.h"
#include "ui/map/PKMap_Festora.h"
#include "ui/map/PKMap_Normal.h"
#include "ui/map/PKMoneyBar.h"
#include "ui/map/PKRewardIconFlight.h"

using namespace cocos2d;

namespace {

const char* const kTapLevel = "MapEvent_tapLevel";
const char* const kTapBarrier = "MapEvent_tapBarrier";
const char* const kMapEntered = "MapEvent_entered";
const char* const kProfileReady = "cvsns_event_profile_ready";
const char* const kMessageUpdate = "nw_message_update";
const char* const kMapVideoLoaded = "cvads_video_loaded";
const char* const kMovieFinished = "moviedlg_play_finished";
const char* const kTitlePanelLeft = "MainDialog_Enter_MapScene";
const char* const kPromotionsFetched = "evt_cvws_ap_fetched";
const char* const kHideFinish = "hideFinish";
const char* const kMapBank = "map_scenes.bnk";
const char* const kMapMusic = "music_mapbg";
const char* const kSwitchArmatureFile = "effects/switchMap/switchMap.ExportJson";
const char* const kTipChristmas = "TipForChristmasMap";
const char* const kTipFestora = "TipForFestora";

// Levels whose barrier is put back, already open, when the records lost it.
constexpr int kRepairedBarriers[] = {138, 258, 348, 438};
// The barrier wait and how long ago a repaired barrier counts as reached.
constexpr uint64_t kRepairedBarrierAge = 172800 + 100;
// Sheets the scene draws from whichever map it shows: its buttons, the level book (LevelRes,
// and FriendRes for its friends page), the barrier and reward dialogs. The Christmas map's own
// sheet also dresses its book.
struct SceneSheet {
    const char* texture;
    const char* plist;
};
constexpr SceneSheet kSceneSheets[] = {{"MapRes.png", "MapRes.plist"},
                                       {"PublicRes.png", "PublicRes.plist"},
                                       {"LevelRes.png", "LevelRes.plist"},
                                       {"FriendRes.png", "FriendRes.plist"}};
// Loaded by init when the Christmas map is the one shown first, and kept in the purge after a
// switch only while that map is on screen.
constexpr SceneSheet kChristmasSheet = {"ChrisRes.png", "ChrisRes.plist"};
// The level book's star animations (both maps' dresses: small), loaded with the scene, and
// their sheets, kept like the scene's own.
constexpr const char* kStarArmatures[]
    = {"effects/levelStar/levelStar.ExportJson", "effects/levelStar_chris/levelStar_chris.ExportJson"};
// These sheets are not queued by name in init; the list exists so that releasePicturesOfMapsLeft
// can hold their textures and read their frames again.
constexpr SceneSheet kStarSheets[]
    = {{"effects/levelStar/levelStar0.png", "effects/levelStar/levelStar0.plist"},
       {"effects/levelStar_chris/levelStar_chris0.png", "effects/levelStar_chris/levelStar_chris0.plist"}};
// Compared with the main map's open level whichever map is shown: at 18 the lucky spin button is
// hidden, at 19 it appears.
constexpr int kLuckySpinFrom = 19;
constexpr float kMoneyBarMoveTime = 0.5f;
// The shelf under the money bar reaches this far below the bar; its picture's plank is the
// top kStripPlank of it (a shadow below).
constexpr float kStripBelowBar = 8.f;
// Dividing the height by this share makes the plank, not the whole picture, fill the strip. For a
// strip of 172 and a picture 96 high the scale is 172 / 86 = 2, and the remaining 20 units of
// shadow hang below.
constexpr float kStripPlank = 86.f / 96.f;
// Dialogs keep this far below the shelf (a pulsing close button stays clear of it).
constexpr float kBelowStrip = 4.f;

// Buttons and tips unlock by progress on the main map, so this ignores the map on screen.
int mainOpenLevel() { return PKDataManager::getInstance()->getOpenLevel(PKDataManager::kMapMain); }

// Notifications carry their numbers as boxed integers. For null or another type this returns false
// and leaves the value as it was, so callers must test the result before using it.
bool isBoxedInteger(CCObject* object, int* value)
{
    auto* boxed = dynamic_cast<CCInteger*>(object);
    if (boxed && value) *value = boxed->getValue();
    return boxed != nullptr;
}

} // namespace

// -1 means no level chosen yet; init then takes the open level. Being static, a choice survives
// leaving the map and coming back with a new scene.
int PKMapScene::s_currentLevel = -1;
// Cleared by the first onEnter that builds the controls, so later map scenes start without the
// title panel until resetRun sets it again.
bool PKMapScene::s_showTitlePanel = true;

// Restores what outlives a scene, including the static state of the Christmas and Festora maps, so
// the next map scene starts as on a fresh run.
void PKMapScene::resetRun()
{
    s_currentLevel = -1;
    s_showTitlePanel = true;
    setMapActive(false);
    PKMap_Christmas::resetRun();
    PKMap_Festora::resetRun();
}

// Loading starts last because init queues the files to load and the scene must already hang in its
// parent. Returns null without a parent or when init fails; otherwise the parent owns the scene,
// and kTag is how getRunningMap finds it.
PKMapScene* PKMapScene::create(CCScene* parent, CCObject* progressTarget, SEL_PKProgress progressSelector)
{
    if (!parent) return nullptr;
    auto* scene = new PKMapScene(progressTarget, progressSelector);
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    parent->addChild(scene, 0, kTag);
    scene->startLoading();
    return scene;
}

// Looks for the map among the running scene's direct children. Null when no scene runs, when there
// is no such child, or when the tag belongs to a node of another type.
PKMapScene* PKMapScene::getRunningMap()
{
    CCScene* running = CCDirector::sharedDirector()->getRunningScene();
    return running ? dynamic_cast<PKMapScene*>(running->getChildByTag(kTag)) : nullptr;
}

PKMapScene::PKMapScene(CCObject* progressTarget, SEL_PKProgress progressSelector) :
    PKAsyncLoadingLayer(progressTarget, progressSelector)
{
    m_data = PKDataManager::getInstance();
    m_db = PKMapDesignDatabase::getInstance();
}

PKMapScene::~PKMapScene()
{
    // The notification center does not retain its observers, so a registration left behind would
    // call into a deleted scene. This also covers the observers that onExit leaves in place, such
    // as those for taps and videos.
    CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    // A tip guide shown here cannot go on without its screen.
    PKGuideManager::getInstance()->forgetDelegate(this);
    unloadResources();
    PKGameSound* sound = PKGameSound::getInstance();
    // Undoes the bank loading and music registration of init.
    sound->unloadBank(kMapBank);
    sound->unregisterMusic(kMapMusic);
}

bool PKMapScene::init()
{
    if (!PKAsyncLoadingLayer::init()) return false;
    CVSNSController::getInstance()->fetchRequests();
    // The records are repaired before the map is created, so the map is built from the repaired
    // barrier.
    checkBarrierStart();
    if (s_currentLevel == -1) s_currentLevel = m_data->getOpenLevel(0);
    int type = m_data->getMapType();
    m_map = createMap(type);
    if (m_map) {
        m_map->queueResources();
        addChild(m_map, kMapZ);
    } else {
        // The scene still starts without a map; the money bar and buttons do not depend on one.
        CCLOG("PKMapScene: no map of type %d", type);
    }
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    center->addObserver(this, callfuncO_selector(PKMapScene::onTapLevel), kTapLevel, nullptr);
    center->addObserver(this, callfuncO_selector(PKMapScene::onTapBarrier), kTapBarrier, nullptr);
    center->addObserver(this, callfuncO_selector(PKMapScene::onMapEntered), kMapEntered, nullptr);
    for (const SceneSheet& sheet : kSceneSheets) addSpriteFrames(sheet.texture, sheet.plist);
    if (type == PKDataManager::kMapChristmas) addSpriteFrames(kChristmasSheet.texture, kChristmasSheet.plist);
    // The cloud cover of a map switch: read here, not in the frame the player asks for it.
    addArmature(PKFadeCloudLayer::kArmatureFile);
    addArmature("effects/rotateEffect/rotateEffect.ExportJson");
    addArmature("effects/starBomb/starBomb.ExportJson");
    for (const char* stars : kStarArmatures) addArmature(stars);
    center->addObserver(this, callfuncO_selector(PKMapScene::onProfileReady), kProfileReady, nullptr);
    center->addObserver(this, callfuncO_selector(PKMapScene::onMessageUpdate), kMessageUpdate, nullptr);
    PKGameSound* sound = PKGameSound::getInstance();
    sound->loadBank(kMapBank);
    // The registration gives the music its name here; onEnter can then start it by that name.
    sound->registerMusic(kMapMusic, 2059874193u, 2611869775u, 1213262654u, 1369663895u);
    return true;
}

PKMap* PKMapScene::createMap(int type)
{
    PKMap* map = nullptr;
    switch (type) {
    case PKDataManager::kMapFestora: map = PKMap_Festora::create(this); break;
    case PKDataManager::kMapChristmas: map = PKMap_Christmas::create(this); break;
    default: map = PKMap_Normal::create(this); break;
    }
    // The strip's height is known only after the first onEnter. The first map therefore gets its
    // inset there, while maps created by a later switch get it here.
    if (map && m_topStrip > 0.f) map->setTopInset(m_topStrip);
    return map;
}

// --- entry and exit ---------------------------------------------------------------------

CCPoint PKMapScene::moneyBarPlace() const
{
    // The bar's resting place, 10 units in from the left and from the top. With a visible height
    // of 960 and a scaled bar height of 80, y is 960 - 80 - 10 = 870. Both the scale and the bar
    // must be set before this is asked, or the height counts wrongly.
    float h = CCDirector::sharedDirector()->getVisibleSize().height;
    float barHeight = m_moneyBar ? m_moneyBar->getContentSize().height * m_moneyBar->getScaleY() : 0.f;
    return ccp(10.f, h - barHeight - 10.f);
}

float PKMapScene::getReservedBottom(bool wantsBanner) const
{
    return wantsBanner ? PKInterfaceManager::getInstance()->getBannerBand() : 0.f;
}

// Zero without a strip; with a strip of 98, dialogs keep 102 units free at the top.
float PKMapScene::getReservedTop(bool) const { return m_topStrip > 0.f ? m_topStrip + kBelowStrip : 0.f; }

// The tag does double duty: onButton uses it to tell the buttons apart and getButton to find them
// later. The button layer must already be in the scene. Null is passed on after a log line, so
// callers position a button only after checking it.
CCNode* PKMapScene::addEdgeButton(CCNode* button, int tag, float scale)
{
    if (!button) {
        CCLOG("PKMapScene: the button %d cannot be made", tag);
        return nullptr;
    }
    button->setScale(scale);
    getButtonLayer()->addChild(button, 0, tag);
    return button;
}

void PKMapScene::onEnter()
{
    // The controls are built on the first entry and stay with the scene; coming back to it skips
    // this block and goes on to the timer, keypad and music.
    if (!m_moneyBar) {
        const float s = getScreenScaleFactor();
        CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
        const float w = visible.width, h = visible.height;
        m_moneyBar = PKMoneyBar::create(this, false);
        if (m_moneyBar) {
            m_moneyBar->setScale(s);
            m_moneyBar->setPosition(moneyBarPlace());
            addChild(m_moneyBar, kMoneyBarZ);
            m_moneyBarShown = true;
        }
        // The shelf the money bar and the settings button stand on: nothing of the map (no level
        // button) is drawn or tapped under the bar, and dialogs keep below it.
        if (CCSprite* strip = m_moneyBar ? CCSprite::createWithSpriteFrameName("mapTopStrip.png") : nullptr) {
            // Measured from the top of the screen down to just below the bar. With the bar at y =
            // 870 on a height of 960, the strip is 960 - (870 - 8) = 98 high.
            m_topStrip = h - (moneyBarPlace().y - kStripBelowBar);
            // Anchored at its top left corner, the strip stretches right and down when scaled and
            // stays flush with the screen's top edge.
            strip->setAnchorPoint(ccp(0.f, 1.f));
            strip->setPosition(ccp(0.f, h));
            strip->setScaleX(w / strip->getContentSize().width);
            strip->setScaleY(m_topStrip / (strip->getContentSize().height * kStripPlank));
            addChild(strip, kButtonsZ, kTopStripTag);
            // The map was made in init, before this height was known, so it is told now.
            if (m_map) m_map->setTopInset(m_topStrip);
        }
        // Must precede the first addEdgeButton call, which puts its button into this layer.
        addChild(PKButtonLayer::create(5, true), kButtonsZ, kButtonLayerTag);
        SEL_MenuHandler onButtonSelector = menu_selector(PKMapScene::onButton);

        auto* inbox = static_cast<PKBaseButton*>(
            addEdgeButton(PKButtonImage::create("messageBtn.png", this, onButtonSelector), kInboxButton, s - 0.04f));
        if (inbox) {
            inbox->setPosition(ccp(70.f * s, h - 180.f * s));
            m_badgeBackground = CCSprite::createWithSpriteFrameName("msgNumBg.png");
            if (m_badgeBackground) {
                m_badgeBackground->setPosition(ccp(50.f, -45.f));
                inbox->addDisplayChild(m_badgeBackground, 0, -1);
            }
            m_badgeLabel = PKLabelFactory::createButtonLabel("", 34.f);
            if (m_badgeLabel) {
                m_badgeLabel->setPosition(ccp(50.f, -45.f));
                inbox->addDisplayChild(m_badgeLabel, 1, -1);
            }
            // Fills the badge from the count already known; later changes arrive through
            // onMessageUpdate.
            refreshMessageCount(PKNetWorkManager::getInstance()->getMessageCount());
        }
        int type = m_data->getMapType();
        // The same button has two jobs: on the main map it opens the title panel, on the other
        // maps it leads back to the main one.
        const char* menuFrame = type == PKDataManager::kMapMain ? "menuBtn.png" : "openNormalMapBtn.png";
        auto* menu = static_cast<PKBaseButton*>(
            addEdgeButton(PKButtonImage::create(menuFrame, this, onButtonSelector), kMenuButton, s));
        float menuY = 0.f;
        if (menu) {
            // Half the height puts a button positioned by its centre on the bottom edge. The
            // buttons above are stacked from this value, which stays 0 when the menu button is
            // missing.
            menuY = menu->getDisplaySize().height * 0.5f;
            menu->setPosition(ccp(70.f * s, menuY));
        }
        int mainOpen = mainOpenLevel();
        PKMapArmatures::loadFile(kSwitchArmatureFile);
        auto* switchButton = static_cast<PKButtonAnim*>(
            addEdgeButton(PKButtonAnim::create("switchMap", this, onButtonSelector), kSwitchButton, s));
        float switchY = menuY + 150.f * s;
        if (switchButton) {
            switchButton->setPosition(ccp(70.f * s, switchY));
            switchButton->playAnimation(0);
            // Offered on the main map alone, once its progress has reached the threshold; from the
            // other maps the menu button is the way back.
            switchButton->setVisible(mainOpen >= kChristmasSwitchFrom && type == PKDataManager::kMapMain);
        }
        CCNode* moreGames = addEdgeButton(
            PKButtonImage::createFromFile("moreGames/ButtonMoreGame.png", this, onButtonSelector), kMoreGamesButton, s);
        if (moreGames) {
            moreGames->setPosition(ccp(70.f * s, switchY + 150.f * s));
            // Finds the button by its tag, so it has to run after the button was added.
            updateMoreGamesButton(type, mainOpen);
        }
        auto* settings = static_cast<PKBaseButton*>(
            addEdgeButton(PKButtonImage::create("settingBtn.png", this, onButtonSelector), kSettingsButton, s));
        if (settings) settings->setPosition(ccp(w - 63.f * s, h - 63.f * s));
        auto* gift = static_cast<PKBaseButton*>(
            addEdgeButton(PKButtonImage::create("onlineGiftBTn.png", this, onButtonSelector), kOnlineGiftButton, s));
        if (gift) {
            float settingsHeight = settings ? settings->getDisplaySize().height : 0.f;
            // Hangs below the settings button. With s = 1, h = 960 and both buttons 100 high, y is
            // 897 - 100 - 30 = 767; without a settings button its height counts as 0.
            gift->setPosition(
                ccp(w - 70.f * s, (h - 63.f * s) - s * settingsHeight - 0.3f * s * gift->getDisplaySize().height));
            // Both conditions must hold: a video is loaded and the player may watch another.
            // Otherwise the button waits hidden until onVideoLoaded shows it.
            if (CVAds::getInstance()->isVideoReady() && PKMapDialogs::canWatchVideo()) {
                wiggleOnlineGift();
            } else {
                gift->setVisible(false);
            }
        }
        auto* market = static_cast<PKBaseButton*>(
            addEdgeButton(PKButtonImage::create("marketBtn.png", this, onButtonSelector), kMarketButton, s - 0.08f));
        float marketY = 0.f;
        if (market) {
            marketY = market->getDisplaySize().height * 0.5f;
            market->setPosition(ccp(w - 70.f * s, marketY));
        }
        CCNode* spin
            = addEdgeButton(PKButtonImage::create("awardBtn.png", this, onButtonSelector), kLuckySpinButton, s - 0.08f);
        if (spin) {
            spin->setPosition(ccp(w - 70.f * s, marketY + 150.f * s));
            // Below the threshold the button is made but hidden, so refreshRunningMap can reveal
            // it when progress arrives without rebuilding the controls.
            if (mainOpen < kLuckySpinFrom) {
                spin->setVisible(false);
            } else {
                pulse(spin);
            }
        }
        CCNode* community = addEdgeButton(PKButtonImage::create("communityBtn.png", this, onButtonSelector),
                                          kCommunityButton, s - 0.08f);
        if (community) {
            community->setPosition(ccp(w - 70.f * s, marketY + 300.f * s));
            community->setVisible(CVPlayRecorder::getInstance()->hasCommunity());
        }
        CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
        center->addObserver(this, callfuncO_selector(PKMapScene::onVideoLoaded), kMapVideoLoaded, nullptr);
        center->addObserver(this, callfuncO_selector(PKMapScene::onMovieFinished), kMovieFinished, nullptr);
        center->addObserver(this, callfuncO_selector(PKMapScene::onTitlePanelLeft), kTitlePanelLeft, nullptr);
        center->addObserver(this, callfuncO_selector(PKMapScene::onPromotionsFetched), kPromotionsFetched, nullptr);
        if (s_showTitlePanel) {
            // Cleared before the panel is made, so a panel that could not be created is not tried
            // again by the next map scene.
            s_showTitlePanel = false;
            // Without the title panel the money bar stays where it is.
            if (CCNode* panel = PKMapDialogs::createTitlePanel(this)) {
                addChild(panel, kTitlePanelZ);
                if (m_moneyBar) {
                    // Puts the bar above the visible area at once, without sliding. Marking it as
                    // not shown is what lets showMoneyBar bring it in when the panel is left.
                    m_moneyBar->setPosition(
                        ccp(10.f, h + m_moneyBar->getContentSize().height * m_moneyBar->getScaleY() + 10.f));
                    m_moneyBarShown = false;
                }
            }
        }
    }
    // Asks for new requests once a minute while the map is on screen; onExit stops it.
    schedule(schedule_selector(PKMapScene::onRefreshTimer), 60.f);
    setKeypadEnabled(true);
    PKAsyncLoadingLayer::onEnter();
    PKGameSound::getInstance()->playMusic(kMapMusic);
}

void PKMapScene::onEnterTransitionDidFinish()
{
    PKAsyncLoadingLayer::onEnterTransitionDidFinish();
    // After a win the progress animation plays first, and touches are not switched on in this
    // branch; without one the map accepts touches from here on.
    if (m_progressPending) {
        if (m_map) m_map->playProgressAnimation();
        m_progressPending = false;
    } else if (m_map) {
        m_map->setTouchEnabled(true);
    }
    setMapActive(true);
    CCLogInfo("map: map %d on screen", m_data->getMapType());
}

void PKMapScene::onExit()
{
    PKGameSound::getInstance()->stopMusic();
    // Pairs with the schedule call in onEnter, so a later entry starts the timer afresh.
    unschedule(schedule_selector(PKMapScene::onRefreshTimer));
    PKAsyncLoadingLayer::onExit();
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    center->removeObserver(this, kProfileReady);
    center->removeObserver(this, kMessageUpdate);
    center->removeObserver(this, kTitlePanelLeft);
    center->removeObserver(this, kPromotionsFetched);
    setMapActive(false);
}

void PKMapScene::onRefreshTimer(float) { CVSNSController::getInstance()->fetchRequests(); }

// Null until the first onEnter has built the layer.
PKButtonLayer* PKMapScene::getButtonLayer() { return dynamic_cast<PKButtonLayer*>(getChildByTag(kButtonLayerTag)); }

// Null both before the layer exists and when the button could not be made. Refreshes and
// notifications can arrive that early, so callers have to check.
CCNode* PKMapScene::getButton(int tag)
{
    PKButtonLayer* layer = getButtonLayer();
    return layer ? layer->getChildByTag(tag) : nullptr;
}

void PKMapScene::pulse(CCNode* button)
{
    // Nodes that are not display nodes, and null, are quietly ignored.
    if (auto* display = dynamic_cast<PKDisplayNode*>(button)) display->pulse(0.7f, 1.2f);
}

void PKMapScene::wiggleOnlineGift()
{
    CCNode* gift = getButton(kOnlineGiftButton);
    if (!gift) return;
    // May be called while the button is already wiggling. Stopping the old action keeps two turns
    // from adding up, and resetting the rotation removes the tilt it was stopped at.
    gift->stopAllActions();
    gift->setVisible(true);
    gift->setRotation(0.f);
    CCActionInterval* turn = CCRotateBy::create(0.2f, 40.f);
    // Turns 40 degrees and back, 0.2 seconds each way, until stopAllActions ends it.
    gift->runAction(CCRepeatForever::create(CCSequence::create(turn, turn->reverse(), nullptr)));
}

void PKMapScene::updateMenuButtonImage()
{
    auto* menu = dynamic_cast<PKButtonImage*>(getButton(kMenuButton));
    if (menu) menu->setImage(m_data->getMapType() == PKDataManager::kMapMain ? "menuBtn.png" : "openNormalMapBtn.png");
}

void PKMapScene::updateMoreGamesButton(int type, int mainOpen)
{
    CCNode* moreGames = getButton(kMoreGamesButton);
    if (!moreGames) return;
    // A promotion shows the button on whichever map is up; without one it takes the main map and
    // enough progress there.
    moreGames->setVisible(PKMap::getPromotionAppleId() != nullptr
                          || (type == PKDataManager::kMapMain && mainOpen >= kFestoraFrom));
}

// --- records ------------------------------------------------------------------------------

void PKMapScene::checkBarrierStart()
{
    // Repairs one particular loss: the open level is a listed one, it has stars, yet it is not
    // recorded as the barrier reached. With level 138 open and 2 stars on it, for example, 138
    // becomes both the barrier and the known barrier.
    int open = m_data->getOpenLevel(0);
    bool fixed = false;
    for (int level : kRepairedBarriers) fixed = fixed || level == open;
    if (!fixed || m_data->getLevelStars(open, 0) <= 0 || m_data->getBarrierLevel(0) == open) return;
    m_data->setBarrierLevel(open, 0);
    m_data->setKnownBarrierLevel(open);
    // Dated 172900 seconds back, 100 more than the wait of 172800, so the wait counts as over.
    m_data->setReachBarrierTimeStamp(getCurrentTime() - kRepairedBarrierAge);
}

// Brings the map in line with records that changed underneath it. The main map's open level is
// updated even when no map is running; the rest needs the scene.
void PKMapScene::refreshRunningMap()
{
    PKDataManager* data = PKDataManager::getInstance();
    data->updateOpenLevel(PKDataManager::kMapMain);
    PKMapScene* scene = getRunningMap();
    if (!scene) return;
    // Comes first because the later steps read the map type and refresh the map this may have
    // replaced.
    scene->switchMap(data->getSavedMapType());
    scene->checkBarrierStart();
    s_currentLevel = data->getOpenLevel(0);
    if (scene->m_map) scene->m_map->refresh();
    if (scene->m_moneyBar) {
        scene->m_moneyBar->refreshEnergy();
        scene->m_moneyBar->refreshMoney();
        scene->m_moneyBar->refreshStars();
    }
    scene->refreshMessageBadge();
    int mainOpen = mainOpenLevel();
    int type = data->getMapType();
    CCNode* spin = scene->getButton(kLuckySpinButton);
    // The visibility test keeps a button that already pulses from being started again.
    if (spin && mainOpen >= kLuckySpinFrom && !spin->isVisible()) {
        spin->setVisible(true);
        scene->pulse(spin);
    }
    scene->updateMenuButtonImage();
    if (mainOpen >= kChristmasSwitchFrom) {
        if (auto* switchButton = dynamic_cast<PKButtonAnim*>(scene->getButton(kSwitchButton))) {
            switchButton->playAnimation(0);
            switchButton->setVisible(type == PKDataManager::kMapMain);
        }
    }
    if (CCNode* moreGames = scene->getButton(kMoreGamesButton)) {
        // With a promotion the button shows on whichever map is up. Otherwise it follows the main
        // map, and below the threshold it is left as it is.
        if (PKMap::getPromotionAppleId()) {
            moreGames->setVisible(true);
        } else if (mainOpen >= kFestoraFrom) {
            scene->pulse(moreGames);
            moreGames->setVisible(type == PKDataManager::kMapMain);
        }
    }
}

// --- map switch -----------------------------------------------------------------------------

void PKMapScene::startCloudSwitch(int type)
{
    // Clouds already on screen mean a switch is under way, so a second tap is dropped. The wanted
    // type travels as a boxed integer and comes back in onCloudCovered.
    if (getChildByTag(kCloudCoverTag)) return;
    PKFadeCloudLayer* clouds
        = PKFadeCloudLayer::create(this, callfuncO_selector(PKMapScene::onCloudCovered), CCInteger::create(type));
    if (clouds) addChild(clouds, kCloudZ, kCloudCoverTag);
}

void PKMapScene::onCloudCovered(CCObject* mapType)
{
    int type = 0;
    // The screen is covered now, so the new map may take several frames to build itself.
    if (isBoxedInteger(mapType, &type)) changeMap(type, true);
}

// Scheduled by onMapEntered after a switch; the float is the scheduler's time step and is not
// used.
void PKMapScene::releasePicturesOfMapsLeft(float)
{
    // The new map holds what it shares with the old one by now; the old map's own sheets
    // (its animations, its decorations) have no frame held any more and go whole, with their
    // textures, as do its part pictures. The scene's own sheets stay: their pictures are held
    // over the purge and their frames read again from them here, under the clouds, so that the
    // level book's first opening does not decode and upload its sheet in one frame.
    CCTextureCache* textures = CCTextureCache::sharedTextureCache();
    CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    std::vector<SceneSheet> kept(std::begin(kSceneSheets), std::end(kSceneSheets));
    kept.insert(kept.end(), std::begin(kStarSheets), std::end(kStarSheets));
    if (m_data->getMapType() == PKDataManager::kMapChristmas) kept.push_back(kChristmasSheet);
    // The array retains what is added to it. That extra reference is what makes
    // removeUnusedTextures pass over these textures.
    CCArray* held = CCArray::create();
    for (const SceneSheet& sheet : kept) {
        // A sheet that is not in the cache is skipped, so nothing is loaded just to be kept.
        if (CCTexture2D* texture = textures->textureForKey(sheet.texture)) held->addObject(texture);
    }
    // Frames go before textures: a cached frame retains its texture, so in the reverse order the
    // old map's sheets would still count as used and stay in memory.
    frames->removeUnusedSpriteFrames();
    textures->removeUnusedTextures();
    for (const SceneSheet& sheet : kept) {
        // Reads frames back just for sheets whose texture is still cached, so the sheet's picture
        // is not decoded again.
        if (textures->textureForKey(sheet.texture)) frames->addSpriteFramesWithFile(sheet.plist);
    }
    // The new map's parts made ahead hold their pictures; what else it wants it asks for again.
    if (m_map) m_map->preparePartsAhead();
}

// Switches at once, without the new map being told to build itself over several frames, for
// callers that put up no clouds.
void PKMapScene::switchMap(int type) { changeMap(type, false); }

void PKMapScene::changeMap(int type, bool overFrames)
{
    int current = m_data->getMapType();
    // Type 0 asks for the other map: from the main map to the Christmas map, from either of the
    // others back to the main one.
    if (type == 0) type = current == PKDataManager::kMapMain ? PKDataManager::kMapChristmas : PKDataManager::kMapMain;
    auto* clouds = dynamic_cast<PKFadeCloudLayer*>(getChildByTag(kCloudCoverTag));
    if (type == current) {
        // Nothing to change: clouds closed for it must not stay.
        if (clouds && overFrames) clouds->fadeOut();
        return;
    }
    // Kept until the new map is made, which takes over what it can use.
    PKMap* left = m_map;
    if (left) {
        // Leaving the parent would drop the last reference, but the old map is still needed for
        // the handover below.
        left->retain();
        left->removeFromParent();
        m_map = nullptr;
    }
    // The type is stored before the new map is made and before the menu button is refreshed, which
    // picks its picture from this record.
    m_data->setMapType(type);
    m_data->setKnownBarrierLevel(m_data->getBarrierLevel(0));
    s_currentLevel = m_data->getOpenLevel(type);
    m_map = createMap(type);
    if (left) {
        // Nothing is handed over when the new map could not be made; the old one then simply goes
        // with the release.
        if (m_map) left->handOverTo(*m_map);
        left->release();
    }
    updateMenuButtonImage();
    int mainOpen = mainOpenLevel();
    if (CCNode* switchButton = getButton(kSwitchButton))
        switchButton->setVisible(type == PKDataManager::kMapMain && mainOpen >= kChristmasSwitchFrom);
    updateMoreGamesButton(type, mainOpen);
    if (m_map) {
        // Has to be told before addChild, since joining the running scene is what makes the map
        // enter.
        if (overFrames) m_map->enterOverFrames();
        // Set before the map is added, so that onMapEntered finds it even if the entry is posted
        // during addChild. It stays set through further switches until an entry uses it.
        m_mapsLeft = true;
        addChild(m_map, kMapZ);
        return;
    }
    // A map that cannot be made never posts its entry: the clouds must not stay for ever.
    CCLOG("PKMapScene: no map of type %d", type);
    if (clouds) clouds->fadeOut();
}

// --- notifications --------------------------------------------------------------------------

void PKMapScene::onTapLevel(CCObject* level)
{
    int value = 0;
    if (!isBoxedInteger(level, &value)) return;
    // Stored before the dialog is asked for, because openLevelStart takes the level from this
    // variable instead of a parameter.
    s_currentLevel = value;
    openLevelStart();
}

void PKMapScene::onTapBarrier(CCObject* barrierId)
{
    int id = 0;
    if (!isBoxedInteger(barrierId, &id)) return;
    PKBarrierInfo* barrier = m_db->getBarrier(id);
    if (!barrier) {
        CCLOG("PKMapScene: no barrier %d on this map", id);
        return;
    }
    openBarrierDialog(barrier);
}

void PKMapScene::onMapEntered(CCObject*)
{
    // The frame after a switch's new map is in (it holds what it shares with the maps left by
    // then), what only the maps left held goes with that frame's pool.
    if (std::exchange(m_mapsLeft, false)) scheduleOnce(schedule_selector(PKMapScene::releasePicturesOfMapsLeft), 0.f);
    if (m_moneyBar) m_moneyBar->refreshStars();
    // An entry without a switch finds no clouds and skips this.
    if (auto* clouds = dynamic_cast<PKFadeCloudLayer*>(getChildByTag(kCloudCoverTag))) clouds->fadeOut();
}

void PKMapScene::onProfileReady(CCObject* userId)
{
    auto* id = dynamic_cast<CCString*>(userId);
    const char* me = CVSNSController::getInstance()->getUserId();
    // Profiles of other players arrive under the same event; the head on the map is refreshed only
    // for the player's own id.
    if (id && me && id->compare(me) == 0 && m_map) m_map->refreshOwnHead();
}

void PKMapScene::onMessageUpdate(CCObject*) { refreshMessageCount(PKNetWorkManager::getInstance()->getMessageCount()); }

void PKMapScene::onVideoLoaded(CCObject*)
{
    if (PKMapDialogs::canWatchVideo()) wiggleOnlineGift();
}

void PKMapScene::onMovieFinished(CCObject*)
{
    // Another video has to be both loaded and permitted, or the button disappears until the next
    // video arrives.
    if (CVAds::getInstance()->isVideoReady() && PKMapDialogs::canWatchVideo()) {
        wiggleOnlineGift();
    } else if (CCNode* gift = getButton(kOnlineGiftButton)) {
        gift->stopAllActions();
        gift->setVisible(false);
    }
}

void PKMapScene::onPromotionsFetched(CCObject*) { updateMoreGamesButton(m_data->getMapType(), mainOpenLevel()); }

void PKMapScene::onTitlePanelLeft(CCObject*)
{
    CCLogInfo("map: the title panel is left");
    showMoneyBar();
    CVSNSController::getInstance()->fetchRequests();
    int mainOpen = mainOpenLevel();
    // At most one tip starts here: the Christmas tip while that map is closed, and the Festora tip
    // only after the Christmas map is open and while Festora is not.
    if (!m_data->isChristmasMapOpen()) {
        if (mainOpen >= kChristmasSwitchFrom && !m_data->getAchievementFlag(kTipChristmas))
            startTipGuide(kTipChristmas);
    } else if (!m_data->isFestoraMapOpen() && !m_data->getAchievementFlag(kTipFestora) && mainOpen >= kFestoraFrom
               && m_data->getMapType() == PKDataManager::kMapMain) {
        if (PKMap::getPromotionAppleId()) {
            // While a promotion is present the tip is marked as shown without running, so it is
            // not offered later either.
            m_data->setAchievementFlag(kTipFestora, true);
        } else {
            startTipGuide(kTipFestora);
        }
    }
    // Reverses the setMapActive(false) made when the menu button opened the panel.
    setMapActive(true);
    PKNotificationObserver::getInstance()->flushNotifications();
}

void PKMapScene::refreshMessageCount(int count)
{
    if (!m_badgeBackground || !m_badgeLabel) return;
    // Zero hides the badge. Otherwise the text shrinks as it grows longer: 7 is drawn at full
    // size, 42 at 0.85, and from 100 on the badge reads 99+ at 0.65.
    bool shown = count != 0;
    m_badgeBackground->setVisible(shown);
    m_badgeLabel->setVisible(shown);
    if (!shown) return;
    if (count < 10) {
        m_badgeLabel->setScale(1.0f);
        m_badgeLabel->setString(std::to_string(count).c_str());
    } else if (count < 100) {
        m_badgeLabel->setScale(0.85f);
        m_badgeLabel->setString(std::to_string(count).c_str());
    } else {
        m_badgeLabel->setScale(0.65f);
        m_badgeLabel->setString("99+");
    }
}

// --- buttons --------------------------------------------------------------------------------

void PKMapScene::addDialog(CCNode* dialog, int zOrder)
{
    // Takes the result of a create function directly; null, for a dialog that could not be made,
    // is ignored.
    if (dialog) addChild(dialog, zOrder);
}

void PKMapScene::onButton(CCObject* sender)
{
    auto* button = dynamic_cast<CCNode*>(sender);
    if (!button) return;
    switch (button->getTag()) {
    case kInboxButton: addDialog(PKMapDialogs::createInbox(this)); break;
    case kLuckySpinButton: addDialog(PKMapDialogs::createLuckySpin(this)); break;
    case kMenuButton:
        if (m_data->getMapType() == PKDataManager::kMapMain) {
            // The money bar is hidden and the map marked inactive only once the panel exists; a
            // failed creation leaves the screen usable as it was.
            if (CCNode* panel = PKMapDialogs::createTitlePanel(this)) {
                addChild(panel, kTitlePanelZ);
                hideMoneyBar();
                setMapActive(false);
            }
        } else {
            startCloudSwitch(PKDataManager::kMapMain);
        }
        break;
    case kMarketButton: openMarket(0); break;
    case kOnlineGiftButton: addDialog(PKMapDialogs::createRewardedVideo(this)); break;
    case kSettingsButton: addDialog(PKMapDialogs::createSettings(this)); break;
    case kSwitchButton:
        // An opened Christmas map is entered directly. Before that a dialog comes first, and its
        // answer arrives in onChristmasDialogResult.
        if (m_data->isChristmasMapOpen()) {
            startCloudSwitch(PKDataManager::kMapChristmas);
        } else {
            int mainOpen = mainOpenLevel();
            // Being past the threshold level is enough; standing exactly on it also takes at least
            // one star there, meaning it has been won.
            bool canOpen = mainOpen > kChristmasSwitchFrom
                || (mainOpen == kChristmasSwitchFrom
                    && m_data->getLevelStars(kChristmasSwitchFrom, PKDataManager::kMapMain) > 0);
            addDialog(PKMapDialogs::createChristmasMapOpen(
                this, callfuncO_selector(PKMapScene::onChristmasDialogResult), canOpen));
        }
        break;
    case kMoreGamesButton: addDialog(PKMapDialogs::createPromotionPoster()); break;
    case kCommunityButton: CVPlayRecorder::getInstance()->openCommunity(); break;
    default: break;
    }
}

void PKMapScene::onChristmasDialogResult(CCObject* result)
{
    int value = 0;
    // A positive answer is itself the type of the map to go to; zero, a negative number or another
    // object leaves the map as it is.
    if (isBoxedInteger(result, &value) && value > 0) startCloudSwitch(value);
}

void PKMapScene::hideMoneyBar()
{
    // The flag makes repeated calls harmless: without it a second call would pull a hidden bar
    // back into view and slide it out again.
    if (!m_moneyBarShown || !m_moneyBar) return;
    m_moneyBarShown = false;
    float h = CCDirector::sharedDirector()->getVisibleSize().height;
    m_moneyBar->stopAllActions();
    // An earlier slide may have been cut off halfway, so the bar is set to its resting place first
    // and the movement covers the same path each time.
    m_moneyBar->setPosition(moneyBarPlace());
    m_moneyBar->runAction(CCMoveTo::create(kMoneyBarMoveTime, ccp(10.f, h + 100.f)));
}

void PKMapScene::showMoneyBar()
{
    if (m_moneyBarShown || !m_moneyBar) return;
    m_moneyBarShown = true;
    float h = CCDirector::sharedDirector()->getVisibleSize().height;
    m_moneyBar->stopAllActions();
    // Starts from the height where hideMoneyBar ends, whatever position the bar was left in.
    m_moneyBar->setPosition(ccp(10.f, h + 100.f));
    m_moneyBar->runAction(CCMoveTo::create(kMoneyBarMoveTime, moneyBarPlace()));
}

void PKMapScene::keyBackClicked()
{
    // The back key belongs to an open dialog first. The tag check keeps a second press from
    // stacking another question on the one already showing.
    if (PKKeyHandler::getInstance()->getDialogCount() != 0 || getChildByTag(kQuitQuestionTag)) return;
    CCNode* question = PKMapDialogs::createQuitQuestion(this, callfunc_selector(PKMapScene::onQuitConfirmed));
    if (question) addChild(question, kQuitZ, kQuitQuestionTag);
}

void PKMapScene::onQuitConfirmed() { PKPlatformUtils::getInstance()->exitGame(); }

void PKMapScene::startTipGuide(const char* name)
{
    // A tip runs once per achievement flag and does not interrupt a guide in progress.
    if (!name || m_data->getAchievementFlag(name) || PKMapDialogs::isGuideRunning()) return;
    PKGuideTarget target;
    target.itemKind = 2;
    target.keyName = "prop";
    bool festora = std::string(name) == kTipFestora;
    // The Festora tip points at the more games button, other tips at the map switch button. A
    // missing button leaves the target's position and touch area at their defaults.
    if (auto* button = dynamic_cast<PKDisplayNode*>(getButton(festora ? kMoreGamesButton : kSwitchButton))) {
        CCSize size = button->getDisplaySize();
        target.position = button->convertToWorldSpace(CCPointZero);
        // The button's origin is taken as its centre: at (70, 300) with a size of 100 by 80 the
        // area starts at (20, 260).
        target.touchRect = CCRect(target.position.x - size.width * 0.5f, target.position.y - size.height * 0.5f,
                                  size.width, size.height);
    }
    // The scene registers as the guide's delegate here, which is why the destructor has to make
    // the guide manager forget it.
    PKMapDialogs::startTipGuide(name, this, target);
}

// --- delegate services ------------------------------------------------------------------

void PKMapScene::startProgressAnimation(int wonLevel)
{
    // A negative level keeps the current choice; 0 is accepted as a level.
    if (wonLevel >= 0) s_currentLevel = wonLevel;
    // The animation is only prepared here. It plays in onEnterTransitionDidFinish, so this has to
    // be called before the scene's transition ends.
    m_progressPending = true;
    if (m_map) m_map->prepareProgressAnimation();
}

void PKMapScene::refreshMoney()
{
    if (m_moneyBar) m_moneyBar->refreshMoney();
}

void PKMapScene::refreshEnergy()
{
    if (m_moneyBar) m_moneyBar->refreshEnergy();
}

void PKMapScene::refreshStars()
{
    if (m_moneyBar) m_moneyBar->refreshStars();
}

void PKMapScene::refreshMessageBadge() { refreshMessageCount(PKNetWorkManager::getInstance()->getMessageCount()); }

void PKMapScene::openShop(CCObject* page)
{
    int value = 0;
    // Pages other than 1 and 2 are refused, as is an object that is not a boxed integer.
    if (!isBoxedInteger(page, &value) || (value != 1 && value != 2)) return;
    addDialog(PKMapDialogs::createShop(this, value));
}

void PKMapScene::openMarket(int cookingWareId) { addDialog(PKMapDialogs::createMarket(this, cookingWareId, true)); }

// Level numbers repeat between maps, so the offsets keep their window pictures apart: level 25
// gives 25 on the main map, 10025 on the Christmas map and 20025 on Festora.
int PKMapScene::windowTextureKey(int level, int mapType)
{
    switch (mapType) {
    case PKDataManager::kMapChristmas: return level + 10000;
    case PKDataManager::kMapFestora: return level + 20000;
    default: return level;
    }
}

PKLevelData* PKMapScene::levelDataForStart()
{
    PKLevelData* level = PKLevelDatabase::getInstance()->getLevelData(s_currentLevel, 0);
    if (!level) {
        CCLOG("PKMapScene: no level %d on map %d", s_currentLevel, m_data->getMapType());
        return nullptr;
    }
    // Filled in on each request, since the picture depends on the map being shown; the start
    // dialog receives the level with it already set.
    level->background = m_db->getWindowTexture(windowTextureKey(s_currentLevel, m_data->getMapType()));
    return level;
}

void PKMapScene::openLevelStart()
{
    PKLevelData* level = levelDataForStart();
    if (!level) return;
    // Whatever asked for it (a tap, the progress after a win, a retry), a locked level's
    // book never opens: it would offer the level for play.
    if (!m_data->isLevelOpen(level->level, level->type)) {
        CCLOG("map: level %d is locked; its book stays shut", level->level);
        return;
    }
    CCLogInfo("map: the book of level %d opens", level->level);
    // 0 means the level needs no ware. A ware still at level 0 brings up the dialog asking for it
    // in place of the book; an id without a record does not hold the player back.
    if (level->requiredKitchenware != 0) {
        const PKCookingWareRecord* ware
            = PKCookingWareManager::getInstance()->getCookingWareById(level->requiredKitchenware);
        if (ware && m_data->getCookingwareLevel(ware->keyName.c_str()) == 0) {
            addDialog(PKMapDialogs::createRequireCookingware(this, level->requiredKitchenware));
            return;
        }
    }
    addDialog(PKMapDialogs::createLevelStart(this, level));
}

void PKMapScene::refreshMap()
{
    // The map opens its barrier first, and the bar's figures are read afterwards.
    if (m_map) m_map->onBarrierOpened();
    refreshEnergy();
    refreshMoney();
    refreshStars();
}

void PKMapScene::openBarrierDialog(PKBarrierInfo* barrier)
{
    if (!barrier) return;
    CCNode* dialog = nullptr;
    if (barrier->kind == PKBarrierInfo::kRequireStar) {
        dialog = PKMapDialogs::createRequireStar(this, barrier);
    } else if (barrier->kind == PKBarrierInfo::kRequireFriend) {
        // A barrier of another kind has no dialog, so the method ends without registering the
        // observer.
        dialog = PKMapDialogs::createRequireFriendHelp(this, barrier);
    }
    if (!dialog) return;
    // The flag keeps a single registration when a second barrier dialog opens before the first has
    // reported that it is hidden.
    if (!m_observingBarrierDialog) {
        m_observingBarrierDialog = true;
        CCNotificationCenter::sharedNotificationCenter()->addObserver(
            this, callfuncO_selector(PKMapScene::onBarrierDialogHidden), kHideFinish, nullptr);
    }
    addChild(dialog, kDialogZ);
}

void PKMapScene::onBarrierDialogHidden(CCObject*)
{
    // One report is enough; the next barrier dialog registers again because the flag is cleared as
    // well.
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, kHideFinish);
    m_observingBarrierDialog = false;
    int open = m_data->getOpenLevel(PKDataManager::kMapMain);
    int barrier = m_data->getBarrierLevel(PKDataManager::kMapMain);
    if (!m_data->isChristmasMapOpen()) {
        // Stricter than the check after the title panel: the open level must be exactly the
        // threshold, be the barrier too, and have stars. startTipGuide still refuses a tip already
        // shown.
        if (open == kChristmasSwitchFrom && barrier == kChristmasSwitchFrom
            && m_data->getLevelStars(kChristmasSwitchFrom, PKDataManager::kMapMain) > 0)
            startTipGuide(kTipChristmas);
    } else if (!m_data->isFestoraMapOpen()) {
        if (open == kFestoraFrom && barrier == kFestoraFrom
            && m_data->getLevelStars(kFestoraFrom, PKDataManager::kMapMain) > 0)
            startTipGuide(kTipFestora);
    }
}

void PKMapScene::flyRewardIcon(int kind, const CCPoint& point, CCObject* target, SEL_CallFuncO selector)
{
    // The flight is given the scene as its parent and the money bar as it stands, which is null if
    // the bar could not be made.
    PKRewardIconFlight::fly(this, kFlyingIconZ, m_moneyBar, kind, m_data->getMapType(), point, target, selector);
}

void PKMapScene::showScreenMask(CCObject* flag)
{
    int value = 0;
    if (isBoxedInteger(flag, &value) && value == 1) {
        CCSprite* mask = CCSprite::createWithSpriteFrameName("screenMask.png");
        if (!mask) return;
        CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
        const CCSize& size = mask->getContentSize();
        // Covers 10 percent more than the screen: for a width of 640 the mask becomes 704 wide and
        // reaches 32 past either side.
        mask->setScaleX(1.1f * visible.width / size.width);
        mask->setScaleY(1.1f * visible.height / size.height);
        mask->setPosition(ccp(visible.width * 0.5f, visible.height * 0.5f));
        // Starts fully transparent, so the fade does not begin with a flash of the full mask.
        mask->setOpacity(0);
        addChild(mask, kScreenMaskZ, kScreenMaskTag);
        mask->runAction(CCFadeIn::create(1.5f));
        return;
    }
    // A value other than 1 lifts the mask. It removes itself after fading out, and with no mask up
    // nothing happens.
    if (CCNode* mask = getChildByTag(kScreenMaskTag))
        mask->runAction(CCSequence::create(CCFadeOut::create(1.0f), CCRemoveSelf::create(), nullptr));
}

// Goes through openShop so that its page check applies here too.
void PKMapScene::onAddMoney(int page) { openShop(CCInteger::create(page)); }

void PKMapScene::onAddEnergy() { addDialog(PKMapDialogs::createAddEnergy(this)); }

void PKMapScene::addGuideNode(CCNode* node, int zOrder)
{
    if (!node) return;
    // Held across the change of parent, because removeFromParent may drop the last reference
    // before the scene takes its own.
    node->retain();
    if (node->getParent()) node->removeFromParent();
    // The offset lifts guide nodes as a group, and their order among themselves is kept.
    addChild(node, zOrder + kGuideZ);
    node->release();
}
