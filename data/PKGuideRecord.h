#pragma once

#include <string>

#include "data/PKGuideStep.h"

// One row of the guide table: its id, name and the steps its text cuts into.
struct PKGuideRecord {
    int id = 0;
    std::string name;
    PKGuideStepList steps;
};
