#include "ui/map/PKMap_Festora.h"

#include "data/PKDataManager.h"
#include "online/CVSNSController.h"

namespace {

bool g_friendsFetched = false;

} // namespace

PKMap_Festora* PKMap_Festora::create(PKMapDelegate* delegate)
{
    auto* map = new PKMap_Festora(delegate);
    map->m_partCount = kParts;
    map->m_baseOffset = -200.f;
    if (!map->init()) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

void PKMap_Festora::resetRunFlagForTesting() { g_friendsFetched = false; }

bool PKMap_Festora::init()
{
    if (!g_friendsFetched) {
        g_friendsFetched = true;
        CVSNSController* sns = CVSNSController::getInstance();
        if (sns->isLoggedIn() && sns->isFriendsReady()) {
            for (const CVSNSController::Friend& f : sns->getFriends())
                PKDataManager::getInstance()->getFriendFestoraRecord(f.id.c_str());
        }
    }
    return initMap(kPartSize * (float)kParts - 120.f - 200.f, 120.f, true);
}

void PKMap_Festora::onEnter()
{
    PKMap::onEnter();
    if (!m_data->isFestoraMapOpen()) m_data->setFestoraMapOpen(true);
}
