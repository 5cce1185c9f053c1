#pragma once

// Boxes of what nodes draw, in world space, for the tests that check where things stand on
// the screen (the play screen at each class, the tutorials' guide steps).

#include <algorithm>
#include <cstdio>
#include <string>

#include "cocostudio/armature/CCArmature.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCNode.h"
#include "sprites/CCSprite.h"

namespace nodeboxes {

// A node's content box in world space.
inline cocos2d::CCRect worldBox(cocos2d::CCNode* node)
{
    cocos2d::CCRect box(0, 0, node->getContentSize().width, node->getContentSize().height);
    return cocos2d::CCRectApplyAffineTransform(box, node->nodeToWorldTransform());
}

// The union of two boxes; an empty one counts for nothing.
inline cocos2d::CCRect unite(const cocos2d::CCRect& a, const cocos2d::CCRect& b)
{
    if (a.size.width <= 0 || a.size.height <= 0) return b;
    if (b.size.width <= 0 || b.size.height <= 0) return a;
    return a.unionWithRect(b);
}

// What a node draws, in world space: its visible pictures and texts (an order bubble draws its
// pictures around its position, not in its content box; an armature's box follows its bones).
inline cocos2d::CCRect drawnBox(cocos2d::CCNode* node)
{
    using namespace cocos2d;
    if (!node || !node->isVisible()) return CCRect();
    const bool draws = dynamic_cast<extension::CCArmature*>(node) || dynamic_cast<CCSprite*>(node)
        || dynamic_cast<CCLabelTTF*>(node);
    CCRect box;
    if (draws && node->getParent())
        box = CCRectApplyAffineTransform(node->boundingBox(), node->getParent()->nodeToWorldTransform());
    if (dynamic_cast<extension::CCArmature*>(node)) return box;
    if (CCArray* children = node->getChildren())
        for (CCObject* child : *children) box = unite(box, drawnBox(static_cast<CCNode*>(child)));
    return box;
}

// Whether two boxes share more than a hairline.
inline bool overlaps(const cocos2d::CCRect& a, const cocos2d::CCRect& b, float margin = 0.5f)
{
    return std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX()) > margin
        && std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY()) > margin;
}

// Whether `outer` holds `inner`, give or take `slack` points.
inline bool holds(const cocos2d::CCRect& outer, const cocos2d::CCRect& inner, float slack = 1.f)
{
    return inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack
        && inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

// The text a label lays out, in world space: a boxed label's text is no wider than its lines
// and as high as they are, aligned in the box as the label aligns it.
inline cocos2d::CCRect textBox(cocos2d::CCLabelTTF* label)
{
    using namespace cocos2d;
    const CCSize dims = label->getDimensions();
    CCSize text = label->getContentSize();
    float x = 0, y = 0;
    if (dims.width > 0) {
        CCLabelTTF* line = CCLabelTTF::create(label->getString(), label->getFontName(), label->getFontSize());
        CCLabelTTF* lines = CCLabelTTF::create(label->getString(), label->getFontName(), label->getFontSize(),
                                               CCSize(dims.width, 0), label->getHorizontalAlignment());
        if (!line || !lines) return worldBox(label);
        const CCSize box = label->getContentSize();
        text = CCSize(std::min(line->getContentSize().width, dims.width), lines->getContentSize().height);
        if (label->getHorizontalAlignment() == kCCTextAlignmentCenter)
            x = (box.width - text.width) / 2;
        else if (label->getHorizontalAlignment() == kCCTextAlignmentRight)
            x = box.width - text.width;
        y = box.height - text.height;
        if (label->getVerticalAlignment() == kCCVerticalTextAlignmentCenter)
            y = (box.height - text.height) / 2;
        else if (label->getVerticalAlignment() == kCCVerticalTextAlignmentBottom)
            y = 0;
    }
    return CCRectApplyAffineTransform(CCRect(x, y, text.width, text.height), label->nodeToWorldTransform());
}

inline std::string describe(const cocos2d::CCRect& r)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%.0f, %.0f) %.0fx%.0f", r.origin.x, r.origin.y, r.size.width, r.size.height);
    return text;
}

} // namespace nodeboxes
