/*
 * Carries touches from the four phase methods into a dispatch that offers them singly to targeted
 * handlers, then passes what nobody swallowed to standard handlers as a set. While m_nLocked is
 * above zero the two handler lists stay fixed: the public registration calls fill queues, and
 * applyQueuedChanges empties them once the outermost dispatch ends. The force methods change the
 * lists directly, so they belong outside a dispatch. The lists and the add queue own a reference
 * to each handler, while the remove and priority queues hold bare delegate pointers that are only
 * compared.
 */
#include "events/CCTouchDispatcher.h"

#include <algorithm>

#include "nodes/CCNode.h"

namespace cocos2d {

CCTouchDispatcher::~CCTouchDispatcher() { forceRemoveAllDelegates(); }

bool CCTouchDispatcher::init()
{
    m_bDispatchEvents = true;
    return true;
}

CCTouchHandler* CCTouchDispatcher::findHandler(const HandlerList& list, CCTouchDelegate* pDelegate)
{
    for (CCTouchHandler* h : list) {
        if (h->getDelegate() == pDelegate) return h;
    }
    return nullptr;
}

CCTouchHandler* CCTouchDispatcher::findHandler(CCTouchDelegate* pDelegate)
{
    if (CCTouchHandler* h = findHandler(m_targetedHandlers, pDelegate)) return h;
    return findHandler(m_standardHandlers, pDelegate);
}

std::vector<CCTouchDelegate*> CCTouchDispatcher::claimantsOf(CCTouch* touch) const
{
    std::vector<CCTouchDelegate*> out;
    // The cast relies on this list holding CCTargetedTouchHandler objects only, which
    // addTargetedDelegate and applyQueuedChanges see to.
    for (CCTouchHandler* h : m_targetedHandlers)
        if (static_cast<CCTargetedTouchHandler*>(h)->getClaimedTouches()->containsObject(touch))
            out.push_back(h->getDelegate());
    return out;
}

CCNode* CCTouchDispatcher::topModalBarrier() const
{
    CCNode* top = nullptr;
    // Only listed delegates are candidates, so a barrier registered from inside a callback has no
    // effect until its queued addition has been applied.
    for (const HandlerList* list : {&m_targetedHandlers, &m_standardHandlers})
        for (CCTouchHandler* h : *list) {
            CCTouchDelegate* delegate = h->getDelegate();
            if (!delegate->isModalBarrier()) continue;
            auto* node = dynamic_cast<CCNode*>(delegate);
            if (!node || !node->isRunning() || !node->isShownInTree()) continue;
            // The node drawn later wins, whichever list or priority it comes from.
            if (!top || CCNode::isDrawnBefore(top, node)) top = node;
        }
    return top;
}

bool CCTouchDispatcher::isUnderBarrier(CCTouchDelegate* delegate, CCNode* barrier)
{
    auto* node = dynamic_cast<CCNode*>(delegate);
    // A delegate that is not a node has no place in the drawing order, so no barrier holds it
    // back.
    if (!node || !barrier || node == barrier) return false;
    // The barrier's dialog and its parents are not under it.
    for (CCNode* n = barrier->getParent(); n; n = n->getParent())
        if (n == node) return false;
    return CCNode::isDrawnBefore(node, barrier);
}

void CCTouchDispatcher::forceAddHandler(CCTouchHandler* pHandler, HandlerList& list)
{
    // In front of every handler of equal priority: the newest sees touches first.
    auto pos = std::find_if(list.begin(), list.end(),
                            [pHandler](CCTouchHandler* h) { return h->getPriority() >= pHandler->getPriority(); });
    // With priorities -1, 0, 0, 5 a new 0 goes to index 1, ahead of both older zeros. This relies
    // on the list being sorted already.
    pHandler->retain();
    list.insert(pos, pHandler);
}

// Stability keeps the order among equals: from A(0), B(5), C(5), changing C to 0 gives A, C, B,
// while a fresh registration of C at 0 would come before A.
void CCTouchDispatcher::rearrangeHandlers(HandlerList& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](CCTouchHandler* a, CCTouchHandler* b) { return a->getPriority() < b->getPriority(); });
}

