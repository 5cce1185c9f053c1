/*
 * Cancels the payment before the base leave; patience of exactly 0.2 still pays.
 */
#include "gameplay/PKCustomer_Picky.h"

void PKCustomer_Picky::leave()
{
    if (leavesTypeItem() && m_patience < 0.2f) payNothing();
    PKCustomer::leave();
}
