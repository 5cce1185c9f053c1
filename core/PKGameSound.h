#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "base/CCObject.h"
#include "platform/sound/SoundKit.h"

// Game object ids of the sound kit. -1 (the global object) converts to kPKGlobalSoundObject.
typedef kitchen::sound::GameObjectId PKSoundObjectId;
constexpr PKSoundObjectId kPKGlobalSoundObject = kitchen::sound::kGlobalObject;

// The folder the sound banks are read from when startSoundEngine gets no path. Set once at
// start-up by the program entry (the resources' "sound_ios/" folder); when nobody set it,
// the default resource root's "sound_ios/".
void setSoundBasePath(const std::string& path);
std::string getSoundBasePath();

// Called when the sound kit cannot start, with the reason. The default logs it and aborts
// the process: there is no game without sound. Tests install their own (null restores the
// default); when it returns, startSoundEngine returns false.
typedef std::function<void(const std::string& reason)> PKSoundFatalHandler;
void setSoundEngineFatalHandler(PKSoundFatalHandler handler);

// Starts the shared sound kit: memory (20 pools), stream manager, low-level I/O, sound
// engine (2 MiB default pool, 1 MiB lower engine pool), bank path (the argument, or the
// sound base path for null), language "English(US)", then "Init.bnk". On any failure it
// takes down what it started and calls the fatal handler. A machine without an audio device
// is no failure: the kit plays silently.
bool startSoundEngine(const char* basePath);

// Music actions: the index of an event in a music's record.
enum PKMusicAction {
    kPKMusicPlay = 0,
    kPKMusicStop = 1,
    kPKMusicResume = 2,
    kPKMusicPause = 3,
};

// The game's single front over the sound kit: the fixed game objects, the interface and
// global events, the music table (a name and its play, pause, resume and stop events), the
// player's sound and music switches and the per-frame render.
//
// Events posted while sound is off are dropped, except the global controls, the music
// events and the switch events. Music: the requested name is what the game wants now, the
// playing name the music whose play event went out last; pausing keeps both (a later
// resume of the same music posts its resume event), stopping forgets both, and switching
// music off only pauses.
class PKGameSound : public cocos2d::CCObject {
public:
    // Fixed game objects.
    static constexpr PKSoundObjectId kObjectButton = 91001;     // "ak_object_public_button"
    static constexpr PKSoundObjectId kObjectDialogFall = 91002; // "ak_object_dialog_fall"
    static constexpr PKSoundObjectId kObjectInvalid = 91003;    // "ak_object_public_invalid"
    static constexpr PKSoundObjectId kObjectCommon = 91005;     // "ak_object_public_common"
    static constexpr PKSoundObjectId kObjectMusic = 90001;      // "ak_object_music"
    static constexpr PKSoundObjectId kObjectNothing = 91004;    // "ak_object_nothing"

    // Fixed events.
    static constexpr unsigned int kEventButtonClick = 2053560592u;
    static constexpr unsigned int kEventDialogFall = 3238014383u;
    static constexpr unsigned int kEventSoundOn = 2432487206u;
    static constexpr unsigned int kEventSoundOff = 1874212937u;
    static constexpr unsigned int kEventPauseAll = 3451384671u;
    static constexpr unsigned int kEventResumeAll = 2110939984u;
    static constexpr unsigned int kEventStopAll = 452547817u;
    static constexpr unsigned int kEventStopLevelSounds = 299844840u;

    // startSoundEngine with no path (launch).
    static bool startEngine();
    // Creates the front on first use: observes the frame step, loads "game_public.bnk" and
    // registers the six fixed game objects.
    static PKGameSound* getInstance();
    static void purge();

    // Banks and game objects.
    bool loadBank(const char* name);
    void unloadBank(const char* name);
    void registerGameObject(PKSoundObjectId id, const char* name);
    void unregisterGameObject(PKSoundObjectId id);

    // Application to the background (and while a rewarded video plays) and back.
    void suspend();
    void wakeUp();

    // Global controls; they ignore the sound switch. pauseAll and resumeAll only while the
    // kit is initialised; stopAll also forgets both music names.
    void pauseAll();
    void resumeAll();
    void stopAll();
    void stopLevelSounds();

    // Posted only while sound is on.
    void postEvent(unsigned int eventId, PKSoundObjectId objectId);
    void playButtonSound();
    void playDialogFallSound();

    // Music. The first registration of a name counts.
    void registerMusic(const char* name, unsigned int playId, unsigned int pauseId, unsigned int resumeId,
                       unsigned int stopId);
    void unregisterMusic(const char* name);
    // The event of an action (PKMusicAction) of a registered music; nothing for an unknown
    // name or action. (Every unsigned value is a valid event id, so "none" is no number.)
    std::optional<unsigned int> getMusicEventId(const char* name, int action) const;
    void playMusic(const char* name);
    void resumeMusic();
    void pauseMusic();
    void stopMusic();
    const std::string& getRequestedMusic() const { return m_requestedMusic; }
    const std::string& getPlayingMusic() const { return m_playingMusic; }

    // The player's switches, saved through PKSoundStateStore.
    void setSoundOn(bool on);
    void setMusicOn(bool on);
    bool isSoundOn() const { return m_soundOn; }
    bool isMusicOn() const { return m_musicOn; }
    // Silences sounds and music for a while (a rewarded video) without touching the saved
    // switches; unmuting brings back what the switches allow.
    void setMuted(bool muted);
    bool isMuted() const { return m_muted; }

private:
    PKGameSound();
    ~PKGameSound() override;
    bool init();
    void onBeforeUpdate(cocos2d::CCObject* sender);
    // Posts on the kit, whatever the switches.
    void post(unsigned int eventId, PKSoundObjectId objectId);
    void postMusicEvent(const std::string& name, int action);

    struct MusicEvents {
        unsigned int ids[4]; // by PKMusicAction
    };

    std::string m_requestedMusic;
    std::string m_playingMusic;
    bool m_soundOn = true;
    bool m_musicOn = true;
    bool m_muted = false;
    std::map<std::string, MusicEvents> m_music;

    static PKGameSound* s_instance;
};
