// Sound files (RIFF WAV) as the mixer loads them, from the content or a side-loaded archive:
// refused, or a sound of one or two channels no longer than ten minutes at the mixer's rate.
#include "FuzzSupport.h"
#include "platform/sound/SoundSample.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int kRate = 44100;
    std::string error;
    auto sample = kitchen::sound::SoundSample::fromWav(std::vector<uint8_t>(data, data + size), kRate, error);
    if (!sample) return 0;
    fuzz::check(sample->channels() == 1 || sample->channels() == 2);
    fuzz::check(sample->frames() <= (size_t)kRate * 600 + 1);
    for (size_t frame = 0; frame < sample->frames(); frame += 997) {
        float v = sample->at(frame, 0);
        fuzz::check(v >= -1.f && v <= 1.f);
    }
    return 0;
}
