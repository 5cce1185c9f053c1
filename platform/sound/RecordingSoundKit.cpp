/*
 * Starts BankSoundKit with logging on and an explicit NullAudioOutput, since leaving output null
 * could let the kit choose SdlAudioOutput.
 */
#include "platform/sound/RecordingSoundKit.h"

#include "platform/sound/NullAudioOutput.h"

namespace kitchen::sound {

namespace {

BankSoundKit::Options recordingOptions()
{
    BankSoundKit::Options o;
    o.output = std::make_unique<NullAudioOutput>();
    o.logging = true;
    return o;
}

} // namespace

RecordingSoundKit::RecordingSoundKit() : BankSoundKit(recordingOptions()) {}

} // namespace kitchen::sound
