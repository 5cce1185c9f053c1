/*
 * Hands out orders by the base class's shared picking rules, adding none of its own beyond the
 * seat check.
 */
#pragma once

#include "gameplay/PKOrderGenerator.h"

// Orders of the lost-customer mode.
class PKOrderGenerator_LostCustomer : public PKOrderGenerator {
public:
    PKOrderGenerator_LostCustomer(PKOrderGeneratorDelegate* delegate, int total, unsigned int maxPresent,
                                  PKRandomSource* random = nullptr);

    PKCustomerOrder* nextOrder() override { return nextOrderWhenSeatFree(); }
};
