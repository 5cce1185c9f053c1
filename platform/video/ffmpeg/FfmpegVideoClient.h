#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/net/UploadRefusal.h"
#include "platform/shell/OverlayHost.h"
#include "platform/video/FrameReadback.h"
#include "platform/video/RecorderOptions.h"
#include "platform/video/RecordingLibrary.h"
#include "platform/video/VideoClient.h"
#include "platform/video/VideoPlayer.h"
#include "platform/video/ffmpeg/VideoDecoder.h"

namespace cocos2d {
class CCNode;
class MainLoop;
} // namespace cocos2d

namespace kitchen {

class HttpWorker;
class VideoEncoder;
class VideoOverlay;

// The desktop's gameplay-video client, made on FFmpeg (libavcodec, libavformat,
// libswscale). While it records, the screen is read back once the frame is drawn (a node
// of its own that the director draws last, over the running scene) at a reduced rate
// (fps), scaled to a fraction of the window's size and encoded into a WebM file (VP8) on
// the encoder's worker thread; frames the worker cannot take in time are dropped, never
// waited for. The read-back is a FrameReadback: through pixel buffer objects on a GPU, so the
// game's thread picks a frame up once it is ready instead of waiting for it. Recordings go to Documents/"Videos"
// (RecordingLibrary) with a PNG thumbnail of their last frame, and their developer data as JSON beside them. Pausing
// stops the clock of the recording, so paused time is cut out. Events reach the game one main-loop turn later.
//
// Playback and the community view are a VideoOverlay over the game (shown / hidden events
// around it): a video is decoded with the same libraries on a VideoPlayer's thread and each
// frame is drawn when its time comes, into one texture; the community view lists the
// service's uploaded videos (GET <service>/list) as cards with the first picture of each
// video, and plays the one tapped. An upload sends the last recording with its developer
// data to the service (POST <service>/uploads, then PUT <service>/uploads/<id>) with the
// social network's access token. Whatever fails is told by its cause (logged out, the
// service unreachable, a login that expired, a limit of the service, a recording gone from
// this computer), with the way on: log in, or try again.
class FfmpegVideoClient : public VideoClient {
public:
    using Options = RecorderOptions;

    // Where the overlay's host goes under a notification node that is not its own.
    static constexpr int kOverlayZOrder = 900;
    // How long a stopped recording waits for a frame to end on (loop seconds).
    static constexpr double kLastFrameWait = 0.5;
    // Seconds a refusal that asks to wait is waited out when the service names no time.
    static constexpr double kDefaultRetryWait = 60.0;
    // How often a playing video looks for its next frame (loop seconds).
    static constexpr double kPlaybackTick = 1.0 / 60.0;

    FfmpegVideoClient(cocos2d::MainLoop& loop, Options options);
    ~FfmpegVideoClient() override;

    // Whether this build and its libraries can record (a VP8 encoder is there).
    static bool isAvailable();

    bool isSupported() const override;
    void configure(const Configuration& configuration) override { m_configuration = configuration; }
    void start(VideoClientEvents* events) override;
    void stop() override;

    void startRecording() override;
    void pauseRecording() override { m_paused = true; }
    void resumeRecording() override { m_paused = false; }
    // Ends the recording on the next frame drawn (see captureLastFrame).
    void stopRecording() override;
    bool isRecording() const override { return m_encoder && !m_finishing; }

    void playVideo(const std::string& url) override;
    void showCommunity() override;
    bool hasCommunity() const override { return !m_options.serviceAddress.empty(); }
    void hideCommunity() override { close(); }
    void mergeDeveloperData(const PlatformValue& data) override;
    void uploadLastRecording() override;

    // The overlay on screen (playback or community), null when none.
    VideoOverlay* getOverlay() const { return m_overlay; }
    // Frames of the video being played that were drawn so far.
    int playedFrames() const { return m_playedFrames; }
    // The time in the video of the frame on screen (-1 before the first).
    double playedSeconds() const;
    // The video played to its end (or could not be played); false while it plays.
    bool playbackEnded() const { return m_playbackEnded; }

