/*
 * Computes sound effects from a JSON recipe. build() loads the recipe, readRecipe() checks it and
 * fills in the layers, render() mixes them into one buffer, and toPcm16() makes the 16-bit samples
 * for the WAV file. Each repeat of a layer is its own run of renderLayer(), which computes a wave
 * or noise sample by sample, filters it, shapes it with the envelope and adds it to the mix. Noise
 * comes from generators seeded by the recipe, so it is the same on every run; changing the number
 * or order of random draws changes existing sounds.
 */
#include "Synthesizer.h"

#include <algorithm>
#include <cmath>

#include "FileIo.h"
#include "WavFile.h"

namespace tools {

namespace {

constexpr double kPi = 3.14159265358979323846;

// xorshift32: tiny, seedable and identical everywhere.
class Random {
public:
    // A state of 0 would stay 0 for ever under xor and shifts, so seed 0 is replaced by another
    // constant.
    explicit Random(uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}
    uint32_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    double uniform() { return (next() >> 8) * (1.0 / 16777216.0); } // [0, 1)
    double bipolar() { return uniform() * 2.0 - 1.0; }

private:
    uint32_t m_state;
};

// A first-order smoothing filter. At each step the output moves a fixed share of the way to the
// input; until lowpass() is called the share is 1 and the input passes unchanged. The last output
// is kept, so one object can serve only one stream of samples.
class OnePole {
public:
    // 1000 Hz at a rate of 44100 gives 1 - exp(-0.1425) = 0.133, so each sample closes about 13 %
    // of the gap.
    void lowpass(double cutoff, int rate) { m_a = 1.0 - std::exp(-2.0 * kPi * cutoff / rate); }
    double step(double x)
    {
        m_y += m_a * (x - m_y);
        return m_y;
    }

private:
    double m_a = 1.0;
    double m_y = 0.0;
};

// phase counts cycles, not radians, and only its fraction matters. The triangle rises from -1 at 0
// through 0 at 0.25 to 1 at 0.5 and falls back. Any name other than the three tested gives a sine.
double oscillator(const std::string& wave, double phase)
{
    double p = phase - std::floor(phase);
    if (wave == "square") return p < 0.5 ? 1.0 : -1.0;
    if (wave == "triangle") return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
    if (wave == "saw") return 2.0 * p - 1.0;
    return std::sin(2.0 * kPi * p);
}

// The stages multiply, and a time of 0 switches its stage off. With gain 0.8 and attack 0.01, t =
// 0.005 gives 0.8 * 0.5 = 0.4, if no other stage applies. Release is measured back from the
// layer's end, so it does not make the layer longer.
double envelope(const Synthesizer::Layer& l, double t)
{
    double e = l.gain;
    if (l.attack > 0 && t < l.attack) e *= t / l.attack;
    if (l.release > 0 && l.length - t < l.release) e *= std::max(0.0, (l.length - t) / l.release);
    if (l.decay > 0 && l.type != "chime") e *= std::exp(-t / l.decay); // a chime decays per partial
    return e;
}

// One occurrence of a layer, added into out starting at sample `first`.
void renderLayer(const Synthesizer::Layer& l, int first, int rate, Random& random, std::vector<double>& out)
{
    int count = (int)std::lround(l.length * rate);
    double phase = 0;
    std::vector<double> phases(l.partials.size(), 0.0);
    // Filters, phases and noise state start anew for each occurrence, while random runs on, so
    // repeats of a noise layer differ.
    OnePole low1, low2, high1, high2;
    if (l.lowpass > 0) low1.lowpass(l.lowpass, rate), low2.lowpass(l.lowpass, rate);
    if (l.highpass > 0) high1.lowpass(l.highpass, rate), high2.lowpass(l.highpass, rate);
    double pink[3] = {0, 0, 0};
    double brown = 0;
    // Lets a pop fall to 1/e of its height in 1.5 ms at any sample rate.
    double pop = 0, popDecay = std::exp(-1.0 / (0.0015 * rate));

    // Sound that would run past the end of the mix is cut off; the mix does not grow.
    for (int i = 0; i < count && first + i < (int)out.size(); ++i) {
        double t = (double)i / rate;
        double value = 0;
        if (l.type == "tone") {
            double f = l.freq;
            // The glide is exponential, so it covers equal musical steps in equal times: from 400
            // to 1600 Hz, the middle of the layer has 800 Hz.
            if (l.freqEnd > 0 && l.freqEnd != l.freq) f = l.freq * std::pow(l.freqEnd / l.freq, t / l.length);
            // vibratoDepth is in semitones: 12 swings the pitch a full octave up and down.
            if (l.vibratoRate > 0) f *= std::pow(2.0, l.vibratoDepth / 12.0 * std::sin(2 * kPi * l.vibratoRate * t));
            // Adding up the phase keeps the wave free of jumps while f changes, which computing it
            // as f * t would not.
            phase += f / rate;
            value = oscillator(l.wave, phase);
        } else if (l.type == "chime") {
            // Without a decay, a quarter of the length is used. With decay 0.5, a partial of ratio
            // 2 fades with a time constant of 0.25 s.
            double base = l.decay > 0 ? l.decay : l.length / 4;
            for (size_t k = 0; k < l.partials.size(); ++k) {
                auto [ratio, amp] = l.partials[k];
                phases[k] += l.freq * ratio / rate;
                // Higher partials ring shorter, as on a struck bar.
                value += amp * std::sin(2 * kPi * phases[k]) * std::exp(-t * ratio / base);
            }
        } else if (l.type == "noise") {
            double w = random.bipolar();
            double n = w;
            if (l.color == "pink") {
                // Three smoothed copies of the white noise, from slow to fast, add up to roughly
                // pink noise; the last factor lowers the level.
                pink[0] = 0.99765 * pink[0] + w * 0.0990460;
                pink[1] = 0.96300 * pink[1] + w * 0.2965164;
                pink[2] = 0.57000 * pink[2] + w * 1.0526913;
                n = (pink[0] + pink[1] + pink[2] + w * 0.1848) * 0.25;
            } else if (l.color == "brown") {
                brown = std::clamp(brown + w * 0.05, -1.0, 1.0);
                n = brown;
            }
            value = l.hiss * n;
            if (l.crackle > 0) {
                // crackle is the mean number of pops per second: 20 at a rate of 44100 is a chance
                // of about 0.00045 per sample. A pop has a height of 0.5 to 1 and either sign, and
                // adds to what is left of earlier ones.
                if (random.uniform() < l.crackle / rate)
                    pop += (0.5 + 0.5 * random.uniform()) * (random.uniform() < 0.5 ? -1 : 1);
                value += pop * random.uniform();
                pop *= popDecay;
            }
        } else if (l.type == "click") {
            phase += l.freq / rate;
            value = (1.0 - l.noise) * std::sin(2 * kPi * phase) + l.noise * random.bipolar();
        }
        if (l.lowpass > 0) value = low2.step(low1.step(value));
        // The highpass is the signal minus its own low part, which is why the high filters are set
        // up with lowpass().
        if (l.highpass > 0) value -= high2.step(high1.step(value));
        out[(size_t)(first + i)] += value * envelope(l, t);
    }
}

} // namespace

// Goes on after most errors to report many at once. The recipe may then be half filled, so use it
// only after true.
bool Synthesizer::readRecipe(const JsonDocument& doc, Recipe& recipe, Diagnostics& diag)
{
    size_t before = diag.messages().size();
    const auto& root = doc.root();
    if (!root.IsObject()) {
        doc.error(diag, "", "a sound recipe must be a JSON object");
        return false;
    }
    doc.checkKeys(diag, "", root, {"length", "peak", "normalize", "seed", "layers"});

    // Returns true only when the key is present and in range. An absent key is no error here, and
    // value then keeps its default, so the callers decide which keys are required.
    auto number
        = [&](const rapidjson::Value& obj, const std::string& p, const char* key, double& value, double lo, double hi) {
              if (!obj.HasMember(key)) return false;
              const auto& v = obj[key];
              if (!v.IsNumber() || v.GetDouble() < lo || v.GetDouble() > hi) {
                  doc.error(diag, p + "/" + key,
                            std::string("\"") + key + "\" must be a number from " + std::to_string(lo) + " to "
                                + std::to_string(hi));
                  return false;
              }
              value = v.GetDouble();
              return true;
          };
    number(root, "", "length", recipe.length, 0, 30);
    number(root, "", "peak", recipe.peak, 0.01, 1);
    if (root.HasMember("normalize")) {
        if (!root["normalize"].IsBool())
            doc.error(diag, "/normalize", "\"normalize\" must be true or false");
        else
            recipe.normalize = root["normalize"].GetBool();
    }
    if (root.HasMember("seed")) {
        if (!root["seed"].IsUint())
            doc.error(diag, "/seed", "\"seed\" must be a non-negative integer");
        else
            recipe.seed = root["seed"].GetUint();
    }
    if (!root.HasMember("layers") || !root["layers"].IsArray() || root["layers"].Empty()) {
        doc.error(diag, "/layers", "\"layers\" must be a non-empty array");
        return false;
    }
    const auto& layers = root["layers"];
    for (rapidjson::SizeType i = 0; i < layers.Size(); ++i) {
        std::string p = JsonDocument::child("/layers", i);
        const auto& o = layers[i];
        if (!o.IsObject()) {
            doc.error(diag, p, "a layer must be an object");
            continue;
        }
        Layer l;
        std::string type = o.HasMember("type") && o["type"].IsString() ? o["type"].GetString() : "";
        if (type != "tone" && type != "chime" && type != "noise" && type != "click") {
            doc.error(diag, p + "/type", "\"type\" must be tone, chime, noise or click");
            continue;
        }
        l.type = type;
        // Each type has its own key list; a new setting has to be added here as well as to the
        // reading code below.
        if (type == "tone")
            doc.checkKeys(diag, p, o,
                          {"type", "start", "length", "gain", "attack", "release", "decay", "repeat", "every", "wave",
                           "freq", "freqEnd", "vibratoRate", "vibratoDepth", "lowpass", "highpass"});
        else if (type == "chime")
            doc.checkKeys(diag, p, o,
                          {"type", "start", "length", "gain", "attack", "release", "decay", "repeat", "every", "freq",
                           "partials", "lowpass", "highpass"});
        else if (type == "noise")
            doc.checkKeys(diag, p, o,
                          {"type", "start", "length", "gain", "attack", "release", "decay", "repeat", "every", "color",
                           "lowpass", "highpass", "hiss", "crackle"});
        else
            doc.checkKeys(diag, p, o,
                          {"type", "start", "length", "gain", "attack", "release", "decay", "repeat", "every", "freq",
                           "noise", "lowpass", "highpass"});

        // Set before the keys are read, so a recipe can overrule each value singly.
        if (type == "click") {
            l.length = 0.012;
            l.attack = 0.0005;
            l.release = 0.002;
            l.decay = 0.003;
            l.freq = 2000;
        }
        number(o, p, "start", l.start, 0, 30);
        if (!number(o, p, "length", l.length, 0.001, 30) && type != "click")
            doc.error(diag, p + "/length", "a layer needs \"length\" in seconds");
        number(o, p, "gain", l.gain, 0, 4);
        number(o, p, "attack", l.attack, 0, 30);
        number(o, p, "release", l.release, 0, 30);
        number(o, p, "decay", l.decay, 0, 30);
        double repeat = 1;
        if (number(o, p, "repeat", repeat, 1, 1000)) l.repeat = (int)repeat;
        number(o, p, "every", l.every, 0, 30);
        if (l.repeat > 1 && l.every <= 0) doc.error(diag, p + "/every", "\"repeat\" needs \"every\" (seconds)");
        number(o, p, "lowpass", l.lowpass, 1, 22000);
        number(o, p, "highpass", l.highpass, 1, 22000);
        if (type == "tone" || type == "chime" || type == "click") {
            bool has = number(o, p, "freq", l.freq, 1, 20000);
            if (!has && type != "click") doc.error(diag, p + "/freq", "a " + type + " needs \"freq\" in Hz");
        }
        if (type == "tone") {
            if (o.HasMember("wave")) {
                std::string w = o["wave"].IsString() ? o["wave"].GetString() : "";
                if (w != "sine" && w != "square" && w != "triangle" && w != "saw")
                    doc.error(diag, p + "/wave", "\"wave\" must be sine, square, triangle or saw");
                else
                    l.wave = w;
            }
            number(o, p, "freqEnd", l.freqEnd, 1, 20000);
            number(o, p, "vibratoRate", l.vibratoRate, 0, 100);
            number(o, p, "vibratoDepth", l.vibratoDepth, 0, 12);
        }
        if (type == "chime") {
            // A list in the recipe replaces these defaults as a whole; the two are not merged.
            l.partials = {{1.0, 1.0}, {2.76, 0.5}, {5.40, 0.25}, {8.93, 0.12}};
            if (o.HasMember("partials")) {
                const auto& ps = o["partials"];
                bool good = ps.IsArray() && !ps.Empty();
                std::vector<std::pair<double, double>> parts;
                for (rapidjson::SizeType k = 0; good && k < ps.Size(); ++k) {
                    good = ps[k].IsArray() && ps[k].Size() == 2 && ps[k][0].IsNumber() && ps[k][1].IsNumber()
                        && ps[k][0].GetDouble() > 0;
                    if (good) parts.emplace_back(ps[k][0].GetDouble(), ps[k][1].GetDouble());
                }
                if (!good)
                    doc.error(diag, p + "/partials", "\"partials\" must be [[ratio, amplitude], ...]");
                else
                    l.partials = parts;
            }
        }
        if (type == "noise") {
            if (o.HasMember("color")) {
                std::string c = o["color"].IsString() ? o["color"].GetString() : "";
                if (c != "white" && c != "pink" && c != "brown")
                    doc.error(diag, p + "/color", "\"color\" must be white, pink or brown");
                else
                    l.color = c;
            }
            number(o, p, "hiss", l.hiss, 0, 4);
            number(o, p, "crackle", l.crackle, 0, 5000);
        }
        if (type == "click") number(o, p, "noise", l.noise, 0, 1);
        // The small tolerance lets 0.1 + 0.2 pass for a length of 0.3. A click shortened to 0.002
        // must also set a shorter attack or release, as the defaults add up to 0.0025.
        if (l.attack + l.release > l.length + 1e-9)
            doc.error(diag, p, "\"attack\" + \"release\" is longer than the layer");
        recipe.layers.push_back(l);
    }
    return diag.messages().size() == before;
}

std::vector<float> Synthesizer::render(const Recipe& recipe, int sampleRate)
{
    double end = recipe.length;
    // Length 0 means as long as the layers need. Start 0.1, three occurrences every 0.5 and layer
    // length 0.2 end at 0.1 + 2 * 0.5 + 0.2 = 1.3 s.
    if (end <= 0)
        for (const auto& l : recipe.layers) end = std::max(end, l.start + (l.repeat - 1) * l.every + l.length);
    std::vector<double> mix((size_t)std::max<long>(1, std::lround(end * sampleRate)), 0.0);
    for (size_t i = 0; i < recipe.layers.size(); ++i) {
        const auto& l = recipe.layers[i];
        // Each layer has its own generator, seeded from the recipe's seed and the layer's index.
        // Editing one layer leaves the noise of the others alone, but reordering layers changes
        // it.
        Random random(recipe.seed * 2654435761u + (uint32_t)i * 40503u + 1u);
        for (int r = 0; r < l.repeat; ++r)
            renderLayer(l, (int)std::lround((l.start + r * l.every) * sampleRate), sampleRate, random, mix);
    }
    double peak = 0;
    for (double v : mix) peak = std::max(peak, std::fabs(v));
    // A mix that peaks at 2.5 with a wanted peak of 0.9 is scaled by 0.36. Silence keeps scale 1,
    // which avoids a division by zero. Without normalize, the clamp below cuts off whatever passes
    // 1.
    double scale = (recipe.normalize && peak > 0) ? recipe.peak / peak : 1.0;
    std::vector<float> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) out[i] = (float)std::clamp(mix[i] * scale, -1.0, 1.0);
    return out;
}

// Both signs are scaled by 32767, so -1 becomes -32767 and -32768 is not used. The clamp keeps
// larger values from overflowing the 16-bit cast.
std::vector<int16_t> Synthesizer::toPcm16(const std::vector<float>& samples)
{
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = (int16_t)std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f);
    return pcm;
}

bool Synthesizer::build(const std::string& recipePath, const std::string& wavPath, Diagnostics& diag)
{
    JsonDocument doc;
    if (!doc.load(recipePath, diag)) return false;
    Recipe recipe;
    if (!readRecipe(doc, recipe, diag)) return false;
    auto bytes = WavFile::encode(toPcm16(render(recipe)));
    if (!FileIo::writeAtomic(wavPath, bytes)) {
        diag.error(wavPath, "cannot write the file");
        return false;
    }
    return true;
}

} // namespace tools
