#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Diagnostics.h"
#include "JsonDocument.h"

namespace tools {

// Deterministic sound synthesis from a JSON recipe (content/sound/sounds/<name>.json): layers of
// tones, chimes, filtered noise (sizzles) and clicks, mixed and peak-normalised to 44.1 kHz
// 16-bit mono. The same recipe always gives the same samples.
class Synthesizer {
public:
    struct Layer {
        std::string type; // tone, chime, noise, click
        double start = 0, length = 0, gain = 1, attack = 0.005, release = 0.02, decay = 0;
        int repeat = 1;
        double every = 0;
        // tone / chime / click
        std::string wave = "sine";
        double freq = 0, freqEnd = 0, vibratoRate = 0, vibratoDepth = 0;
        std::vector<std::pair<double, double>> partials;
        // noise / click
        std::string color = "white";
        double lowpass = 0, highpass = 0, hiss = 1, crackle = 0, noise = 0.3;
    };
    struct Recipe {
        double length = 0; // 0: until the last layer ends
        double peak = 0.8;
        bool normalize = true;
        uint32_t seed = 1;
        std::vector<Layer> layers;
    };

    static bool readRecipe(const JsonDocument& doc, Recipe& recipe, Diagnostics& diag);
    static std::vector<float> render(const Recipe& recipe, int sampleRate = 44100);
    static std::vector<int16_t> toPcm16(const std::vector<float>& samples);
    // Recipe file -> WAV file.
    static bool build(const std::string& recipePath, const std::string& wavPath, Diagnostics& diag);
};

} // namespace tools
