#pragma once

#include <functional>
#include <memory>

#include "online/CVPlayRecorderBridge.h"
#include "online/CVPlayRecorderDelegate.h"

// The game's front of gameplay-video recording: a singleton over the one bridge of the
// process. The bridge is made with the front when the device supports the video service;
// without a bridge (the offline build: no video service here) every operation does
// nothing and no recording ever starts.
class CVPlayRecorder final : public CVPlayRecorderDelegate {
public:
    // Makes the bridge for a configuration, or null when the device is not supported.
    using BridgeFactory = std::function<std::unique_ptr<CVPlayRecorderBridge>(
        CVPlayRecorderDelegate*, const CVPlayRecorderBridge::Configuration&)>;

    // The front, with its bridge made on first use from the "video.*" settings.
    static CVPlayRecorder* getInstance();
    // Deletes the front and its bridge.
    static void purge();
    // How bridges are made (null: the offline build's, which makes none). Takes effect for
    // the next front.
    static void setBridgeFactory(BridgeFactory factory);

    CVPlayRecorder(const CVPlayRecorder&) = delete;
    CVPlayRecorder& operator=(const CVPlayRecorder&) = delete;

    void setParentViewController(RootViewController* controller);
    // Starts a recording once the client has reported ready; says whether it did.
    bool startRecording();
    void pauseRecording();
    void resumeRecording();
    void stopRecording();

    bool isReady() const { return m_ready; }
    bool isRecording() const { return m_recording; }

    void onReadyForRecording() override { m_ready = true; }
    void onRecordingStarted() override { m_recording = true; }
    void onRecordingStopped() override { m_recording = false; }

private:
    CVPlayRecorder();
    ~CVPlayRecorder();

    std::unique_ptr<CVPlayRecorderBridge> m_bridge;
    bool m_ready = false;
    bool m_recording = false;
};
