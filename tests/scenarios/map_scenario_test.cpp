// Whole runs of the world map, headless at 1280x720: the launch into the map from a new and
// from an advanced profile, a drag from the bottom to the top of the main map, and the
// switches to the Christmas and Festora maps, after which every decoration still has its
// pictures. Screenshots go to <build>/screens/ for people to look at.
#include "scenarios/scenario_launch_support.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/CCString.h"
#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/CCBone.h"
#include "cocostudio/armature/display/CCDecorativeDisplay.h"
#include "cocostudio/armature/display/CCDisplayManager.h"
#include "cocostudio/armature/display/CCSkin.h"
#include "core/PKAudioButton.h"
#include "core/PKButtonLayer.h"
#include "core/PKGameSound.h"
#include "core/PKLocalization.h"
#include "core/PKSprite.h"
#include "data/PKDataManager.h"
#include "data/PKEnergyManager.h"
#include "data/PKMapDesignDatabase.h"
#include "data/PKRemoteDBObject.h"
#include "data/PKStoreManager.h"
#include "data/PKUserDBObject.h"
#include "director/CCDirector.h"
#include "director/CCDirectorRenderer.h"
#include "director/CCTransitionFade.h"
#include "events/CCNotificationCenter.h"
#include "extensions/CCScrollView.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCScene.h"
#include "online/CVAds.h"
#include "online/CVIAPManager.h"
#include "online/CVSNSController.h"
#include "online/ScriptedCloudStore.h"
#include "platform/ads/DesktopAds.h"
#include "platform/ads/HouseAdOverlay.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteFrame.h"
#include "support/Wallet.h"
#include "ui/PKLoadingMapScene.h"
#include "ui/dialogs/PKAwardDialog.h"
#include "ui/dialogs/PKMovieDialog.h"
#include "ui/dialogs/PKRewardsDialog.h"
#include "ui/level/PKStartDialog.h"
#include "ui/map/PKFadeCloudLayer.h"
#include "ui/map/PKHeadNode.h"
#include "ui/map/PKLevelButton.h"
#include "ui/map/PKMap.h"
#include "ui/map/PKMapScene.h"
#include "ui/map/PKMap_Christmas.h"
#include "ui/map/PKMap_Festora.h"
#include "ui/map/PKMap_Normal.h"
#include "ui/map/PKMoneyBar.h"
#include "ui/map/PKSettingDialog.h"
#include "ui/store/PKAddEnergyDialog.h"
#include "ui/store/PKCookingwareConfirmDialog.h"
#include "ui/store/PKMarketDialog.h"
#include "ui/store/PKShopDialog.h"

using namespace cocos2d;
using cocos2d::extension::CCScrollView;
using cocos2d::extension::CCTableViewCell;

namespace {

class MapScenario : public ScenarioLaunchTest {
protected:
    MapScenario() : ScenarioLaunchTest("map_") {}

    // The button's place on screen, in the script's design points (y down).
    static CCPoint onScreen(CCNode* node)
    {
        CCPoint world = node->getParent()->convertToWorldSpace(node->getPosition());
        return ccp(world.x, CCDirector::sharedDirector()->getWinSize().height - world.y);
    }

    // Pulls the map down by `distance` screen points in `steps` moves (to see what lies
    // higher up), then lets go.
    void pullDown(float distance, int steps)
    {
        touchDown(640, 100);
        runFrames(1);
        for (int i = 1; i <= steps; ++i) {
            touchMove(640, 100 + distance * i / steps);
            runFrames(1);
        }
        touchUp(640, 100 + distance);
        runFrames(1);
    }

    // What part `part` of the map lacks on screen, with the open level `open` (no barrier) and
    // friends at their latest levels; empty when it is whole.
    static std::string partLacks(PKMap* map, int part, int open, const std::map<std::string, int>& friends)
    {
        PKMapDesignDatabase* db = PKMapDesignDatabase::getInstance();
        CCTextureCache* cache = CCTextureCache::sharedTextureCache();
        std::string missing;
        CCNode* container = map->getContainer();
        std::string picture = part == 0 ? "maps/part0.png" : db->getMapDesign(part)->pngFile;
        auto* image = dynamic_cast<CCSprite*>(container->getChildByTag(part * 10000));
        // A picture enters the cache only once it is complete.
        if (!image || !image->getTexture() || image->getTexture() != cache->textureForKey(picture.c_str()))
            missing += "its picture; ";
        if (part == 0) return missing;
        PKMapDesignInfo* info = db->getMapDesign(part);
        const CCPoint shift(0.f, map->partBottom(part));
        for (const auto& [tag, position] : info->levelPositions) {
            const int level = tag - 10000;
            PKLevelButton* button = map->getLevelButton(level);
            if (!button || !button->getPosition().equals(ccpAdd(position, shift)) || !*button->getFaceFrame()) {
                missing += "level " + std::to_string(level) + "; ";
                continue;
            }
            const CCPoint beside = map->headPlaceBeside(button->getPosition());
            if (level == open && !map->getPlayerHead()->getPosition().equals(beside)) missing += "the player's head; ";
            for (const auto& [id, at] : friends) {
                PKHeadNode* head = map->getFriendHead(level);
                if (at == level && level != open
                    && (!head || head->getUserId() != id || !head->getPosition().equals(beside)))
                    missing += id + "'s head; ";
            }
        }
        // Items in the container: greyed barriers ahead, decorations, a carrier ahead, still images.
        size_t items = info->decorationLayouts.size() + info->imageLayouts.size();
        for (const auto& [id, layout] : info->barrierLayouts) items += db->getBarrier(id)->level >= open;
        if (!info->carrierPath.empty()) {
            PKTransitionCarrierInfo* carrier = db->getTransitionCarrier(info->carrierPath.begin()->first / 10);
            items += carrier && open <= carrier->level;
        }
        size_t made = 0;
        for (CCObject* child : *container->getChildren()) {
            int tag = static_cast<CCNode*>(child)->getTag();
            made += tag > part * 10000 && tag < (part + 1) * 10000;
        }
        if (made != items) missing += std::to_string(made) + " items of " + std::to_string(items) + "; ";
        return missing;
    }