void CCTouchDispatcher::addHandler(CCTouchHandler* pHandler, bool targeted)
{
    CCTouchDelegate* delegate = pHandler->getDelegate();
    if (m_nLocked > 0) {
        // A removal queued in this dispatch and this addition cancel out.
        auto removal = std::find(m_delegatesToRemove.begin(), m_delegatesToRemove.end(), delegate);
        if (removal != m_delegatesToRemove.end()) {
            // The handler just built is not kept, so the priority and swallow setting passed with
            // this addition have no effect.
            m_delegatesToRemove.erase(removal);
            return;
        }
        // The queue is searched too, so a second addition in the same dispatch is ignored and the
        // settings of the first one stand.
        if (findHandler(delegate) || findHandler(m_handlersToAdd, delegate)) return;
        pHandler->retain();
        m_handlersToAdd.push_back(pHandler);
        return;
    }
    if (findHandler(delegate)) return;
    forceAddHandler(pHandler, targeted ? m_targetedHandlers : m_standardHandlers);
}

void CCTouchDispatcher::addStandardDelegate(CCTouchDelegate* pDelegate, int nPriority)
{
    if (!pDelegate) return;
    // Not autoreleased: removing a delegate must drop our reference to it at once.
    auto* handler = new CCStandardTouchHandler();
    if (handler->initWithDelegate(pDelegate, nPriority)) addHandler(handler, false);
    // Gives up the reference from new. A handler that was listed or queued has been retained by
    // addHandler; a refused duplicate is destroyed here, which also lets go of its delegate.
    handler->release();
}

void CCTouchDispatcher::addTargetedDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallowsTouches)
{
    if (!pDelegate) return;
    auto* handler = new CCTargetedTouchHandler();
    if (handler->initWithDelegate(pDelegate, nPriority, bSwallowsTouches)) addHandler(handler, true);
    handler->release();
}

void CCTouchDispatcher::removeDelegate(CCTouchDelegate* pDelegate)
{
    if (!pDelegate) return;
    if (m_nLocked > 0) {
        // An addition queued in this dispatch and this removal cancel out.
        auto addition = std::find_if(m_handlersToAdd.begin(), m_handlersToAdd.end(),
                                     [pDelegate](CCTouchHandler* h) { return h->getDelegate() == pDelegate; });
        if (addition != m_handlersToAdd.end()) {
            CCTouchHandler* handler = *addition;
            // Erased before the release, because releasing the handler can destroy the delegate,
            // whose destructor may call back into this dispatcher.
            m_handlersToAdd.erase(addition);
            handler->release();
            return;
        }
        m_delegatesToRemove.push_back(pDelegate);
        return;
    }
    forceRemoveDelegate(pDelegate);
}

void CCTouchDispatcher::removeAllDelegates()
{
    if (m_nLocked > 0) {
        // Only a mark: the handlers stay listed and go on receiving the running dispatch.
        m_bToQuit = true;
        return;
    }
    forceRemoveAllDelegates();
}

void CCTouchDispatcher::setPriority(int nPriority, CCTouchDelegate* pDelegate)
{
    if (!pDelegate) return;
    if (m_nLocked > 0) {
        m_prioritiesToSet.push_back({pDelegate, nPriority});
        return;
    }
    forceSetPriority(nPriority, pDelegate);
}

void CCTouchDispatcher::forceSetPriority(int nPriority, CCTouchDelegate* pDelegate)
{
    CCTouchHandler* handler = findHandler(pDelegate);
    // A queued priority ends up here when the same dispatch also removed the delegate, since
    // removals are applied first. The lookup compares pointers, so a delegate that has been freed
    // is not dereferenced.
    if (!handler) {
        CCLOG("CCTouchDispatcher: setPriority for a delegate that is not registered");
        return;
    }
    if (handler->getPriority() == nPriority) return;
    handler->setPriority(nPriority);
    // Only one list holds the handler; sorting the other, which is already in order, changes
    // nothing.
    rearrangeHandlers(m_targetedHandlers);
    rearrangeHandlers(m_standardHandlers);
}

