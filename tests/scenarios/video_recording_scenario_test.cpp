// The demo level played headless from its start to its win by the automatic player while the
// desktop recorder records it: the recording is a WebM file that decodes back to the
// expected number of frames, whose first and last frames are the screen at the moments
// they were captured, with the level's metadata beside it, which the last frame shows (the
// score and the stars on the score bar), and a thumbnail.

#include "campaign_support.h"

#if KITCHEN_HAVE_FFMPEG

#include <chrono>
#include <cmath>
#include <thread>
#include <fstream>
#include <sstream>

#include "../core/core_test_support.h"
#include "core/PKGameUtils.h"
#include "core/PKLocalization.h"
#include "online/CVPlayRecorder.h"
#include "platform/video/RecordingLibrary.h"
#include "platform/video/VideoOverlay.h"
#include "platform/video/ffmpeg/FfmpegVideoClient.h"
#include "platform/video/ffmpeg/VideoDecoder.h"
#include "ui/PKGameControl.h"
#include "ui/PKScoreBar.h"
#include "support/LogCapture.h"

using namespace cocos2d;

namespace {

constexpr uint32_t kRecordingSeed = 3;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// The screen halved by 2x2 averages, as the recording is.
Picture halve(const std::vector<uint8_t>& rgba, int w, int h)
{
    Picture out;
    out.width = w / 2;
    out.height = h / 2;
    out.rgba.resize((size_t)out.width * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                auto at = [&](int sx, int sy) { return (int)rgba[((size_t)sy * w + sx) * 4 + c]; };
                int sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
                out.rgba[((size_t)y * out.width + x) * 4 + c] = (uint8_t)(sum / 4);
            }
    return out;
}

// Mean absolute difference of the colour channels.
double difference(const Picture& a, const std::vector<uint8_t>& b)
{
    if (a.rgba.size() != b.size() || b.empty()) return 255.0;
    double total = 0;
    size_t n = 0;
    for (size_t i = 0; i < b.size(); i += 4)
        for (int c = 0; c < 3; ++c, ++n) total += std::abs((int)a.rgba[i + c] - (int)b[i + c]);
    return total / (double)n;
}

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class VideoRecordingScenario : public CampaignLevelTest {
protected:
    void SetUp() override
    {
        CampaignLevelTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(kitchen::FfmpegVideoClient::isAvailable()) << "this FFmpeg has no VP8 encoder (libavcodec with libvpx)";
        kitchen::FfmpegVideoClient::Options options;
        options.documents = tempDir() + "/Documents";
        options.waitForEncoder = true; // a virtual clock, as the headless game runs
        // The game's own texts, as the application gives them (else the overlay shows keys).
        options.texts = [](const char* key) { return std::string(getLocalizedString(key)); };
        options.buttonSheet = "PublicRes.plist";
        options.closeButtonFrame = "btnRed_n.png";
        auto client = std::make_unique<kitchen::FfmpegVideoClient>(loop(), options);
        m_client = client.get();
        kitchen::VideoClient::setShared(std::move(client));
        CVPlayRecorder::purge();
        CVPlayRecorder::getInstance()->setParentViewController(nullptr);
        runFrames(2);
        ASSERT_TRUE(CVPlayRecorder::getInstance()->isReady());
    }
    void TearDown() override
    {
        loop().onFrameDrawn = nullptr;
        CVPlayRecorder::purge();
        kitchen::VideoClient::setShared(nullptr);
        CampaignLevelTest::TearDown();
    }

    // Runs frames until the recording has stopped and its file is there (the encoder finishes
    // on its own thread, in real time); two minutes only bound a hang.
    void waitForTheRecording()
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while ((CVPlayRecorder::getInstance()->isRecording() || m_client->isRecording()
                || m_client->lastRecording().empty())
               && std::chrono::steady_clock::now() < deadline) {
            runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    kitchen::FfmpegVideoClient* m_client = nullptr;
};

TEST_F(VideoRecordingScenario, ADemoLevelIsRecordedFromItsStartToItsWin)
{
    // A level played and recorded as it should be gives the player nothing to act on.
    kitchen_test::LogCapture log;
    PKSeededRandomSource random(kRecordingSeed);
    SharedRandom scope(&random);
    std::srand(kRecordingSeed);
    // The map's demo level, shortened, its first customers early: the test stays quick. The
    // second star is near, so the last customer's coins still fly to the score bar when the
    // level ends.
    PKLevelData* record = PKLevelDatabase::getInstance()->getLevelData(0, PKDataManager::kMapMain);
    ASSERT_NE(nullptr, record);
    ASSERT_EQ(PKLevelData::kTypeDemo, record->type);
    record->total = 6; // seconds
    record->parseFirstArrival("0.5,1");
    record->starScores = {10, 20, 1000};
    // The screen at the recorder's first and latest captures, what the score bar showed at the
    // latest, and the frames it recorded.
    Picture first, last;
    unsigned int lastShownScore = 0;
    int lastLitStars = -1;
    PKGamingScene* screen = nullptr;
    unsigned long recordingFrames = 0;
    loop().onFrameDrawn = [&](unsigned long frame) {
        if (m_client->isRecording() && !m_client->isPaused()) ++recordingFrames;
        if (m_client->lastCaptureFrame() != frame) return;
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(runner().readFrame(rgba, w, h));
        (m_client->firstCaptureFrame() == frame ? first : last) = halve(rgba, w, h);
        if (m_client->firstCaptureFrame() == frame) last = first;
        auto* hud = screen ? dynamic_cast<PKGameControl*>(screen->getGamingMode()->getHud()) : nullptr;
        if (PKScoreBar* bar = hud ? hud->getScoreBar() : nullptr) {
            lastShownScore = bar->getShownScore();
            lastLitStars = bar->getNextStarIndex();
        }
    };
    screen = enterLevel(PKDataManager::kMapMain, 0, record);
    ASSERT_NE(nullptr, screen);

    AutoPlayer player = playerFor(screen, kRecordingSeed);
    for (int frame = 0; frame < 60 * 120 && player.levelEnd() == AutoPlayer::LevelEnd::None; frame += 4) {
        runFrames(4);
        player.step();
    }
    ASSERT_EQ(AutoPlayer::LevelEnd::Won, player.levelEnd());
    waitForTheRecording();
    loop().onFrameDrawn = nullptr;
    const std::string video = m_client->lastRecording();
    ASSERT_FALSE(video.empty());
    ASSERT_FALSE(CVPlayRecorder::getInstance()->isRecording());
    EXPECT_EQ(0, m_client->droppedFrames());
    EXPECT_TRUE(log.has(SDL_LOG_PRIORITY_INFO, "video: recorded " + video));
    EXPECT_EQ(log.atLeast(SDL_LOG_PRIORITY_WARN), std::vector<std::string> {});

    kitchen::VideoDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.open(video, error)) << error;
    EXPECT_EQ(640, decoder.width());
    EXPECT_EQ(360, decoder.height());
    std::vector<uint8_t> frame, firstDecoded, lastDecoded;
    double seconds = 0;
    int frames = 0;
    while (decoder.next(frame, seconds)) {
        if (frames++ == 0) firstDecoded = frame;
        lastDecoded = frame;
    }
    double expected = recordingFrames / 2.0;
    EXPECT_NEAR(frames, expected, expected * 0.1) << recordingFrames << " game frames recorded";
    // VP8 at its real-time settings: a few levels of 255 on average.
    EXPECT_LT(difference(first, firstDecoded), 10.0);
    EXPECT_LT(difference(last, lastDecoded), 10.0);

    std::string meta = readText(kitchen::RecordingLibrary::metadataPath(video));
    int score = screen->getGamingMode()->getScore();
    int stars = score >= 20 ? 2 : 1;
    for (std::string part : {std::string("\"gamename\":\"Kitchen\""), std::string("\"level\":0"),
                             "\"score\":" + std::to_string(score), "\"star\":" + std::to_string(stars)})
        EXPECT_NE(std::string::npos, meta.find(part)) << meta;
    // The video ends on what it is filed under.
    EXPECT_EQ((unsigned)score, lastShownScore) << "the last frame shows another score than the metadata";
    EXPECT_EQ(stars, lastLitStars) << "the last frame shows other stars than the metadata";

    CCImage* thumbnail = new CCImage();
    EXPECT_TRUE(thumbnail->initWithImageFile(kitchen::RecordingLibrary::thumbnailPath(video).c_str()));
    EXPECT_EQ(640, thumbnail->getWidth());
    EXPECT_EQ(360, thumbnail->getHeight());
    thumbnail->release();
}

TEST_F(VideoRecordingScenario, TheReplayCoversThePausedSilencedGameUntilItCloses)
{
    CVPlayRecorder* recorder = CVPlayRecorder::getInstance();
    ASSERT_TRUE(recorder->startRecording());
    runFrames(40);
    recorder->stopRecording();
    waitForTheRecording();
    ASSERT_FALSE(m_client->lastRecording().empty());

    PKGameSound* sound = PKGameSound::getInstance();
    sound->setMusicOn(true);
    sound->setSoundOn(false);
    CCDirector* director = CCDirector::sharedDirector();
    ASSERT_FALSE(director->isPaused());
    recorder->playVideo(nullptr);
    kitchen::VideoOverlay* overlay = m_client->getOverlay();
    ASSERT_NE(nullptr, overlay);
    EXPECT_TRUE(director->isPaused());
    EXPECT_FALSE(sound->isMusicOn());
    EXPECT_FALSE(sound->isSoundOn());
    runFrames(30);
    EXPECT_GE(m_client->playedFrames(), 10) << "the replay runs while the director is paused";
    EXPECT_TRUE(overlay->hasFrame());
    EXPECT_EQ(std::string(getLocalizedString("video_close")), overlay->getButtons().at(0).text);
    EXPECT_NE("video_close", overlay->getButtons().at(0).text) << "the language file was not read";
    EXPECT_TRUE(overlay->hasCloseFace()) << "the close button wears the game's red button";
    EXPECT_TRUE(screenshot(screenPath("video_replay.png")));

    // The close button, as a finger taps it (design points, y down).
    cocos2d::CCRect close = overlay->closeRect();
    tap(close.getMidX(), CCDirector::sharedDirector()->getWinSize().height - close.getMidY());
    runFrames(2);
    EXPECT_EQ(nullptr, m_client->getOverlay());
    EXPECT_FALSE(director->isPaused());
    EXPECT_TRUE(sound->isMusicOn());
    EXPECT_FALSE(sound->isSoundOn());

    // The same view in German: its own texts, on the same buttons.
    setDeviceLanguages({"de-DE"});
    resetGameUtilsCachesForTesting();
    purgeLocalizedStrings();
    recorder->playVideo(nullptr);
    overlay = m_client->getOverlay();
    ASSERT_NE(nullptr, overlay);
    runFrames(30);
    EXPECT_EQ("Schließen", overlay->getButtons().at(0).text);
    EXPECT_TRUE(screenshot(screenPath("video_replay_de.png")));
    close = overlay->closeRect();
    tap(close.getMidX(), CCDirector::sharedDirector()->getWinSize().height - close.getMidY());
    runFrames(2);
    EXPECT_EQ(nullptr, m_client->getOverlay());
    restoreDeviceLanguages();
    resetGameUtilsCachesForTesting();
    purgeLocalizedStrings();
}

TEST_F(VideoRecordingScenario, AReplayAskedForWhileItsRecordingIsWrittenPlaysThatRecording)
{
    CVPlayRecorder* recorder = CVPlayRecorder::getInstance();
    ASSERT_TRUE(recorder->startRecording());
    runFrames(40);
    recorder->stopRecording();
    // The win dialog's replay, tapped at once: the file is not there yet.
    recorder->playVideo(nullptr);
    ASSERT_NE(nullptr, m_client->getOverlay());
    waitForTheRecording();
    ASSERT_FALSE(m_client->lastRecording().empty());
    runFrames(30);
    EXPECT_GE(m_client->playedFrames(), 10) << "the recording did not play once written";
    tap(m_client->getOverlay()->closeRect().getMidX(),
        CCDirector::sharedDirector()->getWinSize().height - m_client->getOverlay()->closeRect().getMidY());
    runFrames(2);
    EXPECT_EQ(nullptr, m_client->getOverlay());
}

} // namespace

#endif
