// Widgets as the game reads them after loading: percent sizes and positions, anchors,
// nested panels and lookups, detaching and re-parenting, panel layouts and backgrounds,
// scroll and list views, bars. No GL needed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "director/CCDirector.h"
#include "events/CCTouch.h"
#include "gui_test_support.h"
#include "nodes/CCLayerColor.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using gui_test::GuiTest;
using gui_test::layoutFile;
using gui_test::visibleFrameRects;

namespace {

// Builds one widget object of the layout file by joining strings. Nothing is escaped, so options
// must be ready-made JSON members without the outer braces, and several children must already be
// separated by commas.
std::string node(const std::string& cls, const std::string& options, const std::string& children = "")
{
    return "{ \"classname\": \"" + cls + "\", \"options\": { " + options + " }, \"children\": [" + children + "] }";
}

// An ImageView showing the 40 x 30 icon frame, with its name made from the tag: icon(3) is called
// "icon3". The extra text is appended after an existing member, so it has to begin with a comma.
std::string icon(int tag, const std::string& more = "")
{
    return node("ImageView",
                "\"name\": \"icon" + std::to_string(tag) + "\", \"tag\": " + std::to_string(tag)
                    + ", \"fileNameData\": { \"path\": \"icon.png\", \"resourceType\": 1 }" + more);
}

// The tolerance absorbs float rounding in the layout sums. The checks are non-fatal, so both axes
// are reported.
void expectPoint(const CCPoint& p, float x, float y)
{
    EXPECT_NEAR(p.x, x, 1e-3);
    EXPECT_NEAR(p.y, y, 1e-3);
}

void expectSize(const CCSize& s, float w, float h)
{
    EXPECT_NEAR(s.width, w, 1e-3);
    EXPECT_NEAR(s.height, h, 1e-3);
}

// Used for bounding boxes as well as texture rects: origin first, then size.
void expectRect(const CCRect& r, float x, float y, float w, float h)
{
    EXPECT_NEAR(r.origin.x, x, 1e-3);
    EXPECT_NEAR(r.origin.y, y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, h, 1e-3);
}

} // namespace

// Sizes and positions given as fractions are worked out from the direct parent, first on loading
// and again when the root changes size.
TEST_F(GuiTest, PercentSizesAndPositionsFollowTheParent)
{
    // The child takes both size and position from its parent. The grandchild takes only its size
    // and keeps a fixed position, so the two modes are tested apart.
    std::string child = node("Panel",
                             "\"name\": \"child\", \"tag\": 2, \"sizeType\": 1, \"sizePercentX\": 0.5,"
                             " \"sizePercentY\": 0.25, \"positionType\": 1, \"positionPercentX\": 0.25,"
                             " \"positionPercentY\": 0.5",
                             node("Panel",
                                  "\"name\": \"grandchild\", \"tag\": 3, \"sizeType\": 1, \"sizePercentX\": 1,"
                                  " \"sizePercentY\": 0.5, \"x\": 5, \"y\": 6"));
    Widget* root = load(layoutFile(node("Panel", "\"name\": \"root\", \"width\": 400, \"height\": 200", child)));
    ASSERT_NE(root, nullptr);
    Widget* c = UIHelper::seekWidgetByTag(root, 2);
    Widget* g = UIHelper::seekWidgetByTag(root, 3);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(g, nullptr);
    // Half of 400 is 200 and a quarter of 200 is 50. The position is 0.25 x 400 = 100 and 0.5 x
    // 200 = 100.
    expectSize(c->getSize(), 200, 50);
    expectSize(c->getContentSize(), 200, 50);
    expectPoint(c->getPosition(), 100, 100);
    // The fractions apply to the child's 200 x 50, not to the root: the full width is 200 and half
    // the height is 25.
    expectSize(g->getSize(), 200, 25);
    expectPoint(g->getPosition(), 5, 6); // absolute position, percent size

    // Resizing the root alone must reach two levels down. The child becomes 400 x 100, and from
    // that the grandchild becomes 400 x 50, while its fixed position stays put.
    root->setSize(CCSize(800, 400));
    expectSize(c->getSize(), 400, 100);
    expectPoint(c->getPosition(), 200, 200);
    expectSize(g->getSize(), 400, 50);
    expectPoint(g->getPosition(), 5, 6);
}

