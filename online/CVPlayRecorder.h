#pragma once

#include <functional>
#include <memory>
#include <string>

#include "online/CVPlayRecorderDelegate.h"

namespace cocos2d {
class CCDictionary;
}
class CVEveryplay;
class RootViewController;

// The game's front of gameplay-video recording: a singleton over the one bridge of the
// process. It tracks the recording and upload state, silences and pauses the game while the
// video service's own screen covers it, and posts "cvplay_recorder_uploaded" (a CCInteger
// with the video id) when an upload completes. Without a bridge (no video client, or one
// that does not support this machine) every operation does nothing and no recording starts.
class CVPlayRecorder final : public CVPlayRecorderDelegate {
public:
    static constexpr const char* kUploadedNotification = "cvplay_recorder_uploaded";

    using ThumbnailCallback = std::function<void(const char* path)>;

    // The front, with its bridge made on first use from the "video.*" settings and the
    // process's video client.
    static CVPlayRecorder* getInstance();
    // Deletes the front and its bridge.
    static void purge();

    CVPlayRecorder(const CVPlayRecorder&) = delete;
    CVPlayRecorder& operator=(const CVPlayRecorder&) = delete;

    void setParentViewController(RootViewController* controller);
    // Starts a recording once the client has reported ready; says whether it did.
    bool startRecording();
    void pauseRecording();
    void resumeRecording();
    void stopRecording();
    // Plays the video at url, or the last recording when url is null or empty.
    void playVideo(const char* url);
    // The level's metadata ("gamename", "level", "score", "star"), merged into the recording
    // when it stops.
    void setMetaData(cocos2d::CCDictionary* metaData);
    void openCommunity();
    // Whether the video service is there to open (uploads and the community's videos).
    bool hasCommunity() const;
    // Sends the last recording to the video service.
    void uploadLastRecording();
    // Called once with the next thumbnail file's path, then forgotten.
    void setThumbnailCallback(ThumbnailCallback callback) { m_thumbnailCallback = std::move(callback); }

    bool isSupported() const { return m_bridge != nullptr; }
    CVEveryplay* getBridge() const { return m_bridge.get(); }
    bool isReady() const { return m_ready; }
    bool isRecording() const { return m_recording; }
    bool isUploading() const { return m_uploading; }
    bool isUploaded() const { return m_uploaded; }
    // The recording last asked for did start: playVideo with no address replays it.
    bool hasRecording() const { return m_hasRecording; }

    void onShown() override;
    void onHidden() override;
    void onReadyForRecording() override { m_ready = true; }
    void onRecordingStarted() override
    {
        m_recording = true;
        m_hasRecording = true;
    }
    void onRecordingStopped() override { m_recording = false; }
    void onFaceCamStarted() override {}
    void onFaceCamStopped() override {}
    void onUploadStarted(int videoId) override { m_uploading = true; }
    void onUploadProgress(int videoId, float progress) override {}
    void onUploadCompleted(int videoId) override;
    void onThumbnailReadyAtPath(const char* path) override;
    void onThumbnailReadyAtTexture(int textureId, bool portrait) override {}

private:
    CVPlayRecorder();
    ~CVPlayRecorder();

    std::unique_ptr<CVEveryplay> m_bridge;
    bool m_ready = false;
    bool m_recording = false;
    bool m_uploading = false;
    bool m_uploaded = false;
    bool m_hasRecording = false;
    bool m_savedMusicOn = false;
    bool m_savedSoundOn = false;
    ThumbnailCallback m_thumbnailCallback;
};
