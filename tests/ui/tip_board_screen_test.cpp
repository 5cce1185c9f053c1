// The food tip on the play screen: the board shows the dish the screen asks for, with its
// steps, below the score panel; with no dish to show, the board and its name plate are not on
// the wall at all.

#include "play_screen_support.h"

#include "gameplay/PKTipBoard.h"

using namespace cocos2d;

namespace {

TEST_F(PlayScreenTest, FoodTipShowsTheDishAndItsStepsOnTheBoard)
{
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    PKTipBoard* board = screen->getFoodTipBoard();
    ASSERT_NE(nullptr, board);
    CCNode* plate = screen->getLayoutRoot()->getChildByTag(PKGamingScene::kTagTipBar);
    ASSERT_NE(nullptr, plate);
    auto shown = [&] {
        CCNode* picture = screen->getTipBoardImage();
        const bool all = board->isVisible() && plate->isVisible() && (!picture || picture->isVisible());
        const bool none = !board->isVisible() && !plate->isVisible() && (!picture || !picture->isVisible());
        EXPECT_TRUE(all || none) << "the board, its picture and its name plate show together";
        return all;
    };
    EXPECT_FALSE(shown()) << "no order yet: an empty board would stand on the wall";
    screen->showFoodTip("Burger", nullptr);
    EXPECT_TRUE(shown());
    EXPECT_EQ("Burger", board->getCurrentDish());
    EXPECT_STREQ("Burger", screen->getStatusLabel()->getString());
    runFrames(40);
    EXPECT_TRUE(screenshot(screenPath("tip_board_burger.png")));
    // The text of a tip wins over its key; nothing clears both.
    screen->showFoodTip("Burger", "Salad");
    EXPECT_EQ("Salad", board->getCurrentDish());
    screen->showFoodTip(nullptr, nullptr);
    EXPECT_EQ("", board->getCurrentDish());
    EXPECT_STREQ("", screen->getStatusLabel()->getString());
    EXPECT_FALSE(shown());
}

} // namespace
