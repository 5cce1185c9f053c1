#pragma once

#include "gameplay/PKCustomer.h"

// "friend": shows a social friend's name on its bubble and, fully served, leaves a magic heart.
class PKCustomer_Friend : public PKCustomer {
public:
    // The creator of the type: a new customer (one reference), not yet initialised.
    static PKCustomer* create(PKCustomerDelegate* delegate) { return new PKCustomer_Friend(delegate); }

    void leave() override;
    void startWaiting() override;

protected:
    explicit PKCustomer_Friend(PKCustomerDelegate* delegate) : PKCustomer(delegate, kCustomerFriend) {}
};
