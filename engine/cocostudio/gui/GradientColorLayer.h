#pragma once

#include "nodes/CCLayerColor.h"

namespace cocos2d::extension {

// A colour layer whose corners blend from a start colour to an end colour along a
// direction vector (default (0, -1): start at the top, end at the bottom). Layouts use it
// for their gradient background. The layer's colour and opacity (with whatever its parent
// cascades) multiply both ends.
class GradientColorLayer : public CCLayerColor {
public:
    static GradientColorLayer* create(const ccColor3B& start, const ccColor3B& end);

    void setStartColor(const ccColor3B& color);
    const ccColor3B& getStartColor() const { return m_startColor; }
    void setEndColor(const ccColor3B& color);
    const ccColor3B& getEndColor() const { return m_endColor; }
    void setVector(const CCPoint& vector);
    const CCPoint& getVector() const { return m_vector; }

protected:
    void updateColor() override;

    ccColor3B m_startColor = ccWHITE;
    ccColor3B m_endColor = ccBLACK;
    CCPoint m_vector = CCPoint(0.f, -1.f);
};

} // namespace cocos2d::extension
