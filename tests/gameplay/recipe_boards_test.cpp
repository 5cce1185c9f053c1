// Recipe boards: the input arrangements of a step group and the play screen's tip board.

#include "kitchen_test_support.h"

#include "actions/CCActionInterval.h"
#include "core/PKDrawnBox.h"
#include "data/PKDataManager.h"
#include "data/PKFoodManager.h"
#include "data/PKUserDBObject.h"
#include "gameplay/PKCookingWare.h"
#include "gameplay/PKFoodStepGroup.h"
#include "gameplay/PKTipBoard.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;

namespace {

using Placement = PKFoodStepGroup::Placement;

// One call of arrangeInputs with its result; an empty expected list means that no placement comes
// back.
struct ArrangementCase {
    const char* what;
    std::vector<CCSize> icons;
    std::vector<Placement> expected; // in the icons' order
};

// A 300 x 120 box: column 93.33, icon limit 63.33, inner height 100, input column x 25..88.33.
TEST(FoodStepGroupArrangement, FollowsTheShapesOfTheInputs)
{
    // The figures follow from a margin of 10: (300 - 20) / 3 = 93.33 per column, and 30 less for
    // an icon. The input column is centred at 10 + 46.67 = 56.67.
    const CCSize box(300, 120);
    // Scales come from the tighter of width and height. Two stacked squares get 50 each of the
    // inner height: 50 / 40 = 1.25. A square beside a tall one shares the width: 63.33 / (40 + 20)
    // = 1.0556. In the 1.3 case the pair takes 63.33 / 60 = 1.0556 and the top icon 1.0556 x 1.3 =
    // 1.3722; with a 60 wide icon on top there is no such growth, as it already fills the 63.33.
    // Three wides go by height, 100 / 60 = 1.6667, and are shifted by 20 each.
    const ArrangementCase cases[] = {
        {"one input fills the column", {CCSize(40, 40)}, {{ccp(56.67f, 60), 1.5833f}}},
        {"two squares are stacked",
         {CCSize(40, 40), CCSize(40, 40)},
         {{ccp(56.67f, 85), 1.25f}, {ccp(56.67f, 35), 1.25f}}},
        {"a wide one stacks its pair",
         {CCSize(60, 20), CCSize(20, 50)},
         {{ccp(56.67f, 86.39f), 1.0556f}, {ccp(56.67f, 49.44f), 1.0556f}}},
        {"a square and a tall one stand side by side",
         {CCSize(40, 40), CCSize(20, 50)},
         {{ccp(46.11f, 60), 1.0556f}, {ccp(77.78f, 60), 1.0556f}}},
        {"three talls make a row",
         {CCSize(10, 40), CCSize(10, 40), CCSize(10, 40)},
         {{ccp(35.56f, 60), 2.1111f}, {ccp(56.67f, 60), 2.1111f}, {ccp(77.78f, 60), 2.1111f}}},
        {"three wides make a stepped stack",
         {CCSize(60, 20), CCSize(60, 20), CCSize(60, 20)},
         {{ccp(36.67f, 93.33f), 1.6667f}, {ccp(56.67f, 60), 1.6667f}, {ccp(76.67f, 26.67f), 1.6667f}}},
        {"the wide one goes over the pair, the others keep their order",
         {CCSize(40, 40), CCSize(20, 50), CCSize(60, 20)},
         {{ccp(46.11f, 49.44f), 1.0556f}, {ccp(77.78f, 49.44f), 1.0556f}, {ccp(56.67f, 86.39f), 1.0556f}}},
        {"spare height enlarges the top icon by at most 1.3",
         {CCSize(32, 20), CCSize(30, 30), CCSize(30, 30)},
         {{ccp(56.67f, 75.83f), 1.3722f}, {ccp(40.83f, 46.28f), 1.0556f}, {ccp(72.5f, 46.28f), 1.0556f}}},
        {"the tall one stands beside the stacked pair",
         {CCSize(40, 40), CCSize(40, 40), CCSize(20, 60)},
         {{ccp(67.22f, 81.11f), 1.0556f}, {ccp(67.22f, 38.89f), 1.0556f}, {ccp(35.56f, 60), 1.0556f}}},
        {"four inputs are not drawn", {CCSize(9, 9), CCSize(9, 9), CCSize(9, 9), CCSize(9, 9)}, {}},
    };
    for (const ArrangementCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Placement> got = PKFoodStepGroup::arrangeInputs(c.icons, box);
        // Has to be an ASSERT: the loop below indexes both lists by the size of the result.
        ASSERT_EQ(c.expected.size(), got.size());
        for (size_t i = 0; i < got.size(); ++i) {
            // The expected positions are rounded to two decimals and the scales to four, so the
            // tolerances cover the rounding only.
            EXPECT_NEAR(c.expected[i].position.x, got[i].position.x, 0.05f) << "icon " << i;
            EXPECT_NEAR(c.expected[i].position.y, got[i].position.y, 0.05f) << "icon " << i;
            EXPECT_NEAR(c.expected[i].scale, got[i].scale, 0.001f) << "icon " << i;
        }
    }
}

// The limits themselves still count as square: 30 / 20 = 1.5 and 20 / 30 = 0.667 are square, while
// 31 / 20 = 1.55 is already wide and 19 / 30 = 0.633 already tall.
TEST(FoodStepGroupArrangement, ShapesByWidthOverHeight)
{
    EXPECT_EQ(PKFoodStepGroup::kWide, PKFoodStepGroup::shapeOf(CCSize(31, 20)));
    EXPECT_EQ(PKFoodStepGroup::kSquare, PKFoodStepGroup::shapeOf(CCSize(30, 20)));
    EXPECT_EQ(PKFoodStepGroup::kSquare, PKFoodStepGroup::shapeOf(CCSize(20, 30)));
    EXPECT_EQ(PKFoodStepGroup::kTall, PKFoodStepGroup::shapeOf(CCSize(19, 30)));
}

// Gives the board tests a writable path of their own below the test's temporary directory and
// drops the shared data objects afterwards, so that a ware level set in one test does not reach
// the next.
class RecipeBoardTest : public KitchenTest {
protected:
    void SetUp() override
    {
        KitchenTest::SetUp();
        // A fatal failure in the base only returns from the base's SetUp, so it must be checked
        // here before going on.
        if (HasFatalFailure()) return;
        CCFileUtils::sharedFileUtils()->setWritablePath(tempDir() + "/Documents/");
    }
    void TearDown() override
    {
        // The shared objects go first, while what the base fixture set up still exists.
        PKDataManager::purge();
        PKUserDBObject::purgeAll();
        KitchenTest::TearDown();
    }

