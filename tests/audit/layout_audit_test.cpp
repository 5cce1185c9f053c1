// The layout audit: every screen of the game at each screen class in each language, checked
// for labels leaving their plates, overlapping labels, touch areas off screen or over each
// other, the HUD over the seats, low contrast and warped nine-slices (see LayoutAudit).
// scripts/gallery runs the same walk for its pictures.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "AuditWalk.h"
#include "base/CCString.h"
#include "core/PKBaseButton.h"
#include "core/PKButtonLayer.h"
#include "core/PKLocalization.h"
#include "data/PKDataManager.h"
#include "data/PKEnergyManager.h"
#include "data/PKGuideTarget.h"
#include "data/PKLevelData.h"
#include "data/PKLevelDatabase.h"
#include "data/PKMapDesignDatabase.h"
#include "data/PKStoreManager.h"
#include "director/CCTransitionScene.h"
#include "gameplay/PKCustomMask.h"
#include "gameplay/PKCustomerSeat.h"
#include "gameplay/PKGameHud.h"
#include "gameplay/PKGameResultInfo.h"
#include "gameplay/PKGamingMode.h"
#include "gameplay/PKGamingScene.h"
#include "gameplay/PKGuideManager.h"
#include "gameplay/PKGuideText.h"
#include "online/CVSNSController.h"
#include "online/PKIdentityPickerDialog.h"
#include "online/PKSNSConnectDelegate.h"
#include "online/PKSNSConnectDlg.h"
#include "platform/clients/SocialClient.h"
#include "scenarios/guide_geometry.h"
#include "support/PickingSocialClient.h"
#include "support/ProgramRun.h"
#include "support/ScratchDir.h"
#include "support/Wallet.h"
#include "ui/PKContinueDialog.h"
#include "ui/PKGameControl.h"
#include "ui/PKGameInfoDialog.h"
#include "ui/PKLoadingGameScene.h"
#include "ui/PKLoadingMapScene.h"
#include "ui/PKPracticeFinishDialog.h"
#include "ui/dialogs/PKAwardDialog.h"
#include "ui/dialogs/PKMovieDialog.h"
#include "ui/dialogs/PKRewardItem.h"
#include "ui/dialogs/PKRewardsDialog.h"
#include "ui/dialogs/PKShareDialog.h"
#include "ui/dialogs/PKUnlockItemDialog.h"
#include "ui/level/PKRequireCookingwareDialog.h"
#include "ui/level/PKStartDialog.h"
#include "ui/map/PKChristmasMapOpenDialog.h"
#include "ui/map/PKLumbrelPosterDialog.h"
#include "ui/map/PKMainDialog.h"
#include "ui/map/PKMapDialogs.h"
#include "ui/map/PKMapScene.h"
#include "ui/map/PKMoneyBar.h"
#include "ui/map/PKRateDialog.h"
#include "ui/map/PKSettingDialog.h"
#include "ui/store/PKConfirmDialog.h"
#include "ui/store/PKCookingwareConfirmDialog.h"
#include "ui/store/PKMarketDialog.h"
#include "ui/store/PKShopDialog.h"
#include "ui/store/PKSingleGoodDialog.h"

using namespace cocos2d;
using cocos2d::extension::CCTableView;
using cocos2d::extension::CCTableViewCell;

namespace {

// The level the play screen is audited on: four customers at once, orders of two dishes.
constexpr int kPlayLevel = 15;

template <class T>
T* childOf(CCNode* parent)
{
    CCArray* children = parent ? parent->getChildren() : nullptr;
    for (unsigned int i = 0; children && i < children->count(); ++i)
        if (auto* found = dynamic_cast<T*>(children->objectAtIndex(i))) return found;
    return nullptr;
}

PKGameResultInfo* result(int level, int score, int stars)
{
    PKGameResultInfo* info = PKGameResultInfo::create();
    info->level = level;
    info->score = score;
    info->stars = stars;
    info->firstStarScore = 75;
    return info;
}

// The connect dialog's owner in the walk: nothing happens on its answers.
struct QuietConnect : PKSNSConnectDelegate {
    void onConnectSucceeded() override {}
    void onConnectClosed() override {}
    void onLogin(bool) override {}
    void onLogout(bool) override {}
};

} // namespace

