/*
 * Measures the node's drawn box in world space and lowers the wanted growth for each screen edge
 * in turn, so the tightest side decides.
 */
#include "core/PKScreenRoom.h"

#include <algorithm>

#include "core/PKDrawnBox.h"
#include "director/CCDirector.h"
#include "nodes/CCNode.h"

using namespace cocos2d;

float PKScreenRoom::growth(CCNode* node, float wanted, float overshoot)
{
    if (!node || wanted <= 1.f) return wanted;
    const CCRect box = getDrawnWorldBox(node);
    if (box.size.width <= 0 || box.size.height <= 0) return wanted;
    const CCPoint at
        = node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
    CCDirector* director = CCDirector::sharedDirector();
    const CCPoint origin = director->getVisibleOrigin();
    const CCSize size = director->getVisibleSize();
    float factor = wanted;
    // One side: `reach` is how far the drawing goes past the point it grows about, `room` how far
    // the screen's edge is.
    auto side = [&](float reach, float room) {
        if (reach <= 0.01f) return;
        const float allowed = room / reach;
        // The peak, not the end, must fit: with room 60, reach 50 and overshoot 1.1, growth is
        // limited to 1 + 0.2 / 1.1, about 1.18, which peaks at 1.2.
        factor = std::min(factor, 1.f + (allowed - 1.f) / std::max(1.f, overshoot));
    };
    side(at.x - box.getMinX(), at.x - origin.x);
    side(box.getMaxX() - at.x, origin.x + size.width - at.x);
    side(at.y - box.getMinY(), at.y - origin.y);
    side(box.getMaxY() - at.y, origin.y + size.height - at.y);
    // A drawing already past an edge yields less than 1; it is left unshrunk.
    return std::max(1.f, factor);
}
