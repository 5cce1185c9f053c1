/*
 * Starts the sound kit and gives the game one object through which it posts sounds and music.
 * startSoundEngine comes first; getInstance then creates the front, which renders audio at each
 * frame step. Interface sounds pass postEvent, which checks the switches, while global controls
 * and music events go through post, which does not. Music is driven by two names, the requested
 * and the playing one: playMusic records the request even when silenced, and resumeMusic compares
 * the two to choose between resuming and starting.
 */
#include "core/PKGameSound.h"

#include <cstdlib>

#include "base/ccMacros.h"
#include "core/PKSoundStateStore.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "platform/CCFileUtils.h"

using namespace cocos2d;
using kitchen::sound::SoundKit;

namespace {

const char* const kInitBank = "Init.bnk";
const char* const kPublicBank = "game_public.bnk";
const char* const kLanguage = "English(US)";
const int kMemoryPools = 20;
const size_t kDefaultPoolSize = 0x200000;
const size_t kLowerEnginePoolSize = 0x100000;
const uint32_t kListenerMask = 1;

std::string g_soundBasePath;
PKSoundFatalHandler g_fatalHandler;

struct FixedObject {
    PKSoundObjectId id;
    const char* name;
};

// Registration order.
const FixedObject kFixedObjects[] = {
    {PKGameSound::kObjectButton, "ak_object_public_button"},
    {PKGameSound::kObjectDialogFall, "ak_object_dialog_fall"},
    {PKGameSound::kObjectInvalid, "ak_object_public_invalid"},
    {PKGameSound::kObjectCommon, "ak_object_public_common"},
    {PKGameSound::kObjectMusic, "ak_object_music"},
    {PKGameSound::kObjectNothing, "ak_object_nothing"},
};

// An installed handler may return, and then startSoundEngine goes on to return false; without one
// the process ends here.
void fatal(const std::string& reason)
{
    if (g_fatalHandler) {
        g_fatalHandler(reason);
        return;
    }
    CCLOG("sound: %s; cannot run without sound", reason.c_str());
    std::abort();
}

} // namespace

// ---- start-up ----

void setSoundBasePath(const std::string& path) { g_soundBasePath = path; }

// A path that was set is returned as it is; the default root gets a slash if it lacks one, so res
// becomes res/sound_ios/.
std::string getSoundBasePath()
{
    if (!g_soundBasePath.empty()) return g_soundBasePath;
    std::string root = CCFileUtils::sharedFileUtils()->getDefaultResourceRootPath();
    if (!root.empty() && root.back() != '/') root += '/';
    return root + "sound_ios/";
}

void setSoundEngineFatalHandler(PKSoundFatalHandler handler) { g_fatalHandler = std::move(handler); }

bool startSoundEngine(const char* basePath)
{
    SoundKit& kit = SoundKit::shared();
    kitchen::sound::MemorySettings memory;
    memory.poolCount = kMemoryPools;
    kitchen::sound::EngineSettings engine;
    engine.defaultPoolSize = kDefaultPoolSize;
    engine.lowerEnginePoolSize = kLowerEnginePoolSize;
    std::string bankPath = basePath ? std::string(basePath) : getSoundBasePath();

    // A step runs when those before it succeeded, so failure names the first one that did not.
    const char* failure = nullptr;
    if (!kit.initMemory(memory))
        failure = "the memory manager could not be initialised";
    else if (!kit.createStreamManager())
        failure = "the stream manager could not be created";
    else if (!kit.initLowLevelIO())
        failure = "the low-level I/O could not be initialised";
    else if (!kit.initSoundEngine(engine))
        failure = "the sound engine could not be initialised";
    else if (!kit.setBasePath(bankPath))
        failure = "the bank path could not be set";
    else if (!kit.setCurrentLanguage(kLanguage))
        failure = "the language could not be set";
    else if (!kit.loadBank(kInitBank))
        failure = "Init.bnk could not be loaded";
    if (!failure) return true;

    // Take down what was started, in reverse order.
    kit.terminateSoundEngine();
    kit.terminateLowLevelIO();
    kit.destroyStreamManager();
    kit.terminateMemory();
    // Comes after the shutdown, because the default handling aborts the process.
    fatal(std::string(failure) + " (banks in " + bankPath + ")");
    return false;
}

