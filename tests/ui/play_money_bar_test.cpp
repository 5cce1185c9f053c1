// The play screen's money bar on the real play screen in each screen class: hidden above the
// screen until a dialog wants it, sliding in once for any number of such dialogs and out
// after the last, its add buttons opening the shop and the add-energy dialog, its counts
// following the refresh notifications, and currency icons flying from its icons.

#include "node_boxes.h"
#include "play_screen_support.h"

#include "../core/core_test_support.h"
#include "price_face_check.h"

#include <climits>
#include <cmath>

#include <functional>

#include "cocostudio/armature/CCArmature.h"
#include "core/PKBaseDialog.h"
#include "core/PKDrawnBox.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "data/PKLevelDatabase.h"
#include "data/PKStoreManager.h"
#include "gameplay/PKGameResultInfo.h"
#include "label/CCLabelTTF.h"
#include "online/CVAds.h"
#include "online/PKInterfaceManager.h"
#include "platform/ads/DesktopAds.h"
#include "platform/ads/ScriptedAds.h"
#include "support/Wallet.h"
#include "ui/PKContinueDialog.h"
#include "ui/PKGameInfoDialog.h"
#include "ui/PKPracticeFinishDialog.h"
#include "ui/map/PKMoneyBar.h"
#include "ui/store/PKAddEnergyDialog.h"
#include "ui/store/PKShopDialog.h"

using namespace cocos2d;

namespace {

struct BarScreenClass {
    int width;
    int height;
    const char* folder;
    float scale; // getScreenScaleFactor
};

class PlayMoneyBar : public PlayScreenTest, public ::testing::WithParamInterface<BarScreenClass> {
protected:
    HeadlessRunner::Options options() const override
    {
        HeadlessRunner::Options screen;
        screen.width = GetParam().width;
        screen.height = GetParam().height;
        return screen;
    }

    void SetUp() override
    {
        PlayScreenTest::SetUp();
        if (HasFatalFailure()) return;
        // The search paths of the screen class, as the launch sets them.
        const std::string folder = GetParam().folder;
        std::vector<std::string> paths;
        for (std::string name : {folder, folder + "/publish", std::string("sd"), std::string("sd/uiPanels")})
            paths.push_back(resourcesDir() + "/" + name);
        CCFileUtils::sharedFileUtils()->setSearchPaths(paths);
        resetGameUtilsCachesForTesting();
    }

    std::string resourcesDir() const { return std::getenv("KITCHEN_RESOURCES"); }

    template <class T>
    static T* childOf(CCNode* parent)
    {
        CCObject* child = nullptr;
        CCARRAY_FOREACH(parent->getChildren(), child)
        {
            if (auto* found = dynamic_cast<T*>(child)) return found;
        }
        return nullptr;
    }

