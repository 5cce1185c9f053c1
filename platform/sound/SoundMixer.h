#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound/SoundKit.h"
#include "platform/sound/SoundSample.h"

namespace kitchen::sound {

// The voices that sound now, mixed to interleaved stereo float at kRate. Each voice plays
// one sample on one game object and one bus ("sfx" or "music"), with a gain, an optional
// start delay and looping; stop, pause and resume reach voices by object (or all) and
// optionally by sound, with an optional fade. Pauses are counted as in the sound engine
// the game was made for: a voice paused twice (say by the music switch and by pause-all)
// plays again only after two resumes. A muted bus fades its voices to silence without
// stopping them.
//
// The output thread calls mix(); everything else comes from the main thread. One mutex
// guards the voices.
class SoundMixer {
public:
    static constexpr int kRate = 44100;

    // Which voices an action reaches.
    struct Target {
        bool allObjects = false;
        GameObjectId object = 0;
        std::string sound; // "" = every sound
    };

    struct VoiceInfo {
        uint32_t id;
        GameObjectId object;
        std::string sound;
        std::string bus;
        bool loop;
        bool paused;   // paused or fading into a pause
        bool stopping; // fading out to stop
    };

    // Returns the new voice's id (never 0).
    uint32_t play(GameObjectId object, const std::string& sound, std::shared_ptr<const SoundSample> sample, double gain,
                  bool loop, double delay, const std::string& bus);
    // Each returns how many voices it reached (resume: only paused ones).
    int stop(const Target& target, double fade);
    int pause(const Target& target, double fade);
    int resume(const Target& target, double fade);
    int stopAll(double fade);
    void setBusMuted(const std::string& bus, bool muted, double fade);
    bool isBusMuted(const std::string& bus) const;
    // Stops, at once, every voice whose sound is not in the list (a bank went away).
    void stopSoundsNotIn(const std::vector<std::string>& sounds);

    // Fills `frames` stereo frames (2 floats each) and moves the voices on.
    void mix(float* out, size_t frames);
    // Moves the voices on by `frames` without output (silent runs keep time this way).
    void advance(size_t frames);

    std::vector<VoiceInfo> voices() const;
    size_t voiceCount() const;

private:
    struct Voice {
        uint32_t id = 0;
        GameObjectId object = 0;
        std::string sound;
        std::string bus;
        std::shared_ptr<const SoundSample> sample;
        float gain = 1.f;
        bool loop = false;
        size_t delayLeft = 0; // frames before it starts
        size_t pos = 0;
        bool paused = false; // silent and not moving on
        int pauseCount = 0;  // pauses not yet matched by a resume
        // Fade envelope: level moves by step per frame until it reaches target; at 0 a
        // pending stop removes the voice and a pending pause pauses it.
        float level = 1.f;
        float target = 1.f;
        float step = 0.f;
        enum class Pending { None, Stop, Pause } pending = Pending::None;
        bool done = false;
    };
    struct Bus {
        float level = 1.f;
        float target = 1.f;
        float step = 0.f;
        bool muted = false;
    };

    static bool reaches(const Voice& v, const Target& t);
    static void fadeTo(float& level, float& target, float& step, float to, double fade);
    Bus& bus(const std::string& name);
    void mixLocked(float* out, size_t frames);

    mutable std::mutex m_mutex;
    std::vector<Voice> m_voices;
    std::map<std::string, Bus> m_buses;
    uint32_t m_nextId = 1;
    std::vector<float> m_scratch;
};

} // namespace kitchen::sound