// Panels, scroll views and list views start with anchor (0, 0), images and buttons with (0.5,
// 0.5). A layout can override one axis alone.
TEST_F(GuiTest, AnchorsDefaultByKindAndShapeTheBoundingBox)
{
    std::string children = node("Panel", "\"name\": \"p\", \"tag\": 2, \"width\": 10, \"height\": 10") + ","
        + icon(3, ", \"x\": 100, \"y\": 100") + ","
        + icon(4, ", \"x\": 100, \"y\": 100, \"scaleX\": 2, \"scaleY\": 2, \"anchorPointX\": 1") + ","
        + node("ScrollView", "\"name\": \"s\", \"tag\": 5, \"width\": 10, \"height\": 10") + ","
        + node("ListView", "\"name\": \"l\", \"tag\": 6, \"width\": 10, \"height\": 10") + ","
        + node("Button", "\"name\": \"b\", \"tag\": 7");
    Widget* root = load(layoutFile(node("Panel", "\"name\": \"root\", \"width\": 400, \"height\": 200", children)));
    ASSERT_NE(root, nullptr);
    expectPoint(root->getAnchorPoint(), 0, 0);
    expectPoint(root->getChildByTag(2)->getAnchorPoint(), 0, 0);
    expectPoint(root->getChildByTag(3)->getAnchorPoint(), 0.5f, 0.5f);
    // Only anchorPointX is given for this icon, so y keeps the image default of 0.5.
    expectPoint(root->getChildByTag(4)->getAnchorPoint(), 1.f, 0.5f);
    expectPoint(root->getChildByTag(5)->getAnchorPoint(), 0, 0);
    expectPoint(root->getChildByTag(6)->getAnchorPoint(), 0, 0);
    expectPoint(root->getChildByTag(7)->getAnchorPoint(), 0.5f, 0.5f);

    // The anchor is the centre, so the box starts half the size before (100, 100): 100 - 20 = 80
    // and 100 - 15 = 85.
    expectRect(root->getChildByTag(3)->boundingBox(), 80, 85, 40, 30);
    // Anchor (1, 0.5), scale 2: the 80 x 60 box ends at x = 100.
    expectRect(root->getChildByTag(4)->boundingBox(), 20, 70, 80, 60);
}

