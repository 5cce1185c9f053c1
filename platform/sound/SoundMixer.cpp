/*
 * Plays voices, each a position in a shared sample, and sums them into interleaved stereo floats.
 * Calls such as play, pause and stop set up voices and their fades; mixLocked then moves delays,
 * positions and levels on frame by frame and removes voices that have ended. m_mutex guards both
 * sides, so a call waits until the current block is done. A voice's loudness is its gain times its
 * own fade level times its bus level.
 */
#include "platform/sound/SoundMixer.h"

#include <algorithm>
#include <cmath>

namespace kitchen::sound {

namespace {

// One linear step of an envelope towards its target.
inline void stepTowards(float& level, float target, float step)
{
    // Stopping at the target makes the level land on it exactly, which the equality tests in
    // mixLocked rely on.
    if (level < target)
        level = std::min(target, level + step);
    else if (level > target)
        level = std::max(target, level - step);
}

} // namespace

// Sets up a ramp from the current level, kRate steps to the second: from 1 to 0 in 0.5 seconds,
// each step is 1 / (0.5 * kRate). Without a fade the level jumps at once.
void SoundMixer::fadeTo(float& level, float& target, float& step, float to, double fade)
{
    target = to;
    if (fade <= 0) {
        level = to;
        step = 0;
        return;
    }
    step = std::max(1e-9f, (float)(std::fabs(to - level) / (fade * kRate)));
}

bool SoundMixer::reaches(const Voice& v, const Target& t)
{
    if (v.done) return false;
    if (!t.allObjects && v.object != t.object) return false;
    return t.sound.empty() || v.sound == t.sound;
}

// Creates the bus on first use; the caller must hold m_mutex.
SoundMixer::Bus& SoundMixer::bus(const std::string& name) { return m_buses[name]; }

uint32_t SoundMixer::play(GameObjectId object, const std::string& sound, std::shared_ptr<const SoundSample> sample,
                          double gain, bool loop, double delay, const std::string& busName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Voice v;
    v.id = m_nextId++;
    // When the counter wraps round, 0 is skipped as an id.
    if (m_nextId == 0) m_nextId = 1;
    v.object = object;
    v.sound = sound;
    v.bus = busName;
    v.sample = std::move(sample);
    v.gain = (float)gain;
    v.loop = loop;
    v.delayLeft = delay > 0 ? (size_t)std::llround(delay * kRate) : 0;
    bus(busName); // known from now on
    m_voices.push_back(std::move(v));
    return m_voices.back().id;
}

int SoundMixer::stop(const Target& target, double fade)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    for (Voice& v : m_voices) {
        if (!reaches(v, target)) continue;
        ++n;
        // mixLocked passes over paused voices, so a fade would never finish on one; a delayed
        // voice has not sounded yet and has nothing to fade.
        if (fade <= 0 || v.paused || v.delayLeft > 0) {
            v.done = true;
        } else {
            fadeTo(v.level, v.target, v.step, 0.f, fade);
            v.pending = Voice::Pending::Stop;
        }
    }
    std::erase_if(m_voices, [](const Voice& v) { return v.done; });
    return n;
}

int SoundMixer::pause(const Target& target, double fade)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    for (Voice& v : m_voices) {
        // A voice fading out to a stop is left alone, as a pause would overwrite the pending stop.
        if (!reaches(v, target) || v.pending == Voice::Pending::Stop) continue;
        ++n;
        if (++v.pauseCount > 1) continue; // already paused or pausing
        if (fade <= 0) {
            v.paused = true;
            v.pending = Voice::Pending::None;
        } else {
            fadeTo(v.level, v.target, v.step, 0.f, fade);
            v.pending = Voice::Pending::Pause;
        }
    }
    return n;
}

int SoundMixer::resume(const Target& target, double fade)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    for (Voice& v : m_voices) {
        if (!reaches(v, target) || v.pauseCount == 0) continue;
        ++n;
        if (--v.pauseCount > 0) continue; // paused more often than resumed
        // A fully paused voice comes back from silence, or at full level without a fade. One still
        // fading out, say at 0.4, turns round and rises from there.
        if (v.paused) {
            v.paused = false;
            v.level = fade > 0 ? 0.f : 1.f;
        }
        v.pending = Voice::Pending::None;
        fadeTo(v.level, v.target, v.step, 1.f, fade);
    }
    return n;
}

