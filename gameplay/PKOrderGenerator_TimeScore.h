#pragma once

#include "gameplay/PKOrderGenerator.h"

// Orders of the timed, demo and practice modes.
class PKOrderGenerator_TimeScore : public PKOrderGenerator {
public:
    PKOrderGenerator_TimeScore(PKOrderGeneratorDelegate* delegate, unsigned int maxPresent, float total,
                               PKRandomSource* random = nullptr);

    PKCustomerOrder* nextOrder() override { return nextOrderWhenSeatFree(); }
};
