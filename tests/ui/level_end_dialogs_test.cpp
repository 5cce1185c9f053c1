// The level goal dialog, the win, fail and practice finish dialogs, and the practice and demo
// modes, on the real play screen with the built content.

#include "node_boxes.h"
#include "play_screen_support.h"

#include "../core/core_test_support.h"

#include <functional>

#include "base/CCString.h"
#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/CCBone.h"
#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "cocostudio/armature/display/CCDisplayManager.h"
#include "core/PKBaseButton.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKDrawnBox.h"
#include "core/PKGameSound.h"
#include "core/PKKeyHandler.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "data/PKLevelDatabase.h"
#include "data/PKStoreManager.h"
#include "data/PKUserDBObject.h"
#include "events/CCNotificationCenter.h"
#include "extensions/CCScale9Sprite.h"
#include "gameplay/PKCustomMask.h"
#include "gameplay/PKCustomer.h"
#include "gameplay/PKCustomerSeat.h"
#include "gameplay/PKFood.h"
#include "gameplay/PKGameResultInfo.h"
#include "gameplay/PKGamingModeDemo.h"
#include "gameplay/PKGamingModePractice.h"
#include "gameplay/PKGamingModeServices.h"
#include "gameplay/PKGuideManager.h"
#include "label/CCLabelTTF.h"
#include "online/CVAds.h"
#include "online/CVPlayRecorder.h"
#include "online/CVSNSController.h"
#include "online/PKFriendListPage.h"
#include "online/PKFriendPages.h"
#include "online/PKInterfaceManager.h"
#include "online/PKSNSConnectDlg.h"
#include "online/PKVelmoraRankPage.h"
#include "platform/CCUserDefault.h"
#include "platform/ads/ScriptedAds.h"
#include "platform/video/ScriptedVideoClient.h"
#include "ui/PKFailDialog.h"
#include "ui/PKGameControl.h"
#include "ui/PKGameInfoDialog.h"
#include "ui/PKLevelEndDialogs.h"
#include "ui/PKLevelEndServices.h"
#include "ui/PKLoadingMapScene.h"
#include "ui/PKPracticeFinishDialog.h"
#include "ui/PKScoreBar.h"
#include "ui/PKWinDialog.h"
#include "ui/dialogs/PKRewardsDialog.h"
#include "ui/map/PKRateDialog.h"
#include "ui/store/PKMarketDialog.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

class LevelEndTest : public PlayScreenTest {
protected:
    void SetUp() override
    {
        PlayScreenTest::SetUp();
        if (HasFatalFailure()) return;
        PKStoreManager::getInstance()->loadDatabase(contentPath("data/Store/Store.s3db").c_str(), 1);
        // The level database hands the store its table of ware unlocks.
        ASSERT_TRUE(
            PKLevelDatabase::getInstance()->openDatabase(contentPath("data/GameConfig/GameConfig.s3db").c_str()));
        data = PKDataManager::getInstance();
    }
    void TearDown() override
    {
        PKLevelEndServices::shared() = PKLevelEndServices();
        CVAds::getInstance()->setService(nullptr);
        PKLevelDatabase::purge();
        PKStoreManager::purge();
        PlayScreenTest::TearDown();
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

    // The map-loading layer the running scene (or the one a transition leads to) holds.
    PKLoadingMapScene* mapLoadingAfter(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            runFrames(1);
            CCScene* running = CCDirector::sharedDirector()->getRunningScene();
            CCObject* child = nullptr;
            if (running) CCARRAY_FOREACH(running->getChildren(), child)
                {
                    if (auto* layer = dynamic_cast<PKLoadingMapScene*>(child)) return layer;
                }
        }
        return nullptr;
    }

    template <class Dialog>
    static Dialog* childOf(CCNode* parent)
    {
        CCObject* child = nullptr;
        CCARRAY_FOREACH(parent->getChildren(), child)
        {
            if (auto* dialog = dynamic_cast<Dialog*>(child)) return dialog;
        }
        return nullptr;
    }

    // Level 3 won with two stars, in the language of that device tag.
    PKWinDialog* winIn(PKGamingScene* screen, const char* tag)
    {
        setDeviceLanguages({tag});
        resetGameUtilsCachesForTesting();
        purgeLocalizedStrings();
        return PKWinDialog::create(screen, result(3, 155, 2));
    }
    static constexpr const char* kWinPageLanguages[]
        = {"en", "de-DE", "fr-FR", "it-IT", "es-ES", "pt-PT", "ja-JP", "th-TH", "zh-Hans"};

    PKDataManager* data = nullptr;
};

// --- the level goal ---------------------------------------------------------------------

TEST_F(LevelEndTest, GoalDialogLaysOutItsLinesAndBoard)
{
    // Lines are laid from y 0 down, then the block moves up by half its depth.
    struct Case {
        const char* name;
        const char* requirement;
        std::vector<std::string> materials;
        float goalY;
        bool requirementLine;
        float requirementY, headingY, materialsY, boardHeight;
        std::vector<float> materialXs;
    };
    const Case cases[] = {
        {"goal only", "null", {}, 0, false, 0, 0, 0, 200, {}},
        {"requirement and two materials", "Salad*3", {"Lettuce", "Tomato"}, 105, true, 35, -35, -105, 360, {-50, 50}},
        {"one material", "null", {"Tomato"}, 70, false, 0, 0, -70, 290, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PKLevelData* level = makeLevel("FIXED_TIME", 90);
        level->parseRequirement(c.requirement);
        for (const std::string& m : c.materials) level->addSelectedItem(m);
        PKGameInfoDialog* dialog = PKGameInfoDialog::create(level);
        ASSERT_NE(nullptr, dialog);
        EXPECT_FLOAT_EQ(c.goalY, dialog->getGoalLine()->getPositionY());
        ASSERT_EQ(c.requirementLine, dialog->getRequirementLine() != nullptr);
        if (c.requirementLine) {
            EXPECT_FLOAT_EQ(c.requirementY, dialog->getRequirementLine()->getPositionY());
        }
        if (!c.materials.empty()) {
            EXPECT_FLOAT_EQ(c.headingY, dialog->getMaterialHeading()->getPositionY());
        }
        ASSERT_EQ(c.materialXs.size(), dialog->getMaterialIcons().size());
        for (size_t i = 0; i < c.materialXs.size(); ++i) {
            EXPECT_FLOAT_EQ(c.materialXs[i], dialog->getMaterialIcons()[i]->getPositionX());
            EXPECT_FLOAT_EQ(c.materialsY, dialog->getMaterialIcons()[i]->getPositionY());
        }
        auto* board = dynamic_cast<CCScale9Sprite*>(dialog->getBoard());
        ASSERT_NE(nullptr, board);
        EXPECT_FLOAT_EQ(c.boardHeight, board->getPreferredSize().height);
        EXPECT_FLOAT_EQ(PKGameInfoDialog::kBoardWidth, board->getPreferredSize().width);
    }
}

TEST_F(LevelEndTest, GoalSentencesNameTheLimitAndLeaveRoomForTheirNumbers)
{
    EXPECT_EQ("1:30", PKGameInfoDialog::timeText(90));
    EXPECT_EQ("0:05", PKGameInfoDialog::timeText(5));
    EXPECT_EQ("10:00", PKGameInfoDialog::timeText(600));
    // The demo level is a timed level: its goal reads as one.
    for (const char* type : {"FIXED_TIME", "FIXED_CUSTOMER", "LOST_CUSTOMER", "DEMO"}) {
        SCOPED_TRACE(type);
        PKGameInfoDialog* dialog = PKGameInfoDialog::create(makeLevel(type, 90));
        ASSERT_NE(nullptr, dialog);
        // Bullet, the sentence's words, the numbers and icons, none of them on top of another.
        std::string sentence;
        std::vector<CCRect> boxes;
        CCObject* child = nullptr;
        CCARRAY_FOREACH(dialog->getGoalLine()->getChildren(), child)
        {
            auto* node = static_cast<CCNode*>(child);
            if (auto* label = dynamic_cast<CCLabelTTF*>(node)) sentence += std::string(label->getString()) + " ";
            if (node->getPositionX() > 0) boxes.push_back(node->boundingBox());
        }
        ASSERT_FALSE(sentence.empty()) << "a bullet with no goal";
        if (std::string(type) == "FIXED_TIME" || std::string(type) == "DEMO") {
            EXPECT_NE(std::string::npos, sentence.find("1:30"));
        }
        ASSERT_GE(boxes.size(), 3u);
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(boxes[i].intersectsRect(boxes[j])) << "elements " << i << " and " << j << " overlap";
    }
    EXPECT_TRUE(PKGameInfoDialog::secondGroupFirst(PKGameInfoDialog::LineKind::LostCustomer, kGameLanguageJapanese));
    EXPECT_FALSE(PKGameInfoDialog::secondGroupFirst(PKGameInfoDialog::LineKind::LostCustomer, kGameLanguageEnglish));
    EXPECT_TRUE(
        PKGameInfoDialog::secondGroupFirst(PKGameInfoDialog::LineKind::FixedTime, kGameLanguageSimplifiedChinese));
}

// The goal's words, numbers and icons stand evenly apart in every language and every kind of
// line: no slot the translation left wide stays half empty.
TEST_F(LevelEndTest, GoalLinesSpaceTheirWordsNumbersAndIconsEvenly)
{
    PKLevelData* requirementLevel = makeLevel("FIXED_CUSTOMER", 12);
    requirementLevel->parseRequirement("Salad*3");
    for (const char* device : {"en", "de", "fr", "ja", "zh-Hans", "th", "pt"}) {
        setDeviceLanguages({device});
        resetGameUtilsCachesForTesting();
        purgeLocalizedStrings();
        for (const char* type : {"FIXED_TIME", "FIXED_CUSTOMER", "LOST_CUSTOMER", "requirement"}) {
            SCOPED_TRACE(std::string(device) + " " + type);
            const bool requirement = std::string(type) == "requirement";
            PKGameInfoDialog* dialog = PKGameInfoDialog::create(requirement ? requirementLevel : makeLevel(type, 90));
            ASSERT_NE(nullptr, dialog);
            CCNode* line = requirement ? dialog->getRequirementLine() : dialog->getGoalLine();
            ASSERT_NE(nullptr, line);
            // The parts after the bullet, left to right; a number over its icon is one part.
            std::vector<CCRect> parts;
            for (CCObject* child : *line->getChildren()) {
                auto* node = static_cast<CCNode*>(child);
                if (node->getPositionX() > 0) parts.push_back(node->boundingBox());
            }
            std::sort(parts.begin(), parts.end(),
                      [](const CCRect& a, const CCRect& b) { return a.getMinX() < b.getMinX(); });
            ASSERT_GE(parts.size(), 3u);
            float least = 1e9f, most = -1e9f;
            for (size_t i = 1; i < parts.size(); ++i) {
                const float gap = parts[i].getMinX() - parts[i - 1].getMaxX();
                least = std::min(least, gap);
                most = std::max(most, gap);
            }
            EXPECT_GE(least, 2.f) << "parts touch";
            EXPECT_LE(most, 30.f) << "a wide empty slot in the line";
        }
    }
    restoreDeviceLanguages();
    resetGameUtilsCachesForTesting();
    purgeLocalizedStrings();
}

struct Counter : CCObject {
    int calls = 0;
    void done() { ++calls; }
};

TEST_F(LevelEndTest, GoalDialogClosesOnATapOrTheBackKeyAndCallsBackOnce)
{
    for (bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "tap");
        Counter counter;
        PKGameInfoDialog* dialog = PKGameInfoDialog::create(makeLevel());
        dialog->setCallback(&counter, callfunc_selector(Counter::done));
        CCDirector::sharedDirector()->getRunningScene()->addChild(dialog);
        runFrames(40);
        if (byBackKey)
            back();
        else
            tap(100, 100);
        tap(100, 100); // a second tap while it closes changes nothing
        runFrames(40);
        EXPECT_EQ(1, counter.calls);
        EXPECT_EQ(nullptr, childOf<PKGameInfoDialog>(CCDirector::sharedDirector()->getRunningScene()));
    }
    // Without a callback the dialog just goes.
    PKGameInfoDialog* dialog = PKGameInfoDialog::create(makeLevel());
    CCDirector::sharedDirector()->getRunningScene()->addChild(dialog);
    runFrames(40);
    tap(100, 100);
    runFrames(40);
    EXPECT_EQ(nullptr, childOf<PKGameInfoDialog>(CCDirector::sharedDirector()->getRunningScene()));
}

