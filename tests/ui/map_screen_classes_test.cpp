// The map at every screen class. The money bar stands above the map and its dialogs: no level
// button is drawn or tapped under it (nor half its number shown), whatever the player's progress,
// and every dialog the map opens keeps its board, buttons and captions below it. The level start
// dialog shows its premium ingredients section only for a level that has some, and their pictures
// stay in view; the "New" badge on its recipe bookmark reads in every language, and so does every
// dish's name in a row of its recipe list.
// Pictures: <build>/screens/map_bar_<class>_*.png.

#include "map_test_support.h"
#include "node_boxes.h"
#include "screen_classes.h"

#include "../core/core_test_support.h"
#include "../scenarios/title_panel_support.h"
#include "../support/PickingSocialClient.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cocostudio/armature/CCArmature.h"
#include "core/PKBaseButton.h"
#include "core/PKButtonLayer.h"
#include "core/PKDrawnBox.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLocalization.h"
#include "core/PKSprite.h"
#include "data/PKFoodManager.h"
#include "data/PKFoodRecord.h"
#include "data/PKLevelData.h"
#include "data/PKMaterialManager.h"
#include "data/PKRemoteDBObject.h"
#include "data/PKStoreManager.h"
#include "extensions/CCScale9Sprite.h"
#include "extensions/CCScrollView.h"
#include "extensions/CCTableView.h"
#include "label/CCFontFace.h"
#include "label/CCLabelTTF.h"
#include "online/CVAds.h"
#include "online/PKFriendListPage.h"
#include "online/PKIdentityPickerDialog.h"
#include "online/PKInterfaceManager.h"
#include "online/ScriptedCloudStore.h"
#include "platform/CCEGLView.h"
#include "platform/ads/DesktopAds.h"
#include "platform/ads/ScriptedAds.h"
#include "platform/clients/SocialClient.h"
#include "ui/dialogs/PKAwardDialog.h"
#include "ui/dialogs/PKMovieDialog.h"
#include "ui/dialogs/PKShareDialog.h"
#include "ui/level/PKFoodItemTableCell.h"
#include "ui/level/PKOrganicButton.h"
#include "ui/level/PKRequireCookingwareDialog.h"
#include "ui/map/PKChristmasMapOpenDialog.h"
#include "ui/map/PKHeadNode.h"
#include "ui/map/PKLevelButton.h"
#include "ui/map/PKLumbrelPosterDialog.h"
#include "ui/map/PKMainDialog.h"
#include "ui/map/PKMoneyBar.h"
#include "ui/map/PKSettingDialog.h"
#include "ui/store/PKConfirmDialog.h"
#include "ui/store/PKSingleGoodDialog.h"

using namespace cocos2d;
using cocos2d::extension::CCArmature;

namespace {

bool overlaps(const CCRect& a, const CCRect& b)
{
    return std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX()) > 0.5f
        && std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY()) > 0.5f;
}

std::string describe(const CCRect& r)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%.0f, %.0f) %.0fx%.0f", r.origin.x, r.origin.y, r.size.width, r.size.height);
    return text;
}

class MapMoneyBar : public MapFixture, public ::testing::WithParamInterface<ScreenClass> {
protected:
    cocos2d::HeadlessRunner::Options options() const override
    {
        cocos2d::HeadlessRunner::Options o;
        o.width = GetParam().width;
        o.height = GetParam().height;
        return o;
    }

    void SetUp() override
    {
        MapFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::vector<std::string> paths;
        for (std::string name : {std::string(GetParam().folder), std::string(GetParam().folder) + "/publish",
                                 std::string("sd"), std::string("sd/uiPanels")})
            paths.push_back(m_resources + "/" + name);
        CCFileUtils::sharedFileUtils()->setSearchPaths(paths);
        CCEGLView::sharedEGLView()->setDesignResolutionSize((float)GetParam().width, (float)GetParam().height,
                                                            kResolutionExactFit);
        resetGameUtilsCachesForTesting();
        CCSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
        CCTextureCache::purgeSharedTextureCache();
        loadSheets();
        PKStoreManager::getInstance()->loadDatabase("data/Store/Store.s3db", 1);
        PKMaterialManager::getInstance()->loadData("data/Material/MaterialInfo.s3db");
        // A network with the desktop's banner: the dialogs that ask for it keep clear of it.
        auto ads = std::make_unique<kitchen::ScriptedAds>();
        ads->banner = kitchen::DesktopAds::kBannerHeight;
        CVAds::getInstance()->setService(std::move(ads));
    }

    void TearDown() override
    {
        restoreDeviceLanguages();
        forgetLanguageCaches();
        CVAds::purge();
        PKInterfaceManager::purge();
        PKMaterialManager::purge();
        PKStoreManager::purge();
        MapFixture::TearDown();
    }

    // Past a dialog's slide in (half a second): a few drawn frames and the rest as scheduler
    // ticks alone, as drawing the whole map each frame is what a test here spends most on.
    void pastTheSlideIn()
    {
        runFrames(3);
        for (int i = 0; i < 32; ++i) CCDirector::sharedDirector()->getScheduler()->update(1.f / 60);
        runFrames(1);
    }

    // The map of a player at that level, the title panel left, the bar slid in.
    PKMapScene* mapAt(int openLevel)
    {
        nextCase();
        setProgress(openLevel);
        PKMapScene* map = showMap();
        if (!map) return nullptr;
        leaveTitlePanel(map);
        pastTheSlideIn();
        return map;
    }

