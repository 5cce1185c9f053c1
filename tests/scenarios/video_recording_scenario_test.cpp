// The demo level played headless from its start to its win by the automatic player while the
// desktop recorder records it: the recording is a WebM file that decodes back to the
// expected number of frames, whose first and last frames are the screen at the moments
// they were captured, with the level's metadata beside it, which the last frame shows (the
// score and the stars on the score bar), and a thumbnail.

#include "campaign_support.h"

#if KITCHEN_HAVE_FFMPEG

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

#include "../core/core_test_support.h"
#include "core/PKDrawnBox.h"
#include "core/PKGameUtils.h"
#include "core/PKLocalization.h"
#include "gameplay/PKGamingModeFixedTime.h"
#include "online/CVPlayRecorder.h"
#include "platform/video/RecordingLibrary.h"
#include "platform/video/VideoOverlay.h"
#include "platform/video/ffmpeg/FfmpegVideoClient.h"
#include "platform/video/ffmpeg/VideoDecoder.h"
#include "support/LogCapture.h"
#include "ui/PKGameControl.h"
#include "ui/PKScoreBar.h"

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

// The demo level, shortened, played by the automatic player to its win while it is recorded:
// the recording, decoded, and what the screen and the score bar showed at its first and last
// captures.
struct RecordedWin {
    std::string video;
    Picture first, last;
    CCRect scoreBar; // in the halved picture, y down
    unsigned int lastShownScore = 0;
    int lastLitStars = -1;
    unsigned long recordingFrames = 0;
    int finalScore = 0;
    std::vector<uint8_t> firstDecoded, lastDecoded;
    int decodedFrames = 0;
    // Seconds into the recording: of its last frame, and of the last capture (the screen as the
    // recording stopped).
    double lastDecodedSeconds = 0;
    double lastCaptureSeconds = 0;
};

// Mean absolute difference of the colour channels inside a box of both pictures.
double differenceIn(const Picture& a, const std::vector<uint8_t>& b, const CCRect& box)
{
    if (a.rgba.size() != b.size() || b.empty()) return 255.0;
    double total = 0;
    size_t n = 0;
    const int x0 = std::max(0, (int)box.getMinX()), x1 = std::min(a.width, (int)box.getMaxX());
    const int y0 = std::max(0, (int)box.getMinY()), y1 = std::min(a.height, (int)box.getMaxY());
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 3; ++c, ++n) {
                const size_t i = ((size_t)y * a.width + x) * 4 + c;
                total += std::abs((int)a.rgba[i] - (int)b[i]);
            }
    return n ? total / (double)n : 255.0;
}

class VideoRecordingScenario : public CampaignLevelTest {
protected:
    void SetUp() override
    {
        CampaignLevelTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(kitchen::FfmpegVideoClient::isAvailable())
            << "this FFmpeg has no VP8 encoder (libavcodec with libvpx)";
        installRecorder(true, 4);
    }

