#pragma once

#include <functional>
#include <vector>

#include "loop/InputScript.h"
#include "loop/InputSource.h"

namespace cocos2d {

// Feeds scripted events to the loop on their frames. Script coordinates (design points,
// y down) already are view space, so by default they pass unchanged; a point mapper, when
// set, is applied at delivery. An event queued for a frame that has already run is
// delivered on the next poll.
class ScriptedInputSource : public InputSource {
public:
    // Adjusts a touch position in place just before delivery.
    using PointMapper = std::function<void(float& x, float& y)>;

    ScriptedInputSource() = default;
    explicit ScriptedInputSource(PointMapper mapper) : m_mapper(std::move(mapper)) {}

    void setPointMapper(PointMapper mapper) { m_mapper = std::move(mapper); }

    // Adds every entry of the script (keeping events already queued).
    void addScript(const InputScript& script);
    // Queues one event, after the ones already queued for the same frame.
    void push(unsigned long frame, const InputEvent& event);
    // down on frame, up on frame + 1.
    void pushTap(unsigned long frame, float x, float y);

    size_t pendingCount() const { return m_pending.size(); }
    void clear() { m_pending.clear(); }

    void poll(unsigned long frame, std::vector<InputEvent>& out) override;

private:
    struct Pending {
        unsigned long frame;
        unsigned long long order;
        InputEvent event;
    };
    std::vector<Pending> m_pending; // sorted by (frame, order)
    unsigned long long m_nextOrder = 0;
    PointMapper m_mapper;
};

} // namespace cocos2d
