/*
 * Stands in for a real video client in tests, capturing and playing nothing. Commands go into the
 * public calls list in the order they came, while queries leave no entry and answer from fields.
 * Recording events go to the observer given to start(), from inside the call itself, and only
 * while one is set and reportRecording is on.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/video/VideoClient.h"
#include "platform/video/VideoClientEvents.h"

namespace kitchen {

// A video client for tests: it journals every call and reports only what the test makes
// it report (fire* below), at once.
class ScriptedVideoClient : public VideoClient {
public:
    explicit ScriptedVideoClient(bool supported = true) : m_supported(supported) {}

    bool isSupported() const override { return m_supported; }
    void configure(const Configuration& c) override;
    void start(VideoClientEvents* events) override;
    void stop() override;
    void startRecording() override;
    // Pausing and resuming are only journaled; isRecording() stays as it was.
    void pauseRecording() override { calls.push_back("pause"); }
    void resumeRecording() override { calls.push_back("resume"); }
    void stopRecording() override;
    bool isRecording() const override { return m_recording; }
    void playVideo(const std::string& url) override { calls.push_back("play " + url); }
    void showCommunity() override { calls.push_back("community"); }
    bool hasCommunity() const override { return community; }
    void mergeDeveloperData(const PlatformValue& data) override { calls.push_back("merge " + data.toJson()); }
    void uploadLastRecording() override { calls.push_back("upload"); }
    bool faceCamRecordPermission() const override { return permission; }
    void requestFaceCamRecordPermission() override { calls.push_back("facecam permission"); }
    void setFaceCamAudioOnly(bool audioOnly) override;
    void startFaceCam() override;
    void stopFaceCam() override;
    bool isFaceCamRunning() const override { return m_faceCam; }

    // Null before start() and after stop(); a test can call the observer through it to play out
    // other events.
    VideoClientEvents* events() const { return m_events; }

    // Entries are exact texts such as "record stop" or "play " plus the url, so changing a wording
    // changes what tests compare against.
    std::vector<std::string> calls;
    bool permission = false;
    bool community = false;
    // Whether start/stop recording report their events at once.
    bool reportRecording = true;

private:
    bool m_supported;
    VideoClientEvents* m_events = nullptr;
    bool m_recording = false;
    bool m_faceCam = false;
};

} // namespace kitchen