void AuditWalk::show(CCNode* dialog, const std::string& name, int zOrder)
{
    if (!dialog) {
        ADD_FAILURE() << "no dialog for " << name;
        return;
    }
    CCNode* parent = PKMapScene::getRunningMap();
    if (!parent) parent = CCDirector::sharedDirector()->getRunningScene();
    parent->addChild(dialog, zOrder);
    settle();
    audit(name);
    closeDialogs();
}

void AuditWalk::walkMapDialogs()
{
    PKMapScene* map = toMap(kPlayLevel + 1);
    ASSERT_NE(map, nullptr);
    // Notices.
    show(PKChristmasMapOpenDialog::create(nullptr, nullptr, true), "christmas_open");
    show(PKChristmasMapOpenDialog::create(nullptr, nullptr, false), "christmas_closed");
    auto* rate = new PKRateDialog();
    if (rate->init()) {
        rate->autorelease();
        show(rate, "rate");
    } else {
        delete rate;
        ADD_FAILURE() << "no rate dialog";
    }
    show(PKLumbrelPosterDialog::create(), "poster");

    // Extras.
    show(PKMovieDialog::create(map), "rewarded_video");
    show(PKAwardDialog::create(map), "award");
    show(PKRewardsDialog::create(new PKRewardItem {6001, 500}), "rewards");
    show(PKUnlockItemDialog::create(4121), "unlock_item", 1000);
    show(PKShareDialog::createThreeStars(map, 5, 1200), "share_three_stars");
    show(PKShareDialog::createNewRecord(map, 5, 1200), "share_new_record");
    show(PKShareDialog::createUnlockEpisode(map, 19), "share_episode");
    show(PKShareDialog::createUpgrade(map, 4002), "share_upgrade");

    // Store.
    show(PKMarketDialog::create(map, 4011, true), "market_oven");
    show(PKCookingwareConfirmDialog::create({4011, 4012, 4013}, map), "ware_confirm");
    if (const PKPropInfo* neverBurn = PKStoreManager::getInstance()->getPropByName("item_neverBurn"))
        show(PKPropDialog::create(map, neverBurn), "prop");
    if (const PKPropInfo* egg = PKStoreManager::getInstance()->getPropById(2001))
        show(PKOrganicMaterialDialog::create(map, egg, true), "organic_material");
    show(PKConfirmDialog::create(
             map, new PKConfirmInfo {getLocalizedString("pause_exit_confirm"), 0, PKConfirmDialog::kKindPlain}),
         "confirm");
    show(PKConfirmDialog::create(
             map, new PKConfirmInfo {getLocalizedString("pause_replay_confirm"), 1, PKConfirmDialog::kKindEnergy}),
         "confirm_energy");

    // Level entry.
    show(PKRequireCookingwareDialog::create(map, 4121), "required_ware", PKMapScene::kDialogZ);
    for (int barrier : {18, 48}) {
        map->openBarrierDialog(PKMapDesignDatabase::getInstance()->getBarrierByLevel(barrier));
        settle();
        audit("barrier_" + std::to_string(barrier));
        closeDialogs();
    }

    // Online.
    static QuietConnect connect;
    // Offline the login fails at once: "Connection failed"; then the screen a login that
    // brought the records in line shows, and the one of a login whose cloud save failed.
    if (auto* dialog = dynamic_cast<PKSNSConnectDlg*>(PKMapDialogs::createSocialConnect(&connect))) {
        map->addChild(dialog, 30);
        settle();
        audit("connect");
        dialog->onDataSyncSuccess(false);
        settle();
        audit("connect_success");
        dialog->onDataSyncFailed();
        settle();
        audit("connect_not_saved");
        closeDialogs();
    } else {
        ADD_FAILURE() << "no connect dialog";
    }
    show(PKIdentityPickerDialog::create({{"1", "Ada Lovelace"}, {"2", "Grace Hopper"}, {"3", "Edsger Dijkstra"}},
                                        [](const std::string&) {}),
         "identity_picker");
}

void AuditWalk::playerAt(int openLevel)
{
    // Whatever the parts before left: the levels from the open one on not won yet, and the
    // cutting board bought at level 4 owned by a player past it.
    PKDataManager* data = PKDataManager::getInstance();
    for (int level = openLevel; level <= kPlayLevel + 1; ++level)
        data->setLevelStars(level, 0, PKDataManager::kMapMain);
    prepareProfile(openLevel);
    data->setCookingwareLevel("Cutting board", openLevel > 4 ? 1 : 0);
}

