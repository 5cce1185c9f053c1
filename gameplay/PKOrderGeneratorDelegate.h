#pragma once

#include <vector>

class PKCustomerOrder;

// What the order generator asks of the play mode.
class PKOrderGeneratorDelegate {
public:
    virtual ~PKOrderGeneratorDelegate() = default;

    // Milliseconds the first working ware of the family still cooks; 0 when none works.
    virtual unsigned int getRemainingCookTime(int familyId) = 0;
    // Work speed (or cook-time override) of the family's first ware; 100 when none.
    virtual int getWareLevel(int familyId) = 0;
    // The order of every seat that has one, in seat order.
    virtual std::vector<PKCustomerOrder*> getSeatedCustomers() = 0;
    virtual int getSeatedCustomerCount() = 0;
    // Customer key of the level's customer requirement; null when there is none.
    virtual const char* getRequiredCustomerName() = 0;
};
