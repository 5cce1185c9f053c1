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
// Of the band, a title may use what lies inside its outline (from the band's top edge down).
constexpr float kRibbonOutline = 2.f;
constexpr float kRibbonInnerBottom = 54.f;
// The button pictures (80 or 90 high): an outline, then the face down to a lip along the
// bottom; the ends are rounded.
constexpr float kFaceTop = 0.10f;
constexpr float kFaceLip = 0.18f;
constexpr float kFaceEnds = 0.055f;
// Their outline across the ends, level with the middle of the face: this share of its height.
constexpr float kFaceRim = 0.12f;
// The plain board's frame: outline and orange rim, drawn at this size whatever the board's.
constexpr float kBoardFrame = 15.f;
// setTextInto tries sizes this much smaller each step, down to this share of the size it had
// (setInkInto takes it further when even that does not fit).
constexpr float kTextStep = 0.96f;
constexpr float kLeastTextShare = 0.5f;

} // namespace

CCRect PKLabelFit::inkIn(const CCLabelTTF* label)
{
    if (!label) return CCRectZero;
    auto* node = const_cast<CCLabelTTF*>(label);
    return CCRectApplyAffineTransform(label->getInkBox(), node->nodeToParentTransform());
}

namespace {

CCRect grown(const CCRect& r, float by)
{
    return CCRect(r.origin.x - by, r.origin.y - by, r.size.width + 2 * by, r.size.height + 2 * by);
}

// The room kept beside a text's letters across, for lines `line` high.
float besideLetters(float line) { return 1.f + 0.75f * PKLabelFit::kInkMargin * line; }

} // namespace

namespace {

// A line of the label's letters, as high as it is shown (its parent's space).
float letterLine(CCLabelTTF* label)
{
    const CCRect letters = CCRectApplyAffineTransform(label->getLetterBox(), label->nodeToParentTransform());
    return letters.size.height / std::max(1.f, (float)label->getTextLayout().lines().size());
}

// Its letters with a margin of kInkMargin of a line of them (a caption's across: kCaptionSide),
// its drop shadow with a pixel or two.
CCRect roomAround(CCLabelTTF* label, bool caption)
{
    const CCAffineTransform toParent = label->nodeToParentTransform();
    const CCRect letters = CCRectApplyAffineTransform(label->getLetterBox(), toParent);
    const CCRect ink = CCRectApplyAffineTransform(label->getInkBox(), toParent);
    if (letters.size.height <= 0) return letters;
    const float lines = std::max(1.f, (float)label->getTextLayout().lines().size());
    // (Two points more up and down: a plate's edge is drawn soft over a pixel or two; across,
    // the letters' own side bearings leave some room already.)
    const float line = letters.size.height / lines;
    const float beside = caption ? std::max(besideLetters(line), PKLabelFit::kCaptionSide * line) : besideLetters(line);
    const CCRect a(letters.origin.x - beside, letters.origin.y - (2.f + PKLabelFit::kInkMargin * line),
                   letters.size.width + 2 * beside, letters.size.height + 2 * (2.f + PKLabelFit::kInkMargin * line));
    const CCRect b = grown(ink, 2.f);
    const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
    const float x1 = std::max(a.getMaxX(), b.getMaxX()), y1 = std::max(a.getMaxY(), b.getMaxY());
    return CCRect(x0, y0, x1 - x0, y1 - y0);
}

void inkInto(CCLabelTTF* label, const CCRect& room, float leastScale, bool caption)
{
    if (!label || room.size.width <= 0 || room.size.height <= 0) return;
    CCRect need = roomAround(label, caption);
    if (need.size.width <= 0 || need.size.height <= 0) return;
    // A few rounds: the pixels kept around the letters do not shrink with them.
    for (int round = 0; round < 4; ++round) {
        float factor = std::min(room.size.width / need.size.width, room.size.height / need.size.height);
        if (leastScale > 0 && std::abs(label->getScaleY()) > 0)
            factor = std::max(factor, std::min(1.f, leastScale / std::abs(label->getScaleY())));
        if (factor >= 1.f) break;
        // A hair more than the room asks, so the last round lands inside it.
        factor = std::min(factor, 0.999f);
        label->setScaleX(label->getScaleX() * factor);
        label->setScaleY(label->getScaleY() * factor);
        need = roomAround(label, caption);
    }
    label->setPosition(
        ccpAdd(label->getPosition(), ccp(room.getMidX() - need.getMidX(), room.getMidY() - need.getMidY())));
}

} // namespace

CCRect PKLabelFit::roomFor(CCLabelTTF* label) { return roomAround(label, false); }

CCRect PKLabelFit::captionRoomFor(CCLabelTTF* label) { return roomAround(label, true); }

void PKLabelFit::setInkInto(CCLabelTTF* label, const CCRect& room, float leastScale)
{
    inkInto(label, room, leastScale, false);
}

void PKLabelFit::setCaptionInto(CCLabelTTF* label, const CCRect& room, float leastScale)
{
    inkInto(label, room, leastScale, true);
}

