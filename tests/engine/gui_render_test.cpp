// Layouts drawn headless and read back: backgrounds, images from files and sheets, Scale9,
// clipping, opacity, a widget moved under a plain node; and taps through a TouchGroup.
// Skipped where no offscreen GL context can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HeadlessFixture.h"
#include "director/CCDirector.h"
#include "gui_test_support.h"
#include "nodes/CCScene.h"
#include "platform/CCImage.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// The channels are int so that the differences taken in near can go below zero without wrapping.
struct Rgb {
    int r, g, b;
};
constexpr Rgb kGuiRed {255, 0, 0}, kGuiGreen {0, 255, 0}, kGuiBlue {0, 0, 255}, kGuiYellow {255, 255, 0};

// A test writes its files into the temp directory, shows a node, draws frames and then samples
// pixels by colour. The sampling works on a stored copy of the frame, so tests have to draw
// through drawFrames, which discards that copy.
class GuiRender : public HeadlessFixture {
protected:
    static constexpr int kSize = 256;

    // The surface matches the 256 x 256 design size of the layouts, so one layout point is one
    // pixel.
    HeadlessRunner::Options options() const override
    {
        HeadlessRunner::Options o;
        o.width = kSize;
        o.height = kSize;
        return o;
    }

    void SetUp() override
    {
        HeadlessFixture::SetUp();
        // A fatal failure in the base SetUp leaves that function alone, so it has to be checked
        // here before going on.
        if (HasFatalFailure()) return;
        // The readers' kept documents and the sprite frame cache outlive a test, so each test
        // begins by dropping them.
        gui_test::purgeReaders();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    }

    void TearDown() override
    {
        // The readers and cached frames go first, while the base fixture's environment is still
        // up.
        gui_test::purgeReaders();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        HeadlessFixture::TearDown();
    }

    // Missing parent directories are created. The stream is a temporary that closes at the end of
    // its statement, so the content is on disk before the path is returned.
    std::string write(const std::string& rel, const std::string& content)
    {
        std::filesystem::path p = std::filesystem::path(tempDir()) / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }

    // A PNG of w x h pixels, coloured by pixel (rows top-down).
    template <typename Paint>
    void writePng(const std::string& rel, int w, int h, Paint paint)
    {
        // The cast comes first so that the product is computed as size_t, not int.
        std::vector<unsigned char> rgba((size_t)w * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Rgb c = paint(x, y);
                unsigned char* p = &rgba[((size_t)y * w + x) * 4];
                p[0] = (unsigned char)c.r, p[1] = (unsigned char)c.g, p[2] = (unsigned char)c.b, p[3] = 255;
            }
        std::filesystem::path p = std::filesystem::path(tempDir()) / rel;
        std::filesystem::create_directories(p.parent_path());
        CCImage image;
        // The ASSERTs leave this function alone; a test that calls it goes on after a failure.
        ASSERT_TRUE(image.initWithRawData(rgba.data(), (int)rgba.size(), w, h));
        ASSERT_TRUE(image.saveToFile(p.string().c_str(), false));
    }

    // The images and the sheet used by the layouts, in <temp>/ui.
    void writeArt()
    {
        writePng("ui/img/red.png", 32, 32, [](int, int) { return kGuiRed; });
        // 12 x 12: a 4-pixel red frame around a green centre.
        writePng("ui/img/s9.png", 12, 12,
                 [](int x, int y) { return (x >= 4 && x < 8 && y >= 4 && y < 8) ? kGuiGreen : kGuiRed; });
        // The left half is green and the right half yellow, matching the two 32 x 64 frames
        // described in the plist.
        writePng("ui/sheet.png", 64, 64, [](int x, int) { return x < 32 ? kGuiGreen : kGuiYellow; });
        write("ui/sheet.plist",
              sprites_test::sheetPlist(2,
                                       sprites_test::frame2("green.png", "{{0,0},{32,64}}")
                                           + sprites_test::frame2("yellow.png", "{{32,0},{32,64}}"),
                                       "<key>textureFileName</key><string>sheet.png</string>"));
    }

    // Meant for the first scene of a test, since runWithScene expects no scene to be running yet.
    CCScene* show(CCNode* node)
    {
        CCScene* scene = CCScene::create();
        scene->addChild(node);
        CCDirector::sharedDirector()->runWithScene(scene);
        return scene;
    }

