/*
 * Works out the box and centre of a node in world space, so that a guide step can point at a
 * button or a card.
 */
#include "data/PKGuideTarget.h"

#include "base/CCAffineTransform.h"
#include "core/PKDisplayNode.h"
#include "nodes/CCNode.h"

using namespace cocos2d;

PKGuideTarget PKGuideTarget::overNode(CCNode* node)
{
    PKGuideTarget target;
    target.itemKind = 2;
    target.keyName = "prop";
    if (!node) return target;
    // Buttons and other display nodes draw centred on their origin (and are hit there).
    CCRect local;
    if (auto* display = dynamic_cast<PKDisplayNode*>(node)) {
        CCSize size = display->getDisplaySize();
        local = CCRect(-size.width / 2, -size.height / 2, size.width, size.height);
    } else {
        const CCSize& size = node->getContentSize();
        local = CCRect(0, 0, size.width, size.height);
    }
    // The local box passes through the transforms of the node and its ancestors; for a rotated
    // node the result is the upright rectangle that encloses it.
    target.touchRect = CCRectApplyAffineTransform(local, node->nodeToWorldTransform());
    target.position = ccp(target.touchRect.getMidX(), target.touchRect.getMidY());
    return target;
}
