/*
 * Parses sound bank JSON and decodes WAV bytes, both from memory, and checks good input against
 * bad. A good bank is read back through its name, events, actions and sound list. A refused bank
 * or sample must return false or null and put the cause in the error string, where the tests look
 * only for a short piece of text, so that piece has to survive any rewording. Sample tests build
 * their WAV input with makeWav and ask for 44100 Hz output.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/sound/SoundBankFile.h"
#include "platform/sound/SoundSample.h"
#include "sound_test_support.h"

using namespace kitchen::sound;

TEST(SoundBankFileTest, ReadsTheBuiltForm)
{
    const char* json = R"({ "format": "kitchen-bank", "version": 1, "bank": "game_public", "events": [
        { "id": 7, "name": "x", "actions": [
            { "type": "stop", "target": "all", "sound": "a.wav", "fade": 0.5 },
            { "type": "mute", "target": "all", "sound": "", "fade": 0.1, "bus": "sfx" } ] },
        { "id": 4294967295, "name": "max", "actions": [
            { "type": "play", "sound": "a.wav", "gain": 0.5, "loop": true, "delay": 0.25, "bus": "music" } ] },
        { "id": 9, "name": "silent", "actions": [] } ] })";
    SoundBankFile bank;
    std::string error;
    ASSERT_TRUE(bank.parse(json, error)) << error;
    EXPECT_EQ(bank.name(), "game_public");
    EXPECT_EQ(bank.events().size(), 3u);
    const auto* stop = bank.actionsFor(7);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ((*stop)[0].type, SoundAction::Type::Stop);
    EXPECT_TRUE((*stop)[0].allObjects);
    EXPECT_EQ((*stop)[0].fade, 0.5);
    EXPECT_EQ((*stop)[1].type, SoundAction::Type::Mute);
    // This id is 2^32 - 1, the largest 32-bit unsigned value, so a signed 32-bit read anywhere in
    // the parser would lose it.
    const auto* play = bank.actionsFor(4294967295u);
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE((*play)[0].loop);
    EXPECT_EQ((*play)[0].bus, "music");
    EXPECT_EQ((*play)[0].delay, 0.25);
    // An event without actions gives a pointer to an empty list, while an unknown id gives null,
    // so callers can tell "does nothing" from "not here".
    ASSERT_NE(bank.actionsFor(9), nullptr);
    EXPECT_TRUE(bank.actionsFor(9)->empty());
    EXPECT_EQ(bank.actionsFor(8), nullptr);
    // Two actions name a.wav but it is listed once, and the mute's empty sound adds no entry.
    EXPECT_EQ(bank.soundFiles(), (std::vector<std::string> {"a.wav"}));
}

TEST(SoundBankFileTest, RefusesBadBanksWhole)
{
    struct Case {
        const char* json;
        const char* reason;
    } cases[] = {
        {"", "not JSON"},
        {"{ \"format\": \"other\", \"version\": 1, \"events\": [] }", "not a kitchen-bank"},
        {"{ \"format\": \"kitchen-bank\", \"version\": 2, \"events\": [] }", "version"},
        {"{ \"format\": \"kitchen-bank\", \"version\": 1 }", "events"},
        {R"({ "format": "kitchen-bank", "version": 1, "events": [ { "id": -1, "actions": [] } ] })", "unsigned"},
        {R"({ "format": "kitchen-bank", "version": 1, "events": [ { "id": 1, "actions": [] }, { "id": 1, "actions": [] } ] })",
         "twice"},
        {R"({ "format": "kitchen-bank", "version": 1, "events": [ { "id": 1, "actions": [ { "type": "explode" } ] } ] })",
         "unknown action"},
        {R"({ "format": "kitchen-bank", "version": 1, "events": [ { "id": 1, "actions": [ { "type": "play" } ] } ] })",
         "needs a sound"},
        {R"({ "format": "kitchen-bank", "version": 1, "events": [ { "id": 1, "actions": [ { "type": "play", "sound": "../../x.wav" } ] } ] })",
         "next to the bank"},
        {R"({ "format": "kitchen-bank", "version": 1, "events": [ { "id": 1, "actions": [ { "type": "play", "sound": "a.wav", "gain": 9 } ] } ] })",
         "out of range"},
        {R"({ "format": "kitchen-bank", "version": 1, "events": [ { "id": 1, "actions": [ { "type": "stop", "target": "some" } ] } ] })",
         "target"},
        {R"({ "format": "kitchen-bank", "version": 1, "events": [ { "id": 1, "actions": [ { "type": "mute", "bus": "voice" } ] } ] })",
         "bus"},
    };
    for (const auto& c : cases) {
        SoundBankFile bank;
        std::string error;
        EXPECT_FALSE(bank.parse(c.json, error)) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " -> " << error;
        // Nothing parsed before the error may stay: in the "twice" case the first event is valid
        // by itself, yet the bank must end up empty.
        EXPECT_TRUE(bank.events().empty());
    }
    SoundBankFile bank;
    std::string error;
    // A million open brackets must hit the depth limit and come back as an ordinary error, not use
    // up the stack.
    EXPECT_FALSE(bank.parse(std::string(1000000, '['), error));
    EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
}

TEST(SoundSampleTest, DecodesAndResamples)
{
    // Expected lengths follow the rate ratio. At 22050 Hz, 100 frames have 99 gaps, which double
    // to 198, plus the last frame makes 199. At 48000 Hz, 480 * 44100 / 48000 = 441.
    struct Case {
        int rate, channels, bits;
        size_t frames;
        size_t expectFrames;
    } cases[] = {
        {44100, 1, 16, 441, 441}, // as is
        {44100, 2, 16, 100, 100}, // stereo kept
        {22050, 1, 16, 100, 199}, // doubled (linear)
        {48000, 1, 8, 480, 441},  // 8-bit, down-sampled
    };
    for (const auto& c : cases) {
        std::string error;
        auto s = SoundSample::fromWav(makeWav(c.rate, c.channels, c.bits, c.frames), 44100, error);
        ASSERT_TRUE(s) << error;
        EXPECT_EQ(s->channels(), c.channels);
        EXPECT_EQ(s->frames(), c.expectFrames) << c.rate << "/" << c.bits;
        // Channel 1 is read from mono samples too, so at() has to accept it there. The tolerance
        // leaves room for 8-bit input, whose step is 1/128, about 0.008.
        EXPECT_NEAR(s->at(s->frames() / 2, 1), 0.5, 0.01);
    }
}

TEST(SoundSampleTest, RefusesWhatItCannotPlay)
{
    auto wav = makeWav(44100, 1, 16, 10);
    // The 20-byte cut has room for the 12-byte RIFF header and one 8-byte chunk header, but no
    // format data. The last case lasts 601000 / 1000 = 601 seconds, one more than the limit of
    // 600.
    struct Case {
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {{}, "RIFF"},
        {std::vector<uint8_t>(wav.begin(), wav.begin() + 20), "fmt"},
        {makeWav(44100, 3, 16, 10), "unsupported"},
        {makeWav(44100, 1, 12, 10), "unsupported"},
        // Longer than ten minutes: at a low rate a small file would resample to gigabytes.
        {makeWav(1000, 1, 8, 601000), "too long"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(SoundSample::fromWav(c.bytes, 44100, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // A data chunk cut short keeps what it has.
    std::string error;
    // Four bytes are two 16-bit mono frames, so 8 of the 10 remain.
    auto cut = SoundSample::fromWav(std::vector<uint8_t>(wav.begin(), wav.end() - 4), 44100, error);
    ASSERT_TRUE(cut) << error;
    EXPECT_EQ(cut->frames(), 8u);
}
