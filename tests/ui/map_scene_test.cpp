/*
 * Drives a shown PKMapScene through its public calls and checks what then stands on it: edge
 * buttons, guides, the inbox badge, the money bar, dialogs, the quit question, a repaired barrier
 * and the switch between the three maps. State the scene reads as it comes in is written to the
 * PKDataManager singleton before showMap; the money bar learns of later changes through its
 * refresh calls. Actions and delayed removals need frames, so runFrames stands between a call and
 * the check of its effect. Where a table changes the saved progress, nextCase comes before the new
 * values are set.
 */
#include "ui/map_test_support.h"

#include <SDL_log.h>
#include <climits>

#include "base/CCString.h"
#include "core/PKBaseDialog.h"
#include "core/PKButtonLayer.h"
#include "core/PKGameUtils.h"
#include "core/PKKeyHandler.h"
#include "core/PKLocalization.h"
#include "data/PKBarrierManager.h"
#include "data/PKEnergyManager.h"
#include "data/PKLevelData.h"
#include "director/CCDirector.h"
#include "events/CCKeypadDispatcher.h"
#include "gameplay/PKCustomMask.h"
#include "gameplay/PKGuideManager.h"
#include "label/CCLabelTTF.h"
#include "online/PKFriendPages.h"
#include "online/PKMessageDialog.h"
#include "renderer/CCTexture2D.h"
#include "sprites/CCSprite.h"
#include "support/LogCapture.h"
#include "support/Wallet.h"
#include "ui/PKMapActiveFlag.h"
#include "ui/dialogs/PKRewardsDialog.h"
#include "ui/map/PKChristmasMapOpenDialog.h"
#include "ui/map/PKFadeCloudLayer.h"
#include "ui/map/PKLevelButton.h"
#include "ui/map/PKLumbrelPosterDialog.h"
#include "ui/map/PKMainDialog.h"
#include "ui/map/PKMap_Christmas.h"
#include "ui/map/PKMap_Festora.h"
#include "ui/map/PKMap_Normal.h"
#include "ui/map/PKMoneyBar.h"
#include "ui/map/PKSettingDialog.h"
#include "ui/store/PKAddEnergyDialog.h"
#include "ui/store/PKConfirmDialog.h"
#include "ui/store/PKMarketDialog.h"
#include "ui/store/PKShopDialog.h"

using namespace cocos2d;

