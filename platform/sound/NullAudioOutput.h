#pragma once

#include "platform/sound/AudioOutput.h"

namespace kitchen::sound {

// No device: nothing is played.
class NullAudioOutput : public AudioOutput {
public:
    bool open(SoundMixer&) override { return false; }
    void close() override {}
    void setPaused(bool) override {}
    bool isAudible() const override { return false; }
};

} // namespace kitchen::sound
