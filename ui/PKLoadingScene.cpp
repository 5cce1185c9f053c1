#include "ui/PKLoadingScene.h"

#include "base/ccMacros.h"
#include "core/PKArmatureFileRegistry.h"
#include "core/PKGameGraphics.h"
#include "director/CCDirector.h"
#include "director/CCTransitionFade.h"
#include "nodes/CCScene.h"
#include "renderer/CCTextureCache.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteFrameCache.h"
#include "ui/PKAsyncLoadingLayer.h"
#include "ui/PKLoadingBar.h"

using namespace cocos2d;

namespace {

const char* const kBackground = "loading_back.png";
const char* const kBarSheet = "loadingBar/loadingBar.plist";
const char* const kBarPicture = "loadingBar/loadingBar.png";

} // namespace

bool PKLoadingScene::init()
{
    if (!CCLayer::init()) return false;
    CCSize size = CCDirector::sharedDirector()->getVisibleSize();

    m_contentNode = CCNode::create();
    addChild(m_contentNode);

    if (CCSprite* back = createFullScreenSprite(kBackground)) m_contentNode->addChild(back);

    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kBarSheet);
    m_bar = PKLoadingBar::create();
    if (m_bar) {
        m_bar->setPosition(ccp(size.width * 0.5f, size.height / 5.f));
        m_contentNode->addChild(m_bar, 2, kBarTag);
    }
    return true;
}

void PKLoadingScene::setProgress(int percent)
{
    if (!m_contentNode) return;
    if (PKLoadingBar* bar = dynamic_cast<PKLoadingBar*>(m_contentNode->getChildByTag(kBarTag)))
        bar->setPercent(percent);
}

void PKLoadingScene::onProgress(int percent)
{
    setProgress(percent);
    if (percent >= 100 && m_nextScene)
        CCDirector::sharedDirector()->replaceScene(CCTransitionFade::create(kHandOverFade, m_nextScene));
}

void PKLoadingScene::dropUnusedResources()
{
    PKArmatureFileRegistry::unloadAll();
    // Frames first: a sheet dropped whole lets go of its texture, which then goes too.
    CCSpriteFrameCache::sharedSpriteFrameCache()->removeUnusedSpriteFrames();
    CCTextureCache::sharedTextureCache()->removeUnusedTextures();
}

CCScene* PKLoadingScene::createNextScene()
{
    if (m_nextScene) m_nextScene->release();
    m_nextScene = CCScene::create();
    if (m_nextScene) m_nextScene->retain();
    return m_nextScene;
}

void PKLoadingScene::update(float dt)
{
    if (m_nextScene && m_prepared) m_prepared->loadNext(dt);
}

void PKLoadingScene::onExitTransitionDidStart()
{
    CCLayer::onExitTransitionDidStart();
    unscheduleUpdate();
}

void PKLoadingScene::onExit()
{
    CCLayer::onExit();
    // Cleared first: the prepared layer goes with the scene and gives this layer back.
    CCScene* next = m_nextScene;
    m_nextScene = nullptr;
    m_prepared = nullptr;
    CC_SAFE_RELEASE(next);
    // The fade is over: the full-screen background and the bar's sheet are not kept for the
    // next loading screen (they go when this layer does; the next one reads them again).
    CCSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(kBarSheet);
    CCTextureCache::sharedTextureCache()->removeTextureForKey(kBackground);
    CCTextureCache::sharedTextureCache()->removeTextureForKey(kBarPicture);
}