namespace {

// quitQuestions is only declared here, because its body uses the isA template, which is defined
// further down.
class MapScene : public MapFixture {
protected:
    // How many confirm dialogs (the quit question) the map shows.
    static int quitQuestions(PKMapScene* scene);
};

// A button the scene does not have and one that is hidden both count as not shown, so the tables
// need not tell them apart. Only the button's own flag is read, not that of its parents.
bool shown(PKMapScene* scene, int tag)
{
    CCNode* button = scene->getButton(tag);
    return button && button->isVisible();
}

// Tries both sides of the levels at which a button appears: the lucky spin from open level 19, the
// map switch from 168, more games from 408. The last two also need the main map: at 168 on the
// Christmas map the switch is gone, and at 408 on Festora neither remains, while the lucky spin
// stays.
TEST_F(MapScene, EdgeButtonsFollowTheMainOpenLevelAndTheMap)
{
    struct Case {
        int mainOpen;
        int mapType;
        bool luckySpin, switchMap, moreGames;
    };
    const Case cases[] = {
        {18, PKDataManager::kMapMain, false, false, false},      {19, PKDataManager::kMapMain, true, false, false},
        {167, PKDataManager::kMapMain, true, false, false},      {168, PKDataManager::kMapMain, true, true, false},
        {168, PKDataManager::kMapChristmas, true, false, false}, {407, PKDataManager::kMapMain, true, true, false},
        {408, PKDataManager::kMapMain, true, true, true},        {408, PKDataManager::kMapFestora, true, false, false},
    };
    for (const Case& c : cases) {
        nextCase();
        // The level is set for the main map by name, because the buttons follow that map's
        // progress even when the map shown is a seasonal one.
        PKDataManager::getInstance()->setOpenLevel(c.mainOpen, PKDataManager::kMapMain);
        PKDataManager::getInstance()->setMapType(c.mapType);
        PKMapScene* scene = showMap();
        ASSERT_NE(scene, nullptr);
        std::string what = std::to_string(c.mainOpen) + " on map " + std::to_string(c.mapType);
        EXPECT_EQ(shown(scene, PKMapScene::kLuckySpinButton), c.luckySpin) << what;
        EXPECT_EQ(shown(scene, PKMapScene::kSwitchButton), c.switchMap) << what;
        EXPECT_EQ(shown(scene, PKMapScene::kMoreGamesButton), c.moreGames) << what;
        // Offline there is no rewarded video to offer.
        EXPECT_FALSE(shown(scene, PKMapScene::kOnlineGiftButton));
        EXPECT_TRUE(shown(scene, PKMapScene::kMarketButton) && shown(scene, PKMapScene::kSettingsButton));
        if (c.luckySpin) {
            // One running action is the pulse. A count of two would mean it had been started twice
            // on the same button.
            EXPECT_EQ(scene->getButton(PKMapScene::kLuckySpinButton)->numberOfRunningActions(), 1u) << "it pulses";
        }
    }
}

// A tip can come at two moments: when the title panel has left, and when the barrier dialog has
// been hidden. Both lead to the Christmas tip at level 168 and the Festora tip at 408, but the
// second moment asks for more than the level.
TEST_F(MapScene, TipGuidesPointToTheNextSeasonalMap)
{
    const std::string christmas = "TipForChristmasMap";
    const std::string festora = "TipForFestora";
    enum Moment { kTitlePanelLeft, kBarrierDialogHidden };
    struct Case {
        Moment moment;
        int mainOpen;
        bool christmasOpen, festoraOpen, tipDone;
        int barrier;      // the main map's barrier level
        bool openWonOnce; // the open level itself has stars
        const std::string* guide;
    };
    // After the title panel, level 168 gives the Christmas tip unless that map is open or the tip
    // is done; at 407 with Christmas open nothing comes yet, at 408 Festora's does. After the
    // barrier dialog, the open level must itself be the barrier and have stars: 168 with barrier
    // 168 and two stars gives the tip, the same without stars gives none, and 169 with stars but
    // no barrier gives none.
    const Case cases[] = {
        {kTitlePanelLeft, 167, false, false, false, 0, false, nullptr},
        {kTitlePanelLeft, 168, false, false, false, 0, false, &christmas},
        {kTitlePanelLeft, 168, false, false, true, 0, false, nullptr},
        {kTitlePanelLeft, 408, true, false, false, 0, false, &festora},
        {kTitlePanelLeft, 408, true, true, false, 0, false, nullptr},
        {kTitlePanelLeft, 407, true, false, false, 0, false, nullptr},
        {kBarrierDialogHidden, 168, false, false, false, 168, true, &christmas},
        {kBarrierDialogHidden, 168, false, false, false, 168, false, nullptr},
        {kBarrierDialogHidden, 169, false, false, false, 0, true, nullptr},
        {kBarrierDialogHidden, 408, true, false, false, 408, true, &festora},
    };
    for (const Case& c : cases) {
        nextCase();
        PKDataManager* data = PKDataManager::getInstance();
        setProgress(c.mainOpen);
        // Stars on the open level itself mean it was won while a barrier keeps the next level
        // shut, so the open level did not move on.
        if (c.openWonOnce) data->setLevelStars(c.mainOpen, 2, PKDataManager::kMapMain);
        data->setBarrierLevel(c.barrier, PKDataManager::kMapMain);
        data->setChristmasMapOpen(c.christmasOpen);
        data->setFestoraMapOpen(c.festoraOpen);
        // The finished tip is stored as an achievement flag under the guide's own name.
        if (c.tipDone) data->setAchievementFlag("TipForChristmasMap", true);
        PKMapScene* scene = showMap();
        ASSERT_NE(scene, nullptr);
        PKMapDialogs::clearMissing();
        if (c.moment == kTitlePanelLeft) {
            scene->onTitlePanelLeft(nullptr);
            EXPECT_TRUE(isMapActive());
        } else {
            scene->onBarrierDialogHidden(nullptr);
        }
        std::string what = std::to_string(c.mainOpen) + (c.moment == kTitlePanelLeft ? " title" : " barrier");
        PKGuideManager* guides = PKGuideManager::getInstance();
        // With no guide expected and none running the two sides are equal, so this one comparison
        // catches a missing guide, a wrong one and one that should not have started.
        EXPECT_EQ(guides->isGuideRunning() ? guides->getGuideName() : "", c.guide ? *c.guide : "") << what;
        if (c.guide) {
            // Its second step points at the map switch (Christmas) or the more-games button.
            ASSERT_EQ(2u, guides->getSteps()->size());
            EXPECT_TRUE((*guides->getSteps())[1]->target) << what;
            EXPECT_EQ(guides->getMask()->getParent(), scene) << what;
        }
        // The guide manager is a singleton and outlives the scene, so a guide left running here
        // would be taken for the next case's.
        guides->cancelGuide();
    }
    PKGuideManager::purge();
}

// The label shrinks with the number of characters so that it fits the badge: one digit at full
// size, two at 0.85, three at 0.65. 99 is the last count written out; 100 already reads "99+",
// which is three characters and so takes the smallest scale.
TEST_F(MapScene, InboxBadgeShowsTheCountUpToNinetyNine)
{
    PKMapScene* scene = showMap();
    struct Case {
        int count;
        bool shown;
        const char* text;
        float scale;
    };
    for (Case c : {Case {0, false, "", 1.f}, Case {9, true, "9", 1.f}, Case {10, true, "10", 0.85f},
                   Case {99, true, "99", 0.85f}, Case {100, true, "99+", 0.65f}}) {
        scene->refreshMessageCount(c.count);
        EXPECT_EQ(scene->getBadgeBackground()->isVisible(), c.shown) << c.count;
        EXPECT_EQ(scene->getBadgeLabel()->isVisible(), c.shown) << c.count;
        // For a count of 0 only the hiding matters; the text and scale of the hidden label are
        // left open.
        if (!c.shown) continue;
        EXPECT_STREQ(scene->getBadgeLabel()->getString(), c.text);
        EXPECT_FLOAT_EQ(scene->getBadgeLabel()->getScale(), c.scale) << c.count;
    }
}

TEST_F(MapScene, MoneyBarCountsAndEnergyStatus)
{
    // Up to 9999 the number is written out, and from 10000 it is cut, not rounded, to K, M or B.
    // 99999 gives 99K and 1999999 gives 1.9M, so the bar does not promise more than the player
    // has. A decimal shows only for a single-digit amount where it is not zero: 1000000 is 1M,
    // 12345678 is 12M, and INT_MAX, 2147483647, is 2.1B. English and German get two leading
    // spaces, both Chinese settings none.
    struct Format {
        int language;
        int value;
        const char* text;
    };
    // Large amounts read short, never more than they are.
    for (Format f :
         {Format {kGameLanguageSimplifiedChinese, 25, "25"}, Format {kGameLanguageTraditionalChinese, 25, "25"},
          Format {kGameLanguageEnglish, 25, "  25"}, Format {kGameLanguageGerman, 25, "  25"},
          Format {kGameLanguageEnglish, 9999, "  9999"}, Format {kGameLanguageEnglish, 10000, "  10K"},
          Format {kGameLanguageEnglish, 12345, "  12K"}, Format {kGameLanguageEnglish, 99999, "  99K"},
          Format {kGameLanguageEnglish, 100000, "  100K"}, Format {kGameLanguageEnglish, 999999, "  999K"},
          Format {kGameLanguageEnglish, 1000000, "  1M"}, Format {kGameLanguageEnglish, 1999999, "  1.9M"},
          Format {kGameLanguageEnglish, 12345678, "  12M"}, Format {kGameLanguageEnglish, 999999999, "  999M"},
          Format {kGameLanguageSimplifiedChinese, INT_MAX, "2.1B"}})
        EXPECT_EQ(PKMoneyBar::formatCount(f.value, f.language), f.text) << f.value;

    // The coins are set before the map is shown, so the label holds them from the start and the
    // later refresh has nothing new to show.
    wallet_test::setCoin(PKDataManager::getInstance(), 120);
    PKMapScene* scene = showMap();
    PKMoneyBar* bar = scene->getMoneyBar();
    ASSERT_NE(bar, nullptr);
    // The cast is unchecked, so it may only be used with the tags of text labels, not with that of
    // an icon or a button.
    auto label = [&](int tag) { return static_cast<CCLabelTTF*>(bar->getChildByTag(tag)); };
    CCNode* addEnergy = bar->getButtonLayer()->getChildByTag(PKMoneyBar::kAddEnergyButton);
    ASSERT_NE(addEnergy, nullptr);
    // The expected text is built for whatever language the game runs in, because the padding
    // depends on it.
    std::string coins = PKMoneyBar::formatCount(120, getGameLanguage());
    EXPECT_EQ(std::string(label(PKMoneyBar::kCoinLabel)->getString()), coins);
    // Full energy: "Full" and no add button.
    EXPECT_STREQ(label(PKMoneyBar::kEnergyStatus)->getString(), getLocalizedString("Full"));
    EXPECT_FALSE(addEnergy->isVisible());
    // Refreshing with the same values plays no bounce.
    bar->refreshMoney();
    EXPECT_EQ(label(PKMoneyBar::kCoinLabel)->numberOfRunningActions(), 0u);
    wallet_test::setCash(PKDataManager::getInstance(), 3);
    bar->refreshMoney();
    // The cash label was built with another amount, so this refresh finds a change and starts
    // exactly one bounce.
    EXPECT_EQ(label(PKMoneyBar::kCashLabel)->numberOfRunningActions(), 1u);
    // Energy 4: the countdown and the add button.
    ASSERT_TRUE(PKEnergyManager::getInstance()->useEnergy());
    // Spending energy does not by itself bring the bar up to date here; the status and the add
    // button are checked after this call.
    bar->refreshEnergy();
    EXPECT_EQ(std::string(label(PKMoneyBar::kEnergyStatus)->getString()),
              PKEnergyManager::getInstance()->getCountDownText());
    EXPECT_NE(std::string(label(PKMoneyBar::kEnergyStatus)->getString()), getLocalizedString("Full"));
    EXPECT_TRUE(addEnergy->isVisible());
    // The energy manager is a node itself and can have only one parent, so the bar that holds it
    // is the one whose scene keeps the countdown running.
    EXPECT_EQ(PKEnergyManager::getInstance()->getParent(), bar) << "the countdown ticks under the bar";
    // A second bar takes the countdown; the first one leaving does not take it away.
    PKMoneyBar* other = PKMoneyBar::create(nullptr, true);
    scene->addChild(other);
    EXPECT_EQ(PKEnergyManager::getInstance()->getParent(), other);
    // The old bar has to check that the manager is still its own child before letting go of it.
    // Otherwise the countdown would stop while the new bar is on show.
    bar->removeFromParent();
    EXPECT_EQ(PKEnergyManager::getInstance()->getParent(), other);
}

// Only the stored map type changes here; the scene keeps its main map. The bar must therefore
// choose the icon from PKDataManager on each refresh. As no Christmas map is built, the test loads
// that map's sheet itself, or the frame could not be found by name.
TEST_F(MapScene, MoneyBarStarIconFollowsTheMap)
{
    PKMapScene* scene = showMap();
    PKMoneyBar* bar = scene->getMoneyBar();
    // Looks the icon up anew on each call, so the check also holds if a refresh puts another
    // sprite in its place.
    auto icon = [&] { return static_cast<CCSprite*>(bar->getChildByTag(PKMoneyBar::kStarIcon)); };
    CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    // The Christmas map brings its sheet.
    frames->addSpriteFramesWithFile("ChrisRes.plist");
    PKDataManager::getInstance()->setMapType(PKDataManager::kMapChristmas);
    bar->refreshStars();
    EXPECT_TRUE(icon()->isFrameDisplayed(frames->spriteFrameByName("starIcon_chris.png")));
    PKDataManager::getInstance()->setMapType(PKDataManager::kMapMain);
    bar->refreshStars();
    EXPECT_TRUE(icon()->isFrameDisplayed(frames->spriteFrameByName("starIcon.png")));
}

// A plain function for each dialog type, so that the case table can hold its address as the test
// for the dialog it expects. A null node gives false.
template <class Dialog>
bool isA(CCNode* node)
{
    return dynamic_cast<Dialog*>(node) != nullptr;
}

// Finds what a call opened by comparing the scene's children before and after it, so whatever
// stood there already, such as the title panel, does not count.
TEST_F(MapScene, DialogServicesOpenTheRightDialogOrNothing)
{
    PKMapScene* scene = showMap();
    ASSERT_NE(scene, nullptr);
    // With both opened and missing null the call must do nothing at all: no new child and no
    // recorded request.
    struct Case {
        std::function<void()> call;
        bool (*opened)(CCNode*); // the dialog that must appear on the scene
        const char* missing;     // or the dialog that is asked for and not built yet
    };
    // openShop takes its page as a CCInteger: 2 opens the shop, while 3 and a CCString holding "1"
    // are turned away, so an argument of the wrong type must not be read as a number.
    const Case cases[] = {
        {[&] { scene->keyBackClicked(); }, &isA<PKConfirmDialog>, nullptr},
        {[&] { scene->openShop(CCInteger::create(2)); }, &isA<PKShopDialog>, nullptr},
        {[&] { scene->openShop(CCInteger::create(3)); }, nullptr, nullptr},
        {[&] { scene->openShop(CCString::create("1")); }, nullptr, nullptr},
        {[&] { scene->onAddMoney(1); }, &isA<PKShopDialog>, nullptr},
        {[&] { scene->onAddEnergy(); }, &isA<PKAddEnergyDialog>, nullptr},
        {[&] { scene->openMarket(0); }, &isA<PKMarketDialog>, nullptr},
        {[&] { scene->onButton(scene->getButton(PKMapScene::kMarketButton)); }, &isA<PKMarketDialog>, nullptr},
        {[&] { scene->onButton(scene->getButton(PKMapScene::kInboxButton)); }, &isA<PKMessageDialog>, nullptr},
        {[&] { scene->onButton(scene->getButton(PKMapScene::kSettingsButton)); }, &isA<PKSettingDialog>, nullptr},
        {[&] { scene->onButton(scene->getButton(PKMapScene::kMenuButton)); }, &isA<PKMainDialog>, nullptr},
        {[&] { scene->onButton(scene->getButton(PKMapScene::kMoreGamesButton)); }, &isA<PKLumbrelPosterDialog>,
         nullptr},
        {[&] { scene->onButton(scene->getButton(PKMapScene::kSwitchButton)); }, &isA<PKChristmasMapOpenDialog>,
         nullptr},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(index++));
        // Requests are kept outside the scene, so those of the case before have to go first.
        PKMapDialogs::clearMissing();
        std::vector<CCNode*> before = childrenOf(scene);
        c.call();
        runFrames(2);
        std::vector<CCNode*> added;
        for (CCNode* node : childrenOf(scene)) {
            if (std::find(before.begin(), before.end(), node) == before.end()) added.push_back(node);
        }
        if (c.opened) {
            // Has to be an assert: with nothing added, front() on the empty vector would be
            // undefined behaviour. It also rules out a second dialog opened by the same call.
            ASSERT_EQ(added.size(), 1u);
            EXPECT_TRUE(c.opened(added.front()));
        } else {
            EXPECT_TRUE(added.empty());
        }
        if (c.missing) {
            EXPECT_TRUE(asked(c.missing)) << c.missing;
        } else {
            EXPECT_TRUE(PKMapDialogs::missingRequests().empty());
        }
        // The dialog goes before the next case, since one left open could change how the scene
        // answers the next call.
        for (CCNode* node : added) node->removeFromParent();
        runFrames(2);
    }
}

