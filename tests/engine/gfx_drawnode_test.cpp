// Draw-node shapes on a headless view: round dots, segments with round ends, polygons with
// fill and border, clearing, and blending.
#include "gfx_test_support.h"
#include "misc_nodes/CCDrawNode.h"

using namespace cocos2d;
using namespace gfx_test;

namespace {

// Shapes are rendered into a frame and checked by single pixels, mostly picked just inside and
// just outside the expected outline, so a wrong size or a square end fails.
class DrawNode : public GfxTest {};

} // namespace

TEST_F(DrawNode, DotIsRound)
{
    CCDrawNode* node = CCDrawNode::create();
    node->drawDot(CCPoint(64, 64), 20, ccc4f(1, 0, 0, 1));
    Frame frame = render(node);
    EXPECT_TRUE(near(frame.at(64, 64), kRed));
    // 17 px along one axis is inside the radius of 20, while 17 px on both axes is about 24 px
    // from the centre.
    EXPECT_TRUE(near(frame.at(64 + 17, 64), kRed));
    EXPECT_TRUE(near(frame.at(64 + 17, 64 + 17), kBlack)) << "corner of the bounding square (24 px out)";
    EXPECT_TRUE(near(frame.at(64, 64 + 23), kBlack));
}

TEST_F(DrawNode, SegmentHasThicknessAndRoundEnds)
{
    CCDrawNode* node = CCDrawNode::create();
    // The 6 acts as a radius: 4 px off the axis is green. Past the end, (5, 5) is about 7.1 px
    // away, which a square cap would still cover.
    node->drawSegment(CCPoint(40, 200), CCPoint(200, 200), 6, ccc4f(0, 1, 0, 1));
    Frame frame = render(node);
    EXPECT_TRUE(near(frame.at(120, 200), kGreen));
    EXPECT_TRUE(near(frame.at(120, 204), kGreen));
    EXPECT_TRUE(near(frame.at(120, 209), kBlack));
    EXPECT_TRUE(near(frame.at(204, 200), kGreen)) << "round end reaches past the end point";
    EXPECT_TRUE(near(frame.at(205, 205), kBlack)) << "but is rounded off";
    EXPECT_TRUE(near(frame.at(32, 200), kBlack));
}

TEST_F(DrawNode, PolygonFillAndBorder)
{
    CCDrawNode* node = CCDrawNode::create();
    CCPoint square[4] = {CCPoint(140, 20), CCPoint(220, 20), CCPoint(220, 100), CCPoint(140, 100)};
    // Split evenly around the edge at y = 20, a border 4 wide would stop at y = 18; row 17 must be
    // red too.
    node->drawPolygon(square, 4, ccc4f(0, 0, 1, 1), 4, ccc4f(1, 0, 0, 1));
    // The hypotenuse is x + y = 120, so (30, 30) is inside and (80, 80) outside.
    CCPoint triangle[3] = {CCPoint(20, 20), CCPoint(100, 20), CCPoint(20, 100)};
    node->drawPolygon(triangle, 3, ccc4f(1, 1, 0, 1), 0, ccc4f(0, 0, 0, 0));
    Frame frame = render(node);
    EXPECT_TRUE(near(frame.at(180, 60), kBlue));
    EXPECT_TRUE(near(frame.at(180, 21), kRed)) << "border on the edge";
    EXPECT_TRUE(near(frame.at(180, 17), kRed)) << "border straddles the edge";
    EXPECT_TRUE(near(frame.at(180, 12), kBlack));
    EXPECT_TRUE(near(frame.at(30, 30), kYellow));
    EXPECT_TRUE(near(frame.at(80, 80), kBlack)) << "beyond the hypotenuse";
}

TEST_F(DrawNode, ClearRemovesShapesAndTransformApplies)
{
    CCDrawNode* node = CCDrawNode::create();
    node->drawDot(CCPoint(0, 0), 10, ccc4f(1, 1, 1, 1));
    node->setPosition(CCPoint(200, 50));
    EXPECT_TRUE(near(render(node).at(200, 50), kWhite));
    node->clear();
    EXPECT_TRUE(node->getVertices().empty());
    EXPECT_TRUE(near(render(node).at(200, 50), kBlack));
}

TEST_F(DrawNode, BlendingOfTranslucentShapes)
{
    CCDrawNode* node = CCDrawNode::create();
    CCPoint square[4] = {CCPoint(0, 0), CCPoint(64, 0), CCPoint(64, 64), CCPoint(0, 64)};
    // Over white, red gives 0.5 + 0.5 = 1 while green and blue give 0 + 0.5, hence 255, 127, 127.
    node->drawPolygon(square, 4, ccc4f(1, 0, 0, 0.5f), 0, ccc4f(0, 0, 0, 0));
    // Default (ONE, ONE_MINUS_SRC_ALPHA) with the colour premultiplied by the program.
    EXPECT_TRUE(near(render(node, kWhite).at(32, 32), {255, 127, 127, 255}, 3));
    // Degenerate input draws nothing and does not crash.
    node->clear();
    node->drawPolygon(nullptr, 4, ccc4f(1, 1, 1, 1), 1, ccc4f(1, 1, 1, 1));
    node->drawDot(CCPoint(5, 5), 0, ccc4f(1, 1, 1, 1));
    node->drawSegment(CCPoint(5, 5), CCPoint(5, 5), 3, ccc4f(1, 1, 1, 1));
    // All six vertices, two triangles, come from the segment; the null polygon and zero-radius dot
    // add none.
    EXPECT_EQ(node->getVertices().size(), 6u) << "a zero-length segment is a dot";
}
