/*
 * Draws a weighted candidate order and then lets the forced, special, required-kind and repeat
 * rules replace it, in that order. nextOrderWhenSeatFree checks the seats, calls pickWeighted and
 * passes the result to chooseOrder. Issued orders are counted in m_issued, the clock against which
 * forcedAfter and nextDue are measured. m_maxPresent starts at 0, so nothing is issued until
 * setMaxPresent has run. Returned orders stay owned by the generator, and reset destroys them.
 */
#include "gameplay/PKOrderGenerator.h"

#include "gameplay/PKOrderGeneratorDelegate.h"
#include "gameplay/PKRandomSource.h"

PKOrderGenerator::PKOrderGenerator(PKOrderGeneratorDelegate* delegate, PKRandomSource* random) :
    m_delegate(delegate), m_random(random ? random : &PKRandomSource::shared())
{
}

PKOrderGenerator::~PKOrderGenerator() = default;

void PKOrderGenerator::setMaxPresent(unsigned int maxPresent)
{
    m_maxPresent = maxPresent;
    m_repeatLimit = maxPresent > 2 ? 3 : 2;
}

PKCustomerOrder* PKOrderGenerator::addOrder(const char* foodKey, const char* customerKey, const char* secondFoodKey,
                                            int forcedAfter, float weight)
{
    m_orders.push_back(std::make_unique<PKCustomerOrder>(foodKey, customerKey, secondFoodKey, forcedAfter, weight));
    // The pointer stays valid as the vector grows, because only the owning unique_ptr moves.
    PKCustomerOrder* order = m_orders.back().get();
    m_totalWeight += weight;
    if (forcedAfter >= 1) m_hasForced = true;
    m_firstUse[order] = std::nullopt;
    return order;
}

PKCustomerOrder* PKOrderGenerator::addSpecialOrder(const char* foodKey, const char* customerKey,
                                                   const char* secondFoodKey, int periodMin, int periodMax)
{
    m_specialOrders.push_back(std::make_unique<PKCustomerOrder>(
        PKCustomerOrder::special(foodKey, customerKey, secondFoodKey, periodMin, periodMax)));
    PKCustomerOrder* order = m_specialOrders.back().get();
    // A draw of 6 makes the order due once six orders have been issued, so as the seventh at the
    // earliest.
    order->nextDue = m_random->nextInt(periodMin, periodMax);
    return order;
}

PKCustomerOrder* PKOrderGenerator::findOrder(const char* foodKey, const char* customerKey) const
{
    if (!foodKey || !customerKey) return nullptr;
    for (const auto& order : m_orders) {
        if (order->customerKey == customerKey && order->foodKey == foodKey) return order.get();
    }
    return nullptr;
}

void PKOrderGenerator::changeWeight(const char* customerKey, float delta)
{
    if (!customerKey) return;
    for (const auto& order : m_orders) {
        if (order->customerKey == customerKey) {
            // The total moves by what addWeight returns, not by delta, to stay in step with a
            // weight that cannot fall below 0.
            m_totalWeight += order->addWeight(delta);
            return;
        }
    }
}

void PKOrderGenerator::reset()
{
    m_lastPick = nullptr;
    m_repeatCount = 0;
    m_issued = 0;
    m_totalWeight = 0.0f;
    m_orders.clear();
    m_specialOrders.clear();
    m_firstUse.clear();
    m_hasForced = false;
}

PKCustomerOrder* PKOrderGenerator::nextOrderWhenSeatFree()
{
    // Unsigned like the seat limit: a count that is somehow negative counts as full.
    if (static_cast<unsigned int>(m_delegate->getSeatedCustomerCount()) >= m_maxPresent) return nullptr;
    return chooseOrder(pickWeighted());
}

PKCustomerOrder* PKOrderGenerator::pickWeighted()
{
    float r = m_random->nextFloat(0.0f, m_totalWeight);
    float sum = 0.0f;
    for (const auto& order : m_orders) {
        sum += order->weight;
        // With weights 2, 3 and 5, a draw of 4.5 passes the sum 2 and stops at 5, taking the
        // second order. The strict comparison keeps an order of weight 0 from being picked.
        if (r < sum) return order.get();
    }
    return nullptr;
}

PKCustomerOrder* PKOrderGenerator::pickWeightedExcept(const std::string& customerKey)
{
    float total = m_totalWeight;
    for (const auto& order : m_orders) {
        if (order->customerKey == customerKey) total -= order->weight;
    }
    float r = m_random->nextFloat(0.0f, total);
    float sum = 0.0f;
    for (const auto& order : m_orders) {
        if (order->customerKey == customerKey) continue;
        sum += order->weight;
        // "<=" so that with nothing left to weigh the first order of another kind is taken.
        if (r <= sum) return order.get();
    }
    return nullptr;
}

bool PKOrderGenerator::isRequiredKindSeated(const std::string& customerKey)
{
    const char* required = m_delegate->getRequiredCustomerName();
    if (!required || customerKey != required) return false;
    for (PKCustomerOrder* seated : m_delegate->getSeatedCustomers()) {
        if (seated && seated->customerKey == customerKey) return true;
    }
    return false;
}

PKCustomerOrder* PKOrderGenerator::chooseOrder(PKCustomerOrder* candidate)
{
    // Without a weighted candidate nothing is issued, not even a forced or special order.
    if (!candidate) return nullptr;

    if (m_hasForced) {
        for (const auto& order : m_orders) {
            if (order->forcedAfter < 1) continue;
            std::optional<unsigned int>& firstUse = m_firstUse[order.get()];
            // With forcedAfter 3 the order is due when m_issued reaches 3, as the fourth order.
            // One already recorded as used is passed over, and if several are due, the first in
            // the list goes now and the next waits for another call.
            if (firstUse || m_issued < static_cast<unsigned int>(order->forcedAfter)) continue;
            m_lastPick = order.get();
            firstUse = m_issued++;
            return order.get();
        }
    }

    for (const auto& special : m_specialOrders) {
        if (static_cast<long long>(m_issued) < special->nextDue) continue;
        // The next due number counts from now: at 6 issued, a draw of 7 gives 13. The candidate is
        // dropped, and the repeat history stays untouched.
        special->nextDue = static_cast<int>(m_issued) + m_random->nextInt(special->periodMin, special->periodMax);
        ++m_issued;
        return special.get();
    }

    const std::string name = candidate->customerKey;
    if (isRequiredKindSeated(name)) {
        // No order of another kind: nobody comes this time.
        PKCustomerOrder* other = pickWeightedExcept(name);
        if (other) ++m_issued;
        return other;
    }

    PKCustomerOrder* result = candidate;
    if (m_lastPick && m_lastPick->customerKey == name) {
        // From a count of 0 with a limit of 3, three orders of one kind pass and the fourth is
        // swapped for another kind. If there is no other kind, the candidate stands.
        if (++m_repeatCount >= m_repeatLimit) {
            if (PKCustomerOrder* other = pickWeightedExcept(name)) result = other;
            m_repeatCount = 0;
        }
    }
    m_lastPick = result;
    if (m_hasForced) {
        std::optional<unsigned int>& firstUse = m_firstUse[result];
        if (!firstUse) firstUse = m_issued;
    }
    ++m_issued;
    return result;
}
