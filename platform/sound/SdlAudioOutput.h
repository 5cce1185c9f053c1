#pragma once

#include <cstdint>

#include "platform/sound/AudioOutput.h"

namespace kitchen::sound {

// The audio device through SDL: stereo float at the mixer's rate (SDL converts when the
// device wants another format). A machine without a usable device (or SDL's dummy
// driver) is not an error: open() then reports false and the kit stays silent.
class SdlAudioOutput : public AudioOutput {
public:
    ~SdlAudioOutput() override;

    bool open(SoundMixer& mixer) override;
    void close() override;
    void setPaused(bool paused) override;
    bool isAudible() const override { return m_device != 0 && m_audible; }

private:
    static void callback(void* userdata, uint8_t* stream, int len);

    uint32_t m_device = 0;
    bool m_subsystem = false;
    bool m_audible = false;
};

} // namespace kitchen::sound
