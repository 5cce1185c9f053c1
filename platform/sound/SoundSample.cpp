/*
 * Turns the bytes of a RIFF WAVE file into float samples at the caller's output rate. Loading
 * reads the whole file into memory and hands it to the parser, which walks the chunks, checks the
 * format, converts every sample to float and resamples if the rates differ. A failure returns null
 * and puts the reason in the error string; nothing is thrown for a bad format.
 */
#include "platform/sound/SoundSample.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kitchen::sound {

namespace {

// The top byte is widened to unsigned before the shift, since shifting it as an int could reach
// the sign bit.
uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24); }
uint16_t le16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }

// Longest sound we accept (10 minutes, whatever its rate): a sound at a low rate is resampled
// up, so the frames of the file alone do not bound what it takes.
const size_t kMaxSeconds = 600;

} // namespace

std::shared_ptr<SoundSample> SoundSample::load(const std::string& path, int outputRate, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The parser knows nothing of the path, so it is put before the parser's reason here.
    auto sample = fromWav(bytes, outputRate, error);
    if (!sample) error = path + ": " + error;
    return sample;
}

std::shared_ptr<SoundSample> SoundSample::fromWav(const std::vector<uint8_t>& bytes, int outputRate, std::string& error)
{
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0
        || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return nullptr;
    }
    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    // The chunks may come in any order, as samples are converted only after the walk. Unknown
    // chunks are stepped over, and a later fmt or data chunk replaces an earlier one.
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        uint32_t size = le32(chunk + 4);
        size_t body = pos + 8;
        size_t available = bytes.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || available < 16) {
                error = "short fmt chunk";
                return nullptr;
            }
            format = le16(chunk + 8);
            channels = le16(chunk + 10);
            rate = le32(chunk + 12);
            bits = le16(chunk + 22);
            // The extensible form keeps the real format code in the first two bytes of its
            // sub-format field, 24 bytes into the chunk body.
            if (format == 0xFFFE && size >= 40 && available >= 40) format = le16(chunk + 32); // extensible
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = std::min<size_t>(size, available); // a truncated file keeps what it has
        }
        if (size > available) break;
        // Chunks are padded to an even length, and the pad byte is not counted in size: a 5-byte
        // body moves on by 6.
        pos = body + size + (size & 1);
    }
    if (!data || channels == 0) {
        error = "missing fmt or data chunk";
        return nullptr;
    }
    bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24);
    bool fl = format == 3 && bits == 32;
    if (!(pcm || fl) || channels < 1 || channels > 2 || rate < 1000 || rate > 384000) {
        error = "unsupported WAV format (PCM 8/16/24-bit or float, 1-2 channels)";
        return nullptr;
    }
    size_t bytesPerFrame = (size_t)channels * (bits / 8);
    size_t srcFrames = dataSize / bytesPerFrame;
    if (srcFrames > (size_t)rate * kMaxSeconds) {
        error = "sound too long";
        return nullptr;
    }
    std::vector<float> src(srcFrames * channels);
    for (size_t i = 0; i < src.size(); ++i) {
        const uint8_t* p = data + i * (bits / 8);
        float v = 0;
        if (fl) {
            uint32_t u = le32(p);
            std::memcpy(&v, &u, 4);
            if (!(v >= -1.f && v <= 1.f)) v = v > 0 ? 1.f : (v < 0 ? -1.f : 0.f); // NaN becomes silence
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128, so 0 gives -1 and 255 gives
            // 127/128.
            v = (p[0] - 128) / 128.f;
        } else if (bits == 16) {
            v = (int16_t)le16(p) / 32768.f;
        } else {
            // The three bytes go to the top of the word so that the shift back down extends the
            // sign: FF FF FF becomes FFFFFF00, then -1.
            int32_t s = (int32_t)((uint32_t)p[0] << 8 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 24) >> 8;
            v = s / 8388608.f;
        }
        src[i] = v;
    }

    auto sample = std::make_shared<SoundSample>();
    sample->m_channels = channels;
    // Fewer than two frames leave nothing to interpolate between, and with none srcFrames - 1
    // below would wrap around. An empty data chunk thus gives a sample of zero frames, not an
    // error.
    if ((int)rate == outputRate || srcFrames < 2) {
        sample->m_samples = std::move(src);
        return sample;
    }
    double step = (double)rate / outputRate;
    // Output frames run from the first source frame to the last at most. From 22050 to 44100 the
    // step is 0.5, so 3 source frames give 2 / 0.5 + 1 = 5.
    size_t outFrames = (size_t)((srcFrames - 1) / step) + 1;
    sample->m_samples.resize(outFrames * channels);
    for (size_t f = 0; f < outFrames; ++f) {
        double x = f * step;
        size_t i = (size_t)x;
        double t = x - i;
        // On the last source frame there is no next one, so it is blended with itself.
        size_t j = std::min(i + 1, srcFrames - 1);
        for (int c = 0; c < channels; ++c)
            sample->m_samples[f * channels + c] = (float)(src[i * channels + c] * (1 - t) + src[j * channels + c] * t);
    }
    return sample;
}

} // namespace kitchen::sound