// Looks up a button three levels down, then moves it out of the widget tree to a plain node and
// checks that its own properties survive.
TEST_F(GuiTest, NestedPanelsLookupAndDetaching)
{
    std::string deep = node("Button",
                            "\"name\": \"deep\", \"tag\": 4, \"x\": 20, \"y\": 30, \"ZOrder\": 3,"
                            " \"scaleX\": 1.5, \"normalData\": { \"path\": \"btn_n.png\", \"resourceType\": 1 }");
    // Root holds panel a and an icon; a holds b, and b holds the button. The names and tags differ
    // throughout, so a lookup can match one widget only.
    std::string tree = node(
        "Panel", "\"name\": \"root\", \"tag\": 1, \"width\": 480, \"height\": 320",
        node("Panel", "\"name\": \"a\", \"tag\": 2, \"x\": 50, \"y\": 60, \"width\": 200, \"height\": 200",
             node("Panel", "\"name\": \"b\", \"tag\": 3, \"x\": 10, \"y\": 10, \"width\": 100, \"height\": 100", deep))
            + "," + icon(5));
    Widget* root = load(layoutFile(tree));
    ASSERT_NE(root, nullptr);

    // getChildByTag sees direct children only; the searches go deep.
    ASSERT_NE(root->getChildByTag(2), nullptr);
    EXPECT_EQ(root->getChildByTag(4), nullptr);
    EXPECT_EQ(root->getChildrenCount(), 2u);
    Widget* button = UIHelper::seekWidgetByTag(root, 4);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(UIHelper::seekWidgetByName(root, "deep"), button);
    EXPECT_EQ(UIHelper::seekWidgetByName(root, "nobody"), nullptr);
    // A null root is accepted and gives null, so a caller may pass on the result of a failed
    // lookup.
    EXPECT_EQ(UIHelper::seekWidgetByTag(nullptr, 4), nullptr);
    EXPECT_EQ(root->getChildByName("a"), root->getChildByTag(2));
    EXPECT_EQ(static_cast<Widget*>(root->getChildByTag(2))->getChildByName("deep"), nullptr);
    // The panels are unscaled and anchored at their lower left corner, so the positions simply add
    // up to (80, 100).
    expectPoint(button->getWorldPosition(), 50 + 10 + 20, 60 + 10 + 30);

    // The images that draw the button are not children.
    EXPECT_EQ(button->getChildrenCount(), 0u);
    EXPECT_GT(button->getProtectedChildren()->count(), 0u);

    // Taken out without cleanup and put under a plain node, it keeps what it had.
    button->retain();
    // Removal gives up the old parent's reference. The retain above keeps the button alive until
    // the holder takes its own, and only then may the release follow.
    button->removeFromParentAndCleanup(false);
    EXPECT_EQ(UIHelper::seekWidgetByTag(root, 4), nullptr);
    CCNode* holder = CCNode::create();
    // Order and tag are passed on explicitly, so the later checks for order 3 and tag 4 hold under
    // the new parent.
    holder->addChild(button, button->getZOrder(), button->getTag());
    button->release();
    EXPECT_EQ(button->getParent(), holder);
    // The holder is no widget, so the widget parent is null although the node parent is set.
    EXPECT_EQ(button->getWidgetParent(), nullptr);
    EXPECT_EQ(holder->getChildByTag(4), button);
    expectPoint(button->getPosition(), 20, 30);
    EXPECT_EQ(button->getZOrder(), 3);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.5f);
    expectSize(button->getSize(), 100, 50);
    expectSize(button->getContentSize(), 100, 50);
    // Only scaleX is set, so the width grows to 100 x 1.5 = 150 and the height stays 50. The
    // centred anchor puts the left edge 75 before x = 20, at -55.
    expectRect(button->boundingBox(), 20 - 75, 30 - 25, 150, 50);
    // Entering the new parent does not disturb it.
    holder->onEnter();
    expectPoint(button->getPosition(), 20, 30);
    expectSize(button->getSize(), 100, 50);
    // Matches the onEnter above, so the holder isn't destroyed while still running.
    holder->onExit();
}

// Displayed colour and opacity combine a node's own value with its parent's, so after a move
// nothing of the old parent's tint may remain.
TEST_F(GuiTest, ReparentedWidgetTakesItsNewParentsTint)
{
    Widget* root = load(layoutFile(node("Panel",
                                        "\"name\": \"root\", \"width\": 100, \"height\": 100,"
                                        " \"colorR\": 100, \"colorG\": 100, \"colorB\": 100",
                                        icon(2))));
    ASSERT_NE(root, nullptr);
    auto* image = static_cast<Widget*>(root->getChildByTag(2));
    EXPECT_EQ(image->getDisplayedColor().r, 100); // tinted by the panel
    image->retain();
    image->removeFromParentAndCleanup(false);
    CCNodeRGBA* content = CCNodeRGBA::create();
    // The new parent passes down an opacity but sets no colour. The two checks below can therefore
    // tell a dropped tint from an inherited value.
    content->setCascadeOpacityEnabled(true);
    content->setOpacity(128);
    content->addChild(image);
    image->release();
    content->onEnter();
    // The image's own colour is full white, so 255 shows that the panel's 100 is gone, not merely
    // covered.
    EXPECT_EQ(image->getDisplayedColor().r, 255);
    EXPECT_EQ(image->getDisplayedOpacity(), 128);
    // The inner sprite does the drawing. Checking it as well proves that the opacity goes past the
    // widget to what appears on screen.
    auto* sprite = dynamic_cast<CCSprite*>(image->getVirtualRenderer());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getDisplayedOpacity(), 128);
    content->onExit();
}