    // The level start dialog of a level, slid in.
    PKStartDialog* openStart(PKMapScene* map, int level)
    {
        PKMapScene::setCurrentLevelOfRun(level);
        map->openLevelStart();
        pastTheSlideIn();
        PKStartDialog* dialog = nullptr;
        for (CCNode* node : childrenOf(map))
            if (auto* found = dynamic_cast<PKStartDialog*>(node)) dialog = found;
        return dialog;
    }

    // The game in the language a device language selects, its texts and fonts read afresh.
    static void speak(const char* deviceLanguage)
    {
        setDeviceLanguages({deviceLanguage});
        forgetLanguageCaches();
    }

    // What the money bar draws, with the shelf it stands on (not the shelf's soft shadow).
    static CCRect barBox(PKMapScene* map)
    {
        CCRect box = getDrawnWorldBox(map->getMoneyBar());
        const CCSize screen = CCDirector::sharedDirector()->getWinSize();
        if (map->getTopStripHeight() > 0.f)
            box = box.unionWithRect(
                CCRect(0.f, screen.height - map->getTopStripHeight(), screen.width, map->getTopStripHeight()));
        return box;
    }

    std::string shot(const std::string& name) const
    {
        std::error_code ec;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        return (exe.parent_path().parent_path() / "screens"
                / ("map_bar_" + std::string(GetParam().folder) + "_" + name + ".png"))
            .string();
    }
};

TEST_P(MapMoneyBar, NoLevelButtonIsDrawnOrTappedUnderTheBar)
{
    for (int openLevel : {1, 5, 7, 30}) {
        PKMapScene* map = mapAt(openLevel);
        ASSERT_NE(map, nullptr);
        const CCRect bar = getDrawnWorldBox(map->getMoneyBar());
        ASSERT_GT(bar.size.height, 0.f);
        const CCRect view = map->getMap()->getScrollView()->getViewRect();
        int seen = 0;
        for (CCNode* node : childrenOf(map->getMap()->getButtonLayer())) {
            auto* button = dynamic_cast<PKLevelButton*>(node);
            if (!button || !button->isVisible()) continue;
            // The map is clipped to its view: a button in it shows whole, none half under the
            // strip at the view's top (where it would sit under the bar, its number hidden).
            const CCRect drawn = getDrawnWorldBox(button);
            if (!overlaps(drawn, view)) continue;
            ++seen;
            EXPECT_LE(drawn.getMaxY(), view.getMaxY() + 0.5f)
                << "open level " << openLevel << ": level button " << button->getTag() << " " << describe(drawn)
                << " is cut by the view's top " << view.getMaxY() << ", under the bar " << describe(bar);
            EXPECT_FALSE(overlaps(drawn, bar)) << "open level " << openLevel << ": level button " << button->getTag()
                                               << " " << describe(drawn) << " under the bar " << describe(bar);
            // Its number shows only on a whole, opaque button.
            if (CCNode* number = button->getLabelNode(); number && number->isVisible()) {
                const CCSize size = number->getContentSize();
                const CCRect box
                    = CCRectApplyAffineTransform(CCRect(0, 0, size.width, size.height), number->nodeToWorldTransform());
                EXPECT_LE(box.getMaxY(), view.getMaxY())
                    << "open level " << openLevel << ": number of level " << button->getTag() << " " << describe(box);
                EXPECT_EQ(button->getOpacity(), 255)
                    << "open level " << openLevel << ": number of level " << button->getTag() << " on a fading button";
            }
        }
        EXPECT_GT(seen, 3) << "open level " << openLevel;
        EXPECT_TRUE(screenshot(shot("level" + std::to_string(openLevel))));
        // A tap on the bar beside its buttons (on its coin count) opens nothing under it.
        CCNode* coins = map->getMoneyBar()->getChildByTag(PKMoneyBar::kCoinLabel);
        ASSERT_NE(coins, nullptr);
        const CCPoint at = coins->getParent()->convertToWorldSpace(coins->getPosition());
        tap(at.x, (float)GetParam().height - at.y);
        pastTheSlideIn();
        EXPECT_FALSE(showsLevelStart(map)) << "open level " << openLevel;
    }
}

