/*
 * Prepares the world map after a level and passes on why the player returned. create stores the
 * return mode and the won level, the map is made once the enter transition has finished, and the
 * mode is applied when the map reports 100 percent.
 */
#include "ui/PKLoadingMapScene.h"

#include "nodes/CCScene.h"
#include "renderer/CCTextureCache.h"
#include "ui/map/PKMapScene.h"

using namespace cocos2d;

PKMapScene* PKLoadingMapScene::getMapScene() const { return static_cast<PKMapScene*>(getPreparedLayer()); }

namespace {
bool g_texturesPurged = false;
}

bool PKLoadingMapScene::hasPurgedTexturesThisRun() { return g_texturesPurged; }
void PKLoadingMapScene::resetRun() { g_texturesPurged = false; }

PKLoadingMapScene* PKLoadingMapScene::create(CCScene* scene, int returnMode, int wonLevel)
{
    if (!scene) return nullptr;
    PKLoadingMapScene* layer = new PKLoadingMapScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    layer->m_returnMode = returnMode;
    layer->m_wonLevel = wonLevel;
    scene->addChild(layer, 0);
    return layer;
}

void PKLoadingMapScene::onEnterTransitionDidFinish()
{
    PKLoadingScene::onEnterTransitionDidFinish();
    dropUnusedResources();
    CCScene* next = createNextScene();
    // The selector names the base method, but onProgress is virtual, so the map's reports arrive
    // at the override below.
    setPreparedLayer(PKMapScene::create(next, this, pk_progress_selector(PKLoadingScene::onProgress)));
    scheduleUpdate();
}

void PKLoadingMapScene::update(float dt)
{
    if (!g_texturesPurged) {
        g_texturesPurged = true;
        CCTextureCache::sharedTextureCache()->removeUnusedTextures();
    }
    PKLoadingScene::update(dt);
}

void PKLoadingMapScene::onProgress(int percent)
{
    PKLoadingScene::onProgress(percent);
    PKMapScene* map = getMapScene();
    // The base call above has already started the change of scene at 100; lower values and a map
    // not yet set end here.
    if (percent < 100 || !map) return;
    if (m_returnMode == kReturnWon)
        map->startProgressAnimation(m_wonLevel);
    else if (m_returnMode == kReturnLevelStart)
        map->openLevelStart();
}
