#pragma once

#include <memory>
#include <string>

#include "platform/shell/PlatformValue.h"

namespace kitchen {

class VideoClientEvents;

// The gameplay-video client of the device: captures the game while it records, keeps the
// recordings, plays them back over the game, uploads them and shows the service's list of
// uploaded videos. Main thread only; events arrive on the main thread.
//
// The process has at most one (shared()); without one, or with one that does not support
// this machine, the game's recording front stays in its unsupported state.
class VideoClient {
public:
    struct Configuration {
        std::string clientId;
        std::string clientSecret; // secret: never logged
        std::string redirectUrl;
    };

    virtual ~VideoClient() = default;

    // The client of the process, or null when there is none.
    static VideoClient* shared();
    static void setShared(std::unique_ptr<VideoClient> client);

    virtual bool isSupported() const = 0;
    virtual void configure(const Configuration& configuration) = 0;
    // Starts the client; it reports to events (not owned) until stop().
    virtual void start(VideoClientEvents* events) = 0;
    // No more events after this returns.
    virtual void stop() = 0;

    virtual void startRecording() = 0;
    virtual void pauseRecording() = 0;
    virtual void resumeRecording() = 0;
    virtual void stopRecording() = 0;
    virtual bool isRecording() const = 0;

    // Plays the video at url over the game, or the last recording when url is empty.
    virtual void playVideo(const std::string& url) = 0;
    // The service's main view: the list of uploaded videos.
    virtual void showCommunity() = 0;
    // Whether there is a service to upload to and list videos from.
    virtual bool hasCommunity() const { return false; }
    virtual void hideCommunity() {}
    // Merges a dictionary into the developer data of the last finished recording.
    virtual void mergeDeveloperData(const PlatformValue& data) = 0;
    // Sends the last recording to the service.
    virtual void uploadLastRecording() {}

    // Face camera. This machine has none: no permission, and starting does nothing.
    virtual bool faceCamRecordPermission() const { return false; }
    virtual void requestFaceCamRecordPermission() {}
    virtual void setFaceCamAudioOnly(bool) {}
    virtual void startFaceCam() {}
    virtual void stopFaceCam() {}
    virtual bool isFaceCamRunning() const { return false; }
};

} // namespace kitchen