TEST_F(LevelEndTest, TheLevelBeginsWhenTheGoalDialogCloses)
{
    installLevelEndDialogs();
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    runFrames(40);
    ASSERT_NE(nullptr, childOf<PKGameInfoDialog>(screen->getLayoutRoot()));
    EXPECT_TRUE(screen->getGamingMode()->isStopped());
    tap(640, 360);
    runFrames(40);
    EXPECT_EQ(nullptr, childOf<PKGameInfoDialog>(screen->getLayoutRoot()));
    EXPECT_FALSE(screen->getGamingMode()->isStopped());
}

// --- the win dialog ---------------------------------------------------------------------

TEST_F(LevelEndTest, VideoBonusIsATenthOfTheScoreRounded)
{
    const std::pair<int, int> cases[] = {{15, 2}, {14, 1}, {0, 0}, {4, 0}, {5, 1}, {1234, 123}};
    for (auto [score, bonus] : cases) EXPECT_EQ(bonus, PKWinDialog::videoBonusFor(score)) << score;
}

TEST_F(LevelEndTest, WinShowsTheStarsWonInOrderAndNextLeavesForTheMap)
{
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    PKGameResultInfo* won = result(3, 120, 1);
    screen->showLevelEnd(won);
    auto* dialog = childOf<PKWinDialog>(screen->getLayoutRoot());
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(PKPlayDialogs::missingRequests().empty());
    runFrames(60);
    ASSERT_EQ(3u, dialog->getStars().size());
    auto lit = [](CCNode* star) {
        return static_cast<CCArmature*>(star)->getBone("star")->getDisplayManager()->getCurrentDisplayIndex() == 1;
    };
    EXPECT_TRUE(lit(dialog->getStars()[0]));
    EXPECT_FALSE(lit(dialog->getStars()[1]));
    EXPECT_FALSE(lit(dialog->getStars()[2]));
    // A replayed level has no rewards: next leaves at once, back to the map's progress.
    dialog->onButton(dialog->getButton(PKWinDialog::kTagNext));
    EXPECT_EQ(PKWinDialog::kChoiceNext, dialog->getPendingChoice());
    PKLoadingMapScene* map = mapLoadingAfter(120);
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(PKLoadingMapScene::kReturnWon, map->getReturnMode());
}

// The pacing the launch installs: a won level shows the banner under the result and asks
// for the rate prompt once its ranking has played, at open levels 1, 16, 31, ... once each.
TEST_F(LevelEndTest, AWinAsksForTheRatePromptWhenDueAndOnlyOnce)
{
    // The prompt's keys live in this test's documents folder.
    CCUserDefault::purgeSharedUserDefault();
    installLevelEndDialogs();
    struct Case {
        int openLevel;
        bool prompt;
    };
    for (Case c : {Case {16, true}, Case {16, false}, Case {17, false}, Case {31, true}}) {
        SCOPED_TRACE(c.openLevel);
        data->setOpenLevel(c.openLevel);
        PKGamingScene* screen = open(makeLevel());
        ASSERT_NE(nullptr, screen);
        screen->showLevelEnd(result(c.openLevel - 1, 120, 2));
        runFramesDrawingSome(60); // the ranking plays once the dialog is in
        CCScene* running = CCDirector::sharedDirector()->getRunningScene();
        PKRateDialog* rate = childOf<PKRateDialog>(running);
        EXPECT_EQ(c.prompt, rate != nullptr);
        if (rate) {
            EXPECT_EQ(10000, rate->getZOrder());
        }
        EXPECT_EQ(PKInterfaceManager::getInstance()->getBannerStates(), (std::vector<bool> {true}));
    }
    // The settlement's counter reaches the manager: the fifth counted level end prompts.
    for (int i = 0; i < 5; ++i) PKGamingModeServices::shared().countRatePrompt();
    EXPECT_TRUE(PKGamingModeServices::shared().shouldPromptRate());
    PKInterfaceManager::purge();
    CCUserDefault::purgeSharedUserDefault();
}