    // Colour at GL coordinates (y up) of the last frame.
    Rgb at(int x, int y)
    {
        // The frame is read back at the first sample after drawing, and later samples reuse it.
        // The checks are EXPECTs because an ASSERT can't be used in a function that returns a
        // value.
        if (m_frame.empty()) {
            int w = 0, h = 0;
            EXPECT_TRUE(runner().readFrame(m_frame, w, h));
            EXPECT_EQ(w, kSize);
            EXPECT_EQ(h, kSize);
        }
        // The stored rows run from the top, so y has to be flipped: y = 5 is row 256 - 1 - 5 =
        // 250.
        const unsigned char* p = &m_frame[((size_t)(kSize - 1 - y) * kSize + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Clearing the stored copy makes the next sample read the new picture. Calling runFrames
    // directly would leave later samples on the old one.
    void drawFrames(int n)
    {
        runFrames(n);
        m_frame.clear();
    }

    // The tolerance applies to each channel by itself, leaving room for blending and rounding. The
    // result object carries both colours into the failure message.
    static ::testing::AssertionResult near(Rgb got, Rgb want, int tolerance = 6)
    {
        if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance
            && std::abs(got.b - want.b) <= tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << "), want ("
                                             << want.r << "," << want.g << "," << want.b << ")";
    }

    // RGBA bytes of the last frame read, four per pixel; empty means that nothing has been read
    // since the last drawing.
    std::vector<unsigned char> m_frame;
};

// Panels are placed by their lower left corner and images by their centre. The image paths are
// relative to the layout's directory, and the green image comes from the sheet.
const char* kLayout = R"({ "version": "1.2.0.1", "designWidth": 256, "designHeight": 256,
  "textures": ["sheet.plist"], "texturesPng": ["sheet.png"],
  "widgetTree": { "classname": "Panel", "options": { "name": "root", "width": 256, "height": 256,
      "colorType": 1, "bgColorR": 0, "bgColorG": 0, "bgColorB": 255, "bgColorOpacity": 255 },
    "children": [
      { "classname": "Panel", "options": { "name": "grad", "x": 0, "y": 192, "width": 64, "height": 64,
          "colorType": 2, "bgStartColorR": 255, "bgStartColorG": 255, "bgStartColorB": 255,
          "bgEndColorR": 0, "bgEndColorG": 0, "bgEndColorB": 0, "vectorX": 0, "vectorY": -1,
          "bgColorOpacity": 255 }, "children": [] },
      { "classname": "ImageView", "options": { "name": "red", "tag": 2, "x": 100, "y": 100,
          "fileNameData": { "path": "img/red.png", "resourceType": 0 } }, "children": [] },
      { "classname": "ImageView", "options": { "name": "green", "tag": 3, "x": 200, "y": 40,
          "fileNameData": { "path": "green.png", "resourceType": 1 } }, "children": [] },
      { "classname": "Panel", "options": { "name": "clip", "x": 150, "y": 150, "width": 40, "height": 40,
          "clipAble": true }, "children": [
        { "classname": "ImageView", "options": { "name": "clipped", "x": 40, "y": 40,
            "fileNameData": { "path": "img/red.png", "resourceType": 0 } }, "children": [] } ] },
      { "classname": "ImageView", "options": { "name": "nine", "x": 160, "y": 230, "scale9Enable": true,
          "scale9Width": 120, "scale9Height": 40, "capInsetsX": 4, "capInsetsY": 4, "capInsetsWidth": 4,
          "capInsetsHeight": 4, "fileNameData": { "path": "img/s9.png", "resourceType": 0 } }, "children": [] },
      { "classname": "ImageView", "options": { "name": "dimmed", "x": 30, "y": 100, "opacity": 128,
          "fileNameData": { "path": "img/red.png", "resourceType": 0 } }, "children": [] } ] },
  "animation": { "actionlist": [] } })";

} // namespace

