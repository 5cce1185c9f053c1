#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/video/FrameReadback.h"
#include "platform/video/VideoOverlay.h"

namespace kitchen {

// How the desktop's gameplay-video recorder is set up: where recordings go and how many are
// kept, the video's rate and size, the video service and the overlay's texts and button.
struct RecorderOptions {
    std::string documents;
    int maxRecordings = 5;
    uint64_t maxBytes = 200ull * 1024 * 1024;
    int fps = 30;
    // The video is the window's size divided by this.
    int sizeDivisor = 2;
    int64_t bitRate = 2000000;
    // Wait for the encoder instead of dropping frames. Only for runs on a virtual clock
    // (headless), where frames come faster than real time and no player waits.
    bool waitForEncoder = false;
    // Frames waiting for the encoder at most; a frame that finds them all waiting is dropped
    // (but the last one, which the recording waits for).
    int encoderQueue = 4;
    // The encoder's worker calls it before each frame (see VideoEncoder::Options); null for none.
    std::function<void()> beforeEncoding;
    // How frames are read back (pixel buffers or at once; automatic picks by renderer).
    FrameReadback::Choice readback = FrameReadback::Choice::Automatic;
    // The video service's address ("" offline: no uploads, no community list).
    std::string serviceAddress;
    // The player's access token for the service ("" when not logged in).
    std::function<std::string()> accessToken;
    // The overlay's texts by key: "video_replay_title", "video_close", "video_upload",
    // "video_uploading", "video_uploaded", "video_upload_failed", "video_community_title",
    // "video_community_loading", "video_community_empty", "video_community_offline",
    // "video_service_unreachable", "video_service_error", "video_login_expired",
    // "video_play_failed", "video_recording_missing", "video_gone", "video_upload_too_large",
    // "video_upload_quota", "video_upload_refused", "video_upload_unplayable", the shared
    // upload causes and waits of UploadRefusal, "gEnd_score", "Login", "net_retry".
    std::function<std::string(const char* key)> texts;
    // A text with its number filled ("upload_try_seconds": "Try again in %d s."), by the
    // game's formatter; null: the text and the number side by side.
    std::function<std::string(const char* key, int number)> textWithNumber;
    // A level's name on a community card ("Level 3", the demo level's own name).
    std::function<std::string(int level)> levelTitle;
    // Opens the game's login (the overlay has closed): where logging in is what is missing.
    std::function<void()> logIn;
    // The game's look for the overlay (its frames from buttonSheet); unset: plain.
    VideoOverlay::Look look;
    // The overlay's close button face: a sprite frame, from the sheet (a property list)
    // when the frame cache does not have it yet; "" for a plain plate.
    std::string buttonSheet;
    std::string closeButtonFrame;
};

} // namespace kitchen