// A due rate prompt never opens over a running guide: both want the next tap. It waits for
// the guide's end; a dialog gone before then leaves it for a later win.
TEST_F(LevelEndTest, TheRatePromptWaitsForTheFirstClearGuide)
{
    CCUserDefault::purgeSharedUserDefault();
    installLevelEndDialogs();
    PKLevelEndServices::shared().createRewardsDialog
        = [](const std::vector<PKLevelReward>&, CCObject*, SEL_CallFunc) -> CCNode* { return nullptr; };
    data->setOpenLevel(16);
    const char* rateKey = "poprate_level15";
    for (bool leaveFirst : {true, false}) {
        SCOPED_TRACE(leaveFirst ? "dialog left during the guide" : "guide followed to its end");
        PKGamingScene* screen = open(makeLevel());
        ASSERT_NE(nullptr, screen);
        PKGameResultInfo* won = result(15, 120, 2);
        won->rewards = {{2001, 2}};
        auto* dialog = PKWinDialog::create(screen, won);
        screen->getLayoutRoot()->addChild(dialog, PKGamingScene::kZLevelEnd);
        runFramesDrawingSome(60); // the opening, the rewards with their guide, the ranking
        CCScene* running = CCDirector::sharedDirector()->getRunningScene();
        ASSERT_TRUE(PKGuideManager::getInstance()->isGuideRunning());
        EXPECT_TRUE(dialog->isRatePromptWaiting());
        EXPECT_EQ(nullptr, childOf<PKRateDialog>(running));
        if (leaveFirst) {
            dialog->removeFromParent();
            PKGuideManager::getInstance()->cancelGuide();
            EXPECT_FALSE(CCUserDefault::sharedUserDefault()->getBoolForKey(rateKey, false));
            continue;
        }
        for (int step = 0; step < 2; ++step) {
            tap(640, 360);
            runFrames(2);
        }
        EXPECT_FALSE(PKGuideManager::getInstance()->isGuideRunning());
        EXPECT_FALSE(dialog->isRatePromptWaiting());
        PKRateDialog* rate = childOf<PKRateDialog>(running);
        ASSERT_NE(nullptr, rate);
        EXPECT_EQ(10000, rate->getZOrder());
        EXPECT_TRUE(CCUserDefault::sharedUserDefault()->getBoolForKey(rateKey, false));
    }
    PKInterfaceManager::purge();
    CCUserDefault::purgeSharedUserDefault();
}

TEST_F(LevelEndTest, FirstClearRewardsShowOnceAfterTheOpening)
{
    struct Shown {
        std::vector<std::vector<PKLevelReward>> lists;
    } shown;
    PKLevelEndServices::shared().createRewardsDialog
        = [&shown](const std::vector<PKLevelReward>& rewards, CCObject*, SEL_CallFunc) -> CCNode* {
        shown.lists.push_back(rewards);
        return nullptr;
    };
    PKGamingScene* screen = open(makeLevel());
    PKGameResultInfo* won = result(3, 120, 3);
    won->rewards = {{PKLevelReward::kCoin, 100}, {2001, 2}};
    PKWinDialog* dialog = PKWinDialog::create(screen, won);
    screen->getLayoutRoot()->addChild(dialog, PKGamingScene::kZLevelEnd);
    EXPECT_TRUE(shown.lists.empty()) << "not before the opening animation ends";
    runFrames(60);
    ASSERT_EQ(1u, shown.lists.size());
    EXPECT_EQ(2u, shown.lists[0].size());
    EXPECT_TRUE(won->rewards.empty());
    // The premium-material guide explains the rewards on the play screen, over the dialog; a
    // tap passes each of its two steps (no hole), and it is recorded as done.
    PKGuideManager* guides = PKGuideManager::getInstance();
    ASSERT_TRUE(guides->isGuideRunning());
    EXPECT_EQ("IntroOrganicMaterial", guides->getGuideName());
    ASSERT_NE(nullptr, guides->getMask()->getParent());
    EXPECT_GT(guides->getMask()->getZOrder(), dialog->getZOrder());
    EXPECT_TRUE(dialog->isOrganicGuidePending());
    for (int step = 0; step < 2; ++step) {
        tap(640, 360);
        runFrames(2);
    }
    EXPECT_FALSE(guides->isGuideRunning());
    EXPECT_TRUE(data->getAchievementFlag("IntroOrganicMaterial"));
    EXPECT_FALSE(dialog->isOrganicGuidePending());
    dialog->onButton(dialog->getButton(PKWinDialog::kTagNext));
    EXPECT_EQ(1u, shown.lists.size());
    EXPECT_EQ(PKWinDialog::kChoiceNext, dialog->getPendingChoice());
}

TEST_F(LevelEndTest, PremiumMaterialGuideIsShownOnlyOnce)
{
    data->setAchievementFlag("IntroOrganicMaterial", true);
    PKGamingScene* screen = open(makeLevel());
    PKGameResultInfo* won = result(3, 120, 3);
    won->rewards = {{2001, 2}};
    PKWinDialog* dialog = PKWinDialog::create(screen, won);
    EXPECT_FALSE(dialog->isOrganicGuidePending());
    screen->getLayoutRoot()->addChild(dialog, PKGamingScene::kZLevelEnd);
    runFrames(60);
    EXPECT_TRUE(dialog->areRewardsShown());
    EXPECT_FALSE(PKGuideManager::getInstance()->isGuideRunning());
}

TEST_F(LevelEndTest, ShareBonusIsPaidOnceAcrossPlays)
{
    PKGamingScene* screen = open(makeLevel());
    const int coins = data->getCoin();
    auto post = [](bool success) {
        CCNotificationCenter::sharedNotificationCenter()->postNotification("cvsns_event_share_image",
                                                                           CCBool::create(success));
    };
    PKWinDialog* first = PKWinDialog::create(screen, result(3, 100, 2));
    screen->getLayoutRoot()->addChild(first, PKGamingScene::kZLevelEnd);
    runFrames(2);
    EXPECT_NE(nullptr, first->getRightPage()->getChildByTag(PKWinDialog::kTagShareBonus));
    post(false);
    EXPECT_EQ(coins, data->getCoin());
    post(true);
    post(true);
    EXPECT_EQ(coins + PKWinDialog::kShareBonus, data->getCoin());
    EXPECT_EQ(nullptr, first->getRightPage()->getChildByTag(PKWinDialog::kTagShareBonus));
    first->removeFromParent();

    PKWinDialog* again = PKWinDialog::create(screen, result(3, 100, 2));
    screen->getLayoutRoot()->addChild(again, PKGamingScene::kZLevelEnd);
    runFrames(2);
    EXPECT_TRUE(again->isShared());
    EXPECT_EQ(nullptr, again->getRightPage()->getChildByTag(PKWinDialog::kTagShareBonus));
    post(true);
    EXPECT_EQ(coins + PKWinDialog::kShareBonus, data->getCoin());
}

TEST_F(LevelEndTest, VideoBonusOnlyForAVideoThatEndedWithItsReward)
{
    PKGamingScene* screen = open(makeLevel());
    auto owned = std::make_unique<kitchen::ScriptedAds>();
    kitchen::ScriptedAds* ads = owned.get();
    CVAds::getInstance()->setService(std::move(owned));
    const int coins = data->getCoin();

    // No video ready: the offer waits for one.
    PKWinDialog* dialog = PKWinDialog::create(screen, result(3, 155, 2));
    screen->getLayoutRoot()->addChild(dialog, PKGamingScene::kZLevelEnd);
    CCNode* button = dialog->getButton(PKWinDialog::kTagVideoBonus);
    ASSERT_NE(nullptr, button);
    // The caption and its plate come and go with the button.
    auto expectOffer = [&](bool shown, const char* why) {
        EXPECT_EQ(shown, button->isVisible()) << why;
        for (int tag : {PKWinDialog::kTagVideoLabel, PKWinDialog::kTagVideoPlate}) {
            CCNode* node = dialog->getRightPage()->getChildByTag(tag);
            ASSERT_NE(nullptr, node) << tag;
            EXPECT_EQ(shown, node->isVisible()) << why << " " << tag;
        }
    };
    expectOffer(false, "no video ready");
    ads->videoPlaying = true;
    ads->videoCloses(true);
    runFrames(2);
    EXPECT_EQ(coins, data->getCoin()) << "no video of this dialog played";
    ads->videoArrives();
    runFrames(2);
    expectOffer(true, "a video arrived");
    runFramesDrawingSome(100);
    EXPECT_TRUE(screenshot(screenPath("level_end_win_video_offer.png")));

    dialog->onButton(button);
    EXPECT_TRUE(ads->videoPlaying);
    expectOffer(false, "playing");
    ads->videoCloses(true);
    runFrames(2);
    ads->videoCloses(true);
    runFrames(2);
    EXPECT_EQ(coins + 16, data->getCoin()) << "paid once";
    ads->videoArrives();
    runFrames(2);
    expectOffer(false, "used once, it stays hidden");

    // A video closed before its end pays nothing.
    PKWinDialog* other = PKWinDialog::create(screen, result(3, 155, 2));
    screen->getLayoutRoot()->addChild(other, PKGamingScene::kZLevelEnd);
    other->onButton(other->getButton(PKWinDialog::kTagVideoBonus));
    ads->videoCloses(false);
    runFrames(2);
    EXPECT_EQ(coins + 16, data->getCoin());
    CVAds::getInstance()->setService(nullptr);
}

std::vector<CCNode*> kidsOf(CCNode* node)
{
    std::vector<CCNode*> nodes;
    if (CCArray* children = node ? node->getChildren() : nullptr)
        for (CCObject* child : *children) nodes.push_back(static_cast<CCNode*>(child));
    return nodes;
}