    const RecordingLibrary& library() const { return m_library; }
    // The last finished recording's video file, "" before the first.
    const std::string& lastRecording() const { return m_lastRecording; }
    // The main-loop frame of the first and of the latest frame captured by the running or
    // last recording (0 when none), and the frames it dropped.
    unsigned long firstCaptureFrame() const { return m_firstCaptureFrame; }
    unsigned long lastCaptureFrame() const { return m_lastCaptureFrame; }
    int droppedFrames() const { return m_dropped; }
    // Main-thread seconds spent capturing frames since the recording started.
    double captureSeconds() const { return m_captureSeconds; }
    // Frames read back (or, with pixel buffers, whose read was started) since the recording
    // started.
    int capturedFrames() const { return m_captured; }
    // How the running or last recording reads frames back.
    FrameReadback::Mode readbackMode() const { return m_readback.mode(); }
    bool isPaused() const { return m_paused; }

private:
    void capture();
    // The frame just drawn, for the recording's time pts: read now or at the next turn's start.
    void captureFrame(int64_t pts);
    // The frame drawn after a stop: read whatever the frame rate says, then the recording ends.
    void captureLastFrame();
    void finishRecording();
    // At the client's end: a recording under way is finished (kept), or removed when it
    // cannot be.
    void finishAtExit();
    void readFrame(int64_t pts);
    void readDeferredFrame();
    void collectFrames(bool wait);
    bool cover(const std::string& title);
    void close();
    void startPlayback(const std::string& source);
    void stepPlayback();
    void stopPlayback();
    void logInInstead();
    void showRecordingResult();
    void showUploadState();
    // A cause on this computer (no login, the file gone): its text key.
    void uploadFailed(const char* key, bool needsLogin);
    // The service refused the recording's upload, or never answered.
    void uploadRefused(const std::string& recording, const UploadRefusal& why);
    void uploadDone(const std::string& recording, int id);
    // Each second of a wait the service asked for; then the upload can be tried again.
    void stepWait();
    void stopWaitTimer();
    int secondsToWait() const;
    std::string refusalText(const UploadRefusal& why) const;
    // When to try again, in the player's words.
    std::string waitText(int seconds) const;
    void startThumbnail(const std::string& url);
    void stepThumbnails();
    void stopThumbnails();
    static VideoPlayer::Opener decoderOpener(const std::string& source, const std::string& headers,
                                             std::shared_ptr<VideoDecoder::Failure> failure);
    // Text keys of what the player reads when a video cannot play or an upload fails.
    static const char* playFailureText(VideoDecoder::Failure failure, bool local);
    void communityListed(int status, const std::string& body);
    std::string text(const char* key) const;
    std::vector<std::string> authHeaders() const;
    void finished(bool ok, int frames);
    template <class Fn>
    void report(Fn fn);

    cocos2d::MainLoop& m_loop;
    Options m_options;
    RecordingLibrary m_library;
    Configuration m_configuration;
    VideoClientEvents* m_events = nullptr;
    // Tasks posted to the loop check it: the client may be gone when they run.
    std::shared_ptr<FfmpegVideoClient*> m_alive;

    std::unique_ptr<VideoEncoder> m_encoder;
    FrameReadback m_readback;
    // A frame chosen for the recording whose read waits for the next loop turn (pts, or -1).
    int64_t m_deferredPts = -1;
    std::string m_videoPath;
    std::string m_partPath; // the temporary file the recording is written to
    // How the encoder ended the recording: -1 not yet, 0 failed, 1 its file is complete.
    std::shared_ptr<std::atomic<int>> m_outcome = std::make_shared<std::atomic<int>>(-1);
    cocos2d::CCNode* m_captureNode = nullptr; // retained
    double m_captureSeconds = 0;
    int m_captured = 0;
    int m_sourceWidth = 0;
    int m_sourceHeight = 0;
    double m_recordedTime = 0;
    int64_t m_nextPts = 0;
    bool m_paused = false;
    // Asked to stop; the next frame drawn ends the recording (or the timer, without one).
    bool m_stopPending = false;
    // The frames that end the recording are being read: they wait for the encoder.
    bool m_endingFrames = false;
    uint64_t m_stopTimer = 0;
    bool m_finishing = false;
    unsigned long m_firstCaptureFrame = 0;
    unsigned long m_lastCaptureFrame = 0;
    int m_dropped = 0;
    std::string m_lastRecording;
    // The recording that finished last in this run ("" after a failed one): developer data
    // goes there.
    std::string m_mergeTarget;

    OverlayHost m_host;
    VideoOverlay* m_overlay = nullptr; // retained
    std::unique_ptr<VideoPlayer> m_player;
    std::shared_ptr<VideoDecoder::Failure> m_openFailure;
    // The community cards' pictures, one player each (null once done).
    std::vector<std::unique_ptr<VideoPlayer>> m_thumbs;
    uint64_t m_thumbTimer = 0;
    uint64_t m_playTimer = 0;
    int m_playedFrames = 0;
    bool m_playbackEnded = false;
    bool m_playingLast = false;
    // The last recording was asked for while it was still being written.
    bool m_playWhenFinished = false;
    std::unique_ptr<HttpWorker> m_http;
    bool m_uploading = false;
    // The last upload was refused for the login: the way on is to log in again.
    bool m_uploadNeedsLogin = false;
    // Why the service refused the upload of m_refusedRecording, and until when (the clock's
    // uptime) it asked to wait.
    UploadRefusal m_uploadRefusal;
    std::string m_refusedRecording;
    double m_retryAt = 0;
    uint64_t m_waitTimer = 0;
    // Recordings uploaded in this run: never offered for upload again.
    std::set<std::string> m_uploadedRecordings;
};

} // namespace kitchen
