#include "gameplay/PKGamingScene.h"

#include <string>

#include "core/PKGameGraphics.h"
#include "core/PKLabelFactory.h"
#include "core/PKLocalization.h"
#include "data/PKLevelData.h"
#include "director/CCDirector.h"
#include "gameplay/PKGamingSceneLookup.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCLayerColor.h"
#include "nodes/CCScene.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;

PKGamingScene* PKGamingScene::create(CCScene* parent, PKLevelData* level, CCObject* progressTarget,
                                     SEL_PKProgress progressSelector)
{
    if (!parent || !level) return nullptr;
    PKGamingScene* scene = new PKGamingScene(progressTarget, progressSelector);
    if (!scene->initWithLevel(level)) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    parent->addChild(scene, 0, kGamingSceneTag);
    scene->startLoading();
    return scene;
}

PKGamingScene::~PKGamingScene()
{
    if (m_level) m_level->release();
}

bool PKGamingScene::initWithLevel(PKLevelData* level)
{
    if (!PKAsyncLoadingLayer::init()) return false;
    m_level = level;
    m_level->retain();

    CCSize size = CCDirector::sharedDirector()->getVisibleSize();
    if (CCSprite* kitchen = createFullScreenSprite("gamingBg/kitchen1.png")) {
        addChild(kitchen);
    } else if (CCLayerColor* ground = CCLayerColor::create(ccc4(244, 222, 170, 255))) {
        addChild(ground);
    }

    std::string title = getLocalizedStringWithNumber("gEnd_title", level->level);
    if (CCLabelTTF* label = PKLabelFactory::createTitleLabel(title.c_str(), 56.f)) {
        label->setPosition(ccp(size.width * 0.5f, size.height * 0.85f));
        addChild(label, 1);
    }
    return true;
}
