#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/PKCustomerOrder.h"

class PKOrderGeneratorDelegate;
class PKRandomSource;

// Picks the order of each arriving customer from the level's order list: by weight, with
// orders forced at given order numbers, special orders interleaved at random intervals, no
// customer kind more than a few times in a row, and never a second customer of the level's
// required kind while one is seated. The subclasses differ only in the play modes using
// them; all refuse an order while the seats hold as many customers as the level allows.
// Owns its orders.
class PKOrderGenerator {
public:
    // Draws from the given source (not owned), or the shared one when null.
    explicit PKOrderGenerator(PKOrderGeneratorDelegate* delegate, PKRandomSource* random = nullptr);
    virtual ~PKOrderGenerator();

    PKOrderGenerator(const PKOrderGenerator&) = delete;
    PKOrderGenerator& operator=(const PKOrderGenerator&) = delete;

    // The next customer's order; null when none may come now.
    virtual PKCustomerOrder* nextOrder() = 0;

    // A weighted order (forced once from order number forcedAfter when that is 1 or more).
    PKCustomerOrder* addOrder(const char* foodKey, const char* customerKey, const char* secondFoodKey, int forcedAfter,
                              float weight);
    // A special order, first due after periodMin..periodMax orders.
    PKCustomerOrder* addSpecialOrder(const char* foodKey, const char* customerKey, const char* secondFoodKey,
                                     int periodMin, int periodMax);
    // The first weighted order of that customer and food; null when none.
    PKCustomerOrder* findOrder(const char* foodKey, const char* customerKey) const;
    // The first weighted order of the customer kind changes weight (never below 0).
    void changeWeight(const char* customerKey, float delta);
    // Forgets every order and all history; maxPresent and repeatLimit stay.
    void reset();

    unsigned int getMaxPresent() const { return m_maxPresent; }
    unsigned int getRepeatLimit() const { return m_repeatLimit; }
    void setRepeatLimit(unsigned int limit) { m_repeatLimit = limit; }
    unsigned int getIssuedCount() const { return m_issued; }
    float getTotalWeight() const { return m_totalWeight; }
    const std::vector<std::unique_ptr<PKCustomerOrder>>& getOrders() const { return m_orders; }
    const std::vector<std::unique_ptr<PKCustomerOrder>>& getSpecialOrders() const { return m_specialOrders; }

protected:
    // Sets the seat limit and the repeat limit that goes with it.
    void setMaxPresent(unsigned int maxPresent);
    // What every subclass answers: nothing while the seats are full, else a weighted pick
    // passed through the forced, special, requirement and repeat rules.
    PKCustomerOrder* nextOrderWhenSeatFree();

private:
    PKCustomerOrder* pickWeighted();
    PKCustomerOrder* pickWeightedExcept(const std::string& customerKey);
    PKCustomerOrder* chooseOrder(PKCustomerOrder* candidate);
    bool isRequiredKindSeated(const std::string& customerKey);

    std::vector<std::unique_ptr<PKCustomerOrder>> m_orders;
    std::vector<std::unique_ptr<PKCustomerOrder>> m_specialOrders;
    PKOrderGeneratorDelegate* m_delegate;
    PKRandomSource* m_random;
    // Order number at which a weighted order was first issued; absent or empty = not yet.
    std::map<const PKCustomerOrder*, std::optional<unsigned int>> m_firstUse;
    float m_totalWeight = 0.0f;
    unsigned int m_maxPresent = 0;
    PKCustomerOrder* m_lastPick = nullptr;
    unsigned int m_repeatCount = 0;
    unsigned int m_repeatLimit = 0;
    unsigned int m_issued = 0;
    bool m_hasForced = false;
};