// Looks at the scene's direct children and goes by type, not by tag, so a second question is
// counted even if it carries another tag.
int MapScene::quitQuestions(PKMapScene* scene)
{
    int count = 0;
    for (CCNode* node : childrenOf(scene)) count += isA<PKConfirmDialog>(node);
    return count;
}

// Calls the scene's handler directly and follows the question through one full round: asked, asked
// again in vain, answered with "No", then asked afresh. The last step shows that the answer also
// clears whatever holds back a second question.
TEST_F(MapScene, TheBackKeyAsksWhetherToQuitOnce)
{
    PKMapScene* scene = showMap();
    ASSERT_NE(scene, nullptr);
    auto questions = [&] { return quitQuestions(scene); };
    scene->keyBackClicked();
    runFrames(30);
    auto* question = dynamic_cast<PKConfirmDialog*>(scene->getChildByTag(PKMapScene::kQuitQuestionTag));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getZOrder(), PKMapScene::kQuitZ);
    // The message is looked for through findTagged, since it need not be a direct child of the
    // dialog.
    auto* message = dynamic_cast<CCLabelTTF*>(findTagged(question, PKConfirmDialog::kTagMessage));
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(message->getString(), getLocalizedString("QuitGame"));
    // The back key neither closes the question nor asks again.
    scene->keyBackClicked();
    runFrames(2);
    EXPECT_EQ(questions(), 1);
    // "No" puts it away; the next back key asks again.
    question->onButtonClicked(findTagged(question, PKConfirmDialog::kTagNo));
    // The dialog may take its time to leave after "No", so plenty of frames pass before the count.
    runFrames(90);
    EXPECT_EQ(questions(), 0);
    scene->keyBackClicked();
    runFrames(2);
    EXPECT_EQ(questions(), 1);
}

