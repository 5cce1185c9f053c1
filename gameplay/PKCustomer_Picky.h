#pragma once

#include "gameplay/PKCustomer.h"

// "picky": served in full but too late (patience below 0.2), it pays nothing.
class PKCustomer_Picky : public PKCustomer {
public:
    // The creator of the type: a new customer (one reference), not yet initialised.
    static PKCustomer* create(PKCustomerDelegate* delegate) { return new PKCustomer_Picky(delegate); }

    void leave() override;

protected:
    explicit PKCustomer_Picky(PKCustomerDelegate* delegate) : PKCustomer(delegate, kCustomerPicky) {}
};
