#include "PlayerProfile.h"

const std::vector<PlayerProfile>& PlayerProfile::all()
{
    // name, decision interval, reaction delay range, taps per second, mis-taps, wrong priority,
    // exact patience, reading speed. People's figures come from watching players of this kind of
    // game: a skilled player plans a step every 0.3 s and taps about three times a second. A slow
    // player is a casual one who takes half as long again to react, to decide and to read. A
    // guide's few plain words are read at 240 words a minute by a skilled player, 180 by a casual one.
    static const std::vector<PlayerProfile> table = {
        {"expert", 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, true, 0.f},
        {"skilled", 0.30f, 0.25f, 0.45f, 3.5f, 0.02f, 0.05f, false, 4.f},
        {"casual", 0.45f, 0.40f, 0.70f, 2.5f, 0.04f, 0.10f, false, 3.f},
        {"slow", 0.675f, 0.60f, 1.05f, 2.5f, 0.04f, 0.10f, false, 2.f},
    };
    return table;
}

const PlayerProfile* PlayerProfile::byName(const std::string& name)
{
    for (const PlayerProfile& profile : all())
        if (profile.name == name) return &profile;
    return nullptr;
}
