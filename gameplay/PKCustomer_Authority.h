#pragma once

#include "gameplay/PKCustomer.h"

// "authority": leaves as a normal customer does.
class PKCustomer_Authority : public PKCustomer {
public:
    // The creator of the type: a new customer (one reference), not yet initialised.
    static PKCustomer* create(PKCustomerDelegate* delegate) { return new PKCustomer_Authority(delegate); }

    void leave() override;

protected:
    explicit PKCustomer_Authority(PKCustomerDelegate* delegate) : PKCustomer(delegate, kCustomerAuthority) {}
};
