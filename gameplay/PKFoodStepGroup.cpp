/*
 * Lays out one recipe step as inputs, arrow, ware, equal sign and result. StepBox turns the box
 * size into shared column measures, init places the fixed parts with it, and arrangeInputs fits
 * one to three input icons into the first column. That function classifies icons by proportion,
 * picks an arrangement, and lets a helper compute positions and scales, which it returns in the
 * caller's order. The helpers are pure arithmetic on sizes and divide by them, so init checks that
 * the icons are measurable first.
 */
#include "gameplay/PKFoodStepGroup.h"
#include "base/CCLogPriority.h"

#include <algorithm>
#include <array>

#include "base/ccMacros.h"
#include "data/PKRecipeStep.h"
#include "gameplay/PKReachableItem.h"
#include "gameplay/PKRecipeIcon.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;

namespace {

// The box's columns: inputs, arrow, ware, equal sign, result.
struct StepBox {
    // Members initialise in declaration order, so column must stay declared before iconLimit, and
    // inner before middleY. A 320 x 120 box gives column 100, iconLimit 70, inner 100 and middleY
    // 60; the examples below use this box.
    explicit StepBox(const CCSize& size) :
        width(size.width), height(size.height), column((size.width - 20.f) / 3.f), iconLimit(column - 30.f),
        inner(size.height - 20.f), middleY(inner / 2.f + 10.f)
    {
    }
    float width;
    float height;
    float column;    // k
    float iconLimit; // m: the widest an icon may be
    float inner;     // h: the height between the 10-point margins
    float middleY;
    float left = 25.f; // x0: the input column's left edge
    float top() const { return height - 10.f; }
    // Halves are column centres and whole numbers the borders between columns: 0.5 is 60 (inputs),
    // 1 is 110 (arrow), 1.5 is 160 (ware), 2 is 210 (equal sign), 2.5 is 260 (result).
    float columnX(float n) const { return n * column + 10.f; } // centre of half-column n
};

using Placement = PKFoodStepGroup::Placement;

// One common scale, the icons touching and the spare height split above and below. Two 100 x 50
// icons get scale 0.7 from the width and a gap of 15, so their centres lie at y 77.5 and 42.5.
void stacked(const StepBox& box, const CCSize& a, const CCSize& b, Placement& pa, Placement& pb)
{
    float s = std::min(box.iconLimit / std::max(a.width, b.width), box.inner / (a.height + b.height));
    float gap = s == 0.f ? 0.f : (box.inner - (a.height + b.height) * s) / 2.f;
    pa = {ccp(box.columnX(0.5f), box.top() - a.height * s / 2.f - gap), s};
    pb = {ccp(box.columnX(0.5f), 10.f + b.height * s / 2.f + gap), s};
}

// The same idea turned sideways: two 40 x 100 icons get scale 0.875, fill the 70-point width and
// sit at x 42.5 and 77.5.
void sideBySide(const StepBox& box, const CCSize& a, const CCSize& b, Placement& pa, Placement& pb)
{
    float s = std::min(box.iconLimit / (a.width + b.width), box.inner / std::max(a.height, b.height));
    float gap = s == 0.f ? 0.f : (box.iconLimit - (a.width + b.width) * s) / 2.f;
    pa = {ccp(box.left + a.width * s / 2.f + gap, box.middleY), s};
    pb = {ccp(box.left + box.iconLimit - b.width * s / 2.f - gap, box.middleY), s};
}

// Puts t centred above p and q, all at one scale, except that t may grow when the width is the
// limit and height is left over.
void oneOverPair(const StepBox& box, const CCSize& t, const CCSize& p, const CCSize& q, Placement& pt, Placement& pp,
                 Placement& pq)
{
    const float m = box.iconLimit;
    float r = std::max(t.width, p.width + q.width);
    float rowH = std::max(p.height, q.height);
    float byWidth = m / r;
    float s = std::min(byWidth, box.inner / (t.height + rowH));
    float topScale = s;
    float topY;
    float rowY;
    float gap;
    if (byWidth <= box.inner / (t.height + rowH)) {
        float spare = box.inner - (t.height + rowH) * s;
        cocos2d::CCLogInfo("lessHeight=%f", spare);
        if (spare >= 25.f) {
            float scaledW = t.width * s;
            float scaledH = t.height * s;
            // Growth stops at the column width, 25 extra points of height or 30 percent. Since at
            // least 25 points are spare, the remainder cannot go negative. With three 50 x 50
            // icons s is 0.7 and 30 points are spare; t grows by 1.3 to 0.91, leaving 19.5 to
            // split above and below.
            topScale *= std::min({m / scaledW, (scaledH + 25.f) / scaledH, 1.3f});
            spare = box.inner - t.height * topScale - rowH * s;
        }
        topY = box.top() - t.height * topScale / 2.f - spare / 2.f;
        rowY = 10.f + rowH * s / 2.f + spare / 2.f;
        gap = (m - (p.width + q.width) * s) / 2.f;
    } else {
        // Height is the limit here, so both rows fill it exactly and no vertical gap is needed.
        // The pair lines up with the outer edges of the wider row.
        topY = box.top() - t.height * s / 2.f;
        rowY = 10.f + rowH * s / 2.f;
        gap = (m - r * s) / 2.f;
    }
    pt = {ccp(box.left + m / 2.f, topY), topScale};
    pp = {ccp(box.left + p.width * s / 2.f + gap, rowY), s};
    pq = {ccp(box.left + m - q.width * s / 2.f - gap, rowY), s};
}

void stack(const StepBox& box, const CCSize& a, const CCSize& b, const CCSize& c, Placement& pa, Placement& pb,
           Placement& pc)
{
    // The height alone sets the scale, so the three icons touch and fill it; the 20-point shifts
    // make a staircase from upper left to lower right.
    float s = box.inner / (a.height + b.height + c.height);
    float x = box.columnX(0.5f);
    pa = {ccp(x - 20.f, box.top() - a.height * s / 2.f), s};
    pb = {ccp(x, box.top() - a.height * s - b.height * s / 2.f), s};
    pc = {ccp(x + 20.f, 10.f + c.height * s / 2.f), s};
}

// Puts l at the left and p above q at the right, at one scale. The pair's column is as wide as its
// wider icon.
void oneBesidePair(const StepBox& box, const CCSize& l, const CCSize& p, const CCSize& q, Placement& pl, Placement& pp,
                   Placement& pq)
{
    const float m = box.iconLimit;
    float colW = std::max(p.width, q.width);
    float tallest = std::max(l.height, p.height + q.height);
    float byWidth = m / (l.width + colW);
    float s = std::min(byWidth, box.inner / tallest);
    float colX = box.left + m - colW * s / 2.f;
    float offset;
    if (byWidth <= box.inner / tallest) {
        pl = {ccp(box.left + l.width * s / 2.f, 10.f + box.inner / 2.f), s};
        // Measured against the tallest side, so a taller l has the pair's outer edges level with
        // its own. For l of 40 x 100 and two 60 x 40 icons, s is 0.7 and offset 15; l and the pair
        // both span y 25 to 95.
        offset = (box.inner - tallest * s) / 2.f;
    } else {
        // The height is the limit, so the spare width is split left and right; l stands on the
        // bottom margin and the pair is centred vertically.
        float spare = (m - (l.width + colW) * s) / 2.f;
        pl = {ccp(box.left + l.width * s / 2.f + spare, 10.f + l.height * s / 2.f), s};
        colX -= spare;
        offset = (box.inner - (p.height + q.height) * s) / 2.f;
    }
    pp = {ccp(colX, box.top() - p.height * s / 2.f - offset), s};
    pq = {ccp(colX, 10.f + q.height * s / 2.f + offset), s};
}

void row(const StepBox& box, const CCSize& a, const CCSize& b, const CCSize& c, Placement& pa, Placement& pb,
         Placement& pc)
{
    // The width alone sets the scale: three icons 30 wide get 70 / 90 and fill the column edge to
    // edge.
    float s = box.iconLimit / (a.width + b.width + c.width);
    float y = 10.f + box.inner / 2.f;
    pa = {ccp(box.left + a.width * s / 2.f, y), s};
    pb = {ccp(box.left + a.width * s + b.width * s / 2.f, y), s};
    pc = {ccp(box.left + box.iconLimit - c.width * s / 2.f, y), s};
}

enum class Arrangement { kOverPair, kStack, kBesidePair, kRow };

} // namespace

