#include "online/AppPromotion.h"

namespace Corvandel {
namespace WebService {

namespace {

AppPromotion* g_instance = nullptr;

} // namespace

AppPromotion* AppPromotion::getInstance()
{
    if (!g_instance) g_instance = new AppPromotion();
    return g_instance;
}

void AppPromotion::purge()
{
    delete g_instance;
    g_instance = nullptr;
}

void AppPromotion::fetch()
{
    // No web service in the offline build: nothing to ask.
}

} // namespace WebService
} // namespace Corvandel
