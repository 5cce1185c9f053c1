/*
 * The dish is repeated only once the base init has succeeded; an unfinished order loses its
 * payment before the base leave runs.
 */
#include "gameplay/PKCustomer_Double.h"

bool PKCustomer_Double::initWithOrder(PKCustomerOrder* order, bool secret)
{
    if (!PKCustomer::initWithOrder(order, secret)) return false;
    repeatMainDish(1.2f, 1.6f, 1.6f, 1);
    return true;
}

void PKCustomer_Double::leave()
{
    if (!isPracticeOrTeaching() && !isFullyServed()) payNothing();
    PKCustomer::leave();
}
