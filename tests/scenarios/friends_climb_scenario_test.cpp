// The friends' ranking in the running game, headless at 1280x720 from a launch: a logged-in
// player whose friends scored on a level sees them on the level book's friends page, wins
// the level with a score that passes a friend, and the win dialog's rank page shows the
// climb and names the friend passed. Screenshots go to <build>/screens/friends_*.png.
#include "scenarios/friends_climb_support.h"

#include "../online/friends_test_support.h"

namespace {

constexpr int kLevel = 5;

class FriendsClimbScenario : public FriendsClimbFixture {
protected:
    FriendScores m_friends;
};

TEST_F(FriendsClimbScenario, AWinThatPassesAFriendShowsTheClimbOnTheRankPage)
{
    PKDataManager* data = PKDataManager::getInstance();
    for (int level = 1; level < kLevel; ++level) data->setLevelStars(level, 3, PKDataManager::kMapMain);
    data->setOpenLevel(kLevel + 1, PKDataManager::kMapMain);
    data->setLevelStars(kLevel, 1);
    data->setLevelScore(kLevel, 210);
    ASSERT_NE(launchToMap(), nullptr);
    // Ten friends scored on the level; the player stands eighth.
    std::vector<FriendScores::Friend> friends = {{"Ann", 980}, {"Ben", 870}, {"Cleo", 760}, {"Dev", 650}, {"Eli", 540},
                                                 {"Fay", 430}, {"Gus", 320}, {"Hana", 180}, {"Ivo", 90},  {"Jo", 40}};
    m_friends.loginWith(friends, kLevel);
    runFrames(2);

    // The level book's left page lists them with the player.
    PKStartDialog* book = openLevelBook(kLevel);
    ASSERT_NE(book, nullptr);
    auto* page = dynamic_cast<PKFriendListPage*>(book->getFriendsPage());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getTable(), nullptr);
    EXPECT_EQ(page->numberOfCellsInTableView(page->getTable()), 11u);
    runFrames(60);
    shoot("start_book");

    // Into the level; its settlement keeps the new best score of 700, which passes Dev, Eli,
    // Fay and Gus (a long climb through the list).
    LastPost climbed(PKVelmoraRankPage::kCompleteEvent);
    PKVelmoraRankPage* rankPage = playAndWin(book, kLevel, 700, 210);
    ASSERT_NE(rankPage, nullptr);
    PKRankingList* list = rankPage->getList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(slotName(list, 2), "Gus");
    EXPECT_EQ(slotName(list, 4), "Hana");
    runFrames(100);
    shoot("rank_climbing");
    for (int i = 0; i < 900 && climbed.count == 0; ++i) runFrames(1);
    ASSERT_EQ(climbed.count, 1);
    EXPECT_EQ(passedNames(climbed.last), (std::vector<std::string> {"Dev", "Eli", "Fay", "Gus"}));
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
