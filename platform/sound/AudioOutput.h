#pragma once

namespace kitchen::sound {

class SoundMixer;

// Where the mixer's sound goes. SdlAudioOutput plays it on the audio device from SDL's
// audio thread; NullAudioOutput is silent (no device, headless runs, tests), and the kit
// then moves the voices on by one frame's time at every render.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Starts pulling from the mixer (which must outlive the output or its close()). False
    // when nothing will pull from it (no device): the kit then goes on silently and moves
    // the voices on itself.
    virtual bool open(SoundMixer& mixer) = 0;
    virtual void close() = 0;
    virtual void setPaused(bool paused) = 0;
    // True when sound really reaches a device.
    virtual bool isAudible() const = 0;
};

} // namespace kitchen::sound