    // The parts of the map's window on screen.
    static std::set<int> partsOnScreen(PKMap* map)
    {
        const float low = -map->getScrollView()->getContentOffset().y, high = low + map->getViewSize().height;
        std::set<int> onScreen;
        for (int part = 0; part <= (int)map->getPartCount(); ++part) {
            const float bottom = part == 0 ? -PKMap::kPartSize : map->partBottom(part);
            if (bottom < high && bottom + PKMap::kPartSize > low) onScreen.insert(part);
        }
        return onScreen;
    }

    // "armature/bone frame" of every sprite display under root whose picture is missing.
    static void collectEmptyDisplays(CCNode* root, std::set<std::string>& empty)
    {
        using namespace cocos2d::extension;
        if (auto* armature = dynamic_cast<CCArmature*>(root)) {
            CCDictElement* e = nullptr;
            CCDICT_FOREACH(armature->getBoneDic(), e)
            {
                auto* bone = static_cast<CCBone*>(e->getObject());
                CCArray* displays = bone->getDisplayManager()->getDecorativeDisplayList();
                for (unsigned i = 0; displays && i < displays->count(); ++i) {
                    auto* display = static_cast<CCDecorativeDisplay*>(displays->objectAtIndex(i));
                    CCDisplayData* data = display->getDisplayData();
                    if (!data || data->displayType != CS_DISPLAY_SPRITE || data->displayName.empty()) continue;
                    auto* skin = dynamic_cast<CCSkin*>(display->getDisplay());
                    if (!skin || !skin->getTexture())
                        empty.insert(armature->getName() + "/" + bone->getName() + " " + data->displayName);
                }
            }
        }
        if (CCArray* children = root->getChildren()) {
            for (CCObject* child : *children) collectEmptyDisplays(static_cast<CCNode*>(child), empty);
        }
    }

    // Scrolls the map from its top to its bottom a part at a time, so that every part (and its
    // decorations) is built once; the sprite displays found empty on the way.
    std::set<std::string> emptyDisplaysOverTheWholeMap(PKMap* map)
    {
        std::set<std::string> empty;
        std::set<int> built;
        // The map keeps the offset within its limits.
        for (float y = PKMap::kPartSize; y >= map->lowerLimit() - PKMap::kPartSize; y -= PKMap::kPartSize / 2) {
            map->scrollTo(ccp(0.f, y));
            runFrames(2);
            for (int i = 1; i <= (int)map->getPartCount(); ++i)
                if (map->isPartBuilt(i)) built.insert(i);
            collectEmptyDisplays(map->getContainer(), empty);
        }
        EXPECT_EQ(built.size(), map->getPartCount()) << "every part was built on the way";
        return empty;
    }
};

TEST_F(MapScenario, ANewPlayerArrivesAtTheFirstLevel)
{
    PKMapScene* scene = launchToMap();
    ASSERT_NE(scene, nullptr);
    PKMap* map = scene->getMap();
    ASSERT_NE(dynamic_cast<PKMap_Normal*>(map), nullptr);
    EXPECT_EQ(map->getCurrentPart(), 1);
    PKLevelButton* first = map->getLevelButton(1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isTouchEnabled());
    EXPECT_FALSE(map->getLevelButton(2)->isTouchEnabled());
    EXPECT_EQ(map->getPlayerHead()->getPosition(), map->headPlaceBeside(first->getPosition()));
    // Once the title panel is left the money bar is on screen.
    EXPECT_TRUE(scene->isMoneyBarShown());
    shoot("open1");
    // Tapping level 1 on screen asks for its start dialog.
    CCPoint at = onScreen(first);
    tap(at.x, at.y);
    runFrames(3);
    bool levelStart = false;
    for (unsigned int i = 0; i < scene->getChildrenCount(); ++i)
        levelStart = levelStart || dynamic_cast<PKStartDialog*>(scene->getChildren()->objectAtIndex(i));
    EXPECT_TRUE(levelStart);
    EXPECT_EQ(PKMapScene::getCurrentLevelOfRun(), 1);
}

TEST_F(MapScenario, TheFirstEntryShowsTheTitlePanelAndPlayEntersTheMap)
{
    PKMapScene* scene = launchToMap(true);
    ASSERT_NE(scene, nullptr);
    PKMainDialog* panel = titlePanelOf(scene);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getZOrder(), PKMapScene::kTitlePanelZ);
    EXPECT_FALSE(scene->isMoneyBarShown());
    shoot("title_panel");
    // The panel takes the taps: the level under it stays shut.
    CCPoint level = onScreen(scene->getMap()->getLevelButton(1));
    tap(level.x, level.y);
    runFrames(3);
    EXPECT_EQ(findUnder<PKStartDialog>(scene), nullptr);

