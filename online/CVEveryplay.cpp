/*
 * Bridges the shared video client and the game's recorder delegate: commands go down to the
 * client, and its events come back up to the delegate. initWithDelegate creates and configures the
 * bridge, and setParentViewController then registers it with the client. The delegate must be
 * non-null and outlive the bridge, since events are passed straight on to it. Face cam mode and
 * metadata are kept here between calls and applied when a recording starts or stops.
 */
#include "online/CVEveryplay.h"

#include "online/CVPlayRecorderDelegate.h"
#include "platform/video/VideoClient.h"

std::unique_ptr<CVEveryplay> CVEveryplay::initWithDelegate(CVPlayRecorderDelegate* delegate,
                                                           const std::string& clientId,
                                                           const std::string& clientSecret,
                                                           const std::string& redirectUrl)
{
    kitchen::VideoClient* client = kitchen::VideoClient::shared();
    // Callers must expect null: without a client, or on a device it does not support, no bridge is
    // made and nothing is configured.
    if (!client || !client->isSupported()) return nullptr;
    std::unique_ptr<CVEveryplay> bridge(new CVEveryplay(*client, delegate));
    client->configure({clientId, clientSecret, redirectUrl});
    return bridge;
}

CVEveryplay::CVEveryplay(kitchen::VideoClient& client, CVPlayRecorderDelegate* delegate)
    : m_client(client), mIsSupport(true), m_playRecorderDelegate(delegate)
{
}

CVEveryplay::~CVEveryplay()
{
    // The client is shared and outlives the bridge, so it is stopped only if this bridge started
    // it; after that start it holds a pointer to this object.
    if (m_started) m_client.stop();
}

// The controller itself is not used; the call serves to start the client with this bridge as its
// listener.
void CVEveryplay::setParentViewController(RootViewController*)
{
    m_started = true;
    m_client.start(this);
}

void CVEveryplay::startRecording()
{
    if (!mIsSupport) return;
    m_client.startRecording();
    // The recording is already running here, so with the face cam off it simply goes on without
    // one.
    if (m_faceCamMode == kFaceCamOff) return;
    // Audio only skips the record permission request; any other mode asks for it when it is not
    // yet granted. The audio flag is set either way, so a value from an earlier recording does not
    // linger.
    if (m_faceCamMode == kFaceCamAudio) {
        m_client.setFaceCamAudioOnly(true);
    } else {
        if (!m_client.faceCamRecordPermission()) m_client.requestFaceCamRecordPermission();
        m_client.setFaceCamAudioOnly(false);
    }
    m_client.startFaceCam();
}

void CVEveryplay::pauseRecording()
{
    if (mIsSupport) m_client.pauseRecording();
}

void CVEveryplay::resumeRecording()
{
    if (mIsSupport) m_client.resumeRecording();
}

void CVEveryplay::stopRecording()
{
    if (!mIsSupport) return;
    m_client.stopRecording();
    if (m_client.isFaceCamRunning()) {
        m_client.stopFaceCam();
        // The mode lasts for one recording: after a running face cam is stopped, the next
        // recording has none unless the mode is set again. If the face cam was not running, the
        // mode is kept.
        m_faceCamMode = kFaceCamOff;
    }
}

void CVEveryplay::playVideoWithURL(const std::string& url) { m_client.playVideo(url); }

void CVEveryplay::setMetaData(kitchen::PlatformValue metaData)
{
    // Replaces metadata still waiting as a whole; the two are not merged.
    m_metaData = std::make_unique<kitchen::PlatformValue>(std::move(metaData));
}

void CVEveryplay::openCommunity() { m_client.showCommunity(); }

bool CVEveryplay::hasCommunity() const { return m_client.hasCommunity(); }

void CVEveryplay::uploadLastRecording() { m_client.uploadLastRecording(); }

void CVEveryplay::onReadyForRecording() { m_playRecorderDelegate->onReadyForRecording(); }

void CVEveryplay::onShown() { m_playRecorderDelegate->onShown(); }

void CVEveryplay::onHidden() { m_playRecorderDelegate->onHidden(); }

void CVEveryplay::onRecordingStarted() { m_playRecorderDelegate->onRecordingStarted(); }

void CVEveryplay::onRecordingStopped()
{
    // The delegate is told first, so metadata it sets during this callback still goes to the
    // recording that just ended.
    m_playRecorderDelegate->onRecordingStopped();
    // Metadata belongs to the recording it was set for; a later one without its own gets none.
    if (m_metaData) m_client.mergeDeveloperData(*m_metaData);
    m_metaData.reset();
}

void CVEveryplay::onFaceCamStarted() { m_playRecorderDelegate->onFaceCamStarted(); }

void CVEveryplay::onFaceCamStopped() { m_playRecorderDelegate->onFaceCamStopped(); }

void CVEveryplay::onUploadStarted(int videoId) { m_playRecorderDelegate->onUploadStarted(videoId); }

void CVEveryplay::onUploadProgress(int videoId, float progress)
{
    m_playRecorderDelegate->onUploadProgress(videoId, progress);
}

void CVEveryplay::onUploadCompleted(int videoId) { m_playRecorderDelegate->onUploadCompleted(videoId); }

void CVEveryplay::onThumbnailReadyAtPath(const std::string& path)
{
    // The delegate gets a pointer into the caller's string and must copy the path to keep it.
    m_playRecorderDelegate->onThumbnailReadyAtPath(path.c_str());
}

void CVEveryplay::onThumbnailReadyAtTexture(int textureId, bool portrait)
{
    m_playRecorderDelegate->onThumbnailReadyAtTexture(textureId, portrait);
}
