/*
 * Keeps one owned kit: shared builds a BankSoundKit when none is held, and setShared destroys the
 * one it replaces.
 */
#include "platform/sound/SoundKit.h"

#include "platform/sound/BankSoundKit.h"

namespace kitchen::sound {

namespace {

std::unique_ptr<SoundKit> g_kit;

} // namespace

SoundKit& SoundKit::shared()
{
    if (!g_kit) g_kit = std::make_unique<BankSoundKit>();
    return *g_kit;
}

void SoundKit::setShared(std::unique_ptr<SoundKit> kit) { g_kit = std::move(kit); }

} // namespace kitchen::sound