    CCPoint play = onScreen(panel->getButtons()->getChildByTag(PKMainDialog::kPlacePlay));
    tap(play.x, play.y);
    runFrames(60);
    EXPECT_EQ(titlePanelOf(scene), nullptr);
    EXPECT_TRUE(scene->isMoneyBarShown());
    EXPECT_TRUE(isMapActive());
    shoot("title_left");

    // The menu button opens it again; the map waits behind it.
    CCPoint menu = onScreen(scene->getButton(PKMapScene::kMenuButton));
    tap(menu.x, menu.y);
    runFrames(40);
    ASSERT_NE(titlePanelOf(scene), nullptr);
    EXPECT_FALSE(isMapActive());
    EXPECT_FALSE(scene->isMoneyBarShown());
}

TEST_F(MapScenario, SettingsToggleMusicAndSoundAndTheChoiceStays)
{
    PKMapScene* scene = launchToMap();
    ASSERT_NE(scene, nullptr);
    PKDataManager* data = PKDataManager::getInstance();
    ASSERT_TRUE(data->getMusicState() && data->getSoundState());
    auto openSettings = [&]() -> PKSettingDialog* {
        CCPoint at = onScreen(scene->getButton(PKMapScene::kSettingsButton));
        tap(at.x, at.y);
        runFrames(60);
        return findUnder<PKSettingDialog>(scene);
    };
    PKSettingDialog* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    shoot("settings");
    for (int tag : {PKSettingDialog::kPlaceMusic, PKSettingDialog::kPlaceSound}) {
        CCPoint at = onScreen(settings->getButtons()->getChildByTag(tag));
        tap(at.x, at.y);
        runFrames(5);
    }
    EXPECT_FALSE(data->getMusicState());
    EXPECT_FALSE(data->getSoundState());
    EXPECT_FALSE(PKGameSound::getInstance()->isMusicOn());
    EXPECT_FALSE(PKGameSound::getInstance()->isSoundOn());
    shoot("settings_muted");
    CCPoint close = onScreen(settings->getButtons()->getChildByTag(PKSettingDialog::kPlaceClose));
    tap(close.x, close.y);
    runFrames(60);
    EXPECT_EQ(findUnder<PKSettingDialog>(scene), nullptr);

    // Opened again, the switches show the stored choice; the music switch alone turns music on.
    settings = openSettings();
    ASSERT_NE(settings, nullptr);
    auto* music = static_cast<PKAudioButton*>(settings->getButtons()->getChildByTag(PKSettingDialog::kPlaceMusic));
    auto* sound = static_cast<PKAudioButton*>(settings->getButtons()->getChildByTag(PKSettingDialog::kPlaceSound));
    EXPECT_FALSE(music->isOn());
    EXPECT_FALSE(sound->isOn());
    CCPoint at = onScreen(music);
    tap(at.x, at.y);
    runFrames(5);
    EXPECT_TRUE(data->getMusicState());
    EXPECT_FALSE(data->getSoundState());
}

TEST_F(MapScenario, AnAdvancedPlayerArrivesAtLevelTwoHundred)
{
    prepareProfile(200);
    PKMapScene* scene = launchToMap();
    ASSERT_NE(scene, nullptr);
    PKMap* map = scene->getMap();
    PKLevelButton* open = map->getLevelButton(200);
    ASSERT_NE(open, nullptr);
    EXPECT_NEAR(open->getPositionY() + map->getScrollView()->getContentOffset().y, map->getViewSize().height / 2, 1.f);
    EXPECT_TRUE(scene->getButton(PKMapScene::kLuckySpinButton)->isVisible());
    EXPECT_TRUE(scene->getButton(PKMapScene::kSwitchButton)->isVisible());
    EXPECT_FALSE(scene->getButton(PKMapScene::kMoreGamesButton)->isVisible());
    EXPECT_EQ(map->getLevelButton(199)->getFilledStar(3)->isVisible(), true);
    shoot("open200");
}

TEST_F(MapScenario, DraggingFromTheBottomToTheTopOfTheMainMap)
{
    PKMapScene* scene = launchToMap();
    ASSERT_NE(scene, nullptr);
    PKMap* map = scene->getMap();
    CCScrollView* view = map->getScrollView();
    const int shots[] = {2, 10, 20, 30, 38};
    size_t nextShot = 0;
    int drags = 0;
    int lastPart = map->getCurrentPart();
    while (drags < 400 && view->getContentOffset().y > map->lowerLimit() + 600) {
        pullDown(520, 8);
        runFrames(20);
        ++drags;
        EXPECT_GE(map->getCurrentPart(), lastPart) << "pulling down never goes back";
        lastPart = map->getCurrentPart();
        // Never more than the current part and its neighbours.
        int built = 0;
        for (int i = 0; i <= (int)map->getPartCount(); ++i) built += map->isPartBuilt(i);
        ASSERT_LE(built, 3);
        if (nextShot < std::size(shots) && map->getCurrentPart() >= shots[nextShot]) {
            runFrames(60);
            shoot("drag_part" + std::to_string(shots[nextShot]));
            ++nextShot;
        }
    }
    runFrames(120);
    EXPECT_GE(map->getCurrentPart(), 37);
    EXPECT_GE(view->getContentOffset().y, map->lowerLimit());
    if (nextShot < std::size(shots)) shoot("drag_top");
}