// The same three icons are stacked downwards, then placed side by side, to show which margins and
// gravities count in each direction.
TEST_F(GuiTest, LinearLayoutStacksChildrenWithMarginsAndGravity)
{
    // The margins text is added after the gravity value, so it must start with a comma.
    auto linear = [](int tag, int gravity, const std::string& margins) {
        return icon(tag,
                    ", \"layoutParameter\": { \"type\": 1, \"gravity\": " + std::to_string(gravity) + margins + " }");
    };
    std::string children = linear(2, 1, ", \"marginTop\": 10") + ","
        + linear(3, 3, ", \"marginTop\": 5, \"marginRight\": 0, \"marginDown\": 4") + ","
        + linear(4, 6, ", \"marginLeft\": 2");
    Widget* root = load(layoutFile(node("Panel",
                                        "\"name\": \"root\", \"width\": 200, \"height\": 300,"
                                        " \"layoutType\": 1",
                                        children)));
    ASSERT_NE(root, nullptr);
    // Icons are 40 x 30 with anchor (0.5, 0.5).
    expectPoint(root->getChildByTag(2)->getPosition(), 20, 300 - 10 - 15);           // left, 10 below the top
    // Icon 2 is centred at 275, so it ends at 260. Taking off the 5 margin and half of 30 gives
    // 240 here. This icon ends at 225, and its marginDown of 4 is then kept free before icon 4,
    // which lands at 206.
    expectPoint(root->getChildByTag(3)->getPosition(), 200 - 20, 275 - 15 - 5 - 15); // right
    expectPoint(root->getChildByTag(4)->getPosition(), 100 + 2, 225 - 4 - 15);       // centred, 4 below the previous

    // Horizontal: left to right, gravity across.
    auto* panel = static_cast<Layout*>(root);
    // Changing the type is followed by an explicit doLayout, so the new positions can be read at
    // once without waiting for a frame.
    panel->setLayoutType(LAYOUT_LINEAR_HORIZONTAL);
    panel->doLayout();
    // Side by side, the top margins no longer add up: each lowers only its own icon. The gravities
    // 1, 3 and 6 placed the icons left, right and centred before, but here all three stay at the
    // top.
    expectPoint(root->getChildByTag(2)->getPosition(), 20, 300 - 15 - 10);
    expectPoint(root->getChildByTag(3)->getPosition(), 40 + 20, 300 - 15 - 5);
    // Two icons of 40 come first, then the left margin of 2 and half a width: 80 + 2 + 20 = 102.
    expectPoint(root->getChildByTag(4)->getPosition(), 80 + 2 + 20, 300 - 15);
}

// Children are placed against the panel's edges or against a sibling found by its relative name.
TEST_F(GuiTest, RelativeLayoutAlignsToParentAndSiblings)
{
    auto relative = [](int tag, int align, const std::string& more) {
        return icon(tag, ", \"layoutParameter\": { \"type\": 2, \"align\": " + std::to_string(align) + more + " }");
    };
    // Icon 3 refers to "centre" before icon 2, which carries that name, has been listed. The
    // layout must therefore follow the references and not the list order. Icon 6 names a sibling
    // that doesn't exist.
    std::string children = relative(3, 17, ", \"relativeToName\": \"centre\", \"marginLeft\": 10")
        + ","                                                             // right of, centred
        + relative(2, 5, ", \"relativeName\": \"centre\"") + ","          // centre in parent
        + relative(4, 1, ", \"marginLeft\": 3, \"marginTop\": 4") + ","   // top left
        + relative(5, 9, ", \"marginRight\": 6, \"marginDown\": 7") + "," // right bottom
        + relative(6, 20, ", \"relativeToName\": \"nobody\"");
    testing::internal::CaptureStderr();
    Widget* root = load(layoutFile(node("Panel",
                                        "\"name\": \"root\", \"width\": 200, \"height\": 100,"
                                        " \"layoutType\": 3",
                                        children)));
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(root, nullptr);
    // The middle of the 200 x 100 panel. The right edge of this icon is at 120, which is where the
    // sibling's 10 margin starts.
    expectPoint(root->getChildByTag(2)->getPosition(), 100, 50);
    // Placed after its sibling although listed first.
    expectPoint(root->getChildByTag(3)->getPosition(), 120 + 10 + 20, 50);
    // Margins count inwards from the edges the icon is aligned to. With y pointing up, the top
    // margin is subtracted from the panel's height: 100 - 4 - 15 = 81.
    expectPoint(root->getChildByTag(4)->getPosition(), 3 + 20, 100 - 4 - 15);
    // From the right edge 200 - 6 - 20 = 174, and from the bottom edge 7 + 15 = 22.
    expectPoint(root->getChildByTag(5)->getPosition(), 200 - 6 - 20, 7 + 15);
    // The unknown name leads to a message but doesn't fail the load: the root and the other icons
    // have passed their checks by now.
    EXPECT_NE(log.find("unknown widget 'nobody'"), std::string::npos) << log;
}