// Wherever a scroll ends, on each of the three maps, the map comes to rest with every button in
// its view whole below the strip at its top: none half under the money bar, none over another.
TEST_P(MapMoneyBar, AfterAScrollEveryButtonRestsWholeBelowTheBar)
{
    struct Case {
        const char* name;
        int mapType;
    };
    for (Case c : {Case {"main", PKDataManager::kMapMain}, Case {"christmas", PKDataManager::kMapChristmas},
                   Case {"festora", PKDataManager::kMapFestora}}) {
        PKMapScene* map = mapAt(7);
        ASSERT_NE(map, nullptr);
        if (c.mapType != PKDataManager::kMapMain) {
            map->switchMap(c.mapType);
            runFrames(150);
        }
        const float h = (float)GetParam().height;
        // Drags of several lengths up and down the map, each let go and left to come to rest.
        for (float length : {37.f, 83.f, -151.f, 260.f, -113.f, 19.f}) {
            touchDown(500.f, h / 2);
            for (int i = 1; i <= 10; ++i) {
                touchMove(500.f, h / 2 + length * (float)i / 10.f);
                runFrames(1);
            }
            touchUp(500.f, h / 2 + length);
            runFrames(1);
            // The glide out, as scheduler ticks alone (drawing the map each frame costs most).
            for (int i = 0; i < 120; ++i) CCDirector::sharedDirector()->getScheduler()->update(1.f / 60);
            runFrames(1);
            PKMap* world = map->getMap();
            const CCRect view = world->getScrollView()->getViewRect();
            std::vector<std::pair<int, CCRect>> shown;
            for (CCNode* node : childrenOf(world->getButtonLayer())) {
                auto* button = dynamic_cast<PKBaseButton*>(node);
                const CCRect drawn = button && button->isVisible() ? getDrawnWorldBox(button) : CCRect();
                if (drawn.size.width <= 0.f || !overlaps(drawn, view)) continue;
                EXPECT_LE(drawn.getMaxY(), view.getMaxY() + 0.5f)
                    << c.name << ", after a drag of " << length << ": button " << button->getTag() << " "
                    << describe(drawn) << " is cut by the view's top " << view.getMaxY();
                // Star slots turned 15 degrees meet at their boxes' corners: more than 2 points is over.
                for (const auto& [tag, other] : shown)
                    EXPECT_FALSE(nodeboxes::overlaps(drawn, other, 2.f))
                        << c.name << ": button " << button->getTag() << " " << describe(drawn) << " over button " << tag
                        << " " << describe(other);
                shown.push_back({button->getTag(), drawn});
            }
            EXPECT_GT(shown.size(), 1u) << c.name << ", after a drag of " << length;
        }
        EXPECT_TRUE(screenshot(shot("rest_" + std::string(c.name))));
    }
}

// The buttons at the map's sides (inbox, menu, settings, gift, market, ...) stand in a column
// at each edge; the map scrolls under them. The demo level's stage, its lamps and the player's
// head beside it keep out of those columns, so that no scroll (nor the focus after a relaunch)
// puts the stage under a button.
TEST_P(MapMoneyBar, TheDemoStageKeepsOutOfTheEdgeButtonColumns)
{
    PKMapScene* map = mapAt(1);
    ASSERT_NE(map, nullptr);
    PKLevelButton* demo = map->getMap()->getLevelButton(0);
    ASSERT_NE(demo, nullptr) << "the demo level is not on screen at a new player's map";
    const CCRect button = getDrawnWorldBox(demo);
    // The stage's lamps reach 78 map units either side of the button's centre, the player's head
    // 120 to its right (the map's 1024 units span the screen's width).
    const float unit = (float)GetParam().width / 1024.f;
    const float stageLeft = button.getMidX() - 78.f * unit, stageRight = button.getMidX() + 120.f * unit;
    int columns = 0;
    for (int tag : {PKMapScene::kInboxButton, PKMapScene::kMenuButton, PKMapScene::kSwitchButton,
                    PKMapScene::kMoreGamesButton, PKMapScene::kSettingsButton, PKMapScene::kOnlineGiftButton,
                    PKMapScene::kMarketButton, PKMapScene::kLuckySpinButton, PKMapScene::kCommunityButton}) {
        CCNode* edge = map->getButton(tag);
        if (!edge) continue;
        const bool shown = edge->isVisible();
        edge->setVisible(true); // hidden ones come with progress
        const CCRect box = getDrawnWorldBox(edge);
        edge->setVisible(shown);
        ASSERT_GT(box.size.width, 0.f) << tag;
        ++columns;
        EXPECT_TRUE(box.getMaxX() <= stageLeft || box.getMinX() >= stageRight)
            << "the demo stage " << stageLeft << ".." << stageRight << " runs under button " << tag << " "
            << describe(box);
    }
    EXPECT_GE(columns, 6);
}

