/*
 * Creates a loading layer with a plain coloured ground that queues two sprite sheets in init and
 * unloads its resources on destruction.
 */
#include "ui/PKStandInMapLayer.h"

#include "director/CCDirector.h"
#include "nodes/CCLayerColor.h"
#include "nodes/CCScene.h"

using namespace cocos2d;

PKStandInMapLayer* PKStandInMapLayer::create(CCScene* parent, CCObject* progressTarget, SEL_PKProgress progressSelector)
{
    if (!parent) return nullptr;
    PKStandInMapLayer* layer = new PKStandInMapLayer(progressTarget, progressSelector);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    // The parent takes its reference before loading starts, so the layer outlives the autorelease
    // pool; init has queued the sheets by then.
    parent->addChild(layer, 0, kTag);
    layer->startLoading();
    return layer;
}

PKStandInMapLayer::~PKStandInMapLayer() { unloadResources(); }

bool PKStandInMapLayer::init()
{
    if (!PKAsyncLoadingLayer::init()) return false;
    if (CCLayerColor* ground = CCLayerColor::create(ccc4(244, 222, 170, 255))) addChild(ground);
    // The sheets every map screen uses; missing ones are simply not queued.
    addSpriteFrames("MapRes.png", "MapRes.plist");
    addSpriteFrames("PublicRes.png", "PublicRes.plist");
    return true;
}
