#pragma once

#include <string>

// One order a level's customers may place, as written in the level table. Weighted orders
// have a weight and no range; special orders have a range of customer numbers (kept as
// written, not reordered) and weight 0; guide orders have weight 1. A copied value.
struct PKLevelOrder {
    std::string food;
    std::string secondFood; // empty for a one-dish order
    std::string customer;   // customer key name
    float weight = 0.f;
    int rangeFirst = 0;
    int rangeLast = 0;
    int count = 0;
};
