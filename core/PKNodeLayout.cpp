/*
 * Copies a node's placement into a plain record, with the first child's sprite standing in for a
 * node that has no area.
 */
#include "core/PKNodeLayout.h"

#include "base/CCArray.h"
#include "nodes/CCNode.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;

namespace {

constexpr float kEmpty = 0.000001f;

CCSprite* firstSpriteChild(CCNode* node)
{
    CCArray* children = node->getChildren();
    if (!children || children->count() == 0) return nullptr;
    return dynamic_cast<CCSprite*>(children->objectAtIndex(0));
}

// One side near zero is enough, and a negative side counts as empty too.
bool isEmptyBox(const CCRect& box) { return box.size.width < kEmpty || box.size.height < kEmpty; }

} // namespace

PKNodeLayout::PKNodeLayout(CCNode* node)
{
    if (!node) return;
    readFromNode(node);
    if (!isEmptyBox(boundingBox)) return;
    CCSprite* sprite = firstSpriteChild(node);
    if (!sprite) return;
    const CCSize& content = sprite->getContentSize();
    float w = content.width * node->getScaleX();
    float h = content.height * node->getScaleY();
    const CCPoint& anchor = sprite->getAnchorPoint();
    // A node at (100, 50) with scale 0.5 and an 80 by 40 sprite anchored at its middle gives w 40
    // and h 20, so the box starts at (80, 40).
    boundingBox = CCRect(position.x - w * anchor.x, position.y - h * anchor.y, w, h);
    size = CCSize(w, h);
}

void PKNodeLayout::readFromNode(CCNode* node)
{
    if (!node) return;
    position = node->getPosition();
    zOrder = node->getZOrder();
    scaleX = node->getScaleX();
    scaleY = node->getScaleY();
    rotation = node->getRotation();
    tag = node->getTag();
    scale = scaleX;
    boundingBox = node->boundingBox();
    if (isEmptyBox(boundingBox)) {
        // Size is written only in this case; a node with a box of its own leaves it as it was.
        if (CCSprite* sprite = firstSpriteChild(node)) size = sprite->getContentSize();
    }
    this->node = node;
}
