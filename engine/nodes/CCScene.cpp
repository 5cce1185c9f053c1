/*
 * Builds scenes in two steps: the constructor sets the anchor, then init takes the window size
 * from the director and create returns an autoreleased scene.
 */
#include "nodes/CCScene.h"

#include "director/CCDirector.h"

namespace cocos2d {

CCScene::CCScene()
{
    m_bIgnoreAnchorPointForPosition = true;
    setAnchorPoint(ccp(0.5f, 0.5f));
}

CCScene* CCScene::create()
{
    auto* scene = new CCScene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool CCScene::init()
{
    setContentSize(CCDirector::sharedDirector()->getWinSize());
    return true;
}

} // namespace cocos2d