float PKLabelFit::faceWidthFor(CCLabelTTF* caption, const CCSize& face)
{
    if (!caption) return face.width;
    // fitOnFace's room across (the face less its outline) and its box (kCaptionShare of the face).
    const float need = captionRoomFor(caption).size.width + 2 * kFaceRim * face.height;
    const float box = caption->getContentSize().width * std::abs(caption->getScaleX()) / kCaptionShare;
    return std::max(face.width, std::ceil(std::max(need, box)));
}

namespace {

// How far a row's parts reach left and right of its origin (its own space: labels by their
// letters, pictures by their boxes) and the height of its tallest line of letters; false for a
// row without words.
bool rowReach(CCNode* row, float& left, float& right, float& line)
{
    CCArray* parts = row ? row->getChildren() : nullptr;
    if (!parts || parts->count() == 0) return false;
    left = right = line = 0;
    bool any = false;
    for (unsigned int i = 0; i < parts->count(); ++i) {
        auto* part = static_cast<CCNode*>(parts->objectAtIndex(i));
        if (!part->isVisible()) continue;
        CCRect box = part->boundingBox();
        if (auto* label = dynamic_cast<CCLabelTTF*>(part)) {
            box = CCRectApplyAffineTransform(label->getLetterBox(), label->nodeToParentTransform());
            line = std::max(line, letterLine(label));
        }
        left = any ? std::min(left, box.getMinX()) : box.getMinX();
        right = any ? std::max(right, box.getMaxX()) : box.getMaxX();
        any = true;
    }
    return any && line > 0;
}

} // namespace

float PKLabelFit::faceWidthForRow(CCNode* row, const CCSize& face)
{
    float left = 0, right = 0, line = 0;
    if (!rowReach(row, left, right, line)) return face.width;
    // Centred on its origin: the farther side twice, its padding and the face's outline.
    const float reach = std::max(right, -left) + kCaptionSide * line;
    const float need = 2 * reach * std::abs(row->getScaleX()) + 2 * kFaceRim * face.height;
    return std::max(face.width, std::ceil(need));
}

void PKLabelFit::avoidLoneLastWord(CCLabelTTF* label, float widest)
{
    if (!label || !label->getTextLayout().leavesAWordAlone()) return;
    const CCSize box = label->getDimensions();
    if (box.width <= 0) return;
    for (float share : {1.1f, 0.9f, 1.2f, 0.8f, 1.3f, 1.45f, 1.6f}) {
        const float width = box.width * share;
        if (width > widest) continue;
        label->setDimensions(CCSize(width, box.height));
        if (!label->getTextLayout().leavesAWordAlone() && !label->splitsAWord()) return;
    }
    label->setDimensions(box);
}

void PKLabelFit::setTextInto(CCLabelTTF* label, const CCRect& room)
{
    if (!label || room.size.width <= 0 || room.size.height <= 0) return;
    const float largest = std::abs(label->getScaleY());
    if (largest <= 0) return;
    // From its size down, a few percent a step: the first size whose lines fit the room.
    for (float scale = largest; scale >= kLeastTextShare * largest; scale *= kTextStep) {
        // The lines as wide as the room less the room roomFor keeps beside the letters (a line
        // of letters is about a font size and a quarter high).
        const float side = besideLetters(1.25f * label->getFontSize() * scale);
        const float width = std::max(1.f, room.size.width - 2 * side) / scale;
        label->setScale(scale);
        label->setDimensions(CCSize(width, 0));
        keepWordsWhole(label);
        avoidLoneLastWord(label, width);
        const CCRect need = roomFor(label);
        if (need.size.width <= room.size.width && need.size.height <= room.size.height) break;
    }
    setInkInto(label, room);
}

CCRect PKLabelFit::faceRoom(const CCSize& face)
{
    const float left = -face.width / 2 + kFaceEnds * face.width;
    const float bottom = -face.height / 2 + kFaceLip * face.height;
    return CCRect(left, bottom, face.width * (1 - 2 * kFaceEnds), face.height * (1 - kFaceTop - kFaceLip));
}

bool PKLabelFit::isButtonFace(const CCSize& face) { return face.width >= kButtonFaceAspect * face.height; }

CCRect PKLabelFit::captionRoom(const CCSize& face)
{
    const CCRect room = faceRoom(face);
    const float rim = kFaceRim * face.height;
    return CCRect(-face.width / 2 + rim, room.getMinY(), face.width - 2 * rim, room.size.height);
}

CCRect PKLabelFit::boardRoom(const CCSize& board)
{
    return CCRect(-board.width / 2 + kBoardFrame, -board.height / 2 + kBoardFrame, board.width - 2 * kBoardFrame,
                  board.height - 2 * kBoardFrame);
}

