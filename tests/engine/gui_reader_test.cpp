// The layout reader on small files: image references, the two file formats, unknown
// classes, bad input and the parse-once cache. Sprite frames come from a sheet whose
// texture is never loaded, so nothing here needs GL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_test_support.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using gui_test::GuiTest;
using gui_test::layoutFile;
using gui_test::visibleFrameRects;

namespace {

// extraOptions is pasted straight after the y value, so it must be empty or begin with a comma.
// children is a whole JSON array, brackets included.
std::string imageView(const std::string& extraOptions, const std::string& children = "[]")
{
    return "{ \"classname\": \"ImageView\", \"options\": { \"name\": \"img\", \"tag\": 7, \"x\": 10, \"y\": 20"
        + extraOptions + " }, \"children\": " + children + " }";
}

// Unlike imageView, this takes the complete option list without a leading comma, and adds the
// array brackets itself. children is therefore empty or a comma-separated run of objects.
std::string panel(const std::string& options, const std::string& children)
{
    return "{ \"classname\": \"Panel\", \"options\": { " + options + " }, \"children\": [" + children + "] }";
}

} // namespace

TEST_F(GuiTest, ImageReferencesByResourceType)
{
    // A null log skips the log check; it does not demand that the log stay empty.
    struct Case {
        const char* label;
        std::string options;
        CCSize size;
        const char* log; // expected in the log, or null
    };
    // icon.png is a 40 x 30 frame. Width and height replace that size once ignoreSize is false, as
    // in the 80 x 90 case. A reference that can't be resolved still yields an ImageView, with size
    // 0 x 0, and an empty path counts as having no image.
    const std::vector<Case> cases = {
        {"sprite frame", ", \"fileNameData\": { \"path\": \"icon.png\", \"resourceType\": 1 }", CCSize(40, 30),
         nullptr},
        {"sprite frame, stretched",
         ", \"ignoreSize\": false, \"width\": 80, \"height\": 90, "
         "\"fileNameData\": { \"path\": \"icon.png\", \"resourceType\": 1 }",
         CCSize(80, 90), nullptr},
        {"missing frame", ", \"fileNameData\": { \"path\": \"nope.png\", \"resourceType\": 1 }", CCSize(0, 0),
         "key 'fileNameData': sprite frame 'nope.png' not found"},
        {"missing file", ", \"fileNameData\": { \"path\": \"img/nope.png\", \"resourceType\": 0 }", CCSize(0, 0),
         "key 'fileNameData': file 'img/nope.png' not found"},
        {"empty path", ", \"fileNameData\": { \"path\": \"\", \"resourceType\": 0 }", CCSize(0, 0), nullptr},
        {"unknown type", ", \"fileNameData\": { \"path\": \"icon.png\", \"resourceType\": 7 }", CCSize(0, 0),
         "unknown resourceType 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testing::internal::CaptureStderr();
        // Each case has its own file name because the reader keeps parsed documents by path; a
        // shared name would bring back the first case's tree. The name also has to appear in the
        // log line checked below.
        Widget* root = load(layoutFile(imageView(c.options)), std::string(c.label) + ".json");
        std::string log = testing::internal::GetCapturedStderr();
        // The cast gives null both for a failed load and for a widget of another class, so one
        // assertion covers both. As an ASSERT it ends the whole test, and the remaining cases
        // don't run.
        auto* image = dynamic_cast<ImageView*>(root);
        ASSERT_NE(image, nullptr);
        EXPECT_FLOAT_EQ(image->getSize().width, c.size.width);
        EXPECT_FLOAT_EQ(image->getSize().height, c.size.height);
        // The widget's own size and the node's content size are separate getters and have to
        // agree, also for an image that was not found.
        EXPECT_TRUE(image->getContentSize().equals(image->getSize()));
        if (c.log) {
            EXPECT_NE(log.find(c.log), std::string::npos) << log;
            // The line names the file and the widget.
            EXPECT_NE(log.find(std::string(c.label) + ".json: widget 'img' (ImageView)"), std::string::npos) << log;
        }
    }
}

TEST_F(GuiTest, SpriteFrameImageShowsItsFrame)
{
    Widget* root = load(layoutFile(imageView(", \"fileNameData\": { \"path\": \"icon.png\", \"resourceType\": 1 }")));
    ASSERT_NE(root, nullptr);
    auto rects = visibleFrameRects(root);
    // This is an ASSERT because the next line indexes the first element.
    ASSERT_EQ(rects.size(), 1u);
    // The rectangle is the frame's place within the sheet, which identifies the image without any
    // texture being loaded.
    EXPECT_TRUE(rects[0].equals(CCRect(0, 0, 40, 30)));
    EXPECT_EQ(root->getTag(), 7);
    EXPECT_STREQ(root->getName(), "img");
    EXPECT_FLOAT_EQ(root->getPositionX(), 10.f);
    EXPECT_FLOAT_EQ(root->getPositionY(), 20.f);
}

TEST_F(GuiTest, CommonOptionsAreApplied)
{
    // The values differ from the defaults and from one another, so a skipped option or a swapped X
    // and Y shows up. colorB is left out on purpose to test the default of a missing channel.
    std::string options = ", \"actiontag\": 33, \"scaleX\": 2, \"scaleY\": 0.5, \"rotation\": 30, \"visible\": false,"
                          " \"ZOrder\": 4, \"touchAble\": true, \"opacity\": 128, \"colorR\": 10, \"colorG\": 20,"
                          " \"flipX\": true, \"fileNameData\": { \"path\": \"icon.png\", \"resourceType\": 1 }";
    Widget* w = load(layoutFile(imageView(options)));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getActionTag(), 33);
    EXPECT_FLOAT_EQ(w->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(w->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(w->getRotation(), 30.f);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->getZOrder(), 4);
    EXPECT_TRUE(w->isTouchEnabled());
    EXPECT_EQ(w->getOpacity(), 128);
    EXPECT_EQ(w->getColor().r, 10);
    EXPECT_EQ(w->getColor().g, 20);
    EXPECT_EQ(w->getColor().b, 255); // absent channels are full
    EXPECT_TRUE(w->isFlipX());
    // The image sprite takes the widget's tint through cascading.
    auto* sprite = dynamic_cast<CCSprite*>(w->getVirtualRenderer());
    ASSERT_NE(sprite, nullptr);
    // A cascading node shows its own colour times its parent's, divided by 255. A white sprite
    // under red 10 shows 255 * 10 / 255 = 10; a sprite tinted with 10 as well would show 0.
    EXPECT_EQ(sprite->getDisplayedColor().r, 10);
    EXPECT_EQ(sprite->getDisplayedOpacity(), 128);
    EXPECT_TRUE(sprite->isFlipX());
}

TEST_F(GuiTest, OptionsOfWrongTypeAreLoggedAndDefaulted)
{
    testing::internal::CaptureStderr();
    // One sound value, the width of 100, stands among the bad ones to show that a bad key does not
    // stop the others from being read. The y value is valid JSON and fits a double, but lies far
    // beyond the float limit of about 3.4e38.
    Widget* w = load(
        layoutFile("{ \"classname\": \"Panel\", \"options\": { \"name\": \"root\", \"tag\": \"twelve\", \"x\": [1],"
                   " \"y\": -1e300, \"width\": 100, \"height\": \"wide\", \"visible\": \"no\" }, \"children\": {} }"));
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(w, nullptr);
    // Each bad option falls back to its default: tag and position to 0, visible to true. The text
    // "no" is not taken as false.
    EXPECT_EQ(w->getTag(), 0);
    EXPECT_FLOAT_EQ(w->getPositionX(), 0.f);
    EXPECT_FLOAT_EQ(w->getPositionY(), 0.f);
    EXPECT_FLOAT_EQ(w->getSize().width, 100.f);
    EXPECT_TRUE(w->isVisible());
    // Every bad key needs its own message, naming the key and the type or range problem. Children
    // given as an object are reported too, and the panel is still returned.
    for (const char* key : {"'tag' is a string", "'x' is an array", "'y' is out of the float range",
                            "'height' is a string", "'visible' is a string", "'children' is an object"}) {
        EXPECT_NE(log.find(key), std::string::npos) << key << "\n" << log;
    }
    EXPECT_NE(log.find("GUIReader: "), std::string::npos);
    EXPECT_NE(log.find("layout.json: widget 'root' (Panel)"), std::string::npos) << log;
}

TEST_F(GuiTest, BadFilesGiveNullWithALogLine)
{
    struct Case {
        const char* label;
        std::string content;
        const char* log;
    };
    const std::vector<Case> cases = {
        {"malformed", "{ \"version\": \"1.0.0.0\",\n \"widgetTree\": { \"classname\": ", "JSON error at line 2"},
        {"not an object", "[1, 2, 3]", "the top level is no JSON object"},
        {"no widget tree", "{ \"version\": \"1.0.0.0\", \"designWidth\": 10, \"designHeight\": 10 }", "no widgetTree"},
        {"widget tree of wrong type", "{ \"version\": \"1.0.0.0\", \"widgetTree\": 5 }", "'widgetTree' is a number"},
        {"empty file", "", "the file is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testing::internal::CaptureStderr();
        // The address difference gives the index of the case, so the files are bad_0.json to
        // bad_4.json. It works because c refers to the vector's own element; a copy in the loop
        // would break it.
        Widget* w = load(c.content, std::string("bad_") + std::to_string(&c - cases.data()) + ".json");
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(w, nullptr);
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        EXPECT_NE(log.find("bad_"), std::string::npos) << "names the file: " << log;
    }
    // A path that does not exist must be named in the log as well. The null path after it is held
    // to a null result alone.
    testing::internal::CaptureStderr();
    EXPECT_EQ(GUIReader::shareReader()->widgetFromJsonFile("no/such/layout.json"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no/such/layout.json"), std::string::npos);
    EXPECT_EQ(GUIReader::shareReader()->widgetFromJsonFile(nullptr), nullptr);
}

TEST_F(GuiTest, UnknownClassBecomesAPlainWidgetWithItsChildren)
{
    testing::internal::CaptureStderr();
    // The tree tests two kinds of unknown class: "FancyThing", which holds an image, and an object
    // with neither a classname nor a children key.
    Widget* root = load(layoutFile(
        panel("\"name\": \"root\", \"width\": 200, \"height\": 100",
              "{ \"classname\": \"FancyThing\", \"options\": { \"name\": \"fancy\", \"tag\": 5, \"x\": 30, \"y\": 40 },"
              "  \"children\": [ "
                  + imageView(", \"fileNameData\": { \"path\": \"icon.png\", \"resourceType\": 1 }")
                  + " ] },"
                    "{ \"options\": { \"name\": \"nameless\", \"tag\": 6 } }")));
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(root, nullptr);
    Widget* fancy = UIHelper::seekWidgetByTag(root, 5);
    ASSERT_NE(fancy, nullptr);
    EXPECT_EQ(std::string(fancy->getDescription()), "Widget");
    EXPECT_FLOAT_EQ(fancy->getPositionX(), 30.f);
    // The search starts at the replacement widget, not at the root, so it proves that the image
    // stayed below it and was not moved up.
    EXPECT_NE(UIHelper::seekWidgetByTag(fancy, 7), nullptr);
    EXPECT_NE(UIHelper::seekWidgetByTag(root, 6), nullptr);
    EXPECT_NE(log.find("unknown class 'FancyThing'"), std::string::npos) << log;
    // A missing classname is reported as an empty class name.
    EXPECT_NE(log.find("unknown class ''"), std::string::npos) << log;
}

TEST_F(GuiTest, VersionSelectsTheReadingRules)
{
    GUIReader* reader = GUIReader::shareReader();
    EXPECT_EQ(reader->getVersionInteger("1.0.0.0"), 1000);
    EXPECT_EQ(reader->getVersionInteger("1.2.0.1"), 1201);
    EXPECT_EQ(reader->getVersionInteger("0.2.4.0"), 240);
    EXPECT_EQ(reader->getVersionInteger("0.3.0.0"), 300);
    EXPECT_EQ(reader->getVersionInteger("1.0"), 0); // shorter than 7 characters
    // This text has the full 7 characters but no digits, and also gives 0.
    EXPECT_EQ(reader->getVersionInteger("x.y.z.w"), 0);
    EXPECT_EQ(reader->getVersionInteger(nullptr), 0);

    // The same percent options: applied by the 1.x rules, ignored by the oldest ones.
    const std::string tree = panel("\"name\": \"root\", \"width\": 200, \"height\": 100",
                                   "{ \"classname\": \"Panel\", \"options\": { \"name\": \"half\", \"tag\": 2,"
                                   " \"sizeType\": 1, \"sizePercentX\": 0.5, \"sizePercentY\": 0.5,"
                                   " \"width\": 10, \"height\": 10 }, \"children\": [] }");
    // version is raw JSON text with its own quotes, so that a bare null can be passed too.
    struct Case {
        const char* version;
        float width;
    };
    // Where the percent rules apply, the width is 0.5 * 200 = 100; elsewhere the literal width of
    // 10 stands. A null version falls under the oldest rules, and one beyond the known formats is
    // read by the newest.
    for (const Case& c :
         {Case {"\"1.2.0.1\"", 100.f}, Case {"\"0.2.4.0\"", 10.f}, Case {"null", 10.f}, Case {"\"9.9.9.9\"", 100.f}}) {
        SCOPED_TRACE(c.version);
        testing::internal::CaptureStderr();
        // The version is part of the file name, so each round parses its own document instead of
        // getting the kept one from the round before.
        Widget* root = load(layoutFile(tree, c.version), std::string("v") + c.version + ".json");
        testing::internal::GetCapturedStderr();
        ASSERT_NE(root, nullptr);
        Widget* half = UIHelper::seekWidgetByTag(root, 2);
        ASSERT_NE(half, nullptr);
        EXPECT_FLOAT_EQ(half->getSize().width, c.width);
    }
    // The loop throws its log away, so the warning about a newer format is checked on a separate
    // load under a new name.
    testing::internal::CaptureStderr();
    load(layoutFile(tree, "\"9.9.9.9\""), "newer.json");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("newer than the formats known"), std::string::npos);
}

TEST_F(GuiTest, OldFlatKeyFormat)
{
    // Oldest format: file names as flat keys, "useMergedTexture" for sprite frames, old class names.
    const std::string tree
        = "{ \"classname\": \"Panel\", \"options\": { \"name\": \"root\", \"width\": 300, \"height\": 200,"
          "   \"backGroundImage\": \"bar.png\", \"useMergedTexture\": true, \"colorType\": 1, \"bgColorR\": 9 },"
          " \"children\": ["
          "  { \"classname\": \"TextButton\", \"options\": { \"name\": \"play\", \"tag\": 6, \"x\": 150, \"y\": 60,"
          "      \"normal\": \"btn_n.png\", \"pressed\": \"btn_p.png\", \"disabled\": \"\", \"useMergedTexture\": true,"
          "      \"text\": \"Play\", \"fontSize\": 20 }, \"children\": [] },"
          "  { \"classname\": \"ImageView\", \"options\": { \"name\": \"logo\", \"tag\": 4, \"x\": 150, \"y\": 150,"
          "      \"fileName\": \"icon.png\", \"useMergedTexture\": true }, \"children\": [] },"
          "  { \"classname\": \"TextArea\", \"options\": { \"name\": \"caption\", \"tag\": 8, \"text\": \"Hi\" },"
          "    \"children\": [] },"
          "  { \"classname\": \"DragPanel\", \"options\": { \"name\": \"drag\", \"tag\": 9, \"width\": 50,"
          "      \"height\": 50, \"innerWidth\": 50, \"innerHeight\": 200 }, \"children\": [] } ] }";
    // Version 240 selects the flat-key rules. The old class names used in the tree have to arrive
    // as today's types: TextButton as Button, TextArea as Label and DragPanel as ScrollView.
    Widget* root = load(layoutFile(tree, "\"0.2.4.0\""), "MainPage.json");
    ASSERT_NE(root, nullptr);
    auto* layout = dynamic_cast<Layout*>(root);
    ASSERT_NE(layout, nullptr);
    // The size of 120 x 16 comes from the frame bar.png, which shows that useMergedTexture sent
    // the flat file name to the sprite sheet.
    EXPECT_TRUE(layout->getBackGroundImageTextureSize().equals(CCSize(120, 16)));
    EXPECT_EQ(layout->getBackGroundColorType(), LAYOUT_COLOR_SOLID);
    EXPECT_EQ(layout->getBackGroundColor().r, 9);

    auto* play = dynamic_cast<Button*>(root->getChildByTag(6));
    ASSERT_NE(play, nullptr);
    // The options give the button no size, so it takes 100 x 50 from its image. The empty
    // "disabled" name must not get in the way.
    EXPECT_TRUE(play->getSize().equals(CCSize(100, 50)));
    EXPECT_EQ(play->getTitleText(), "Play");
    EXPECT_FLOAT_EQ(play->getTitleFontSize(), 20.f);
    auto* logo = dynamic_cast<ImageView*>(root->getChildByTag(4));
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->getSize().equals(CCSize(40, 30)));
    EXPECT_NE(dynamic_cast<Label*>(root->getChildByTag(8)), nullptr);
    auto* drag = dynamic_cast<ScrollView*>(root->getChildByTag(9));
    ASSERT_NE(drag, nullptr);
    // The inner container is 200 high in a view of 50, so this value can't have come from the
    // widget's own height.
    EXPECT_FLOAT_EQ(drag->getInnerContainerSize().height, 200.f);
    // The editor's placeholders: position, z-order, scale read straight from the nodes.
    EXPECT_FLOAT_EQ(root->getChildByTag(6)->getPositionX(), 150.f);
}

TEST_F(GuiTest, DesignSizeAndMissingSheets)
{
    // The sheet list holds a file that does not exist and an entry that is no string. Neither may
    // stop the load, and the widget tree after them must still be built. The panel has no width or
    // height, which leaves its size to the design size.
    std::string json
        = "{ \"version\": \"1.0.0.0\", \"designWidth\": 960, \"designHeight\": 640,"
          " \"textures\": [\"missing.plist\", 3],"
          " \"widgetTree\": { \"classname\": \"Panel\", \"options\": { \"name\": \"root\" }, \"children\": [] } }";
    testing::internal::CaptureStderr();
    std::string path = write("ui/design.json", json);
    Widget* root = GUIReader::shareReader()->widgetFromJsonFile(path.c_str());
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(root, nullptr);
    // The design size is looked up by the path that was read; a path that was not read gives a
    // zero size.
    EXPECT_TRUE(GUIReader::shareReader()->getFileDesignSize(path.c_str()).equals(CCSize(960, 640)));
    EXPECT_TRUE(GUIReader::shareReader()->getFileDesignSize("other.json").equals(CCSizeZero));
    // A root panel without a size takes the design size.
    EXPECT_TRUE(root->getSize().equals(CCSize(960, 640)));
    // The key in the message carries the position in the list, so each bad entry can be told
    // apart.
    EXPECT_NE(log.find("design.json: key 'textures[0]': sprite sheet 'missing.plist' not found"), std::string::npos)
        << log;
    EXPECT_NE(log.find("'textures[1]' is no string"), std::string::npos) << log;
}

TEST_F(GuiTest, AFileIsParsedOnceAndEveryReadBuildsANewTree)
{
    // An empty children text becomes an empty array. The panel's name serves as the marker that
    // tells which content a tree was built from.
    std::string path = write("twice.json", layoutFile(panel("\"name\": \"first\", \"width\": 10, \"height\": 10", "")));
    Widget* a = GUIReader::shareReader()->widgetFromJsonFile(path.c_str());
    // A changed file is not read again: the kept document is used.
    write("twice.json", layoutFile(panel("\"name\": \"second\", \"width\": 10, \"height\": 10", "")));
    Widget* b = GUIReader::shareReader()->widgetFromJsonFile(path.c_str());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The document is shared between reads, but the widgets are not: a tree can have one parent,
    // so each read has to build its own.
    EXPECT_NE(a, b);
    EXPECT_STREQ(b->getName(), "first");
    // Purging drops the kept documents, so the next read of the same path sees the changed file.
    GUIReader::purge();
    Widget* c = GUIReader::shareReader()->widgetFromJsonFile(path.c_str());
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->getName(), "second");
}

TEST_F(GuiTest, CheckBoxReadsAllFiveImages)
{
    // Each entry starts with a comma, so it can only follow another option; the string below
    // therefore opens with the name and the tag.
    auto data = [](const char* key, const char* frame) {
        return std::string(", \"") + key + "\": { \"path\": \"" + frame + "\", \"resourceType\": 1 }";
    };
    std::string options = std::string("\"name\": \"box\", \"tag\": 3") + data("backGroundBoxData", "box.png")
        + data("backGroundBoxSelectedData", "box_sel.png") + data("frontCrossData", "cross.png")
        + data("backGroundBoxDisabledData", "box_off.png") + data("frontCrossDisabledData", "cross_off.png");
    Widget* w = load(layoutFile("{ \"classname\": \"CheckBox\", \"options\": { " + options + " }, \"children\": [] }"));
    auto* box = dynamic_cast<CheckBox*>(w);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->getSelectedState()); // never in the file
    EXPECT_TRUE(box->getSize().equals(CCSize(32, 32)));
    // The sheet rectangles differ for all four images, so a rectangle alone tells which image is
    // showing. Both disabled images lie in the row at y = 40.
    const CCRect boxRect(110, 0, 32, 32), crossRect(190, 0, 20, 20), boxOff(110, 40, 32, 32), crossOff(150, 40, 20, 20);
    auto rects = visibleFrameRects(box);
    // Unselected, the box shows its background and no cross.
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_TRUE(rects[0].equals(boxRect));

    box->setSelectedState(true);
    EXPECT_TRUE(box->getSelectedState());
    rects = visibleFrameRects(box);
    // Selecting adds the cross and keeps the normal background; the selected background image
    // plays no part in this state. The list order counts: background first, cross second.
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_TRUE(rects[0].equals(boxRect));
    EXPECT_TRUE(rects[1].equals(crossRect));

    // Disabled and selected: the two disabled images, the cross from its own entry.
    box->setBright(false);
    // The box was left selected above, so the cross must still be there, now with its disabled
    // image.
    rects = visibleFrameRects(box);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_TRUE(rects[0].equals(boxOff));
    EXPECT_TRUE(rects[1].equals(crossOff));
}

