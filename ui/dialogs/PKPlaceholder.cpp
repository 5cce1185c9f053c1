/*
 * Swaps a layout's placeholder for a real node, which inherits its tag and so can be looked up the
 * same way.
 */
#include "ui/dialogs/PKPlaceholder.h"

#include "base/ccMacros.h"
#include "nodes/CCNode.h"

using namespace cocos2d;

bool PKPlaceholder::replace(CCNode* content, int tag, CCNode* node, bool takeScale, CCNode* parent)
{
    CCNode* place = content ? content->getChildByTag(tag) : nullptr;
    if (!place || !node) {
        if (!place) CCLOG("layout placeholder %d is missing", tag);
        return false;
    }
    node->setPosition(place->getPosition());
    if (takeScale) {
        node->setScaleX(place->getScaleX());
        node->setScaleY(place->getScaleY());
    }
    // Read before the removal, which may free the placeholder.
    int z = place->getZOrder();
    place->removeFromParent();
    (parent ? parent : content)->addChild(node, z, tag);
    return true;
}
