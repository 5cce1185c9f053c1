#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/sound/AudioOutput.h"
#include "platform/sound/SoundBankFile.h"
#include "platform/sound/SoundKit.h"
#include "platform/sound/SoundLog.h"
#include "platform/sound/SoundMixer.h"

namespace kitchen::sound {

// The real sound kit. Banks are the content pipeline's JSON bank files, looked up in
// <base>/<language>/ and then <base>/; their WAV sounds are decoded when the bank loads.
// A posted event is checked (engine up, object registered, some loaded bank knows it; the
// bank loaded last wins) and queued; renderAudio runs the queued events' actions on the
// mixer. Output goes to the audio device through SDL; without a device the kit plays
// silently and moves its voices on by one frame's time per render, so voices end as they
// would.
//
// Start-up steps check their order and their input: memory needs pools, the stream
// manager needs memory, the low-level I/O the stream manager, the engine the I/O and two
// non-empty pools, the base path and language must not be empty; each fails otherwise.
class BankSoundKit : public SoundKit {
public:
    struct Options {
        // Null: SdlAudioOutput, or silence when the sound.output setting is "none".
        std::unique_ptr<AudioOutput> output;
        // Time a render stands for when nothing pulls from the mixer.
        double silentFrameTime = 1.0 / 60.0;
        // Log every call, post and action (see SoundLog).
        bool logging = false;
    };

    BankSoundKit();
    explicit BankSoundKit(Options options);
    ~BankSoundKit() override;

    bool initMemory(const MemorySettings& settings) override;
    bool createStreamManager() override;
    bool initLowLevelIO() override;
    bool initSoundEngine(const EngineSettings& settings) override;
    bool setBasePath(const std::string& path) override;
    bool setCurrentLanguage(const std::string& language) override;

    void terminateSoundEngine() override;
    void terminateLowLevelIO() override;
    void destroyStreamManager() override;
    void terminateMemory() override;

    bool isMemoryReady() const override { return m_memory; }
    bool isStreamManagerReady() const override { return m_streams; }
    bool isLowLevelIOReady() const override { return m_io; }
    bool isInitialized() const override { return m_engine; }

    bool loadBank(const std::string& name) override;
    bool unloadBank(const std::string& name) override;
    bool isBankLoaded(const std::string& name) const override;

    bool registerGameObject(GameObjectId id, const std::string& name, uint32_t listenerMask) override;
    bool unregisterGameObject(GameObjectId id) override;
    bool isGameObjectRegistered(GameObjectId id) const override;

    PlayingId postEvent(EventId event, GameObjectId object) override;
    void renderAudio() override;

    void suspend() override;
    void wakeUp() override;
    bool isSuspended() const override { return m_suspended; }

    const std::string& basePath() const { return m_basePath; }
    const std::string& language() const { return m_language; }
    // Loaded banks in load order.
    std::vector<std::string> loadedBanks() const;
    // Events posted and not yet rendered.
    size_t pendingEventCount() const { return m_queue.size(); }
    bool isAudible() const { return m_output && m_outputPulls && m_output->isAudible(); }
    SoundMixer& mixer() { return m_mixer; }
    const SoundMixer& mixer() const { return m_mixer; }

    void setLogging(bool on) { m_logging = on; }
    SoundLog& log() { return m_log; }
    const SoundLog& log() const { return m_log; }

protected:
    // A step may be refused before it runs (the recording kit scripts failures this way).
    virtual bool stepAllowed(const std::string& step) { return true; }

private:
    struct LoadedBank {
        std::string name;
        std::string folder; // where its sounds are, ending with '/'
        SoundBankFile file;
        int refs = 1;
    };
    struct Posted {
        PlayingId id;
        EventId event;
        GameObjectId object;
    };

    bool step(const std::string& name, bool ok, const std::string& args = {});
    const LoadedBank* bankFor(EventId event, const std::vector<SoundAction>** actions) const;
    void run(const Posted& posted);
    std::string findBankFile(const std::string& name, std::string& folder) const;
    void releaseUnusedSounds();

    Options m_options;
    SoundMixer m_mixer;
    std::unique_ptr<AudioOutput> m_output;
    bool m_outputPulls = false;

    bool m_memory = false;
    bool m_streams = false;
    bool m_io = false;
    bool m_engine = false;
    bool m_suspended = false;
    std::string m_basePath;
    std::string m_language;

    std::vector<LoadedBank> m_banks;
    std::map<std::string, std::shared_ptr<const SoundSample>> m_samples; // by full path
    std::map<GameObjectId, std::string> m_objects;
    std::vector<Posted> m_queue;
    PlayingId m_nextPlayingId = 1;
    std::set<EventId> m_warnedEvents;
    std::set<GameObjectId> m_warnedObjects;

    bool m_logging = false;
    SoundLog m_log;
};

} // namespace kitchen::sound
