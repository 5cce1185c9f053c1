#pragma once

#include <memory>
#include <string>

#include "platform/shell/PlatformValue.h"
#include "platform/video/VideoClientEvents.h"

class CVPlayRecorderDelegate;
class RootViewController;

namespace kitchen {
class VideoClient;
}

// The platform side of gameplay video: owns the use of the device's video client, drives
// its capture and face camera, keeps the metadata of the current recording and forwards
// the client's events to the game's CVPlayRecorderDelegate.
class CVEveryplay final : public kitchen::VideoClientEvents {
public:
    // Face camera modes.
    static constexpr int kFaceCamOff = 0;
    static constexpr int kFaceCamAudio = 1;
    static constexpr int kFaceCamVideo = 2;

    // Null when the process has no video client or it does not support this machine;
    // otherwise a bridge that configured the client.
    static std::unique_ptr<CVEveryplay> initWithDelegate(CVPlayRecorderDelegate* delegate, const std::string& clientId,
                                                         const std::string& clientSecret,
                                                         const std::string& redirectUrl);
    ~CVEveryplay();
    CVEveryplay(const CVEveryplay&) = delete;
    CVEveryplay& operator=(const CVEveryplay&) = delete;

    bool isSupported() const { return mIsSupport; }
    // Starts the client with this bridge as its event receiver.
    void setParentViewController(RootViewController* controller);
    void setFaceCamMode(int mode) { m_faceCamMode = mode; }
    int getFaceCamMode() const { return m_faceCamMode; }

    void startRecording();
    void pauseRecording();
    void resumeRecording();
    void stopRecording();
    // Empty url: the last recording.
    void playVideoWithURL(const std::string& url);
    // Replaces the metadata held for the current recording.
    void setMetaData(kitchen::PlatformValue metaData);
    const kitchen::PlatformValue* getMetaData() const { return m_metaData.get(); }
    void openCommunity();
    bool hasCommunity() const;
    // Sends the last recording to the service.
    void uploadLastRecording();

    void onReadyForRecording() override;
    void onShown() override;
    void onHidden() override;
    void onRecordingStarted() override;
    void onRecordingStopped() override;
    void onFaceCamStarted() override;
    void onFaceCamStopped() override;
    void onFaceCamPermission(bool) override {}
    void onUploadStarted(int videoId) override;
    void onUploadProgress(int videoId, float progress) override;
    void onUploadCompleted(int videoId) override;
    void onThumbnailReadyAtPath(const std::string& path) override;
    void onThumbnailReadyAtTexture(int textureId, bool portrait) override;

private:
    CVEveryplay(kitchen::VideoClient& client, CVPlayRecorderDelegate* delegate);

    kitchen::VideoClient& m_client;
    bool mIsSupport = false;
    CVPlayRecorderDelegate* m_playRecorderDelegate = nullptr; // not owned
    int m_faceCamMode = kFaceCamOff;
    std::unique_ptr<kitchen::PlatformValue> m_metaData;
    bool m_started = false;
};
