/*
 * Finds the world rectangle a node tree paints by walking it recursively. A call takes the node's
 * own picture, if it is of a drawing type, and, except for an armature, joins it with the boxes of
 * its children; a hidden node ends the walk for its whole subtree.
 */
#include "core/PKDrawnBox.h"

#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/gui/Widget.h"
#include "extensions/CCScale9Sprite.h"
#include "extensions/CCScrollView.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCNode.h"
#include "sprites/CCSprite.h"

#include <algorithm>

using namespace cocos2d;

namespace {

// An empty box means nothing drawn. Without the early returns, joining one at the origin to a box
// spanning 100 to 120 would give 0 to 120.
CCRect boxUnion(const CCRect& a, const CCRect& b)
{
    if (a.size.width <= 0 || a.size.height <= 0) return b;
    if (b.size.width <= 0 || b.size.height <= 0) return a;
    return a.unionWithRect(b);
}

CCRect boxIntersection(const CCRect& a, const CCRect& b)
{
    const float left = std::max(a.getMinX(), b.getMinX());
    const float right = std::min(a.getMaxX(), b.getMaxX());
    const float bottom = std::max(a.getMinY(), b.getMinY());
    const float top = std::min(a.getMaxY(), b.getMaxY());
    if (right <= left || top <= bottom) return CCRectZero;
    return CCRect(left, bottom, right - left, top - bottom);
}

} // namespace

CCRect getDrawnWorldBox(CCNode* node)
{
    if (!node || !node->isVisible()) return CCRectZero;
    const bool armature = dynamic_cast<extension::CCArmature*>(node) != nullptr;
    // A nine-slice picture draws its own quads over its content box.
    const bool draws = armature || dynamic_cast<CCSprite*>(node) || dynamic_cast<CCLabelTTF*>(node)
        || dynamic_cast<extension::CCScale9Sprite*>(node);
    CCRect box;
    // boundingBox is in the parent's space, so the parent's transform takes it to the world; a
    // picture without a parent adds no box of its own.
    if (draws && node->getParent())
        box = CCRectApplyAffineTransform(node->boundingBox(), node->getParent()->nodeToWorldTransform());
    if (armature) return box; // its bones are its children
    // A layout widget draws its picture through children of its own (protected children).
    if (auto* widget = dynamic_cast<extension::Widget*>(node))
        if (CCArray* renderers = widget->getProtectedChildren())
            for (CCObject* child : *renderers) box = boxUnion(box, getDrawnWorldBox(static_cast<CCNode*>(child)));
    // Kept apart from box, because clipping cuts the children and not the node's own picture.
    CCRect inside;
    if (CCArray* children = node->getChildren())
        for (CCObject* child : *children) inside = boxUnion(inside, getDrawnWorldBox(static_cast<CCNode*>(child)));
    // A clipping scroll view shows its content only inside its view.
    if (auto* scroll = dynamic_cast<extension::CCScrollView*>(node); scroll && scroll->isClippingToBounds())
        inside = boxIntersection(inside, scroll->getViewRect());
    return boxUnion(box, inside);
}
