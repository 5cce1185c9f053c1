#pragma once

// What the video service's client reports to the game's recording front.
class CVPlayRecorderDelegate {
public:
    virtual void onReadyForRecording() = 0;
    virtual void onRecordingStarted() = 0;
    virtual void onRecordingStopped() = 0;

protected:
    ~CVPlayRecorderDelegate() = default;
};
