#include "data/PKLevelDatabase.h"

namespace {

PKLevelDatabase* g_instance = nullptr;

} // namespace

PKLevelDatabase* PKLevelDatabase::getInstance()
{
    if (!g_instance) g_instance = new PKLevelDatabase();
    return g_instance;
}

void PKLevelDatabase::purge()
{
    delete g_instance;
    g_instance = nullptr;
}

int PKLevelDatabase::slot(int mapType)
{
    if (mapType == 3) return 2;
    if (mapType == 2) return 1;
    return 0;
}

int PKLevelDatabase::getMaxLevel(int mapType) const { return m_maxLevels[slot(mapType)]; }

void PKLevelDatabase::setMaxLevel(int mapType, int count) { m_maxLevels[slot(mapType)] = count > 0 ? count : 0; }
