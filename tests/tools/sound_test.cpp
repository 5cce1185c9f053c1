/*
 * Covers the sound tools from JSON recipe to finished files. Recipes are parsed, rendered to float
 * samples and converted to 16-bit PCM, and the tests measure the samples instead of comparing them
 * with stored audio. WAV data is encoded and decoded again, and a bank is built from source and
 * reloaded to check the values the builder filled in. Bad recipes and banks must give messages
 * that name the problem, and in most cases its line.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FileIo.h"
#include "JsonDocument.h"
#include "SoundBank.h"
#include "Synthesizer.h"
#include "WavFile.h"
#include "tools/tools_test_support.h"

using namespace tools;

namespace {

// Problems in the recipe end up only in diag, so callers have to check it before they use the
// returned recipe.
Synthesizer::Recipe recipeFrom(const std::string& json, Diagnostics& diag)
{
    JsonDocument doc;
    Synthesizer::Recipe recipe;
    EXPECT_TRUE(doc.parse(json, "r.json", diag));
    Synthesizer::readRecipe(doc, recipe, diag);
    return recipe;
}

// A file that cannot be read gives an empty vector, not an error.
std::vector<unsigned char> bytesOf(const std::string& path)
{
    auto text = FileIo::readText(path);
    return text ? std::vector<unsigned char>(text->begin(), text->end()) : std::vector<unsigned char> {};
}

} // namespace

TEST(SynthesizerTest, ToneHasItsPitchLengthAndPeak)
{
    Diagnostics diag;
    auto recipe = recipeFrom(R"({ "peak": 0.5, "layers": [ { "type": "tone", "freq": 441, "length": 1.0 } ] })", diag);
    ASSERT_TRUE(diag.ok()) << allMessages(diag);
    auto samples = Synthesizer::render(recipe);
    // One second at 44100 samples per second.
    ASSERT_EQ(samples.size(), 44100u);
    int crossings = 0;
    float peak = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        // A tone changes sign twice per cycle, so 441 Hz for one second gives about 882 changes.
        // The tolerance of 3 allows for the two ends.
        if ((samples[i - 1] < 0) != (samples[i] < 0)) crossings++;
        peak = std::max(peak, std::fabs(samples[i]));
    }
    EXPECT_NEAR(crossings, 2 * 441, 3);
    // The recipe's "peak" sets the loudest sample of the result, here half of full scale.
    EXPECT_NEAR(peak, 0.5f, 1e-4);
    // The attack and release fades start and end in silence.
    EXPECT_NEAR(samples.front(), 0.f, 1e-3);
    EXPECT_NEAR(samples.back(), 0.f, 0.02);
}

TEST(SynthesizerTest, EveryLayerKindIsDeterministic)
{
    // One recipe takes in all four layer types along with filters, crackle and vibrato, so state
    // kept between renders by any of them would show up as a difference.
    const char* json = R"({ "seed": 9, "layers": [
        { "type": "noise", "color": "pink", "length": 0.3, "lowpass": 3000, "highpass": 200, "crackle": 40 },
        { "type": "chime", "freq": 1200, "start": 0.1, "length": 0.4 },
        { "type": "click", "repeat": 3, "every": 0.1 },
        { "type": "tone", "wave": "square", "freq": 300, "freqEnd": 600, "vibratoRate": 5, "vibratoDepth": 1, "length": 0.2 } ] })";
    Diagnostics diag;
    auto recipe = recipeFrom(json, diag);
    ASSERT_TRUE(diag.ok()) << allMessages(diag);
    auto a = Synthesizer::toPcm16(Synthesizer::render(recipe));
    auto b = Synthesizer::toPcm16(Synthesizer::render(recipe));
    EXPECT_EQ(a, b);
    // The length is set by the layer that ends last: the chime runs from 0.1 for 0.4 seconds,
    // giving 0.5 seconds or 22050 samples.
    EXPECT_EQ(a.size(), (size_t)std::lround(0.5 * 44100)); // the chime ends last
    // Another seed must change the result, which shows that the seed really reaches the random
    // parts.
    recipe.seed = 10;
    EXPECT_NE(Synthesizer::toPcm16(Synthesizer::render(recipe)), a);
}

TEST(SynthesizerTest, WavFileRoundTrips)
{
    // Includes both ends of the 16-bit range and the values next to zero, where a sign or byte
    // order mistake would show.
    std::vector<int16_t> samples {0, 1, -1, 32767, -32768, 1234};
    auto bytes = WavFile::encode(samples);
    // A 44 byte header and two bytes per sample, 56 bytes for these six.
    ASSERT_EQ(bytes.size(), 44u + 2 * samples.size());
    int rate = 0, channels = 0, bits = 0;
    std::vector<int16_t> back;
    ASSERT_TRUE(WavFile::decode(bytes, rate, channels, bits, back));
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(back, samples);
    // This keeps the header and 3 of the 6 samples, while the header still announces 12 bytes of
    // data.
    bytes.resize(50); // data chunk cut short
    EXPECT_FALSE(WavFile::decode(bytes, rate, channels, bits, back));
}

TEST(SynthesizerTest, BadRecipesNameTheLine)
{
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {"{ \"layers\": [\n { \"type\": \"tone\", \"length\": 1 }\n] }", "r.json:2: a tone needs \"freq\""},
        {"{ \"layers\": [\n { \"type\": \"bell\", \"length\": 1 }\n] }", "r.json:2: \"type\" must be"},
        {"{ \"layers\": [\n { \"type\": \"tone\", \"freq\": 1,\n  \"lenght\": 1 }\n] }",
         "r.json:3: unknown key \"lenght\""},
        {"{ \"layers\": [\n { \"type\": \"noise\", \"length\": 0.01, \"attack\": 0.02 }\n] }", "longer than the layer"},
        {"{ \"layers\": [ }", "r.json:1: JSON syntax error"},
    };
    for (const auto& c : cases) {
        Diagnostics diag;
        JsonDocument doc;
        Synthesizer::Recipe recipe;
        // The recipe is read only after a successful parse; in the last case the message comes
        // from the parser itself.
        if (doc.parse(c.json, "r.json", diag)) Synthesizer::readRecipe(doc, recipe, diag);
        EXPECT_NE(allMessages(diag).find(c.expected), std::string::npos) << c.json << "\n got: " << allMessages(diag);
    }
}

TEST(SoundBankTest, BuildsNormalisedBankAndWav)
{
    ToolsTempDir tmp;
    tmp.write("sounds/ding.json", R"({ "layers": [ { "type": "chime", "freq": 880, "length": 0.2 } ] })");
    // The ids are out of order on purpose, and 4000000000 is above the signed 32-bit limit of
    // 2147483647, so it must be handled as unsigned throughout. Most optional values are left out
    // so that the defaults can be checked below.
    std::string source = tmp.write("Bank.json", R"({ "events": [
        { "id": 4000000000, "name": "ding", "actions": [ { "type": "play", "sound": "ding", "loop": true } ] },
        { "id": 7, "actions": [ { "type": "stop", "sound": "ding" }, { "type": "stopAll" } ] },
        { "id": 9, "actions": [ { "type": "mute", "fade": 0.2 }, { "type": "unmute", "bus": "music" } ] } ] })");
    Diagnostics diag;
    ASSERT_TRUE(SoundBank::build(source, tmp / "sounds", tmp / "out/Bank.bnk", diag)) << allMessages(diag);
    ASSERT_TRUE(Synthesizer::build(tmp / "sounds/ding.json", tmp / "out/ding.wav", diag)) << allMessages(diag);

    JsonDocument bank;
    ASSERT_TRUE(bank.load(tmp / "out/Bank.bnk", diag));
    const auto& root = bank.root();
    EXPECT_STREQ(root["format"].GetString(), "kitchen-bank");
    EXPECT_STREQ(root["bank"].GetString(), "Bank");
    const auto& events = root["events"];
    ASSERT_EQ(events.Size(), 3u);
    EXPECT_EQ(events[0]["id"].GetUint(), 7u); // sorted by id
    EXPECT_EQ(events[2]["id"].GetUint(), 4000000000u);
    const auto& play = events[2]["actions"][0];
    // The source names the recipe "ding"; the bank names the rendered file.
    EXPECT_STREQ(play["sound"].GetString(), "ding.wav");
    EXPECT_TRUE(play["loop"].GetBool());
    // Gain, delay and bus are not in the source, so the builder has to write their defaults.
    EXPECT_EQ(play["gain"].GetDouble(), 1.0);
    EXPECT_EQ(play["delay"].GetDouble(), 0.0);
    EXPECT_STREQ(play["bus"].GetString(), "sfx");
    // After sorting, the middle event is id 9.
    const auto& mute = events[1]["actions"];
    EXPECT_STREQ(mute[0]["type"].GetString(), "mute");
    EXPECT_STREQ(mute[0]["bus"].GetString(), "sfx");
    EXPECT_EQ(mute[0]["fade"].GetDouble(), 0.2);
    EXPECT_STREQ(mute[1]["bus"].GetString(), "music");
    // The default target depends on the action: "stop" applies to one object, "stopAll" to
    // everything.
    EXPECT_STREQ(events[0]["actions"][0]["target"].GetString(), "object");
    EXPECT_STREQ(events[0]["actions"][1]["target"].GetString(), "all");

    int rate = 0, channels = 0, bits = 0;
    std::vector<int16_t> samples;
    ASSERT_TRUE(WavFile::decode(bytesOf(tmp / "out/ding.wav"), rate, channels, bits, samples));
    // 0.2 seconds at 44100 samples per second.
    EXPECT_EQ(samples.size(), 8820u);
}

TEST(SoundBankTest, BadBanksNameTheLine)
{
    // The sound names that actions may refer to; "dong" is not among them.
    std::vector<std::string> known {"ding"};
    // A repeated id is reported at the line of the second event. 4294967296 is 2 to the power of
    // 32, one more than an unsigned 32-bit id can hold.
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {"{ \"events\": [\n {\"id\": 1, \"actions\": []},\n {\"id\": 1, \"actions\": []}\n] }",
         "b.json:3: event id 1 appears twice"},
        {"{ \"events\": [\n {\"id\": 4294967296, \"actions\": []}\n] }", "b.json:2: \"id\" must be an unsigned 32-bit"},
        {"{ \"events\": [\n {\"id\": 1, \"actions\": [\n  {\"type\": \"play\", \"sound\": \"dong\"}\n ]}\n] }",
         "b.json:3: no recipe content/sound/sounds/dong.json"},
        {"{ \"events\": [\n {\"id\": 1, \"actions\": [\n  {\"type\": \"play\"}\n ]}\n] }",
         "b.json:3: a play action needs"},
        {"{ \"events\": [\n {\"id\": 1, \"actions\": [\n  {\"type\": \"stop\", \"target\": \"everyone\"}\n ]}\n] }",
         "b.json:3: \"target\" must be"},
        {"{ \"events\": [\n {\"id\": 1, \"actions\": [\n  {\"type\": \"mute\", \"bus\": \"voice\"}\n ]}\n] }",
         "b.json:3: \"bus\" must be"},
    };
    for (const auto& c : cases) {
        // New diagnostics for each case, so a message from an earlier one cannot satisfy the
        // search.
        Diagnostics diag;
        JsonDocument doc;
        std::vector<SoundBank::Event> events;
        // Each source is valid JSON, so the failure expected next must come from readSource.
        ASSERT_TRUE(doc.parse(c.json, "b.json", diag));
        EXPECT_FALSE(SoundBank::readSource(doc, known, events, diag));
        EXPECT_NE(allMessages(diag).find(c.expected), std::string::npos) << c.json << "\n got: " << allMessages(diag);
    }
}