TEST_F(GuiTest, ButtonScale9SizeAndTitle)
{
    // The Scale9 size of 220 x 80 has to win over the 100 x 50 of the frame. The cap insets leave
    // borders of 10 on each side: 10 + 80 + 10 = 100 across and 10 + 30 + 10 = 50 up. The blue
    // text channel and touchAble are left out to test their defaults.
    std::string options
        = "\"name\": \"ok\", \"tag\": 11, \"scale9Enable\": true, \"scale9Width\": 220, \"scale9Height\": 80,"
          " \"capInsetsX\": 10, \"capInsetsY\": 10, \"capInsetsWidth\": 80, \"capInsetsHeight\": 30,"
          " \"normalData\": { \"path\": \"btn_n.png\", \"resourceType\": 1 },"
          " \"pressedData\": { \"path\": \"btn_p.png\", \"resourceType\": 1 },"
          " \"disabledData\": { \"path\": \"\", \"resourceType\": 1 },"
          " \"text\": \"OK\", \"fontSize\": 28, \"textColorR\": 1, \"textColorG\": 2";
    auto* button = dynamic_cast<Button*>(
        load(layoutFile("{ \"classname\": \"Button\", \"options\": { " + options + " }, \"children\": [] }")));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isScale9Enabled());
    EXPECT_TRUE(button->getSize().equals(CCSize(220, 80)));
    EXPECT_TRUE(button->getContentSize().equals(CCSize(220, 80)));
    // The renderer itself has to report the stretched size. Stretching by node scale would leave
    // its content size at 100 x 50 and distort the borders.
    EXPECT_TRUE(button->getVirtualRenderer()->getContentSize().equals(CCSize(220, 80)));
    EXPECT_EQ(button->getTitleText(), "OK");
    EXPECT_EQ(button->getTitleColor().r, 1);
    EXPECT_EQ(button->getTitleColor().g, 2);
    EXPECT_EQ(button->getTitleColor().b, 255);
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 28.f);
    // A plain button (no reader options) is touch-enabled; from a file only with touchAble.
    EXPECT_FALSE(button->isTouchEnabled());
    EXPECT_TRUE(Button::create()->isTouchEnabled());
}

