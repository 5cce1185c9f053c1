#pragma once

#include "base/CCGeometry.h"
#include "base/CCObject.h"
#include "events/CCEvent.h"

namespace cocos2d {

// One finger (or the mouse) from press to release. Points are stored in view space
// (y down, design-resolution units); the getLocation family converts to GL space (y up)
// through the director.
class CCTouch : public CCObject {
public:
    CCTouch() = default;

    CCPoint getLocation() const;
    CCPoint getPreviousLocation() const;
    CCPoint getStartLocation() const;
    // Location minus previous location, in GL space.
    CCPoint getDelta() const;

    CCPoint getLocationInView() const { return m_point; }
    CCPoint getPreviousLocationInView() const { return m_prevPoint; }
    CCPoint getStartLocationInView() const { return m_startPoint; }

    // x, y in view space; the first call also fixes the start point.
    void setTouchInfo(int id, float x, float y)
    {
        m_nId = id;
        m_prevPoint = m_point;
        m_point = CCPoint(x, y);
        if (!m_startPointCaptured) {
            m_startPoint = m_point;
            m_startPointCaptured = true;
        }
    }

    int getID() const { return m_nId; }

private:
    int m_nId = 0;
    bool m_startPointCaptured = false;
    CCPoint m_startPoint;
    CCPoint m_point;
    CCPoint m_prevPoint;
};

} // namespace cocos2d
