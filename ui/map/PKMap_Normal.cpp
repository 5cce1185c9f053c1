/*
 * Builds the main map, switching part 0 on before initMap runs, and on entering drops the
 * ChrisRes.plist frames that PKMap_Christmas::init loads.
 */
#include "ui/map/PKMap_Normal.h"

#include "sprites/CCSpriteFrameCache.h"

using namespace cocos2d;

PKMap_Normal* PKMap_Normal::create(PKMapDelegate* delegate)
{
    return createMap(new PKMap_Normal(delegate), kParts, 0.f);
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
