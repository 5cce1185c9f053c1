#include "PlayerProfile.h"

const std::vector<PlayerProfile>& PlayerProfile::all()
{
    // name, decision interval, reaction delay range, taps per second, mis-taps, wrong priority,
    // exact patience. People's figures come from watching players of this kind of game: a
    // skilled player plans a step every 0.3 s and taps about three times a second. A slow player
    // is a casual one who takes half as long again to react and to decide.
    static const std::vector<PlayerProfile> table = {
        {"expert", 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, true},
        {"skilled", 0.30f, 0.25f, 0.45f, 3.5f, 0.02f, 0.05f, false},
        {"casual", 0.45f, 0.40f, 0.70f, 2.5f, 0.04f, 0.10f, false},
        {"slow", 0.675f, 0.60f, 1.05f, 2.5f, 0.04f, 0.10f, false},
    };
    return table;
}

const PlayerProfile* PlayerProfile::byName(const std::string& name)
{
    for (const PlayerProfile& profile : all())
        if (profile.name == name) return &profile;
    return nullptr;
}
