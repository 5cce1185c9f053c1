/*
 * Keeps one replaceable creator function and builds HUDs through it, giving null while none is
 * installed.
 */
#include "gameplay/PKGameHud.h"

namespace {
PKGameHud::Creator& creatorSlot()
{
    // Constructed on first use, so callers need no initialisation order.
    static PKGameHud::Creator creator;
    return creator;
}
} // namespace

void PKGameHud::setCreator(Creator creator) { creatorSlot() = std::move(creator); }

PKGameHud* PKGameHud::create(PKGamingModeUIDelegate* ui, int levelType, const std::string& iconPath)
{
    auto& creator = creatorSlot();
    return creator ? creator(ui, levelType, iconPath) : nullptr;
}
