#include "ui/store/PKPriceFace.h"

#include "nodes/CCNode.h"

using namespace cocos2d;

CCNode* PKPriceFace::create(CCNode* icon, CCNode* label, float y)
{
    CCNode* holder = CCNode::create();
    float width = 0;
    for (CCNode* part : {icon, label}) {
        if (part) width += part->getContentSize().width * part->getScaleX();
    }
    if (icon) {
        icon->setAnchorPoint(ccp(0, 0.5f));
        icon->setPosition(ccp(-width / 2, y));
        holder->addChild(icon);
    }
    if (label) {
        label->setAnchorPoint(ccp(1, 0.5f));
        label->setPosition(ccp(width / 2, y));
        holder->addChild(label);
    }
    return holder;
}