    static std::string labelText(PKMoneyBar* bar, int tag)
    {
        auto* label = dynamic_cast<CCLabelTTF*>(bar->getChildByTag(tag));
        return label ? label->getString() : "";
    }
};

struct FlightEnd : CCObject {
    int calls = 0;
    CCObject* icon = nullptr;
    CCPoint at;
    void landed(CCObject* sprite)
    {
        ++calls;
        icon = sprite;
        if (auto* node = dynamic_cast<CCNode*>(sprite)) at = node->getPosition();
    }
};

TEST_P(PlayMoneyBar, SlidesInForDialogsThatWantItAndOutAfterTheLast)
{
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    const CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    ASSERT_EQ(visible.width, GetParam().width);
    PKMoneyBar* bar = screen->getMoneyBar();
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(bar->getParent(), screen->getLayoutRoot());
    EXPECT_EQ(bar->getZOrder(), (int)PKGamingScene::kZMoneyBar);
    EXPECT_FLOAT_EQ(bar->getScale(), GetParam().scale);
    EXPECT_EQ(getScreenScaleFactor(), GetParam().scale);
    // Waiting above the screen; no star counter on the play screen.
    EXPECT_EQ(bar->getPosition().y, visible.height + 100);
    EXPECT_FALSE(screen->isMoneyBarShown());
    EXPECT_EQ(nullptr, bar->getChildByTag(PKMoneyBar::kStarLabel));

    // The add-energy button opens the add-energy dialog on the play screen.
    screen->onAddEnergy();
    auto* energy = childOf<PKAddEnergyDialog>(screen->getLayoutRoot());
    ASSERT_NE(nullptr, energy);
    EXPECT_EQ(energy->getZOrder(), (int)PKGamingScene::kZLevelEnd);
    EXPECT_TRUE(screen->isMoneyBarShown());
    runFrames(15);
    const float shownY = visible.height - bar->getContentSize().height - 10.f;
    EXPECT_GT(bar->getPositionY(), shownY) << "still sliding";
    runFrames(30);
    const CCPoint shown = bar->getPosition();
    EXPECT_EQ(shown.y, shownY);
    EXPECT_EQ(shown, screen->moneyBarShownPlace());
    // The whole bar is on screen, beside the level clock and the score panel, not over them.
    const CCRect barBox = bar->boundingBox();
    EXPECT_LE(barBox.getMaxY(), visible.height);
    EXPECT_GE(barBox.getMinX(), 0.f);
    EXPECT_LE(bar->getScale(), GetParam().scale);
    // Every text of the bar draws at 17 px or more (the bar's font has an x-height of 0.55 em,
    // so its small letters stand 9 px tall), the energy status at its narrowest ("Full" in German).
    for (int tag :
         {PKMoneyBar::kCoinLabel, PKMoneyBar::kCashLabel, PKMoneyBar::kEnergyLabel, PKMoneyBar::kEnergyStatus}) {
        auto* label = dynamic_cast<CCLabelTTF*>(bar->getChildByTag(tag));
        ASSERT_NE(nullptr, label) << tag;
        const float shown = label->getFontSize() * bar->nodeToWorldTransform().d
            * (tag == PKMoneyBar::kEnergyStatus ? 0.8f : label->getScaleY());
        EXPECT_GE(shown, 17.f) << "text " << tag << " too small to read";
    }
    CCNode* clock = screen->getClock();
    ASSERT_NE(nullptr, clock);
    // The clock pops in larger and settles at the scale of its place, the class's (the dialog
    // holds it mid-way here): the bar leaves what it draws at rest in view.
    const float popScale = clock->getScale();
    clock->setScale(GetParam().scale);
    EXPECT_GE(getDrawnWorldBox(bar).getMinX(), getDrawnWorldBox(clock).getMaxX()) << "over the clock";
    clock->setScale(popScale);
    const CCRect panel = screen->getGameControl()->getScorePanelRect();
    ASSERT_GT(panel.size.width, 0.f);
    EXPECT_LE(barBox.getMaxX(), panel.getMinX()) << "over the score panel";
    screenshot(screenPath((std::string("play_money_bar_") + GetParam().folder + ".png").c_str()));

    // The add-gems button opens the shop on its gem page over it: the bar stays.
    screen->onAddMoney(1);
    auto* shop = childOf<PKShopDialog>(screen->getLayoutRoot());
    ASSERT_NE(nullptr, shop);
    EXPECT_EQ(2, screen->getMoneyBarRequests());
    runFrames(40);
    screen->onAddMoney(3); // no such page
    EXPECT_EQ(2, screen->getMoneyBarRequests());

    // The first to close leaves the bar where it is; the last sends it up.
    shop->hideToTop();
    runFrames(40);
    EXPECT_EQ(1, screen->getMoneyBarRequests());
    EXPECT_EQ(bar->getPosition(), shown);
    energy->hideToTop();
    EXPECT_FALSE(screen->isMoneyBarShown());
    runFrames(40);
    EXPECT_EQ(0, screen->getMoneyBarRequests());
    EXPECT_EQ(bar->getPosition(), ccp(shown.x, visible.height + 100));
}

// Under the continue dialog of a customer level the bar leaves the customer counter ("5/5") in
// view, as it leaves the clock of a timed level, and the dialog's gem button says what it buys,
// in every language.
TEST_P(PlayMoneyBar, LeavesTheCustomerCounterInView)
{
    for (const char* device : {"en", "de", "th"}) {
        SCOPED_TRACE(device);
        setDeviceLanguages({device});
        resetGameUtilsCachesForTesting();
        purgeLocalizedStrings();
        PKGamingScene* screen = open(makeLevel("FIXED_CUSTOMER", 5));
        ASSERT_NE(nullptr, screen);
        runFrames(2);
        screen->getGameControl()->setCustomerCounter(5, 5, true);
        PKGameResultInfo* lost = PKGameResultInfo::create();
        lost->level = 3;
        lost->score = 40;
        lost->firstStarScore = 75;
        screen->getLayoutRoot()->addChild(PKContinueDialog::create(screen, lost), PKGamingScene::kZLevelEnd);
        runFrames(3);
        for (int i = 0; i < 200; ++i) CCDirector::sharedDirector()->getScheduler()->update(1.f / 60);
        runFrames(1);
        ASSERT_TRUE(screen->isMoneyBarShown());
        const CCRect counter = screen->getGameControl()->getCustomerCounterRect();
        ASSERT_GT(counter.size.width, 0.f);
        const CCRect bar = getDrawnWorldBox(screen->getMoneyBar());
        EXPECT_GE(bar.getMinX(), counter.getMaxX()) << "the bar covers the counter";
        EXPECT_LE(bar.getMaxX(), screen->getGameControl()->getScorePanelRect().getMinX()) << "over the score panel";
        // Its gem button says what the gems buy.
        PKContinueDialog* dialog = childOf<PKContinueDialog>(screen->getLayoutRoot());
        ASSERT_NE(nullptr, dialog);
        pricefacecheck::expectFace(
            dynamic_cast<PKBaseButton*>(pricefacecheck::findTagged(dialog, PKContinueDialog::kTagContinue)),
            PKContinueDialog::kTagContinueFace,
            {getLocalizedString("continue_go"),
             getLocalizedStringWithNumber("continue_price", PKContinueDialog::kPrice)});
        auto* status = dynamic_cast<CCLabelTTF*>(screen->getMoneyBar()->getChildByTag(PKMoneyBar::kEnergyStatus));
        ASSERT_NE(nullptr, status);
        EXPECT_GE(status->getFontSize() * 0.8f * screen->getMoneyBar()->nodeToWorldTransform().d, 17.f)
            << "the bar's status too small to read";
        screenshot(
            screenPath((std::string("play_money_bar_counter_") + GetParam().folder + "_" + device + ".png").c_str()));
    }
    restoreDeviceLanguages();
    resetGameUtilsCachesForTesting();
    purgeLocalizedStrings();
}

TEST_P(PlayMoneyBar, CountsFollowTheRefreshNotificationsAndIconsFlyFromTheBar)
{
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    PKMoneyBar* bar = screen->getMoneyBar();
    ASSERT_NE(nullptr, bar);
    PKDataManager* data = PKDataManager::getInstance();
    const int language = getGameLanguage();

    wallet_test::setCoin(data, 4321);
    wallet_test::setCash(data, 77);
    auto* center = CCNotificationCenter::sharedNotificationCenter();
    center->postNotification("event_refreshMoney");
    EXPECT_EQ(PKMoneyBar::formatCount(4321, language), labelText(bar, PKMoneyBar::kCoinLabel));
    EXPECT_EQ(PKMoneyBar::formatCount(77, language), labelText(bar, PKMoneyBar::kCashLabel));
    // And through the screen's dialog interface.
    wallet_test::setCoin(data, 12);
    screen->refreshMoney();
    EXPECT_EQ(PKMoneyBar::formatCount(12, language), labelText(bar, PKMoneyBar::kCoinLabel));
    PKEnergyManager* energy = PKEnergyManager::getInstance();
    ASSERT_TRUE(energy->useEnergy());
    screen->refreshEnergy();
    EXPECT_EQ(PKMoneyBar::formatCount(energy->getEnergy(), language), labelText(bar, PKMoneyBar::kEnergyLabel));

    // A coin flies from the bar's coin icon (shown) to the point, then the target hears it.
    screen->onDialogShown(true);
    runFrames(40);
    FlightEnd end;
    const CCPoint target(600, 200);
    const CCPoint from = bar->getCoinIconPosition();
    screen->flyRewardIcon(2, target, &end, callfuncO_selector(FlightEnd::landed));
    auto* icon = dynamic_cast<CCSprite*>(screen->getLayoutRoot()->getChildren()->lastObject());
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(icon->getZOrder(), (int)PKGamingScene::kZFlyingIcon);
    EXPECT_EQ(icon->getPosition(), from);
    EXPECT_GT(from.y, CCDirector::sharedDirector()->getVisibleSize().height * 0.8f) << "from the bar at the top";
    const int flightFrames = (int)std::ceil(ccpDistance(from, target) / 800.f * 60.f) + 3;
    runFrames(flightFrames);
    EXPECT_EQ(1, end.calls);
    EXPECT_EQ(icon, end.icon);
    EXPECT_NEAR(end.at.x, target.x, 0.01f);
    EXPECT_NEAR(end.at.y, target.y, 0.01f);
    icon->removeFromParent();

    // Each kind starts at its own icon.
    struct Kind {
        int kind;
        CCPoint start;
    };
    for (Kind k : {Kind {1, bar->getCashIconPosition()}, Kind {3, bar->getEnergyIconPosition()}}) {
        screen->flyRewardIcon(k.kind, target, nullptr, nullptr);
        auto* flying = dynamic_cast<CCSprite*>(screen->getLayoutRoot()->getChildren()->lastObject());
        ASSERT_NE(nullptr, flying);
        EXPECT_EQ(flying->getPosition(), k.start) << k.kind;
        flying->removeFromParent();
    }
    // A kind without an icon lands at once, so that the caller goes on.
    FlightEnd none;
    screen->flyRewardIcon(9, target, &none, callfuncO_selector(FlightEnd::landed));
    EXPECT_EQ(1, none.calls);
    EXPECT_EQ(nullptr, none.icon);
}

// The largest wallet a player can have: each count reads short ("2.1B") and stays on its
// plate, between its icon and its "+" button with room to spare, in every screen class; so do
// the widest counts below it (four digits, "99K", "999K", "9.9M", "999M").
TEST_P(PlayMoneyBar, TheLargestAmountsStayOnTheirPlates)
{
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    PKMoneyBar* bar = screen->getMoneyBar();
    ASSERT_NE(nullptr, bar);
    PKDataManager* data = PKDataManager::getInstance();
    auto iconBox = [](CCNode* icon) {
        return CCRectApplyAffineTransform(icon->boundingBox(), icon->getParent()->nodeToWorldTransform());
    };
    struct Plate {
        int label, icon, button;
    };
    for (int amount : {9999, 99999, 999999, 9999999, 999999999, INT_MAX}) {
        wallet_test::setCoin(data, amount);
        wallet_test::setCash(data, amount);
        screen->refreshMoney();
        runFrames(60); // the counts' bounce is over
        for (Plate p : {Plate {PKMoneyBar::kCoinLabel, PKMoneyBar::kCoinIcon, PKMoneyBar::kAddCoinButton},
                        Plate {PKMoneyBar::kCashLabel, PKMoneyBar::kCashIcon, PKMoneyBar::kAddCashButton}}) {
            auto* label = dynamic_cast<CCLabelTTF*>(bar->getChildByTag(p.label));
            CCNode* icon = bar->getChildByTag(p.icon);
            CCNode* button = bar->getButtonLayer()->getChildByTag(p.button);
            ASSERT_TRUE(label && icon && button) << p.label;
            EXPECT_EQ(PKMoneyBar::formatCount(amount, getGameLanguage()), label->getString());
            if (amount == INT_MAX) {
                EXPECT_NE(std::string(label->getString()).find("2.1B"), std::string::npos);
            }
            // The icon's box is its picture; the button draws its face around its position.
            CCRect text = nodeboxes::drawnBox(label), left = iconBox(icon), right = nodeboxes::drawnBox(button);
            // The leading blanks show nothing: the digits start where the same text without them would.
            std::string shown = label->getString();
            shown.erase(0, shown.find_first_not_of(' '));
            CCLabelTTF* digits = PKLabelFactory::createContentLabel(shown.c_str(), 30.f);
            ASSERT_NE(nullptr, digits);
            float digitsWidth = digits->getContentSize().width * label->getScaleX()
                * (text.size.width / label->boundingBox().size.width);
            const float spare = 2.f;
            EXPECT_GE(text.getMaxX() - digitsWidth, left.getMaxX() + spare)
                << label->getString() << " runs over its icon";
            EXPECT_LE(text.getMaxX(), right.getMinX() - spare) << label->getString() << " runs over its \"+\" button";
        }
    }
}

// Every dialog of the play screen with the desktop's ad banner: what it draws stays below the
// money bar when the bar shows, above the banner when it asks for one, and on the screen.
class PlayDialogBands : public PlayMoneyBar {
protected:
    void SetUp() override
    {
        PlayMoneyBar::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PKStoreManager::getInstance()->loadDatabase(contentPath("data/Store/Store.s3db").c_str(), 1);
        ASSERT_TRUE(
            PKLevelDatabase::getInstance()->openDatabase(contentPath("data/GameConfig/GameConfig.s3db").c_str()));
        auto ads = std::make_unique<kitchen::ScriptedAds>();
        ads->banner = kitchen::DesktopAds::kBannerHeight;
        CVAds::getInstance()->setService(std::move(ads));
        // A player past the first levels, who sees the banner.
        PKDataManager::getInstance()->setOpenLevel(PKInterfaceManager::kQuietUpToLevel + 5);
    }

