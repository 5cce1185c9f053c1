#pragma once

// What the gameplay-video bridge reports to the game's recording front.
class CVPlayRecorderDelegate {
public:
    // The video service's own screen covers the game / went away.
    virtual void onShown() = 0;
    virtual void onHidden() = 0;
    virtual void onReadyForRecording() = 0;
    virtual void onRecordingStarted() = 0;
    virtual void onRecordingStopped() = 0;
    virtual void onFaceCamStarted() = 0;
    virtual void onFaceCamStopped() = 0;
    virtual void onUploadStarted(int videoId) = 0;
    virtual void onUploadProgress(int videoId, float progress) = 0;
    virtual void onUploadCompleted(int videoId) = 0;
    virtual void onThumbnailReadyAtPath(const char* path) = 0;
    virtual void onThumbnailReadyAtTexture(int textureId, bool portrait) = 0;

protected:
    ~CVPlayRecorderDelegate() = default;
};