// Logged in with friends at every level of the first screens and one whose score record the
// cloud has not got: no head (the player's or a friend's) covers a level button or the demo
// stage, whose posts carry its lamps; nobody's head stands at the demo level, which is nobody's
// latest level.
TEST_P(MapMoneyBar, NoHeadCoversALevelButtonOrTheDemoStage)
{
    constexpr int kOpen = 12;
    ScriptedCloudStore cloud;
    CloudObjectStore::setShared(&cloud);
    std::vector<CVSNSController::Friend> friends;
    for (int level = 1; level <= kOpen + 2; ++level) {
        const std::string id = "f" + std::to_string(level);
        PKPlistValue fields = PKPlistValue::dictionary();
        fields.entries()["owner"] = PKPlistValue::string("fb" + id);
        fields.entries()["latestLvl"] = PKPlistValue::integer(level);
        cloud.putObject("HighScore", fields, "other");
        friends.push_back({id, id, "", ""});
    }
    friends.push_back({"nobody", "Nobody", "", ""}); // no record: no latest level
    nextCase();
    CVSNSController::getInstance()->setSession("me");
    CVSNSController::getInstance()->setFriends(friends);
    for (const auto& f : friends) PKDataManager::getInstance()->getFriendHighScoreRecord(f.id.c_str());
    cloud.deliverAll();
    setProgress(kOpen);
    PKMapScene* map = showMap();
    ASSERT_NE(map, nullptr);
    leaveTitlePanel(map);
    pastTheSlideIn();
    PKMap* world = map->getMap();
    EXPECT_EQ(world->getFriendHead(0), nullptr) << "a head at the demo stage";
    PKLevelButton* demo = world->getLevelButton(0);
    ASSERT_NE(demo, nullptr);
    // The stage under the demo button (content/art/worldmap.py, demo_stage): its posts and
    // lamps 78 map units either side of the button's centre, from 30 below it to 58 above.
    const float unit = (float)GetParam().width / 1024.f;
    const CCPoint centre = demo->getParent()->convertToWorldSpace(demo->getPosition());
    const CCRect stage(centre.x - 78.f * unit, centre.y - 30.f * unit, 156.f * unit, 88.f * unit);
    std::vector<std::pair<std::string, CCRect>> buttons {{"the demo stage", stage}};
    for (CCNode* node : childrenOf(world->getButtonLayer())) {
        if (auto* button = dynamic_cast<PKLevelButton*>(node))
            buttons.push_back({"level " + std::to_string(button->getTag()), getDrawnWorldBox(button)});
    }
    std::vector<std::pair<std::string, PKHeadNode*>> heads {{"the player's head", world->getPlayerHead()}};
    for (int level = 1; level <= kOpen + 2; ++level)
        if (PKHeadNode* head = world->getFriendHead(level))
            heads.push_back({"the head beside level " + std::to_string(level), head});
    EXPECT_GE(heads.size(), 8u);
    for (const auto& [name, head] : heads) {
        ASSERT_NE(head, nullptr) << name;
        const CCRect box = getDrawnWorldBox(head);
        for (const auto& [what, covered] : buttons)
            EXPECT_FALSE(overlaps(box, covered))
                << name << " " << describe(box) << " covers " << what << " " << describe(covered);
    }
    EXPECT_TRUE(screenshot(shot("friends_heads")));
    PKRemoteDBObject::purgeAll();
    CloudObjectStore::setShared(nullptr);
}

TEST_P(MapMoneyBar, EveryMapDialogStaysBelowTheBar)
{
    PKMapScene* map = mapAt(20);
    ASSERT_NE(map, nullptr);
    const CCRect bar = barBox(map);
    struct Case {
        const char* name;
        std::function<CCNode*()> open;
    };
    const Case cases[] = {
        {"inbox",
         [&]() -> CCNode* {
             map->onButton(map->getButton(PKMapScene::kInboxButton));
             return nullptr;
         }},
        {"settings",
         [&]() -> CCNode* {
             map->onButton(map->getButton(PKMapScene::kSettingsButton));
             return nullptr;
         }},
        {"market",
         [&]() -> CCNode* {
             map->onButton(map->getButton(PKMapScene::kMarketButton));
             return nullptr;
         }},
        {"lucky_spin",
         [&]() -> CCNode* {
             map->onButton(map->getButton(PKMapScene::kLuckySpinButton));
             return nullptr;
         }},
        {"shop_gems",
         [&]() -> CCNode* {
             map->openShop(CCInteger::create(1));
             return nullptr;
         }},
        {"shop_coins",
         [&]() -> CCNode* {
             map->openShop(CCInteger::create(2));
             return nullptr;
         }},
        {"add_energy",
         [&]() -> CCNode* {
             map->onAddEnergy();
             return nullptr;
         }},
        {"level_start",
         [&]() -> CCNode* {
             PKMapScene::setCurrentLevelOfRun(15);
             map->openLevelStart();
             return nullptr;
         }},
        {"rewarded_video", [&]() -> CCNode* { return PKMovieDialog::create(map); }},
        {"christmas_closed", [&]() -> CCNode* { return PKChristmasMapOpenDialog::create(nullptr, nullptr, false); }},
        {"poster", [&]() -> CCNode* { return PKLumbrelPosterDialog::create(); }},
        {"share", [&]() -> CCNode* { return PKShareDialog::createThreeStars(map, 5, 1200); }},
        {"required_ware", [&]() -> CCNode* { return PKRequireCookingwareDialog::create(map, 4121); }},
        {"confirm",
         [&]() -> CCNode* {
             return PKConfirmDialog::create(
                 map, new PKConfirmInfo {getLocalizedString("pause_exit_confirm"), 0, PKConfirmDialog::kKindPlain});
         }},
        {"barrier",
         [&]() -> CCNode* {
             map->openBarrierDialog(PKMapDesignDatabase::getInstance()->getBarrierByLevel(18));
             return nullptr;
         }},
    };
    int bannered = 0;
    for (const Case& c : cases) {
        if (CCNode* dialog = c.open()) map->addChild(dialog, PKMapScene::kDialogZ);
        pastTheSlideIn();
        // Every dialog it opened (a store's connecting note opens over its board).
        int dialogs = 0;
        for (CCNode* node : childrenOf(map)) {
            auto* dialog = dynamic_cast<PKBaseDialog*>(node);
            if (!dialog) continue;
            ++dialogs;
            ASSERT_LT(dialog->getZOrder(), PKMapScene::kMoneyBarZ) << c.name;
            // Measured where it shows, also while the one over it hides it (the store's
            // connecting board over the shop's title).
            CCNode* content = dialog->getContentNode();
            const bool hidden = !content->isVisible();
            content->setVisible(true);
            const CCRect drawn = getDrawnWorldBox(content);
            content->setVisible(!hidden);
            EXPECT_FALSE(overlaps(drawn, bar))
                << c.name << " " << describe(drawn) << " under the bar " << describe(bar);
            EXPECT_GE(drawn.getMinY(), -0.5f) << c.name << " leaves the screen at the bottom";
            // A dialog that asks for the ad banner stands above it.
            if (dialog->isShowBanner()) {
                EXPECT_GE(drawn.getMinY(), kitchen::DesktopAds::kBannerHeight - 0.5f)
                    << c.name << " " << describe(drawn) << " under the banner";
                ++bannered;
            }
        }
        ASSERT_GT(dialogs, 0) << c.name;
        EXPECT_TRUE(screenshot(shot(c.name)));
        for (CCNode* node : childrenOf(map))
            if (dynamic_cast<PKBaseDialog*>(node)) node->removeFromParent();
        runFrames(2);
    }
    EXPECT_GE(bannered, 4) << "the start, store and energy dialogs ask for the banner";
}

