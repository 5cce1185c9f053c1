/*
 * Holds one program-wide flag, false until the first set.
 */
#include "ui/PKMapActiveFlag.h"

namespace {

bool g_mapActive = false;

} // namespace

bool isMapActive() { return g_mapActive; }

void setMapActive(bool active) { g_mapActive = active; }
