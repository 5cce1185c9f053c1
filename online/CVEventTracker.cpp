#include "online/CVEventTracker.h"

namespace {

CVEventTracker* g_instance = nullptr;
CVEventTracker::Tracker* g_tracker = nullptr;

} // namespace

CVEventTracker* CVEventTracker::getInstance()
{
    if (!g_instance) g_instance = new CVEventTracker();
    return g_instance;
}

void CVEventTracker::purge()
{
    delete g_instance;
    g_instance = nullptr;
}

void CVEventTracker::setTracker(Tracker* tracker) { g_tracker = tracker; }

void CVEventTracker::trackPurchase(const char* userId, const char* transactionId, const char* productId,
                                   const char* currency, int amount, float price)
{
    if (g_tracker) g_tracker->trackPurchase(userId, transactionId, productId, currency, amount, price);
}