// One panel per colour type, with its background looked up among the nodes that draw the widget.
TEST_F(GuiTest, PanelBackgrounds)
{
    // Here layers is the number of colour layers expected, and gradient tells whether they must be
    // of the gradient class.
    struct Case {
        const char* label;
        std::string options;
        int layers;
        bool gradient;
    };
    const std::vector<Case> cases = {
        {"none", "\"colorType\": 0", 0, false},
        {"solid", "\"colorType\": 1, \"bgColorR\": 10, \"bgColorG\": 20, \"bgColorB\": 30, \"bgColorOpacity\": 40", 1,
         false},
        {"gradient",
         "\"colorType\": 2, \"bgStartColorR\": 255, \"bgStartColorG\": 0, \"bgStartColorB\": 0,"
         " \"bgEndColorR\": 0, \"bgEndColorG\": 0, \"bgEndColorB\": 255, \"vectorX\": 0, \"vectorY\": -1",
         1, true},
    };
    // The label goes into the failure trace and the file name, so the cases can be told apart and
    // don't share a layout file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto* panel = dynamic_cast<Layout*>(
            load(layoutFile(node("Panel", "\"name\": \"p\", \"width\": 100, \"height\": 50, " + c.options)),
                 std::string(c.label) + ".json"));
        ASSERT_NE(panel, nullptr);
        // Counting all the layers also catches a surplus one, which finding the first match would
        // miss. For the "none" case the count of 0 is the whole test.
        int layers = 0;
        CCObject* o = nullptr;
        CCARRAY_FOREACH(panel->getProtectedChildren(), o)
        {
            auto* layer = dynamic_cast<CCLayerColor*>(o);
            if (!layer) continue;
            ++layers;
            expectSize(layer->getContentSize(), 100, 50);
            // The cast to CCLayerColor lets both kinds through, so this second cast separates
            // solid from gradient.
            EXPECT_EQ(dynamic_cast<GradientColorLayer*>(layer) != nullptr, c.gradient);
            if (!c.gradient) {
                EXPECT_EQ(layer->getColor().r, 10);
                EXPECT_EQ(layer->getColor().b, 30);
                EXPECT_EQ(layer->getOpacity(), 40);
            } else {
                // Start colour at the top, end colour at the bottom.
                const ccColor4F* corners = layer->getSquareColors();
                // The vector (0, -1) points down. Index 2 is a top corner and has the red start
                // colour; index 0 is a bottom corner and has the blue end colour.
                EXPECT_NEAR(corners[2].r, 1.f, 1e-3);
                EXPECT_NEAR(corners[2].b, 0.f, 1e-3);
                EXPECT_NEAR(corners[0].r, 0.f, 1e-3);
                EXPECT_NEAR(corners[0].b, 1.f, 1e-3);
            }
        }
        EXPECT_EQ(layers, c.layers);
        // The background must not show up among the ordinary children, or code that walks through
        // them would meet a layer it never added.
        EXPECT_EQ(panel->getChildrenCount(), 0u);
    }
}

