#pragma once

#include "gameplay/PKOrderGenerator.h"

// Orders of the fixed-customer mode and the two tutorials.
class PKOrderGenerator_MaxCustomer : public PKOrderGenerator {
public:
    PKOrderGenerator_MaxCustomer(PKOrderGeneratorDelegate* delegate, int total, unsigned int maxPresent,
                                 PKRandomSource* random = nullptr);

    PKCustomerOrder* nextOrder() override { return nextOrderWhenSeatFree(); }
};