// What the win page shows between its title and its share line leaves no wide blank: the
// largest band across the page with nothing drawn in it, in the page's space.
float largestBlankBand(PKWinDialog* dialog)
{
    CCNode* page = dialog->getRightPage();
    std::vector<CCNode*> parts;
    for (CCNode* child : kidsOf(page)) {
        if (child->getTag() == PKWinDialog::kTagButtons) {
            for (CCNode* button : kidsOf(child)) parts.push_back(button);
        } else {
            parts.push_back(child);
        }
    }
    CCNode* title = page->getChildByTag(PKWinDialog::kTagTitleBg);
    CCNode* line = page->getChildByTag(PKWinDialog::kTagShareBonus);
    if (!title || !line) return 1e9f;
    const CCAffineTransform toPage = page->worldToNodeTransform();
    const float top = CCRectApplyAffineTransform(getDrawnWorldBox(title), toPage).getMinY();
    const float bottom = CCRectApplyAffineTransform(getDrawnWorldBox(line), toPage).getMaxY();
    std::vector<std::pair<float, float>> spans;
    for (CCNode* part : parts) {
        if (part == title || part == line || !part->isVisible()) continue;
        const CCRect box = CCRectApplyAffineTransform(getDrawnWorldBox(part), toPage);
        if (box.size.height > 0) spans.emplace_back(box.getMinY(), box.getMaxY());
    }
    std::sort(spans.begin(), spans.end(), [](auto& a, auto& b) { return a.second > b.second; });
    float largest = 0, reached = top;
    for (auto [low, high] : spans) {
        if (high < bottom) continue;
        largest = std::max(largest, reached - high);
        reached = std::min(reached, low);
    }
    return std::max(largest, reached - bottom);
}

// The win page's row of offers: a video bonus alone (a campaign level has no replay) stands in
// the page's middle (it stood left of it, the right half empty), the coins a watched video paid
// take its place (the middle went blank), and with no offer at all the scores come lower, so
// that no wide blank is left in the page's middle.
TEST_F(LevelEndTest, TheWinPagesOffersFillItsMiddle)
{
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    auto owned = std::make_unique<kitchen::ScriptedAds>();
    kitchen::ScriptedAds* ads = owned.get();
    CVAds::getInstance()->setService(std::move(owned));
    ads->videoArrives();
    PKWinDialog* dialog = PKWinDialog::create(screen, result(3, 155, 2));
    ASSERT_NE(nullptr, dialog);
    screen->getLayoutRoot()->addChild(dialog, PKGamingScene::kZLevelEnd);
    runFramesDrawingSome(60);
    CCNode* page = dialog->getRightPage();
    const float middle = page->getContentSize().width / 2;
    CCNode* tv = dialog->getButton(PKWinDialog::kTagVideoBonus);
    ASSERT_NE(nullptr, tv);
    EXPECT_EQ(nullptr, dialog->getButton(PKWinDialog::kTagReplay)) << "a campaign level has no replay";
    EXPECT_NEAR(tv->getPositionX(), middle, 1.f) << "the lone video bonus is off the page's middle";
    for (int tag : {PKWinDialog::kTagVideoPlate, PKWinDialog::kTagVideoLabel}) {
        ASSERT_NE(nullptr, page->getChildByTag(tag));
        EXPECT_NEAR(page->getChildByTag(tag)->getPositionX(), middle, 1.f) << tag;
    }
    EXPECT_LT(largestBlankBand(dialog), 120.f) << "offered";
    EXPECT_TRUE(screenshot(screenPath("level_end_win_offer_alone.png")));

    // Watched to its end: the coins it paid stand in its place.
    dialog->onButton(tv);
    ads->videoCloses(true);
    runFrames(2);
    for (CCNode* node : kidsOf(CCDirector::sharedDirector()->getRunningScene()))
        if (dynamic_cast<PKRewardsDialog*>(node)) node->removeFromParent();
    runFrames(2);
    EXPECT_FALSE(tv->isVisible());
    auto* paid = dynamic_cast<CCLabelTTF*>(page->getChildByTag(PKWinDialog::kTagVideoPaidAmount));
    ASSERT_NE(nullptr, paid);
    EXPECT_TRUE(paid->isVisible());
    EXPECT_EQ(std::string("+16"), paid->getString());
    CCNode* coin = page->getChildByTag(PKWinDialog::kTagVideoPaid);
    ASSERT_NE(nullptr, coin);
    EXPECT_NEAR(coin->getPositionX(), middle, 1.f);
    EXPECT_TRUE(
        nodeboxes::holds(page->getChildByTag(PKWinDialog::kTagVideoPlate)->boundingBox(), PKLabelFit::inkIn(paid)))
        << "the amount leaves its plate";
    EXPECT_LT(largestBlankBand(dialog), 120.f) << "paid";
    EXPECT_TRUE(screenshot(screenPath("level_end_win_video_paid.png")));

    // No video to offer at all.
    ads->videoReady = false;
    PKWinDialog* bare = PKWinDialog::create(screen, result(3, 155, 2));
    ASSERT_NE(nullptr, bare);
    screen->getLayoutRoot()->addChild(bare, PKGamingScene::kZLevelEnd + 1);
    runFramesDrawingSome(60);
    EXPECT_FALSE(bare->getButton(PKWinDialog::kTagVideoBonus)->isVisible());
    EXPECT_LT(largestBlankBand(bare), 120.f) << "no offer";
    // A video arrives: the offer takes the middle again, the scores their places.
    ads->videoArrives();
    runFrames(2);
    EXPECT_TRUE(bare->getButton(PKWinDialog::kTagVideoBonus)->isVisible());
    EXPECT_NEAR(page->getChildByTag(PKWinDialog::kTagDivider)->getPositionY(),
                bare->getRightPage()->getChildByTag(PKWinDialog::kTagDivider)->getPositionY(), 0.5f);
    EXPECT_LT(largestBlankBand(bare), 120.f) << "offered later";
    CVAds::getInstance()->setService(nullptr);
}

// The share offer waits under the first clear's rewards pop-up: its caption is not left bright
// as if it stood above the pop-up, and no text of the page shows through a text of the pop-up
// ("Tap to continue" over the share line read as one sentence). It is back once the pop-up closes.
TEST_F(LevelEndTest, ShareOfferWaitsUnderTheRewardsPopUp)
{
    installLevelEndDialogs();
    data->setAchievementFlag("IntroOrganicMaterial", true);
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    PKGameResultInfo* won = result(3, 120, 3);
    won->rewards = {{PKLevelReward::kCoin, 100}, {2001, 2}}; // the pop-up of level 3's first clear
    PKWinDialog* win = PKWinDialog::create(screen, won);
    ASSERT_NE(nullptr, win);
    screen->getLayoutRoot()->addChild(win, PKGamingScene::kZLevelEnd);
    runFrames(90);
    PKRewardsDialog* popUp = childOf<PKRewardsDialog>(win);
    ASSERT_NE(nullptr, popUp) << "the first clear's rewards";
    CCNode* caption = win->getRightPage()->getChildByTag(PKWinDialog::kTagShareBonus);
    ASSERT_NE(nullptr, caption);
    auto shown = [](CCNode* node) {
        for (CCNode* n = node; n; n = n->getParent())
            if (!n->isVisible()) return false;
        return true;
    };
    EXPECT_FALSE(shown(caption)) << "the share line under the pop-up";
    std::vector<CCLabelTTF*> pageTexts, popUpTexts;
    std::function<void(CCNode*, std::vector<CCLabelTTF*>&)> shownTexts = [&](CCNode* node, auto& out) {
        if (!node->isVisible() || node == popUp) return;
        if (auto* label = dynamic_cast<CCLabelTTF*>(node)) out.push_back(label);
        if (CCArray* children = node->getChildren())
            for (CCObject* child : *children) shownTexts(static_cast<CCNode*>(child), out);
    };
    shownTexts(win, pageTexts);
    for (CCObject* child : *popUp->getChildren()) shownTexts(static_cast<CCNode*>(child), popUpTexts);
    ASSERT_FALSE(popUpTexts.empty());
    for (CCLabelTTF* top : popUpTexts)
        for (CCLabelTTF* page : pageTexts)
            EXPECT_FALSE(nodeboxes::overlaps(nodeboxes::drawnBox(top), nodeboxes::drawnBox(page), 1.f))
                << "\"" << top->getString() << "\" over \"" << page->getString() << "\"";
    popUp->removeFromParent();
    win->onRewardsClosed();
    EXPECT_TRUE(shown(caption)) << "the share line once the pop-up is closed";
}

