#pragma once

#include <string>

#include "base/CCArray.h"
#include "base/CCObject.h"

// A deferred task. Platform callbacks (alert answers, cloud replies) queue their calls and
// notifications on one and start it; the game then receives them from a clean point of
// the frame, the update pass of PKNotificationObserver, instead of from inside the
// callback.
//
// The task keeps itself alive from creation until it finishes, so its creator need not
// hold it. Once started, its notifications are posted in the first update pass whatever
// the delay, and its calls run in the first pass whose elapsed time (counted before that
// pass's delta is added) has reached the delay, after the notifications. A task runs once.
//
//   CVPerformSelector* task = CVPerformSelector::create();
//   task->addCallFuncO(target, callfuncO_selector(Game::onAnswer), CCBool::create(true));
//   task->perform();
class CVPerformSelector : public cocos2d::CCObject {
public:
    // One queued notification: its name and its object (retained).
    class Notification : public cocos2d::CCObject {
    public:
        static Notification* create(const char* name, cocos2d::CCObject* object);
        ~Notification() override;
        const std::string& getName() const { return m_name; }
        cocos2d::CCObject* getObject() const { return m_object; }

    private:
        Notification(const char* name, cocos2d::CCObject* object);
        std::string m_name;
        cocos2d::CCObject* m_object = nullptr;
    };

    static CVPerformSelector* create();
    bool init() { return true; }

    // Queues target->selector(object); the call holds target and object alive until it has
    // run. Nothing without a target or a selector.
    void addCallFuncO(cocos2d::CCObject* target, cocos2d::SEL_CallFuncO selector, cocos2d::CCObject* object);
    // Queues a notification (nothing for a null name).
    void addNotification(const char* name, cocos2d::CCObject* object);
    // Starts the task (once; later calls are ignored).
    void perform();
    void performAfterDelay(float seconds);

    // One step, run by the update pass.
    void update(float dt) override;

    bool isFinished() const { return m_finished; }
    // Drops a task that will never run (its runner is going away at shutdown): it gives up
    // its own reference without running anything.
    void abandon();

protected:
    CVPerformSelector();
    ~CVPerformSelector() override;

private:
    void postNotifications();
    void finish();

    bool m_callsPending = false;
    bool m_notificationsPending = false;
    cocos2d::CCArray* m_calls = nullptr;         // CCCallFuncO
    cocos2d::CCArray* m_notifications = nullptr; // Notification
    float m_elapsed = 0.f;
    float m_delay = 0.f;
    bool m_started = false;
    bool m_finished = false;
};
