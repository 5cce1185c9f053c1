#include "core/PKLabelFit.h"

#include <algorithm>
#include <cmath>
#include <string>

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