TEST_F(MapScenario, SwitchingToTheChristmasAndFestoraMaps)
{
    prepareProfile(170);
    PKMapScene* scene = launchToMap();
    ASSERT_NE(scene, nullptr);
    // What the Christmas notice's confirm hands the map when the map may open.
    scene->onChristmasDialogResult(CCInteger::create(PKDataManager::kMapChristmas));
    runFrames(20);
    shoot("switch_clouds");
    runFrames(60);
    ASSERT_NE(dynamic_cast<PKMap_Christmas*>(scene->getMap()), nullptr);
    EXPECT_EQ(PKDataManager::getInstance()->getCash(), PKMap_Christmas::kGiftGems);
    runFrames(120);
    shoot("christmas");
    scene->getMap()->scrollTo(ccp(0, -1200));
    runFrames(30);
    shoot("christmas_barrier");

    scene->switchMap(PKDataManager::kMapFestora);
    runFrames(60);
    ASSERT_NE(dynamic_cast<PKMap_Festora*>(scene->getMap()), nullptr);
    EXPECT_TRUE(PKDataManager::getInstance()->isFestoraMapOpen());
    shoot("festora");

    // Back to the main map with the button at the bottom left.
    CCPoint menu = onScreen(scene->getButton(PKMapScene::kMenuButton));
    tap(menu.x, menu.y);
    runFrames(90);
    ASSERT_NE(dynamic_cast<PKMap_Normal*>(scene->getMap()), nullptr);
    EXPECT_EQ(PKMapScene::getCurrentLevelOfRun(), 170);
    shoot("back_main");
}

// Whatever the scroll's speed, a part is whole when it comes on screen: its picture complete,
// a button for every level, its barriers, decorations, head carrier and still images, the
// player's head at the open level and friends' heads beside the levels they reached. A steady
// scroll finds every part made ahead; a scroll faster than that makes parts when they come,
// whole all the same. When the scroll stops only the current part and its neighbours exist.
TEST_F(MapScenario, EveryPartIsWholeWhenItComesOnScreen)
{
    const int open = 200;
    prepareProfile(open);
    PKMapScene* scene = launchToMap();
    ASSERT_NE(scene, nullptr);
    PKMap* map = scene->getMap();
    ASSERT_NE(dynamic_cast<PKMap_Normal*>(map), nullptr);

    // Friends at a level behind, one ahead, and one at the player's own level (no head there).
    ScriptedCloudStore cloud;
    CloudObjectStore::setShared(&cloud);
    const std::map<std::string, int> friends = {{"ann", 150}, {"bob", 300}, {"cid", open}};
    std::vector<CVSNSController::Friend> list;
    for (const auto& [id, level] : friends) {
        PKPlistValue fields = PKPlistValue::dictionary();
        fields.entries()["owner"] = PKPlistValue::string("fb" + id);
        fields.entries()["latestLvl"] = PKPlistValue::integer(level);
        cloud.putObject("HighScore", fields, "other");
        list.push_back({id, id, "", ""});
    }
    CVSNSController::getInstance()->setSession("me");
    CVSNSController::getInstance()->setFriends(list);
    for (const auto& [id, level] : friends) PKDataManager::getInstance()->getFriendHighScoreRecord(id.c_str());
    cloud.deliverAll();

    ASSERT_EQ(PKDataManager::getInstance()->getBarrierLevel(0), 0);
    auto lacks = [&](int part) { return partLacks(map, part, open, friends); };
    // Scrolls to `to`, `step` points a frame, checking each part as it comes on screen.
    auto scroll = [&](float from, float to, float step) {
        std::set<int> shown;
        int checked = 0;
        for (float y = from;; y += to > from ? step : -step) {
            y = to > from ? std::min(y, to) : std::max(y, to);
            map->scrollTo(ccp(0, y));
            runFrames(1);
            const std::set<int> onScreen = partsOnScreen(map);
            for (int part : onScreen) {
                if (shown.count(part)) continue;
                EXPECT_EQ(lacks(part), "") << "part " << part << " as it came on screen";
                ++checked;
            }
            shown = onScreen;
            if (y == to) break;
        }
        runFrames(30);
        int built = 0;
        for (int part = 0; part <= (int)map->getPartCount(); ++part) {
            const bool window = std::abs(part - map->getCurrentPart()) <= 1;
            EXPECT_EQ(map->isPartBuilt(part), window) << "part " << part << " after the scroll stopped";
            built += map->isPartBuilt(part);
        }
        EXPECT_LE(built, 3);
        return checked;
    };

    // Steadily down the whole map from its top to part 0 below part 1: every part made ahead.
    const float top = map->lowerLimit(), bottom = 150.f;
    map->scrollTo(ccp(0, top));
    runFrames(30);
    const int atOnce = map->getPartsMadeAtOnce();
    EXPECT_EQ(scroll(top, bottom, 40.f), 39);
    EXPECT_EQ(map->getPartsMadeAtOnce(), atOnce) << "a steady scroll finds every part made ahead";
    // Back up far faster than parts can be made ahead, then down again, turning half way.
    EXPECT_EQ(scroll(bottom, top, 700.f), 39);
    EXPECT_GT(map->getPartsMadeAtOnce(), atOnce) << "this scroll outran the parts made ahead";
    scroll(top, top / 2, 90.f);
    scroll(top / 2, top * 0.75f, 30.f);
    shoot("whole_parts");
    PKRemoteDBObject::purgeAll();
    CloudObjectStore::setShared(nullptr);
}

