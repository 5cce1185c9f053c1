/*
 * Lays out up to three nodes in one row whose middle lies at the holder's origin. Both factories
 * end in row(); the captioned one first shrinks the caption, then the finished row, to fit the
 * given room.
 */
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
    // Starts half the total width to the left. Widths 60, 30 and 50 with a gap of 8 make 148, so
    // the parts begin at -74, -6 and 24 and end at 74.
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

CCNode* PKPriceFace::createWithCaption(CCNode* caption, CCNode* icon, CCNode* label, float room, float y)
{
    auto widthOf = [](CCNode* part) { return part ? part->getContentSize().width * part->getScaleX() : 0.f; };
    const float gap = caption && (icon || label) ? kCaptionGap : 0.f;
    const float price = widthOf(icon) + widthOf(label);
    if (caption && widthOf(caption) > 0 && room > 0 && widthOf(caption) + gap + price > room) {
        // Caption and number are set at one font size, so their scales compare.
        const float floor = label ? label->getScaleY() : caption->getScaleY();
        const float scale = caption->getScaleX() * std::max(0.f, room - gap - price) / widthOf(caption);
        // The inner min keeps the caption from growing. With a caption of 120 at scale 1, price 80
        // and room 168, the fitting scale is 80 / 120 = 0.67; a floor of 0.8 wins, and the row of
        // 184 then shrinks by 168 / 184.
        caption->setScale(std::max(scale, std::min(floor, caption->getScaleY())));
    }
    CCNode* face = row(caption, icon, label, y);
    const float width = widthOf(caption) + gap + price;
    if (room > 0 && width > room) face->setScale(room / width);
    return face;
}