TEST_F(GuiRender, LayoutDrawsAsLaidOut)
{
    writeArt();
    std::string path = write("ui/layout.json", kLayout);
    Widget* root = GUIReader::shareReader()->widgetFromJsonFile(path.c_str());
    ASSERT_NE(root, nullptr);
    // Files beside the layout and the sheet from "textures".
    EXPECT_TRUE(static_cast<Widget*>(root->getChildByTag(2))->getSize().equals(CCSize(32, 32)));
    EXPECT_TRUE(static_cast<Widget*>(root->getChildByTag(3))->getSize().equals(CCSize(32, 64)));
    CCScene* scene = show(root);
    drawFrames(2);

    EXPECT_TRUE(near(at(5, 5), kGuiBlue));              // solid background
    // The gradient panel covers y 192 to 256 and its vector points down. The samples lie just
    // inside its ends, where the colour is already slightly mixed, hence the wider tolerance.
    EXPECT_TRUE(near(at(32, 254), {255, 255, 255}, 8)); // gradient: start at the top
    EXPECT_TRUE(near(at(32, 193), {0, 0, 0}, 8));       // end at the bottom
    EXPECT_TRUE(near(at(100, 100), kGuiRed));           // image file
    // The image reaches 16 pixels from its centre, up to x = 116.
    EXPECT_TRUE(near(at(117, 100), kGuiBlue));          // just outside its 32 x 32
    EXPECT_TRUE(near(at(200, 40), kGuiGreen));          // sheet frame
    // The frame is 64 high around y = 40 and so reaches up to 72.
    EXPECT_TRUE(near(at(200, 70), kGuiGreen));
    // The clipping panel covers 150 to 190 on both axes, and the image centred on its corner
    // covers 174 to 206. The point (180, 180) lies in both, while (200, 200) lies in the image
    // alone.
    EXPECT_TRUE(near(at(180, 180), kGuiRed));         // clipped image inside the panel
    EXPECT_TRUE(near(at(200, 200), kGuiBlue));        // and cut off outside it
    // At 120 x 40 around (160, 230), the image covers x 100 to 220 and y 210 to 250. Its borders
    // stay 4 wide, so x = 102 and y = 212 fall on red.
    EXPECT_TRUE(near(at(160, 230), kGuiGreen));       // Scale9: stretched centre
    EXPECT_TRUE(near(at(102, 230), kGuiRed));         // left border, 4 pixels wide
    EXPECT_TRUE(near(at(130, 230), kGuiGreen));       // (texels blend right at the seam)
    EXPECT_TRUE(near(at(160, 212), kGuiRed));         // bottom border
    // Opacity 128 over blue gives red 255 * 128 / 255 = 128 and leaves 255 - 128 = 127 of the
    // blue.
    EXPECT_TRUE(near(at(30, 100), {128, 0, 127}, 8)); // half opacity over blue

    // Taken out of the layout and put under a plain node elsewhere, the image still draws.
    auto* red = static_cast<Widget*>(root->getChildByTag(2));
    // Removal drops the parent's reference, so this one keeps the image alive until the holder has
    // taken its own. After that it can be released.
    red->retain();
    red->removeFromParentAndCleanup(false);
    CCNode* holder = CCNode::create();
    holder->setPosition(CCPoint(0, 0));
    scene->addChild(holder, 5);
    // The holder sits at the origin, so this is also the position on screen.
    red->setPosition(CCPoint(60, 150));
    holder->addChild(red);
    red->release();
    drawFrames(1);
    EXPECT_TRUE(near(at(60, 150), kGuiRed));
    // The old place shows the background again, so the image is drawn in its new place alone.
    EXPECT_TRUE(near(at(100, 100), kGuiBlue));
}

namespace {

// Counts the events widgets report.
class WidgetListener : public CCObject {
public:
    // The signature is fixed by the selector macros, which also require a class derived from
    // CCObject.
    void onTouch(CCObject* sender, TouchEventType type) { touches.push_back(type); }
    void onCheck(CCObject* sender, CheckBoxEventType type) { checks.push_back(type); }
    std::vector<TouchEventType> touches;
    std::vector<CheckBoxEventType> checks;
};

// Normal images are green and pressed ones yellow, so a pixel shows the button's state. "ghost" is
// visible and touchable itself; just its parent panel is hidden.
const char* kTouchLayout = R"({ "version": "1.2.0.1", "designWidth": 256, "designHeight": 256,
  "textures": ["sheet.plist"],
  "widgetTree": { "classname": "Panel", "options": { "name": "root", "width": 256, "height": 256 },
    "children": [
      { "classname": "Button", "options": { "name": "ok", "tag": 2, "x": 64, "y": 64, "touchAble": true,
          "normalData": { "path": "green.png", "resourceType": 1 },
          "pressedData": { "path": "yellow.png", "resourceType": 1 } }, "children": [] },
      { "classname": "CheckBox", "options": { "name": "box", "tag": 3, "x": 192, "y": 192, "touchAble": true,
          "backGroundBoxData": { "path": "green.png", "resourceType": 1 },
          "frontCrossData": { "path": "yellow.png", "resourceType": 1 } }, "children": [] },
      { "classname": "Panel", "options": { "name": "hidden", "visible": false, "width": 256, "height": 256 },
        "children": [
          { "classname": "Button", "options": { "name": "ghost", "tag": 4, "x": 192, "y": 64, "touchAble": true,
              "normalData": { "path": "green.png", "resourceType": 1 } }, "children": [] } ] } ] } })";

} // namespace

