/*
 * Tracks pressed pointers in a small slot table and reports their changes to a touch dispatcher.
 * Each handler reads parallel arrays of ids and coordinates, finds the slot of each id, updates
 * its touch object and collects the changed touches in a set, which goes out in one dispatch per
 * call. A begin fills slots; an end or cancel empties them before dispatching, so callbacks see
 * the table as it will be afterwards. Invalid arguments and ids without a slot are skipped
 * silently.
 */
#include "events/CCTouchInput.h"

#include "base/CCSet.h"
#include "director/CCDirector.h"
#include "events/CCEvent.h"
#include "events/CCTouch.h"
#include "events/CCTouchDispatcher.h"

namespace cocos2d {

namespace {
// Holds the creation reference; after a purge the next sharedTouchInput() builds a fresh instance.
CCTouchInput* s_sharedInput = nullptr;
}

// One event object serves every dispatch and is released in the destructor.
CCTouchInput::CCTouchInput() : m_pEvent(new CCEvent()) {}

CCTouchInput::~CCTouchInput()
{
    // Touches still down are released without a cancel being dispatched.
    for (Slot& slot : m_slots) CC_SAFE_RELEASE_NULL(slot.touch);
    CC_SAFE_RELEASE(m_pDispatcher);
    m_pEvent->release();
}

CCTouchInput* CCTouchInput::sharedTouchInput()
{
    if (!s_sharedInput) s_sharedInput = new CCTouchInput();
    return s_sharedInput;
}

void CCTouchInput::purgeTouchInput() { CC_SAFE_RELEASE_NULL(s_sharedInput); }

void CCTouchInput::setViewConverter(ViewConverter converter) { m_converter = std::move(converter); }

void CCTouchInput::setTouchDispatcher(CCTouchDispatcher* dispatcher)
{
    // Retaining first keeps the dispatcher alive when the current one is passed in again.
    CC_SAFE_RETAIN(dispatcher);
    CC_SAFE_RELEASE(m_pDispatcher);
    m_pDispatcher = dispatcher;
}

int CCTouchInput::findSlot(int id) const
{
    for (int i = 0; i < CC_MAX_TOUCHES; ++i) {
        // The touch pointer is tested too because a freed slot keeps its old platformId, and an
        // unused one holds 0, which may be a real id.
        if (m_slots[i].touch && m_slots[i].platformId == id) return i;
    }
    return -1;
}

CCPoint CCTouchInput::toView(float x, float y) const { return m_converter ? m_converter(x, y) : CCPoint(x, y); }

int CCTouchInput::getActiveTouchCount() const
{
    int n = 0;
    for (const Slot& slot : m_slots) n += slot.touch ? 1 : 0;
    return n;
}

CCTouch* CCTouchInput::getTouch(int id) const
{
    int slot = findSlot(id);
    return slot < 0 ? nullptr : m_slots[slot].touch;
}

void CCTouchInput::dispatch(CCSet* touches, unsigned int phase)
{
    if (touches->count() == 0) return;
    CCTouchDispatcher* dispatcher = m_pDispatcher;
    if (!dispatcher) dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
    if (!dispatcher) return;
    switch (phase) {
    case CCTOUCHBEGAN:
        dispatcher->touchesBegan(touches, m_pEvent);
        break;
    case CCTOUCHMOVED:
        dispatcher->touchesMoved(touches, m_pEvent);
        break;
    case CCTOUCHENDED:
        dispatcher->touchesEnded(touches, m_pEvent);
        break;
    // CCTOUCHCANCELLED from finishTouches and cancelAllTouches lands here.
    default:
        dispatcher->touchesCancelled(touches, m_pEvent);
        break;
    }
}

void CCTouchInput::handleTouchesBegin(int num, int ids[], float xs[], float ys[])
{
    if (num <= 0 || !ids || !xs || !ys) return;
    CCSet* set = new CCSet();
    for (int i = 0; i < num; ++i) {
        // A press for an id that is already down is a platform glitch: keep the old touch.
        if (findSlot(ids[i]) >= 0) continue;
        // The lowest free slot wins: with ids 7 and 9 in slots 0 and 1, lifting 7 and pressing 12
        // puts 12 in slot 0.
        int free = -1;
        for (int s = 0; s < CC_MAX_TOUCHES; ++s) {
            if (!m_slots[s].touch) {
                free = s;
                break;
            }
        }
        if (free < 0) {
            CCLOG("CCTouchInput: more than %d touches, touch %d ignored", CC_MAX_TOUCHES, ids[i]);
            continue;
        }
        CCTouch* touch = new CCTouch();
        CCPoint p = toView(xs[i], ys[i]);
        touch->setTouchInfo(free, p.x, p.y);
        m_slots[free].platformId = ids[i];
        // The slot takes over the reference from new, and filling it now makes the next press in
        // this call pick another slot.
        m_slots[free].touch = touch;
        set->addObject(touch);
    }
    dispatch(set, CCTOUCHBEGAN);
    set->release();
}

void CCTouchInput::handleTouchesMove(int num, int ids[], float xs[], float ys[])
{
    if (num <= 0 || !ids || !xs || !ys) return;
    CCSet* set = new CCSet();
    for (int i = 0; i < num; ++i) {
        int slot = findSlot(ids[i]);
        if (slot < 0) continue; // moves of a touch we never saw begin (or dropped)
        CCPoint p = toView(xs[i], ys[i]);
        // The same object is updated for the whole press, so delegates can recognise a touch by
        // its pointer.
        m_slots[slot].touch->setTouchInfo(slot, p.x, p.y);
        set->addObject(m_slots[slot].touch);
    }
    dispatch(set, CCTOUCHMOVED);
    set->release();
}

void CCTouchInput::finishTouches(int num, int ids[], float xs[], float ys[], bool cancelled)
{
    if (num <= 0 || !ids || !xs || !ys) return;
    CCSet* set = new CCSet();
    for (int i = 0; i < num; ++i) {
        int slot = findSlot(ids[i]);
        if (slot < 0) continue;
        CCTouch* touch = m_slots[slot].touch;
        CCPoint p = toView(xs[i], ys[i]);
        touch->setTouchInfo(slot, p.x, p.y);
        set->addObject(touch);
        // The set keeps the touch alive through the dispatch; the slot is free again.
        m_slots[slot].touch = nullptr;
        touch->release();
    }
    dispatch(set, cancelled ? CCTOUCHCANCELLED : CCTOUCHENDED);
    set->release();
}

void CCTouchInput::handleTouchesEnd(int num, int ids[], float xs[], float ys[])
{
    finishTouches(num, ids, xs, ys, false);
}

void CCTouchInput::handleTouchesCancel(int num, int ids[], float xs[], float ys[])
{
    finishTouches(num, ids, xs, ys, true);
}

void CCTouchInput::cancelAllTouches()
{
    CCSet* set = new CCSet();
    for (Slot& slot : m_slots) {
        if (!slot.touch) continue;
        // Added to the set before the slot lets go, otherwise the release could destroy the touch
        // before it is dispatched.
        set->addObject(slot.touch);
        CC_SAFE_RELEASE_NULL(slot.touch);
    }
    dispatch(set, CCTOUCHCANCELLED);
    set->release();
}

} // namespace cocos2d
