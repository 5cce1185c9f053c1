#pragma once

// How a player plays, as numbers: how often they decide, how long they take to react to what
// changed on the screen, how fast their fingers are, how often they miss or pick the wrong
// order first, and whether they read exact patience or only what the bar shows. The automatic
// player follows one of these; the balance report plays the campaign with each.

#include <string>
#include <vector>

struct PlayerProfile {
    std::string name;
    float decisionInterval = 0; // seconds between two decisions at least (0: every look)
    float reactionMin = 0;      // seconds from a change on the screen to acting on it
    float reactionMax = 0;
    float maxTapsPerSecond = 0;      // 0: no limit (taps land two frames apart)
    float misTapRate = 0;            // share of taps that land beside their target
    float wrongPriorityRate = 0;     // share of decisions that start the second most urgent order
    bool readsExactPatience = true;  // false: only the patience bar's stages count
    float readingWordsPerSecond = 0; // a guide's text read before tapping on (0: not read)

    bool isHuman() const { return maxTapsPerSecond > 0; }

    // The table: "expert" (the machine), "skilled", "casual" and "slow" (people).
    static const std::vector<PlayerProfile>& all();
    // The profile of that name, or null.
    static const PlayerProfile* byName(const std::string& name);
    static const PlayerProfile& expert() { return all().front(); }
};