void CCTouchDispatcher::forceRemoveDelegate(CCTouchDelegate* pDelegate)
{
    for (HandlerList* list : {&m_targetedHandlers, &m_standardHandlers}) {
        auto it = std::find_if(list->begin(), list->end(),
                               [pDelegate](CCTouchHandler* h) { return h->getDelegate() == pDelegate; });
        if (it == list->end()) continue;
        CCTouchHandler* handler = *it;
        list->erase(it);
        handler->release();
    }
}

void CCTouchDispatcher::forceRemoveAllDelegates()
{
    for (HandlerList* list : {&m_targetedHandlers, &m_standardHandlers, &m_handlersToAdd}) {
        HandlerList old;
        // Emptied before the first release, so a delegate destructor that calls back finds no
        // handlers in this list and cannot disturb the loop.
        old.swap(*list);
        for (CCTouchHandler* h : old) h->release();
    }
    m_delegatesToRemove.clear();
    m_prioritiesToSet.clear();
    m_bToQuit = false;
}

// Runs with the lock count at zero, so a registration call made by a delegate destructor here acts
// at once instead of being queued. Swapping each queue into a local keeps such a call from
// changing the vector being walked.
void CCTouchDispatcher::applyQueuedChanges()
{
    std::vector<CCTouchDelegate*> removals;
    removals.swap(m_delegatesToRemove);
    for (CCTouchDelegate* d : removals) forceRemoveDelegate(d);

    HandlerList additions;
    additions.swap(m_handlersToAdd);
    for (CCTouchHandler* h : additions) {
        if (!findHandler(h->getDelegate())) {
            // The queue does not record the kind, so it is read from the handler's type. Handlers
            // go in by order of request, so of two with equal priority the later one ends up in
            // front.
            bool targeted = dynamic_cast<CCTargetedTouchHandler*>(h) != nullptr;
            forceAddHandler(h, targeted ? m_targetedHandlers : m_standardHandlers);
        }
        // Drops the queue's reference; forceAddHandler took a separate one for the list.
        h->release();
    }

    std::vector<PendingPriority> priorities;
    priorities.swap(m_prioritiesToSet);
    for (const PendingPriority& p : priorities) forceSetPriority(p.priority, p.delegate);

    if (m_bToQuit) forceRemoveAllDelegates();
}

void CCTouchDispatcher::dispatchTargeted(CCSet* pTouches, CCSet* pMutableTouches, CCEvent* pEvent, unsigned int uIndex)
{
    // Registration changes are queued while locked, so the list cannot change under us; a
    // handler removed meanwhile still gets the rest of this dispatch.
    for (CCObject* obj : *pTouches) {
        auto* touch = static_cast<CCTouch*>(obj);
        for (CCTouchHandler* base : m_targetedHandlers) {
            auto* handler = static_cast<CCTargetedTouchHandler*>(base);
            CCTouchDelegate* delegate = handler->getDelegate();
            // Tested only when a touch begins: a delegate that claimed a touch before a modal
            // opened still gets its moves and its end, so it is not left halfway through a
            // gesture.
            if (uIndex == CCTOUCHBEGAN && isUnderBarrier(delegate, m_pBarrier)) continue;
            CCSet* claimed = handler->getClaimedTouches();
            bool claims = false;
            if (uIndex == CCTOUCHBEGAN) {
                claims = delegate->ccTouchBegan(touch, pEvent);
                // Recorded once the callback has returned, so claimantsOf does not list this
                // delegate for the touch while its ccTouchBegan runs.
                if (claims) claimed->addObject(touch);
            } else if (claimed->containsObject(touch)) {
                claims = true;
                switch (uIndex) {
                case CCTOUCHMOVED:
                    delegate->ccTouchMoved(touch, pEvent);
                    break;
                case CCTOUCHENDED:
                    delegate->ccTouchEnded(touch, pEvent);
                    claimed->removeObject(touch);
                    break;
                case CCTOUCHCANCELLED:
                    delegate->ccTouchCancelled(touch, pEvent);
                    claimed->removeObject(touch);
                    break;
                default:
                    break;
                }
            }
            // Holds for each phase of a claimed touch. With touches A and B and a swallowing
            // handler that claims only A, the handlers after it are not offered A, and the
            // standard handlers can receive B but not A.
            if (claims && handler->isSwallowsTouches()) {
                // This set is separate from the one the outer loop walks, so removing from it
                // leaves the iteration intact.
                pMutableTouches->removeObject(touch);
                break;
            }
        }
    }
}