// Each "+" button is tapped twice at the same place, first with the question over it and then
// without. The second tap proves that the first one really aimed at the button; a tap that missed
// would also open nothing.
TEST_F(MapScene, TheQuitQuestionKeepsEveryTapFromTheMoneyBarUnderIt)
{
    PKMapScene* scene = showMap();
    ASSERT_NE(scene, nullptr);
    // The title panel of the first entry is left: the money bar comes in.
    for (CCNode* child : childrenOf(scene))
        if (dynamic_cast<PKMainDialog*>(child)) child->removeFromParent();
    scene->onTitlePanelLeft(nullptr);
    runFrames(40);
    PKEnergyManager::getInstance()->useEnergy(); // the energy "+" shows below full energy
    scene->refreshEnergy();
    runFrames(2);
    auto shopOrEnergyOpen = [&] {
        for (CCNode* child : childrenOf(scene))
            if (dynamic_cast<PKShopDialog*>(child) || dynamic_cast<PKAddEnergyDialog*>(child)) return true;
        return false;
    };
    // tap counts y from the top of the window, while world coordinates count from the bottom. On a
    // height of 1280, for example, a button at y 1200 is tapped at 80.
    const float height = CCDirector::sharedDirector()->getWinSize().height;
    for (int tag : {PKMoneyBar::kAddCoinButton, PKMoneyBar::kAddCashButton, PKMoneyBar::kAddEnergyButton}) {
        SCOPED_TRACE(tag);
        CCNode* plus = scene->getMoneyBar()->getButtonLayer()->getChildByTag(tag);
        ASSERT_NE(plus, nullptr);
        // A hidden button would open nothing either, and the check under the question would then
        // prove nothing.
        ASSERT_TRUE(plus->isVisible());
        // Its middle: a button's picture is drawn centred on its origin.
        CCPoint at = plus->convertToWorldSpace(CCPointZero);
        scene->keyBackClicked();
        runFrames(30);
        ASSERT_EQ(quitQuestions(scene), 1);
        tap(at.x, height - at.y);
        runFrames(30);
        EXPECT_FALSE(shopOrEnergyOpen()) << "a tap on the money bar under the question opened its dialog";
        // The tap must not answer or close the question either, nor bring up another.
        EXPECT_EQ(quitQuestions(scene), 1);
        // Without the question the same tap opens it: the tap was on the button.
        scene->getChildByTag(PKMapScene::kQuitQuestionTag)->removeFromParent();
        runFrames(2);
        tap(at.x, height - at.y);
        runFrames(30);
        EXPECT_TRUE(shopOrEnergyOpen());
        // Every dialog it opened goes (the shop's purchase progress stands on the running scene).
        for (CCNode* parent : {static_cast<CCNode*>(scene), scene->getParent()})
            for (CCNode* child : childrenOf(parent))
                if (dynamic_cast<PKBaseDialog*>(child)) child->removeFromParent();
        // The next round compares against a map without dialogs, so the removed ones get two
        // frames to be gone.
        runFrames(2);
    }
}