PKMapScene* AuditWalk::toMap(int openLevel, int coins, int gems)
{
    // The title panel is left with "play" (the map then brings its money bar in).
    if (PKMapScene* map = PKMapScene::getRunningMap(); map && leaveTitlePanel(map)) step(40);
    closeDialogs();
    playerAt(openLevel);
    PKDataManager* data = PKDataManager::getInstance();
    wallet_test::setCoin(data, coins);
    wallet_test::setCash(data, gems);
    // A tutorial just finished starts its level again, which may replace the map's loading scene:
    // then the map is asked for once more.
    for (int attempt = 0; attempt < 3 && !PKMapScene::getRunningMap(); ++attempt) {
        PKGamingScene* before = runningPlayScreen();
        CCScene* scene = CCScene::create();
        PKLoadingMapScene::create(scene, PKLoadingMapScene::kReturnPlain);
        CCDirector::sharedDirector()->replaceScene(CCTransitionFade::create(0.3f, scene));
        stepUntil(
            [before] {
                PKGamingScene* screen = runningPlayScreen();
                return (PKMapScene::getRunningMap() && isMapActive()) || (screen && screen != before);
            },
            60 * 60);
    }
    if (!PKMapScene::getRunningMap() || !stepUntil([] { return isMapActive(); }, 60 * 60)) return nullptr;
    PKMapScene::refreshRunningMap();
    settle(40);
    return PKMapScene::getRunningMap();
}

void AuditWalk::walkFirstLaunch()
{
    // A new player: the title panel of the first entry (or opened again from the map's menu
    // button when this part does not come first), then the map at the first level.
    PKMapScene* map = PKMapScene::getRunningMap();
    if (!map || !titlePanelOf(map)) {
        map = toMap(1);
        ASSERT_NE(map, nullptr);
        map->onButton(map->getButton(PKMapScene::kMenuButton));
        settle();
    }
    ASSERT_NE(map, nullptr);
    audit("title");
    // Its login: the connect dialog, and over it the list of who plays.
    if (PKMainDialog* panel = titlePanelOf(map)) {
        kitchen::SocialClient::setShared(std::make_unique<PickingSocialClient>(std::vector<kitchen::SocialIdentity> {
            {"100001", "Ada Lovelace"}, {"100002", "Grace Hopper"}, {"100003", "Edsger Dijkstra"}}));
        panel->onButton(panel->getButtons()->getChildByTag(PKMainDialog::kPlaceLogin));
        settle(90);
        auto* picker = findUnder<PKIdentityPickerDialog>(CCDirector::sharedDirector()->getRunningScene());
        EXPECT_NE(picker, nullptr) << "the login from the title panel asks nobody who plays";
        audit("title_connect_picker");
        if (picker) picker->removeFromParent(); // a cancel
        step(2);
        kitchen::SocialClient::setShared(nullptr);
    }
    map = toMap(1);
    ASSERT_NE(map, nullptr);
    audit("map_first");
    // Dialogs over the first map part, with its animals about.
    map->onButton(map->getButton(PKMapScene::kSettingsButton));
    settle();
    audit("settings_first");
    closeDialogs();
    map->keyBackClicked();
    settle();
    audit("quit_question_first");
    if (CCNode* question = map->getChildByTag(PKMapScene::kQuitQuestionTag)) question->removeFromParent();
    settle(10);
}

void AuditWalk::walkTutorials()
{
    // The tutorials run for a player whose open level is theirs.
    PKDataManager* data = PKDataManager::getInstance();
    playerAt(1);
    data->setAchievementFlag("MakeFood", false);
    walkTutorial(1, "tutorial1");
    playerAt(2);
    data->setAchievementFlag("MakeFood", true);
    data->setAchievementFlag("TrashAndFoodTip", false);
    walkTutorial(2, "tutorial2");
}

void AuditWalk::walkFirstRewards()
{
    // Level 3 won for the first time: its rewards pop up over the book while the premium
    // material guide waits for its turn.
    playerAt(3);
    PKDataManager* data = PKDataManager::getInstance();
    data->setAchievementFlag("IntroOrganicMaterial", false);
    PKLevelData* level = PKLevelDatabase::getInstance()->getLevelData(3);
    ASSERT_NE(level, nullptr);
    level->background = "gamingBg/kitchen1.png";
    PKGamingScene* screen = enterLevel(level);
    ASSERT_NE(screen, nullptr);
    settle();
    // The records as the level's settlement leaves them after a first win.
    data->setLevelStars(3, 3, PKDataManager::kMapMain);
    data->setOpenLevel(4, PKDataManager::kMapMain);
    PKGameResultInfo* won = result(3, 160, 3);
    won->rewards = level->rewards;
    screen->showLevelEnd(won);
    settle(90);
    audit("first_win_rewards");
    // The player taps on: the pop-up goes, the guide's steps come.
    for (int i = 0; i < 6 && findUnder<PKRewardsDialog>(screen); ++i) {
        tapOn(findUnder<PKRewardsDialog>(screen));
        settle(40);
    }
    if (PKGuideManager::getInstance()->isGuideRunning()) followGuide(screen, "first_win_guide");
    settle();
    audit("first_win");
    closeDialogs();
}