// The light video caption wraps differently per language: it stays wholly on its plate, and
// the plate keeps off the share line.
TEST_F(LevelEndTest, VideoCaptionStaysOnItsPlateInEveryLanguage)
{
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    for (const char* tag : kWinPageLanguages) {
        SCOPED_TRACE(tag);
        PKWinDialog* dialog = winIn(screen, tag);
        ASSERT_NE(nullptr, dialog);
        CCNode* page = dialog->getRightPage();
        CCNode* caption = page->getChildByTag(PKWinDialog::kTagVideoLabel);
        CCNode* plate = page->getChildByTag(PKWinDialog::kTagVideoPlate);
        CCNode* share = page->getChildByTag(PKWinDialog::kTagShareBonus);
        ASSERT_TRUE(caption && plate && share);
        const CCRect text = caption->boundingBox(), ground = plate->boundingBox();
        EXPECT_TRUE(ground.containsPoint(text.origin) && ground.containsPoint(ccp(text.getMaxX(), text.getMaxY())))
            << "caption " << text.origin.x << "," << text.origin.y << " " << text.size.width << "x" << text.size.height
            << " plate " << ground.origin.x << "," << ground.origin.y << " " << ground.size.width << "x"
            << ground.size.height;
        EXPECT_FALSE(ground.intersectsRect(share->boundingBox()));
        // The TV of the offer stands above its caption, not on it.
        CCNode* tv = dialog->getButton(PKWinDialog::kTagVideoBonus);
        ASSERT_NE(nullptr, tv);
        EXPECT_FALSE(tv->boundingBox().intersectsRect(text));
    }
    restoreDeviceLanguages();
}

// The win page's offers each keep the room they need, in every language: the pulsing TV stays
// above its caption's plate (so the caption keeps its size), the share caption stands beside the
// share sign, the share line above the share button at the top of its pulse, and the lit stars'
// glow goes under the title's ribbon.
TEST_F(LevelEndTest, WinPageOffersKeepTheirRoomInEveryLanguage)
{
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    // The share sign ends 36 in from the face's left (220 wide, centred on the origin).
    const float signRight = -110.f + 36.f;
    float englishLineRoom = 0, englishShareBottom = 0;
    for (const char* tag : kWinPageLanguages) {
        SCOPED_TRACE(tag);
        PKWinDialog* dialog = winIn(screen, tag);
        ASSERT_NE(nullptr, dialog);
        CCNode* page = dialog->getRightPage();
        auto* tv = dynamic_cast<PKButtonImage*>(dialog->getButton(PKWinDialog::kTagVideoBonus));
        auto* share = dynamic_cast<PKButtonImage*>(dialog->getButton(PKWinDialog::kTagShare));
        CCNode* plate = page->getChildByTag(PKWinDialog::kTagVideoPlate);
        auto* caption = dynamic_cast<CCLabelTTF*>(page->getChildByTag(PKWinDialog::kTagVideoLabel));
        auto* line = dynamic_cast<CCLabelTTF*>(page->getChildByTag(PKWinDialog::kTagShareBonus));
        CCNode* ribbon = page->getChildByTag(PKWinDialog::kTagTitleBg);
        ASSERT_TRUE(tv && share && plate && caption && line && ribbon);

        const float tvBottom
            = tv->getPositionY() - tv->getDisplaySize().height * tv->getBaseScaleY() * PKWinDialog::kPulse / 2;
        EXPECT_GE(tvBottom, plate->boundingBox().getMaxY()) << "the TV reaches its plate at the top of its pulse";
        EXPECT_GE(caption->getScaleY(), 0.95f * PKWinDialog::kVideoCaptionScale) << "the caption shrank";

        // The share caption stands beside the sign at the Next caption's size, or, too long
        // for that, takes the whole face without the sign; it never shrinks much.
        auto* shareCaption = dynamic_cast<CCLabelTTF*>(share->getDisplayChildByTag(1));
        auto* nextCaption = dynamic_cast<CCLabelTTF*>(
            static_cast<PKButtonImage*>(dialog->getButton(PKWinDialog::kTagNext))->getDisplayChildByTag(1));
        ASSERT_TRUE(shareCaption && nextCaption);
        const CCRect words = PKLabelFit::inkIn(shareCaption);
        if (share->getDisplayChildByTag(PKWinDialog::kTagShareSign)) {
            EXPECT_GT(words.getMinX(), signRight) << "the share caption covers the sign";
        }
        EXPECT_GT(words.getMinX(), -share->getDisplaySize().width / 2);
        EXPECT_LT(words.getMaxX(), share->getDisplaySize().width / 2);
        // As drawn: a caption on a larger face (Portuguese) is drawn larger by as much.
        auto* nextButton = static_cast<PKButtonImage*>(dialog->getButton(PKWinDialog::kTagNext));
        EXPECT_GE(shareCaption->getScaleY() * share->getBaseScaleY(),
                  0.85f * nextCaption->getScaleY() * nextButton->getBaseScaleY())
            << "the share caption shrank";

        // The line above keeps about as much room from the share button as in English (letters
        // that reach lower take up to a point and a half of it).
        const float shareTop = share->getPositionY()
            + share->getDisplaySize().height * share->getBaseScaleY() * PKWinDialog::kButtonPulse / 2;
        const float lineRoom = PKLabelFit::inkIn(line).getMinY() - shareTop;
        if (std::string(tag) == "en") englishLineRoom = lineRoom;
        EXPECT_GE(lineRoom, englishLineRoom - 1.5f) << "the share line comes nearer the share button";
        // Its bottom at the top of its pulse no lower than the English one's: grown for its caption,
        // the Portuguese one reached into the book's lower border.
        const float shareBottom = share->getPositionY()
            - share->getDisplaySize().height * share->getBaseScaleY() * PKWinDialog::kButtonPulse / 2;
        if (std::string(tag) == "en") englishShareBottom = shareBottom;
        EXPECT_GE(shareBottom, englishShareBottom - 0.5f) << "the share button reaches lower than in English";
        EXPECT_LE(PKLabelFit::inkIn(line).getMaxY(),
                  page->getChildByTag(PKWinDialog::kTagVideoPlate)->boundingBox().getMinY())
            << "the share line reaches the video's plate";

        for (int i = 0; i < 3; ++i) {
            CCNode* star = page->getChildByTag(PKWinDialog::kTagFirstStar + i);
            ASSERT_NE(nullptr, star);
            EXPECT_TRUE(CCNode::isDrawnBefore(star, ribbon)) << "star " << i << " is drawn over the ribbon";
        }
    }
    restoreDeviceLanguages();
}

// --- the fail dialog --------------------------------------------------------------------

TEST_F(LevelEndTest, FailHintKindByIdRange)
{
    data->setCookingwareLevel("Frying pan", 1);
    data->setOpenLevel(5);
    struct Case {
        const char* name;
        int id;
        PKFailDialog::HintKind kind;
        int ware;
    };
    using K = PKFailDialog::HintKind;
    const Case cases[] = {
        {"customer", 1001, K::Customer, 0},
        {"material", 2001, K::Material, 0},
        {"other", 9999, K::TextOnly, 0},
        {"no id", 0, K::TextOnly, 0},
        {"next frying pan, unlocked", 4001, K::Ware, 4002},
    };
    for (const Case& c : cases) {
        int ware = 0;
        EXPECT_EQ(c.kind, PKFailDialog::hintKindFor(c.id, &ware)) << c.name;
        EXPECT_EQ(c.ware, ware) << c.name;
    }
    // The upgrade not unlocked yet on the main map.
    data->setOpenLevel(4);
    EXPECT_EQ(K::Nothing, PKFailDialog::hintKindFor(4001));
    // The last frying pan the store unlocks is owned.
    data->setOpenLevel(30);
    data->setCookingwareLevel("Frying pan", 3);
    EXPECT_EQ(K::Nothing, PKFailDialog::hintKindFor(4002));
    // With a juicer, no ice-cream hint at all.
    data->setCookingwareLevel("Juicer", 1);
    EXPECT_EQ(K::Nothing, PKFailDialog::hintKindFor(4121));
}