// Children belong to an inner container that moves behind the view, yet the view's own child
// methods must still find, count and remove them.
TEST_F(GuiTest, ScrollViewKeepsChildrenInItsInnerContainer)
{
    // Positions are in the 400 high container, so one icon lies near its top and the other near
    // its bottom.
    std::string children = icon(2, ", \"x\": 20, \"y\": 380") + "," + icon(3, ", \"x\": 20, \"y\": 20");
    Widget* root = load(layoutFile(node("ScrollView",
                                        "\"name\": \"s\", \"width\": 100, \"height\": 100,"
                                        " \"innerWidth\": 100, \"innerHeight\": 400, \"direction\": 1,"
                                        " \"clipAble\": false",
                                        children)));
    auto* view = dynamic_cast<ScrollView*>(root);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isClippingEnabled()); // scroll views always clip
    expectSize(view->getInnerContainerSize(), 100, 400);
    // The content starts with its top at the view's top.
    expectPoint(view->getInnerContainer()->getPosition(), 0, -300);
    // The count of 2 covers the icons alone. The container that really holds them doesn't appear
    // as a child of the view.
    ASSERT_NE(view->getChildByTag(2), nullptr);
    EXPECT_EQ(view->getChildren()->count(), 2u);
    EXPECT_EQ(UIHelper::seekWidgetByTag(view, 3), view->getChildByTag(3));
    // At the bottom the container sits at 0. At the top it sits at the view height less the
    // content height, 100 - 400 = -300.
    view->jumpToBottom();
    expectPoint(view->getInnerContainer()->getPosition(), 0, 0);
    view->jumpToTop();
    expectPoint(view->getInnerContainer()->getPosition(), 0, -300);
    view->removeChildByTag(2, true);
    EXPECT_EQ(view->getChildByTag(2), nullptr);
}

TEST_F(GuiTest, ListViewStacksItsItems)
{
    // The items are given as plain children in the layout, and the list takes them over as its
    // items in the same order.
    std::string items = icon(2) + "," + icon(3) + "," + icon(4);
    Widget* root = load(layoutFile(node("ListView",
                                        "\"name\": \"l\", \"width\": 100, \"height\": 60,"
                                        " \"direction\": 1, \"gravity\": 2, \"itemMargin\": 5",
                                        items)));
    auto* list = dynamic_cast<ListView*>(root);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems()->count(), 3u);
    // 3 x 30 + 2 x 5 = 100 high content in a 60 high view.
    expectSize(list->getInnerContainerSize(), 100, 100);
    // Item positions count up from the bottom of the 100 high container, so the first item is the
    // highest: the centres are at 85, 50 and 15.
    expectPoint(list->getItem(0)->getPosition(), 50, 100 - 15);
    expectPoint(list->getItem(1)->getPosition(), 50, 100 - 30 - 5 - 15);
    expectPoint(list->getItem(2)->getPosition(), 50, 15);
    EXPECT_EQ(list->getIndex(list->getItem(1)), 1u);
    list->removeItem(0);
    // The refresh works out the container again after the removal: 2 x 30 + 5 = 65. The later
    // items also move up, so index 0 is now the icon with tag 3.
    list->refreshView();
    expectSize(list->getInnerContainerSize(), 100, 65);
    EXPECT_EQ(list->getItem(0)->getTag(), 3);
}

// The bar shows part of its picture by narrowing the texture rect, while the widget keeps the full
// size.
TEST_F(GuiTest, LoadingBarShowsItsPercentOfTheTexture)
{
    auto* bar = dynamic_cast<LoadingBar*>(load(layoutFile(
        node("LoadingBar",
             "\"name\": \"bar\", \"percent\": 25, \"textureData\": { \"path\": \"bar.png\", \"resourceType\": 1 }"))));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 25);
    expectSize(bar->getSize(), 120, 16);
    auto rects = visibleFrameRects(bar);
    ASSERT_EQ(rects.size(), 1u);
    // The frame starts at (110, 80) and is 120 wide. A quarter of that is 30, taken from the left
    // end.
    expectRect(rects[0], 110, 80, 30, 16);
    bar->setDirection(LoadingBarTypeRight);
    bar->setPercent(50);
    rects = visibleFrameRects(bar);
    // With the direction reversed the right end stays visible: half of 120 is 60, so the rect
    // starts 60 further along.
    expectRect(rects[0], 110 + 60, 80, 60, 16);
    bar->setPercent(140); // clamped
    EXPECT_EQ(bar->getPercent(), 100);
}

