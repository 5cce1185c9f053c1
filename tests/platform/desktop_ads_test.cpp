// The desktop ad network's house ads: banner requests, the interstitial's life and the
// rewarded video's countdown, reward and dismissal, over the headless loop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/CCDictionary.h"
#include "base/CCString.h"
#include "director/CCDirector.h"
#include "engine/HeadlessFixture.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCScene.h"
#include "platform/CCEGLView.h"
#include "platform/CCFileUtils.h"
#include "platform/ads/DesktopAds.h"
#include "platform/ads/HouseAdOverlay.h"
#include "platform/video/FrameSource.h"
#include "platform/video/VideoOverlay.h"
#include "platform/video/VideoPlayer.h"

using namespace cocos2d;
using kitchen::DesktopAds;

namespace {

// The game's English texts from its language file, as the application's lookup gives them
// to the ad network (these tests do not link the game); a key without a text comes back.
std::string englishText(const char* key)
{
    static CCDictionary* texts = [] {
        CCDictionary* all = CCDictionary::createWithContentsOfFile("language/language.xml");
        if (all) all->retain();
        return all;
    }();
    auto* entry = texts ? dynamic_cast<CCDictionary*>(texts->objectForKey(std::string(key))) : nullptr;
    auto* text = entry ? dynamic_cast<CCString*>(entry->objectForKey(std::string("en"))) : nullptr;
    return text ? text->m_sString : std::string(key);
}

// A text of the game in one of its languages (the language file's codes: en, cn, tw, ...).
std::string gameText(const char* key, const char* language)
{
    static CCDictionary* texts = [] {
        CCDictionary* all = CCDictionary::createWithContentsOfFile("language/language.xml");
        if (all) all->retain();
        return all;
    }();
    auto* entry = texts ? dynamic_cast<CCDictionary*>(texts->objectForKey(std::string(key))) : nullptr;
    auto* text = entry ? dynamic_cast<CCString*>(entry->objectForKey(std::string(language))) : nullptr;
    return text ? text->m_sString : std::string(key);
}

// The countdown's text with its number put in.
std::string countdown(int seconds)
{
    std::string text = englishText("house_ad_video_countdown");
    size_t at = text.find("%d");
    return at == std::string::npos ? text : text.replace(at, 2, std::to_string(seconds));
}

// A made-up clip: 30 pictures a second for 6 s, each a shade of its own; counts its reads in
// `read` (the network drops the clip when it ends).
class ScriptedClip : public kitchen::FrameSource {
public:
    explicit ScriptedClip(int& reads) : read(reads) {}
    int width() const override { return 64; }
    int height() const override { return 36; }
    double frameRate() const override { return 30; }
    bool next(std::vector<uint8_t>& rgba, double& seconds) override
    {
        if (read >= 180) return false;
        rgba.assign((size_t)width() * height() * 4, 255);
        for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = (uint8_t)read;
        seconds = read++ / frameRate();
        return true;
    }
    int& read;
};

class EventLog : public kitchen::AdEvents {
public:
    void onBannerLoaded() override { names.push_back("bannerLoaded"); }
    void onBannerFailed() override { names.push_back("bannerFailed"); }
    void onInterstitialLoaded() override { names.push_back("interstitialLoaded"); }
    void onInterstitialFailed() override { names.push_back("interstitialFailed"); }
    void onInterstitialDismissed() override { names.push_back("interstitialDismissed"); }
    void onVideoLoaded() override { names.push_back("videoLoaded"); }
    void onVideoFailed() override { names.push_back("videoFailed"); }
    void onVideoDismissed() override { names.push_back("videoDismissed"); }
    void onVideoOpened() override { names.push_back("videoOpened"); }
    void onVideoRewarded(int amount) override { names.push_back("videoRewarded " + std::to_string(amount)); }
    std::vector<std::string> names;
};

class DesktopAdsTest : public HeadlessFixture {
protected:
    void SetUp() override
    {
        HeadlessFixture::SetUp();
        if (HasFatalFailure()) return;
        // The built content, for the language file the overlay's texts come from.
        const char* resources = std::getenv("KITCHEN_RESOURCES");
        ASSERT_TRUE(resources && std::filesystem::is_directory(resources))
            << "no built content at KITCHEN_RESOURCES (target content)";
        m_searchPaths = CCFileUtils::sharedFileUtils()->getSearchPaths();
        CCFileUtils::sharedFileUtils()->setSearchPaths({resources});
        m_pathsChanged = true;
        CCDirector::sharedDirector()->runWithScene(CCScene::create());
        runFrames(1);
    }
    void TearDown() override
    {
        m_ads.reset();
        if (m_pathsChanged) CCFileUtils::sharedFileUtils()->setSearchPaths(m_searchPaths);
        HeadlessFixture::TearDown();
    }

