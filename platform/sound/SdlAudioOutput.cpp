/*
 * Feeds the SDL audio device from a SoundMixer: open starts the audio subsystem, then the device,
 * and SDL calls callback whenever it needs samples. close undoes both in reverse order and may be
 * called twice, as m_device and m_subsystem record what is up. The mixer is passed as a plain
 * pointer, so it must outlive the open device.
 */
#include "platform/sound/SdlAudioOutput.h"
#include "base/CCLogPriority.h"

#include <SDL.h>

#include <cstring>

#include "base/ccMacros.h"
#include "platform/sound/SoundMixer.h"

namespace kitchen::sound {

SdlAudioOutput::~SdlAudioOutput() { close(); }

bool SdlAudioOutput::open(SoundMixer& mixer)
{
    close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        CCLOG("sound: no audio (%s); playing silently", SDL_GetError());
        return false;
    }
    m_subsystem = true;
    SDL_AudioSpec want {};
    want.freq = SoundMixer::kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioOutput::callback;
    want.userdata = &mixer;
    SDL_AudioSpec have {};
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
        CCLOG("sound: no audio device (%s); playing silently", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystem = false;
        return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    // With the dummy driver open still returns true; only isAudible tells the difference.
    m_audible = !(driver && std::strcmp(driver, "dummy") == 0);
    cocos2d::CCLogInfo("sound: audio through %s", driver ? driver : "?");
    // SDL opens a device paused, so the callback would not run without this.
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SdlAudioOutput::close()
{
    if (m_device) {
        SDL_CloseAudioDevice(m_device); // waits for a running callback
        m_device = 0;
    }
    if (m_subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystem = false;
    }
    m_audible = false;
}

void SdlAudioOutput::setPaused(bool paused)
{
    if (m_device) SDL_PauseAudioDevice(m_device, paused ? 1 : 0);
}

void SdlAudioOutput::callback(void* userdata, uint8_t* stream, int len)
{
    auto* mixer = static_cast<SoundMixer*>(userdata);
    // len counts bytes and a stereo float frame takes 8, so 8192 bytes are 1024 frames.
    mixer->mix(reinterpret_cast<float*>(stream), (size_t)len / (2 * sizeof(float)));
}

} // namespace kitchen::sound
