#include "core/PKLabelFit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "label/CCLabelTTF.h"
#include "nodes/CCNode.h"

using namespace cocos2d;

namespace {

// The ribbon's art (96 high): the band's middle lies 8 above the picture's; the folds
// that hide the tails end 60 in from each side and stay that size when the middle stretches.
constexpr float kRibbonArtHeight = 96.f;
constexpr float kRibbonBandRise = 8.f;
constexpr float kRibbonFold = 60.f;
constexpr float kRibbonBandHeight = 56.f;

} // namespace

void PKLabelFit::fitWidth(CCLabelTTF* label, float width)
{
    if (!label || width <= 0) return;
    const float shown = label->getContentSize().width * std::abs(label->getScaleX());
    if (shown <= width) return;
    const float factor = width / shown;
    label->setScaleX(label->getScaleX() * factor);
    label->setScaleY(label->getScaleY() * factor);
}

void PKLabelFit::fitBox(CCLabelTTF* label, float width, float height)
{
    if (!label || width <= 0 || height <= 0) return;
    const CCSize& size = label->getContentSize();
    const float shownWidth = size.width * std::abs(label->getScaleX());
    const float shownHeight = size.height * std::abs(label->getScaleY());
    const float factor = std::min(width / std::max(shownWidth, 1e-3f), height / std::max(shownHeight, 1e-3f));
    if (factor >= 1.f) return;
    label->setScaleX(label->getScaleX() * factor);
    label->setScaleY(label->getScaleY() * factor);
}

void PKLabelFit::fitBesideIcon(CCLabelTTF* label, float faceWidth, float faceHeight)
{
    if (!label) return;
    const CCPoint& at = label->getPosition();
    fitBox(label, 2 * (faceWidth / 2 - std::abs(at.x)) * kCaptionShare,
           2 * (faceHeight / 2 - std::abs(at.y)) * kCaptionShare);
}

void PKLabelFit::fitToPlace(CCLabelTTF* label, const CCNode* place)
{
    if (!place) return;
    fitWidth(label, place->getContentSize().width * std::abs(place->getScaleX()));
}

void PKLabelFit::fitCaption(CCNode* content, CCNode* node)
{
    auto* label = dynamic_cast<CCLabelTTF*>(node);
    CCArray* children = content ? content->getChildren() : nullptr;
    if (!label || !children || children->count() == 0) return;
    if (std::abs(label->getPositionX()) > 0.5f || std::abs(label->getAnchorPoint().x - 0.5f) > 0.01f) return;
    auto* face = static_cast<CCNode*>(children->objectAtIndex(0));
    if (face == label) return;
    const float width = face->getContentSize().width * std::abs(face->getScaleX()) * kCaptionShare;
    const float height = face->getContentSize().height * std::abs(face->getScaleY()) * kCaptionShare;
    wrapOnTwoLines(label, width, height);
    fitBox(label, width, height);
}

bool PKLabelFit::wrapOnTwoLines(CCLabelTTF* label, float width, float height)
{
    if (!label || width <= 0 || height <= 0 || label->getDimensions().width > 0) return false;
    const std::string text = label->getString();
    const float scale = std::abs(label->getScaleX());
    if (text.find(' ') == std::string::npos || scale <= 0) return false;
    const CCSize line = label->getContentSize();
    if (line.width * scale <= width) return false;
    // No word may be wider than the line: the label would break inside it.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) {
            CCLabelTTF* word = CCLabelTTF::create(text.substr(start, end - start).c_str(), label->getFontName(),
                                                  label->getFontSize());
            if (!word || word->getContentSize().width * scale > width) return false;
        }
        start = end + 1;
    }
    const CCTextAlignment horizontal = label->getHorizontalAlignment();
    const CCVerticalTextAlignment vertical = label->getVerticalAlignment();
    label->setDimensions(CCSize(width / scale, 0));
    label->setHorizontalAlignment(kCCTextAlignmentCenter);
    label->setVerticalAlignment(kCCVerticalTextAlignmentCenter);
    const CCSize wrapped = label->getContentSize();
    if (wrapped.height <= line.height * 2.2f && wrapped.height * std::abs(label->getScaleY()) <= height) return true;
    label->setDimensions(CCSizeZero);
    label->setHorizontalAlignment(horizontal);
    label->setVerticalAlignment(vertical);
    return false;
}

void PKLabelFit::keepWordsWhole(CCLabelTTF* label)
{
    if (!label) return;
    const CCSize box = label->getDimensions();
    if (box.width <= 0) return;
    auto fits = [&] {
        return !label->splitsAWord()
            && (box.height <= 0 || label->getTextSize().height <= label->getDimensions().height);
    };
    if (fits()) return;
    // Grow the box in small steps (the text keeps as large a size as it can), then draw it
    // smaller by as much.
    float grow = 1.f;
    while (!fits() && grow < kMostWordWidening) {
        grow *= 1.05f;
        label->setDimensions(CCSize(box.width * grow, box.height * grow));
    }
    label->setScaleX(label->getScaleX() / grow);
    label->setScaleY(label->getScaleY() / grow);
}

CCRect PKLabelFit::ribbonBand(const CCNode* ribbon)
{
    if (!ribbon) return CCRect();
    const CCSize& size = ribbon->getContentSize();
    const float sx = std::abs(ribbon->getScaleX()), sy = std::abs(ribbon->getScaleY());
    // The art's measures scale with the picture's height (a stretched ribbon keeps its ends).
    const float unit = size.height > 0 ? size.height / kRibbonArtHeight : 1.f;
    const float width = std::max(0.f, size.width - 2 * kRibbonFold * unit) * sx;
    const float height = kRibbonBandHeight * unit * sy;
    const CCPoint& anchor = ribbon->getAnchorPoint();
    const float midX = ribbon->getPositionX() + (0.5f - anchor.x) * size.width * sx;
    const float midY = ribbon->getPositionY() + (0.5f - anchor.y) * size.height * sy + kRibbonBandRise * unit * sy;
    return CCRect(midX - width / 2, midY - height / 2, width, height);
}

void PKLabelFit::fitToRibbon(CCLabelTTF* title, const CCNode* ribbon)
{
    if (!title || !ribbon) return;
    const CCRect band = ribbonBand(ribbon);
    const CCPoint& anchor = title->getAnchorPoint();
    // Tall scripts (Thai, Chinese) run out of the band's height before its width.
    fitBox(title, band.size.width, band.size.height);
    const CCSize& size = title->getContentSize();
    title->setPosition(ccp(band.getMidX() + (anchor.x - 0.5f) * size.width * title->getScaleX(),
                           band.getMidY() + (anchor.y - 0.5f) * size.height * title->getScaleY()));
}
