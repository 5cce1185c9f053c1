#pragma once

// What winning a level gives: a premium material id (2001-2998), 6001 coins, 6002 gems,
// 6003 energy, or the id of a booster's store prop (5001-5003).
struct PKLevelReward {
    static constexpr int kCoin = 6001;
    static constexpr int kDiamond = 6002;
    static constexpr int kConsumption = 6003;

    int id = 0;
    int count = 0;
};
