/*
 * Converts between 16-bit samples and the bytes of a PCM WAV file, all in memory. encode writes a
 * fixed 44-byte header and then the samples; decode walks the RIFF chunks one by one, so extra
 * chunks ahead of the audio are skipped. Both build on small helpers that handle numbers byte by
 * byte, lowest byte first, whatever the host's byte order.
 */
#include "WavFile.h"

#include <cstring>

namespace tools {

namespace {

void put32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back((unsigned char)(v >> (8 * i)));
}

void put16(std::vector<unsigned char>& out, uint16_t v)
{
    out.push_back((unsigned char)v);
    out.push_back((unsigned char)(v >> 8));
}

uint32_t get32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24); }
uint16_t get16(const unsigned char* p) { return (uint16_t)(p[0] | (p[1] << 8)); }

} // namespace

std::vector<unsigned char> WavFile::encode(const std::vector<int16_t>& samples, int sampleRate)
{
    std::vector<unsigned char> out;
    uint32_t dataBytes = (uint32_t)samples.size() * 2;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // RIFF counts what follows its own 8 bytes: 36 more header bytes plus the samples, so 100
    // samples give 236.
    put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, (uint32_t)sampleRate);
    put32(out, (uint32_t)sampleRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, dataBytes);
    for (int16_t s : samples) put16(out, (uint16_t)s);
    return out;
}

bool WavFile::decode(const std::vector<unsigned char>& bytes, int& sampleRate, int& channels, int& bitsPerSample,
                     std::vector<int16_t>& samples)
{
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) || std::memcmp(bytes.data() + 8, "WAVE", 4))
        return false;
    size_t pos = 12;
    bool haveFormat = false;
    while (pos + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + pos;
        uint32_t size = get32(chunk + 4);
        if (pos + 8 + (size_t)size > bytes.size()) return false;
        if (!std::memcmp(chunk, "fmt ", 4)) {
            // The 16-byte minimum keeps the reads below, up to chunk + 23, inside the chunk.
            if (size < 16 || get16(chunk + 8) != 1) return false;
            channels = get16(chunk + 10);
            sampleRate = (int)get32(chunk + 12);
            bitsPerSample = get16(chunk + 22);
            haveFormat = true;
        } else if (!std::memcmp(chunk, "data", 4)) {
            if (!haveFormat || bitsPerSample != 16) return false;
            samples.resize(size / 2);
            for (size_t i = 0; i < samples.size(); ++i) samples[i] = (int16_t)get16(chunk + 8 + 2 * i);
            return true;
        }
        // Chunks are padded to an even length that size leaves out: a 5-byte chunk advances pos by
        // 14.
        pos += 8 + size + (size & 1);
    }
    return false;
}

} // namespace tools
