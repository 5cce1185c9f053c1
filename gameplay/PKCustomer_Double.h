#pragma once

#include "gameplay/PKCustomer.h"

// "double": wants its main dish once more, with a larger tip and 1.6 times the time; pays
// nothing unless fully served.
class PKCustomer_Double : public PKCustomer {
public:
    // The creator of the type: a new customer (one reference), not yet initialised.
    static PKCustomer* create(PKCustomerDelegate* delegate) { return new PKCustomer_Double(delegate); }

    bool initWithOrder(PKCustomerOrder* order, bool secret) override;
    void leave() override;

protected:
    explicit PKCustomer_Double(PKCustomerDelegate* delegate) : PKCustomer(delegate, kCustomerDouble) {}
};
