#pragma once

#include <map>
#include <memory>
#include <string>

class PKCustomer;
class PKCustomerDelegate;
class PKCustomerOrder;

// Makes an uninitialised customer of one behaviour type for the play mode's delegate.
using PKCustomerCreator = PKCustomer* (*)(PKCustomerDelegate*);

// The registry of customer creators by behaviour type key ("normal", "double", ...; the
// type key of a customer kind in the customer database). The launch registers the nine
// types explicitly (registerCustomerTypes), so a purge followed by a new registration gives
// the same registry. Purged by the customer manager's purge at shutdown.
class PKCustomerFactory {
public:
    // Created empty on first use.
    static PKCustomerFactory* getInstance();
    static void purge();

    PKCustomerFactory(const PKCustomerFactory&) = delete;
    PKCustomerFactory& operator=(const PKCustomerFactory&) = delete;

    // A second registration of a key replaces the first.
    void registerCreator(const std::string& typeKey, PKCustomerCreator creator);
    // Null when the key has no creator.
    PKCustomerCreator getCreator(const std::string& typeKey) const;

    // The customer of the order's kind, initialised with the order; autoreleased. Null when
    // the kind is not in the customer database, its type has no creator or the customer
    // cannot be initialised.
    PKCustomer* createCustomer(PKCustomerOrder* order, PKCustomerDelegate* delegate, bool secret);

    // Registers the creators of the nine customer types.
    static void registerCustomerTypes();

private:
    PKCustomerFactory() = default;

    std::map<std::string, PKCustomerCreator> m_creators;
};