    // A placeholder with a rect.png child of size w x h (16 x 16 scaled).
    static CCNode* slot(int tag, float x, float y, float w, float h)
    {
        CCNode* node = CCNode::create();
        node->setTag(tag);
        node->setPosition(ccp(x, y));
        // The size is carried by the scale, not by the content size: w = 40 gives 40 / 16 = 2.5 on
        // a 16 x 16 child. The child sits at the node's origin with a sprite's centred anchor, so
        // x and y are the middle of the slot.
        node->setScaleX(w / 16.f);
        node->setScaleY(h / 16.f);
        CCSprite* box = CCSprite::create();
        box->setContentSize(CCSize(16, 16));
        node->addChild(box);
        return node;
    }
    static CCNode* mark(int tag, float x, float y, float scaleY = 1.f)
    {
        CCNode* node = CCNode::create();
        node->setTag(tag);
        node->setPosition(ccp(x, y));
        node->setScaleY(scaleY);
        return node;
    }
    // The tip board's layout: dish at the top, steps 150 apart from x 0, lines rising 0.1 per point.
    static CCNode* layout(bool withRowArea)
    {
        CCNode* root = CCNode::create();
        root->addChild(slot(PKTipBoard::kTagDish, 0, 40, 80, 80));
        // The two marks define the separators: 150 apart in x, which is the step spacing, while y
        // climbs from -50 to -35 and the vertical scale from 1 to 2.
        root->addChild(mark(PKTipBoard::kTagLineStart, 0, -50, 1.f));
        root->addChild(mark(PKTipBoard::kTagLineEnd, 150, -35, 2.f));
        // The optional row area switches the board from steps side by side to rows that are scaled
        // to fill the space.
        if (withRowArea) root->addChild(slot(PKTipBoard::kTagRowArea, 0, -50, 200, 60));
        // One template row per number of inputs, with tags counted on from the row's own. For n =
        // 2 the row is 33200, the inputs 33201 and 33202, the arrow 33203, the ware 33204, the
        // equal sign 33205 and the result 33206. The last four shift with n, so the offsets must
        // stay in this order.
        for (int n = 1; n <= 3; ++n) {
            int tag = n * 100 + 33000;
            CCNode* row = mark(tag, 0, -50);
            for (int i = 0; i < n; ++i) row->addChild(slot(tag + 1 + i, 20, 15.f * i, 30, 30));
            row->addChild(mark(tag + 1 + n, 50, 0));
            row->addChild(slot(tag + 2 + n, 80, 0, 40, 40));
            row->addChild(mark(tag + 3 + n, 108, 0));
            row->addChild(slot(tag + 4 + n, 132, 0, 30, 30));
            root->addChild(row);
        }
        return root;
    }
};

TEST_F(RecipeBoardTest, TipBoardBuildsEachStepOnceAndFadesIn)
{
    PKTipBoard* board = PKTipBoard::create(layout(false));
    ASSERT_NE(nullptr, board);
    stage()->addChild(board);
    EXPECT_FLOAT_EQ(150.f, board->getStepSpacing());
    // Template 2 is the row made for two inputs, not the second in a list counted from 0.
    EXPECT_EQ(2u, board->getRowTemplate(2).inputs.size());

    // Burger: the patty in the pan, then bun, patty and lettuce on the board.
    const PKRecipeStepList* steps = PKFoodManager::getInstance()->getRecipeStepsByKey("Burger");
    ASSERT_NE(nullptr, steps);
    ASSERT_EQ(2u, steps->size());
    board->setDish("Burger");
    EXPECT_EQ("Burger", board->getCurrentDish());
    // Read before any frame has run: the board starts transparent and the fade needs time to pass.
    EXPECT_EQ(0, board->getOpacity());
    CCNode* holder = board->getStepHolder();
    ASSERT_NE(nullptr, holder);
    // Two step equations and one separator at the second step's origin, on the rising line.
    std::vector<CCNode*> stepNodes;
    // The holder keeps step groups and separators as siblings; a child that is a CCSprite is taken
    // for a separator, the others for steps.
    std::vector<CCNode*> lines;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(holder->getChildren(), child)
    {
        auto* node = static_cast<CCNode*>(child);
        (dynamic_cast<CCSprite*>(node) ? lines : stepNodes).push_back(node);
    }
    ASSERT_EQ(2u, stepNodes.size());
    EXPECT_FLOAT_EQ(0.f, stepNodes[0]->getPositionX());
    EXPECT_FLOAT_EQ(150.f, stepNodes[1]->getPositionX());
    ASSERT_EQ(1u, lines.size());
    EXPECT_FLOAT_EQ(150.f, lines[0]->getPositionX());
    // One step along the line: -50 + 150 x 0.1 = -35, with the scale of the end mark.
    EXPECT_FLOAT_EQ(-35.f, lines[0]->getPositionY());
    EXPECT_FLOAT_EQ(2.f, lines[0]->getScaleY());
    // The second step: three inputs, arrow, ware, equal sign and the burger, each icon fitted
    // into its slot (the ware's is 40 x 40).
    EXPECT_EQ(7u, stepNodes[1]->getChildrenCount());
    for (CCNode* stepNode : stepNodes) CCARRAY_FOREACH(stepNode->getChildren(), child)
        {
            // Content size times scale is the drawn size; the extra 0.01 allows for float
            // rounding.
            auto* ware = dynamic_cast<PKCookingWare*>(child);
            if (!ware) continue;
            EXPECT_GT(ware->getContentSize().width, 0.f);
            EXPECT_LE(ware->getContentSize().width * ware->getScaleX(), 40.01f);
            EXPECT_LE(ware->getContentSize().height * ware->getScaleY(), 40.01f);
        }

    // Long enough for the fade to end, so the full opacity below is the final value.
    runSeconds(0.6f);
    EXPECT_EQ(255, board->getOpacity());
    // The same dish again: no rebuild, no new fade.
    board->setDish("Burger");
    // The same pointer shows that the holder was kept, and the opacity still at 255 that no fade
    // was restarted.
    EXPECT_EQ(holder, board->getStepHolder());
    EXPECT_EQ(255, board->getOpacity());

    board->setDish("Cola"); // served as it is: the dish alone, no step
    EXPECT_EQ(0u, board->getStepHolder()->getChildrenCount());
    // Null clears the board: children and dish name both go, whereas a dish without steps keeps an
    // empty holder.
    board->setDish(nullptr);
    EXPECT_EQ(0u, board->getChildrenCount());
    EXPECT_EQ("", board->getCurrentDish());
}

TEST_F(RecipeBoardTest, TipBoardLaysARecipeOutAsRowsThatFillTheBoard)
{
    PKTipBoard* board = PKTipBoard::create(layout(true));
    ASSERT_NE(nullptr, board);
    stage()->addChild(board);
    // The board's drawing area: the row area's width, from its foot to the dish's top.
    const CCRect area(-100.f, -80.f, 200.f, 160.f);
    // The area above comes from the layout's slots: the row area is centred at (0, -50) and 200 x
    // 60, so it spans x -100..100 with its foot at -80. The dish is centred at y 40 and 80 high,
    // so its top is at 80, which makes 160 in height.
    struct Case {
        const char* dish;
        size_t rows;
    };
    // Both dishes go through the same board, so the second pass also covers replacing an existing
    // set of rows.
    for (const Case& c : {Case {"Salad", 1}, Case {"Burger", 2}}) {
        board->setDish(c.dish);
        CCNode* holder = board->getStepHolder();
        ASSERT_NE(nullptr, holder);
        std::vector<CCRect> rows;
        CCObject* child = nullptr;
        CCARRAY_FOREACH(holder->getChildren(), child)
        {
            auto* node = static_cast<CCNode*>(child);
            if (dynamic_cast<CCSprite*>(node)) continue; // a separator
            // The row as drawn (the board stands at the stage's origin).
            CCRect box = getDrawnWorldBox(node);
            // The enlargement is on the holder, not on the single rows, so the rows share one
            // scale.
            EXPECT_GT(holder->getScale(), 1.f) << c.dish << ": the steps are drawn larger than their templates";
            rows.push_back(box);
        }
        ASSERT_EQ(c.rows, rows.size()) << c.dish;
        for (size_t i = 0; i < rows.size(); ++i) {
            // Half a point of slack on each side absorbs rounding in the drawn boxes.
            EXPECT_GE(rows[i].getMinX(), area.getMinX() - 0.5f) << c.dish << " row " << i;
            EXPECT_LE(rows[i].getMaxX(), area.getMaxX() + 0.5f) << c.dish << " row " << i;
            EXPECT_GE(rows[i].getMinY(), area.getMinY() - 0.5f) << c.dish << " row " << i;
            EXPECT_LE(rows[i].getMaxY(), area.getMaxY() + 0.5f) << c.dish << " row " << i;
            // The first step on top, each below the one before, none over another.
            if (i > 0) {
                // y runs upwards, so a lower row's top edge may reach at most the bottom edge of
                // the row before. This relies on the holder keeping its children in step order.
                EXPECT_LE(rows[i].getMaxY(), rows[i - 1].getMinY() + 0.5f) << c.dish << " row " << i;
            }
        }
    }
    // A dish served as it is: the dish alone, no steps.
    board->setDish("Cola");
    EXPECT_EQ(0u, board->getStepHolder()->getChildrenCount());
}

TEST_F(RecipeBoardTest, WaresShowAtTheLevelThePlayerOwnsOrLevelOne)
{
    const PKRecipeStepList* steps = PKFoodManager::getInstance()->getRecipeStepsByKey("Salad");
    ASSERT_NE(nullptr, steps);
    ASSERT_EQ(1u, steps->size());
    // Returns the first cooking ware among the group's children, or null when there is none.
    auto wareOf = [&](PKFoodStepGroup* group) -> PKCookingWare* {
        CCObject* child = nullptr;
        CCARRAY_FOREACH(group->getChildren(), child)
        if (auto* ware = dynamic_cast<PKCookingWare*>(child)) return ware;
        return nullptr;
    };
    PKFoodStepGroup* group = PKFoodStepGroup::create(steps->front(), CCSize(300, 120), true);
    ASSERT_NE(nullptr, group);
    PKCookingWare* ware = wareOf(group);
    ASSERT_NE(nullptr, ware);
    EXPECT_EQ(4021, ware->getItemId()); // none owned: level 1
    // The ware stands in the middle of the second of three columns: 10 + 1.5 x 93.33 = 150, half
    // of the box's width.
    EXPECT_FLOAT_EQ(10.f + 1.5f * (280.f / 3.f), ware->getPositionX());

    // The level is set before a new group is created, and the ware is then looked up in that
    // group. Level 1 gave 4021, level 3 gives 4023.
    PKDataManager::getInstance()->setCookingwareLevel("Cutting board", 3);
    group = PKFoodStepGroup::create(steps->front(), CCSize(300, 120), false);
    ware = wareOf(group);
    ASSERT_NE(nullptr, ware);
    EXPECT_EQ(4023, ware->getItemId());
}

} // namespace