// A switch as the player makes it: the clouds close, the new map comes in behind them and
// makes its window's parts over frames, as parts ahead are made (none at once, nothing in the
// frame it comes), and the clouds open only once every part on screen is whole.
TEST_F(MapScenario, UnderTheCloudsTheNewMapIsMadeOverFramesAndWholeWhenTheyOpen)
{
    prepareProfile(410);
    PKMapScene* scene = launchToMap();
    ASSERT_NE(scene, nullptr);
    runFrames(30);
    auto opening = [&] {
        auto* clouds = dynamic_cast<PKFadeCloudLayer*>(scene->getChildByTag(PKMapScene::kCloudCoverTag));
        return !clouds || clouds->getArmature()->getAnimation()->getCurrentMovementID() == "b";
    };
    for (int type : {PKDataManager::kMapChristmas, PKDataManager::kMapFestora, PKDataManager::kMapMain}) {
        SCOPED_TRACE("map " + std::to_string(type));
        PKMap* left = scene->getMap();
        // What the switch's confirm hands the scene (the menu button does the same for the main map).
        scene->onChristmasDialogResult(CCInteger::create(type));
        ASSERT_TRUE(runUntil([&] { return scene->getMap() != left; })) << "the clouds closed";
        PKMap* map = scene->getMap();
        EXPECT_FALSE(opening());
        for (int part = 0; part <= (int)map->getPartCount(); ++part)
            EXPECT_FALSE(map->isPartBuilt(part)) << "part " << part << " in the frame the map came";
        int framesCovered = 0;
        for (; framesCovered < 300 && !opening(); ++framesCovered) runFrames(1);
        ASSERT_TRUE(opening());
        EXPECT_GE(framesCovered, 5) << "the map is made over frames";
        int window = 0;
        for (int part = 0; part <= (int)map->getPartCount(); ++part)
            window += map->getContainer()->getChildByTag(part * 10000) != nullptr; // its picture
        EXPECT_GE(window, 2);
        EXPECT_EQ(map->getPartsMadeAhead(), window) << "the window's parts, made as parts ahead";
        EXPECT_EQ(map->getPartsMadeAtOnce(), 0);
        const int open = PKDataManager::getInstance()->getOpenLevel(0);
        ASSERT_EQ(PKDataManager::getInstance()->getBarrierLevel(0), 0);
        const std::set<int> onScreen = partsOnScreen(map);
        ASSERT_FALSE(onScreen.empty());
        for (int part : onScreen) EXPECT_EQ(partLacks(map, part, open, {}), "") << "part " << part;
        ASSERT_TRUE(runUntil([&] { return !scene->getChildByTag(PKMapScene::kCloudCoverTag); }));
    }
}

TEST_F(MapScenario, ARoundOfTheThreeMapsGivesBackThePicturesOfTheMapsLeft)
{
    prepareProfile(410);
    PKMapScene* scene = launchToMap();
    ASSERT_NE(scene, nullptr);
    runFrames(60);
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    // Cached textures whose key contains one of the names.
    auto cached = [&](std::initializer_list<const char*> names) {
        std::vector<std::string> found;
        CCDictElement* e = nullptr;
        CCDICT_FOREACH(cache->snapshotTextures(), e)
        {
            for (const char* name : names)
                if (std::string(e->getStrKey()).find(name) != std::string::npos) found.push_back(e->getStrKey());
        }
        return found;
    };
    EXPECT_EQ(cached({"loading_back.png", "loadingBar.png"}), std::vector<std::string>())
        << "the loading screen's pictures go after its fade";
    const unsigned long firstVisit = cache->totalTextureBytes();

    scene->switchMap(PKDataManager::kMapChristmas);
    runFrames(60);
    ASSERT_FALSE(cached({"maps/christmas/"}).empty());
    scene->switchMap(PKDataManager::kMapFestora);
    runFrames(60);
    ASSERT_FALSE(cached({"maps/festora/"}).empty());
    EXPECT_EQ(cached({"maps/christmas/", "ChrisRes.png", "sleighCarrier"}), std::vector<std::string>());
    scene->switchMap(PKDataManager::kMapMain);
    runFrames(60);
    EXPECT_EQ(cached({"maps/christmas/", "maps/festora/", "ChrisRes.png", "balloonCarrier"}),
              std::vector<std::string>());
    EXPECT_LE(cache->totalTextureBytes(), firstVisit + 1024 * 1024) << "first visit " << firstVisit;
}

// Leaving a map drops the pictures nothing holds, while parts further on are built later as
// they scroll into view: every decoration built after any number of switches has its pictures.
TEST_F(MapScenario, EveryDecorationHasItsPicturesAfterEachSwitch)
{
    prepareProfile(410);
    PKMapScene* scene = launchToMap();
    ASSERT_NE(scene, nullptr);
    runFrames(30);
    const int maps[] = {PKDataManager::kMapChristmas, PKDataManager::kMapFestora, PKDataManager::kMapMain,
                        PKDataManager::kMapChristmas};
    for (int type : maps) {
        SCOPED_TRACE("map " + std::to_string(type));
        scene->switchMap(type);
        // The frame after the switch drops what only the map left used.
        runFrames(10);
        ASSERT_EQ(PKDataManager::getInstance()->getMapType(), type);
        ::testing::internal::CaptureStderr();
        std::set<std::string> empty = emptyDisplaysOverTheWholeMap(scene->getMap());
        std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(empty, std::set<std::string>());
        EXPECT_EQ(log.find("not found"), std::string::npos) << log.substr(0, 2000);
        EXPECT_EQ(log.find("has no picture"), std::string::npos) << log.substr(0, 2000);
    }
}

