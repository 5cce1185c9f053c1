/*
 * Passes recording, playback and upload calls to the bridge and turns the bridge's events back
 * into state. A call only asks: the recording and uploading flags change when the matching event
 * arrives, not when the call returns. The parent view controller has to be set first, since that
 * starts the client, and startRecording refuses until the client's ready event has come.
 */
#include "online/CVPlayRecorder.h"

#include "base/CCDictionary.h"
#include "base/CCString.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"

#include "app/PKPlatformUtils.h"
#include "core/PKGameSound.h"
#include "online/CVEveryplay.h"
#include "platform/settings/SettingKeys.h"
#include "platform/settings/Settings.h"

using namespace cocos2d;

namespace {

CVPlayRecorder* g_playRecorder = nullptr;

} // namespace

CVPlayRecorder* CVPlayRecorder::getInstance()
{
    if (!g_playRecorder) g_playRecorder = new CVPlayRecorder();
    return g_playRecorder;
}

void CVPlayRecorder::purge()
{
    delete g_playRecorder;
    g_playRecorder = nullptr;
}

CVPlayRecorder::CVPlayRecorder()
{
    kitchen::Settings& settings = kitchen::Settings::shared();
    m_bridge = CVEveryplay::initWithDelegate(this, settings.get(kitchen::setting::kVideoClientId),
                                             settings.get(kitchen::setting::kVideoClientSecret),
                                             settings.get(kitchen::setting::kVideoRedirectUrl));
}

// Defined here, where CVEveryplay is a complete type, because unique_ptr needs that to delete the
// bridge.
CVPlayRecorder::~CVPlayRecorder() = default;

void CVPlayRecorder::setParentViewController(RootViewController* controller)
{
    if (m_bridge) m_bridge->setParentViewController(controller);
}

bool CVPlayRecorder::startRecording()
{
    if (!m_bridge || !m_ready) return false;
    // Until the client says it started, there is no recording of this play to replay.
    if (!m_recording) m_hasRecording = false;
    m_bridge->startRecording();
    return true;
}

void CVPlayRecorder::pauseRecording()
{
    if (m_bridge) m_bridge->pauseRecording();
}

void CVPlayRecorder::resumeRecording()
{
    if (m_bridge) m_bridge->resumeRecording();
}

void CVPlayRecorder::stopRecording()
{
    if (m_bridge) m_bridge->stopRecording();
}

void CVPlayRecorder::playVideo(const char* url)
{
    // Null becomes an empty address, because a std::string must not be built from a null pointer.
    if (m_bridge) m_bridge->playVideoWithURL(url ? url : "");
}

void CVPlayRecorder::setMetaData(CCDictionary* metaData)
{
    // A null dictionary leaves the metadata already held by the bridge as it is.
    if (!m_bridge || !metaData) return;
    kitchen::PlatformValue converted = kitchen::PlatformValue::dictionary();
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(metaData, element)
    {
        // An entry with an empty string key is taken as integer-keyed and its number becomes the
        // text: 7 gives "7".
        std::string key = *element->getStrKey() ? element->getStrKey() : std::to_string(element->getIntKey());
        addCCObjectToNSDict(key.c_str(), element->getObject(), converted);
    }
    m_bridge->setMetaData(std::move(converted));
}

void CVPlayRecorder::openCommunity()
{
    if (m_bridge) m_bridge->openCommunity();
}

bool CVPlayRecorder::hasCommunity() const { return m_bridge && m_bridge->hasCommunity(); }

void CVPlayRecorder::uploadLastRecording()
{
    if (m_bridge) m_bridge->uploadLastRecording();
}

void CVPlayRecorder::onShown()
{
    CCDirector::sharedDirector()->pause();
    PKGameSound* sound = PKGameSound::getInstance();
    // Saved before both are switched off, so that onHidden restores the player's own choice: music
    // on with sound off comes back just so.
    m_savedMusicOn = sound->isMusicOn();
    m_savedSoundOn = sound->isSoundOn();
    sound->setMusicOn(false);
    sound->setSoundOn(false);
}

void CVPlayRecorder::onHidden()
{
    CCDirector::sharedDirector()->resume();
    PKGameSound* sound = PKGameSound::getInstance();
    sound->setMusicOn(m_savedMusicOn);
    sound->setSoundOn(m_savedSoundOn);
}

void CVPlayRecorder::onUploadCompleted(int videoId)
{
    m_uploading = false;
    m_uploaded = true;
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kUploadedNotification,
                                                                       CCInteger::create(videoId));
}

void CVPlayRecorder::onThumbnailReadyAtPath(const char* path)
{
    if (!m_thumbnailCallback) return;
    // Moved out and cleared before the call, so a callback that registers a new one from inside
    // does not lose it. A moved-from std::function has no guaranteed state, hence the explicit
    // null.
    ThumbnailCallback callback = std::move(m_thumbnailCallback);
    m_thumbnailCallback = nullptr;
    callback(path);
}
