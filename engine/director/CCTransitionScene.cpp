/*
 * Keeps an outgoing and an incoming scene alive, draws both itself while it is the running scene,
 * and then has the director replace it with the incoming one. The handover takes two steps: finish
 * resets both scenes and schedules setNewScene, which makes the switch. The calls each scene gets
 * are split between onEnter and onExit, so these must come as a pair.
 */
#include "director/CCTransitionScene.h"

#include "director/CCDirector.h"
#include "events/CCTouchDispatcher.h"

namespace cocos2d {

CCTransitionScene::~CCTransitionScene()
{
    CC_SAFE_RELEASE(m_pInScene);
    CC_SAFE_RELEASE(m_pOutScene);
}

CCTransitionScene* CCTransitionScene::create(float t, CCScene* scene)
{
    auto* transition = new CCTransitionScene();
    if (transition->initWithDuration(t, scene)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

// Returns false for a null scene, before anything is retained, or when the incoming scene is
// already running. In the second case both references are held by then, and the destructor drops
// them when create deletes the object.
bool CCTransitionScene::initWithDuration(float t, CCScene* scene)
{
    if (!scene || !CCScene::init()) return false;
    m_fDuration = t;
    m_pInScene = scene;
    m_pInScene->retain();
    m_pOutScene = CCDirector::sharedDirector()->getRunningScene();
    if (!m_pOutScene) {
        // No running scene: fade in from an empty one.
        m_pOutScene = CCScene::create();
        m_pOutScene->init();
    }
    m_pOutScene->retain();
    if (m_pInScene == m_pOutScene) {
        CCLOG("CCTransitionScene: incoming scene must differ from the outgoing one");
        return false;
    }
    sceneOrder();
    return true;
}

void CCTransitionScene::draw()
{
    CCScene::draw();
    if (m_bIsInSceneOnTop) {
        m_pOutScene->visit();
        m_pInScene->visit();
    } else {
        m_pInScene->visit();
        m_pOutScene->visit();
    }
}

void CCTransitionScene::visit()
{
    // The two scenes are drawn by draw(); the transition's own children (fade layers and
    // the like) on top of them.
    CCScene::visit();
}

void CCTransitionScene::finish()
{
    m_pInScene->setVisible(true);
    m_pInScene->setPosition(ccp(0, 0));
    m_pInScene->setScale(1.0f);
    m_pInScene->setRotation(0.0f);
    m_pOutScene->setVisible(false);
    m_pOutScene->setPosition(ccp(0, 0));
    m_pOutScene->setScale(1.0f);
    m_pOutScene->setRotation(0.0f);
    // An interval of 0 means the next scheduler update, so the scenes are not switched from inside
    // the action that called finish.
    schedule(schedule_selector(CCTransitionScene::setNewScene), 0);
}

void CCTransitionScene::setNewScene(float)
{
    unschedule(schedule_selector(CCTransitionScene::setNewScene));
    CCDirector* director = CCDirector::sharedDirector();
    // Read before replaceScene, so it holds the director's value from before this switch; cleanup
    // uses it later.
    m_bIsSendCleanupToScene = director->isSendCleanupToScene();
    director->replaceScene(m_pInScene);
    // Undoes the hiding done in finish, so the outgoing scene is not left invisible if it is shown
    // again.
    m_pOutScene->setVisible(true);
}

void CCTransitionScene::hideOutShowIn()
{
    m_pInScene->setVisible(true);
    m_pOutScene->setVisible(false);
}

void CCTransitionScene::onEnter()
{
    CCScene::onEnter();
    CCDirector::sharedDirector()->getTouchDispatcher()->setDispatchEvents(false);
    m_pOutScene->onExitTransitionDidStart();
    m_pInScene->onEnter();
}

void CCTransitionScene::onExit()
{
    CCScene::onExit();
    // Dispatch is back on before the incoming scene is told that the transition finished, so a
    // change it makes there to touch dispatch stays.
    CCDirector::sharedDirector()->getTouchDispatcher()->setDispatchEvents(true);
    m_pOutScene->onExit();
    m_pInScene->onEnterTransitionDidFinish();
}

void CCTransitionScene::cleanup()
{
    CCScene::cleanup();
    if (m_bIsSendCleanupToScene) m_pOutScene->cleanup();
}

} // namespace cocos2d
