#pragma once

#include <map>
#include <memory>
#include <string>

class PKCustomer;
class PKCustomerDelegate;

// Makes an uninitialised customer of one behaviour type for the play mode's delegate.
using PKCustomerCreator = PKCustomer* (*)(PKCustomerDelegate*);

// The registry of customer creators by behaviour type key ("normal", "double", ...; the
// type key of a customer kind in the customer database). Each customer type registers
// itself from a static initialiser of its own source file, so the registry can be reached
// before main runs; none is registered until those types exist. Purged by the customer
// manager's purge at shutdown.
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

private:
    PKCustomerFactory() = default;

    std::map<std::string, PKCustomerCreator> m_creators;
};