    DesktopAds& make(DesktopAds::Options options)
    {
        options.onVideoCoverStart = [this] { ++covers; };
        options.onVideoCoverEnd = [this] { --covers; };
        // The screenshots show the texts a player reads, not their keys.
        EXPECT_NE(englishText("house_ad_close"), "house_ad_close") << "the language file was not read";
        m_ads = std::make_unique<DesktopAds>(loop(), englishText, std::move(options));
        m_ads->setEvents(&log);
        return *m_ads;
    }
    static DesktopAds::Options allUnits()
    {
        DesktopAds::Options options;
        options.bannerUnit = "b";
        options.interstitialUnit = "i";
        options.videoUnit = "v";
        return options;
    }
    void seconds(double s) { runFrames(static_cast<unsigned long>(s * 60) + 1); }
    // With the game's red button for the close buttons.
    static DesktopAds::Options withButtonFace(DesktopAds::Options options)
    {
        options.buttonSheet = "sd/PublicRes.plist";
        options.closeButtonFrame = "btnRed_n.png";
        return options;
    }
    // Taps the close button of the ad on screen.
    void tapClose()
    {
        ASSERT_TRUE(m_ads->getOverlay() || m_ads->getClipOverlay());
        CCRect close = m_ads->getOverlay() ? m_ads->getOverlay()->closeRect() : m_ads->getClipOverlay()->closeRect();
        tap(close.getMidX(), CCDirector::sharedDirector()->getWinSize().height - close.getMidY());
        runFrames(2);
    }

