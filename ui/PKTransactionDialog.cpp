/*
 * Keeps one shared dialog pointer, which purge releases and clears for repeated calls.
 */
#include "ui/PKTransactionDialog.h"

namespace {

PKTransactionDialog* g_instance = nullptr;

} // namespace

void PKTransactionDialog::purge()
{
    if (g_instance) g_instance->release();
    g_instance = nullptr;
}

bool PKTransactionDialog::hasInstance() { return g_instance != nullptr; }