// Sends the key through the director's dispatcher instead of calling the scene. The question and
// other listeners hear it too, so this also covers a handler that would close the dialog while the
// scene keeps it.
TEST_F(MapScene, EscapeThroughEveryKeypadHandlerLeavesTheQuitQuestionUpAndAsksOnce)
{
    PKMapScene* scene = showMap();
    ASSERT_NE(scene, nullptr);
    auto questions = [&] { return quitQuestions(scene); };
    // The real key, as the window delivers it: every keypad handler hears it.
    auto escape = [&] {
        CCDirector::sharedDirector()->getKeypadDispatcher()->dispatchKeypadMSG(kTypeBackClicked);
        runFrames(60);
    };
    escape();
    ASSERT_EQ(questions(), 1);
    // The question keeps off the back-key stack: the key waits for an answer on its buttons.
    EXPECT_EQ(PKKeyHandler::getInstance()->getDialogCount(), 0);
    escape();
    EXPECT_EQ(questions(), 1);
}

// The background key is the level plus an offset for its map: level 5 is 5 on the main map, 10005
// on Christmas and 20005 on Festora. Without the offset the three maps would share one picture for
// equal level numbers.
TEST_F(MapScene, LevelStartGetsTheBackgroundOfItsMapOrAsksForTheWare)
{
    struct Case {
        int mapType;
        int level;
        int key;
    };
    for (Case c : {Case {PKDataManager::kMapMain, 5, 5}, Case {PKDataManager::kMapChristmas, 5, 10005},
                   Case {PKDataManager::kMapFestora, 5, 20005}}) {
        PKDataManager::getInstance()->setMapType(c.mapType);
        PKMapScene* scene = showMap();
        PKMapScene::setCurrentLevelOfRun(c.level);
        // levelDataForStart takes no argument and works from the current level of the run, so that
        // has to be set before this call.
        PKLevelData* level = scene->levelDataForStart();
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(PKMapScene::windowTextureKey(c.level, c.mapType), c.key);
        EXPECT_EQ(level->background, PKMapDesignDatabase::getInstance()->getWindowTexture(c.key));
        // Without this, two empty names, one in the level and one in the design data, would pass
        // the comparison above.
        EXPECT_FALSE(level->background.empty());
    }
    PKDataManager::getInstance()->setMapType(PKDataManager::kMapMain);
    PKMapScene* scene = showMap();
    // A tap on a level opens its start dialog; an unknown level opens nothing.
    PKMapDialogs::clearMissing();
    scene->onTapLevel(CCInteger::create(1));
    EXPECT_EQ(PKMapScene::getCurrentLevelOfRun(), 1);
    EXPECT_TRUE(showsLevelStart(scene));
    scene->onTapLevel(CCInteger::create(9999));
    EXPECT_TRUE(PKMapDialogs::missingRequests().empty());
}

