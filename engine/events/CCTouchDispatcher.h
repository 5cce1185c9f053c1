#pragma once

#include <vector>

#include "base/CCObject.h"
#include "base/CCSet.h"
#include "events/CCEvent.h"
#include "events/CCTouch.h"
#include "events/CCTouchDelegateProtocol.h"
#include "events/CCTouchHandler.h"

namespace cocos2d {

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
//
// Registration changes requested while a dispatch is running (from inside a callback)
// are queued and applied in request order once it ends; a delegate removed meanwhile
// gets no further callback in that dispatch, one added meanwhile none until the next.
//
// Handlers retain delegates that are CCObjects, so a registered layer must remove itself
// (CCLayer does so in onExit) or it is never freed.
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

    // uIndex is one of CCTOUCHBEGAN ... CCTOUCHCANCELLED.
    void touches(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex);
    virtual void touchesBegan(CCSet* touches, CCEvent* pEvent);
    virtual void touchesMoved(CCSet* touches, CCEvent* pEvent);
    virtual void touchesEnded(CCSet* touches, CCEvent* pEvent);
    virtual void touchesCancelled(CCSet* touches, CCEvent* pEvent);

    // The registered handler of a delegate (targeted list first), or null.
    CCTouchHandler* findHandler(CCTouchDelegate* pDelegate);

protected:
    typedef std::vector<CCTouchHandler*> HandlerList; // retained

    void forceAddHandler(CCTouchHandler* pHandler, HandlerList& list);
    void forceRemoveDelegate(CCTouchDelegate* pDelegate);
    void forceRemoveAllDelegates();
    void forceSetPriority(int nPriority, CCTouchDelegate* pDelegate);
    static void rearrangeHandlers(HandlerList& list);
    static CCTouchHandler* findHandler(const HandlerList& list, CCTouchDelegate* pDelegate);

private:
    enum class ChangeKind { AddTargeted, AddStandard, Remove, RemoveAll, SetPriority };
    struct PendingChange {
        ChangeKind kind;
        CCTouchDelegate* delegate;
        int priority;
        bool swallows;
    };

    void addDelegate(const PendingChange& change);
    void applyChange(const PendingChange& change);
    void dispatchTargeted(CCSet* pTouches, CCSet* pMutableTouches, CCEvent* pEvent, unsigned int uIndex);
    void dispatchStandard(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex);

    HandlerList m_targetedHandlers;
    HandlerList m_standardHandlers;
    std::vector<PendingChange> m_pending;
    int m_nLocked = 0;
    bool m_bDispatchEvents = true;
};

} // namespace cocos2d
