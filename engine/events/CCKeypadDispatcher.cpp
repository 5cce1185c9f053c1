/*
 * Keeps one retained handler per delegate and passes each key to them from a copy of the list. A
 * lock count tells whether a dispatch is running; while it is above zero, ordinary adds and
 * removes go to a queue. The outermost dispatch replays that queue through the forced versions.
 */
#include "events/CCKeypadDispatcher.h"

#include <algorithm>

namespace cocos2d {

CCKeypadDispatcher::~CCKeypadDispatcher()
{
    for (CCKeypadHandler* h : m_handlers) h->release();
}

void CCKeypadDispatcher::addDelegate(CCKeypadDelegate* pDelegate)
{
    if (!pDelegate) return;
    if (m_nLocked > 0) {
        m_pending.push_back({true, pDelegate});
        return;
    }
    forceAddDelegate(pDelegate);
}

void CCKeypadDispatcher::removeDelegate(CCKeypadDelegate* pDelegate)
{
    if (!pDelegate) return;
    if (m_nLocked > 0) {
        for (CCKeypadHandler* h : m_handlers) {
            // The list stays as it is for now, but the flag makes the running dispatch skip this
            // handler. If the same delegate is then added again, the replay removes the old
            // handler and appends a new one, so it moves to the end of the order.
            if (h->m_pDelegate == pDelegate) h->m_bDisabled = true;
        }
        m_pending.push_back({false, pDelegate});
        return;
    }
    forceRemoveDelegate(pDelegate);
}

void CCKeypadDispatcher::forceAddDelegate(CCKeypadDelegate* pDelegate)
{
    if (!pDelegate) return;
    for (CCKeypadHandler* h : m_handlers) {
        if (h->m_pDelegate == pDelegate) return;
    }
    // Not autoreleased: removing a delegate must drop our reference to it at once.
    auto* handler = new CCKeypadHandler();
    if (!handler->initWithDelegate(pDelegate)) {
        handler->release();
        return;
    }
    // The list takes over the reference that came with new, so there is no extra retain.
    m_handlers.push_back(handler);
}

void CCKeypadDispatcher::forceRemoveDelegate(CCKeypadDelegate* pDelegate)
{
    auto it = std::find_if(m_handlers.begin(), m_handlers.end(),
                           [pDelegate](CCKeypadHandler* h) { return h->m_pDelegate == pDelegate; });
    if (it == m_handlers.end()) return;
    CCKeypadHandler* handler = *it;
    m_handlers.erase(it);
    // A running dispatch may still hold this handler in its copy, and the flag keeps it from being
    // called there.
    handler->m_bDisabled = true;
    handler->release();
}

bool CCKeypadDispatcher::dispatchKeypadMSG(ccKeypadMSGType nMsgType)
{
    if (nMsgType != kTypeBackClicked && nMsgType != kTypeMenuClicked) return false;

    ++m_nLocked;
    // Our own references: a forced removal inside a callback must not free a handler we
    // have yet to look at.
    std::vector<CCKeypadHandler*> snapshot = m_handlers;
    for (CCKeypadHandler* h : snapshot) h->retain();
    for (CCKeypadHandler* h : snapshot) {
        if (h->m_bDisabled) continue;
        if (nMsgType == kTypeBackClicked) {
            h->m_pDelegate->keyBackClicked();
        } else {
            h->m_pDelegate->keyMenuClicked();
        }
    }
    for (CCKeypadHandler* h : snapshot) h->release();
    --m_nLocked;

    // Dispatches can nest: an inner one takes the count from 2 to 1 and leaves the queue alone,
    // and the outer one reaches 0 and applies it.
    if (m_nLocked == 0 && !m_pending.empty()) {
        std::vector<PendingChange> pending;
        // Emptied first, because dropping a delegate can run its destructor, which may call back
        // into this dispatcher.
        pending.swap(m_pending);
        for (const PendingChange& change : pending) {
            if (change.add) {
                forceAddDelegate(change.delegate);
            } else {
                forceRemoveDelegate(change.delegate);
            }
        }
    }
    // True says only that the type was known, even if no delegate is registered.
    return true;
}

} // namespace cocos2d
