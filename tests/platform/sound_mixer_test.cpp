#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sound/SoundMixer.h"
#include "sound_test_support.h"

using namespace kitchen::sound;

namespace {

std::shared_ptr<const SoundSample> constantSound(size_t frames, double value = 0.5)
{
    std::string error;
    return SoundSample::fromWav(makeWav(SoundMixer::kRate, 1, 16, frames, value), SoundMixer::kRate, error);
}

// Left channel of the next n frames.
std::vector<float> mixLeft(SoundMixer& mixer, size_t n)
{
    std::vector<float> out(n * 2);
    mixer.mix(out.data(), n);
    std::vector<float> left;
    for (size_t i = 0; i < n; ++i) left.push_back(out[2 * i]);
    return left;
}

SoundMixer::Target on(GameObjectId object, const std::string& sound = "")
{
    SoundMixer::Target t;
    t.object = object;
    t.sound = sound;
    return t;
}

} // namespace

TEST(SoundMixerTest, VoicesPlayMixAndEnd)
{
    SoundMixer mixer;
    mixer.play(1, "a.wav", constantSound(100), 1.0, false, 0, "sfx");
    mixer.play(2, "b.wav", constantSound(50), 0.5, false, 0, "sfx");
    auto left = mixLeft(mixer, 120);
    EXPECT_NEAR(left[0], 0.75, 1e-3);
    EXPECT_NEAR(left[60], 0.5, 1e-3);
    EXPECT_EQ(left[110], 0.f);
    EXPECT_EQ(mixer.voiceCount(), 0u);

    // Loud voices are clipped, never wrapped.
    for (int i = 0; i < 4; ++i) mixer.play(1, "a.wav", constantSound(10, 0.9), 1.0, false, 0, "sfx");
    EXPECT_EQ(mixLeft(mixer, 1)[0], 1.f);
}

TEST(SoundMixerTest, LoopsAndDelays)
{
    SoundMixer mixer;
    mixer.play(1, "loop.wav", constantSound(10), 1.0, true, 0, "sfx");
    mixer.play(1, "late.wav", constantSound(10), 1.0, false, 20.0 / SoundMixer::kRate, "sfx");
    auto left = mixLeft(mixer, 25);
    EXPECT_NEAR(left[15], 0.5, 1e-3); // the loop goes on; the late one not yet
    EXPECT_NEAR(left[22], 1.0, 1e-3); // both
    mixer.advance(SoundMixer::kRate);
    EXPECT_EQ(mixer.voiceCount(), 1u); // only the loop is left
    EXPECT_EQ(mixer.stop(on(1), 0), 1);
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST(SoundMixerTest, StopPauseResumeReachObjectsAndSounds)
{
    SoundMixer mixer;
    auto s = constantSound(SoundMixer::kRate);
    mixer.play(1, "a.wav", s, 1, true, 0, "sfx");
    mixer.play(1, "b.wav", s, 1, true, 0, "sfx");
    mixer.play(2, "a.wav", s, 1, true, 0, "music");

    EXPECT_EQ(mixer.stop(on(1, "b.wav"), 0), 1);
    EXPECT_EQ(mixer.pause(on(2), 0), 1);
    SoundMixer::Target all;
    all.allObjects = true;
    EXPECT_EQ(mixer.pause(all, 0), 2); // counted on both

    // Paused twice: one resume is not enough.
    EXPECT_EQ(mixer.resume(all, 0), 2);
    auto voices = mixer.voices();
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_FALSE(voices[0].paused);
    EXPECT_TRUE(voices[1].paused);
    EXPECT_NEAR(mixLeft(mixer, 1)[0], 0.5, 1e-3);
    EXPECT_EQ(mixer.resume(on(2), 0), 1);
    EXPECT_NEAR(mixLeft(mixer, 1)[0], 1.0, 1e-3);
    EXPECT_EQ(mixer.resume(on(2), 0), 0); // nothing left to resume

    EXPECT_EQ(mixer.stopAll(0), 2);
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST(SoundMixerTest, FadesAndMutedBuses)
{
    SoundMixer mixer;
    auto s = constantSound(SoundMixer::kRate);
    mixer.play(1, "a.wav", s, 1, true, 0, "sfx");
    mixer.play(2, "m.wav", s, 1, true, 0, "music");

    // A muted bus keeps its voices but is silent; the other bus plays on.
    mixer.setBusMuted("sfx", true, 0);
    EXPECT_TRUE(mixer.isBusMuted("sfx"));
    EXPECT_NEAR(mixLeft(mixer, 1)[0], 0.5, 1e-3);
    EXPECT_EQ(mixer.voiceCount(), 2u);
    mixer.setBusMuted("sfx", false, 0);
    EXPECT_NEAR(mixLeft(mixer, 1)[0], 1.0, 1e-3);

    // A stop with a fade ramps down and then removes the voice.
    size_t fadeFrames = 100;
    mixer.stop(on(1), (double)fadeFrames / SoundMixer::kRate);
    auto left = mixLeft(mixer, fadeFrames + 10);
    EXPECT_GT(left[10], 0.9f);
    EXPECT_LT(left[10], 1.0f);
    EXPECT_NEAR(left[fadeFrames + 5], 0.5, 1e-3);
    EXPECT_EQ(mixer.voiceCount(), 1u);

    // A pause with a fade ends paused; resuming with a fade comes back up.
    mixer.pause(on(2), (double)fadeFrames / SoundMixer::kRate);
    mixLeft(mixer, fadeFrames + 1);
    EXPECT_TRUE(mixer.voices()[0].paused);
    EXPECT_EQ(mixLeft(mixer, 1)[0], 0.f);
    mixer.resume(on(2), (double)fadeFrames / SoundMixer::kRate);
    left = mixLeft(mixer, fadeFrames + 2);
    EXPECT_LT(left[1], 0.1f);
    EXPECT_NEAR(left[fadeFrames + 1], 0.5, 1e-3);
}
