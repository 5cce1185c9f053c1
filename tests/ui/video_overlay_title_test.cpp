// The replay's and the community's title on its ribbon, with the game's look: as large in Thai (a
// tall script, its marks stacked over and under the letters) as in the other languages, and on
// the ribbon's band.
#include "map_test_support.h"

#include <cmath>
#include <vector>

#include "../core/core_test_support.h"
#include "app/AppController.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "label/CCLabelTTF.h"
#include "platform/video/VideoOverlay.h"

using namespace cocos2d;

namespace {

class VideoOverlayTitle : public MapFixture {
protected:
    void TearDown() override
    {
        restoreDeviceLanguages();
        forgetLanguageCaches();
        MapFixture::TearDown();
    }
};

// How big a title's letters look: a letter without ascender or mark (x, Thai ko kai) in the
// title's style, at the size the title is shown.
float letterHeight(CCLabelTTF* title, bool thai)
{
    CCLabelTTF* probe = PKLabelFactory::createTitleLabel(thai ? "\xE0\xB8\x81" : "x", title->getFontSize());
    return probe->getLetterBox().size.height * std::abs(title->getScaleY());
}

// Before, the Thai titles were shrunk to the band's height by their marks: their letters came out
// at two thirds of the English ones'.
TEST_F(VideoOverlayTitle, ThaiTitlesAreAsLargeAsTheOthersOnTheirBand)
{
    for (const char* key : {"video_community_title", "video_replay_title"}) {
        float heights[2] = {0, 0};
        for (int thai = 0; thai < 2; ++thai) {
            setDeviceLanguages({thai ? "th" : "en"});
            forgetLanguageCaches();
            const std::string name = std::string(key) + (thai ? " (th)" : " (en)");
            kitchen::VideoOverlay* view = kitchen::VideoOverlay::create(
                getLocalizedString(key), getLocalizedString("video_close"), [] {}, "btnRed_n.png",
                AppController::videoLook());
            ASSERT_NE(view, nullptr) << name;
            CCLabelTTF* title = view->titleLabel();
            ASSERT_NE(title, nullptr) << name;
            ASSERT_NE(view->titleRibbon(), nullptr) << name;
            heights[thai] = letterHeight(title, thai);
            // On the band, and the board's contents under the ribbon.
            const CCRect band = PKLabelFit::ribbonBand(view->titleRibbon());
            const CCRect ink = PKLabelFit::inkIn(title);
            EXPECT_TRUE(band.containsPoint(ink.origin) && band.containsPoint(ccp(ink.getMaxX(), ink.getMaxY())))
                << name;
            const CCRect ribbon = view->titleRibbon()->boundingBox();
            EXPECT_LE(ribbon.getMaxY(), CCDirector::sharedDirector()->getWinSize().height) << name;
        }
        EXPECT_GE(heights[1], 0.9f * heights[0])
            << key << ": Thai letters " << heights[1] << " high against English " << heights[0];
    }
}

} // namespace
