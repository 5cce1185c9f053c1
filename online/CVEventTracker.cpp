/*
 * Forwards purchases to an attached tracker and drops them when there is none. The tracker is held
 * outside the singleton, so it stays attached across purge and must be detached with null before
 * its owner destroys it.
 */
#include "online/CVEventTracker.h"

namespace {

CVEventTracker* g_eventTracker = nullptr;
CVEventTracker::Tracker* g_tracker = nullptr;

} // namespace

CVEventTracker* CVEventTracker::getInstance()
{
    if (!g_eventTracker) g_eventTracker = new CVEventTracker();
    return g_eventTracker;
}

void CVEventTracker::purge()
{
    delete g_eventTracker;
    g_eventTracker = nullptr;
}

void CVEventTracker::setTracker(Tracker* tracker) { g_tracker = tracker; }

void CVEventTracker::trackPurchase(const char* userId, const char* transactionId, const char* productId,
                                   const char* currency, int amount, float price)
{
    if (g_tracker) g_tracker->trackPurchase(userId, transactionId, productId, currency, amount, price);
}