    void TearDown() override
    {
        CVAds::getInstance()->setService(nullptr);
        PKLevelDatabase::purge();
        PKStoreManager::purge();
        PlayMoneyBar::TearDown();
    }

    static void dialogsUnder(CCNode* node, std::vector<PKBaseDialog*>& found)
    {
        if (!node || !node->isVisible()) return;
        if (auto* dialog = dynamic_cast<PKBaseDialog*>(node)) found.push_back(dialog);
        CCObject* child = nullptr;
        CCARRAY_FOREACH(node->getChildren(), child) { dialogsUnder(static_cast<CCNode*>(child), found); }
    }

    static PKGameResultInfo* result(int stars)
    {
        PKGameResultInfo* info = PKGameResultInfo::create();
        info->level = 3;
        info->score = stars > 0 ? 120 : 40;
        info->stars = stars;
        info->firstStarScore = 75;
        return info;
    }
};

TEST_P(PlayDialogBands, EveryPlayDialogStaysBetweenTheBarAndTheBanner)
{
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    auto add = [screen](CCNode* dialog) {
        if (dialog) screen->getLayoutRoot()->addChild(dialog, PKGamingScene::kZLevelEnd);
    };
    const Case cases[] = {
        {"pause", [&] { screen->getGameControl()->showPauseDialog(); }},
        {"goal", [&] { add(PKGameInfoDialog::create(makeLevel())); }},
        {"win", [&] { screen->showLevelEnd(result(2)); }},
        {"fail", [&] { screen->showLevelEnd(result(0)); }},
        {"continue", [&] { add(PKContinueDialog::create(screen, result(0))); }},
        {"practice_finish", [&] { add(PKPracticeFinishDialog::create()); }},
        {"add_energy", [&] { screen->onAddEnergy(); }},
        {"shop", [&] { screen->onAddMoney(1); }},
        {"market", [&] { screen->openMarket(0); }},
    };
    const float banner = kitchen::DesktopAds::kBannerHeight;
    const CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    int bannered = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        // Past the slide in and the money bar's (half a second each), mostly as scheduler ticks.
        runFrames(3);
        for (int i = 0; i < 40; ++i) CCDirector::sharedDirector()->getScheduler()->update(1.f / 60);
        runFrames(1);
        std::vector<PKBaseDialog*> dialogs;
        dialogsUnder(screen, dialogs);
        ASSERT_FALSE(dialogs.empty());
        const CCRect bar = screen->isMoneyBarShown() ? getDrawnWorldBox(screen->getMoneyBar()) : CCRectZero;
        for (PKBaseDialog* dialog : dialogs) {
            const CCRect drawn = getDrawnWorldBox(dialog->getContentNode());
            ASSERT_GT(drawn.size.height, 0.f);
            if (bar.size.height > 0.f) {
                EXPECT_LE(drawn.getMaxY(), bar.getMinY() + 0.5f)
                    << "top " << drawn.getMaxY() << " under the money bar from " << bar.getMinY();
            }
            EXPECT_LE(drawn.getMaxY(), visible.height + 0.5f);
            EXPECT_GE(drawn.getMinY(), -0.5f);
            if (dialog->isShowBanner()) {
                ++bannered;
                EXPECT_GE(drawn.getMinY(), banner - 0.5f) << "bottom " << drawn.getMinY() << " under the banner";
            }
        }
        screenshot(screenPath((std::string("play_dialog_") + GetParam().folder + "_" + c.name + ".png").c_str()));
        for (PKBaseDialog* dialog : dialogs) dialog->removeFromParent();
        screen->getGamingMode()->resume();
        runFrames(2);
    }
    EXPECT_GE(bannered, 5) << "the pause, win, fail, energy and store dialogs ask for the banner";
}

const BarScreenClass kBarScreenClasses[]
    = {{1280, 720, "1280x720", 1.f}, {1024, 768, "1024x768", 0.8f}, {960, 640, "960x640", 0.75f}};

std::string barScreenClassName(const ::testing::TestParamInfo<BarScreenClass>& info)
{
    return std::string("Screen") + std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

INSTANTIATE_TEST_SUITE_P(ScreenClasses, PlayDialogBands, ::testing::ValuesIn(kBarScreenClasses), barScreenClassName);
INSTANTIATE_TEST_SUITE_P(ScreenClasses, PlayMoneyBar, ::testing::ValuesIn(kBarScreenClasses), barScreenClassName);

} // namespace