void AuditWalk::walkFirstPurchase()
{
    // At level 4 the player buys the cutting board in the market.
    PKMapScene* map = toMap(4, 500);
    ASSERT_NE(map, nullptr);
    // The first market of a new player's run shows its row from the start.
    PKMarketDialog::setScrollOffset(0);
    map->onButton(map->getButton(PKMapScene::kMarketButton));
    settle();
    auto* market = findUnder<PKMarketDialog>(map);
    ASSERT_NE(market, nullptr);
    audit("market_first");
    int board = -1;
    for (size_t i = 0; i < market->getGroups().size(); ++i)
        if (market->getGroups()[i].front() == 4021) board = (int)i;
    ASSERT_GE(board, 0) << "the market offers the cutting board";
    // Its card brought into view (the row starts where the last market of the run left it).
    CCTableView* table = market->getTable();
    float x
        = std::clamp(-board * PKMarketDialog::kCellWidth, table->minContainerOffset().x, table->maxContainerOffset().x);
    table->setContentOffset(ccp(x, table->getContentOffset().y));
    settle(20);
    CCTableViewCell* card = market->getTable()->cellAtIndex(board);
    ASSERT_NE(card, nullptr);
    CCPoint centre = card->convertToWorldSpace(ccp(PKMarketDialog::kCellWidth / 2, market->getTableSize().height / 2));
    tap(centre.x, CCDirector::sharedDirector()->getWinSize().height - centre.y);
    settle();
    auto* upgrade = findUnder<PKCookingwareConfirmDialog>(map);
    ASSERT_NE(upgrade, nullptr);
    audit("upgrade_first");
    CCNode* buttons = upgrade->getContentNode()->getChildByTag(PKCookingwareConfirmDialog::kTagButtons);
    CCNode* buy = buttons ? buttons->getChildByTag(PKCookingwareConfirmDialog::kTagBuy) : nullptr;
    ASSERT_NE(buy, nullptr);
    tapOn(buy);
    settle(180); // the coin flies to the money bar, the market changes its row
    audit("market_bought");
    closeDialogs();
}

