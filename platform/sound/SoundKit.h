#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kitchen::sound {

using EventId = uint32_t;
using GameObjectId = uint64_t;
// Id of a posted event instance; 0 means the post was refused.
using PlayingId = uint32_t;

// Events posted on the global object act on no registered object; it always exists.
inline constexpr GameObjectId kGlobalObject = ~GameObjectId(0);
inline constexpr PlayingId kInvalidPlayingId = 0;

struct MemorySettings {
    int poolCount = 20;
};

struct EngineSettings {
    size_t defaultPoolSize = 0x200000;     // 2 MiB
    size_t lowerEnginePoolSize = 0x100000; // 1 MiB
};

// The sound kit the game drives by events: a 32-bit event id posted on a registered game
// object runs the actions the loaded banks give that event. Start-up is a fixed series of
// steps, each of which can fail; banks are loaded by name from the base path (the current
// language's folder first); events posted during a frame are carried out when the game
// asks the kit to render, once per frame; suspending stops output until the wake-up.
//
// BankSoundKit is the real kit (our JSON banks, SDL audio); RecordingSoundKit the same kit
// without output that logs every post and action and can be told to fail a step.
// Main thread only (the audio output runs on its own thread inside the kit).
class SoundKit {
public:
    virtual ~SoundKit() = default;

    // Start-up, in this order.
    virtual bool initMemory(const MemorySettings& settings) = 0;
    virtual bool createStreamManager() = 0;
    virtual bool initLowLevelIO() = 0;
    virtual bool initSoundEngine(const EngineSettings& settings) = 0;
    virtual bool setBasePath(const std::string& path) = 0;
    virtual bool setCurrentLanguage(const std::string& language) = 0;

    // Tear-down, in this order; each does nothing when its step is not up.
    virtual void terminateSoundEngine() = 0;
    virtual void terminateLowLevelIO() = 0;
    virtual void destroyStreamManager() = 0;
    virtual void terminateMemory() = 0;

    virtual bool isMemoryReady() const = 0;
    virtual bool isStreamManagerReady() const = 0;
    virtual bool isLowLevelIOReady() const = 0;
    // The sound engine itself is initialised.
    virtual bool isInitialized() const = 0;

    // Banks are counted: each load needs an unload. False when the bank file is missing or
    // unreadable, or the engine is not initialised.
    virtual bool loadBank(const std::string& name) = 0;
    virtual bool unloadBank(const std::string& name) = 0;
    virtual bool isBankLoaded(const std::string& name) const = 0;

    virtual bool registerGameObject(GameObjectId id, const std::string& name, uint32_t listenerMask) = 0;
    virtual bool unregisterGameObject(GameObjectId id) = 0;
    virtual bool isGameObjectRegistered(GameObjectId id) const = 0;

    // Queues the event for the next render. kInvalidPlayingId when the engine is not up,
    // the object is not registered or no loaded bank knows the event.
    virtual PlayingId postEvent(EventId event, GameObjectId object) = 0;
    // Carries out the events posted since the last render (nothing while suspended).
    virtual void renderAudio() = 0;

    virtual void suspend() = 0;
    virtual void wakeUp() = 0;
    virtual bool isSuspended() const = 0;

    // The kit startSoundEngine starts: a BankSoundKit on the audio device unless one was
    // installed.
    static SoundKit& shared();
    // Installs a kit (null: a default one on next use).
    static void setShared(std::unique_ptr<SoundKit> kit);
};

} // namespace kitchen::sound
