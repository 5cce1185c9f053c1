#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// 16-bit PCM mono RIFF/WAVE files, the only kind the sound build writes.
class WavFile {
public:
    static constexpr int kSampleRate = 44100;

    static std::vector<unsigned char> encode(const std::vector<int16_t>& samples, int sampleRate = kSampleRate);
    // Reads a canonical PCM file; false for anything else (other formats, truncated data).
    static bool decode(const std::vector<unsigned char>& bytes, int& sampleRate, int& channels, int& bitsPerSample,
                       std::vector<int16_t>& samples);
};

} // namespace tools