void AuditWalk::walkMap()
{
    // Later on: a player at level 16 with money, on the map and behind its buttons.
    PKMapScene* map = toMap(kPlayLevel + 1, 2000, 50);
    ASSERT_NE(map, nullptr);
    audit("map");
    // The largest wallet a player can hold: its counts read short and stay on their plates,
    // clear of the "+" buttons; then the shop over it.
    PKDataManager* data = PKDataManager::getInstance();
    wallet_test::setCoin(data, INT_MAX);
    wallet_test::setCash(data, INT_MAX);
    map->getMoneyBar()->refreshMoney();
    settle(60);
    audit("map_largest_wallet");
    map->openShop(CCInteger::create(2));
    settle();
    audit("shop_largest_wallet");
    closeDialogs();
    wallet_test::setCoin(data, 2000);
    wallet_test::setCash(data, 50);
    map->getMoneyBar()->refreshMoney();
    settle(60);

    PKMarketDialog::setScrollOffset(0);
    struct Button {
        int tag;
        const char* name;
    };
    for (Button b :
         {Button {PKMapScene::kSettingsButton, "settings"}, Button {PKMapScene::kInboxButton, "inbox"},
          Button {PKMapScene::kLuckySpinButton, "lucky_spin"}, Button {PKMapScene::kMarketButton, "market_map"},
          Button {PKMapScene::kOnlineGiftButton, "online_gift"}}) {
        CCNode* button = map->getButton(b.tag);
        if (!button || !button->isVisible()) continue;
        map->onButton(button);
        settle();
        audit(b.name);
        closeDialogs();
    }
    // Logged in, the settings offer the logout instead, which asks first (the walk goes on
    // logged out).
    CVSNSController::getInstance()->setSession("audit");
    map->onButton(map->getButton(PKMapScene::kSettingsButton));
    settle();
    audit("settings_logged_in");
    if (auto* settings = findUnder<PKSettingDialog>(map)) {
        auto* logout = dynamic_cast<PKBaseButton*>(findNodeUnder(settings, [](CCNode* node) {
            return node->getTag() == PKSettingDialog::kPlaceLogin && dynamic_cast<PKBaseButton*>(node);
        }));
        if (logout) {
            logout->onClicked();
            step(2);
            auditAlert("settings_logout");
            m_shell->pressButton(1); // stays logged in
        } else {
            ADD_FAILURE() << "no logout button in the settings";
        }
    }
    closeDialogs();
    CVSNSController::getInstance()->clearSession();
    map->openShop(CCInteger::create(2));
    settle();
    audit("shop_coins");
    closeDialogs();
    map->openShop(CCInteger::create(1));
    settle();
    audit("shop_gems");
    // A pack bought: the store asks the player, the purchase dialog says how it went.
    if (auto* shop = findUnder<PKShopDialog>(map)) {
        if (CCTableViewCell* card = shop->getGemTable()->cellAtIndex(1)) {
            CCPoint centre
                = card->convertToWorldSpace(ccp(PKShopDialog::kCellWidth / 2, shop->getTableSize().height / 2));
            tap(centre.x, CCDirector::sharedDirector()->getWinSize().height - centre.y);
            step(5);
            auditAlert("shop_confirm");
            if (m_shell->openAlertCount() > 0) m_shell->pressButton(1);
            settle(120);
            audit("shop_bought");
        }
    }
    closeDialogs();
    map->onAddEnergy();
    settle();
    audit("add_energy");
    closeDialogs();
    // Out of energy: the dialog offers the refill and counts down to the next one.
    PKEnergyManager* energy = PKEnergyManager::getInstance();
    while (energy->getEnergy() > 0 && energy->useEnergy()) {}
    map->onAddEnergy();
    settle();
    audit("add_energy_empty");
    closeDialogs();
    energy->refillEnergy("audit");

    map->keyBackClicked();
    settle();
    audit("quit_question");
    if (CCNode* question = map->getChildByTag(PKMapScene::kQuitQuestionTag)) question->removeFromParent();
    closeDialogs();

    PKMapScene::setCurrentLevelOfRun(kPlayLevel);
    map->openLevelStart();
    settle();
    audit("level_start");
    // The book's Market button, and the shop from the money bar's "+", open over the book.
    if (auto* start = childOf<PKStartDialog>(map)) {
        PKButtonLayer* pages = start->getPageButtons();
        auto* market = pages ? dynamic_cast<PKBaseButton*>(pages->getChildByTag(PKStartDialog::kTagMarket)) : nullptr;
        if (market && market->isTouchEnabled()) {
            market->onClicked();
            settle();
            audit("level_start_market");
            if (auto* opened = findUnder<PKMarketDialog>(map)) opened->removeFromParent();
            settle(10);
        } else {
            ADD_FAILURE() << "no Market button in the level book";
        }
        map->openShop(CCInteger::create(1));
        settle();
        audit("level_start_shop");
        if (auto* opened = findUnder<PKShopDialog>(map)) opened->removeFromParent();
        settle(10);
    }
    if (auto* start = childOf<PKStartDialog>(map)) {
        // The bookmark is one of the dialog's own buttons (it stays while the pages turn).
        PKButtonLayer* buttons = start->getDialogButtons();
        auto* bookmark = buttons
            ? dynamic_cast<PKBaseButton*>(buttons->getChildByTag(PKStartDialog::kTagRecipeBookmark))
            : nullptr;
        if (bookmark && bookmark->isTouchEnabled()) {
            bookmark->onClicked();
            settle();
            audit("recipe_book");
        } else {
            ADD_FAILURE() << "no recipe bookmark to open the recipe list with";
        }
    } else {
        ADD_FAILURE() << "no level start dialog";
    }
    closeDialogs();
}

void AuditWalk::walkMaps()
{
    // The three maps as they rest where a player comes to them: the main map of a player at
    // level 7 (whose button stood half under the money bar at 960x640), then the Christmas
    // and Festora maps; every button whole below the bar and apart from the others.
    PKMapScene* map = toMap(7);
    ASSERT_NE(map, nullptr);
    audit("map_level7");
    // Each seasonal map from the main one and back, as its menu button goes: what the first
    // visit gives (the Christmas gift) is taken first.
    for (auto [type, name] : {std::pair {PKDataManager::kMapChristmas, "map_christmas"},
                              std::pair {PKDataManager::kMapFestora, "map_festora"}}) {
        map->switchMap(type);
        settle(150);
        closeDialogs();
        settle(30);
        audit(name);
        map->switchMap(PKDataManager::kMapMain);
        settle(150);
    }
}