PKFoodStepGroup::Shape PKFoodStepGroup::shapeOf(const CCSize& iconSize)
{
    // Avoids dividing by zero. The thresholds themselves count as square: 150 x 100 gives exactly
    // 1.5 and is not wide.
    if (iconSize.height <= 0.f) return kSquare;
    float ratio = iconSize.width / iconSize.height;
    if (ratio > kWideThreshold) return kWide;
    if (ratio < kTallThreshold) return kTall;
    return kSquare;
}

std::vector<Placement> PKFoodStepGroup::arrangeInputs(const std::vector<CCSize>& sizes, const CCSize& boxSize)
{
    const StepBox box(boxSize);
    // Indexed like sizes, whatever order the helpers work in. Widths and heights must be positive
    // because the scales divide by them.
    std::vector<Placement> out(sizes.size());
    if (sizes.size() == 1) {
        const CCSize& a = sizes[0];
        float s = std::min(box.iconLimit / a.width, box.inner / a.height);
        out[0] = {ccp(box.columnX(0.5f), box.middleY), s};
        return out;
    }
    if (sizes.size() == 2) {
        Shape a = shapeOf(sizes[0]);
        Shape b = shapeOf(sizes[1]);
        // Two tall icons, or a tall and a square one, go side by side; the other pairs are
        // stacked.
        if (a == kWide || b == kWide || (a == kSquare && b == kSquare))
            stacked(box, sizes[0], sizes[1], out[0], out[1]);
        else
            sideBySide(box, sizes[0], sizes[1], out[0], out[1]);
        return out;
    }
    if (sizes.size() != 3) return {};

    // Indexed by Shape, so its values must stay 0 to 2.
    std::array<int, 3> count {};
    for (const CCSize& size : sizes) ++count[shapeOf(size)];
    // Which arrangement the shapes ask for, and which shape leads it (-1: keep the order).
    Arrangement arrangement = Arrangement::kOverPair;
    int lead = -1;
    const int wide = count[kWide], square = count[kSquare], tall = count[kTall];
    if (wide == 3 || (wide == 2 && square == 1)) {
        arrangement = Arrangement::kStack;
    } else if (tall == 3) {
        arrangement = Arrangement::kRow;
    } else if ((wide == 2 && tall == 1) || (square == 2 && tall == 1)) {
        arrangement = Arrangement::kBesidePair;
        lead = kTall;
    } else if (wide == 1) {
        lead = kWide; // with one square and one tall, two squares or two talls
    } else if (square == 1 && tall == 2) {
        lead = kSquare;
    } // three squares: in their order

    std::array<size_t, 3> order {0, 1, 2};
    if (lead >= 0) {
        auto first = std::find_if(order.begin(), order.end(), [&](size_t i) { return shapeOf(sizes[i]) == lead; });
        // Brings the leading icon to the front and keeps the others in order: with shapes square,
        // tall, square and a tall lead, the order becomes 1, 0, 2. The search cannot fail, because
        // a lead is chosen when its count is at least one.
        std::rotate(order.begin(), first, first + 1);
    }
    const CCSize& a = sizes[order[0]];
    const CCSize& b = sizes[order[1]];
    const CCSize& c = sizes[order[2]];
    // Goes through the same order as the sizes, so each result lands at its icon's original index.
    Placement& pa = out[order[0]];
    Placement& pb = out[order[1]];
    Placement& pc = out[order[2]];
    switch (arrangement) {
    case Arrangement::kOverPair: oneOverPair(box, a, b, c, pa, pb, pc); break;
    case Arrangement::kStack: stack(box, a, b, c, pa, pb, pc); break;
    case Arrangement::kBesidePair: oneBesidePair(box, a, b, c, pa, pb, pc); break;
    case Arrangement::kRow: row(box, a, b, c, pa, pb, pc); break;
    }
    return out;
}

