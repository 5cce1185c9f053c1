#include "core/PKStateMachine.h"

#include "base/ccMacros.h"

// The machine holds the reference the state was made with. Releasing it (rather than
// deleting) lets an engine action or callback that retained the state finish with it.
void PKStateMachine::Deleter::operator()(PKStateBase* state) const { state->release(); }

PKStateMachine::PKStateMachine(void* owner) : m_owner(owner) {}

PKStateMachine::~PKStateMachine()
{
    m_previous.reset();
    if (m_current) {
        m_current->exit();
        m_current.reset();
    }
}

void PKStateMachine::changeState(PKStateBase* state)
{
    StatePtr old = std::move(m_previous);
    // Going back to the kept state: take it back instead of deleting it.
    if (state && old.get() == state) (void)old.release();
    old.reset();
    if (!state) return;
    if (state == m_current.get()) {
        CCLOG("PKStateMachine: changeState to the current state ignored");
        return;
    }
    moveTo(state);
}

void PKStateMachine::handleEvent(cocos2d::CCObject* event)
{
    m_previous.reset();
    if (!m_current) return;
    PKStateBase* next = m_current->handleEvent(event);
    if (!next || next == m_current.get()) return;
    moveTo(next);
}

void PKStateMachine::moveTo(PKStateBase* state)
{
    if (m_current) m_current->exit();
    // Kept alive until the next machine operation: it may still be running.
    m_previous = std::move(m_current);
    m_current.reset(state);
    state->enter();
}