PKGamingScene* AuditWalk::enterLevel(PKLevelData* level)
{
    // A tutorial just finished starts its level again (a new play screen), which may come
    // after this one: then this level is entered once more. The level is held meanwhile (the
    // database hands it out autoreleased).
    level->retain();
    PKGamingScene* screen = nullptr;
    for (int attempt = 0; attempt < 3; ++attempt) {
        PKGamingScene* before = runningPlayScreen();
        CCDirector::sharedDirector()->replaceScene(PKLoadingGameScene::scene(level));
        stepUntil([&] { return (screen = runningPlayScreen()) != nullptr && screen != before; }, 60 * 60);
        if (screen && screen != before) step(60); // a replay that was on its way replaces it now
        screen = runningPlayScreen();
        if (screen && screen != before && screen->getLevelData() && screen->getLevelData()->level == level->level)
            break;
        screen = nullptr;
    }
    level->release();
    return screen;
}

void AuditWalk::walkPlay()
{
    // A player at level 16 plays level 15 again: it is lost, then won.
    playerAt(kPlayLevel + 1);
    PKLevelData* level = PKLevelDatabase::getInstance()->getLevelData(kPlayLevel);
    ASSERT_NE(level, nullptr);
    level->background = "gamingBg/kitchen1.png";
    // Only the two-dish orders: their bubbles are the widest the seats must hold.
    std::vector<PKLevelOrder> wide;
    for (const PKLevelOrder& order : level->orders)
        if (!order.secondFood.empty()) wide.push_back(order);
    if (!wide.empty()) level->orders = wide;
    PKGamingScene* screen = enterLevel(level);
    ASSERT_NE(screen, nullptr);
    PKGamingMode* mode = screen->getGamingMode();
    ASSERT_NE(mode, nullptr);
    // The level's goal comes first; a tap anywhere starts the level.
    settle();
    audit("level_goal");
    CCSize size = CCDirector::sharedDirector()->getWinSize();
    tap(size.width / 2, size.height / 2);
    // The level under way: its bars come in from the edges, then, while they rest and the
    // clock has popped in larger than it rests at, the screen is looked at.
    stepUntil(
        [screen] {
            auto* control = dynamic_cast<PKGameControl*>(screen->getGameControl());
            if (!control) return false;
            for (CCNode* bar : {(CCNode*)control->getScoreBar(), (CCNode*)control->getItemBar(),
                                (CCNode*)control->getPEBar(), (CCNode*)control->getExtraBar()})
                if (bar && bar->numberOfRunningActions() > 0) return false;
            // A first-time guide's bubble slides in meanwhile: it rests too.
            auto* bubble = findUnder<PKGuideText>(CCDirector::sharedDirector()->getRunningScene());
            if (!bubble) return true;
            if (CCArray* parts = bubble->getChildren())
                for (CCObject* part : *parts)
                    if (static_cast<CCNode*>(part)->numberOfRunningActions() > 0) return false;
            return bubble->numberOfRunningActions() == 0;
        },
        120);
    if (CCNode* clock = screen->getClock())
        std::printf("play_start: the clock at %.2f of its size\n", clock->getScale());
    audit("play_start");
    settle();
    if (!screen->getGameControl()) {
        ADD_FAILURE() << "a tap on the goal did not start the level";
        closeDialogs();
        mode->begin();
        settle(2);
    }
    ASSERT_NE(screen->getGameControl(), nullptr);
    // Until every seat holds a customer whose order shows; the level's first-time guides are
    // followed as a player would.
    int seats = (int)mode->getSeats().size();
    int guides = 0;
    for (int i = 0; i < 120 && mode->getSeatedCustomerCount() < seats; ++i) {
        settle(30);
        if (PKGuideManager::getInstance()->isGuideRunning())
            followGuide(screen, "play_guide" + std::to_string(++guides));
    }
    settle(240); // until the last one shows its order
    if (PKGuideManager::getInstance()->isGuideRunning()) followGuide(screen, "play_guide" + std::to_string(++guides));
    auditPlay("play", screen);

    auto* hud = screen->getGameControl();
    hud->showPauseDialog();
    settle();
    audit("pause");
    closeDialogs();

    CCNode* root = screen->getLayoutRoot();
    root->addChild(PKContinueDialog::create(screen, result(kPlayLevel, 40, 0)), 100);
    settle();
    audit("continue");
    closeDialogs();

    root->addChild(PKPracticeFinishDialog::create(), 100);
    settle();
    audit("practice_finish");
    closeDialogs();

    screen->showLevelEnd(result(kPlayLevel, 40, 0));
    settle();
    audit("fail");
    closeDialogs();

    screen->showLevelEnd(result(kPlayLevel, 160, 3));
    settle();
    // Every fifth level the rate prompt comes over the book first; the player closes it.
    if (auto* rate = findUnder<PKRateDialog>(CCDirector::sharedDirector()->getRunningScene())) {
        audit("win_rate");
        rate->removeFromParent();
        settle(10);
    }
    audit("win");
    closeDialogs();
}