// The length limit applies both to typed input and to text set in one go. The field is created
// directly, without a layout.
TEST_F(GuiTest, TextFieldEditing)
{
    TextField* field = TextField::create();
    ASSERT_NE(field, nullptr);
    field->setPlaceHolder("name");
    field->setMaxLengthEnabled(true);
    field->setMaxLength(4);
    field->insertText("ab");
    // Only two places are left, so the input is cut and not refused as a whole: "ab" and "cd" give
    // "abcd".
    field->insertText("cdef");
    EXPECT_STREQ(field->getStringValue(), "abcd");
    field->deleteBackward();
    EXPECT_STREQ(field->getStringValue(), "abc");
    // The accented letter takes two bytes in UTF-8. The four characters kept are six bytes long,
    // which proves that the limit counts characters, not bytes.
    field->setText("\xC3\xA9t\xC3\xA9s!"); // "étés!": five characters
    EXPECT_STREQ(field->getStringValue(), "\xC3\xA9t\xC3\xA9s");
}

// A label with a set area keeps that size, one without grows with its text, and a missing font or
// an overlong text doesn't stop the load.
TEST_F(GuiTest, TextWidgetsSizeToTheirText)
{
    std::string children = node("Label",
                                "\"name\": \"boxed\", \"tag\": 2, \"text\": \"Level 1\", \"fontSize\": 20,"
                                " \"areaWidth\": 200, \"areaHeight\": 40, \"hAlignment\": 1, \"vAlignment\": 1")
        + "," + node("TextArea", "\"name\": \"free\", \"tag\": 3, \"text\": \"ab\", \"fontSize\": 20") + ","
        + node("LabelBMFont",
               "\"name\": \"bm\", \"tag\": 4, \"text\": \"0:00\","
               " \"fileNameData\": { \"path\": \"fonts/none.fnt\", \"resourceType\": 0 }")
        + ","
        + node("TextField",
               "\"name\": \"field\", \"tag\": 5, \"placeHolder\": \"your name\","
               " \"maxLengthEnable\": true, \"maxLength\": 3, \"text\": \"abcdef\"");
    testing::internal::CaptureStderr();
    Widget* root = load(layoutFile(node("Panel", "\"name\": \"root\", \"width\": 300, \"height\": 300", children)));
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(root, nullptr);
    auto* boxed = dynamic_cast<Label*>(root->getChildByTag(2));
    ASSERT_NE(boxed, nullptr);
    EXPECT_STREQ(boxed->getStringValue(), "Level 1");
    expectSize(boxed->getSize(), 200, 40);
    expectSize(boxed->getContentSize(), 200, 40);

    auto* plain = dynamic_cast<Label*>(root->getChildByTag(3));
    ASSERT_NE(plain, nullptr);
    // Exact widths depend on the font in use, so the test only compares a short text with a longer
    // one.
    float narrow = plain->getSize().width;
    EXPECT_GT(narrow, 0.f);
    plain->setText("a much longer line");
    EXPECT_GT(plain->getSize().width, narrow);
    EXPECT_EQ(plain->getStringLength(), 18);

    auto* bm = dynamic_cast<LabelBMFont*>(root->getChildByTag(4));
    ASSERT_NE(bm, nullptr);
    // The missing font is reported in the log, but the widget still exists and keeps its text.
    EXPECT_STREQ(bm->getStringValue(), "0:00");
    EXPECT_NE(log.find("widget 'bm' (LabelBMFont): key 'fileNameData': file 'fonts/none.fnt' not found"),
              std::string::npos)
        << log;

    auto* field = dynamic_cast<TextField*>(root->getChildByTag(5));
    ASSERT_NE(field, nullptr);
    // The limit of 3 also holds for the text that comes from the layout file.
    EXPECT_STREQ(field->getStringValue(), "abc");
    EXPECT_STREQ(field->getPlaceHolder(), "your name");
}

