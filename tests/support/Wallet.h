#pragma once

#include "data/PKDataManager.h"

// Puts the player's coins or gems at an amount for a test, through the wallet's own helpers:
// the game has no setter that takes an amount.
namespace wallet_test {

inline void setCoin(PKDataManager* data, int coins)
{
    data->spendCoin(data->getCoin());
    data->addCoin(coins);
}

inline void setCash(PKDataManager* data, int gems)
{
    data->spendCash(data->getCash());
    data->addCash(gems);
}

} // namespace wallet_test
