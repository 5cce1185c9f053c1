#include "events/CCTouchDispatcher.h"

#include <algorithm>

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

void CCTouchDispatcher::forceAddHandler(CCTouchHandler* pHandler, HandlerList& list)
{
    // In front of every handler of equal priority: the newest sees touches first.
    auto pos = std::find_if(list.begin(), list.end(),
                            [pHandler](CCTouchHandler* h) { return h->getPriority() >= pHandler->getPriority(); });
    pHandler->retain();
    list.insert(pos, pHandler);
}

void CCTouchDispatcher::rearrangeHandlers(HandlerList& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](CCTouchHandler* a, CCTouchHandler* b) { return a->getPriority() < b->getPriority(); });
}

void CCTouchDispatcher::addDelegate(const PendingChange& change)
{
    if (!change.delegate) return;
    if (m_nLocked > 0) {
        m_pending.push_back(change);
        return;
    }
    applyChange(change);
}

void CCTouchDispatcher::addStandardDelegate(CCTouchDelegate* pDelegate, int nPriority)
{
    addDelegate({ChangeKind::AddStandard, pDelegate, nPriority, false});
}

void CCTouchDispatcher::addTargetedDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallowsTouches)
{
    addDelegate({ChangeKind::AddTargeted, pDelegate, nPriority, bSwallowsTouches});
}

void CCTouchDispatcher::removeDelegate(CCTouchDelegate* pDelegate)
{
    if (!pDelegate) return;
    if (m_nLocked > 0) {
        for (HandlerList* list : {&m_targetedHandlers, &m_standardHandlers}) {
            for (CCTouchHandler* h : *list) {
                if (h->getDelegate() == pDelegate) h->m_bDisabled = true;
            }
        }
        m_pending.push_back({ChangeKind::Remove, pDelegate, 0, false});
        return;
    }
    forceRemoveDelegate(pDelegate);
}

void CCTouchDispatcher::removeAllDelegates()
{
    if (m_nLocked > 0) {
        for (HandlerList* list : {&m_targetedHandlers, &m_standardHandlers}) {
            for (CCTouchHandler* h : *list) h->m_bDisabled = true;
        }
        m_pending.push_back({ChangeKind::RemoveAll, nullptr, 0, false});
        return;
    }
    forceRemoveAllDelegates();
}

void CCTouchDispatcher::setPriority(int nPriority, CCTouchDelegate* pDelegate)
{
    if (!pDelegate) return;
    if (m_nLocked > 0) {
        m_pending.push_back({ChangeKind::SetPriority, pDelegate, nPriority, false});
        return;
    }
    forceSetPriority(nPriority, pDelegate);
}

void CCTouchDispatcher::forceSetPriority(int nPriority, CCTouchDelegate* pDelegate)
{
    CCTouchHandler* handler = findHandler(pDelegate);
    if (!handler) {
        CCLOG("CCTouchDispatcher: setPriority for a delegate that is not registered");
        return;
    }
    if (handler->getPriority() == nPriority) return;
    handler->setPriority(nPriority);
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
        handler->m_bDisabled = true;
        handler->release();
    }
}

void CCTouchDispatcher::forceRemoveAllDelegates()
{
    for (HandlerList* list : {&m_targetedHandlers, &m_standardHandlers}) {
        HandlerList old;
        old.swap(*list);
        for (CCTouchHandler* h : old) {
            h->m_bDisabled = true;
            h->release();
        }
    }
}

void CCTouchDispatcher::applyChange(const PendingChange& change)
{
    switch (change.kind) {
    case ChangeKind::AddTargeted:
        if (!findHandler(change.delegate)) {
            // Not autoreleased: removing a delegate must drop our reference to it at once.
            auto* h = new CCTargetedTouchHandler();
            if (h->initWithDelegate(change.delegate, change.priority, change.swallows)) {
                forceAddHandler(h, m_targetedHandlers);
            }
            h->release();
        }
        break;
    case ChangeKind::AddStandard:
        if (!findHandler(change.delegate)) {
            auto* h = new CCStandardTouchHandler();
            if (h->initWithDelegate(change.delegate, change.priority)) {
                forceAddHandler(h, m_standardHandlers);
            }
            h->release();
        }
        break;
    case ChangeKind::Remove:
        forceRemoveDelegate(change.delegate);
        break;
    case ChangeKind::RemoveAll:
        forceRemoveAllDelegates();
        break;
    case ChangeKind::SetPriority:
        forceSetPriority(change.priority, change.delegate);
        break;
    }
}

void CCTouchDispatcher::dispatchTargeted(CCSet* pTouches, CCSet* pMutableTouches, CCEvent* pEvent, unsigned int uIndex)
{
    // Registration changes are queued while locked, so the list cannot change under us.
    for (CCObject* obj : *pTouches) {
        auto* touch = static_cast<CCTouch*>(obj);
        for (CCTouchHandler* base : m_targetedHandlers) {
            if (base->m_bDisabled) continue;
            auto* handler = static_cast<CCTargetedTouchHandler*>(base);
            CCTouchDelegate* delegate = handler->getDelegate();
            CCSet* claimed = handler->getClaimedTouches();
            bool claims = false;
            if (uIndex == CCTOUCHBEGAN) {
                claims = delegate->ccTouchBegan(touch, pEvent);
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
            if (claims && handler->isSwallowsTouches()) {
                pMutableTouches->removeObject(touch);
                break;
            }
        }
    }
}

void CCTouchDispatcher::dispatchStandard(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex)
{
    for (CCTouchHandler* handler : m_standardHandlers) {
        if (handler->m_bDisabled) continue;
        CCTouchDelegate* delegate = handler->getDelegate();
        switch (uIndex) {
        case CCTOUCHBEGAN:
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
    ++m_nLocked;
    CCSet* touchesCopy = pTouches->copy();
    CCSet* mutableTouches = pTouches->copy();
    HandlerList held = m_targetedHandlers;
    held.insert(held.end(), m_standardHandlers.begin(), m_standardHandlers.end());
    for (CCTouchHandler* h : held) h->retain();

    if (!m_targetedHandlers.empty()) dispatchTargeted(touchesCopy, mutableTouches, pEvent, uIndex);
    if (!m_standardHandlers.empty() && mutableTouches->count() > 0) {
        dispatchStandard(mutableTouches, pEvent, uIndex);
    }

    for (CCTouchHandler* h : held) h->release();
    mutableTouches->release();
    touchesCopy->release();
    --m_nLocked;

    if (m_nLocked == 0 && !m_pending.empty()) {
        std::vector<PendingChange> pending;
        pending.swap(m_pending);
        for (const PendingChange& change : pending) applyChange(change);
    }
    release();
}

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