namespace {

// Keeps the touch events in the order they arrive. It derives from CCObject because the listener
// is registered as an object with a member selector.
class TouchLog : public CCObject {
public:
    void onTouch(CCObject*, TouchEventType type) { events.push_back(type); }
    std::vector<TouchEventType> events;
};

// A touch at GL point (x, y): touches hold view coordinates (y down).
void place(CCTouch& touch, float x, float y)
{
    // GL points have y up, so y is subtracted from the window height. Reading the location back as
    // a GL point then gives the x and y passed in.
    touch.setTouchInfo(0, x, CCDirector::sharedDirector()->getWinSize().height - y);
}

} // namespace

// The container starts at -300, so the button at y = 350 appears at y = 50 in the view, and
// touches at (50, 50) land on it. The same start point then serves for a tap, a short drag and a
// long drag.
TEST_F(GuiTest, DraggingAScrollViewCancelsThePressOnItsChild)
{
    std::string button = node("Button",
                              "\"name\": \"b\", \"tag\": 2, \"x\": 50, \"y\": 350, \"touchAble\": true,"
                              " \"normalData\": { \"path\": \"btn_n.png\", \"resourceType\": 1 }");
    Widget* root = load(layoutFile(node("ScrollView",
                                        "\"name\": \"s\", \"width\": 100, \"height\": 100,"
                                        " \"innerWidth\": 100, \"innerHeight\": 400, \"direction\": 1,"
                                        " \"touchAble\": true",
                                        button)));
    auto* view = dynamic_cast<ScrollView*>(root);
    ASSERT_NE(view, nullptr);
    // Without inertia the content stops when the finger does, so the final position can be
    // compared with the distance dragged.
    view->setInertiaScrollEnabled(false);
    TouchGroup* group = TouchGroup::create();
    group->addWidget(view);
    TouchLog log;
    static_cast<Widget*>(view->getChildByTag(2))->addTouchEventListener(&log, toucheventselector(TouchLog::onTouch));

    // A tap: the button gets it.
    CCTouch tap;
    place(tap, 50, 50);
    ASSERT_TRUE(group->ccTouchBegan(&tap, nullptr));
    group->ccTouchEnded(&tap, nullptr);
    // Exactly two events are allowed. A resting finger must produce neither a move nor a cancel,
    // and the size check protects the index below.
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[1], TOUCH_EVENT_ENDED);

    // A drag that starts on the button scrolls the view and cancels the press.
    log.events.clear();
    CCTouch drag;
    place(drag, 50, 50);
    ASSERT_TRUE(group->ccTouchBegan(&drag, nullptr));
    // The drag goes up in steps of 10 from 50 to 80, which is 30 in all, so the container should
    // move from -300 to -270.
    for (float y : {60.f, 70.f, 80.f}) {
        place(drag, 50, y);
        group->ccTouchMoved(&drag, nullptr);
    }
    group->ccTouchEnded(&drag, nullptr);
    EXPECT_NEAR(view->getInnerContainer()->getPositionY(), -300.f + 30.f, 1e-3);
    // An empty vector has no front or back, so this check has to end the test.
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.front(), TOUCH_EVENT_BEGAN);
    // The finger was lifted over the group, yet the button's last event is a cancel. Code waiting
    // for TOUCH_EVENT_ENDED therefore doesn't take a scroll for a click.
    EXPECT_EQ(log.events.back(), TOUCH_EVENT_CANCELED);

    // Without bounce the content stops at its limits.
    CCTouch far;
    place(far, 50, 50);
    group->ccTouchBegan(&far, nullptr);
    // The finger travels 550, well beyond the 270 the content still has to go.
    for (float y = 60.f; y <= 600.f; y += 20.f) {
        place(far, 50, y);
        group->ccTouchMoved(&far, nullptr);
    }
    group->ccTouchEnded(&far, nullptr);
    // The container is held at 0, the bottom end of its range, instead of following the finger
    // further.
    EXPECT_NEAR(view->getInnerContainer()->getPositionY(), 0.f, 1e-3);
}
