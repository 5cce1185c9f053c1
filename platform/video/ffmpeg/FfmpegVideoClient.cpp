#include "platform/video/ffmpeg/FfmpegVideoClient.h"
#include "base/CCLogPriority.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include <rapidjson/document.h>

#include "base/CCLogPriority.h"
#include "base/ccMacros.h"
#include "director/CCDirector.h"
#include "loop/Clock.h"
#include "loop/MainLoop.h"
#include "nodes/CCNode.h"
#include "platform/CCEGLView.h"
#include "platform/CCFileUtils.h"
#include "platform/net/HttpWorker.h"
#include "platform/net/UploadRefusal.h"
#include "platform/video/VideoClientEvents.h"
#include "platform/video/VideoOverlay.h"
#include "platform/video/VideoPlayer.h"
#include "platform/video/VideoServiceReply.h"
#include "platform/video/ffmpeg/DecoderProcess.h"
#include "platform/video/ffmpeg/VideoDecoder.h"
#include "platform/video/ffmpeg/VideoEncoder.h"
#include "renderer/CCQuadBatcher.h"
#include "sprites/CCSpriteFrameCache.h"
#include "support/JsonText.h"

using namespace cocos2d;
namespace fs = std::filesystem;

namespace kitchen {

namespace {

// The status a reply is judged by: 0 when the service could not be reached. A reply past its
// size limit did come from the service, so it counts as the service's own error.
int statusOf(const HttpWorker::Response& r) { return r.completed ? r.status : r.tooLarge ? 500 : 0; }

// Drawn last by the director (the top of the overlay host, over the running scene), right
// before the swap: the moment the whole frame is in the back buffer.
class CaptureNode : public CCNode {
public:
    static CaptureNode* create(std::function<void()> onDrawn)
    {
        auto* node = new CaptureNode();
        if (!node->init()) {
            delete node;
            return nullptr;
        }
        node->m_onDrawn = std::move(onDrawn);
        node->autorelease();
        return node;
    }
    void visit() override
    {
        if (m_onDrawn) m_onDrawn();
    }

private:
    std::function<void()> m_onDrawn;
};

constexpr int kCaptureZOrder = 1 << 30;

// The frame's size in pixels, as GL reads it.
void frameSize(int& w, int& h)
{
    CCEGLView* view = CCEGLView::sharedEGLView();
    CCSize size = view->getFrameSize();
    float zoom = view->getFrameZoomFactor();
    w = (int)(size.width * zoom);
    h = (int)(size.height * zoom);
}

} // namespace

FfmpegVideoClient::FfmpegVideoClient(MainLoop& loop, Options options) :
    m_loop(loop), m_options(std::move(options)),
    m_library(m_options.documents, m_options.maxRecordings, m_options.maxBytes),
    m_alive(std::make_shared<FfmpegVideoClient*>(this)), m_host(kOverlayZOrder)
{
    m_options.fps = std::max(1, m_options.fps);
    m_options.sizeDivisor = std::max(1, m_options.sizeDivisor);
    m_library.removeLeftovers();
    m_lastRecording = m_library.last();
}

FfmpegVideoClient::~FfmpegVideoClient()
{
    *m_alive = nullptr;
    m_events = nullptr;
    stopWaitTimer();
    close();
    if (m_http) m_http->shutdown(0);
    if (m_captureNode) {
        m_captureNode->removeFromParentAndCleanup(true);
        m_captureNode->release();
        m_captureNode = nullptr;
    }
    // The GL objects go with the context when that went first.
    if (CCEGLView::sharedEGLView()->isOpenGLReady())
        m_readback.reset();
    else
        m_readback.abandon();
    finishAtExit();
}

void FfmpegVideoClient::finishAtExit()
{
    if (!m_encoder) return;
    // A recording still running when the game quits ends with the frames it has: the worker
    // encodes what is queued and closes the file before the encoder is gone.
    std::shared_ptr<std::atomic<int>> outcome = m_outcome;
    if (!m_finishing) m_encoder->finish([outcome](bool ok, int) { *outcome = ok ? 1 : 0; });
    m_encoder.reset();
    std::error_code ec;
    if (*outcome == 1 && CCFileUtils::commitTemporaryFile(m_partPath, m_videoPath)) {
        CCLogInfo("video: recorded %s (the game quit while it was recording)", m_videoPath.c_str());
        m_library.prune();
        return;
    }
    CCLOG("video: the recording %s could not be finished", m_videoPath.c_str());
    CCFileUtils::discardTemporaryFile(m_partPath);
    fs::remove(RecordingLibrary::thumbnailPath(m_videoPath), ec);
}

bool FfmpegVideoClient::isAvailable() { return VideoEncoder::isAvailable(); }

bool FfmpegVideoClient::isSupported() const { return isAvailable(); }

template <class Fn>
void FfmpegVideoClient::report(Fn fn)
{
    std::weak_ptr<FfmpegVideoClient*> alive = m_alive;
    m_loop.post([alive, fn] {
        auto client = alive.lock();
        if (client && *client && (*client)->m_events) fn(*(*client)->m_events);
    });
}

void FfmpegVideoClient::start(VideoClientEvents* events)
{
    m_events = events;
    report([](VideoClientEvents& e) { e.onReadyForRecording(); });
}

void FfmpegVideoClient::stop() { m_events = nullptr; }

void FfmpegVideoClient::startRecording()
{
    if (m_encoder) return; // one at a time; a finishing one ends first
    CCEGLView* view = CCEGLView::sharedEGLView();
    if (!view->isOpenGLReady()) return;
    frameSize(m_sourceWidth, m_sourceHeight);
    if (!m_library.ensureFolder()) {
        CCLOG("video: cannot make the folder %s", m_library.folder().c_str());
        return;
    }
    CCQuadBatcher::flush();
    if (!m_readback.init(m_sourceWidth, m_sourceHeight, view->getDefaultFramebuffer(), m_options.readback)) {
        CCLOG("video: cannot read the screen back");
        return;
    }
    VideoEncoder::Options options;
    options.sourceBgra = m_readback.pixelOrder() == FrameReadback::PixelOrder::Bgra;
    m_videoPath = m_library.newVideoPath(m_loop.clock().wallTime());
    m_partPath = RecordingLibrary::createPartFile(m_videoPath);
    m_outcome = std::make_shared<std::atomic<int>>(-1);
    if (m_partPath.empty()) {
        CCLOG("video: cannot record into %s", m_library.folder().c_str());
        return;
    }
    options.path = m_partPath;
    options.thumbnailPath = RecordingLibrary::thumbnailPath(m_videoPath);
    options.sourceWidth = m_sourceWidth;
    options.sourceHeight = m_sourceHeight;
    options.width = (m_sourceWidth / m_options.sizeDivisor) & ~1;
    options.height = (m_sourceHeight / m_options.sizeDivisor) & ~1;
    options.fps = m_options.fps;
    options.bitRate = m_options.bitRate;
    options.queueCapacity = std::max(1, m_options.encoderQueue);
    options.beforeEncoding = m_options.beforeEncoding;
    auto encoder = std::make_unique<VideoEncoder>();
    std::string error;
    if (!encoder->open(options, error)) {
        CCLOG("video: cannot record: %s", error.c_str());
        CCFileUtils::discardTemporaryFile(options.path);
        return;
    }
    m_encoder = std::move(encoder);
    m_finishing = false;
    m_stopPending = false;
    m_endingFrames = false;
    m_paused = false;
    m_recordedTime = 0;
    m_nextPts = 0;
    m_firstCaptureFrame = m_lastCaptureFrame = 0;
    m_dropped = 0;
    m_captureSeconds = 0;
    m_captured = 0;
    m_deferredPts = -1;
    m_captureNode = CaptureNode::create([this] { capture(); });
    if (m_captureNode) {
        m_captureNode->retain();
        m_host.node()->addChild(m_captureNode, kCaptureZOrder);
    }
    CCLogInfo("video: recording %s (%dx%d)", m_videoPath.c_str(), options.width, options.height);
    report([](VideoClientEvents& e) { e.onRecordingStarted(); });
}

void FfmpegVideoClient::capture()
{
    if (!m_encoder || m_finishing) return;
    auto start = std::chrono::steady_clock::now();
    // Reads started on earlier frames go to the encoder once ready, paused or not.
    collectFrames(false);
    if (m_stopPending || m_paused) {
        if (m_stopPending) captureLastFrame();
        m_captureSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return;
    }
    double frameTime = 1.0 / m_options.fps;
    bool due = m_recordedTime + 1e-6 >= m_nextPts * frameTime;
    // The recording's clock runs only while it is not paused.
    double delta = m_loop.lastDeltaTime();
    if (due) {
        int w = 0, h = 0;
        frameSize(w, h);
        if (w == m_sourceWidth && h == m_sourceHeight) captureFrame(m_nextPts);
        m_nextPts = (int64_t)std::floor((m_recordedTime + 1e-6) / frameTime) + 1;
    }
    m_captureSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m_recordedTime += delta;
}

void FfmpegVideoClient::captureFrame(int64_t pts)
{
    if (!m_firstCaptureFrame) m_firstCaptureFrame = m_loop.frameCount();
    m_lastCaptureFrame = m_loop.frameCount();
    if (!CCEGLView::sharedEGLView()->keepsFrameAfterSwap()) {
        readFrame(pts);
        return;
    }
    // The frame is still being rasterised (llvmpipe works on it while the loop sleeps); it
    // stays in the back buffer after the swap, so it is read at the start of the next loop
    // turn, before anything draws, when it is done.
    if (m_deferredPts >= 0) readFrame(m_deferredPts); // one is never left behind
    m_deferredPts = pts;
    std::weak_ptr<FfmpegVideoClient*> alive = m_alive;
    m_loop.post([alive] {
        auto client = alive.lock();
        if (client && *client) (*client)->readDeferredFrame();
    });
}

void FfmpegVideoClient::readFrame(int64_t pts)
{
    if (!m_encoder || m_finishing) return;
    CCQuadBatcher::flush();
    // The recording's end waits for its encoder: its last frame shows the level's result.
    bool wait = m_options.waitForEncoder || m_endingFrames;
    VideoEncoder* encoder = m_encoder.get();
    bool started = m_readback.request(
        pts, [encoder, wait](int64_t) { return encoder->acquire(wait); },
        [encoder](int64_t framePts, bool ok) {
            if (ok)
                encoder->submit(framePts);
            else
                encoder->release();
        });
    if (started) ++m_captured;
}

void FfmpegVideoClient::readDeferredFrame()
{
    if (m_deferredPts < 0) return;
    int64_t pts = m_deferredPts;
    m_deferredPts = -1;
    int w = 0, h = 0;
    frameSize(w, h);
    if (w != m_sourceWidth || h != m_sourceHeight) return; // resized since: the surface is new
    auto start = std::chrono::steady_clock::now();
    readFrame(pts);
    m_captureSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void FfmpegVideoClient::collectFrames(bool wait)
{
    if (!m_encoder) return;
    VideoEncoder* encoder = m_encoder.get();
    bool waitForEncoder = m_options.waitForEncoder || m_endingFrames;
    m_readback.collect(
        wait, [encoder, waitForEncoder](int64_t) { return encoder->acquire(waitForEncoder); },
        [encoder](int64_t pts, bool ok) {
            if (ok)
                encoder->submit(pts);
            else
                encoder->release();
        });
}

void FfmpegVideoClient::stopRecording()
{
    if (!m_encoder || m_finishing || m_stopPending) return;
    // The recording ends on the screen as the game shows it now: the next frame drawn is its
    // last, whatever the frame rate or a pause would pick. Should no frame be drawn (the
    // window gone), it ends without one.
    m_stopPending = true;
    std::weak_ptr<FfmpegVideoClient*> alive = m_alive;
    m_stopTimer = m_loop.postDelayed(kLastFrameWait, [alive] {
        auto client = alive.lock();
        if (!client || !*client) return;
        (*client)->m_stopTimer = 0;
        if ((*client)->m_stopPending) (*client)->finishRecording();
    });
}

void FfmpegVideoClient::captureLastFrame()
{
    // The screen as the recording stops (the final score settled on the score bar): never
    // dropped like a frame the busy encoder has no room for, else the recording would end on
    // an earlier one.
    m_endingFrames = true;
    int w = 0, h = 0;
    frameSize(w, h);
    // Its read, deferred or not, comes before the finish below: posted first.
    if (w == m_sourceWidth && h == m_sourceHeight) captureFrame(m_nextPts++);
    // Not from here: the capture node is being drawn, and finishing removes it.
    std::weak_ptr<FfmpegVideoClient*> alive = m_alive;
    m_loop.post([alive] {
        auto client = alive.lock();
        if (client && *client && (*client)->m_stopPending) (*client)->finishRecording();
    });
}

void FfmpegVideoClient::finishRecording()
{
    if (!m_encoder || m_finishing) return;
    m_stopPending = false;
    if (m_stopTimer) m_loop.cancel(m_stopTimer);
    m_stopTimer = 0;
    // The reads still under way belong to the recording: they are waited for, and so is the
    // encoder. Nothing has drawn since a deferred frame was chosen (that happens at the next
    // turn's start, after its tasks), so it is still in the back buffer.
    m_endingFrames = true;
    readDeferredFrame();
    collectFrames(true);
    m_endingFrames = false;
    m_readback.reset();
    m_finishing = true;
    if (m_captureNode) {
        m_captureNode->removeFromParentAndCleanup(true);
        m_captureNode->release();
        m_captureNode = nullptr;
    }
    m_dropped = m_encoder->droppedFrames();
    std::weak_ptr<FfmpegVideoClient*> alive = m_alive;
    MainLoop* loop = &m_loop;
    m_encoder->finish([alive, loop, outcome = m_outcome](bool ok, int frames) {
        // On the encoder's thread: the rest happens on the main thread (or at exit).
        *outcome = ok ? 1 : 0;
        loop->post([alive, ok, frames] {
            auto client = alive.lock();
            if (client && *client) (*client)->finished(ok, frames);
        });
    });
}

void FfmpegVideoClient::finished(bool ok, int frames)
{
    m_encoder.reset();
    m_finishing = false;
    std::error_code ec;
    std::string part = m_partPath;
    std::string thumbnail = RecordingLibrary::thumbnailPath(m_videoPath);
    ok = ok && CCFileUtils::commitTemporaryFile(part, m_videoPath);
    m_mergeTarget.clear();
    if (!ok) {
        CCLOG("video: the recording %s could not be finished", m_videoPath.c_str());
        CCFileUtils::discardTemporaryFile(part);
        fs::remove(thumbnail, ec);
    } else {
        m_lastRecording = m_mergeTarget = m_videoPath;
        cocos2d::CCLogInfo("video: recorded %s (%d frames, %d dropped)", m_videoPath.c_str(), frames, m_dropped);
    }
    m_library.prune();
    if (m_playWhenFinished) {
        m_playWhenFinished = false;
        // A recording that could not be finished leaves the view empty, not the one before.
        if (ok && m_overlay && !m_player) playVideo("");
    }
    if (!m_events) return;
    m_events->onRecordingStopped();
    if (ok && m_events && fs::exists(thumbnail, ec)) m_events->onThumbnailReadyAtPath(thumbnail);
}

void FfmpegVideoClient::mergeDeveloperData(const PlatformValue& data)
{
    // Only into the recording that has just finished: after a failed one the last file is an
    // older recording, whose data must stay its own.
    if (m_mergeTarget.empty()) return;
    std::string path = RecordingLibrary::metadataPath(m_mergeTarget);
    if (!CCFileUtils::sharedFileUtils()->writeFileAtomically(path, data.toJson() + "\n"))
        CCLOG("video: cannot write %s", path.c_str());
    // A replay that began before the recording was written shows its result now.
    if (m_mergeTarget == m_lastRecording) showRecordingResult();
}

// ---- the overlay: playback and the community list ----

std::string FfmpegVideoClient::text(const char* key) const
{
    std::string value = m_options.texts ? m_options.texts(key) : std::string();
    return value.empty() ? key : value;
}

bool FfmpegVideoClient::cover(const std::string& title)
{
    // A view replaces the one before: its video and its cards' pictures stop.
    stopPlayback();
    stopThumbnails();
    if (m_overlay) {
        m_overlay->setTitle(title);
        m_overlay->clearButtons();
        m_overlay->clearFrame();
        m_overlay->setStatus("");
        return true;
    }
    const std::string& face = m_options.closeButtonFrame;
    CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    const std::string& wanted = face.empty() ? m_options.look.board : face;
    if (!wanted.empty() && !m_options.buttonSheet.empty() && !frames->spriteFrameByName(wanted.c_str()))
        frames->addSpriteFramesWithFile(m_options.buttonSheet.c_str());
    m_overlay = VideoOverlay::create(
        title, text("video_close"), [this] { close(); }, face, m_options.look);
    if (!m_overlay) return false;
    m_overlay->retain();
    m_host.node()->addChild(m_overlay, 20);
    m_overlay->attachTouch();
    if (m_events) m_events->onShown();
    return true;
}

void FfmpegVideoClient::close()
{
    m_playWhenFinished = false;
    stopPlayback();
    stopThumbnails();
    if (!m_overlay) return;
    m_overlay->detachTouch();
    m_overlay->removeFromParentAndCleanup(true);
    m_overlay->release();
    m_overlay = nullptr;
    if (m_events) m_events->onHidden();
}

void FfmpegVideoClient::logInInstead()
{
    // The game's login opens over the game, which this view covers: the view goes first.
    close();
    if (m_options.logIn) m_options.logIn();
}

void FfmpegVideoClient::playVideo(const std::string& url)
{
    if (url.empty() && (m_stopPending || m_finishing)) {
        // The recording that just ended is still being written: it plays once it is there.
        if (!cover(text("video_replay_title"))) return;
        m_playWhenFinished = true;
        return;
    }
    std::string source = url.empty() ? m_lastRecording : url;
    if (source.empty()) {
        CCLOG("video: nothing recorded yet to play");
        return;
    }
    // Local files and the service's own addresses only: a URL must not make the decoder
    // open whatever protocol it knows.
    bool local = url.empty() || url[0] == '/';
    bool service = !m_options.serviceAddress.empty() && url.rfind(m_options.serviceAddress + "/", 0) == 0;
    if (!local && !service) {
        CCLOG("video: refused to play an address outside the video service");
        return;
    }
    m_playingLast = url.empty();
    if (!cover(text("video_replay_title"))) return;
    startPlayback(source);
    if (!m_playingLast) return;
    showRecordingResult();
    showUploadState();
}

void FfmpegVideoClient::showRecordingResult()
{
    // The score and stars the recording is filed under, from its metadata beside it (written
    // once the recording has finished).
    if (!m_overlay || !m_playingLast || m_lastRecording.empty()) return;
    rapidjson::Document meta;
    std::string error;
    if (!JsonText::parseFile(meta, RecordingLibrary::metadataPath(m_lastRecording), error) || !meta.IsObject()) return;
    auto number
        = [&meta](const char* key) { return meta.HasMember(key) && meta[key].IsInt() ? meta[key].GetInt() : -1; };
    int score = number("score"), stars = number("star");
    if (score >= 0 && stars >= 0) m_overlay->setResult(text("gEnd_score"), score, std::min(stars, 3));
}

void FfmpegVideoClient::showUploadState()
{
    if (!m_overlay || !m_playingLast || m_options.serviceAddress.empty() || m_lastRecording.empty()) return;
    const bool refused = m_refusedRecording == m_lastRecording && m_uploadRefusal.refused();
    if (m_uploading) {
        m_overlay->setAction(text("video_uploading"), VideoOverlay::Action::Idle, nullptr);
    } else if (m_uploadedRecordings.count(m_lastRecording)) {
        m_overlay->setAction(text("video_uploaded"), VideoOverlay::Action::Idle, nullptr);
    } else if (authHeaders().empty() || m_uploadNeedsLogin) {
        // Logging in is what is missing: the way to it, not an upload that cannot go.
        if (m_overlay->getStatus().empty()) m_overlay->setStatus(text("video_community_offline"));
        m_overlay->setAction(text("Login"), VideoOverlay::Action::Other, [this] { logInInstead(); });
    } else if (refused && (m_uploadRefusal.waits() || m_uploadRefusal.lasts())) {
        // The service asked to wait, or would refuse this file again: no upload to tap now,
        // but what kept it and (while the wait lasts) when to try again.
        std::string status = refusalText(m_uploadRefusal);
        if (m_uploadRefusal.waits()) status += " " + waitText(secondsToWait());
        m_overlay->setStatus(status);
        m_overlay->setAction(text("video_upload"), VideoOverlay::Action::Idle, nullptr);
    } else {
        if (refused) m_overlay->setStatus(refusalText(m_uploadRefusal));
        m_overlay->setAction(text("video_upload"), VideoOverlay::Action::Go, [this] { uploadLastRecording(); });
    }
}

void FfmpegVideoClient::startPlayback(const std::string& source)
{
    stopPlayback();
    std::string headers;
    if (source.rfind("http", 0) == 0)
        for (const std::string& h : authHeaders()) headers += h + "\r\n";
    // Opened and decoded on the player's thread: neither a slow network nor the decoding holds
    // up the game's frames. Why an opening failed is kept for the text the player reads.
    auto failure = std::make_shared<VideoDecoder::Failure>(VideoDecoder::Failure::None);
    m_openFailure = failure;
    // On a virtual clock (headless) every run shows the same frames: the player waits for
    // the decoder instead of dropping what is late.
    m_player
        = std::make_unique<VideoPlayer>(m_loop.clock(), decoderOpener(source, headers, failure), m_loop.isHeadless());
    m_playedFrames = 0;
    m_playbackEnded = false;
    CCLogInfo("video: playing %s", source.c_str());
    std::weak_ptr<FfmpegVideoClient*> alive = m_alive;
    // The loop wakes for it even while the paused director draws only a few times a second.
    m_playTimer = m_loop.scheduleRepeating(kPlaybackTick, [alive] {
        auto client = alive.lock();
        if (client && *client) (*client)->stepPlayback();
    });
    stepPlayback();
}

VideoPlayer::Opener FfmpegVideoClient::decoderOpener(const std::string& source, const std::string& headers,
                                                     std::shared_ptr<VideoDecoder::Failure> failure)
{
    // Every video, the game's own recordings too, is decoded in a process of its own: a file
    // that was side-loaded, damaged or crafted can end that process only.
    return [source, headers, failure](std::string& error, const std::atomic<bool>& cancelled) {
        auto decoder = std::make_unique<DecoderProcess>();
        if (!decoder->open(source, error, headers, &cancelled)) {
            if (failure) *failure = decoder->failure();
            return std::unique_ptr<FrameSource>();
        }
        return std::unique_ptr<FrameSource>(std::move(decoder));
    };
}

double FfmpegVideoClient::playedSeconds() const { return m_player ? m_player->shownSeconds() : -1.0; }

void FfmpegVideoClient::stopPlayback()
{
    if (m_playTimer) m_loop.cancel(m_playTimer);
    m_playTimer = 0;
    m_player.reset();
}

const char* FfmpegVideoClient::playFailureText(VideoDecoder::Failure failure, bool local)
{
    switch (failure) {
    case VideoDecoder::Failure::Missing: return local ? "video_recording_missing" : "video_gone";
    case VideoDecoder::Failure::Unreachable: return "video_service_unreachable";
    case VideoDecoder::Failure::LoginNeeded: return "video_login_expired";
    case VideoDecoder::Failure::ServiceError: return "video_service_error";
    case VideoDecoder::Failure::None:
    case VideoDecoder::Failure::Unplayable: break;
    }
    return "video_play_failed";
}

void FfmpegVideoClient::stepPlayback()
{
    if (!m_player || !m_overlay) return;
    if (const VideoPlayer::Frame* frame = m_player->update()) {
        m_overlay->setFrame(frame->rgb, frame->width, frame->height);
        m_playedFrames = m_player->shownFrames();
    }
    switch (m_player->state()) {
    case VideoPlayer::State::Opening:
    case VideoPlayer::State::Playing: return;
    case VideoPlayer::State::Ended:
        // The last frame stays until the player closes the view.
        CCLogInfo("video: played %d frames (%d dropped as late)", m_playedFrames, m_player->droppedFrames());
        break;
    case VideoPlayer::State::Failed: {
        CCLOG("video: cannot play: %s", m_player->error().c_str());
        VideoDecoder::Failure failure = m_openFailure ? *m_openFailure : VideoDecoder::Failure::Unplayable;
        m_overlay->setStatus(text(playFailureText(failure, m_playingLast)));
        if (failure == VideoDecoder::Failure::LoginNeeded)
            m_overlay->setAction(text("Login"), VideoOverlay::Action::Other, [this] { logInInstead(); });
        break;
    }
    }
    if (m_playTimer) m_loop.cancel(m_playTimer);
    m_playTimer = 0;
    m_playbackEnded = true;
}

void FfmpegVideoClient::showCommunity()
{
    if (!cover(text("video_community_title"))) return;
    std::string token = m_options.accessToken ? m_options.accessToken() : std::string();
    if (m_options.serviceAddress.empty() || token.empty()) {
        m_overlay->setStatus(text("video_community_offline"));
        m_overlay->setAction(text("Login"), VideoOverlay::Action::Other, [this] { logInInstead(); });
        return;
    }
    m_overlay->setStatus(text("video_community_loading"));
    if (!m_http) m_http = std::make_unique<HttpWorker>(m_loop);
    HttpWorker::Request request;
    request.url = m_options.serviceAddress + "/list";
    request.headers = authHeaders();
    std::weak_ptr<FfmpegVideoClient*> alive = m_alive;
    m_http->send(std::move(request), [alive](const HttpWorker::Response& response) {
        auto client = alive.lock();
        if (client && *client) (*client)->communityListed(statusOf(response), response.body);
    });
}

void FfmpegVideoClient::communityListed(int status, const std::string& body)
{
    if (!m_overlay || m_player) return; // closed, or a video plays already
    const bool cards = m_overlay->hasLook();
    const int fits = cards ? m_overlay->cardsThatFit() : 7; // what fits on the board
    std::optional<std::vector<VideoServiceReply::ListedVideo>> videos
        = status == 200 ? VideoServiceReply::readList(body, (size_t)std::max(fits, 0)) : std::nullopt;
    if (!videos) {
        // What went wrong, as the player can act on it: log in again, or try again.
        const bool login = status == 401 || status == 403;
        m_overlay->setStatus(text(status == 0 ? "video_service_unreachable"
                                      : login ? "video_login_expired"
                                              : "video_service_error"));
        if (login) {
            m_overlay->setAction(text("Login"), VideoOverlay::Action::Other, [this] { logInInstead(); });
        } else {
            m_overlay->setAction(text("net_retry"), VideoOverlay::Action::Other, [this] { showCommunity(); });
        }
        return;
    }
    m_overlay->setStatus(videos->empty() ? text("video_community_empty") : "");
    CCSize win = CCDirector::sharedDirector()->getWinSize();
    const float rowH = 64.f, gap = 12.f, rowW = std::min(900.f, win.width - 80.f);
    int shown = 0;
    for (const VideoServiceReply::ListedVideo& v : *videos) {
        int id = v.id;
        VideoOverlay::Card card;
        card.player = v.owner;
        card.level = m_options.levelTitle ? m_options.levelTitle(v.level)
                                          : text("video_level") + (" " + std::to_string(v.level));
        card.scoreCaption = text("gEnd_score");
        card.score = v.score;
        card.stars = std::clamp(v.stars, 0, 3);
        std::string url = m_options.serviceAddress + "/uploads/" + std::to_string(id);
        auto play = [this, url, card] {
            // Over the list: the list goes, the video plays in the same view.
            if (!m_overlay) return;
            stopThumbnails();
            m_overlay->clearButtons();
            m_overlay->setStatus("");
            // Whose video of which level: "Replay" alone would read as the player's own.
            m_overlay->setTitle(card.player.empty() ? card.level : card.player + " \u00b7 " + card.level);
            m_playingLast = false;
            startPlayback(url);
            m_overlay->setResult(card.scoreCaption, card.score, card.stars);
        };
        if (cards) {
            m_overlay->addCard(card, play);
            startThumbnail(url);
        } else {
            std::string label = card.player + (card.player.empty() ? "" : " - ") + card.level + " - "
                + std::to_string(card.score) + " - " + std::string((size_t)card.stars, '*');
            float y = win.height - 110.f - (shown + 1) * rowH - shown * gap;
            m_overlay->addButton(label, CCRect((win.width - rowW) / 2, y, rowW, rowH), play);
        }
        ++shown;
    }
    if (!m_thumbs.empty()) {
        std::weak_ptr<FfmpegVideoClient*> alive = m_alive;
        m_thumbTimer = m_loop.scheduleRepeating(kPlaybackTick * 4, [alive] {
            auto client = alive.lock();
            if (client && *client) (*client)->stepThumbnails();
        });
        stepThumbnails();
    }
}

// A card's picture: the first frame of its video, decoded on a player's thread.
void FfmpegVideoClient::startThumbnail(const std::string& url)
{
    std::string headers;
    for (const std::string& h : authHeaders()) headers += h + "\r\n";
    m_thumbs.push_back(
        std::make_unique<VideoPlayer>(m_loop.clock(), decoderOpener(url, headers, nullptr), m_loop.isHeadless(), 1));
}

void FfmpegVideoClient::stepThumbnails()
{
    bool waiting = false;
    for (size_t i = 0; i < m_thumbs.size(); ++i) {
        if (!m_thumbs[i]) continue;
        if (const VideoPlayer::Frame* frame = m_thumbs[i]->update()) {
            if (m_overlay && i < m_overlay->getCardCount())
                m_overlay->setCardPicture(i, frame->rgb, frame->width, frame->height);
        }
        VideoPlayer::State state = m_thumbs[i]->state();
        if (state == VideoPlayer::State::Opening || state == VideoPlayer::State::Playing) {
            waiting = true;
        } else {
            m_thumbs[i].reset(); // its picture is on the card, or the card keeps its play sign
        }
    }
    if (!waiting) stopThumbnails();
}

void FfmpegVideoClient::stopThumbnails()
{
    if (m_thumbTimer) m_loop.cancel(m_thumbTimer);
    m_thumbTimer = 0;
    m_thumbs.clear();
}

// ---- upload ----

std::vector<std::string> FfmpegVideoClient::authHeaders() const
{
    std::string token = m_options.accessToken ? m_options.accessToken() : std::string();
    std::vector<std::string> headers;
    if (!token.empty()) headers.push_back("Authorization: Bearer " + token);
    return headers;
}

std::string FfmpegVideoClient::refusalText(const UploadRefusal& why) const
{
    if (const char* shared = why.sharedTextKey()) return text(shared);
    switch (why.cause()) {
    case UploadRefusal::Cause::Unreachable: return text("video_service_unreachable");
    case UploadRefusal::Cause::LoginNeeded: return text("video_login_expired");
    case UploadRefusal::Cause::TooLarge: return text("video_upload_too_large");
    case UploadRefusal::Cause::OverQuota: return text("video_upload_quota");
    case UploadRefusal::Cause::Unreadable: return text("video_upload_unplayable");
    case UploadRefusal::Cause::ServiceError: return text("video_service_error");
    default: return text("video_upload_refused");
    }
}

std::string FfmpegVideoClient::waitText(int seconds) const
{
    int number = 0;
    const char* key = UploadRefusal::waitTextKey(seconds, number);
    if (number <= 0) return text(key);
    if (m_options.textWithNumber) return m_options.textWithNumber(key, number);
    return text(key) + " " + std::to_string(number);
}

int FfmpegVideoClient::secondsToWait() const
{
    return std::max(0, (int)std::ceil(m_retryAt - m_loop.clock().uptime()));
}

void FfmpegVideoClient::uploadFailed(const char* key, bool needsLogin)
{
    m_uploading = false;
    m_uploadNeedsLogin = needsLogin;
    m_uploadRefusal = UploadRefusal();
    CCLOG("video: the upload failed (%s)", key);
    if (m_overlay && m_playingLast) m_overlay->setStatus(text(key));
    showUploadState();
}

void FfmpegVideoClient::uploadRefused(const std::string& recording, const UploadRefusal& why)
{
    m_uploading = false;
    if (why.cause() == UploadRefusal::Cause::AlreadyThere) {
        // An earlier try reached the service after all.
        uploadDone(recording, -1);
        return;
    }
    m_uploadNeedsLogin = why.needsLogin();
    m_uploadRefusal = why;
    m_refusedRecording = recording;
    CCLOG("video: the upload was refused (cause %d, retry after %d s)", (int)why.cause(), why.retryAfter());
    stopWaitTimer();
    if (why.waits()) {
        // The service named its wait; else a minute. The line counts it down; then the upload
        // can be tried again.
        m_retryAt = m_loop.clock().uptime() + (why.retryAfter() >= 0 ? why.retryAfter() : kDefaultRetryWait);
        std::weak_ptr<FfmpegVideoClient*> alive = m_alive;
        m_waitTimer = m_loop.scheduleRepeating(1.0, [alive] {
            auto client = alive.lock();
            if (client && *client) (*client)->stepWait();
        });
    }
    // A login refused says so; the other causes are said with the state they leave.
    if (m_overlay && m_playingLast) m_overlay->setStatus(why.needsLogin() ? refusalText(why) : "");
    showUploadState();
}

void FfmpegVideoClient::stepWait()
{
    if (secondsToWait() <= 0) {
        stopWaitTimer();
        m_uploadRefusal = UploadRefusal();
        if (m_overlay && m_playingLast) m_overlay->setStatus("");
    }
    showUploadState();
}

void FfmpegVideoClient::stopWaitTimer()
{
    if (m_waitTimer) m_loop.cancel(m_waitTimer);
    m_waitTimer = 0;
}

void FfmpegVideoClient::uploadDone(const std::string& recording, int id)
{
    m_uploading = false;
    m_uploadRefusal = UploadRefusal();
    stopWaitTimer();
    m_uploadedRecordings.insert(recording);
    showUploadState();
    if (id >= 0 && m_events) m_events->onUploadProgress(id, 1.f);
    if (id >= 0 && m_events) m_events->onUploadCompleted(id);
}

void FfmpegVideoClient::uploadLastRecording()
{
    if (m_uploading || m_lastRecording.empty() || m_options.serviceAddress.empty()) return;
    if (m_uploadedRecordings.count(m_lastRecording)) return; // it is on the service already
    // The service asked to wait, or would refuse this file again.
    if (m_refusedRecording == m_lastRecording && (m_uploadRefusal.lasts() || m_uploadRefusal.waits())) return;
    std::vector<std::string> headers = authHeaders();
    if (headers.empty()) {
        uploadFailed("video_community_offline", true);
        return;
    }
    std::string bytes;
    {
        std::ifstream in(m_lastRecording, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        bytes = s.str();
    }
    if (bytes.empty()) {
        // A cause on this computer, not the service's.
        uploadFailed("video_recording_missing", false);
        return;
    }
    std::string meta;
    {
        std::ifstream in(RecordingLibrary::metadataPath(m_lastRecording), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        meta = s.str();
    }
    if (meta.empty()) meta = "{}";
    m_uploading = true;
    m_uploadNeedsLogin = false;
    m_uploadRefusal = UploadRefusal();
    const std::string recording = m_lastRecording;
    if (m_overlay && m_playingLast) m_overlay->setStatus("");
    showUploadState();
    if (!m_http) m_http = std::make_unique<HttpWorker>(m_loop);
    HttpWorker::Request create;
    create.method = "POST";
    create.url = m_options.serviceAddress + "/uploads";
    create.headers = headers;
    create.headers.push_back("Content-Type: application/json");
    create.body = meta;
    std::weak_ptr<FfmpegVideoClient*> alive = m_alive;
    auto failed = [alive, recording](const HttpWorker::Response& r) {
        auto client = alive.lock();
        if (!client || !*client) return;
        UploadRefusal why = UploadRefusal::of(r.completed, r.status, r.body, r.retryAfter);
        // An answer of success that is not the service's: its failure.
        if (!why.refused()) why = UploadRefusal(UploadRefusal::Cause::ServiceError);
        (*client)->uploadRefused(recording, why);
    };
    m_http->send(std::move(create),
                 [alive, headers, recording, bytes = std::move(bytes), failed](const HttpWorker::Response& r) {
                     auto client = alive.lock();
                     if (!client || !*client) return;
                     FfmpegVideoClient* self = *client;
                     std::optional<int> created
                         = r.completed && r.status == 201 ? VideoServiceReply::readUploadId(r.body) : std::nullopt;
                     if (!created) {
                         failed(r);
                         return;
                     }
                     int id = *created;
                     if (self->m_events) self->m_events->onUploadStarted(id);
                     if (self->m_events) self->m_events->onUploadProgress(id, 0.f);
                     HttpWorker::Request put;
                     put.method = "PUT";
                     put.url = self->m_options.serviceAddress + "/uploads/" + std::to_string(id);
                     put.headers = headers;
                     put.headers.push_back("Content-Type: video/webm");
                     put.body = bytes;
                     put.uploadProgress = [alive, id, told = 0.f](uint64_t sent, uint64_t total) mutable {
                         auto client = alive.lock();
                         if (!client || !*client || !(*client)->m_events || total == 0 || sent >= total) return;
                         // Only forward steps; the end is told with the completion, once the service has
                         // stored the video.
                         float progress = (float)((double)sent / (double)total);
                         if (progress <= told) return;
                         told = progress;
                         (*client)->m_events->onUploadProgress(id, progress);
                     };
                     self->m_http->send(std::move(put),
                                        [alive, id, recording, failed](const HttpWorker::Response& done) {
                                            auto client = alive.lock();
                                            if (!client || !*client) return;
                                            FfmpegVideoClient* self = *client;
                                            if (!done.completed || done.status != 200) {
                                                failed(done);
                                                return;
                                            }
                                            self->uploadDone(recording, id);
                                        });
                 });
}

} // namespace kitchen