// Part pictures two parts away are made ahead, decoded on the loader's thread and uploaded a
// band at a time, so that scrolling builds parts from pictures made ahead. The frame after a
// switch drops every picture nothing holds, the one a map left (its own, whatever the loader
// was doing for it) but not the new map's made ahead: the parts made ahead hold them, and so
// does any other purge leave them.
TEST_F(MapScenario, PartPicturesMadeAheadOutliveAPurge)
{
    prepareProfile(410);
    PKMapScene* scene = launchToMap();
    ASSERT_NE(scene, nullptr);
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    // Frames until the parts in reach are made: nothing left for the loader to do.
    auto settle = [&] {
        int quiet = 0;
        for (int i = 0; i < 400 && quiet < 3; ++i) {
            EXPECT_TRUE(CCTextureCache::waitForSharedAsyncDecodes());
            runFrames(1);
            quiet = cache->pendingAsyncCount() == 0 ? quiet + 1 : 0;
        }
        EXPECT_EQ(quiet, 3) << "the parts in reach are made";
    };
    // The offset whose current part is p.
    auto scrollToPart = [&](PKMap* map, int p) {
        map->scrollTo(ccp(0.f, -PKMap::kPartSize * ((float)p - 0.5f)));
        ASSERT_EQ(map->getCurrentPart(), p);
    };
    scene->switchMap(PKDataManager::kMapChristmas);
    runFrames(30);
    settle();

    // The Christmas map starts on its last part's picture after a scroll, and the switch
    // comes while the loader is still on it.
    PKMap* christmas = scene->getMap();
    ASSERT_NE(dynamic_cast<PKMap_Christmas*>(christmas), nullptr);
    ASSERT_EQ(christmas->getCurrentPart(), 1);
    scrollToPart(christmas, 2);
    for (int i = 0; i < 5 && cache->pendingAsyncCount() == 0; ++i) runFrames(1);
    ASSERT_GT(cache->pendingAsyncCount(), 0u);
    scene->switchMap(PKDataManager::kMapMain);
    settle();

    PKMap* map = scene->getMap();
    ASSERT_NE(dynamic_cast<PKMap_Normal*>(map), nullptr);
    const int part = map->getCurrentPart();
    ASSERT_GE(part, 3);
    ASSERT_LE(part + 3, (int)map->getPartCount());
    auto picture = [](int p) { return "maps/part" + std::to_string(p) + ".png"; };
    auto decodedAhead = [&](int p) { return !map->isPartBuilt(p) && cache->textureForKey(picture(p).c_str()); };
    EXPECT_TRUE(decodedAhead(part - 2)) << picture(part - 2);
    EXPECT_TRUE(decodedAhead(part + 2)) << picture(part + 2);

    // The part two ahead is built from the picture decoded ahead.
    CCTexture2D* ahead = cache->textureForKey(picture(part + 2).c_str());
    scrollToPart(map, part + 1);
    auto* built = dynamic_cast<CCSprite*>(map->getContainer()->getChildByTag((part + 2) * 10000));
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->getTexture(), ahead);
    settle();

    // Any other purge leaves the picture two ahead, and it is still there once the view went
    // a part back and returned.
    ASSERT_TRUE(decodedAhead(part + 3));
    cache->removeUnusedTextures();
    EXPECT_TRUE(decodedAhead(part + 3)) << "held by the part made ahead";
    scrollToPart(map, part);
    settle();
    scrollToPart(map, part + 1);
    settle();
    EXPECT_TRUE(decodedAhead(part + 3)) << picture(part + 3);
}

// The result book's sheet lists the level book's cover at its own size. Read during a level
// and dropped on the way back, it must not stand in for the level book's sheet when that one
// is dropped at a switch and the book opens afterwards.
TEST_F(MapScenario, TheLevelBookOpenedAfterASwitchHasItsOwnCover)
{
    prepareProfile(410);
    ASSERT_NE(launchToMap(), nullptr);
    CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    // What a level's result book reads.
    frames->addSpriteFramesWithFile("ResultRes.plist");
    CCScene* loading = CCScene::create();
    ASSERT_NE(PKLoadingMapScene::create(loading, PKLoadingMapScene::kReturnPlain), nullptr);
    CCDirector::sharedDirector()->replaceScene(CCTransitionFade::create(0.3f, loading));
    ASSERT_TRUE(runUntil([] { return !PKMapScene::getRunningMap(); })) << "the map left";
    ASSERT_TRUE(runUntil([] { return PKMapScene::getRunningMap() && isMapActive(); }));
    runFrames(30);
    PKMapScene* scene = PKMapScene::getRunningMap();
    ASSERT_NE(scene, nullptr);
    for (int type : {PKDataManager::kMapChristmas, PKDataManager::kMapMain}) {
        scene->switchMap(type);
        runFrames(30);
    }

    CCNotificationCenter::sharedNotificationCenter()->postNotification("MapEvent_tapLevel", CCInteger::create(400));
    runFrames(30);
    ASSERT_NE(findUnder<PKStartDialog>(scene), nullptr);
    CCSpriteFrame* cover = frames->spriteFrameByName("bookCover.png");
    ASSERT_NE(cover, nullptr);
    std::string sheet = CCTextureCache::sharedTextureCache()->keyForTexture(cover->getTexture());
    EXPECT_NE(sheet.find("LevelRes"), std::string::npos) << sheet;
}