    EventLog log;
    int covers = 0;
    std::unique_ptr<DesktopAds> m_ads;
    std::vector<std::string> m_searchPaths;
    bool m_pathsChanged = false;
};

TEST_F(DesktopAdsTest, ABannerIsRequestedAtStartAndAfterEveryHideOfAShownOne)
{
    DesktopAds& ads = make(allUnits());
    EXPECT_EQ(ads.getBannerRequests(), 1);
    seconds(1.5);
    EXPECT_FALSE(ads.isBannerShown());
    ads.hideBanner();
    EXPECT_EQ(ads.getBannerRequests(), 1) << "hiding a hidden banner asks for nothing";
    ads.showBanner();
    ASSERT_NE(ads.getBannerNode(), nullptr);
    EXPECT_TRUE(ads.getBannerNode()->isVisible());
    CCSize win = CCDirector::sharedDirector()->getWinSize();
    EXPECT_FLOAT_EQ(ads.getBannerNode()->getPositionX(), (win.width - DesktopAds::kBannerWidth) / 2);
    EXPECT_FLOAT_EQ(ads.getBannerNode()->getPositionY(), 0.f);
    ads.hideBanner();
    EXPECT_EQ(ads.getBannerRequests(), 2);
    EXPECT_EQ(ads.getBannerNode(), nullptr);
}

TEST_F(DesktopAdsTest, AnInterstitialPausesTheGameUntilClosedAndIsNotReadyAgainUntilReloaded)
{
    DesktopAds& ads = make(allUnits());
    EXPECT_FALSE(ads.isInterstitialReady());
    ads.showInterstitial(); // not ready: nothing
    EXPECT_EQ(ads.getOverlay(), nullptr);
    seconds(1.5);
    ASSERT_TRUE(ads.isInterstitialReady());
    ads.loadInterstitial(); // a ready, unshown one stays
    EXPECT_TRUE(ads.isInterstitialReady());

    ads.showInterstitial();
    ASSERT_NE(ads.getOverlay(), nullptr);
    EXPECT_TRUE(CCDirector::sharedDirector()->isPaused());
    EXPECT_FALSE(ads.isInterstitialReady());
    runFrames(1); // the overlay drawn before it is shot
    EXPECT_TRUE(screenshot("build/screens/ads_interstitial.png"));
    tapClose();
    EXPECT_EQ(ads.getOverlay(), nullptr);
    EXPECT_FALSE(CCDirector::sharedDirector()->isPaused());
    EXPECT_EQ(log.names.back(), "interstitialDismissed");

    ads.loadInterstitialWithDelay(10);
    seconds(10.5);
    EXPECT_FALSE(ads.isInterstitialReady()) << "the delayed load has just started";
    seconds(1.0);
    EXPECT_TRUE(ads.isInterstitialReady());
}

TEST_F(DesktopAdsTest, WithoutAnInterstitialUnitLoadsFailAFewTimesThenStop)
{
    DesktopAds::Options options = allUnits();
    options.interstitialUnit.clear();
    DesktopAds& ads = make(options);
    for (int i = 0; i < 6; ++i) {
        seconds(1.5);
        ads.loadInterstitial(); // the game asks again after each failure
    }
    int failures = 0;
    for (const std::string& name : log.names) failures += name == "interstitialFailed";
    EXPECT_EQ(failures, 3);
}

TEST_F(DesktopAdsTest, ARewardedVideoPaysOnceWhenItsCountdownEndsAndNothingWhenClosedEarly)
{
    DesktopAds& ads = make(allUnits());
    ads.playVideo(); // not ready yet
    EXPECT_EQ(log.names.back(), "videoDismissed");
    seconds(1.5);
    ASSERT_TRUE(ads.isVideoReady());

    ads.playVideo();
    ASSERT_NE(ads.getOverlay(), nullptr);
    EXPECT_EQ(log.names.back(), "videoOpened");
    EXPECT_EQ(covers, 1) << "the game is silenced";
    EXPECT_EQ(ads.getOverlay()->getCountdown(), countdown(5));
    seconds(2);
    EXPECT_EQ(ads.getOverlay()->getCountdown(), countdown(3));
    runFrames(1); // the overlay drawn before it is shot
    EXPECT_TRUE(screenshot("build/screens/ads_video.png"));
    tapClose();
    EXPECT_EQ(log.names.back(), "videoDismissed");
    EXPECT_EQ(covers, 0);
    EXPECT_FALSE(CCDirector::sharedDirector()->isPaused());
    for (const std::string& name : log.names) EXPECT_EQ(name.find("videoRewarded"), std::string::npos);

    // The next video was asked for at the close; this one is watched to the end.
    seconds(1.5);
    ASSERT_TRUE(ads.isVideoReady());
    log.names.clear();
    ads.playVideo();
    seconds(8);
    EXPECT_EQ(log.names, (std::vector<std::string> {"videoOpened", "videoRewarded 1"}));
    ASSERT_NE(ads.getOverlay(), nullptr) << "it waits for the player to close it";
    tapClose();
    EXPECT_EQ(log.names, (std::vector<std::string> {"videoOpened", "videoRewarded 1", "videoDismissed"}));
}

TEST_F(DesktopAdsTest, ARewardedVideoPlaysItsClipAtItsOwnPaceUnderTheCountdown)
{
    int reads = 0;
    DesktopAds::Options options = withButtonFace(allUnits());
    options.openVideoClip
        = [&reads]() -> std::unique_ptr<kitchen::FrameSource> { return std::make_unique<ScriptedClip>(reads); };
    DesktopAds& ads = make(std::move(options));
    seconds(1.5);
    ads.playVideo();
    ASSERT_NE(ads.getClipOverlay(), nullptr) << "the clip, not the poster";
    EXPECT_EQ(ads.getOverlay(), nullptr);
    EXPECT_TRUE(ads.getClipOverlay()->hasFrame());
    EXPECT_TRUE(ads.getClipOverlay()->hasCloseFace()) << "the close button wears the game's button";
    EXPECT_EQ(ads.getCountdown(), countdown(5));
    EXPECT_EQ(covers, 1);
    seconds(2);
    EXPECT_NEAR(ads.getClipSeconds(), 2.0, 1.5 / 30) << "30 pictures a second, in time with the clock";
    EXPECT_LE(reads, 62 + kitchen::VideoPlayer::kFramesAhead + 2) << "decoded only a few pictures ahead";
    EXPECT_EQ(ads.getCountdown(), countdown(3));
    runFrames(1);
    EXPECT_TRUE(screenshot("build/screens/ads_video_clip.png"));
    // The clip ends after 6 s and its last picture stays; the reward comes at 5 s.
    seconds(6);
    EXPECT_EQ(reads, 180);
    EXPECT_TRUE(ads.getClipOverlay()->hasFrame());
    EXPECT_EQ(log.names.back(), "videoRewarded 1");
    tapClose();
    EXPECT_EQ(log.names.back(), "videoDismissed");
    EXPECT_EQ(ads.getClipOverlay(), nullptr);
    EXPECT_EQ(covers, 0);
}

TEST_F(DesktopAdsTest, ThePostersCloseButtonWearsTheGameButton)
{
    DesktopAds& ads = make(withButtonFace(allUnits()));
    seconds(1.5);
    ads.showInterstitial();
    ASSERT_NE(ads.getOverlay(), nullptr);
    EXPECT_TRUE(ads.getOverlay()->hasCloseFace());
    tapClose();
    // A rewarded video without a clip to play shows the poster, with the same button.
    ads.playVideo();
    ASSERT_NE(ads.getOverlay(), nullptr);
    EXPECT_EQ(ads.getClipOverlay(), nullptr);
    EXPECT_TRUE(ads.getOverlay()->hasCloseFace());
    tapClose();
}

// The rewarded video's headline reads whole above the clip: at every screen class and in every
// language it stays on one line in the band above the picture, clear of the screen's top edge and
// of the picture (wrapped on two lines, it touched the top of the screen); on the poster (no clip
// to play) it stays on the poster, clear of its top edge.
TEST_F(DesktopAdsTest, TheHeadlineStaysClearOfTheScreensAndThePostersTop)
{
    CCEGLView* view = CCEGLView::sharedEGLView();
    const CCSize design = view->getDesignResolutionSize();
    struct Class {
        float width, height;
    };
    for (const Class& c : {Class {1280, 720}, Class {1024, 768}, Class {960, 640}}) {
        view->setDesignResolutionSize(c.width, c.height, kResolutionExactFit);
        for (const char* language : {"en", "cn", "tw", "fr", "it", "de", "es", "jp", "pt", "th"}) {
            SCOPED_TRACE(std::to_string((int)c.width) + "x" + std::to_string((int)c.height) + " " + language);
            const std::string headline = gameText("house_ad_headline", language);
            ASSERT_NE(headline, "house_ad_headline");
            auto titleOf = [&](CCNode* overlay) -> CCRect {
                for (CCObject* child : *overlay->getChildren())
                    if (auto* label = dynamic_cast<CCLabelTTF*>(child); label && headline == label->getString())
                        return CCRectApplyAffineTransform(label->boundingBox(), overlay->nodeToWorldTransform());
                ADD_FAILURE() << "no headline";
                return CCRect();
            };
            kitchen::VideoOverlay* clip = kitchen::VideoOverlay::create(
                headline, gameText("house_ad_close", language), [] {}, "");
            ASSERT_NE(clip, nullptr);
            CCRect title = titleOf(clip);
            EXPECT_LE(title.getMaxY(), c.height - 4.f) << "against the screen's top edge";
            EXPECT_GE(title.getMinY(), c.height - 90.f) << "down over the picture";
            EXPECT_LE(title.getMaxX(), clip->closeRect().getMinX()) << "under the close button";
            kitchen::HouseAdOverlay* poster = kitchen::HouseAdOverlay::create(
                {headline, gameText("house_ad_body", language), gameText("house_ad_close", language)}, [] {}, "");
            ASSERT_NE(poster, nullptr);
            title = titleOf(poster);
            const float posterTop = 0.85f * c.height;
            EXPECT_LE(title.getMaxY(), posterTop - 4.f) << "against the poster's top edge";
        }
    }
    view->setDesignResolutionSize(design.width, design.height, kResolutionExactFit);
}

} // namespace
