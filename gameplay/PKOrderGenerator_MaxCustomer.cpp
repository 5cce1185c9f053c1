#include "gameplay/PKOrderGenerator_MaxCustomer.h"

// The level total takes no part in choosing orders.
PKOrderGenerator_MaxCustomer::PKOrderGenerator_MaxCustomer(PKOrderGeneratorDelegate* delegate, int /*total*/,
                                                           unsigned int maxPresent, PKRandomSource* random) :
    PKOrderGenerator(delegate, random)
{
    setMaxPresent(maxPresent);
}
