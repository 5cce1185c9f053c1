/*
 * Keeps a queue sorted by frame and then by order of arrival, which push fills and poll empties
 * from the front, so events for a frame that was never polled still come out, in order, at the
 * next poll.
 */
#include "loop/ScriptedInputSource.h"

#include <algorithm>

namespace cocos2d {

void ScriptedInputSource::addScript(const InputScript& script)
{
    for (const InputScript::Entry& e : script.entries()) push(e.frame, e.event);
}

void ScriptedInputSource::push(unsigned long frame, const InputEvent& event)
{
    Pending p {frame, m_nextOrder++, event};
    // The new order number is the highest so far, so the event lands behind its equals: with
    // frames 3, 5, 5, 9 queued, a push for 5 goes in at index 3.
    auto at = std::upper_bound(m_pending.begin(), m_pending.end(), p, [](const Pending& a, const Pending& b) {
        return a.frame != b.frame ? a.frame < b.frame : a.order < b.order;
    });
    m_pending.insert(at, p);
}

void ScriptedInputSource::pushTap(unsigned long frame, float x, float y)
{
    InputEvent e;
    e.type = InputEventType::TouchBegin;
    e.x = x;
    e.y = y;
    push(frame, e);
    e.type = InputEventType::TouchEnd;
    push(frame + 1, e);
}

void ScriptedInputSource::poll(unsigned long frame, std::vector<InputEvent>& out)
{
    size_t due = 0;
    while (due < m_pending.size() && m_pending[due].frame <= frame) ++due;
    for (size_t i = 0; i < due; ++i) {
        InputEvent e = m_pending[i].event;
        if (e.isTouch() && m_mapper) m_mapper(e.x, e.y);
        out.push_back(e);
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + (std::ptrdiff_t)due);
}

} // namespace cocos2d
