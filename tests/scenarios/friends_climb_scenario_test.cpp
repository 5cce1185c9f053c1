// The friends' ranking in the running game, headless at 1280x720 from a launch: a logged-in
// player whose friends scored on a level sees them on the level book's friends page, wins
// the level with a score that passes a friend, and the win dialog's rank page shows the
// climb and names the friend passed. Screenshots go to <build>/screens/friends_*.png.
#include "app/launch_test_support.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "../online/friends_test_support.h"
#include "base/CCArray.h"
#include "base/CCString.h"
#include "core/PKBaseButton.h"
#include "core/PKButtonLayer.h"
#include "director/CCDirector.h"
#include "director/CCTransitionScene.h"
#include "events/CCNotificationCenter.h"
#include "extensions/CCTableView.h"
#include "gameplay/PKGameResultInfo.h"
#include "gameplay/PKGamingScene.h"
#include "gameplay/PKGamingSceneLookup.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCScene.h"
#include "online/PKFriendListPage.h"
#include "online/PKRankingInfo.h"
#include "online/PKRankingItem.h"
#include "online/PKRankingList.h"
#include "online/PKVelmoraRankPage.h"
#include "renderer/CCTextureCache.h"
#include "sprites/CCSpriteFrameCache.h"
#include "ui/PKMapActiveFlag.h"
#include "ui/level/PKStartDialog.h"
#include "ui/map/PKMapDialogs.h"
#include "ui/map/PKMapScene.h"

using namespace cocos2d;

namespace {

constexpr int kLevel = 5;

class FriendsClimbScenario : public LaunchTest {
protected:
    void SetUp() override
    {
        LaunchTest::SetUp();
        if (IsSkipped()) return;
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        CCTextureCache::purgeSharedTextureCache();
        PKMapScene::resetRunForTesting();
        PKMapDialogs::clearMissing();
    }

    // Runs frames until the condition holds, within a wall-clock bound (loading decodes
    // images on worker threads in real time; the bound only guards against a hang: a sanitizer
    // build on a busy machine needs well over a minute).
    template <class Condition>
    bool runUntil(Condition done, int seconds = 240)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) return true;
            runFrames(5);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    void shoot(const std::string& name)
    {
        std::error_code ec;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        std::filesystem::path dir = ec ? std::filesystem::path(tempDir()) : exe.parent_path().parent_path() / "screens";
        EXPECT_TRUE(screenshot((dir / ("friends_" + name + ".png")).string())) << name;
    }

    // The first node of that class under the node, depth first.
    template <class T>
    static T* find(CCNode* node)
    {
        if (!node) return nullptr;
        if (auto* found = dynamic_cast<T*>(node)) return found;
        for (unsigned i = 0; i < node->getChildrenCount(); ++i) {
            if (T* found = find<T>(static_cast<CCNode*>(node->getChildren()->objectAtIndex(i)))) return found;
        }
        return nullptr;
    }

    static PKGamingScene* runningPlayScreen()
    {
        CCScene* running = CCDirector::sharedDirector()->getRunningScene();
        if (!running || dynamic_cast<CCTransitionScene*>(running)) return nullptr;
        return dynamic_cast<PKGamingScene*>(running->getChildByTag(kGamingSceneTag));
    }

    // The name shown by the list's row resting in a slot; "" when none.
    static std::string slotName(PKRankingList* list, int slot)
    {
        for (unsigned i = 0; i < list->getChildrenCount(); ++i) {
            auto* row = dynamic_cast<PKRankingItem*>(list->getChildren()->objectAtIndex(i));
            if (!row || row->getPositionY() != list->slotPoint(slot).y) continue;
            auto* name = dynamic_cast<CCLabelTTF*>(row->getChildByTag(PKRankingItem::kTagName));
            return name ? name->getString() : "?";
        }
        return "";
    }

    FriendScores m_friends;
};

