#include "ui/store/PKPriceFace.h"

#include <algorithm>

#include "nodes/CCNode.h"

using namespace cocos2d;

namespace {

// The parts side by side, left to right, centred together on the holder's origin.
CCNode* row(CCNode* caption, CCNode* icon, CCNode* label, float y)
{
    CCNode* holder = CCNode::create();
    auto widthOf = [](CCNode* part) { return part ? part->getContentSize().width * part->getScaleX() : 0.f; };
    const float gap = caption && (icon || label) ? PKPriceFace::kCaptionGap : 0.f;
    float x = -(widthOf(caption) + gap + widthOf(icon) + widthOf(label)) / 2;
    for (CCNode* part : {caption, icon, label}) {
        if (!part) continue;
        part->setAnchorPoint(ccp(0, 0.5f));
        part->setPosition(ccp(x, y));
        holder->addChild(part);
        x += widthOf(part) + (part == caption ? gap : 0.f);
    }
    return holder;
}

} // namespace

CCNode* PKPriceFace::create(CCNode* icon, CCNode* label, float y) { return row(nullptr, icon, label, y); }

CCNode* PKPriceFace::createWithCaption(CCNode* caption, CCNode* icon, CCNode* label, float y)
{
    return row(caption, icon, label, y);
}

void PKPriceFace::fitInto(CCNode* face, float room)
{
    float width = 0;
    float left = 0;
    bool first = true;
    for (CCObject* child : *face->getChildren()) {
        auto* part = static_cast<CCNode*>(child);
        const float from = part->getPositionX();
        left = first ? from : std::min(left, from);
        width = std::max(width, from + part->getContentSize().width * part->getScaleX() - left);
        first = false;
    }
    if (room > 0 && width > room) face->setScale(room / width);
}
