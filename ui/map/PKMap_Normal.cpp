#include "ui/map/PKMap_Normal.h"

#include "sprites/CCSpriteFrameCache.h"

using namespace cocos2d;

PKMap_Normal* PKMap_Normal::create(PKMapDelegate* delegate)
{
    auto* map = new PKMap_Normal(delegate);
    map->m_partCount = kParts;
    map->m_baseOffset = 0.f;
    if (!map->init()) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

bool PKMap_Normal::init()
{
    setHasPart0(true);
    return initMap(kPartSize * (float)kParts - 200.f, 200.f, true);
}

void PKMap_Normal::onEnter()
{
    PKMap::onEnter();
    CCSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile("ChrisRes.plist");
}
