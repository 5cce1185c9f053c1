#include "core/PKLabelFit.h"

#include <cmath>

#include "label/CCLabelTTF.h"
#include "nodes/CCNode.h"

using namespace cocos2d;

void PKLabelFit::fitWidth(CCLabelTTF* label, float width)
{
    if (!label || width <= 0) return;
    const float shown = label->getContentSize().width * std::abs(label->getScaleX());
    if (shown <= width) return;
    const float factor = width / shown;
    label->setScaleX(label->getScaleX() * factor);
    label->setScaleY(label->getScaleY() * factor);
}

void PKLabelFit::fitCaption(CCNode* content, CCNode* node)
{
    auto* label = dynamic_cast<CCLabelTTF*>(node);
    CCArray* children = content ? content->getChildren() : nullptr;
    if (!label || !children || children->count() == 0) return;
    if (std::abs(label->getPositionX()) > 0.5f || std::abs(label->getAnchorPoint().x - 0.5f) > 0.01f) return;
    auto* face = static_cast<CCNode*>(children->objectAtIndex(0));
    if (face == label) return;
    fitWidth(label, face->getContentSize().width * std::abs(face->getScaleX()) * kCaptionShare);
}
