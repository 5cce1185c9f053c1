#include "ui/level/PKNewBadge.h"

#include <algorithm>

#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "extensions/CCScale9Sprite.h"
#include "label/CCLabelTTF.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {
// The book is drawn at three quarters on the smallest class: this keeps an x-height of about
// 9.8 px there.
constexpr float kNewBadgeTextScale = 0.7f;
// The plate's outline, beyond the word's own margins (its shadow's included).
constexpr float kNewBadgeRimX = 6.f;
constexpr float kNewBadgeRimY = 2.f;
constexpr float kNewBadgeTurn = 8.f;
// The plate's two round corners take two thirds of its height.
constexpr float kCornersShare = 2.f / 3.f;
} // namespace

CCNode* PKNewBadge::create(bool flat)
{
    CCScale9Sprite* plate = CCScale9Sprite::createWithSpriteFrameName("newBadge.png");
    if (!plate) return nullptr;
    CCLabelTTF* word = PKLabelFactory::createHighlightLabel(getLocalizedString("New"), 34);
    word->setScale(kNewBadgeTextScale);
    // As large as the word's letters and shadow need, inside the plate's outline.
    const CCSize text = PKLabelFit::roomFor(word).size;
    const CCSize art = plate->getOriginalSize();
    const CCSize size(std::max(art.width, text.width + 2 * kNewBadgeRimX),
                      std::max(art.height * (flat ? kCornersShare : 0.8f), text.height + 2 * kNewBadgeRimY));
    plate->setPreferredSize(size);
    CCNode* badge = CCNode::create();
    badge->setContentSize(size);
    badge->setAnchorPoint(ccp(0.5f, 0.5f));
    plate->setPosition(ccp(size.width / 2, size.height / 2));
    PKLabelFit::setInkInto(word, CCRect(0, 0, size.width, size.height));
    badge->addChild(plate, 0);
    badge->addChild(word, 1);
    if (!flat) badge->setRotation(-kNewBadgeTurn);
    return badge;
}
