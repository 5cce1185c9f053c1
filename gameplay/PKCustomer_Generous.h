#pragma once

#include "gameplay/PKCustomer.h"

// "generous": fully served, leaves a gift box worth four times its dishes, scaled by the share
// of the full tip it gave (nothing below a tenth).
class PKCustomer_Generous : public PKCustomer {
public:
    // The creator of the type: a new customer (one reference), not yet initialised.
    static PKCustomer* create(PKCustomerDelegate* delegate) { return new PKCustomer_Generous(delegate); }

    void leave() override;

    // Coins of the gift box for what was paid.
    static int giftCoins(int tip, int tips, int priceTotal);

protected:
    explicit PKCustomer_Generous(PKCustomerDelegate* delegate) : PKCustomer(delegate, kCustomerGenerous) {}
};
