#pragma once

#include <deque>
#include <string>
#include <vector>

#include "gameplay/PKOrderGeneratorDelegate.h"
#include "gameplay/PKRandomSource.h"

// Draws given in advance: each call takes the next value of its kind (clamped into the
// asked range); with none left it gives the lower bound.
class ScriptedRandom : public PKRandomSource {
public:
    int nextInt(int a, int b) override
    {
        intCalls.push_back({a, b});
        if (ints.empty()) return a;
        int v = ints.front();
        ints.pop_front();
        return b <= a ? a : (v < a ? a : (v > b ? b : v));
    }
    float nextFloat(float a, float b) override
    {
        floatCalls.push_back({a, b});
        if (floats.empty()) return a;
        float v = floats.front();
        floats.pop_front();
        return b <= a ? a : (v < a ? a : (v > b ? b : v));
    }

    std::deque<int> ints;
    std::deque<float> floats;
    std::vector<std::pair<int, int>> intCalls;
    std::vector<std::pair<float, float>> floatCalls;
};

// Installs a random source for the life of the object.
class SharedRandomScope {
public:
    explicit SharedRandomScope(PKRandomSource* source) { PKRandomSource::setShared(source); }
    ~SharedRandomScope() { PKRandomSource::setShared(nullptr); }
};

// The play mode as the order generator sees it: seated orders and the requirement are set
// by the test.
class ScriptedOrderDelegate : public PKOrderGeneratorDelegate {
public:
    unsigned int getRemainingCookTime(int) override { return 0; }
    int getWareLevel(int) override { return 100; }
    std::vector<PKCustomerOrder*> getSeatedCustomers() override { return seated; }
    int getSeatedCustomerCount() override { return seatedCount >= 0 ? seatedCount : static_cast<int>(seated.size()); }
    const char* getRequiredCustomerName() override { return required.empty() ? nullptr : required.c_str(); }

    std::vector<PKCustomerOrder*> seated;
    // When 0 or more, the count reported instead of the seated orders' number.
    int seatedCount = -1;
    std::string required;
};