void AuditWalk::walkTutorial(int levelNumber, const std::string& prefix)
{
    PKLevelData* level = PKLevelDatabase::getInstance()->getLevelData(levelNumber);
    ASSERT_NE(level, nullptr);
    level->background = "gamingBg/kitchen1.png";
    PKGamingScene* screen = enterLevel(level);
    ASSERT_NE(screen, nullptr);
    followGuide(screen, prefix);
}

void AuditWalk::followGuide(PKGamingScene* screen, const std::string& prefix)
{
    PKGuideManager* guides = PKGuideManager::getInstance();
    float height = CCDirector::sharedDirector()->getWinSize().height;
    // Played as a player follows the guide: tap what the step points at, else anywhere.
    int seen = -1;
    for (int round = 0; round < 1500 && guides->isGuideRunning(); ++round) {
        step(10);
        PKGuideStep* current = guides->getCurrentStep();
        if (!current || !guides->getMask() || !guides->getMask()->getParent()) continue;
        if (guides->getStepIndex() != seen) {
            seen = guides->getStepIndex();
            step(20); // the bubble slides in
            char name[64];
            std::snprintf(name, sizeof name, "%s_step%02d", prefix.c_str(), seen + 1);
            audit(name);
            // The tutorials' spotlights, arrows and bubbles against what each step is about, in
            // this class and language (the bubble's board grows with the text).
            if (prefix.rfind("tutorial", 0) == 0) {
                using guidegeometry::Aim;
                Aim aim = Aim::Nothing;
                if (const PKGuideTarget* target = current->target.get()) {
                    if (target->keyName == "customer")
                        aim = Aim::Customer;
                    else if (target->keyName == "tipBoard")
                        aim = Aim::RecipeBoard;
                    else if (target->itemKind == PKReachableItem::kKindMaterial)
                        aim = Aim::Material;
                    else if (target->itemKind == PKReachableItem::kKindCookingWare)
                        aim = Aim::Ware;
                    else if (target->itemKind == PKReachableItem::kKindTrash)
                        aim = Aim::Trash;
                }
                std::string label = std::string(GetParam().screenClass) + " " + GetParam().language + " " + name;
                for (const std::string& fault : guidegeometry::faultsOfStep(screen, aim, false, label))
                    ADD_FAILURE() << fault;
            }
        }
        CCPoint at = current->target ? ccp(current->target->touchRect.getMidX(), current->target->touchRect.getMidY())
                                     : ccp(CCDirector::sharedDirector()->getWinSize().width / 2, height * 0.6f);
        tap(at.x, height - at.y);
        step(3);
        if (runningPlayScreen() != screen) break;
    }
    // A guide that all those taps did not end holds the screen: a fault, not a mask to walk on under.
    if (runningPlayScreen() == screen && guides->isGuideRunning())
        ADD_FAILURE() << prefix << ": guide " << guides->getGuideName() << " stuck at step " << guides->getStepIndex();
}

std::vector<AuditWalk::Part> AuditWalk::parts()
{
    return {
        {"first_launch", &AuditWalk::walkFirstLaunch},
        // A player who logs in at once with friends meets their pages before any result book.
        {"friends", &AuditWalk::walkFriends},
        {"tutorials", &AuditWalk::walkTutorials},
        {"demo", &AuditWalk::walkDemo},
        {"first_rewards", &AuditWalk::walkFirstRewards},
        {"first_purchase", &AuditWalk::walkFirstPurchase},
        {"map", &AuditWalk::walkMap},
        {"maps", &AuditWalk::walkMaps},
        {"map_dialogs", &AuditWalk::walkMapDialogs},
        {"play", &AuditWalk::walkPlay},
    };
}