void PKLabelFit::setTitleOnBoard(CCLabelTTF* title, const CCSize& board, float width)
{
    if (!title) return;
    fitWidth(title, width);
    const CCRect paper = boardRoom(board);
    // A band at the top of the paper as high as the title needs.
    const float high = roomFor(title).size.height;
    setInkInto(title, CCRect(-width / 2, paper.getMaxY() - high, width, high));
}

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
    const float x = label->getPositionX();
    const CCSize shown(faceWidth, faceHeight);
    // Its own part of the face across, the face above the lip up and down: on a button's face
    // up to its outline (the padding beside the letters keeps them off it), on another
    // kCaptionShare of that part.
    if (isButtonFace(shown)) {
        const CCRect face = captionRoom(shown);
        const float half = face.getMaxX() - std::abs(x);
        setCaptionInto(label, CCRect(x - half, face.getMinY(), 2 * half, face.size.height));
        return;
    }
    const CCRect face = faceRoom(shown);
    const float half = std::min((faceWidth / 2 - std::abs(x)) * kCaptionShare, face.getMaxX() - std::abs(x));
    setInkInto(label, CCRect(x - half, face.getMinY(), 2 * half, face.size.height));
}

void PKLabelFit::fitToPlace(CCLabelTTF* label, const CCNode* place)
{
    if (!place) return;
    fitWidth(label, place->getContentSize().width * std::abs(place->getScaleX()));
}

namespace {

// A row of pictures and labels centred on a face (room: what captionRoom gives, the row's
// parent's space) keeps kCaptionSide of its letters' height beside its ends, shrunk as one.
void fitRowOnFace(CCNode* row, const CCRect& room)
{
    float left = 0, right = 0, line = 0;
    // Only rows with words on them, spread on both sides of their place.
    if (!rowReach(row, left, right, line) || left >= 0 || right <= 0) return;
    const float pad = PKLabelFit::kCaptionSide * line;
    const float scale = std::abs(row->getScaleX());
    const float x = row->getPositionX();
    const float factor = std::min(
        {1.f, (room.getMaxX() - x) / (scale * (right + pad)), (x - room.getMinX()) / (scale * (pad - left))});
    if (factor >= 1.f || factor <= 0.f) return;
    row->setScaleX(row->getScaleX() * factor);
    row->setScaleY(row->getScaleY() * factor);
}

} // namespace

void PKLabelFit::fitCaption(CCNode* content, CCNode* node)
{
    CCArray* children = content ? content->getChildren() : nullptr;
    if (!node || !children || children->count() == 0) return;
    auto* face = static_cast<CCNode*>(children->objectAtIndex(0));
    if (face == node) return;
    const CCSize shown(face->getContentSize().width * std::abs(face->getScaleX()),
                       face->getContentSize().height * std::abs(face->getScaleY()));
    const CCRect box = face->boundingBox();
    const CCPoint centre(box.getMidX(), box.getMidY());
    if (std::abs(node->getPositionX()) > kCentredSlack) return;
    auto* label = dynamic_cast<CCLabelTTF*>(node);
    if (!label) {
        if (!isButtonFace(shown)) return;
        CCRect room = captionRoom(shown);
        room.origin = ccpAdd(room.origin, centre);
        fitRowOnFace(node, room);
        return;
    }
    if (std::abs(label->getAnchorPoint().x - 0.5f) > 0.01f) return;
    fitOnFace(label, shown, centre, true);
}

void PKLabelFit::fitOnFace(CCLabelTTF* label, const CCSize& shown, const CCPoint& centre, bool wrap)
{
    if (!label) return;
    const float box = shown.width * kCaptionShare;
    const float height = shown.height * kCaptionShare;
    const float scale = std::abs(label->getScaleY());
    if (!isButtonFace(shown)) {
        // A round or tall face (a badge, a bookmark): as large as it holds, clear of its outline.
        CCRect room = faceRoom(shown);
        room.origin = ccpAdd(room.origin, centre);
        const bool twoLines = wrap && wrapOnTwoLines(label, box, height);
        fitBox(label, box, height);
        setInkInto(label, room, twoLines ? std::min(scale, std::abs(label->getScaleY())) : 0.f);
        return;
    }
    // On the face above the lip, clear of its outline, its letters padded across.
    CCRect room = captionRoom(shown);
    room.origin = ccpAdd(room.origin, centre);
    const float width = std::min(box, room.size.width - 2 * kCaptionSide * letterLine(label));
    // A caption of two lines keeps the size it reads at; one whose longest word needs a little
    // more than the room between the paddings goes on two lines all the same, a little smaller.
    const bool twoLines = wrap && wrapOnTwoLines(label, width, height);
    if (wrap && !twoLines && width < box) wrapOnTwoLines(label, box, height);
    fitBox(label, box, height);
    setCaptionInto(label, room, twoLines ? std::min(scale, std::abs(label->getScaleY())) : 0.f);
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
        // Steps at which the layout already tells a word is still cut need no layout of their
        // own (a long name or message would be laid out again at every one); the last step is
        // laid out all the same, the label keeps it.
        while (grow < kMostWordWidening && label->getTextLayout().splitsWordsAt(box.width * grow)) grow *= 1.05f;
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
    // Tall scripts (Thai, Chinese) run out of the band's height before its width.
    fitBox(title, band.size.width, band.size.height);
    // The text itself, shadow and all, inside the band's outline.
    const float unit = band.size.height / kRibbonBandHeight;
    setInkInto(title,
               CCRect(band.getMinX(), band.getMaxY() - kRibbonInnerBottom * unit, band.size.width,
                      (kRibbonInnerBottom - kRibbonOutline) * unit));
}
