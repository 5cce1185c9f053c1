#pragma once

// What one customer kind does with one dish (or two-dish food): the customer order copies
// these numbers when it is made.
struct PKOrderFood {
    int foodId = 0;
    // Seconds of patience.
    float waitTime = 0.0f;
    // The full tip.
    int tips = 0;
    // Seconds before the order shows.
    float considerTime = 0.0f;
};
