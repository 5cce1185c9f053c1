#pragma once

#include <string>

namespace kitchen {

// What the gameplay-video client reports, always on the main thread.
class VideoClientEvents {
public:
    virtual void onReadyForRecording() = 0;
    // The client's own screen (replay, community) covers the game / went away.
    virtual void onShown() = 0;
    virtual void onHidden() = 0;
    virtual void onRecordingStarted() = 0;
    virtual void onRecordingStopped() = 0;
    virtual void onFaceCamStarted() = 0;
    virtual void onFaceCamStopped() = 0;
    virtual void onFaceCamPermission(bool granted) = 0;
    virtual void onUploadStarted(int videoId) = 0;
    virtual void onUploadProgress(int videoId, float progress) = 0;
    virtual void onUploadCompleted(int videoId) = 0;
    virtual void onThumbnailReadyAtPath(const std::string& path) = 0;
    virtual void onThumbnailReadyAtTexture(int textureId, bool portrait) = 0;

protected:
    ~VideoClientEvents() = default;
};

} // namespace kitchen