    // The recorder: on a virtual clock it waits for its encoder, as the headless game runs; in
    // a window it does not (a frame the encoder has no room for is dropped), with queue
    // frames waiting for the encoder at most.
    void installRecorder(bool waitForEncoder, int queue)
    {
        kitchen::FfmpegVideoClient::Options options;
        options.documents = tempDir() + "/Documents";
        options.waitForEncoder = waitForEncoder;
        options.encoderQueue = queue;
        // Once the level's clock has run out, the encoder's worker stays on each frame as a busy
        // machine's would: up to three seconds, or until the recording has ended.
        options.beforeEncoding = [this] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (m_slowEncoder && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        };
        // The game's own texts, as the application gives them (else the overlay shows keys).
        options.texts = [](const char* key) { return std::string(getLocalizedString(key)); };
        options.buttonSheet = "PublicRes.plist";
        options.closeButtonFrame = "btnRed_n.png";
        CVPlayRecorder::purge();
        kitchen::VideoClient::setShared(nullptr);
        auto client = std::make_unique<kitchen::FfmpegVideoClient>(loop(), options);
        m_client = client.get();
        kitchen::VideoClient::setShared(std::move(client));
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

    void recordTheDemoWin(RecordedWin& won)
    {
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
        PKGamingScene* screen = nullptr;
        auto scoreBar = [&screen]() -> PKScoreBar* {
            auto* hud = screen ? dynamic_cast<PKGameControl*>(screen->getGamingMode()->getHud()) : nullptr;
            return hud ? hud->getScoreBar() : nullptr;
        };
        loop().onFrameDrawn = [&](unsigned long frame) {
            if (m_client->isRecording() && !m_client->isPaused()) ++won.recordingFrames;
            if (m_client->lastCaptureFrame() != frame) return;
            std::vector<uint8_t> rgba;
            int w = 0, h = 0;
            ASSERT_TRUE(runner().readFrame(rgba, w, h));
            (m_client->firstCaptureFrame() == frame ? won.first : won.last) = halve(rgba, w, h);
            if (m_client->firstCaptureFrame() == frame) won.last = won.first;
            if (PKScoreBar* bar = scoreBar()) {
                won.lastShownScore = bar->getShownScore();
                won.lastLitStars = bar->getNextStarIndex();
                const CCRect box = getDrawnWorldBox(bar);
                won.scoreBar
                    = CCRect(box.getMinX() / 2, (h - box.getMaxY()) / 2, box.size.width / 2, box.size.height / 2);
            }
        };
        screen = enterLevel(PKDataManager::kMapMain, 0, record);
        ASSERT_NE(nullptr, screen);
        AutoPlayer player = playerFor(screen, kRecordingSeed);
        auto* timed = dynamic_cast<PKGamingModeFixedTime*>(screen->getGamingMode());
        ASSERT_NE(nullptr, timed);
        auto slowAtTheEnd = [&](int) {
            if (m_slowAtTheEnd && timed->getElapsedTime() >= (float)timed->getTimeLimit()) m_slowEncoder = true;
        };
        playUntilLevelEnd(player, 120, {.afterStep = slowAtTheEnd});
        ASSERT_EQ(AutoPlayer::LevelEnd::Won, player.levelEnd());
        waitForTheRecording();
        m_slowEncoder = false;
        loop().onFrameDrawn = nullptr;
        won.video = m_client->lastRecording();
        ASSERT_FALSE(won.video.empty());
        ASSERT_FALSE(CVPlayRecorder::getInstance()->isRecording());
        won.finalScore = screen->getGamingMode()->getScore();
        kitchen::VideoDecoder decoder;
        std::string error;
        ASSERT_TRUE(decoder.open(won.video, error)) << error;
        std::vector<uint8_t> frame;
        double seconds = 0;
        while (decoder.next(frame, seconds)) {
            if (won.decodedFrames++ == 0) won.firstDecoded = frame;
            won.lastDecoded = frame;
            won.lastDecodedSeconds = seconds;
        }
        // A headless frame is a sixtieth of a second of the game's virtual clock.
        won.lastCaptureSeconds = (double)(m_client->lastCaptureFrame() - m_client->firstCaptureFrame()) / 60.0;
    }

    kitchen::FfmpegVideoClient* m_client = nullptr;
    // The encoder is slow (see installRecorder) while this holds.
    std::atomic<bool> m_slowEncoder {false};
    bool m_slowAtTheEnd = false;
};

TEST_F(VideoRecordingScenario, ADemoLevelIsRecordedFromItsStartToItsWin)
{
    // A level played and recorded as it should be gives the player nothing to act on.
    kitchen_test::LogCapture log;
    RecordedWin won;
    recordTheDemoWin(won);
    if (HasFatalFailure()) return;
    EXPECT_EQ(0, m_client->droppedFrames());
    EXPECT_TRUE(log.has(SDL_LOG_PRIORITY_INFO, "video: recorded " + won.video));
    EXPECT_EQ(log.atLeast(SDL_LOG_PRIORITY_WARN), std::vector<std::string> {});
    double expected = won.recordingFrames / 2.0;
    EXPECT_NEAR(won.decodedFrames, expected, expected * 0.1) << won.recordingFrames << " game frames recorded";
    // VP8 at its real-time settings: a few levels of 255 on average.
    EXPECT_LT(difference(won.first, won.firstDecoded), 10.0);
    EXPECT_LT(difference(won.last, won.lastDecoded), 10.0);

    std::string meta = readText(kitchen::RecordingLibrary::metadataPath(won.video));
    int stars = won.finalScore >= 20 ? 2 : 1;
    for (std::string part : {std::string("\"gamename\":\"Kitchen\""), std::string("\"level\":0"),
                             "\"score\":" + std::to_string(won.finalScore), "\"star\":" + std::to_string(stars)})
        EXPECT_NE(std::string::npos, meta.find(part)) << meta;
    // The video ends on what it is filed under.
    EXPECT_EQ((unsigned)won.finalScore, won.lastShownScore) << "the last frame shows another score than the metadata";
    EXPECT_EQ(stars, won.lastLitStars) << "the last frame shows other stars than the metadata";

    CCImage* thumbnail = new CCImage();
    EXPECT_TRUE(thumbnail->initWithImageFile(kitchen::RecordingLibrary::thumbnailPath(won.video).c_str()));
    EXPECT_EQ(640, thumbnail->getWidth());
    EXPECT_EQ(360, thumbnail->getHeight());
    thumbnail->release();
}

// Recorded as a window records (no waiting for the encoder, which here keeps a single frame
// waiting, so that most frames find it busy and are dropped): the recording still ends on the
// settled score. Before, the frame drawn after the win was dropped like any other when the
// encoder was busy, and the replay ended on the score the coins still flying had left (70
// where the win board said 81).
TEST_F(VideoRecordingScenario, TheRecordingEndsOnTheSettledScoreWhenTheEncoderIsBusy)
{
    installRecorder(false, 1);
    m_slowAtTheEnd = true;
    RecordedWin won;
    recordTheDemoWin(won);
    if (HasFatalFailure()) return;
    EXPECT_GT(m_client->droppedFrames(), 0) << "the encoder was never busy: the test shows nothing";
    EXPECT_EQ((unsigned)won.finalScore, won.lastShownScore) << "the last capture shows another score";
    // The file's last frame is that last capture, the score bar as it settled.
    EXPECT_NEAR(won.lastDecodedSeconds, won.lastCaptureSeconds, 1.0 / 30)
        << "the recording ends " << won.lastCaptureSeconds - won.lastDecodedSeconds << " s before the score settled at "
        << won.finalScore;
    EXPECT_LT(differenceIn(won.last, won.lastDecoded, won.scoreBar), 12.0);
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
