#pragma once

#include <vector>

#include "base/CCGeometry.h"
#include "base/CCObject.h"
#include "base/ccTypes.h"

namespace cocos2d {

class CCScene;
class CCNode;
class CCEGLView;
class CCScheduler;
class CCActionManager;
class CCTouchDispatcher;
class CCKeypadDispatcher;
class Clock;

// Posted around the scheduler update of every frame while the director is not paused.
extern const char* const kDirectorBeforeUpdateEvent; // "director_before_update"
extern const char* const kDirectorAfterUpdateEvent;  // "director_after_update"

// Owns the scene stack and runs one frame at a time. The application's main loop calls
// mainLoop(dt) once per frame with the frame's delta time; it updates the scheduler
// (unless paused), switches to a pending scene, draws and swaps buffers. The loop drains
// the autorelease pool after it.
class CCDirector : public CCObject {
public:
    static CCDirector* sharedDirector();
    // Tears the director down (scenes, dispatchers, scheduler); the next sharedDirector()
    // builds a fresh one. Tests use it between cases.
    static void purgeSharedDirector();
    // Whether a director exists, without making one.
    static bool hasSharedDirector();
    // Ends and releases every scene (running, pending and stacked) while the rest of the
    // program is still up: the application's shutdown calls it before it purges the services
    // that the scenes' nodes use in their destructors. Objects waiting in the autorelease pool
    // go with them.
    void releaseScenes();

    CCScene* getRunningScene() { return m_pRunningScene; }
    double getAnimationInterval() { return m_dAnimationInterval; }
    virtual void setAnimationInterval(double dValue) { m_dAnimationInterval = dValue; }
    bool isDisplayStats() { return m_bDisplayStats; }
    void setDisplayStats(bool bDisplayStats) { m_bDisplayStats = bDisplayStats; }
    float getSecondsPerFrame() { return m_fSecondsPerFrame; }
    CCEGLView* getOpenGLView() { return m_pobOpenGLView; }
    void setOpenGLView(CCEGLView* pobOpenGLView);
    bool isNextDeltaTimeZero() { return m_bNextDeltaTimeZero; }
    void setNextDeltaTimeZero(bool bNextDeltaTimeZero) { m_bNextDeltaTimeZero = bNextDeltaTimeZero; }
    bool isPaused() { return m_bPaused; }
    unsigned int getTotalFrames() { return m_uTotalFrames; }
    ccDirectorProjection getProjection() { return m_eProjection; }
    void setProjection(ccDirectorProjection kProjection);
    void setViewport();
    bool isSendCleanupToScene() { return m_bSendCleanupToScene; }
    CCNode* getNotificationNode() { return m_pNotificationNode; }
    void setNotificationNode(CCNode* node);

    // Design size in points (the window size until a design resolution is set).
    CCSize getWinSize();
    CCSize getWinSizeInPixels();
    CCSize getVisibleSize();
    CCPoint getVisibleOrigin();
    // View coordinates (y down) to GL coordinates (y up) and back.
    CCPoint convertToGL(const CCPoint& obPoint);
    CCPoint convertToUI(const CCPoint& obPoint);
    float getZEye();

    void runWithScene(CCScene* pScene);
    void pushScene(CCScene* pScene);
    void popScene();
    void popToRootScene();
    void popToSceneStackLevel(int level);
    void replaceScene(CCScene* pScene);

    // Schedules the shutdown for the end of the current frame; the loop then stops.
    void end();
    bool isEnding() { return m_bPurgeDirectorInNextLoop; }
    void pause();
    // The first frame after a resume advances by the time since the resume (0 without a
    // clock), not by the whole frame delta.
    void resume();
    // Where resume() reads the time; the main loop sets its own. Not owned.
    void setClock(const Clock* clock) { m_pClock = clock; }
    const Clock* getClock() const { return m_pClock; }
    // Clears the shared director's clock if it is this one (for a clock going away);
    // creates no director.
    static void forgetClock(const Clock* clock);
    // While stopped, mainLoop neither updates nor draws.
    virtual void stopAnimation() { m_bInvalid = true; }
    virtual void startAnimation();
    bool isAnimating() { return !m_bInvalid; }

    // One frame with the given delta time (seconds).
    void mainLoop(float dt);
    // Update (unless paused), scene switch, draw, swap.
    void drawScene();

    void purgeCachedData();
    void setDefaultValues() {}
    void setGLDefaultValues();
    void setAlphaBlending(bool bOn);
    void setDepthTest(bool bOn);
    void setContentScaleFactor(float scaleFactor);
    float getContentScaleFactor() { return m_fContentScaleFactor; }
    float getDeltaTime() { return m_fDeltaTime; }

    CCScheduler* getScheduler() { return m_pScheduler; }
    void setScheduler(CCScheduler* pScheduler);
    CCActionManager* getActionManager() { return m_pActionManager; }
    void setActionManager(CCActionManager* pActionManager);
    CCTouchDispatcher* getTouchDispatcher() { return m_pTouchDispatcher; }
    void setTouchDispatcher(CCTouchDispatcher* pTouchDispatcher);
    CCKeypadDispatcher* getKeypadDispatcher() { return m_pKeypadDispatcher; }
    void setKeypadDispatcher(CCKeypadDispatcher* pKeypadDispatcher);

private:
    CCDirector();
    ~CCDirector() override;
    bool init();
    void setNextScene();
    void purgeDirector();
    void updateFrameRate(float dt);

    CCEGLView* m_pobOpenGLView = nullptr;
    double m_dAnimationInterval = 1.0 / 60;
    double m_dOldAnimationInterval = 1.0 / 60;
    bool m_bLandscape = true;
    bool m_bDisplayStats = false;
    float m_fAccumDt = 0.f;
    float m_fFrameRate = 0.f;
    float m_fSecondsPerFrame = 0.f;
    unsigned int m_uFrames = 0;
    bool m_bPaused = false;
    bool m_bInvalid = false;
    bool m_bPurgeDirectorInNextLoop = false;
    unsigned int m_uTotalFrames = 0;
    CCScene* m_pRunningScene = nullptr;
    CCScene* m_pNextScene = nullptr;
    bool m_bSendCleanupToScene = false;
    std::vector<CCScene*> m_scenesStack;
    float m_fDeltaTime = 0.f;
    bool m_bNextDeltaTimeZero = false;
    const Clock* m_pClock = nullptr;
    // Set by resume(): the next frame's delta is the time since m_dResumeTime.
    bool m_bDeltaSinceResume = false;
    double m_dResumeTime = 0;
    ccDirectorProjection m_eProjection = kCCDirectorProjection2D;
    CCSize m_obWinSizeInPoints;
    float m_fContentScaleFactor = 1.f;
    CCNode* m_pNotificationNode = nullptr;
    CCScheduler* m_pScheduler = nullptr;
    CCActionManager* m_pActionManager = nullptr;
    CCTouchDispatcher* m_pTouchDispatcher = nullptr;
    CCKeypadDispatcher* m_pKeypadDispatcher = nullptr;
};

} // namespace cocos2d
