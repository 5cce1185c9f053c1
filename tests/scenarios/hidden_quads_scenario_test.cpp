// Leaving out quads hidden under later opaque ones must not change a pixel: whole screens of
// the game (the map under its title panel, the map scrolled from part to part, a dialog over
// the map, a busy play screen) are drawn offscreen and on screen (director frames, which also
// leave out what the frame before found hidden) with hidden quads left out and with every
// quad drawn, and compared byte for byte; the area drawn shows that quads were left out.
#include "scenarios/scenario_launch_support.h"

#include <string>
#include <vector>

#include "base/CCString.h"
#include "core/PKBaseButton.h"
#include "core/PKButtonLayer.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "platform/CCEGLView.h"
#include "platform/CCImage.h"
#include "renderer/CCQuadBatcher.h"
#include "support/CCScreenshot.h"
#include "ui/level/PKStartDialog.h"
#include "ui/map/PKMap.h"
#include "ui/map/PKMapScene.h"

using namespace cocos2d;

namespace {

class HiddenQuadsScenario : public ScenarioLaunchTest {
protected:
    HiddenQuadsScenario() : ScenarioLaunchTest("hidden_") {}

    void TearDown() override
    {
        CCQuadBatcher::setOcclusionEnabled(true);
        CCQuadBatcher::setAreaCounting(false);
        ScenarioLaunchTest::TearDown();
    }

    struct Frame {
        std::string pixels;
        double screens = 0;
    };

    static Frame capture(bool occlusion)
    {
        CCQuadBatcher::setOcclusionEnabled(occlusion);
        CCQuadBatcher::setAreaCounting(true);
        Frame frame;
        if (CCImage* image = CCScreenshot::captureImage(CCDirector::sharedDirector()->getRunningScene(), 1280, 720)) {
            frame.pixels.assign((const char*)image->getData(), (size_t)image->getDataLen());
            image->release();
        }
        frame.screens = CCQuadBatcher::takeDrawnArea();
        CCQuadBatcher::setAreaCounting(false);
        CCQuadBatcher::setOcclusionEnabled(true);
        return frame;
    }

    // The running scene drawn both ways; returns the screens drawn (all, with hidden ones out).
    std::pair<double, double> expectSameFrame(const std::string& what)
    {
        SCOPED_TRACE(what);
        Frame all = capture(false);
        Frame culled = capture(true);
        EXPECT_EQ(all.pixels.size(), (size_t)1280 * 720 * 4);
        EXPECT_TRUE(all.pixels == culled.pixels) << what << ": leaving out hidden quads changed the frame";
        EXPECT_LE(culled.screens, all.screens + 1e-6);
        return {all.screens, culled.screens};
    }

    // Director frames of a paused game (the same picture each time): every quad drawn, then
    // with hidden ones left out, twice (the second foretold by the first). Returns the screens
    // drawn (all, the second culled frame).
    std::pair<double, double> expectSameOnScreen(const std::string& what)
    {
        SCOPED_TRACE(what + " on screen");
        CCDirector* director = CCDirector::sharedDirector();
        director->pause();
        auto frame = [&](bool occlusion, double& screens) {
            CCQuadBatcher::setOcclusionEnabled(occlusion);
            CCQuadBatcher::setAreaCounting(true);
            runFrames(1);
            screens = CCQuadBatcher::takeDrawnArea();
            CCQuadBatcher::setAreaCounting(false);
            std::vector<uint8_t> rgba;
            EXPECT_TRUE(director->getOpenGLView()->readPixels(0, 0, 1280, 720, rgba));
            return rgba;
        };
        double all = 0, first = 0, second = 0;
        std::vector<uint8_t> everything = frame(false, all);
        EXPECT_TRUE(frame(true, first) == everything) << what;
        EXPECT_TRUE(frame(true, second) == everything) << what;
        EXPECT_LE(second, first + 1e-6);
        CCQuadBatcher::setOcclusionEnabled(true);
        director->resume();
        return {all, second};
    }

    static PKStartDialog* startDialogOf(PKMapScene* scene)
    {
        for (unsigned int i = 0; scene && i < scene->getChildrenCount(); ++i) {
            if (auto* dialog = dynamic_cast<PKStartDialog*>(scene->getChildren()->objectAtIndex(i))) return dialog;
        }
        return nullptr;
    }
};

TEST_F(HiddenQuadsScenario, TheMapUnderItsTitlePanelWhileScrollingAndUnderADialog)
{
    prepareProfile(5);
    PKMapScene* scene = launchToMap(true);
    ASSERT_NE(scene, nullptr);
    // The title panel's full-screen picture hides the map under it.
    auto [all, culled] = expectSameFrame("title panel over the map");
    EXPECT_LT(culled, all - 0.5);
    auto [allOnScreen, culledOnScreen] = expectSameOnScreen("title panel over the map");
    // The map under the panel, clipping nodes between them or not.
    EXPECT_LT(culledOnScreen, allOnScreen - 0.9);

    ASSERT_TRUE(leaveTitlePanel(scene));
    runFrames(40);
    PKMap* map = scene->getMap();
    ASSERT_NE(map, nullptr);
    expectSameFrame("map");
    // Steps that put part edges on screen at odd offsets, down to the bottom of the map.
    const float top = map->lowerLimit() + 200.f;
    for (float y : {top, top + 333.5f, top + 1024.f, top + 1700.25f, -2500.f, -700.f, 0.f}) {
        map->scrollTo(ccp(0, y));
        runFrames(2);
        expectSameFrame("map scrolled to " + std::to_string(y));
        expectSameOnScreen("map scrolled to " + std::to_string(y));
    }
    shoot("map");

    CCNotificationCenter::sharedNotificationCenter()->postNotification("MapEvent_tapLevel", CCInteger::create(3));
    runFrames(60);
    PKStartDialog* dialog = startDialogOf(scene);
    ASSERT_NE(dialog, nullptr);
    expectSameFrame("level book over the map");
    expectSameOnScreen("level book over the map");
    shoot("book");

    auto* play = dynamic_cast<PKBaseButton*>(dialog->getPageButtons()->getChildByTag(PKStartDialog::kTagPlay));
    ASSERT_NE(play, nullptr);
    play->onClicked();
    ASSERT_TRUE(runUntil([] { return runningPlayScreen() != nullptr; }));
    runFrames(240);
    expectSameFrame("level 3");
    expectSameOnScreen("level 3");
    shoot("level3");
}

} // namespace
