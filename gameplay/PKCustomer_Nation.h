#pragma once

#include "gameplay/PKCustomer.h"

// "nation": in its own levels, fully served, it may leave an extension box (the more patient,
// the likelier) and never a dirty table; elsewhere it is a normal customer.
class PKCustomer_Nation : public PKCustomer {
public:
    // The creator of the type: a new customer (one reference), not yet initialised.
    static PKCustomer* create(PKCustomerDelegate* delegate) { return new PKCustomer_Nation(delegate); }

    void leave() override;

protected:
    explicit PKCustomer_Nation(PKCustomerDelegate* delegate) : PKCustomer(delegate, kCustomerNation) {}
};