// The title screen names the game, in every language: whole on screen, between the sign
// above and the play button below, touching neither.
TEST_P(MapMoneyBar, TitleScreenNamesTheGame)
{
    for (const char* device : {"en", "de", "th", "zh-Hans", "ja"}) {
        SCOPED_TRACE(device);
        speak(device);
        PKMainDialog* panel = PKMainDialog::create(nullptr);
        ASSERT_NE(panel, nullptr);
        CCScene* scene = CCScene::create();
        scene->addChild(panel, 55);
        CCDirector::sharedDirector()->replaceScene(scene);
        runFrames(30);
        CCNode* content = panel->getContentNode();
        auto* name = dynamic_cast<CCLabelTTF*>(content->getChildByTag(PKMainDialog::kTagName));
        ASSERT_NE(name, nullptr) << "no game name on the title screen";
        EXPECT_STREQ(name->getString(), getLocalizedString("game_name"));
        const CCRect box = getDrawnWorldBox(name);
        const CCSize screen = CCDirector::sharedDirector()->getWinSize();
        EXPECT_TRUE(CCRect(0, 0, screen.width, screen.height).containsPoint(box.origin)
                    && CCRect(0, 0, screen.width, screen.height).containsPoint(ccp(box.getMaxX(), box.getMaxY())))
            << describe(box);
        CCNode* play = panel->getButtons()->getChildByTag(PKMainDialog::kPlacePlay);
        ASSERT_NE(play, nullptr);
        EXPECT_GT(box.getMinY(), getDrawnWorldBox(play).getMaxY()) << "on the play button";
        CCArmature* sign = nullptr;
        for (CCNode* node : childrenOf(content))
            if (auto* armature = dynamic_cast<CCArmature*>(node); armature && armature->getName() == "gameTitle")
                sign = armature;
        ASSERT_NE(sign, nullptr);
        EXPECT_LT(box.getMaxY(), getDrawnWorldBox(sign).getMinY() + 8.f) << "on the sign";
        // Large: the name is the screen's title.
        EXPECT_GT(box.size.height, 0.06f * screen.height) << describe(box);
        if (std::string(device) == "en") {
            EXPECT_TRUE(screenshot(shot("title")));
        }
    }
}

// The titles (topmost lines of text) of the dialogs drawn before `top`, anywhere in the scene,
// that top's board cuts: partly under it and partly beside it, so that what shows of them reads
// as its own heading, cut off.
std::vector<std::string> titlesCutBy(PKBaseDialog* top)
{
    std::vector<std::string> cut;
    // Its board: its largest picture (its close button stands out of it, over what is behind).
    CCRect board;
    std::function<void(CCNode*)> largest = [&](CCNode* node) {
        if (!node->isVisible()) return;
        if (dynamic_cast<CCSprite*>(node) || dynamic_cast<extension::CCScale9Sprite*>(node)) {
            const CCRect box = getDrawnWorldBox(node);
            if (box.size.width * box.size.height > board.size.width * board.size.height) board = box;
        }
        if (CCArray* children = node->getChildren())
            for (CCObject* child : *children) largest(static_cast<CCNode*>(child));
    };
    largest(top->getContentNode());
    std::function<void(CCNode*, std::vector<CCLabelTTF*>&)> texts = [&](CCNode* node, std::vector<CCLabelTTF*>& found) {
        if (!node->isVisible()) return;
        if (auto* label = dynamic_cast<CCLabelTTF*>(node); label && label->getString()[0]) found.push_back(label);
        if (CCArray* children = node->getChildren())
            for (CCObject* child : *children) texts(static_cast<CCNode*>(child), found);
    };
    std::function<void(CCNode*)> visit = [&](CCNode* node) {
        if (!node->isVisible() || node == top) return;
        auto* dialog = dynamic_cast<PKBaseDialog*>(node);
        if (dialog && dialog->getContentNode() && CCNode::isDrawnBefore(dialog, top)) {
            std::vector<CCLabelTTF*> labels;
            texts(dialog->getContentNode(), labels);
            float highest = -1e9f;
            for (CCLabelTTF* label : labels) highest = std::max(highest, getDrawnWorldBox(label).getMaxY());
            for (CCLabelTTF* label : labels) {
                const CCRect text = getDrawnWorldBox(label);
                if (text.getMaxY() < highest - text.size.height / 2) continue;
                const bool under
                    = std::min(text.getMaxX(), board.getMaxX()) - std::max(text.getMinX(), board.getMinX()) > 2
                    && std::min(text.getMaxY(), board.getMaxY()) - std::max(text.getMinY(), board.getMinY()) > 2;
                const bool beside = text.getMinX() < board.getMinX() - 2 || text.getMaxX() > board.getMaxX() + 2
                    || text.getMinY() < board.getMinY() - 2 || text.getMaxY() > board.getMaxY() + 2;
                if (under && beside) cut.push_back(std::string("\"") + label->getString() + "\" " + describe(text));
            }
        }
        if (CCArray* children = node->getChildren())
            for (CCObject* child : *children) visit(static_cast<CCNode*>(child));
    };
    visit(CCDirector::sharedDirector()->getRunningScene());
    return cut;
}

