#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// A RIFF WAV file in memory: `frames` frames of a constant value (PCM 16-bit unless bits
// says otherwise).
inline std::vector<uint8_t> makeWav(int rate, int channels, int bits, size_t frames, double value = 0.5)
{
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back((uint8_t)v);
        out.push_back((uint8_t)(v >> 8));
    };
    size_t dataSize = frames * channels * (bits / 8);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    u32((uint32_t)(36 + dataSize));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16((uint16_t)channels);
    u32((uint32_t)rate);
    u32((uint32_t)(rate * channels * bits / 8));
    u16((uint16_t)(channels * bits / 8));
    u16((uint16_t)bits);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32((uint32_t)dataSize);
    for (size_t i = 0; i < frames * channels; ++i) {
        if (bits == 8) {
            out.push_back((uint8_t)(128 + value * 127));
        } else {
            u16((uint16_t)(int16_t)(value * 32767));
        }
    }
    return out;
}

// The built sound folder: $KITCHEN_RESOURCES/sound_ios/, else the Resources folder of the
// build the test binary belongs to (<build>/tests/<binary>); empty when neither exists.
inline std::string builtSoundFolder()
{
    std::error_code ec;
    if (const char* res = std::getenv("KITCHEN_RESOURCES"); res && *res) return std::string(res) + "/sound_ios/";
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    std::filesystem::path folder = exe.parent_path().parent_path() / "Resources" / "sound_ios";
    return std::filesystem::is_directory(folder, ec) ? folder.string() + "/" : std::string();
}