TEST_P(AuditWalk, EveryScreen)
{
    // A new player's first launch.
    prepareProfile(1);
    walkAll();
    finish();
}

namespace {

#ifdef KITCHEN_AUDIT_SAMPLE
// A sanitizer build walks a sample: the walk is many times slower there.
const AuditRun kRuns[] = {
    {"1280x720", 1280, 720, "en", "en"},
    {"960x640", 960, 640, "de", "de"},
};
#else
const AuditRun kRuns[] = {
    {"1280x720", 1280, 720, "en", "en"},      {"1280x720", 1280, 720, "cn", "zh-Hans"},
    {"1280x720", 1280, 720, "tw", "zh-Hant"}, {"1280x720", 1280, 720, "fr", "fr"},
    {"1280x720", 1280, 720, "it", "it"},      {"1280x720", 1280, 720, "de", "de"},
    {"1280x720", 1280, 720, "es", "es"},      {"1280x720", 1280, 720, "jp", "ja"},
    {"1280x720", 1280, 720, "pt", "pt"},      {"1280x720", 1280, 720, "th", "th"},
    {"1024x768", 1024, 768, "en", "en"},      {"1024x768", 1024, 768, "cn", "zh-Hans"},
    {"1024x768", 1024, 768, "tw", "zh-Hant"}, {"1024x768", 1024, 768, "fr", "fr"},
    {"1024x768", 1024, 768, "it", "it"},      {"1024x768", 1024, 768, "de", "de"},
    {"1024x768", 1024, 768, "es", "es"},      {"1024x768", 1024, 768, "jp", "ja"},
    {"1024x768", 1024, 768, "pt", "pt"},      {"1024x768", 1024, 768, "th", "th"},
    {"960x640", 960, 640, "en", "en"},        {"960x640", 960, 640, "cn", "zh-Hans"},
    {"960x640", 960, 640, "tw", "zh-Hant"},   {"960x640", 960, 640, "fr", "fr"},
    {"960x640", 960, 640, "it", "it"},        {"960x640", 960, 640, "de", "de"},
    {"960x640", 960, 640, "es", "es"},        {"960x640", 960, 640, "jp", "ja"},
    {"960x640", 960, 640, "pt", "pt"},        {"960x640", 960, 640, "th", "th"},
};
#endif

} // namespace

// scripts/gallery and scripts/audit-allowlist end a walk with SIGTERM (stopped themselves, or timed
// out): the walk stops within seconds, fails naming the signal and records nothing, instead of
// running on to its end.
TEST(AuditWalkStop, AWalkStopsInOrderOnSIGTERM)
{
    kitchen_test::ScratchDir dir;
    kitchen_test::ProgramRun walk("Screens/AuditWalk.EveryScreen/c1280x720_en",
                                  {{"KITCHEN_AUDIT_RECORD", dir / "records"},
                                   {"KITCHEN_AUDIT_REPORT", ""},
                                   {"KITCHEN_GALLERY_DIR", ""},
                                   {"KITCHEN_GALLERY_ROOT", ""}},
                                  dir / "walk.log");
    ASSERT_TRUE(walk.started());
    // Stopped once the map is on screen, early in the walk.
    ASSERT_FALSE(walk.waitUntil([&] { return walk.output().find("map 1 on screen") != std::string::npos; }, 240))
        << "the walk ended before it was stopped: " << walk.output();
    ASSERT_TRUE(walk.signal(SIGTERM));
    ASSERT_TRUE(walk.waitEnd(60)) << "SIGTERM did not stop the walk within a minute";
    ASSERT_TRUE(walk.exited()) << "the walk died of a signal";
    EXPECT_EQ(1, walk.exitCode()) << "a stopped walk fails";
    EXPECT_NE(std::string::npos, walk.output().find("layout audit walk stopped by SIGTERM: nothing recorded"));
    EXPECT_FALSE(std::filesystem::exists(dir / "records")) << "a record of a walk cut short";
}

// Test names: Screens/AuditWalk.EveryScreen/c1024x768_de.
INSTANTIATE_TEST_SUITE_P(Screens, AuditWalk, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<AuditRun>& info) {
                             return std::string("c") + info.param.screenClass + "_" + info.param.language;
                         });
