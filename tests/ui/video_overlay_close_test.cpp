// The gameplay-video overlay's close button wears the game's red button face, and its
// caption ("video_close") sits on it legibly in every language of the game.
#include "map_test_support.h"

#include "../core/core_test_support.h"
#include "core/PKGameUtils.h"
#include "core/PKLocalization.h"
#include "label/CCLabelTTF.h"
#include "platform/video/VideoOverlay.h"

using namespace cocos2d;

namespace {

using VideoOverlayCloseTest = MapFixture;

TEST_F(VideoOverlayCloseTest, TheCaptionFitsTheRedButtonInEveryLanguage)
{
    for (const char* tag : {"en", "zh-Hans", "zh-Hant", "fr", "it", "de", "es", "ja", "pt", "th"}) {
        SCOPED_TRACE(tag);
        setDeviceLanguages({tag});
        resetGameUtilsCachesForTesting();
        purgeLocalizedStrings();
        std::string caption = getLocalizedString("video_close");
        ASSERT_NE("video_close", caption);
        kitchen::VideoOverlay* overlay = kitchen::VideoOverlay::create("title", caption, [] {}, "btnRed_n.png");
        ASSERT_NE(nullptr, overlay);
        EXPECT_TRUE(overlay->hasCloseFace());
        CCRect button = overlay->closeRect();
        CCLabelTTF* label = overlay->closeCaption();
        ASSERT_NE(nullptr, label);
        EXPECT_EQ(caption, label->getString());
        // Wholly on the face, with a margin, and not shrunk past easy reading.
        CCSize shown(label->getContentSize().width * label->getScaleX(),
                     label->getContentSize().height * label->getScaleY());
        EXPECT_LE(shown.width, button.size.width * 0.86f);
        EXPECT_LE(shown.height, button.size.height);
        EXPECT_GE(label->getScale(), 0.8f);
        // Inside the visible window's top-right corner.
        CCSize win = CCDirector::sharedDirector()->getWinSize();
        EXPECT_LE(button.getMaxX(), win.width);
        EXPECT_LE(button.getMaxY(), win.height);
    }
    restoreDeviceLanguages();
    resetGameUtilsCachesForTesting();
    purgeLocalizedStrings();
}

} // namespace
