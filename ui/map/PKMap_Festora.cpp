/*
 * Sets up a map whose height is 3p - 320 for a part size of p, asks for friends' records through a
 * flag that outlives the map object, and marks the map open when it is first entered.
 */
#include "ui/map/PKMap_Festora.h"

#include "data/PKDataManager.h"

namespace {

bool g_festoraFriendsFetched = false;

} // namespace

PKMap_Festora* PKMap_Festora::create(PKMapDelegate* delegate)
{
    return createMap(new PKMap_Festora(delegate), kParts, -200.f);
}

void PKMap_Festora::resetRun() { g_festoraFriendsFetched = false; }

bool PKMap_Festora::init()
{
    fetchFriendRecordsOnce(g_festoraFriendsFetched, &PKDataManager::getFriendFestoraRecord);
    return initMap(kPartSize * (float)kParts - 120.f - 200.f, 120.f, true);
}

void PKMap_Festora::onEnter()
{
    PKMap::onEnter();
    if (!m_data->isFestoraMapOpen()) m_data->setFestoraMapOpen(true);
}