// The identity picker over the connect dialog, opened as a player opens it (the title panel's
// login, the settings' login, the level book's friends page), in every language: the connect
// dialog's title does not poke out above the smaller picker, cut by its board (in German at
// 1024x768 "Verbindung fehlgeschlagen" stood over "Wer spielt?"), nor does the title of any
// other dialog under it.
TEST_P(MapMoneyBar, ADialogOverAnotherCutsNoTitleUnderIt)
{
    PKMapScene* map = mapAt(16);
    ASSERT_NE(map, nullptr);
    kitchen::SocialClient::setShared(std::make_unique<PickingSocialClient>(
        std::vector<kitchen::SocialIdentity> {{"1", "Ada Lovelace"}, {"2", "Grace Hopper"}}));
    struct Opener {
        const char* name;
        std::function<CCNode*()> open; // the dialog the connect dialog is opened from, if any
        std::function<void(CCNode*)> logIn;
    } openers[] = {
        {"title panel",
         [&]() -> CCNode* {
             PKMainDialog* panel = PKMainDialog::create(map);
             if (panel) map->addChild(panel, 55);
             return panel;
         },
         [](CCNode* panel) {
             auto* title = static_cast<PKMainDialog*>(panel);
             title->onButton(title->getButtons()->getChildByTag(PKMainDialog::kPlaceLogin));
         }},
        {"settings",
         [&]() -> CCNode* {
             map->onButton(map->getButton(PKMapScene::kSettingsButton));
             for (CCNode* node : childrenOf(map))
                 if (auto* settings = dynamic_cast<PKSettingDialog*>(node)) return settings;
             return nullptr;
         },
         [](CCNode* settings) {
             auto* dialog = static_cast<PKSettingDialog*>(settings);
             dialog->onButton(findTagged(dialog, PKSettingDialog::kPlaceLogin));
         }},
        {"friends page", [&]() -> CCNode* { return map; }, [](CCNode*) { PKFriendListPage::openConnect(nullptr); }},
    };
    for (const char* device : {"en", "zh-Hans", "zh-Hant", "fr", "it", "de", "es", "ja", "pt", "th"}) {
        speak(device);
        for (const Opener& opener : openers) {
            SCOPED_TRACE(std::string(device) + " " + opener.name);
            CCNode* from = opener.open();
            ASSERT_NE(from, nullptr);
            pastTheSlideIn();
            // The connect dialog slides in, then logs in: the picker slides in over it.
            opener.logIn(from);
            pastTheSlideIn();
            pastTheSlideIn();
            PKIdentityPickerDialog* picker = nullptr;
            for (CCNode* node : childrenOf(CCDirector::sharedDirector()->getRunningScene()))
                if (auto* found = dynamic_cast<PKIdentityPickerDialog*>(node)) picker = found;
            ASSERT_NE(picker, nullptr) << "the login asked nobody who plays";
            if (std::string(device) == "de" && opener.name == openers[0].name) {
                EXPECT_TRUE(screenshot(shot("picker_over_connect")));
            }
            const std::vector<std::string> cut = titlesCutBy(picker);
            EXPECT_TRUE(cut.empty()) << GetParam().folder << ": " << ::testing::PrintToString(cut);
            // Every dialog goes (the connect dialog in the one it was opened from, too).
            for (CCNode* parent :
                 {static_cast<CCNode*>(CCDirector::sharedDirector()->getRunningScene()), static_cast<CCNode*>(map)})
                for (CCNode* node : childrenOf(parent)) {
                    if (dynamic_cast<PKBaseDialog*>(node)) node->removeFromParent();
                }
            runFrames(2);
        }
    }
    kitchen::SocialClient::setShared(nullptr);
}

// What two boxes share.
float sharedArea(const CCRect& a, const CCRect& b)
{
    float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    return w > 0 && h > 0 ? w * h : 0.f;
}

