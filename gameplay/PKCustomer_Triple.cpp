/*
 * The extra dishes are added only once the base init has succeeded; payment for an unfinished
 * order is cancelled before the base leave.
 */
#include "gameplay/PKCustomer_Triple.h"

bool PKCustomer_Triple::initWithOrder(PKCustomerOrder* order, bool secret)
{
    if (!PKCustomer::initWithOrder(order, secret)) return false;
    repeatMainDish(3.5f, 2.0f, 2.4f, 2);
    return true;
}

void PKCustomer_Triple::leave()
{
    if (!isPracticeOrTeaching() && !isFullyServed()) payNothing();
    PKCustomer::leave();
}