void CCTouchDispatcher::dispatchStandard(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex)
{
    for (CCTouchHandler* handler : m_standardHandlers) {
        CCTouchDelegate* delegate = handler->getDelegate();
        // Unlike the targeted path this applies to every phase, so a modal opened in mid-touch
        // cuts a standard delegate under it off from the moves and the end that follow.
        if (isUnderBarrier(delegate, m_pBarrier)) continue;
        switch (uIndex) {
        case CCTOUCHBEGAN:
            // The delegates share one set object, so a change one of them makes to it is seen by
            // the next.
            delegate->ccTouchesBegan(pTouches, pEvent);
            break;
        case CCTOUCHMOVED:
            delegate->ccTouchesMoved(pTouches, pEvent);
            break;
        case CCTOUCHENDED:
            delegate->ccTouchesEnded(pTouches, pEvent);
            break;
        case CCTOUCHCANCELLED:
            delegate->ccTouchesCancelled(pTouches, pEvent);
            break;
        default:
            break;
        }
    }
}

void CCTouchDispatcher::touches(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex)
{
    if (!pTouches || pTouches->count() == 0 || uIndex >= ccTouchMax) return;

    // Keep ourselves, the caller's touches and every listed handler alive for the whole
    // dispatch whatever the callbacks do.
    retain();
    // A counter rather than a flag, because a callback may start another dispatch, and the inner
    // one must leave the queues for the outer one to apply.
    ++m_nLocked;
    CCSet* touchesCopy = pTouches->copy();
    CCSet* mutableTouches = pTouches->copy();
    HandlerList held = m_targetedHandlers;
    held.insert(held.end(), m_standardHandlers.begin(), m_standardHandlers.end());
    for (CCTouchHandler* h : held) h->retain();
    // Which modal is on top is decided once for the dispatch (callbacks may open or close one).
    CCNode* outerBarrier = m_pBarrier;
    m_pBarrier = topModalBarrier();
    if (m_pBarrier) m_pBarrier->retain();

    if (!m_targetedHandlers.empty()) dispatchTargeted(touchesCopy, mutableTouches, pEvent, uIndex);
    if (!m_standardHandlers.empty() && mutableTouches->count() > 0) {
        dispatchStandard(mutableTouches, pEvent, uIndex);
    }

    if (m_pBarrier) m_pBarrier->release();
    // A nested dispatch hands the outer one its own barrier back, so the rest of the outer
    // dispatch is filtered as it began.
    m_pBarrier = outerBarrier;
    for (CCTouchHandler* h : held) h->release();
    mutableTouches->release();
    touchesCopy->release();
    --m_nLocked;

    if (m_nLocked == 0) applyQueuedChanges();
    // Has to stay last: it may destroy this dispatcher, after which no member can be used.
    release();
}

// The switch is checked here and in the other three phase methods; a direct call to touches goes
// ahead whatever its value.
void CCTouchDispatcher::touchesBegan(CCSet* touches, CCEvent* pEvent)
{
    if (m_bDispatchEvents) this->touches(touches, pEvent, CCTOUCHBEGAN);
}

void CCTouchDispatcher::touchesMoved(CCSet* touches, CCEvent* pEvent)
{
    if (m_bDispatchEvents) this->touches(touches, pEvent, CCTOUCHMOVED);
}

void CCTouchDispatcher::touchesEnded(CCSet* touches, CCEvent* pEvent)
{
    if (m_bDispatchEvents) this->touches(touches, pEvent, CCTOUCHENDED);
}

void CCTouchDispatcher::touchesCancelled(CCSet* touches, CCEvent* pEvent)
{
    if (m_bDispatchEvents) this->touches(touches, pEvent, CCTOUCHCANCELLED);
}

} // namespace cocos2d