TEST_F(GuiRender, TouchGroupSendsTapsToWidgets)
{
    writeArt();
    Widget* root = GUIReader::shareReader()->widgetFromJsonFile(write("ui/touch.json", kTouchLayout).c_str());
    ASSERT_NE(root, nullptr);
    TouchGroup* group = TouchGroup::create();
    group->addWidget(root);
    show(group);
    // The listener is a local object, so touches may reach it only while this test body runs.
    WidgetListener listener;
    auto* button = static_cast<Button*>(root->getChildByTag(2));
    auto* box = static_cast<CheckBox*>(root->getChildByTag(3));
    // getChildByTag looks at direct children, and this button sits one level deeper, so it needs
    // the recursive search.
    auto* ghost = static_cast<Button*>(UIHelper::seekWidgetByTag(root, 4));
    button->addTouchEventListener(&listener, toucheventselector(WidgetListener::onTouch));
    ghost->addTouchEventListener(&listener, toucheventselector(WidgetListener::onTouch));
    box->addEventListenerCheckBox(&listener, checkboxselectedeventselector(WidgetListener::onCheck));
    EXPECT_EQ(group->getWidgetByTag(3), box);
    EXPECT_EQ(group->getWidgetByName("ok"), button);
    // runWithScene just queues the scene; the first frame makes it current, so the group is ready
    // before the first tap.
    drawFrames(1);

    // Tap coordinates are design points with y down.
    tap(64, kSize - 64);
    drawFrames(3);
    ASSERT_EQ(listener.touches.size(), 2u);
    EXPECT_EQ(listener.touches[0], TOUCH_EVENT_BEGAN);
    EXPECT_EQ(listener.touches[1], TOUCH_EVENT_ENDED);

    // Pressed, the button shows its pressed image.
    listener.touches.clear();
    // The finger stays down across the drawing, so the pressed image can be sampled.
    touchDown(64, kSize - 64);
    drawFrames(2);
    EXPECT_TRUE(near(at(64, 64), kGuiYellow));
    // The button ends at x = 80. Leaving it brings back the normal image while the finger is still
    // down.
    touchMove(150, kSize - 150); // off the button
    drawFrames(1);
    EXPECT_TRUE(near(at(64, 64), kGuiGreen));
    touchUp(150, kSize - 150);
    drawFrames(2);
    ASSERT_EQ(listener.touches.size(), 3u);
    EXPECT_EQ(listener.touches[1], TOUCH_EVENT_MOVED);
    // Lifting the finger outside the button ends the touch as canceled, not as ended.
    EXPECT_EQ(listener.touches[2], TOUCH_EVENT_CANCELED);

    // The check box toggles on each tap and reports the new state.
    tap(192, kSize - 192);
    drawFrames(3);
    EXPECT_TRUE(box->getSelectedState());
    tap(192, kSize - 192);
    drawFrames(3);
    EXPECT_FALSE(box->getSelectedState());
    ASSERT_EQ(listener.checks.size(), 2u);
    EXPECT_EQ(listener.checks[0], CHECKBOX_STATE_EVENT_SELECTED);
    EXPECT_EQ(listener.checks[1], CHECKBOX_STATE_EVENT_UNSELECTED);

    // Widgets under a hidden panel and disabled widgets take no touches.
    listener.touches.clear();
    // This tap lands on "ghost" alone, because the other two widgets lie elsewhere. Both buttons
    // report to the same list, so one check at the end covers the hidden and the disabled case.
    tap(192, kSize - 64);
    button->setEnabled(false);
    drawFrames(3);
    tap(64, kSize - 64);
    drawFrames(3);
    EXPECT_TRUE(listener.touches.empty());
}