// The offset of 480 and 640 is a 3-4-5 triangle with a path of 800 points, which takes one second,
// or 60 frames. The icon must still be on its way after 58 frames and have arrived after 62.
TEST_F(MapScene, FlyingIconTravelsEightHundredPointsASecond)
{
    // Receives the callback and keeps a plain pointer to the icon, without retaining it. The icon
    // is still on the scene at that moment, and the receiver is the one who removes it.
    struct Arrival : CCObject {
        CCNode* icon = nullptr;
        void onArrived(CCObject* node) { icon = static_cast<CCNode*>(node); }
    } arrival;
    PKMapScene* scene = showMap();
    CCPoint start = scene->getMoneyBar()->getEnergyIconPosition();
    scene->flyRewardIcon(3, ccpAdd(start, ccp(480, -640)), &arrival, callfuncO_selector(Arrival::onArrived));
    runFrames(58);
    EXPECT_EQ(arrival.icon, nullptr);
    runFrames(4);
    ASSERT_NE(arrival.icon, nullptr);
    EXPECT_FLOAT_EQ(arrival.icon->getScale(), 0.6f);
    EXPECT_EQ(arrival.icon->getPosition(), ccpAdd(start, ccp(480, -640)));
    arrival.icon->removeFromParent();
    // Stars on the Christmas map use its icon; other kinds fly nothing.
    unsigned int children = scene->getChildrenCount();
    scene->flyRewardIcon(5, ccp(0, 0), nullptr, nullptr);
    EXPECT_EQ(scene->getChildrenCount(), children);
}

