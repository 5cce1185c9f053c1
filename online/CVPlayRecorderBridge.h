#pragma once

#include <string>

class CVPlayRecorderDelegate;
class RootViewController;

// The platform side of gameplay-video recording: the video service's client, configured
// with the game's client identifier, secret and redirect address, started over the root
// view controller, and reporting its events to a CVPlayRecorderDelegate.
class CVPlayRecorderBridge {
public:
    struct Configuration {
        std::string clientId;
        std::string clientSecret; // secret: never logged
        std::string redirectUrl;
    };

    virtual ~CVPlayRecorderBridge() = default;

    // Starts the client with the controller's view as the parent of its screens.
    virtual void setParentViewController(RootViewController* controller) = 0;
    virtual void startRecording() = 0;
    virtual void pauseRecording() = 0;
    virtual void resumeRecording() = 0;
    virtual void stopRecording() = 0;
};
