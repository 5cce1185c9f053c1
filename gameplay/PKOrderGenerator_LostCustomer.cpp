#include "gameplay/PKOrderGenerator_LostCustomer.h"

// The level total takes no part in choosing orders.
PKOrderGenerator_LostCustomer::PKOrderGenerator_LostCustomer(PKOrderGeneratorDelegate* delegate, int /*total*/,
                                                             unsigned int maxPresent, PKRandomSource* random) :
    PKOrderGenerator(delegate, random)
{
    setMaxPresent(maxPresent);
}
