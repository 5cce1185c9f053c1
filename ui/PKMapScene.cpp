/*
 * Builds a plain map layer that shows the open level number. create runs init, which makes the
 * label and names the shared sheets, then adds the layer to its parent and starts loading, so the
 * sheets are known before the loading begins. Later changes come in through refresh, which reads
 * the level from the data manager.
 */
#include "ui/PKMapScene.h"

#include <string>

#include "core/PKLabelFactory.h"
#include "core/PKLocalization.h"
#include "data/PKDataManager.h"
#include "director/CCDirector.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCLayerColor.h"
#include "nodes/CCScene.h"
#include "ui/PKMapActiveFlag.h"

using namespace cocos2d;

PKMapScene* PKMapScene::create(CCScene* parent, CCObject* progressTarget, SEL_PKProgress progressSelector)
{
    if (!parent) return nullptr;
    PKMapScene* layer = new PKMapScene(progressTarget, progressSelector);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    parent->addChild(layer, 0, kTag);
    layer->startLoading();
    return layer;
}

PKMapScene* PKMapScene::getRunningMap()
{
    CCScene* running = CCDirector::sharedDirector()->getRunningScene();
    // The cast also rejects a node of another type with the same tag. While a transition runs, the
    // director's running scene is the transition itself, so the map is not found then.
    return running ? dynamic_cast<PKMapScene*>(running->getChildByTag(kTag)) : nullptr;
}

void PKMapScene::refreshRunningMap()
{
    // The level must be recomputed first, because refresh only reads the stored value.
    PKDataManager::getInstance()->updateOpenLevel(0);
    if (PKMapScene* map = getRunningMap()) map->refresh();
}

PKMapScene::~PKMapScene() { unloadResources(); }

bool PKMapScene::init()
{
    if (!PKAsyncLoadingLayer::init()) return false;
    if (CCLayerColor* ground = CCLayerColor::create(ccc4(118, 176, 96, 255))) addChild(ground);
    CCSize size = CCDirector::sharedDirector()->getVisibleSize();
    m_levelLabel = PKLabelFactory::createTitleLabel("", 64.f);
    if (m_levelLabel) {
        m_levelLabel->setPosition(ccp(size.width * 0.5f, size.height * 0.5f));
        addChild(m_levelLabel, 1);
    }
    refresh();
    // The sheets every map screen uses; missing ones are simply not queued.
    addSpriteFrames("MapRes.png", "MapRes.plist");
    addSpriteFrames("PublicRes.png", "PublicRes.plist");
    return true;
}

void PKMapScene::onEnterTransitionDidFinish()
{
    PKAsyncLoadingLayer::onEnterTransitionDidFinish();
    setMapActive(true);
}

void PKMapScene::onExit()
{
    setMapActive(false);
    PKAsyncLoadingLayer::onExit();
}

void PKMapScene::refresh()
{
    m_shownLevel = PKDataManager::getInstance()->getOpenLevel(0);
    // The level is remembered above even when there is no label to show it.
    if (!m_levelLabel) return;
    m_levelLabel->setString(getLocalizedStringWithNumber("start_title_level", m_shownLevel).c_str());
}