TEST_F(GuiTest, LabelAtlasNeedsBothCharMapKeys)
{
    // The content is no image. The file just has to exist so that its path can be found; nothing
    // decodes it here.
    write("digits.png", "not read without GL");
    std::string common
        = "\"name\": \"n\", \"stringValue\": \"42\", \"itemWidth\": 10, \"itemHeight\": 12,"
          " \"startCharMap\": \"0\", \"charMapFileData\": { \"path\": \"digits.png\", \"resourceType\": 0 }";
    testing::internal::CaptureStderr();
    // With the data entry alone, the widget is still created, but its text stays empty and the
    // missing key is logged. The second load differs by that one key, so the key must be what
    // makes the text arrive.
    auto* onlyData = dynamic_cast<LabelAtlas*>(
        load(layoutFile("{ \"classname\": \"LabelAtlas\", \"options\": { " + common + " }, \"children\": [] }"),
             "atlas1.json"));
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(onlyData, nullptr);
    EXPECT_STREQ(onlyData->getStringValue(), "");
    EXPECT_NE(log.find("LabelAtlas needs key 'charMapFile'"), std::string::npos) << log;

    auto* both = dynamic_cast<LabelAtlas*>(load(layoutFile("{ \"classname\": \"LabelAtlas\", \"options\": { " + common
                                                           + ", \"charMapFile\": \"digits.png\" }, \"children\": [] }"),
                                                "atlas2.json"));
    ASSERT_NE(both, nullptr);
    EXPECT_STREQ(both->getStringValue(), "42");
}

TEST_F(GuiTest, PurgeCallsInShutdownOrder)
{
    // The load puts the readers to use first, so that the purges below have something to destroy.
    // The image has no file reference, which must not prevent a widget.
    ASSERT_NE(load(layoutFile(imageView(""))), nullptr);
    SceneReader::sharedSceneReader();
    // Obtained (made when absent) and then destroyed, as the game's shutdown does.
    ObjectFactory::getInstance()->destroyInstance();
    // The layout holds just an ImageView, so the purges for buttons, bars and text fields must
    // also work for readers this test has not used.
    SceneReader::purge();
    ActionManager::purge();
    GUIReader::purge();
    LabelReader::purge();
    ButtonReader::purge();
    ImageViewReader::purge();
    LoadingBarReader::purge();
    LayoutReader::purge();
    LabelBMFontReader::purge();
    WidgetReader::purge();
    TextFieldReader::purge();
    // Everything comes back on the next use.
    ASSERT_NE(load(layoutFile(imageView(", \"fileNameData\": { \"path\": \"icon.png\", \"resourceType\": 1 }")),
                   "again.json"),
              nullptr);
}
