/*
 * Checks the arithmetic that fits a design resolution into a window: scale factors, viewport,
 * visible area, and the mapping of window points back to design points. MathView stubs out the
 * platform calls, so CCEGLViewProtocol runs with no window or GL context. The tests set a frame
 * size, a design size and a policy, then read the results; some go on to change the frame, the
 * zoom or the keep-aspect switch to see what is recomputed and what stays.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/CCEGLViewProtocol.h"

using namespace cocos2d;

namespace {

// The resolution math needs no GL context.
class MathView : public CCEGLViewProtocol {
public:
    void end() override {}
    bool isOpenGLReady() override { return false; }
    void swapBuffers() override {}
};

void expectViewRect(const CCRect& actual, const CCRect& expected, const char* name)
{
    // The sizes come from float products such as 640 * 1024 / 960, so they are compared with a
    // tolerance.
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3) << name;
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3) << name;
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3) << name;
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3) << name;
}

TEST(EGLViewResolutionTest, PoliciesGiveEngineScalesAndCentredViewports)
{
    struct Case {
        const char* name;
        CCSize frame, design;
        ResolutionPolicy policy;
        float scaleX, scaleY;
        CCRect viewport;
        // The design size after the policy has adjusted it, and the part of it that shows in the
        // window. They differ for no border, where the picture overflows.
        CCSize effectiveDesign, visibleSize;
        CCPoint visibleOrigin;
    };
    // The horizontal scale, 1.333; the vertical one is 720 / 640 = 1.125. Show all takes the
    // smaller, no border the larger, and exact fit uses both.
    const float s43 = 1280.f / 960.f;
    // Show all at 1.125 is 960 * 1.125 = 1080 wide, leaving bars of (1280 - 1080) / 2 = 100. No
    // border is 853.33 high, so its viewport starts at -66.67; 720 / 1.333 = 540 design units
    // show, from (640 - 540) / 2 = 50. Fixed height scales by 1200 / 640 = 1.875 and widens the
    // design to 1920 / 1.875 = 1024. Fixed width scales by 2 and cuts the height to 600.
    const std::vector<Case> cases = {
        {"show all, pillarbox",
         {1280, 720},
         {960, 640},
         kResolutionShowAll,
         1.125f,
         1.125f,
         CCRect(100, 0, 1080, 720),
         {960, 640},
         {960, 640},
         {0, 0}},
        {"show all, letterbox",
         {1024, 768},
         {960, 640},
         kResolutionShowAll,
         1024.f / 960,
         1024.f / 960,
         CCRect(0, (768 - 640 * 1024.f / 960) / 2, 1024, 640 * 1024.f / 960),
         {960, 640},
         {960, 640},
         {0, 0}},
        {"no border",
         {1280, 720},
         {960, 640},
         kResolutionNoBorder,
         s43,
         s43,
         CCRect(0, (720 - 640 * s43) / 2, 1280, 640 * s43),
         {960, 640},
         {960, 540},
         {0, 50}},
        {"exact fit",
         {1280, 720},
         {960, 640},
         kResolutionExactFit,
         s43,
         1.125f,
         CCRect(0, 0, 1280, 720),
         {960, 640},
         {960, 640},
         {0, 0}},
        {"fixed height",
         {1920, 1200},
         {960, 640},
         kResolutionFixedHeight,
         1.875f,
         1.875f,
         CCRect(0, 0, 1920, 1200),
         {1024, 640},
         {1024, 640},
         {0, 0}},
        {"fixed width",
         {1920, 1200},
         {960, 640},
         kResolutionFixedWidth,
         2.f,
         2.f,
         CCRect(0, 0, 1920, 1200),
         {960, 600},
         {960, 600},
         {0, 0}},
        {"same size",
         {960, 640},
         {960, 640},
         kResolutionShowAll,
         1.f,
         1.f,
         CCRect(0, 0, 960, 640),
         {960, 640},
         {960, 640},
         {0, 0}},
    };
    for (const Case& c : cases) {
        MathView view;
        view.setFrameSize(c.frame.width, c.frame.height);
        view.setDesignResolutionSize(c.design.width, c.design.height, c.policy);
        EXPECT_NEAR(view.getScaleX(), c.scaleX, 1e-4) << c.name;
        EXPECT_NEAR(view.getScaleY(), c.scaleY, 1e-4) << c.name;
        expectViewRect(view.getViewPortRect(), c.viewport, c.name);
        EXPECT_EQ(view.getDesignResolutionSize(), c.effectiveDesign) << c.name;
        EXPECT_NEAR(view.getVisibleSize().width, c.visibleSize.width, 1e-3) << c.name;
        EXPECT_NEAR(view.getVisibleSize().height, c.visibleSize.height, 1e-3) << c.name;
        EXPECT_NEAR(view.getVisibleOrigin().x, c.visibleOrigin.x, 1e-3) << c.name;
        EXPECT_NEAR(view.getVisibleOrigin().y, c.visibleOrigin.y, 1e-3) << c.name;
        EXPECT_EQ(view.getResolutionPolicy(), c.policy) << c.name;
    }
}

TEST(EGLViewResolutionTest, WindowPointsMapIntoTheDesignArea)
{
    struct Case {
        const char* name;
        ResolutionPolicy policy;
        float zoom;
        // Window points are divided by the zoom, moved by the viewport origin, then divided by the
        // scale. At zoom 0.5, x = 50 becomes 100, the left edge of the picture, so 0. At zoom 2,
        // 1280 becomes 640 and (640 - 100) / 1.125 = 480. Points in a bar are not clamped: x = 50
        // at zoom 1 gives -44.4.
        CCPoint window, view;
    };
    // Frame 1280x720, design 960x640.
    const std::vector<Case> cases = {
        {"show all: left edge of the picture", kResolutionShowAll, 1.f, {100, 0}, {0, 0}},
        {"show all: far corner", kResolutionShowAll, 1.f, {1180, 720}, {960, 640}},
        {"show all: centre", kResolutionShowAll, 1.f, {640, 360}, {480, 320}},
        {"show all: in the black bar", kResolutionShowAll, 1.f, {50, 10}, {-50 / 1.125f, 10 / 1.125f}},
        {"no border: top-left of the window", kResolutionNoBorder, 1.f, {0, 0}, {0, 50}},
        {"exact fit", kResolutionExactFit, 1.f, {1280, 360}, {960, 320}},
        {"half-size window", kResolutionShowAll, 0.5f, {50, 0}, {0, 0}},
        {"double-size window", kResolutionShowAll, 2.f, {1280, 720}, {480, 320}},
    };
    for (const Case& c : cases) {
        MathView view;
        view.setFrameSize(1280, 720);
        view.setFrameZoomFactor(c.zoom);
        view.setDesignResolutionSize(960, 640, c.policy);
        CCPoint p = view.convertWindowToView(c.window.x, c.window.y);
        EXPECT_NEAR(p.x, c.view.x, 1e-3) << c.name;
        EXPECT_NEAR(p.y, c.view.y, 1e-3) << c.name;
    }
}

TEST(EGLViewResolutionTest, FrameChangesKeepTheDesignAndBadInputIsIgnored)
{
    MathView view;
    view.setFrameSize(800, 480);
    // Until a design is set, the frame size serves as the design, at scale 1.
    EXPECT_EQ(view.getDesignResolutionSize(), CCSize(800, 480));
    EXPECT_EQ(view.getViewPortRect(), CCRect(0, 0, 800, 480));
    EXPECT_EQ(view.getScaleX(), 1.f);

    view.setDesignResolutionSize(960, 640, kResolutionFixedHeight);
    EXPECT_EQ(view.getDesignResolutionSize(), CCSize(1067, 640)); // ceil(800 / 0.75)
    // The requested design (not the widened one) is applied to the new frame.
    view.setFrameSize(1920, 1200);
    EXPECT_EQ(view.getDesignResolutionSize(), CCSize(1024, 640));
    EXPECT_FLOAT_EQ(view.getScaleX(), 1.875f);

    // A zero side or an unknown policy rejects the whole call: the design and policy set earlier
    // both stay.
    view.setDesignResolutionSize(0, 640, kResolutionShowAll);
    view.setDesignResolutionSize(960, 640, kResolutionUnKnown);
    EXPECT_EQ(view.getDesignResolutionSize(), CCSize(1024, 640));
    EXPECT_EQ(view.getResolutionPolicy(), kResolutionFixedHeight);

    // Screenshot code swaps the scale pair temporarily; the viewport stays.
    CCRect viewport = view.getViewPortRect();
    view.setScaleFactors(1.f, 1.f);
    EXPECT_EQ(view.getScaleX(), 1.f);
    EXPECT_EQ(view.getScaleY(), 1.f);
    EXPECT_EQ(view.getViewPortRect(), viewport);
    // The pair is taken or refused as one: the zero x also keeps the valid y of 2 out.
    view.setScaleFactors(0.f, 2.f);
    EXPECT_EQ(view.getScaleY(), 1.f);
    // The swap has to be undone by hand. Touch mapping uses the current scale, so 1920 maps to
    // 1024 again only with 1.875 back in place.
    view.setScaleFactors(1.875f, 1.875f);
    EXPECT_FLOAT_EQ(view.convertWindowToView(1920, 1200).x, 1024.f);

    // Zero is refused and the zoom stays 1, since the window mapping divides by it.
    view.setFrameZoomFactor(0.f);
    EXPECT_EQ(view.getFrameZoomFactor(), 1.f);
}

TEST(EGLViewResolutionTest, KeepAspectBarsAResizedWindowAndMapsTouchesThroughTheBars)
{
    struct Case {
        const char* name;
        CCSize frame;
        CCRect viewport;
        // At 1920x1080 the smaller scale is 1080 / 768 = 1.40625, so the picture is 1440 wide with
        // bars of (1920 - 1440) / 2 = 240. At 800x1000 it is 800 / 1024 = 0.78125, giving a height
        // of 600 and bars of 200; the point y = 500 maps to (500 - 200) / 0.78125 = 384.
        CCPoint window, view; // a window point and where it lands in the design
    };
    // Design 1024x768 (4:3), exact fit, keep-aspect on.
    const std::vector<Case> cases = {
        {"launch size: no bars", {1024, 768}, CCRect(0, 0, 1024, 768), {1024, 768}, {1024, 768}},
        {"wide window: pillarbox", {1920, 1080}, CCRect(240, 0, 1440, 1080), {240, 0}, {0, 0}},
        {"wide window: far corner", {1920, 1080}, CCRect(240, 0, 1440, 1080), {1680, 1080}, {1024, 768}},
        {"tall window: letterbox", {800, 1000}, CCRect(0, 200, 800, 600), {400, 500}, {512, 384}},
        {"tall window: top-left of the picture", {800, 1000}, CCRect(0, 200, 800, 600), {0, 200}, {0, 0}},
        {"in the left bar: outside the design", {1920, 1080}, CCRect(240, 0, 1440, 1080), {120, 540}, {-120 / 1.40625f, 384}},
    };
    for (const Case& c : cases) {
        MathView view;
        view.setFrameSize(1024, 768);
        view.setDesignResolutionSize(1024, 768, kResolutionExactFit);
        view.setKeepAspect(true);
        // The frame changes after the design and the switch are set, as when a user resizes the
        // window, so the bars must come from this call.
        view.setFrameSize(c.frame.width, c.frame.height);
        expectViewRect(view.getViewPortRect(), c.viewport, c.name);
        // A plain exact fit would scale the two axes apart at 1920x1080, by 1.875 and 1.40625;
        // equal factors show that the aspect is kept.
        EXPECT_FLOAT_EQ(view.getScaleX(), view.getScaleY()) << c.name;
        EXPECT_EQ(view.getVisibleSize(), CCSize(1024, 768)) << c.name;
        CCPoint p = view.convertWindowToView(c.window.x, c.window.y);
        EXPECT_NEAR(p.x, c.view.x, 1e-3) << c.name;
        EXPECT_NEAR(p.y, c.view.y, 1e-3) << c.name;
    }

    // Switching it off stretches again (the plain exact fit); on applies at once.
    MathView view;
    view.setFrameSize(1920, 1080);
    view.setDesignResolutionSize(1024, 768, kResolutionExactFit);
    expectViewRect(view.getViewPortRect(), CCRect(0, 0, 1920, 1080), "stretched");
    // No frame or design call follows, so the setter itself has to recompute the viewport, both
    // here and when it is switched off.
    view.setKeepAspect(true);
    expectViewRect(view.getViewPortRect(), CCRect(240, 0, 1440, 1080), "kept");
    view.setKeepAspect(false);
    expectViewRect(view.getViewPortRect(), CCRect(0, 0, 1920, 1080), "stretched again");
}

} // namespace