// ---- the front ----

PKGameSound* PKGameSound::s_instance = nullptr;

bool PKGameSound::startEngine() { return startSoundEngine(nullptr); }

PKGameSound* PKGameSound::getInstance()
{
    if (!s_instance) {
        // The new object starts with one reference, which purge gives back. The pointer is set
        // before init, so a getInstance call made meanwhile finds this object instead of creating
        // another.
        s_instance = new PKGameSound();
        s_instance->init();
    }
    return s_instance;
}

void PKGameSound::purge()
{
    if (!s_instance) return;
    PKGameSound* instance = s_instance;
    // Cleared before the release, so getInstance cannot hand out an object being destroyed.
    s_instance = nullptr;
    instance->release();
}

// Read straight into the fields; going through the setters could save the values again and post
// events.
PKGameSound::PKGameSound()
{
    PKSoundStateStore* store = PKSoundStateStore::shared();
    m_soundOn = store->getSoundState();
    m_musicOn = store->getMusicState();
}

bool PKGameSound::init()
{
    CCNotificationCenter::sharedNotificationCenter()->addObserver(this, callfuncO_selector(PKGameSound::onBeforeUpdate),
                                                                  kDirectorBeforeUpdateEvent, nullptr);
    // The interface sounds; without them the game goes on silently.
    loadBank(kPublicBank);
    for (const FixedObject& o : kFixedObjects) registerGameObject(o.id, o.name);
    return true;
}

PKGameSound::~PKGameSound()
{
    // Without this the next frame step would call a destroyed object.
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, kDirectorBeforeUpdateEvent);
    SoundKit& kit = SoundKit::shared();
    for (const FixedObject& o : kFixedObjects) kit.unregisterGameObject(o.id);
    kit.unloadBank(kPublicBank);
    m_music.clear();
}

void PKGameSound::onBeforeUpdate(CCObject*) { SoundKit::shared().renderAudio(); }

// ---- banks and objects ----

bool PKGameSound::loadBank(const char* name) { return name && SoundKit::shared().loadBank(name); }

void PKGameSound::unloadBank(const char* name)
{
    if (name) SoundKit::shared().unloadBank(name);
}

void PKGameSound::registerGameObject(PKSoundObjectId id, const char* name)
{
    SoundKit::shared().registerGameObject(id, name ? name : "", kListenerMask);
}

void PKGameSound::unregisterGameObject(PKSoundObjectId id) { SoundKit::shared().unregisterGameObject(id); }

// ---- life cycle and global controls ----

void PKGameSound::suspend() { SoundKit::shared().suspend(); }

void PKGameSound::wakeUp() { SoundKit::shared().wakeUp(); }

void PKGameSound::post(unsigned int eventId, PKSoundObjectId objectId)
{
    SoundKit::shared().postEvent(eventId, objectId);
}

void PKGameSound::pauseAll()
{
    if (SoundKit::shared().isInitialized()) post(kEventPauseAll, kPKGlobalSoundObject);
}

void PKGameSound::resumeAll()
{
    if (SoundKit::shared().isInitialized()) post(kEventResumeAll, kPKGlobalSoundObject);
}

void PKGameSound::stopAll()
{
    post(kEventStopAll, kPKGlobalSoundObject);
    // With the names kept, playMusic for the same music would take it as still playing and post
    // nothing.
    m_requestedMusic.clear();
    m_playingMusic.clear();
}

void PKGameSound::stopLevelSounds() { post(kEventStopLevelSounds, kPKGlobalSoundObject); }

// ---- events ----

void PKGameSound::postEvent(unsigned int eventId, PKSoundObjectId objectId)
{
    // A dropped event is not kept for later: turning sound on again does not replay it.
    if (m_soundOn && !m_muted) post(eventId, objectId);
}

void PKGameSound::playButtonSound() { postEvent(kEventButtonClick, kObjectButton); }

void PKGameSound::playDialogFallSound() { postEvent(kEventDialogFall, kObjectDialogFall); }

// ---- music ----

