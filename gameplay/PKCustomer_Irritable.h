#pragma once

#include "gameplay/PKCustomer.h"

// "irritable": leaving angry (patience at most 0.2), it takes a fifth of every other seated
// customer's wait.
class PKCustomer_Irritable : public PKCustomer {
public:
    // The creator of the type: a new customer (one reference), not yet initialised.
    static PKCustomer* create(PKCustomerDelegate* delegate) { return new PKCustomer_Irritable(delegate); }

    void leave() override;

protected:
    explicit PKCustomer_Irritable(PKCustomerDelegate* delegate) : PKCustomer(delegate, kCustomerIrritable) {}
};
