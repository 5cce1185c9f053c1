/*
 * Drives the game's frames and owns the scene stack, the scheduler, the action manager and the
 * input dispatchers. The scene calls only change the stack and note the next scene; the switch
 * itself happens in drawScene, between the update and the drawing. mainLoop works out the frame's
 * delta time and then calls drawScene, or tears everything down if end was called before. The
 * stack, the running scene and the next scene each hold their own reference, so one scene can be
 * retained several times at once.
 */
#include "director/CCDirector.h"
#include "base/CCLogPriority.h"

#include <algorithm>

#include "actions/CCActionManager.h"
#include "base/CCAutoreleasePool.h"
#include "director/CCDirectorRenderer.h"
#include "director/CCTransitionScene.h"
#include "events/CCKeypadDispatcher.h"
#include "events/CCNotificationCenter.h"
#include "events/CCTouchDispatcher.h"
#include "loop/Clock.h"
#include "nodes/CCScene.h"
#include "platform/CCEGLView.h"
#include "scheduler/CCScheduler.h"

namespace cocos2d {

// Posted right before and after the scheduler update, so listeners hear neither while the director
// is paused.
const char* const kDirectorBeforeUpdateEvent = "director_before_update";
const char* const kDirectorAfterUpdateEvent = "director_after_update";

static CCDirector* s_sharedDirector = nullptr;

CCDirector* CCDirector::sharedDirector()
{
    if (!s_sharedDirector) {
        s_sharedDirector = new CCDirector();
        s_sharedDirector->init();
    }
    return s_sharedDirector;
}

bool CCDirector::hasSharedDirector() { return s_sharedDirector != nullptr; }

void CCDirector::purgeSharedDirector()
{
    if (!s_sharedDirector) return;
    // The purge runs while the shared pointer is still set, so code that asks for the director
    // during teardown gets this one, not a new one. The pointer is cleared before the release, so
    // hasSharedDirector is already false in the destructor.
    s_sharedDirector->purgeDirector();
    CCDirector* director = s_sharedDirector;
    s_sharedDirector = nullptr;
    director->release();
}

CCDirector::CCDirector() = default;

bool CCDirector::init()
{
    // Must exist before the action manager, which is registered with it below.
    m_pScheduler = new CCScheduler();
    m_pActionManager = new CCActionManager();
    // Actions advance inside the scheduler update, so pausing the director pauses them.
    m_pScheduler->scheduleUpdateForTarget(m_pActionManager, kCCPrioritySystem, false);
    m_pTouchDispatcher = new CCTouchDispatcher();
    m_pTouchDispatcher->init();
    m_pKeypadDispatcher = new CCKeypadDispatcher();
    return true;
}

CCDirector::~CCDirector()
{
    CC_SAFE_RELEASE(m_pRunningScene);
    CC_SAFE_RELEASE(m_pNextScene);
    CC_SAFE_RELEASE(m_pNotificationNode);
    for (CCScene* s : m_scenesStack) s->release();
    m_scenesStack.clear();
    // The action manager is still an update target of the scheduler, so the targets are dropped
    // before either object is released.
    if (m_pScheduler) m_pScheduler->unscheduleAll();
    CC_SAFE_RELEASE(m_pActionManager);
    CC_SAFE_RELEASE(m_pScheduler);
    CC_SAFE_RELEASE(m_pTouchDispatcher);
    CC_SAFE_RELEASE(m_pKeypadDispatcher);
}

void CCDirector::setOpenGLView(CCEGLView* view)
{
    if (view == m_pobOpenGLView) return;
    // The view is not retained, so its owner must pass null here before destroying it. The last
    // window size then stays in use.
    m_pobOpenGLView = view;
    if (view) {
        m_obWinSizeInPoints = view->getDesignResolutionSize();
        setGLDefaultValues();
    }
}

CCSize CCDirector::getWinSize()
{
    if (m_pobOpenGLView) {
        CCSize design = m_pobOpenGLView->getDesignResolutionSize();
        // A view that reports no usable design size leaves the last good one in place.
        if (design.width > 0 && design.height > 0) m_obWinSizeInPoints = design;
    }
    return m_obWinSizeInPoints;
}

// A design size of 480 x 320 with a scale factor of 2 gives 960 x 640.
CCSize CCDirector::getWinSizeInPixels() { return getWinSize() * m_fContentScaleFactor; }

CCSize CCDirector::getVisibleSize() { return m_pobOpenGLView ? m_pobOpenGLView->getVisibleSize() : getWinSize(); }

CCPoint CCDirector::getVisibleOrigin() { return m_pobOpenGLView ? m_pobOpenGLView->getVisibleOrigin() : CCPointZero; }

// Flips y between a top-left and a bottom-left origin: at a height of 320, y 20 becomes 300. The
// flip is its own inverse, which is why convertToUI has the same formula.
CCPoint CCDirector::convertToGL(const CCPoint& point) { return CCPoint(point.x, getWinSize().height - point.y); }

CCPoint CCDirector::convertToUI(const CCPoint& point) { return CCPoint(point.x, getWinSize().height - point.y); }

float CCDirector::getZEye() { return getWinSize().height / 1.1566f; }

void CCDirector::setNotificationNode(CCNode* node)
{
    // Retaining first keeps the node alive when the same one is set again, as there is no equality
    // check here.
    CC_SAFE_RETAIN(node);
    CC_SAFE_RELEASE(m_pNotificationNode);
    m_pNotificationNode = node;
}

void CCDirector::setContentScaleFactor(float scaleFactor)
{
    // Zero and negative factors are ignored and the old one stays.
    if (scaleFactor > 0) m_fContentScaleFactor = scaleFactor;
}

void CCDirector::setScheduler(CCScheduler* s)
{
    if (s == m_pScheduler) return;
    CC_SAFE_RETAIN(s);
    CC_SAFE_RELEASE(m_pScheduler);
    m_pScheduler = s;
}

void CCDirector::setActionManager(CCActionManager* a)
{
    if (a == m_pActionManager) return;
    CC_SAFE_RETAIN(a);
    CC_SAFE_RELEASE(m_pActionManager);
    m_pActionManager = a;
}

void CCDirector::setTouchDispatcher(CCTouchDispatcher* t)
{
    if (t == m_pTouchDispatcher) return;
    CC_SAFE_RETAIN(t);
    CC_SAFE_RELEASE(m_pTouchDispatcher);
    m_pTouchDispatcher = t;
}

void CCDirector::setKeypadDispatcher(CCKeypadDispatcher* k)
{
    if (k == m_pKeypadDispatcher) return;
    CC_SAFE_RETAIN(k);
    CC_SAFE_RELEASE(m_pKeypadDispatcher);
    m_pKeypadDispatcher = k;
}

// ---- scene management ----

void CCDirector::runWithScene(CCScene* pScene)
{
    if (!pScene) {
        CCLOG("CCDirector::runWithScene: scene is null");
        return;
    }
    if (m_pRunningScene) {
        CCLOG("CCDirector::runWithScene: a scene is already running, use replaceScene");
        return;
    }
    // Nothing is entered yet: the scene waits as the next scene, and the first drawScene switches
    // to it. startAnimation makes that frame's delta zero.
    pushScene(pScene);
    startAnimation();
}

void CCDirector::replaceScene(CCScene* pScene)
{
    if (!pScene) return;
    if (m_scenesStack.empty()) {
        runWithScene(pScene);
        return;
    }
    // The outgoing scene leaves the stack for good, so the switch also runs its cleanup.
    m_bSendCleanupToScene = true;
    // Retained before the old top is released, since both may be the same scene. This reference
    // belongs to the stack; the one taken below belongs to m_pNextScene.
    pScene->retain();
    m_scenesStack.back()->release();
    m_scenesStack.back() = pScene;
    CC_SAFE_RETAIN(pScene);
    // A second scene call before the next frame overrides the first, whose scene is dropped
    // without ever being switched to by that call.
    CC_SAFE_RELEASE(m_pNextScene);
    m_pNextScene = pScene;
}

void CCDirector::pushScene(CCScene* pScene)
{
    if (!pScene) return;
    // The covered scene stays on the stack and will return, so it only exits and keeps its actions
    // and schedules.
    m_bSendCleanupToScene = false;
    pScene->retain();
    m_scenesStack.push_back(pScene);
    pScene->retain();
    CC_SAFE_RELEASE(m_pNextScene);
    m_pNextScene = pScene;
}

void CCDirector::popScene()
{
    if (m_scenesStack.empty()) return;
    // Gives up the stack's reference only. The running scene is still held by m_pRunningScene
    // until the switch.
    m_scenesStack.back()->release();
    m_scenesStack.pop_back();
    // Popping the last scene ends the director; the teardown waits for the next mainLoop call.
    if (m_scenesStack.empty()) {
        end();
        return;
    }
    m_bSendCleanupToScene = true;
    CCScene* next = m_scenesStack.back();
    next->retain();
    CC_SAFE_RELEASE(m_pNextScene);
    m_pNextScene = next;
}

void CCDirector::popToRootScene() { popToSceneStackLevel(1); }

// Pops scenes until the given number is left. With four scenes and level 2, the third and fourth
// go and the second becomes the next scene. Level 0 ends the director; a negative level, or one
// not below the stack's size, does nothing.
void CCDirector::popToSceneStackLevel(int level)
{
    if (level == 0) {
        end();
        return;
    }
    if (level < 0 || (size_t)level >= m_scenesStack.size()) return;
    while (m_scenesStack.size() > (size_t)level) {
        CCScene* current = m_scenesStack.back();
        // Scenes covered by a push have exited already, so only one that is still running gets the
        // exit calls. Cleanup runs for each popped scene.
        if (current->isRunning()) {
            current->onExitTransitionDidStart();
            current->onExit();
        }
        current->cleanup();
        current->release();
        m_scenesStack.pop_back();
    }
    CCScene* next = m_scenesStack.back();
    next->retain();
    CC_SAFE_RELEASE(m_pNextScene);
    m_pNextScene = next;
    // The old running scene has already exited above.
    m_bSendCleanupToScene = false;
    // A running scene that exited in the loop is let go here, so that setNextScene has no outgoing
    // scene to exit again.
    if (m_pRunningScene && !m_pRunningScene->isRunning()) {
        m_pRunningScene->release();
        m_pRunningScene = nullptr;
    }
}

// Makes the waiting scene the running one: exits the outgoing scene, hands over the reference and
// enters the new scene. drawScene calls it only when a next scene is set.
void CCDirector::setNextScene()
{
    bool runningIsTransition = dynamic_cast<CCTransitionScene*>(m_pRunningScene) != nullptr;
    bool newIsTransition = dynamic_cast<CCTransitionScene*>(m_pNextScene) != nullptr;
    // A transition takes care of the outgoing scene's exit itself.
    if (!newIsTransition && m_pRunningScene) {
        if (m_pRunningScene->isRunning()) {
            m_pRunningScene->onExitTransitionDidStart();
            m_pRunningScene->onExit();
        }
        if (m_bSendCleanupToScene) m_pRunningScene->cleanup();
    }
    CC_SAFE_RELEASE(m_pRunningScene);
    // The reference held by m_pNextScene moves over, so there is no retain here and the release
    // above drops only the old scene.
    m_pRunningScene = m_pNextScene;
    m_pNextScene = nullptr;
    // A transition enters its incoming scene itself, so when one is being replaced by that scene,
    // onEnter must not be sent again.
    if (!runningIsTransition && m_pRunningScene) {
        m_pRunningScene->onEnter();
        m_pRunningScene->onEnterTransitionDidFinish();
    }
}

// ---- frame ----

void CCDirector::end() { m_bPurgeDirectorInNextLoop = true; }

void CCDirector::pause()
{
    // A second pause must not pass, or the saved interval would be overwritten with the slow one
    // and resume could not restore the real rate.
    if (m_bPaused) return;
    m_dOldAnimationInterval = m_dAnimationInterval;
    // Paused frames still draw; a quarter of the rate saves work while nothing moves.
    setAnimationInterval(1.0 / 4.0);
    m_bPaused = true;
}

void CCDirector::resume()
{
    if (!m_bPaused) return;
    setAnimationInterval(m_dOldAnimationInterval);
    m_bPaused = false;
    m_fDeltaTime = 0;
    // The next frame measures its delta from this moment instead of taking the caller's value,
    // which keeps paused time out of the update.
    m_bDeltaSinceResume = true;
    m_dResumeTime = m_pClock ? m_pClock->uptime() : 0;
}

void CCDirector::forgetClock(const Clock* clock)
{
    // Drops the pointer only if it is this very clock, so an old clock going away does not unhook
    // a newer one.
    if (s_sharedDirector && s_sharedDirector->m_pClock == clock) s_sharedDirector->m_pClock = nullptr;
}

void CCDirector::startAnimation()
{
    m_bInvalid = false;
    m_bNextDeltaTimeZero = true;
}

void CCDirector::mainLoop(float dt)
{
    // end only sets the flag, so scenes are torn down here, between frames, and never inside the
    // update or the drawing that called it.
    if (m_bPurgeDirectorInNextLoop) {
        m_bPurgeDirectorInNextLoop = false;
        purgeDirector();
        m_bPurgeDirectorInNextLoop = true;
        return;
    }
    if (m_bInvalid) return;
    // Takes precedence over a resume: the first frame after startAnimation gets delta 0 and clears
    // both flags.
    if (m_bNextDeltaTimeZero) {
        m_fDeltaTime = 0;
        m_bNextDeltaTimeZero = false;
        m_bDeltaSinceResume = false;
    } else if (m_bDeltaSinceResume) {
        m_bDeltaSinceResume = false;
        // Resuming at 10.00 s with the next frame at 10.02 s gives 0.02, whatever dt says. Without
        // a clock the delta is 0.
        m_fDeltaTime = m_pClock ? (float)std::max(0.0, m_pClock->uptime() - m_dResumeTime) : 0.f;
    } else {
        // A negative step counts as zero, so scheduled time does not run backwards.
        m_fDeltaTime = std::max(0.0f, dt);
    }
    drawScene();
}

void CCDirector::drawScene()
{
    if (!m_bPaused) {
        CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
        center->postNotification(kDirectorBeforeUpdateEvent);
        m_pScheduler->update(m_fDeltaTime);
        center->postNotification(kDirectorAfterUpdateEvent);
    }

    // Without a GL view (logic-only tests) scenes still switch, but nothing is drawn.
    bool render = m_pobOpenGLView != nullptr && !CCDirectorRenderer::isDrawingSkipped();
    if (render) CCDirectorRenderer::beginFrame(true);
    // Comes after the update, so a scene requested by game code in this frame is entered and drawn
    // in the same frame. It also runs while paused.
    if (m_pNextScene) setNextScene();
    if (render) {
        CCDirectorRenderer::pushMatrix();
        if (m_pRunningScene) m_pRunningScene->visit();
        if (m_pNotificationNode) m_pNotificationNode->visit();
        CCDirectorRenderer::popMatrix();
        // The second pass visits the same nodes again without another update, so nothing moves
        // between the two.
        if (!CCDirectorRenderer::endFrame()) {
            // Quads left out as hidden, going by the frame before, were not covered in this
            // one: it is drawn again with nothing left out on such a guess.
            CCDirectorRenderer::beginFrame(false);
            CCDirectorRenderer::pushMatrix();
            if (m_pRunningScene) m_pRunningScene->visit();
            if (m_pNotificationNode) m_pNotificationNode->visit();
            CCDirectorRenderer::popMatrix();
            CCDirectorRenderer::endFrame();
        }
    }

    ++m_uTotalFrames;
    updateFrameRate(m_fDeltaTime);
    if (render) m_pobOpenGLView->swapBuffers();
}

void CCDirector::updateFrameRate(float dt)
{
    ++m_uFrames;
    m_fAccumDt += dt;
    // Averages over a bit more than half a second: at 0.04 s a frame the sum reaches 0.52 on the
    // 13th, giving 25 frames a second, and then both counters restart. The check also keeps the
    // division away from a zero sum.
    if (m_fAccumDt > 0.5f) {
        m_fFrameRate = m_uFrames / m_fAccumDt;
        m_fSecondsPerFrame = m_fAccumDt / m_uFrames;
        if (m_bDisplayStats) {
            cocos2d::CCLogInfo("fps %.1f, %.3f s/frame, %u draw calls", m_fFrameRate, m_fSecondsPerFrame,
                               CCDirectorRenderer::drawCallsLastFrame());
        }
        m_uFrames = 0;
        m_fAccumDt = 0;
    }
}

void CCDirector::releaseScenes()
{
    // Comes first, so that no touch reaches nodes which are being torn down.
    m_pTouchDispatcher->removeAllDelegates();
    if (m_pRunningScene) {
        if (m_pRunningScene->isRunning()) {
            m_pRunningScene->onExitTransitionDidStart();
            m_pRunningScene->onExit();
        }
        m_pRunningScene->cleanup();
        // Drops the running reference only; the stack's own reference to the same scene goes in
        // the loop below.
        m_pRunningScene->release();
    }
    m_pRunningScene = nullptr;
    CC_SAFE_RELEASE_NULL(m_pNextScene);
    for (CCScene* s : m_scenesStack) s->release();
    m_scenesStack.clear();
    // A scene released this frame may still wait in the autorelease pool: it goes now, while the
    // services its nodes reach in their destructors are up, as at the end of a frame.
    CCPoolManager::sharedPoolManager()->pop();
}

// Returns the director to an empty state but keeps the managers, so that it can be used again.
// Scenes go first, then actions and schedules.
void CCDirector::purgeDirector()
{
    CCDirectorRenderer::setDrawingSkipped(false);
    releaseScenes();
    // Running actions retain their nodes and nodes retain the managers: break the cycles.
    m_pActionManager->removeAllActions();
    m_pScheduler->unscheduleAll();
    // unscheduleAll removed the action manager as well; without this line, actions would no longer
    // advance in a scene run later.
    m_pScheduler->scheduleUpdateForTarget(m_pActionManager, kCCPrioritySystem, false);
    stopAnimation();
    // Empties the pool again for objects that were autoreleased after releaseScenes did so.
    CCPoolManager::sharedPoolManager()->pop();
}

void CCDirector::purgeCachedData() { CCDirectorRenderer::purgeUnusedResources(); }

void CCDirector::setProjection(ccDirectorProjection projection)
{
    m_eProjection = projection;
    setViewport();
    CCDirectorRenderer::setOrthographicProjection(getWinSize());
}

void CCDirector::setViewport()
{
    if (!m_pobOpenGLView) return;
    CCSize size = getWinSize();
    m_pobOpenGLView->setViewPortInPoints(0, 0, size.width, size.height);
}

void CCDirector::setGLDefaultValues()
{
    setAlphaBlending(true);
    setDepthTest(false);
    // Setting the unchanged projection again is what gives a newly attached view its viewport and
    // matrix.
    setProjection(m_eProjection);
    CCDirectorRenderer::setClearColor(0, 0, 0, 1);
}

void CCDirector::setAlphaBlending(bool on) { CCDirectorRenderer::setAlphaBlending(on); }

void CCDirector::setDepthTest(bool on) { CCDirectorRenderer::setDepthTest(on); }

} // namespace cocos2d
