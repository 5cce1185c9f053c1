#pragma once

#include "gameplay/PKCustomer.h"

// "triple": wants its main dish twice more, with 3.5 times the tip, twice the time to think
// and 2.4 times the time to wait; pays nothing unless fully served.
class PKCustomer_Triple : public PKCustomer {
public:
    // The creator of the type: a new customer (one reference), not yet initialised.
    static PKCustomer* create(PKCustomerDelegate* delegate) { return new PKCustomer_Triple(delegate); }

    bool initWithOrder(PKCustomerOrder* order, bool secret) override;
    void leave() override;

protected:
    explicit PKCustomer_Triple(PKCustomerDelegate* delegate) : PKCustomer(delegate, kCustomerTriple) {}
};
