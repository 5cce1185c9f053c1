/*
 * A customer without a patience bar upsets nobody; the loop skips null entries and the leaving
 * customer itself.
 */
#include "gameplay/PKCustomer_Irritable.h"

#include "gameplay/PKCustomerDelegate.h"

void PKCustomer_Irritable::leave()
{
    if (!isPracticeOrTeaching() && m_patienceBar && m_patience <= 0.2f) {
        for (PKCustomer* other : m_delegate->getAllCustomers()) {
            if (other && other != this) other->changePatience(-0.2f);
        }
    }
    PKCustomer::leave();
}