// Non-zero brings the mask in and zero sends it out. It must be fully opaque within 95 frames, and
// after fading out the node itself must be gone, not just invisible, since a later call looks for
// it by its tag.
TEST_F(MapScene, ScreenMaskFadesInAndOut)
{
    PKMapScene* scene = showMap();
    scene->showScreenMask(CCInteger::create(0)); // nothing to hide
    EXPECT_EQ(scene->getChildByTag(PKMapScene::kScreenMaskTag), nullptr);
    scene->showScreenMask(CCInteger::create(1));
    ASSERT_NE(scene->getChildByTag(PKMapScene::kScreenMaskTag), nullptr);
    runFrames(95);
    EXPECT_EQ(static_cast<CCSprite*>(scene->getChildByTag(PKMapScene::kScreenMaskTag))->getOpacity(), 255);
    scene->showScreenMask(CCInteger::create(0));
    runFrames(65);
    EXPECT_EQ(scene->getChildByTag(PKMapScene::kScreenMaskTag), nullptr);
}

// When the player stands at a won barrier level but no barrier is stored, showing the map puts it
// back. 258 and 138 with stars are repaired; 258 without stars is not, as its barrier is not
// reached yet, and 259 is no barrier level.
TEST_F(MapScene, ALostBarrierAtAFixedLevelComesBackAlreadyOpen)
{
    struct Case {
        int open;
        bool won;
        bool repaired;
    };
    for (Case c : {Case {258, true, true}, Case {258, false, false}, Case {259, true, false}, Case {138, true, true}}) {
        nextCase();
        PKDataManager* data = PKDataManager::getInstance();
        data->setOpenLevel(c.open);
        if (c.won) data->setLevelStars(c.open, 2);
        PKMapScene* scene = showMap();
        ASSERT_NE(scene, nullptr);
        // One comparison serves both outcomes: the barrier equals the open level exactly when a
        // repair is expected.
        EXPECT_EQ(data->getBarrierLevel() == c.open, c.repaired) << c.open;
        if (!c.repaired) continue;
        // The barrier is marked as known too, so the map does not play it as newly reached.
        EXPECT_EQ(data->getKnownBarrierLevel(), c.open);
        // The wait of 48 hours is already over, by 100 s.
        // (the game clock may run on a little while the scene is shown)
        uint64_t age = getCurrentTime() - data->getReachBarrierTimeStamp();
        // 48 hours are 172800 s, and the 100 s on top make 172900. The upper bound leaves 30 s for
        // the clock to move on between the repair and this check.
        EXPECT_GE(age, 172900u);
        EXPECT_LE(age, 172930u);
    }
}

TEST_F(MapScene, CloudsCoverTheSwitchAndLeaveWhenTheNewMapIsIn)
{
    // Marked open beforehand, because the switch button otherwise answers with
    // PKChristmasMapOpenDialog instead of changing the map.
    PKDataManager::getInstance()->setChristmasMapOpen(true);
    setProgress(170);
    PKMapScene* scene = showMap();
    ASSERT_TRUE(shown(scene, PKMapScene::kSwitchButton));
    scene->onButton(scene->getButton(PKMapScene::kSwitchButton));
    auto* clouds = dynamic_cast<PKFadeCloudLayer*>(scene->getChildByTag(PKMapScene::kCloudCoverTag));
    ASSERT_NE(clouds, nullptr);
    // A second request while the clouds are up is ignored.
    scene->onButton(scene->getButton(PKMapScene::kSwitchButton));
    // Taps go nowhere while the clouds are up.
    EXPECT_TRUE(clouds->ccTouchBegan(nullptr, nullptr));
    // The map is exchanged in the first half, while the clouds hide it; they leave in the second
    // half.
    runFrames(40);
    EXPECT_EQ(PKDataManager::getInstance()->getMapType(), PKDataManager::kMapChristmas);
    EXPECT_NE(dynamic_cast<PKMap_Christmas*>(scene->getMap()), nullptr);
    // The switch button belongs to the main map only, which is why the way back below goes through
    // the menu button.
    EXPECT_FALSE(shown(scene, PKMapScene::kSwitchButton));
    runFrames(40);
    EXPECT_EQ(scene->getChildByTag(PKMapScene::kCloudCoverTag), nullptr);
    // Back to the main map from the menu button.
    scene->onButton(scene->getButton(PKMapScene::kMenuButton));
    runFrames(80);
    EXPECT_NE(dynamic_cast<PKMap_Normal*>(scene->getMap()), nullptr);
    // Coming back makes the main map's open level the current one again, not a level of the
    // Christmas map.
    EXPECT_EQ(PKMapScene::getCurrentLevelOfRun(), 170);
}

// Follows the object's retain count through the life of the clouds: they must hold it while they
// are up, since whoever passed it may let go of it at once, and give it back when they are gone.
TEST_F(MapScene, CloudCoverKeepsItsObjectAndWaitsWithoutASelector)
{
    CCObject* object = CCInteger::create(2);
    object->retain();
    // create returns an autoreleased object, so with the retain above the count is 2. This frame
    // empties the autorelease pool and leaves 1, the test's own, so the 2 checked below can only
    // come from the clouds.
    runFrames(1);
    PKFadeCloudLayer* clouds = PKFadeCloudLayer::create(nullptr, nullptr, object);
    ASSERT_NE(clouds, nullptr);
    EXPECT_EQ(object->retainCount(), 2u);
    CCDirector::sharedDirector()->getRunningScene()->addChild(clouds);
    runFrames(60);
    EXPECT_NE(clouds->getParent(), nullptr) << "without a selector the clouds stay until told";
    // From here on the clouds may be destroyed at the end of their fade, so the pointer is not
    // used again; the object's count tells that they are gone.
    clouds->fadeOut();
    runFrames(60);
    EXPECT_EQ(object->retainCount(), 1u);
    object->release();
}