TEST_F(LevelEndTest, FailShowsTheHintTheMarketAndRetryReopensTheStartDialog)
{
    struct Case {
        int id;
        bool picture;
        bool text;
    };
    data->setCookingwareLevel("Frying pan", 1);
    data->setOpenLevel(5);
    for (Case c : {Case {1001, true, true}, Case {9999, false, true}, Case {4001, true, true}}) {
        SCOPED_TRACE(c.id);
        PKGameResultInfo* lost = result(3, 40, 0);
        PKFailDialog* dialog = PKFailDialog::create(nullptr, lost);
        ASSERT_NE(nullptr, dialog);
        dialog->setHint(c.id, "Serve faster.");
        EXPECT_EQ(c.picture, dialog->getHintPicture() != nullptr);
        EXPECT_EQ(c.text ? "Serve faster." : "", dialog->getHintText());
        EXPECT_EQ(c.text, dialog->isHintBoxShown());
        if (c.id == 4001) {
            EXPECT_NE(nullptr, dialog->getButton(4002)) << "the upgrade is a button";
        }
    }
    // A ware at its top level: neither picture nor text.
    data->setCookingwareLevel("Frying pan", 3);
    PKFailDialog* top = PKFailDialog::create(nullptr, result(3, 40, 0));
    top->setHint(4001, "Upgrade.");
    EXPECT_EQ(nullptr, top->getHintPicture());
    EXPECT_EQ("", top->getHintText());
    EXPECT_FALSE(top->isHintBoxShown()) << "no empty tip box";
    // A level without a tip: no box either.
    PKFailDialog* bare = PKFailDialog::create(nullptr, result(3, 40, 0));
    EXPECT_FALSE(bare->isHintBoxShown());

    // From the play screen: the level's hint; market opens over it; retry.
    PKLevelData* level = makeLevel();
    level->parseHint("(1001|Serve the kid first.)");
    PKGamingScene* screen = open(level);
    PKGameResultInfo* lost = result(3, 40, 0);
    lost->requirementKey = "Salad";
    lost->requiredCount = 3;
    lost->requiredProgress = 1;
    screen->showLevelEnd(lost);
    auto* dialog = childOf<PKFailDialog>(screen->getLayoutRoot());
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ("Serve the kid first.", dialog->getHintText());
    auto* count = dynamic_cast<CCLabelTTF*>(dialog->getRightPage()->getChildByTag(PKFailDialog::kTagRequirement));
    ASSERT_NE(nullptr, count);
    EXPECT_STREQ("1/3", count->getString());
    runFrames(40);
    dialog->onButton(dialog->getButton(PKFailDialog::kTagMarket));
    EXPECT_TRUE(PKPlayDialogs::missingRequests().empty());
    PKMarketDialog* market = childOf<PKMarketDialog>(screen->getLayoutRoot());
    ASSERT_NE(nullptr, market);
    market->removeFromParent();
    EXPECT_EQ(dialog, childOf<PKFailDialog>(screen->getLayoutRoot())) << "the fail dialog stays";
    dialog->onButton(dialog->getButton(PKFailDialog::kTagRetry));
    PKLoadingMapScene* map = mapLoadingAfter(120);
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(PKLoadingMapScene::kReturnLevelStart, map->getReturnMode());
}

