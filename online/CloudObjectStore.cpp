/*
 * Keeps the one process-wide store pointer, null until setShared installs one.
 */
#include "online/CloudObjectStore.h"

namespace {

CloudObjectStore* g_shared = nullptr;

} // namespace

CloudObjectStore* CloudObjectStore::shared() { return g_shared; }

void CloudObjectStore::setShared(CloudObjectStore* store) { g_shared = store; }