TEST_F(MapScenario, TheGemsPlusOpensTheShopAndADesktopPurchaseCreditsAndSavesTheGems)
{
    PKMapScene* scene = launchToMap();
    ASSERT_NE(scene, nullptr);
    PKDataManager* data = PKDataManager::getInstance();
    const int gems = data->getCash();
    ASSERT_TRUE(CVIAPManager::getInstance()->isReady()) << "the desktop store knows the packs after the launch";

    CCNode* plus = scene->getMoneyBar()->getButtonLayer()->getChildByTag(PKMoneyBar::kAddCashButton);
    ASSERT_NE(plus, nullptr);
    CCPoint at = onScreen(plus);
    tap(at.x, at.y);
    runFrames(60);
    auto* shop = findUnder<PKShopDialog>(scene);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getCurrentPage(), 1);
    ASSERT_NE(shop->getTitle(), nullptr);
    EXPECT_STREQ(shop->getTitle()->getString(), getLocalizedString("store_shop_title"));
    shoot("shop_gems");

    // The second pack's card, tapped on screen, asks the desktop store, which asks the player.
    CCTableViewCell* card = shop->getGemTable()->cellAtIndex(1);
    ASSERT_NE(card, nullptr);
    CCPoint centre = card->convertToWorldSpace(ccp(PKShopDialog::kCellWidth / 2, shop->getTableSize().height / 2));
    tap(centre.x, CCDirector::sharedDirector()->getWinSize().height - centre.y);
    runFrames(5);
    ASSERT_EQ(m_shell->openAlertCount(), 1);
    const PKShopGoodInfo* pack = PKStoreManager::getInstance()->getGemPacks().at(1).get();
    ASSERT_TRUE(m_shell->pressButton(1)) << "buy";
    runFrames(120);
    EXPECT_EQ(data->getCash(), gems + pack->crtBuyNum);
    shoot("shop_purchased");
    // Saved with the purchase, not only in memory.
    PKPlistValue saved = records_test::fileContent("GameDataRecord");
    ASSERT_NE(saved.find("Cash"), nullptr);
    EXPECT_EQ(saved.find("Cash")->toInt64(), gems + pack->crtBuyNum);
    auto* label = dynamic_cast<CCLabelTTF*>(scene->getMoneyBar()->getChildByTag(PKMoneyBar::kCashLabel));
    ASSERT_NE(label, nullptr);
    EXPECT_NE(std::string(label->getString()).find(std::to_string(gems + pack->crtBuyNum)), std::string::npos);
}

TEST_F(MapScenario, TheMarketUpgradesAWareTappedOnScreen)
{
    PKMapScene* scene = launchToMap();
    ASSERT_NE(scene, nullptr);
    PKDataManager* data = PKDataManager::getInstance();
    wallet_test::setCoin(data, 7000);
    scene->refreshMoney();
    ASSERT_EQ(data->getCookingwareLevel("Oven"), 0);

    CCPoint at = onScreen(scene->getButton(PKMapScene::kMarketButton));
    tap(at.x, at.y);
    runFrames(60);
    auto* market = findUnder<PKMarketDialog>(scene);
    ASSERT_NE(market, nullptr);
    EXPECT_STREQ(market->getTitle()->getString(), getLocalizedString("store_market_title"));
    int oven = -1;
    for (size_t i = 0; i < market->getGroups().size(); ++i) {
        if (market->getGroups()[i].front() == 4011) oven = static_cast<int>(i);
    }
    ASSERT_GE(oven, 0);
    shoot("market");

    CCTableViewCell* card = market->getTable()->cellAtIndex(oven);
    ASSERT_NE(card, nullptr);
    CCPoint centre = card->convertToWorldSpace(ccp(PKMarketDialog::kCellWidth / 2, market->getTableSize().height / 2));
    tap(centre.x, CCDirector::sharedDirector()->getWinSize().height - centre.y);
    runFrames(60);
    auto* upgrade = findUnder<PKCookingwareConfirmDialog>(scene);
    ASSERT_NE(upgrade, nullptr);
    EXPECT_EQ(upgrade->getTarget().targetLevel, 1);
    shoot("market_upgrade");
    CCNode* buy = upgrade->getContentNode()
                      ->getChildByTag(PKCookingwareConfirmDialog::kTagButtons)
                      ->getChildByTag(PKCookingwareConfirmDialog::kTagBuy);
    ASSERT_NE(buy, nullptr);
    at = onScreen(buy);
    tap(at.x, at.y);
    runFrames(180);
    EXPECT_EQ(data->getCookingwareLevel("Oven"), 1);
    EXPECT_LT(data->getCoin(), 7000);
    // The row now offers the next level.
    EXPECT_EQ(findUnder<PKCookingwareConfirmDialog>(scene), nullptr);
    shoot("market_upgraded");
}

TEST_F(MapScenario, TheEnergyPlusRefillsTheEnergyForGems)
{
    PKMapScene* scene = launchToMap();
    ASSERT_NE(scene, nullptr);
    PKDataManager* data = PKDataManager::getInstance();
    PKEnergyManager* energy = PKEnergyManager::getInstance();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(energy->useEnergy());
    wallet_test::setCash(data, 10);
    scene->refreshMoney();
    scene->refreshEnergy();
    runFrames(2);

    CCNode* plus = scene->getMoneyBar()->getButtonLayer()->getChildByTag(PKMoneyBar::kAddEnergyButton);
    ASSERT_NE(plus, nullptr);
    ASSERT_TRUE(plus->isVisible()) << "shown while the energy is not full";
    CCPoint at = onScreen(plus);
    tap(at.x, at.y);
    runFrames(60);
    auto* dialog = findUnder<PKAddEnergyDialog>(scene);
    ASSERT_NE(dialog, nullptr);
    shoot("add_energy");
    CCNode* buy = dialog->getButtonLayer()->getChildByTag(PKAddEnergyDialog::kTagBuy);
    ASSERT_NE(buy, nullptr);
    at = onScreen(buy);
    tap(at.x, at.y);
    runFrames(180);
    EXPECT_EQ(energy->getEnergy(), PKEnergyManager::kMaxEnergy);
    EXPECT_EQ(data->getCash(), 10 - PKAddEnergyDialog::kRefillPrice);
    EXPECT_FALSE(plus->isVisible()) << "full again";
}

} // namespace