CCNode* PKFoodStepGroup::createItemIcon(int id) { return PKRecipeIcon::createItemIcon(id); }

PKFoodStepGroup* PKFoodStepGroup::create(const PKRecipeStep& step, const CCSize& size, bool withBoard)
{
    auto* group = new PKFoodStepGroup();
    if (!group->init(step, size, withBoard)) {
        // Deleting directly is right here: the group is not yet autoreleased and nobody else holds
        // it.
        delete group;
        return nullptr;
    }
    group->autorelease();
    return group;
}

namespace {

void addFrame(CCNode* parent, const char* frame, const CCPoint& at)
{
    if (CCSprite* sprite = CCSprite::createWithSpriteFrameName(frame)) {
        sprite->setPosition(at);
        parent->addChild(sprite);
    }
}

// An icon fitted into a w x h box at a point.
void addFitted(CCNode* parent, CCNode* icon, float w, float h, const CCPoint& at)
{
    if (!icon) return;
    CCSize size = icon->getContentSize();
    // The smaller ratio keeps the proportions; an icon without a size keeps its own scale.
    if (size.width > 0.f && size.height > 0.f) icon->setScale(std::min(w / size.width, h / size.height));
    icon->setPosition(at);
    parent->addChild(icon);
}

} // namespace

bool PKFoodStepGroup::init(const PKRecipeStep& step, const CCSize& size, bool withBoard)
{
    if (!CCNode::init()) return false;
    setContentSize(size);
    const StepBox box(size);
    const CCPoint resultAt = ccp(box.columnX(2.5f), box.middleY);
    if (withBoard) {
        // The board picture is the play screen's; on a smaller step it shrinks to the box.
        if (CCSprite* board = CCSprite::createWithSpriteFrameName("tip_board.png")) {
            const CCSize& own = board->getContentSize();
            if (own.width > 0.f && own.height > 0.f)
                board->setScale(std::min({1.f, box.column / own.width, box.height / own.height}));
            board->setPosition(resultAt);
            addChild(board);
        }
    }
    // Added after the board so that the result is drawn on top of it.
    addFitted(this, createItemIcon(step.foodId), box.iconLimit, box.inner, resultAt);
    // Without a ware the step is just its result, with no equation around it.
    if (step.cookingWareType == 0) return true;

    std::vector<CCNode*> inputs;
    std::vector<CCSize> sizes;
    for (PKReachableItem* input : step.getInputs()) {
        CCNode* icon = createItemIcon(input->getItemId());
        // Skipped before either push, so inputs and sizes keep matching indices.
        if (!icon) continue;
        inputs.push_back(icon);
        sizes.push_back(icon->getContentSize());
    }
    // One icon without a size drops all inputs, as arrangeInputs would divide by zero; the rest of
    // the equation is still drawn.
    bool measurable
        = std::all_of(sizes.begin(), sizes.end(), [](const CCSize& s) { return s.width > 0 && s.height > 0; });
    if (measurable) {
        std::vector<Placement> placements = arrangeInputs(sizes, size);
        // Runs over the placements, not the inputs: with more than three icons the list is empty
        // and no input is added.
        for (size_t i = 0; i < placements.size(); ++i) {
            inputs[i]->setScale(placements[i].scale);
            inputs[i]->setPosition(placements[i].position);
            addChild(inputs[i]);
        }
    }
    addFrame(this, "arrow.png", ccp(box.columnX(1.f), box.middleY));
    addFitted(this, createItemIcon(PKRecipeIcon::wareIconId(step.cookingWareType)), box.iconLimit, box.inner,
              ccp(box.columnX(1.5f), box.middleY));
    addFrame(this, "equal.png", ccp(box.columnX(2.f), box.middleY));
    return true;
}
