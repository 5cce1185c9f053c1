/*
 * Writes each command to the calls journal as a short text and keeps just enough state to answer
 * isRecording() and isFaceCamRunning().
 */
#include "platform/video/ScriptedVideoClient.h"

namespace kitchen {

void ScriptedVideoClient::configure(const Configuration& c)
{
    // The client secret is left out of the journal.
    calls.push_back("configure " + c.clientId + " " + c.redirectUrl);
}

void ScriptedVideoClient::start(VideoClientEvents* events)
{
    m_events = events;
    calls.push_back(events ? "start" : "start none");
}

void ScriptedVideoClient::stop()
{
    m_events = nullptr;
    calls.push_back("stop");
}

void ScriptedVideoClient::startRecording()
{
    calls.push_back("record");
    // Set before the event goes out, so a handler that asks isRecording() already sees the new
    // state; stopRecording() keeps the same order.
    m_recording = true;
    if (reportRecording && m_events) m_events->onRecordingStarted();
}

void ScriptedVideoClient::stopRecording()
{
    calls.push_back("record stop");
    m_recording = false;
    if (reportRecording && m_events) m_events->onRecordingStopped();
}

void ScriptedVideoClient::setFaceCamAudioOnly(bool audioOnly)
{
    calls.push_back(audioOnly ? "facecam audio" : "facecam video");
}

void ScriptedVideoClient::startFaceCam()
{
    // Runs whatever the permission field says.
    calls.push_back("facecam start");
    m_faceCam = true;
}

void ScriptedVideoClient::stopFaceCam()
{
    calls.push_back("facecam stop");
    m_faceCam = false;
}

} // namespace kitchen
