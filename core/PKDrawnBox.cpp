#include "core/PKDrawnBox.h"

#include "cocostudio/armature/CCArmature.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCNode.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;

namespace {

CCRect boxUnion(const CCRect& a, const CCRect& b)
{
    if (a.size.width <= 0 || a.size.height <= 0) return b;
    if (b.size.width <= 0 || b.size.height <= 0) return a;
    return a.unionWithRect(b);
}

} // namespace

CCRect getDrawnWorldBox(CCNode* node)
{
    if (!node || !node->isVisible()) return CCRectZero;
    const bool armature = dynamic_cast<extension::CCArmature*>(node) != nullptr;
    const bool draws = armature || dynamic_cast<CCSprite*>(node) || dynamic_cast<CCLabelTTF*>(node);
    CCRect box;
    if (draws && node->getParent())
        box = CCRectApplyAffineTransform(node->boundingBox(), node->getParent()->nodeToWorldTransform());
    if (armature) return box; // its bones are its children
    if (CCArray* children = node->getChildren())
        for (CCObject* child : *children) box = boxUnion(box, getDrawnWorldBox(static_cast<CCNode*>(child)));
    return box;
}
