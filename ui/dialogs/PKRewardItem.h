#pragma once

// One reward: an item id (6001 coins, 6002 gems, 6003 energy, 5001-5003 boosters, 2001-2998
// premium materials) and how many.
struct PKRewardItem {
    int id = 0;
    int count = 0;
};