TEST_P(MapMoneyBar, StartDialogShowsPremiumIngredientsOnlyWhereTheLevelHasThemInView)
{
    PKMapScene* map = mapAt(8);
    ASSERT_NE(map, nullptr);
    const std::string heading = getLocalizedString("start_organicMaterial");
    for (int level = 1; level <= 4; ++level) {
        PKStartDialog* dialog = openStart(map, level);
        ASSERT_NE(dialog, nullptr) << level;
        PKLevelData* data = PKLevelDatabase::getInstance()->getLevelData(level);
        ASSERT_NE(data, nullptr);
        const bool premium = !data->organicMaterials.empty();
        bool headingShown = false;
        std::vector<PKOrganicButton*> buttons;
        std::function<void(CCNode*)> visit = [&](CCNode* node) {
            if (!node->isVisible()) return;
            if (auto* label = dynamic_cast<CCLabelTTF*>(node); label && heading == label->getString())
                headingShown = true;
            if (auto* button = dynamic_cast<PKOrganicButton*>(node)) buttons.push_back(button);
            for (CCNode* child : childrenOf(node)) visit(child);
        };
        visit(dialog);
        EXPECT_EQ(headingShown, premium) << "level " << level << ": the premium ingredients heading";
        if (!premium) {
            // No empty band left on the board: its goal line and rows stand in its middle.
            CCNode* page = dialog->getLevelPage();
            CCNode* board = page ? page->getChildByTag(PKStartDialog::kPlaceBoard) : nullptr;
            ASSERT_TRUE(board && dialog->getGoalLine()) << level;
            CCRect shown = getDrawnWorldBox(dialog->getGoalLine());
            for (int tag : {PKStartDialog::kPlaceRow1Icon, PKStartDialog::kPlaceRow1Text, PKStartDialog::kPlaceRow2Icon,
                            PKStartDialog::kPlaceRow2Text})
                if (CCNode* row = page->getChildByTag(tag)) shown = shown.unionWithRect(getDrawnWorldBox(row));
            const CCRect plate = CCRectApplyAffineTransform(
                CCRect(0, 0, board->getContentSize().width, board->getContentSize().height),
                board->nodeToWorldTransform());
            EXPECT_NEAR(shown.getMidY(), plate.getMidY(), plate.size.height * 0.12f)
                << "level " << level << ": " << describe(shown) << " on the board " << describe(plate);
        }
        EXPECT_EQ(buttons.size(), data->organicMaterials.size()) << "level " << level;
        for (PKOrganicButton* button : buttons) {
            PKDataManager::getInstance()->setOrganicCount(button->getMaterialName().c_str(), 3);
            button->setCount(3);
            button->setSelected(true);
            runFrames(2);
            ASSERT_NE(button->getCheckMark(), nullptr);
            const CCRect mark = getDrawnWorldBox(button->getCheckMark());
            // The material's picture: the button's face.
            const CCRect picture = getDrawnWorldBox(button->getNormalFace());
            ASSERT_GT(picture.size.width * picture.size.height, 0.f);
            EXPECT_LE(sharedArea(mark, picture), 0.25f * picture.size.width * picture.size.height)
                << "level " << level << " " << button->getMaterialName() << ": the check mark " << describe(mark)
                << " covers the picture " << describe(picture);
        }
        if (level == 1 || level == 4) {
            EXPECT_TRUE(screenshot(shot("start_level" + std::to_string(level))));
        }
        dialog->removeFromParent();
        runFrames(2);
    }
}

// The device language that selects each of the ten languages.
const char* const kBadgeLanguages[]
    = {"en", "zh-Hans", "zh-Hant", "fr-FR", "it-IT", "de-DE", "es-ES", "ja-JP", "pt-PT", "th-TH"};

// A level whose dishes were never cooked opens with "New" on its recipe bookmark: in every
// language the word is drawn at a size that reads (a 9 px x-height; the game's bold face has an
// x-height of 0.55 of its size) on a plate that holds it, on screen, over no other button, and
// the bookmark's touch area does not grow over the page for it.
TEST_P(MapMoneyBar, RecipeBookmarksNewBadgeReadsInEveryLanguage)
{
    PKMapScene* map = mapAt(15);
    ASSERT_NE(map, nullptr);
    const CCSize screen = CCDirector::sharedDirector()->getWinSize();
    const CCRect screenBox(0, 0, screen.width, screen.height);
    for (const char* language : kBadgeLanguages) {
        speak(language);
        const std::string where = std::string(GetParam().folder) + " " + language;
        PKStartDialog* dialog = openStart(map, 15);
        for (int i = 0; i < 60; ++i) CCDirector::sharedDirector()->getScheduler()->update(1.f / 60);
        ASSERT_NE(dialog, nullptr) << where;
        ASSERT_TRUE(dialog->hasNewRecipe()) << where;
        CCNode* bookmark = dialog->getDialogButtons()->getChildByTag(PKStartDialog::kTagRecipeBookmark);
        ASSERT_NE(bookmark, nullptr) << where;
        const std::string word = getLocalizedString("New");
        CCLabelTTF* label = nullptr;
        std::vector<CCNode*> plates;
        std::vector<PKBaseButton*> buttons;
        std::function<void(CCNode*, bool)> visit = [&](CCNode* node, bool onBookmark) {
            if (!node->isVisible()) return;
            onBookmark = onBookmark || node == bookmark;
            if (auto* text = dynamic_cast<CCLabelTTF*>(node); text && onBookmark && word == text->getString())
                label = text;
            if (onBookmark && (dynamic_cast<CCSprite*>(node) || dynamic_cast<extension::CCScale9Sprite*>(node)))
                plates.push_back(node);
            if (auto* button = dynamic_cast<PKBaseButton*>(node); button && node != bookmark) buttons.push_back(button);
            for (CCNode* child : childrenOf(node)) visit(child, onBookmark);
        };
        visit(dialog, false);
        ASSERT_NE(label, nullptr) << where << ": no \"" << word << "\" on the recipe bookmark";
        const CCAffineTransform t = label->nodeToWorldTransform();
        const float pixels = label->getFontSize() * std::sqrt(t.c * t.c + t.d * t.d);
        EXPECT_GE(pixels, 9.f / 0.55f - 0.05f) << where << ": \"" << word << "\" is drawn at " << pixels << " px";
        const CCRect text = nodeboxes::textBox(label);
        EXPECT_TRUE(std::any_of(plates.begin(), plates.end(),
                                [&](CCNode* plate) { return nodeboxes::holds(nodeboxes::worldBox(plate), text); }))
            << where << ": \"" << word << "\" " << describe(text) << " leaves its plate";
        EXPECT_TRUE(nodeboxes::holds(screenBox, text, 0.f)) << where << ": " << describe(text) << " is off screen";
        for (PKBaseButton* button : buttons)
            EXPECT_FALSE(overlaps(text, nodeboxes::worldBox(button)))
                << where << ": \"" << word << "\" " << describe(text) << " lies on the button " << button->getTag();
        // The bookmark comes out from under the page; its touch area starts no farther left.
        const float pageRight = nodeboxes::worldBox(dialog->getLevelPage()).getMaxX();
        const float tucked = (pageRight - nodeboxes::worldBox(bookmark).getMinX()) / bookmark->getScaleX();
        EXPECT_LE(tucked, 12.f) << where << ": the bookmark's touch area reaches " << tucked << " over the page";
        if (std::string(language) == "fr-FR") {
            EXPECT_TRUE(screenshot(shot("start_new_badge_fr")));
        }
        dialog->removeFromParent();
        runFrames(2);
    }
}

