#include "online/CVSNSController.h"

namespace {

CVSNSController* g_instance = nullptr;

} // namespace

CVSNSController* CVSNSController::getInstance()
{
    if (!g_instance) g_instance = new CVSNSController();
    return g_instance;
}

void CVSNSController::purge()
{
    delete g_instance;
    g_instance = nullptr;
}

void CVSNSController::refresh()
{
    if (!isLoggedIn()) return;
    // The offline controller has no social service to ask.
}
