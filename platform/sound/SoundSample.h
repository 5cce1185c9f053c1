#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kitchen::sound {

// A decoded sound: float samples in [-1, 1], mono or interleaved stereo, at the mixer's
// rate. Read from RIFF WAV files: PCM 8, 16 or 24-bit or 32-bit float, one or two channels,
// any rate (resampled linearly), ten minutes at most.
class SoundSample {
public:
    static std::shared_ptr<SoundSample> fromWav(const std::vector<uint8_t>& bytes, int outputRate, std::string& error);
    static std::shared_ptr<SoundSample> load(const std::string& path, int outputRate, std::string& error);

    int channels() const { return m_channels; }
    size_t frames() const { return m_channels ? m_samples.size() / m_channels : 0; }
    // Sample of a channel at a frame (a mono sound gives the same for both channels).
    float at(size_t frame, int channel) const
    {
        return m_samples[frame * m_channels + (m_channels == 2 ? channel : 0)];
    }

private:
    int m_channels = 0;
    std::vector<float> m_samples;
};

} // namespace kitchen::sound