// The page says what the level asked and how far the player got: the dish or customer
// required and the first star's score, each that was asked, picture and count side by side.
TEST_F(LevelEndTest, FailShowsEachGoalWithItsPictureAndCount)
{
    struct Case {
        const char* name;
        unsigned required, progress;
        int score;
        const char* requirement; // count text, "" for none
        const char* star;        // count text, "" for none
    };
    const Case cases[] = {
        {"requirement and score missed", 3, 1, 40, "1/3", "40/75"},
        {"only the score missed", 0, 0, 40, "", "40/75"},
        {"the requirement missed, the score reached", 3, 2, 90, "2/3", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PKGameResultInfo* lost = result(3, c.score, 0);
        lost->requirementKey = "Salad";
        lost->requiredCount = c.required;
        lost->requiredProgress = c.progress;
        PKFailDialog* dialog = PKFailDialog::create(nullptr, lost);
        ASSERT_NE(nullptr, dialog);
        CCNode* page = dialog->getRightPage();
        auto countOf = [&](int tag) {
            auto* label = dynamic_cast<CCLabelTTF*>(page->getChildByTag(tag));
            return label ? std::string(label->getString()) : std::string();
        };
        EXPECT_EQ(c.requirement, countOf(PKFailDialog::kTagRequirement));
        EXPECT_EQ(c.star, countOf(PKFailDialog::kTagGoalText));
        EXPECT_EQ(*c.star != 0, page->getChildByTag(PKFailDialog::kTagGoalPicture) != nullptr);
        EXPECT_EQ(*c.requirement != 0, page->getChildByTag(PKFailDialog::kTagPicture) != nullptr);
        // Pictures and counts in one row, apart.
        std::vector<CCRect> boxes;
        for (int tag : {PKFailDialog::kTagPicture, PKFailDialog::kTagRequirement, PKFailDialog::kTagGoalPicture,
                        PKFailDialog::kTagGoalText})
            if (CCNode* node = page->getChildByTag(tag)) boxes.push_back(node->boundingBox());
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(boxes[i].intersectsRect(boxes[j])) << i << j;
    }
    // Each level's tip of the first map comes with the picture of what would help: a customer,
    // a premium material of the level, or the next ware (then only while it is sold), the
    // repair tip alone being text.
    for (int number : {1, 2, 3, 4, 5, 16, 17, 18}) {
        PKLevelData* level = PKLevelDatabase::getInstance()->getLevelData(number);
        ASSERT_NE(nullptr, level);
        ASSERT_TRUE(level->hint) << number;
        PKFailDialog::HintKind kind = PKFailDialog::hintKindFor(level->hint->id);
        EXPECT_TRUE(kind == PKFailDialog::HintKind::Customer || kind == PKFailDialog::HintKind::Material
                    || level->hint->id / 1000 == 4)
            << "level " << number << " tip " << level->hint->id;
    }
}

// The fail book says plainly that the level was lost, where the win book lights its stars: one
// line in the page's width between the title and the score, in every language.
TEST_F(LevelEndTest, FailBookSaysTheLevelWasLost)
{
    for (const char* device : {"en", "de", "th", "fr", "pt"}) {
        SCOPED_TRACE(device);
        setDeviceLanguages({device});
        resetGameUtilsCachesForTesting();
        purgeLocalizedStrings();
        PKFailDialog* dialog = PKFailDialog::create(nullptr, result(3, 40, 0));
        ASSERT_NE(nullptr, dialog);
        CCNode* page = dialog->getRightPage();
        auto* line = dynamic_cast<CCLabelTTF*>(page->getChildByTag(PKFailDialog::kTagLostLine));
        ASSERT_NE(nullptr, line) << "the page does not say the level was lost";
        EXPECT_STREQ(getLocalizedString("gEnd_lost"), line->getString());
        const CCRect box = line->boundingBox();
        EXPECT_GE(box.getMinX(), 0.f);
        EXPECT_LE(box.getMaxX(), page->getContentSize().width);
        for (int tag : {PKFailDialog::kTagTitle, PKFailDialog::kTagTitleBg, PKFailDialog::kTagScore}) {
            CCNode* other = page->getChildByTag(tag);
            ASSERT_NE(nullptr, other) << tag;
            EXPECT_FALSE(box.intersectsRect(other->boundingBox())) << "the line runs into " << tag;
        }
        EXPECT_GT(page->getChildByTag(PKFailDialog::kTagTitleBg)->boundingBox().getMinY(), box.getMaxY());
        EXPECT_LT(page->getChildByTag(PKFailDialog::kTagScore)->boundingBox().getMaxY(), box.getMinY());
    }
    restoreDeviceLanguages();
    resetGameUtilsCachesForTesting();
    purgeLocalizedStrings();
}

// A tip without a picture spreads over the picture's room instead of leaving it empty.
TEST_F(LevelEndTest, FailTipWithoutAPictureTakesTheWholeBoard)
{
    PKFailDialog* withPicture = PKFailDialog::create(nullptr, result(3, 40, 0));
    withPicture->setHint(1001, "Serve faster.");
    PKFailDialog* textOnly = PKFailDialog::create(nullptr, result(3, 40, 0));
    textOnly->setHint(9001, "Serve faster.");
    auto textOf
        = [](PKFailDialog* dialog) { return dialog->getRightPage()->getChildByTag(PKFailDialog::kTagHintText); };
    ASSERT_NE(nullptr, withPicture->getHintPicture());
    EXPECT_EQ(nullptr, textOnly->getHintPicture());
    const CCRect picture = withPicture->getHintPicture()->boundingBox();
    EXPECT_GE(textOf(withPicture)->boundingBox().getMinX(), picture.getMaxX()) << "beside the picture";
    EXPECT_LE(textOf(textOnly)->boundingBox().getMinX(), picture.getMinX() + 1) << "from the picture's left edge";
}

// Logged out, the win page's friends box holds the "Log in" button the fail page's friends page
// shows, never an empty frame; a tap on it opens the connect dialog.
TEST_F(LevelEndTest, WinFriendsBoxOffersTheLoginLikeTheFailPage)
{
    installFriendPages();
    ASSERT_FALSE(CVSNSController::getInstance()->isLoggedIn());
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    PKWinDialog* win = PKWinDialog::create(screen, result(3, 120, 2));
    screen->getLayoutRoot()->addChild(win, PKGamingScene::kZLevelEnd);
    runFramesDrawingSome(60);
    auto* page = dynamic_cast<PKVelmoraRankPage*>(win->getContentNode()->getChildByTag(PKWinDialog::kTagRankPage));
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(nullptr, page->getList());
    CCNode* buttons = page->getChildByTag(PKVelmoraRankPage::kTagButtons);
    auto* login = buttons ? dynamic_cast<PKBaseButton*>(buttons->getChildByTag(PKVelmoraRankPage::kTagLogin)) : nullptr;
    ASSERT_NE(nullptr, login) << "the login button stands in the friends box";
    const CCRect frame = page->getChildByTag(PKVelmoraRankPage::kTagListFrame)->boundingBox();
    EXPECT_TRUE(frame.containsPoint(login->getPosition()));
    login->onClicked();
    runFrames(2);
    CCNode* connect = childOf<PKSNSConnectDlg>(CCDirector::sharedDirector()->getRunningScene());
    EXPECT_NE(nullptr, connect) << "the connect dialog opens";
    if (connect) connect->removeFromParent();
    win->removeFromParent();

    PKFailDialog* fail = PKFailDialog::create(screen, result(3, 40, 0));
    screen->getLayoutRoot()->addChild(fail, PKGamingScene::kZLevelEnd);
    runFramesDrawingSome(60);
    auto* friends = childOf<PKFriendListPage>(fail->getContentNode());
    ASSERT_NE(nullptr, friends);
    EXPECT_NE(nullptr, friends->getButtonLayer()->getChildByTag(PKFriendListPage::kTagLogin)) << "as the fail page";
    fail->removeFromParent();
}

// --- practice ---------------------------------------------------------------------------

TEST_F(LevelEndTest, PracticeTitleIsScaledToSixtyPercentOfThePanel)
{
    EXPECT_FLOAT_EQ(1.f, PKPracticeFinishDialog::titleScale(200, 500));
    EXPECT_FLOAT_EQ(1.f, PKPracticeFinishDialog::titleScale(300, 500));
    EXPECT_FLOAT_EQ(0.5f, PKPracticeFinishDialog::titleScale(600, 500));
}

struct RetryCounter : CCObject {
    int retries = 0;
    void retry() { ++retries; }
};

TEST_F(LevelEndTest, PracticeFinishRetryDoneAndBackKey)
{
    PKGameSound* sound = PKGameSound::getInstance();
    sound->registerMusic("music_background", 18400970, 358449616, 1102651711, 1914966984);
    sound->playMusic("music_background");
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();

    // Retry: the music comes back and the callback runs once the dialog has gone.
    RetryCounter counter;
    PKPracticeFinishDialog* dialog = PKPracticeFinishDialog::create();
    ASSERT_NE(nullptr, dialog);
    dialog->setCallback(&counter, callfunc_selector(RetryCounter::retry));
    scene->addChild(dialog);
    runFrames(40);
    dialog->onButton(dialog->getButton(PKPracticeFinishDialog::kTagRetry));
    runFrames(40);
    EXPECT_EQ(1, counter.retries);
    EXPECT_EQ("music_background", sound->getRequestedMusic()) << "retry keeps the music";

    // Without a target retry only closes.
    PKPracticeFinishDialog* bare = PKPracticeFinishDialog::create();
    scene->addChild(bare);
    runFrames(40);
    bare->onButton(bare->getButton(PKPracticeFinishDialog::kTagRetry));
    runFrames(40);
    EXPECT_EQ(nullptr, childOf<PKPracticeFinishDialog>(scene));

    // The back key means done: back to the map's start dialog, the music stopped.
    PKPracticeFinishDialog* last = PKPracticeFinishDialog::create();
    last->setCallback(&counter, callfunc_selector(RetryCounter::retry));
    scene->addChild(last);
    runFrames(40);
    back();
    PKLoadingMapScene* map = mapLoadingAfter(120);
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(PKLoadingMapScene::kReturnLevelStart, map->getReturnMode());
    EXPECT_EQ(1, counter.retries);
    EXPECT_EQ("", sound->getRequestedMusic());
}

TEST_F(LevelEndTest, PracticeCountsEachDishServedAndSeatsOneCustomerAtATime)
{
    PKLevelData* viewed = makeLevel();
    PKLevelData* practice = PKLevelData::createPracticeRecord(*viewed, "Salad");
    ASSERT_NE(nullptr, practice);
    PKGamingScene* screen = open(practice);
    ASSERT_NE(nullptr, screen);
    auto* mode = dynamic_cast<PKGamingModePractice*>(screen->getGamingMode());
    ASSERT_NE(nullptr, mode);
    EXPECT_EQ(nullptr, screen->getGameControl()) << "practice has no HUD";
    EXPECT_NE(nullptr, mode->getQuitButton());
    screen->setVisible(false); // frames are drawn only when they are looked at
    const int before = data->getAchievementInt("Salad");

    auto seated = [mode] {
        std::vector<PKCustomer*> customers;
        for (PKCustomerSeat* seat : mode->getSeats())
            if (seat->getCustomer()) customers.push_back(seat->getCustomer());
        return customers;
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        runFrames(round == 0 ? 90 : 10); // the first arrives at 1 s
        std::vector<PKCustomer*> customers = seated();
        ASSERT_EQ(1u, customers.size());
        mode->retry(); // a second customer is never seated while one is there
        EXPECT_EQ(1u, seated().size());
        if (round == 0) {
            const float patience = customers[0]->getPatience();
            runFrames(300);
            EXPECT_FLOAT_EQ(patience, customers[0]->getPatience()) << "frozen";
        }
        mode->onCustomerPaid(customers[0]);
        runFrames(120);
        EXPECT_TRUE(seated().empty());
        auto* dialog = childOf<PKPracticeFinishDialog>(screen->getLayoutRoot());
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(before + round + 1, data->getAchievementInt("Salad"));
        dialog->onButton(dialog->getButton(PKPracticeFinishDialog::kTagRetry));
        runFrames(40);
    }
    EXPECT_EQ(1u, seated().size());
}

// --- demo -------------------------------------------------------------------------------

TEST_F(LevelEndTest, DemoRecordHoldsItsValuesOnlyUnderTheDemoOwner)
{
    PKUserDBObject* record = PKUserDBObject::getObject(PKGamingModeDemo::kRecordName);
    record->setOwner("fb12345");
    record->setInt(7, "score");
    PKGamingScene* screen = open(makeLevel("DEMO", 60));
    ASSERT_NE(nullptr, dynamic_cast<PKGamingModeDemo*>(screen->getGamingMode()));
    // The first run after another owner: the record was emptied for the demo owner.
    EXPECT_STREQ(PKGamingModeDemo::kDemoOwner, record->getOwner());
    EXPECT_EQ(-1, record->getInt("score", -1));

    PKGamingScene* again = open(makeLevel("DEMO", 60));
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(1500, record->getInt("score", -1));
    EXPECT_EQ(60, record->getInt("game_time", -1));
    EXPECT_EQ(3, record->getInt("stars", -1));
}

// The recording front over a scripted video client, ready to record (or not, when the client
// never said so).
class ScriptedRecorder {
public:
    explicit ScriptedRecorder(bool ready = true)
    {
        auto client = std::make_unique<kitchen::ScriptedVideoClient>();
        m_client = client.get();
        kitchen::VideoClient::setShared(std::move(client));
        CVPlayRecorder::purge();
        CVPlayRecorder::getInstance()->setParentViewController(nullptr);
        if (ready) m_client->events()->onReadyForRecording();
        m_client->calls.clear();
    }
    ~ScriptedRecorder()
    {
        CVPlayRecorder::purge();
        kitchen::VideoClient::setShared(nullptr);
    }
    std::vector<std::string>& calls() { return m_client->calls; }

private:
    kitchen::ScriptedVideoClient* m_client;
};

TEST_F(LevelEndTest, TheDemoLevelRecordsItsPlayAndEndsTheRecordingOnItsResult)
{
    ScriptedRecorder recorder;
    PKLevelData* level = makeLevel("DEMO", 60);
    level->parseFirstArrival("1");
    level->parseStarScore("10;20;1000");
    PKGamingScene* screen = open(level);
    auto* mode = screen ? dynamic_cast<PKGamingModeDemo*>(screen->getGamingMode()) : nullptr;
    ASSERT_NE(nullptr, mode);
    ASSERT_FALSE(recorder.calls().empty());
    EXPECT_EQ("record", recorder.calls().back());
    // The pause dialog pauses the recording with the play.
    recorder.calls().clear();
    mode->pause();
    mode->resume();
    EXPECT_EQ(recorder.calls(), (std::vector<std::string> {"pause", "resume"}));

    // A customer pays as the level ends: the coins are still on their way to the score bar.
    runFramesDrawingSome(180);
    PKCustomer* customer = nullptr;
    for (PKCustomerSeat* seat : mode->getSeats())
        if (seat->getCustomer()) customer = seat->getCustomer();
    ASSERT_NE(nullptr, customer);
    ASSERT_GT(customer->serve(PKFood::create("Salad")), 0);
    for (int frame = 0; frame < 300 && mode->getScore() == 0; ++frame) runFrames(1);
    const int score = mode->getScore();
    const int stars = mode->starsForScore(score);
    ASSERT_GE(stars, 1);
    ASSERT_LT(mode->getShownScore(), score);
    recorder.calls().clear();
    mode->win();
    // Not paused at the end: the frame it ends on shows the result, and the metadata says it.
    ASSERT_EQ(2u, recorder.calls().size()) << ::testing::PrintToString(recorder.calls());
    EXPECT_EQ("record stop", recorder.calls()[0]);
    for (std::string part :
         {"\"score\":" + std::to_string(score), "\"star\":" + std::to_string(stars), std::string("\"level\":3")})
        EXPECT_NE(std::string::npos, recorder.calls()[1].find(part)) << recorder.calls()[1];
    auto* hud = dynamic_cast<PKGameControl*>(mode->getHud());
    ASSERT_NE(nullptr, hud);
    EXPECT_EQ((unsigned)score, hud->getScoreBar()->getShownScore());
    EXPECT_EQ(stars, hud->getScoreBar()->getNextStarIndex());
}

TEST_F(LevelEndTest, ADemoLevelLeftBeforeItsEndStopsItsRecording)
{
    ScriptedRecorder recorder;
    ASSERT_NE(nullptr, open(makeLevel("DEMO", 60)));
    recorder.calls().clear();
    // The pause dialog's exit: the play screen goes, the map comes.
    CCDirector::sharedDirector()->replaceScene(CCScene::create());
    runFrames(3);
    EXPECT_EQ(recorder.calls(), (std::vector<std::string> {"record stop"}));
}

TEST_F(LevelEndTest, OnlyTheWinOfARecordedDemoLevelOffersItsReplay)
{
    struct Case {
        const char* name;
        const char* type;
        bool recorderReady;
        bool replay;
    } cases[] = {
        {"a recorded demo level", "DEMO", true, true},
        {"a demo level the recorder could not record", "DEMO", false, false},
        {"a campaign level after a recorded demo level", "FIXED_TIME", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRecorder recorder(c.recorderReady);
        // A recording made earlier in the run.
        CVPlayRecorder::getInstance()->startRecording();
        CVPlayRecorder::getInstance()->stopRecording();
        installLevelEndDialogs();
        PKLevelData* level = makeLevel(c.type, 60);
        PKGamingScene* screen = open(level);
        ASSERT_NE(nullptr, screen);
        PKGameResultInfo* won = result(3, 120, 1);
        won->levelType = level->type;
        screen->showLevelEnd(won);
        auto* dialog = childOf<PKWinDialog>(screen->getLayoutRoot());
        ASSERT_NE(nullptr, dialog);
        runFramesDrawingSome(60);
        CCNode* replay = dialog->getButton(PKWinDialog::kTagReplay);
        EXPECT_EQ(c.replay, replay != nullptr);
        if (!replay) continue;
        recorder.calls().clear();
        dialog->onButton(replay);
        EXPECT_EQ(recorder.calls(), (std::vector<std::string> {"play "})) << "the last recording plays";
    }
}

} // namespace

namespace {

// Every dialog of this file as the player sees it, in English and in French (longer texts),
// plus the Japanese goal line whose gaps come in the other order: <build>/screens/level_end_*.png.
TEST_F(LevelEndTest, ScreenshotsInTwoLanguages)
{
    struct Language {
        const char* tag;
        const char* code;
    };
    for (Language language : {Language {"en", "en"}, Language {"fr-FR", "fr"}, Language {"ja-JP", "jp"}}) {
        SCOPED_TRACE(language.code);
        setDeviceLanguages({language.tag});
        resetGameUtilsCachesForTesting();
        purgeLocalizedStrings();
        auto name = [&](const char* what) {
            return screenPath((std::string("level_end_") + what + "_" + language.code + ".png").c_str());
        };

        installLevelEndDialogs();
        PKLevelData* level = makeLevel("FIXED_CUSTOMER", 12);
        level->parseRequirement("Salad*3");
        level->addSelectedItem("Tomato");
        level->addSelectedItem("Lettuce");
        data->addOrganicCount("Tomato", 2);
        data->addOrganicCount("Lettuce", 2);
        PKGamingScene* screen = open(level);
        ASSERT_NE(nullptr, screen);
        runFramesDrawingSome(100);
        EXPECT_TRUE(screenshot(name("goal")));
        if (std::string(language.code) == "jp") {
            restoreDeviceLanguages();
            continue;
        }
        tap(640, 360);
        runFrames(40);

        // The rate prompt due at this open level has been seen: the picture shows the book.
        const std::string rateKey = "poprate_level" + std::to_string(data->getOpenLevel() - 1);
        CCUserDefault::sharedUserDefault()->setBoolForKey(rateKey.c_str(), true);
        PKGameResultInfo* won = result(3, 240, 2);
        won->requirementKey = "Salad";
        won->requiredCount = 3;
        won->requiredProgress = 3;
        // A video is ready, so the win page shows its offer.
        auto ads = std::make_unique<kitchen::ScriptedAds>();
        ads->videoReady = true;
        CVAds::getInstance()->setService(std::move(ads));
        screen->showLevelEnd(won);
        runFramesDrawingSome(120);
        EXPECT_TRUE(screenshot(name("win")));
        CVAds::getInstance()->setService(nullptr);
        if (auto* win = childOf<PKWinDialog>(screen->getLayoutRoot())) win->removeFromParent();

        data->setCookingwareLevel("Frying pan", 1);
        data->setOpenLevel(5);
        PKGameResultInfo* lost = result(3, 60, 0);
        lost->requirementKey = "Kid";
        lost->requiredCount = 4;
        lost->requiredProgress = 1;
        PKFailDialog* fail = PKFailDialog::create(screen, lost);
        fail->setHint(4001, getLocalizedString("gEnd_Hint"));
        screen->getLayoutRoot()->addChild(fail, PKGamingScene::kZLevelEnd);
        runFramesDrawingSome(120);
        EXPECT_TRUE(screenshot(name("fail")));
        fail->removeFromParent();

        screen->addHudNode(PKPracticeFinishDialog::create());
        runFrames(60);
        EXPECT_TRUE(screenshot(name("practice")));
        restoreDeviceLanguages();
    }
    resetGameUtilsCachesForTesting();
    purgeLocalizedStrings();
}

TEST_F(LevelEndTest, ChristmasBookAndTheFirstClearGuideInScreenshots)
{
    installLevelEndDialogs();
    data->setMapType(PKDataManager::kMapChristmas);
    PKGamingScene* screen = open(makeLevel("FIXED_CUSTOMER", 12));
    ASSERT_NE(nullptr, screen);
    runFramesDrawingSome(100);
    tap(640, 360); // the goal dialog
    runFrames(40);

    // The rate prompt of this open level has been seen: it would cover the guide.
    std::string rateKey = "poprate_level" + std::to_string(data->getOpenLevel() - 1);
    CCUserDefault::sharedUserDefault()->setBoolForKey(rateKey.c_str(), true);
    PKGameResultInfo* won = result(3, 240, 3);
    won->rewards = {{PKLevelReward::kCoin, 100}, {2001, 2}};
    PKWinDialog* win = PKWinDialog::create(screen, won);
    ASSERT_NE(nullptr, win);
    screen->getLayoutRoot()->addChild(win, PKGamingScene::kZLevelEnd);
    runFramesDrawingSome(120);
    ASSERT_EQ(3u, win->getStars().size());
    EXPECT_EQ("levelStar_chris", static_cast<CCArmature*>(win->getStars()[0])->getName());
    // The first clear's rewards first, then the premium-material guide.
    EXPECT_NE(nullptr, childOf<PKRewardsDialog>(win)) << "the first clear's rewards";
    EXPECT_FALSE(PKGuideManager::getInstance()->isGuideRunning());
    EXPECT_TRUE(screenshot(screenPath("level_end_win_rewards_chris.png")));
    tap(640, 360); // the rewards dialog
    runFrames(60);
    EXPECT_EQ(nullptr, childOf<PKRewardsDialog>(win));
    EXPECT_EQ("IntroOrganicMaterial", PKGuideManager::getInstance()->getGuideName());
    EXPECT_TRUE(screenshot(screenPath("level_end_win_guide_chris.png")));
    for (int step = 0; step < 2; ++step) {
        tap(640, 360);
        runFrames(2);
    }
    EXPECT_FALSE(PKGuideManager::getInstance()->isGuideRunning());
    EXPECT_TRUE(screenshot(screenPath("level_end_win_chris.png")));
    win->removeFromParent();

    PKGameResultInfo* lost = result(3, 60, 0);
    PKFailDialog* fail = PKFailDialog::create(screen, lost);
    fail->setHint(1001, getLocalizedString("gEnd_Hint"));
    screen->getLayoutRoot()->addChild(fail, PKGamingScene::kZLevelEnd);
    runFramesDrawingSome(120);
    EXPECT_TRUE(screenshot(screenPath("level_end_fail_chris.png")));
}

} // namespace