// Every dish of the food table, in every language, named in a recipe row of the level book as
// the recipe list lays it out: at a 9 px x-height or more and in whole words (a long compound
// may break where its soft hyphen says it can). Rows of every dish go into the list of one
// open book, so each is drawn at the book's scale for the class; the book is that of a level
// whose own dishes have long German names (picture: recipe_list_de).
TEST_P(MapMoneyBar, EveryDishNameReadsWholeInARecipeRow)
{
    // The dish names are read in the game's language.
    auto speakWithDishes = [](const char* language) {
        speak(language);
        PKFoodManager::purge();
        return PKFoodManager::getInstance()->loadData("data/Food/FoodInfo.s3db", getGameLanguage()) == 0;
    };
    constexpr int kLevel = 454;
    ASSERT_TRUE(speakWithDishes("de-DE"));
    PKMapScene* map = mapAt(kLevel);
    ASSERT_NE(map, nullptr);
    PKStartDialog* dialog = openStart(map, kLevel);
    ASSERT_NE(dialog, nullptr);
    auto* bookmark
        = dynamic_cast<PKBaseButton*>(dialog->getDialogButtons()->getChildByTag(PKStartDialog::kTagRecipeBookmark));
    ASSERT_NE(bookmark, nullptr);
    bookmark->onClicked();
    for (int i = 0; i < 90; ++i) CCDirector::sharedDirector()->getScheduler()->update(1.f / 60);
    ASSERT_NE(dialog->getRecipeTable(), nullptr);
    CCNode* rows = dialog->getRecipeTable()->getContainer();
    bool shown = false;
    for (CCNode* node = rows; node; node = node->getParent())
        shown = shown || node == CCDirector::sharedDirector()->getRunningScene();
    ASSERT_TRUE(shown) << "the recipe list is not open";
    runFrames(1);
    EXPECT_TRUE(screenshot(shot("recipe_list_de")));
    for (const char* language : kBadgeLanguages) {
        ASSERT_TRUE(speakWithDishes(language)) << language;
        std::string faults;
        for (const auto& [id, food] : PKFoodManager::getInstance()->getRecords()) {
            // Two-dish orders are never a row of the list.
            if (food->keyName.find('&') != std::string::npos) continue;
            PKFoodItemTableCell* row = PKFoodItemTableCell::create(food->keyName, false);
            ASSERT_NE(row, nullptr) << food->keyName;
            rows->addChild(row);
            CCLabelTTF* name = nullptr;
            for (CCNode* child : childrenOf(row))
                if (auto* label = dynamic_cast<CCLabelTTF*>(child); label && food->name == label->getString())
                    name = label;
            ASSERT_NE(name, nullptr) << language << " " << food->keyName << ": no name in the row";
            const auto& lines = name->getTextLayout().lines();
            ASSERT_FALSE(lines.empty() || lines.front().glyphs.empty()) << language << " " << food->keyName;
            const CCAffineTransform t = name->nodeToWorldTransform();
            const float xHeight = lines.front().glyphs.front().face->xHeight() * std::sqrt(t.c * t.c + t.d * t.d);
            if (xHeight < 9.f - 0.05f || name->splitsAWord()) {
                char figure[48];
                std::snprintf(figure, sizeof figure, "%.1f px%s", xHeight, name->splitsAWord() ? ", split" : "");
                faults += "\n  \"" + food->name + "\" " + figure;
            }
            row->removeFromParent();
        }
        EXPECT_TRUE(faults.empty()) << GetParam().folder << " " << language << ":" << faults;
    }
    PKFoodManager::purge();
}

INSTANTIATE_TEST_SUITE_P(Classes, MapMoneyBar, ::testing::ValuesIn(kClasses),
                         [](const ::testing::TestParamInfo<ScreenClass>& info) {
                             return std::string("c") + info.param.folder;
                         });

} // namespace