int SoundMixer::stopAll(double fade)
{
    Target all;
    all.allObjects = true;
    // stop takes m_mutex itself, and a std::mutex must not be locked twice by one thread.
    return stop(all, fade);
}

void SoundMixer::setBusMuted(const std::string& name, bool muted, double fade)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Bus& b = bus(name);
    // The flag changes at once while the level may still be fading.
    b.muted = muted;
    fadeTo(b.level, b.target, b.step, muted ? 0.f : 1.f, fade);
}

bool SoundMixer::isBusMuted(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_buses.find(name);
    return it != m_buses.end() && it->second.muted;
}

void SoundMixer::stopSoundsNotIn(const std::vector<std::string>& sounds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(m_voices,
                  [&](const Voice& v) { return std::find(sounds.begin(), sounds.end(), v.sound) == sounds.end(); });
}

void SoundMixer::mix(float* out, size_t frames)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    mixLocked(out, frames);
}

void SoundMixer::advance(size_t frames)
{
    // A real mix into a buffer nobody hears, so delays, fades and endings run as they do on a
    // device.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scratch.resize(frames * 2);
    mixLocked(m_scratch.data(), frames);
}

void SoundMixer::mixLocked(float* out, size_t frames)
{
    std::fill(out, out + frames * 2, 0.f);
    for (Voice& v : m_voices) {
        if (v.done || v.paused) continue;
        const Bus& b = m_buses[v.bus];
        // Each voice ramps a copy; stepping b.level itself here would make a bus fade run faster
        // the more voices it has.
        float busLevel = b.level;
        size_t f = 0;
        if (v.delayLeft > 0) {
            // With 700 frames of delay and blocks of 512, the first block only lowers the delay to
            // 188, and in the second the voice starts at frame 188.
            size_t skip = std::min(v.delayLeft, frames);
            v.delayLeft -= skip;
            f = skip;
        }
        size_t length = v.sample ? v.sample->frames() : 0;
        for (; f < frames; ++f) {
            if (v.pos >= length) {
                // Without the length test, a looping voice with no frames would go on to read a
                // sample it does not have.
                if (v.loop && length > 0) {
                    v.pos = 0;
                } else {
                    v.done = true;
                    break;
                }
            }
            stepTowards(v.level, v.target, v.step);
            // The fade has reached silence, so the stop or pause it was leading to takes effect,
            // and the voice adds nothing more to this block.
            if (v.level == 0.f && v.target == 0.f && v.pending != Voice::Pending::None) {
                if (v.pending == Voice::Pending::Stop)
                    v.done = true;
                else
                    v.paused = true;
                v.pending = Voice::Pending::None;
                break;
            }
            stepTowards(busLevel, b.target, b.step);
            float g = v.gain * v.level * busLevel;
            if (g != 0.f) {
                out[2 * f] += v.sample->at(v.pos, 0) * g;
                out[2 * f + 1] += v.sample->at(v.pos, 1) * g;
            }
            ++v.pos;
        }
    }
    // Moves the shared bus levels on once per block, including buses with no voices.
    for (auto& [name, b] : m_buses)
        for (size_t f = 0; f < frames && b.level != b.target; ++f) stepTowards(b.level, b.target, b.step);
    std::erase_if(m_voices, [](const Voice& v) { return v.done; });
    // Voices are summed without a limit: two at 0.7 give 1.4, which is cut to 1.
    for (size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

std::vector<SoundMixer::VoiceInfo> SoundMixer::voices() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<VoiceInfo> out;
    // A voice counts as paused from the pause call on, even while it is still fading out.
    for (const Voice& v : m_voices)
        if (!v.done)
            out.push_back(
                {v.id, v.object, v.sound, v.bus, v.loop, v.pauseCount > 0, v.pending == Voice::Pending::Stop});
    return out;
}

size_t SoundMixer::voiceCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Paused and delayed voices are counted too.
    return (size_t)std::count_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return !v.done; });
}

} // namespace kitchen::sound