// The level book (with its friends page) finds every picture it draws loaded by the time it
// opens, first on the map as entered, then after each switch: the purge a frame after a switch
// (under the clouds) leaves the scene's own sheets whole, on the Christmas map with its own
// dress too. No sheet is read again and no picture is loaded while it opens.
TEST_F(MapScene, TheLevelBookIsCompleteWithoutReadingAnySheetAfterAMapSwitch)
{
    installFriendPages();
    PKDataManager::getInstance()->setChristmasMapOpen(true);
    PKDataManager::getInstance()->setFestoraMapOpen(true);
    setProgress(170);
    PKMapScene* scene = showMap();
    ASSERT_NE(scene, nullptr);
    CCTextureCache* textures = CCTextureCache::sharedTextureCache();
    // Remembered as a pointer: if the picture were dropped and loaded again, the cache would hand
    // out another texture under the same name.
    CCTexture2D* bookPicture = textures->textureForKey("LevelRes.png");
    ASSERT_NE(bookPicture, nullptr);
    for (int type :
         {PKDataManager::kMapMain, PKDataManager::kMapChristmas, PKDataManager::kMapFestora, PKDataManager::kMapMain}) {
        scene->switchMap(type); // nothing on the map as entered
        // Lets the purge that follows a switch by one frame run before the book opens, since the
        // purge is what could take its pictures away.
        runFrames(2);
        // Starts only after the switch, so the sheets that the new map reads for itself are not
        // counted against the book.
        kitchen_test::LogCapture log;
        // SDL drops debug lines of this category by default. Without this call the list below
        // would stay empty even if sheets were read.
        SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_DEBUG);
        scene->openLevelStart(); // built whole as it is added: the scene is running
        // A sheet read again, or a frame not found at all.
        std::vector<std::string> missed;
        for (const std::string& line : log.atLeast(SDL_LOG_PRIORITY_DEBUG)) {
            if (line.find("CCSpriteFrameCache: reading") != std::string::npos
                || line.find("CCSpriteFrameCache: frame") != std::string::npos
                || line.find("CCTextureCache: loaded") != std::string::npos)
                missed.push_back(line);
        }
        // Compared with an empty list instead of only checking the size, so that a failure prints
        // the lines at fault.
        EXPECT_EQ(missed, std::vector<std::string> {}) << "map " << type;
        EXPECT_EQ(textures->textureForKey("LevelRes.png"), bookPicture) << "map " << type;
        CCNode* book = nullptr;
        for (CCNode* child : childrenOf(scene))
            if (dynamic_cast<PKStartDialog*>(child)) book = child;
        ASSERT_NE(book, nullptr) << "map " << type;
        // Each map builds its own book; one left over would be found again in the next round.
        book->removeFromParent();
    }
    // The maker is static and would otherwise stay in place for the tests that run after this one.
    PKStartDialog::setFriendsPageMaker(nullptr);
}

// The cash is compared with the gift itself, so the test counts on a wallet that starts without
// gems. A second showMap finds the map already marked open and must leave the amount alone.
TEST_F(MapScene, ChristmasGiftIsGrantedOnceAndBeforeTheVisitCounts)
{
    PKDataManager* data = PKDataManager::getInstance();
    data->setMapType(PKDataManager::kMapChristmas);
    PKMapScene* scene = showMap();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(data->getCash(), PKMap_Christmas::kGiftGems);
    EXPECT_TRUE(data->isChristmasMapOpen());
    bool gift = false;
    // The gift dialog is looked for among the children of the map, not of the scene where the
    // other dialogs stand.
    for (unsigned int i = 0; i < scene->getMap()->getChildrenCount(); ++i)
        gift = gift || dynamic_cast<PKRewardsDialog*>(scene->getMap()->getChildren()->objectAtIndex(i));
    EXPECT_TRUE(gift);
    // Not again.
    showMap();
    EXPECT_EQ(data->getCash(), PKMap_Christmas::kGiftGems);
}

TEST_F(MapScene, FestoraMapMarksItselfOpen)
{
    PKDataManager::getInstance()->setMapType(PKDataManager::kMapFestora);
    // Checked before the map is shown, so that the flag found set afterwards is known to come from
    // the visit.
    EXPECT_FALSE(PKDataManager::getInstance()->isFestoraMapOpen());
    PKMapScene* scene = showMap();
    EXPECT_NE(dynamic_cast<PKMap_Festora*>(scene->getMap()), nullptr);
    EXPECT_TRUE(PKDataManager::getInstance()->isFestoraMapOpen());
}

} // namespace
