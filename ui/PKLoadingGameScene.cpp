/*
 * Carries a level from the map to the play screen. create keeps the level alive while the loading
 * screen fades in; once the transition has finished, the caches are emptied, the play screen is
 * made for the next scene, and updates begin to load it.
 */
#include "ui/PKLoadingGameScene.h"

#include "data/PKLevelData.h"
#include "gameplay/PKGamingScene.h"
#include "nodes/CCScene.h"

using namespace cocos2d;

PKGamingScene* PKLoadingGameScene::getGamingScene() const { return static_cast<PKGamingScene*>(getPreparedLayer()); }

CCScene* PKLoadingGameScene::scene(PKLevelData* level)
{
    CCScene* scene = CCScene::create();
    if (!scene || !create(scene, level)) return nullptr;
    return scene;
}

PKLoadingGameScene* PKLoadingGameScene::create(CCScene* scene, PKLevelData* level)
{
    if (!scene) return nullptr;
    PKLoadingGameScene* layer = new PKLoadingGameScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    layer->m_level = level;
    if (level) level->retain();
    scene->addChild(layer, 0);
    return layer;
}

PKLoadingGameScene::~PKLoadingGameScene()
{
    if (m_level) m_level->release();
}

void PKLoadingGameScene::onEnterTransitionDidFinish()
{
    PKLoadingScene::onEnterTransitionDidFinish();
    dropUnusedResources();
    CCScene* next = createNextScene();
    setPreparedLayer(PKGamingScene::create(next, m_level, this, pk_progress_selector(PKLoadingScene::onProgress)));
    if (m_level) m_level->release();
    // Cleared after the release so that the destructor, which covers a layer that never got this
    // far, does not release the level twice.
    m_level = nullptr;
    scheduleUpdate();
}