TEST_F(FriendsClimbScenario, AWinThatPassesAFriendShowsTheClimbOnTheRankPage)
{
    PKDataManager* data = PKDataManager::getInstance();
    for (int level = 1; level < kLevel; ++level) data->setLevelStars(level, 3, PKDataManager::kMapMain);
    data->setOpenLevel(kLevel + 1, PKDataManager::kMapMain);
    data->setLevelStars(kLevel, 1);
    data->setLevelScore(kLevel, 210);
    launch(1);
    ASSERT_TRUE(runUntil([] { return PKMapScene::getRunningMap() && isMapActive(); }));
    runFrames(30);
    // Ten friends scored on the level; the player stands eighth.
    std::vector<FriendScores::Friend> friends = {{"Ann", 980}, {"Ben", 870}, {"Cleo", 760}, {"Dev", 650}, {"Eli", 540},
                                                 {"Fay", 430}, {"Gus", 320}, {"Hana", 180}, {"Ivo", 90},  {"Jo", 40}};
    m_friends.loginWith(friends, kLevel);
    runFrames(2);

    // The level book's left page lists them with the player.
    CCNotificationCenter::sharedNotificationCenter()->postNotification("MapEvent_tapLevel", CCInteger::create(kLevel));
    PKMapScene* map = PKMapScene::getRunningMap();
    PKStartDialog* book = find<PKStartDialog>(map);
    ASSERT_NE(book, nullptr);
    auto* page = dynamic_cast<PKFriendListPage*>(book->getFriendsPage());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getTable(), nullptr);
    EXPECT_EQ(page->numberOfCellsInTableView(page->getTable()), 11u);
    runFrames(60);
    shoot("start_book");

    // Into the level; its settlement keeps the new best score of 700, which passes Dev, Eli,
    // Fay and Gus (a long climb through the list).
    auto* play = dynamic_cast<PKBaseButton*>(book->getPageButtons()->getChildByTag(PKStartDialog::kTagPlay));
    ASSERT_NE(play, nullptr);
    play->onClicked();
    ASSERT_TRUE(runUntil([] { return runningPlayScreen() != nullptr; }));
    PKGamingScene* screen = runningPlayScreen();
    runFrames(60);
    data->setLevelScore(kLevel, 700);
    PKGameResultInfo* won = PKGameResultInfo::create();
    won->level = kLevel;
    won->firstStarScore = 100;
    won->score = 700;
    won->bestScore = 210;
    won->stars = 3;
    LastPost climbed(PKVelmoraRankPage::kCompleteEvent);
    screen->showLevelEnd(won);
    runFrames(2);
    auto* rankPage = find<PKVelmoraRankPage>(screen);
    ASSERT_NE(rankPage, nullptr);
    PKRankingList* list = rankPage->getList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(slotName(list, 2), "Gus");
    EXPECT_EQ(slotName(list, 4), "Hana");
    runFrames(100);
    shoot("rank_climbing");
    for (int i = 0; i < 900 && climbed.count == 0; ++i) runFrames(1);
    ASSERT_EQ(climbed.count, 1);
    auto* passed = dynamic_cast<CCArray*>(climbed.last);
    ASSERT_NE(passed, nullptr);
    std::vector<std::string> names;
    for (unsigned i = 0; i < passed->count(); ++i)
        names.push_back(static_cast<PKRankingInfo*>(passed->objectAtIndex(i))->name);
    EXPECT_EQ(names, (std::vector<std::string> {"Dev", "Eli", "Fay", "Gus"}));
    // Ranks 1 and 2 stay; the friend above the new place, the player and the nearest passed.
    EXPECT_EQ(slotName(list, 0), "Ann");
    EXPECT_EQ(slotName(list, 1), "Ben");
    EXPECT_EQ(slotName(list, 2), "Cleo");
    EXPECT_EQ(slotName(list, 4), "Dev");
    EXPECT_NE(rankPage->getChildByTag(PKVelmoraRankPage::kTagBeatText), nullptr);
    runFrames(90);
    shoot("rank_climbed");
}

} // namespace
