/*
 * Adds nothing of its own to the base class leave.
 */
#include "gameplay/PKCustomer_Authority.h"

void PKCustomer_Authority::leave() { PKCustomer::leave(); }
