// The replay's status line, with the game's look, at the narrowest screen class: under the
// picture beside the result and the action (or in a row of its own over them when it is long),
// on the board's paper clear of its frame, readable, and no word left alone on its last line, for
// every status it shows there in every language.
#include "map_test_support.h"

#include <cmath>
#include <vector>

#include "../core/core_test_support.h"
#include "app/AppController.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "label/CCFontFace.h"
#include "label/CCLabelTTF.h"
#include "platform/CCEGLView.h"
#include "platform/CCFileUtils.h"
#include "platform/video/VideoOverlay.h"

using namespace cocos2d;

namespace {

constexpr int kNarrowWidth = 960;
constexpr int kNarrowHeight = 640;
// The smallest x-height (pixels) that reads at a glance.
constexpr float kLeastXHeight = 9.f;

class VideoOverlayStatus : public MapFixture {
protected:
    HeadlessRunner::Options options() const override
    {
        HeadlessRunner::Options o;
        o.width = kNarrowWidth;
        o.height = kNarrowHeight;
        return o;
    }

    void SetUp() override
    {
        MapFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::vector<std::string> paths;
        for (const char* name : {"960x640", "960x640/publish", "sd", "sd/uiPanels"})
            paths.push_back(m_resources + "/" + name);
        CCFileUtils::sharedFileUtils()->setSearchPaths(paths);
        CCEGLView::sharedEGLView()->setDesignResolutionSize((float)kNarrowWidth, (float)kNarrowHeight,
                                                            kResolutionExactFit);
        CCSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
        CCTextureCache::purgeSharedTextureCache();
        loadSheets();
    }

    void TearDown() override
    {
        restoreDeviceLanguages();
        forgetLanguageCaches();
        MapFixture::TearDown();
    }
};

float xHeightOf(CCLabelTTF* label)
{
    for (const CCTextLine& line : label->getTextLayout().lines())
        if (!line.glyphs.empty()) return line.glyphs.front().face->xHeight() * std::abs(label->getScaleY());
    return 0.f;
}

// Before, the status was wrapped to the room beside the result at its full size and shrunk to the
// band's height: four narrow lines in small letters ("Melde dich / an, um Videos / ..."), its
// last line on the board's frame; a long failure ("Du hast schon so viele Videos, ...") came out
// with an x-height of 5 to 7 px.
TEST_F(VideoOverlayStatus, TheStatusUnderAReplayReadsOnThePaperClearOfThePictureAndTheAction)
{
    struct Status {
        const char* key;
        const char* action;
    };
    const Status statuses[] = {
        {"video_community_offline", "Login"},          {"video_login_expired", "Login"},
        {"video_upload_failed", "video_upload"},       {"video_upload_too_large", "video_upload"},
        {"video_upload_quota", "video_upload"},        {"video_upload_refused", "video_upload"},
        {"video_service_unreachable", "video_upload"}, {"video_recording_missing", "video_upload"},
    };
    const std::vector<uint8_t> picture(64 * 36 * 3, 90);
    for (const char* tag : {"en", "zh-Hans", "zh-Hant", "fr", "it", "de", "es", "ja", "pt", "th"}) {
        setDeviceLanguages({tag});
        forgetLanguageCaches();
        for (const Status& status : statuses) {
            SCOPED_TRACE(std::string(tag) + " " + status.key);
            kitchen::VideoOverlay* view = kitchen::VideoOverlay::create(
                getLocalizedString("video_replay_title"), getLocalizedString("video_close"), [] {}, "btnRed_n.png",
                AppController::videoLook());
            ASSERT_NE(view, nullptr);
            view->setFrame(picture.data(), 64, 36);
            view->setResult(getLocalizedString("gEnd_score"), 1045, 2);
            view->setAction(getLocalizedString(status.action), kitchen::VideoOverlay::Action::Go, [] {});
            view->setStatus(getLocalizedString(status.key));
            CCLabelTTF* label = view->statusLabel();
            ASSERT_NE(label, nullptr);
            ASSERT_STREQ(label->getString(), getLocalizedString(status.key));

            const CCRect text = PKLabelFit::roomFor(label);
            CCRect paper = PKLabelFit::boardRoom(view->boardRect().size);
            paper.origin = ccpAdd(paper.origin, ccp(view->boardRect().getMidX(), view->boardRect().getMidY()));
            EXPECT_GE(text.getMinY(), paper.getMinY() - 0.01f) << "on the board's frame";
            EXPECT_LE(text.getMaxY(), view->pictureRect().getMinY() + 0.01f) << "into the picture";
            EXPECT_FALSE(text.intersectsRect(view->getAction()->rect)) << "into the action";
            EXPECT_GE(xHeightOf(label), kLeastXHeight) << "too small to read";
            EXPECT_FALSE(label->getTextLayout().leavesAWordAlone()) << "a word alone on the last line";
        }
    }
}

// The replay's picture keeps its size whatever status comes under it: a refusal too long for the
// room beside the result took a row of its own and the picture shrank as it came (German,
// "Der Server kann Uploads gerade nicht prüfen. ..."), and grew back as it went.
TEST_F(VideoOverlayStatus, TheReplaysPictureKeepsItsSizeAsStatusesComeAndGo)
{
    const std::vector<uint8_t> picture(64 * 36 * 3, 90);
    for (const char* tag : {"en", "zh-Hans", "zh-Hant", "fr", "it", "de", "es", "ja", "pt", "th"}) {
        setDeviceLanguages({tag});
        forgetLanguageCaches();
        SCOPED_TRACE(tag);
        kitchen::VideoOverlay* view = kitchen::VideoOverlay::create(
            getLocalizedString("video_replay_title"), getLocalizedString("video_close"), [] {}, "btnRed_n.png",
            AppController::videoLook());
        ASSERT_NE(view, nullptr);
        // As the replay opens: its result and its upload, then its first frame.
        view->setResult(getLocalizedString("gEnd_score"), 98, 2);
        view->setAction(getLocalizedString("video_upload"), kitchen::VideoOverlay::Action::Go, [] {});
        view->setFrame(picture.data(), 64, 36);
        const CCRect first = view->pictureRect();
        ASSERT_GT(first.size.width, 0.f);
        for (const char* key : {"video_upload_refused", "video_service_unreachable", "video_upload_quota", ""}) {
            view->setStatus(*key ? getLocalizedString(key) : "");
            view->setAction(getLocalizedString(*key ? "video_upload" : "video_uploading"),
                            kitchen::VideoOverlay::Action::Idle, nullptr);
            EXPECT_TRUE(view->pictureRect().equals(first)) << (*key ? key : "no status");
        }
    }
}

} // namespace