void PKGameSound::registerMusic(const char* name, unsigned int playId, unsigned int pauseId, unsigned int resumeId,
                                unsigned int stopId)
{
    if (!name) return;
    MusicEvents events {};
    // The parameters come as play, pause, resume, stop, but the record is ordered by
    // PKMusicAction, so each is placed by its action.
    events.ids[kPKMusicPlay] = playId;
    events.ids[kPKMusicStop] = stopId;
    events.ids[kPKMusicResume] = resumeId;
    events.ids[kPKMusicPause] = pauseId;
    m_music.emplace(name, events); // keeps an earlier registration
}

void PKGameSound::unregisterMusic(const char* name)
{
    if (name) m_music.erase(name);
}

std::optional<unsigned int> PKGameSound::getMusicEventId(const char* name, int action) const
{
    // Relies on kPKMusicPause being the highest action; a new one needs this limit and the size of
    // ids raised.
    if (!name || action < 0 || action > kPKMusicPause) return std::nullopt;
    auto it = m_music.find(name);
    if (it == m_music.end()) return std::nullopt;
    return it->second.ids[action];
}

void PKGameSound::postMusicEvent(const std::string& name, int action)
{
    if (auto id = getMusicEventId(name.c_str(), action)) post(*id, kObjectMusic);
}

void PKGameSound::playMusic(const char* name)
{
    // Stored before the switches are checked: with music off and "menu" paused, playMusic("map")
    // leaves "menu" as the playing name, and setMusicOn(true) later finds the names different and
    // starts "map".
    m_requestedMusic = name ? name : "";
    if (!m_musicOn || m_muted) return;
    // The same music is not restarted. This holds for a paused one too, which goes on through
    // resumeMusic.
    if (m_playingMusic == m_requestedMusic) return;
    std::optional<unsigned int> id = getMusicEventId(m_requestedMusic.c_str(), kPKMusicPlay);
    // An unregistered name leaves the playing name as it was, so a later resumeMusic tries the
    // request again.
    if (!id) return;
    post(*id, kObjectMusic);
    m_playingMusic = m_requestedMusic;
}

void PKGameSound::resumeMusic()
{
    if (!m_musicOn || m_muted) return;
    if (m_requestedMusic == m_playingMusic) {
        postMusicEvent(m_playingMusic, kPKMusicResume);
    } else {
        // The copy keeps the argument from pointing into m_requestedMusic, which playMusic assigns
        // to.
        std::string requested = m_requestedMusic;
        playMusic(requested.c_str());
    }
}

void PKGameSound::pauseMusic() { postMusicEvent(m_playingMusic, kPKMusicPause); }

void PKGameSound::stopMusic()
{
    // Posted first, because the stop event is looked up by the playing name.
    postMusicEvent(m_playingMusic, kPKMusicStop);
    m_requestedMusic.clear();
    m_playingMusic.clear();
}

// ---- switches ----

void PKGameSound::setSoundOn(bool on)
{
    if (on == m_soundOn) return;
    m_soundOn = on;
    PKSoundStateStore::shared()->setSoundState(on);
    post(on ? kEventSoundOn : kEventSoundOff, kPKGlobalSoundObject);
}

void PKGameSound::setMusicOn(bool on)
{
    if (on == m_musicOn) return;
    // Set before resumeMusic, which returns at once while the switch is off.
    m_musicOn = on;
    PKSoundStateStore::shared()->setMusicState(on);
    if (on)
        resumeMusic();
    else
        postMusicEvent(m_playingMusic, kPKMusicPause);
}

void PKGameSound::setMuted(bool muted)
{
    // Mutes do not nest: after two calls with true, one with false ends the silence.
    if (muted == m_muted) return;
    if (muted) {
        if (m_soundOn) post(kEventSoundOff, kPKGlobalSoundObject);
        if (m_musicOn) postMusicEvent(m_playingMusic, kPKMusicPause);
        m_muted = true;
        return;
    }
    // Lowered before resumeMusic, which does nothing while muted. The playing name survived the
    // mute, so the same music gets its resume event, while another one requested meanwhile is
    // started.
    m_muted = false;
    if (m_soundOn) post(kEventSoundOn, kPKGlobalSoundObject);
    resumeMusic();
}