// The node of that tag under root, depth first.
static CCNode* findTag(CCNode* root, int tag)
{
    return findNodeUnder(root, [tag](CCNode* node) { return node->getTag() == tag; });
}

TEST_F(MapScenario, TheOnlineGiftPlaysAHouseVideoAndPaysItsGemOnce)
{
    PKMapScene* scene = launchToMap();
    ASSERT_NE(scene, nullptr);
    runFrames(90); // the house video arrives after a second
    PKDataManager* data = PKDataManager::getInstance();
    const int gems = data->getCash();
    CCNode* gift = scene->getButton(PKMapScene::kOnlineGiftButton);
    ASSERT_TRUE(gift && gift->isVisible()) << "a video is ready";
    CCPoint at = onScreen(gift);
    tap(at.x, at.y);
    runFrames(60);
    auto* dialog = findUnder<PKMovieDialog>(scene);
    ASSERT_NE(dialog, nullptr);
    shoot("video_offer");

    at = onScreen(findTag(dialog, PKMovieDialog::kTagAction));
    tap(at.x, at.y);
    runFrames(150);
    auto* ads = dynamic_cast<kitchen::DesktopAds*>(CVAds::getInstance()->getService());
    ASSERT_NE(ads, nullptr);
    ASSERT_NE(ads->getOverlay(), nullptr) << "the house video covers the game";
    EXPECT_TRUE(PKGameSound::getInstance()->isMuted());
    shoot("video_playing");
    // The rest of the video is not looked at: its frames are not drawn.
    cocos2d::CCDirectorRenderer::setDrawingSkipped(true);
    runFrames(6 * 60);
    cocos2d::CCDirectorRenderer::setDrawingSkipped(false);
    EXPECT_EQ(data->getCash(), gems) << "paid when the video closes";
    CCRect close = ads->getOverlay()->closeRect();
    tap(close.getMidX(), CCDirector::sharedDirector()->getWinSize().height - close.getMidY());
    runFrames(120);
    EXPECT_EQ(data->getCash(), gems + 1);
    EXPECT_EQ(data->getWatchTimes(), 1);
    EXPECT_FALSE(PKGameSound::getInstance()->isMuted());
    EXPECT_FALSE(CCDirector::sharedDirector()->isPaused());
    shoot("video_reward");

    // Collect: the rewards dialog, then the offer of the next video.
    at = onScreen(findTag(dialog, PKMovieDialog::kTagAction));
    tap(at.x, at.y);
    runFrames(60);
    ASSERT_NE(findUnder<PKRewardsDialog>(dialog), nullptr);
    tap(640, 360);
    runFrames(90);
    EXPECT_EQ(data->getCash(), gems + 1) << "paid once";
    EXPECT_EQ(PKUserDBObject::getObject("PublicSetup")->getInt("watchTimes", 0), 1);
}

TEST_F(MapScenario, TheLuckySpinPaysItsPrizeAndIsNotFreeAgainTheSameDay)
{
    prepareProfile(30);
    m_shell->languages = {"fr-FR"}; // the wheel's texts in a second language
    PKMapScene* scene = launchToMap();
    ASSERT_NE(scene, nullptr);
    CCNode* award = scene->getButton(PKMapScene::kLuckySpinButton);
    ASSERT_TRUE(award && award->isVisible());
    CCPoint at = onScreen(award);
    tap(at.x, at.y);
    runFrames(60);
    auto* dialog = findUnder<PKAwardDialog>(scene);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isFreeSpin());
    shoot("spin_offer_fr");

    at = onScreen(findTag(dialog, PKAwardDialog::kTagSpin));
    tap(at.x, at.y);
    runFrames(200);
    EXPECT_TRUE(dialog->isBusy());
    shoot("spin_turning_fr");
    // The rest of the spin is not looked at: its frames are not drawn.
    cocos2d::CCDirectorRenderer::setDrawingSkipped(true);
    for (int guard = 0; dialog->isBusy() && guard < 200; ++guard) runFrames(10);
    cocos2d::CCDirectorRenderer::setDrawingSkipped(false);
    runFrames(60);
    ASSERT_GE(dialog->getDrawnSector(), 0);
    EXPECT_EQ(PKLuckyWheel::sectorAt(dialog->getWheel().rotation()), dialog->getDrawnSector());
    shoot("spin_prize_fr");
    PKUserDBObject* setup = PKUserDBObject::getObject("PublicSetup");
    EXPECT_EQ(setup->getInt("spinTimes", 0), 1);
    EXPECT_EQ(setup->getInt("spinPending", 1), 0);

    tap(640, 360); // the rewards dialog
    runFrames(60);
    at = onScreen(findTag(dialog, PKAwardDialog::kTagClose));
    tap(at.x, at.y);
    runFrames(60);
    EXPECT_EQ(findUnder<PKAwardDialog>(scene), nullptr);

    // Opened again the same day: the next spin costs a gem.
    at = onScreen(award);
    tap(at.x, at.y);
    runFrames(60);
    dialog = findUnder<PKAwardDialog>(scene);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isFreeSpin());
    EXPECT_EQ(dialog->getPrice(), 1);
    shoot("spin_price_fr");
}
