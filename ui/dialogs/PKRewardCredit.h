#pragma once

#include <string>
#include <vector>

#include "core/PKGameUtils.h"
#include "ui/dialogs/PKRewardItem.h"

namespace cocos2d {
class CCNode;
}

// Crediting the prizes of the rewarded video and the lucky spin, and the prize lists they
// draw from: premium materials suited to the player's progress.
class PKRewardCredit {
public:
    // Adds the reward to the player's records and reports it to the event hooks with the
    // reason: 2001-2998 premium materials, 5001-5018 boosters, 6001 coins, 6002 gems, 6003
    // energy (refused above 4 points). False for an id nothing credits.
    static bool credit(const PKRewardItem& reward, const char* reason);

    // The premium materials of the levels first..last of the current map that exist, most
    // often named first (ties in name order), at most `count` of them, as material ids.
    static std::vector<int> mostUsedMaterials(int firstLevel, int lastLevel, size_t count);

    // Every order equally likely: each position, first to last but one, swapped with a
    // uniformly chosen position at or after it.
    template <typename T>
    static void shuffle(std::vector<T>& items)
    {
        for (size_t i = 0; i + 1 < items.size(); ++i) {
            size_t j = static_cast<size_t>(randomInt(static_cast<int>(i), static_cast<int>(items.size()) - 1));
            std::swap(items[i], items[j]);
        }
    }
};
