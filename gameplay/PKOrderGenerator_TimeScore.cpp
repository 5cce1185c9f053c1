#include "gameplay/PKOrderGenerator_TimeScore.h"

// The level total takes no part in choosing orders.
PKOrderGenerator_TimeScore::PKOrderGenerator_TimeScore(PKOrderGeneratorDelegate* delegate, unsigned int maxPresent,
                                                       float /*total*/, PKRandomSource* random) :
    PKOrderGenerator(delegate, random)
{
    setMaxPresent(maxPresent);
}
