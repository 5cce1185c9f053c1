#pragma once

#include <vector>

#include "base/CCObject.h"
#include "base/CCSet.h"
#include "events/CCEvent.h"
#include "events/CCTouch.h"
#include "events/CCTouchDelegateProtocol.h"
#include "events/CCTouchHandler.h"

namespace cocos2d {

class CCNode;

typedef enum {
    ccTouchSelectorBeganBit = 1 << 0,
    ccTouchSelectorMovedBit = 1 << 1,
    ccTouchSelectorEndedBit = 1 << 2,
    ccTouchSelectorCancelledBit = 1 << 3,
    ccTouchSelectorAllBits
    = (ccTouchSelectorBeganBit | ccTouchSelectorMovedBit | ccTouchSelectorEndedBit | ccTouchSelectorCancelledBit),
} ccTouchSelectorFlag;

enum {
    CCTOUCHBEGAN,
    CCTOUCHMOVED,
    CCTOUCHENDED,
    CCTOUCHCANCELLED,

    ccTouchMax,
};

// Routes touches to delegates: first the targeted handlers, one touch at a time, then the
// standard handlers with the set of touches nobody swallowed. Each list is ordered by
// priority, lower values first, and among equal priorities the most recently added
// handler first (dialogs opened later must see a touch before what lies under them).
// Priorities alone let a strip of buttons registered below a dialog's mask take taps
// through the dialog, so the topmost shown modal barrier (CCTouchDelegate::isModalBarrier)
// also keeps every delegate that is a node drawn under it from touches that begin: a
// targeted one is not asked to claim them, a standard one gets no phase of them.
//
// Registration changes requested while a dispatch is running (from inside a callback) are
// queued, as the game expects: a delegate removed meanwhile still receives the rest of
// that dispatch, one added meanwhile nothing of it. A removal and an addition of the same
// delegate in one dispatch cancel out (it keeps its handler: its claimed touches, place
// and priority). When the outermost dispatch ends, the removals apply, then the
// additions, then the priority changes, then a removeAllDelegates (which so also drops
// what was added meanwhile).
//
// Handlers retain delegates that are CCObjects, also while queued, so a registered layer
// must remove itself (CCLayer does so in onExit) or it is never freed.
class CCTouchDispatcher : public CCObject {
public:
    CCTouchDispatcher() = default;
    ~CCTouchDispatcher() override;
    bool init();

    bool isDispatchEvents() const { return m_bDispatchEvents; }
    // The director switches dispatch off while a scene transition runs.
    void setDispatchEvents(bool bDispatchEvents) { m_bDispatchEvents = bDispatchEvents; }

    // Registering a delegate that is already registered (either kind) does nothing.
    void addStandardDelegate(CCTouchDelegate* pDelegate, int nPriority);
    void addTargetedDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallowsTouches);
    void removeDelegate(CCTouchDelegate* pDelegate);
    void removeAllDelegates();
    // Moves the delegate to its new priority group; unlike a new registration it does not
    // go in front of that group: handlers keep their current relative order.
    void setPriority(int nPriority, CCTouchDelegate* pDelegate);
    // A dispatch is running: registration changes are queued.
    bool isDispatching() const { return m_nLocked > 0; }

    // uIndex is one of CCTOUCHBEGAN ... CCTOUCHCANCELLED.
    void touches(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex);
    virtual void touchesBegan(CCSet* touches, CCEvent* pEvent);
    virtual void touchesMoved(CCSet* touches, CCEvent* pEvent);
    virtual void touchesEnded(CCSet* touches, CCEvent* pEvent);
    virtual void touchesCancelled(CCSet* touches, CCEvent* pEvent);

    // The registered handler of a delegate (targeted list first), or null.
    CCTouchHandler* findHandler(CCTouchDelegate* pDelegate);
    // The targeted delegates that claimed the touch (began returned true), in dispatch order.
    std::vector<CCTouchDelegate*> claimantsOf(CCTouch* touch) const;
    // The modal barrier drawn on top of the shown ones, as a node; null when none is shown.
    CCNode* topModalBarrier() const;
    // Whether the delegate is a node drawn under the barrier (and not one of its ancestors).
    static bool isUnderBarrier(CCTouchDelegate* delegate, CCNode* barrier);

protected:
    typedef std::vector<CCTouchHandler*> HandlerList; // retained

    void forceAddHandler(CCTouchHandler* pHandler, HandlerList& list);
    void forceRemoveDelegate(CCTouchDelegate* pDelegate);
    void forceRemoveAllDelegates();
    void forceSetPriority(int nPriority, CCTouchDelegate* pDelegate);
    static void rearrangeHandlers(HandlerList& list);
    static CCTouchHandler* findHandler(const HandlerList& list, CCTouchDelegate* pDelegate);

private:
    struct PendingPriority {
        CCTouchDelegate* delegate;
        int priority;
    };

    void addHandler(CCTouchHandler* pHandler, bool targeted);
    void applyQueuedChanges();
    void dispatchTargeted(CCSet* pTouches, CCSet* pMutableTouches, CCEvent* pEvent, unsigned int uIndex);
    void dispatchStandard(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex);

    HandlerList m_targetedHandlers;
    HandlerList m_standardHandlers;
    // Queued during a dispatch; the handlers to add are retained (and hold their delegates).
    HandlerList m_handlersToAdd;
    std::vector<CCTouchDelegate*> m_delegatesToRemove;
    std::vector<PendingPriority> m_prioritiesToSet;
    bool m_bToQuit = false;
    int m_nLocked = 0;
    bool m_bDispatchEvents = true;
    // The barrier of the dispatch running now (retained while it runs).
    CCNode* m_pBarrier = nullptr;
};

} // namespace cocos2d
