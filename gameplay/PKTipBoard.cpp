/*
 * Draws a dish's recipe as rows of icons, using places measured once from a layout node.
 * initWithLayout() turns the layout's tagged children into slots, row templates and a common box
 * around those slots. setDish() then rebuilds the children for a new key through buildDish() and
 * fades the board in. buildDish() makes one node per drawable step under m_steps and afterwards
 * places the nodes, either stacked and scaled to the row area or side by side when the layout
 * gives no usable area.
 */
#include "gameplay/PKTipBoard.h"

#include <algorithm>
#include <vector>

#include "actions/CCActionInterval.h"
#include "data/PKFoodManager.h"
#include "data/PKRecipeStep.h"
#include "gameplay/PKFood.h"
#include "gameplay/PKReachableItem.h"
#include "gameplay/PKRecipeIcon.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;

namespace {

// A placeholder's place, with the size of its first child scaled by the placeholder.
PKTipBoard::Slot slotOf(CCNode* node)
{
    // A missing node or one without children yields a zero size, which later code reads as an
    // unusable slot. A child of 100 x 80 under a placeholder scaled 0.5 gives 50 x 40.
    PKTipBoard::Slot slot;
    if (!node) return slot;
    slot.position = node->getPosition();
    CCArray* children = node->getChildren();
    if (children && children->count() > 0) {
        CCSize size = static_cast<CCNode*>(children->objectAtIndex(0))->getContentSize();
        slot.size = CCSize(size.width * node->getScaleX(), size.height * node->getScaleY());
    }
    return slot;
}

void addFittedIcon(CCNode* parent, CCNode* icon, const PKTipBoard::Slot& slot, int z)
{
    if (!icon) return;
    // The smaller ratio wins, so the icon keeps its proportions and stays inside the slot: 100 x
    // 50 in a 60 x 60 slot scales by 0.6 to 60 x 30. An icon without a size keeps its own scale,
    // which avoids a division by zero.
    CCSize size = icon->getContentSize();
    if (size.width > 0.f && size.height > 0.f)
        icon->setScale(std::min(slot.size.width / size.width, slot.size.height / size.height));
    icon->setPosition(slot.position);
    parent->addChild(icon, z);
}

void addScaledFrame(CCNode* parent, const char* frame, const CCPoint& at, float scale)
{
    if (CCSprite* sprite = CCSprite::createWithSpriteFrameName(frame)) {
        sprite->setPosition(at);
        sprite->setScale(scale);
        parent->addChild(sprite);
    }
}

} // namespace

// The caller has to retain the board or add it to a parent, or the autorelease pool frees it.
PKTipBoard* PKTipBoard::create(CCNode* layout)
{
    auto* board = new PKTipBoard();
    if (!board->initWithLayout(layout)) {
        delete board;
        return nullptr;
    }
    board->autorelease();
    return board;
}

CCNode* PKTipBoard::createItemIcon(int id) { return PKRecipeIcon::createItemIcon(id); }

bool PKTipBoard::initWithLayout(CCNode* layout)
{
    if (!layout || !CCNodeRGBA::init()) return false;
    // Without cascading, the fade in setDish() would not reach the icons, which are children; the
    // step holder and the rows switch it on for the same reason.
    setCascadeOpacityEnabled(true);
    CCNode* dish = layout->getChildByTag(kTagDish);
    m_dish = slotOf(dish);
    m_dishZ = dish ? dish->getZOrder() : 0;
    m_lineStart.readFromNode(layout->getChildByTag(kTagLineStart));
    m_lineEnd.readFromNode(layout->getChildByTag(kTagLineEnd));
    // The two sample lines give the distance between side-by-side steps and how a line's height
    // and scale change along it. With x 100 and 220 and y 50 and 44, the spacing is 120 and the
    // slope -0.05. Equal x values leave the slopes at 0 instead of dividing by zero.
    m_stepSpacing = m_lineEnd.position.x - m_lineStart.position.x;
    if (m_stepSpacing != 0.f) {
        m_lineSlope = (m_lineEnd.position.y - m_lineStart.position.y) / m_stepSpacing;
        m_lineScaleSlope = (m_lineEnd.scaleY - m_lineStart.scaleY) / m_stepSpacing;
    }
    if (CCNode* area = layout->getChildByTag(kTagRowArea)) {
        m_rowArea = slotOf(area);
        m_hasRowArea = m_rowArea.size.width > 0.f;
    }
    const int rows[3] = {kTagRowOne, kTagRowTwo, kTagRowThree};
    for (int n = 1; n <= 3; ++n)
        readRowTemplate(layout->getChildByTag(rows[n - 1]), rows[n - 1] + 1, n, m_rows[static_cast<size_t>(n - 1)]);
    // The box every row template's slots fit in, for laying the steps out as rows.
    float left = 0.f, right = 0.f, high = 0.f, low = 0.f;
    // Tells the first usable slot from later ones, so the box starts at that slot and not at the
    // initial zeros. Without a usable slot the box stays 0 wide and buildDish() lays the steps
    // side by side.
    bool any = false;
    auto take = [&](const Slot& slot) {
        if (slot.size.width <= 0.f || slot.size.height <= 0.f) return;
        const float l = slot.position.x - slot.size.width / 2, r = slot.position.x + slot.size.width / 2;
        const float h = slot.position.y + slot.size.height / 2, b = slot.position.y - slot.size.height / 2;
        left = any ? std::min(left, l) : l;
        right = any ? std::max(right, r) : r;
        high = any ? std::max(high, h) : h;
        low = any ? std::min(low, b) : b;
        any = true;
    };
    for (const RowTemplate& row : m_rows) {
        for (const Slot& input : row.inputs) take(input);
        take(row.ware);
        take(row.result);
    }
    m_rowWidth = right - left;
    m_rowHeight = high - low;
    m_rowCentreX = (left + right) / 2;
    m_rowMiddle = (high + low) / 2;
    return true;
}

// Child tags run on from firstTag in a fixed order: inputs, arrow, ware, equal sign, result. For
// two inputs under 33200 that is 33201 and 33202, then 33203, 33204, 33205 and 33206. A layout
// that changes this order breaks the reading.
void PKTipBoard::readRowTemplate(CCNode* row, int firstTag, int inputs, RowTemplate& out)
{
    out = RowTemplate();
    if (!row) {
        CCLOG("PKTipBoard: no row template for %d inputs", inputs);
        return;
    }
    out.origin = row->getPosition();
    for (int i = 0; i < inputs; ++i) out.inputs.push_back(slotOf(row->getChildByTag(firstTag + i)));
    if (CCNode* arrow = row->getChildByTag(firstTag + inputs)) {
        out.arrow = arrow->getPosition();
        out.arrowScale = arrow->getScale();
    }
    out.ware = slotOf(row->getChildByTag(firstTag + inputs + 1));
    if (CCNode* equal = row->getChildByTag(firstTag + inputs + 2)) {
        out.equal = equal->getPosition();
        out.equalScale = equal->getScale();
    }
    out.result = slotOf(row->getChildByTag(firstTag + inputs + 3));
}

void PKTipBoard::setDish(const char* foodKey)
{
    if (!foodKey || !*foodKey) {
        // Removing the children also releases the step holder, so m_steps must not keep pointing
        // at it. Clearing the key lets the same dish be built again later.
        removeAllChildren();
        m_steps = nullptr;
        m_currentDish.clear();
        return;
    }
    if (m_currentDish == foodKey) return;
    m_currentDish = foodKey;
    buildDish();
    // A fade still running from the previous dish is stopped before the new one starts from 0. The
    // build comes first, so the opacity set here reaches the new icons too.
    stopAllActions();
    setOpacity(0);
    runAction(CCFadeIn::create(kFadeInSeconds));
}

void PKTipBoard::buildDish()
{
    removeAllChildren();
    m_steps = CCNodeRGBA::create();
    m_steps->setCascadeOpacityEnabled(true);
    addChild(m_steps, m_dishZ);

    const PKRecipeStepList* steps = PKFoodManager::getInstance()->getRecipeStepsByKey(m_currentDish);
    std::vector<CCNode*> rows;
    const size_t stepCount = steps ? steps->size() : 0;
    for (size_t number = 0; number < stepCount; ++number) {
        const PKRecipeStep* step = &(*steps)[number];
        // A step without a ware (a material served as it is) takes no room.
        if (step->cookingWareType == 0) continue;
        size_t inputCount = step->getInputs().size();
        // Templates exist for one to three inputs, and inputCount - 1 is the index into m_rows. A
        // step outside that range is logged and left out while the others are still drawn.
        if (inputCount < 1 || inputCount > 3) {
            CCLOG("PKTipBoard: %s has a step with %zu inputs; not drawn", m_currentDish.c_str(), inputCount);
            continue;
        }
        const RowTemplate& row = m_rows[inputCount - 1];
        auto* node = CCNodeRGBA::create();
        node->setCascadeOpacityEnabled(true);
        for (size_t i = 0; i < inputCount; ++i)
            addFittedIcon(node, createItemIcon(step->getInputs()[i]->getItemId()), row.inputs[i], 0);
        addScaledFrame(node, "arrow.png", row.arrow, row.arrowScale);
        addFittedIcon(node, createItemIcon(PKRecipeIcon::wareIconId(step->cookingWareType)), row.ware, 0);
        addScaledFrame(node, "equal.png", row.equal, row.equalScale);
        addFittedIcon(node, createItemIcon(step->foodId), row.result, 0);
        m_steps->addChild(node);
        // m_steps owns the node; this list only remembers the drawn rows, in recipe order, for
        // placing them once their number is known.
        rows.push_back(node);
    }

    // A dish served as it is shows alone; a recipe's last result is the dish itself.
    if (rows.empty()) {
        // Also reached when every step was skipped above. The dish goes on the board itself, so
        // the step holder stays empty.
        if (PKFood* dish = PKFood::create(m_currentDish)) {
            dish->onEnter();
            dish->onExit();
            addFittedIcon(this, dish, m_dish, m_dishZ);
        }
        return;
    }
    if (!m_hasRowArea || m_rowWidth <= 0.f || m_rowHeight <= 0.f) {
        // Without a row area: side by side from the first template's origin, a line between two.
        for (size_t i = 0; i < rows.size(); ++i) {
            // Each row uses the first template's origin, whatever its input count: origin 100 and
            // spacing 120 put the third row at 340.
            const float x = m_rows[0].origin.x + i * m_stepSpacing;
            rows[i]->setPosition(ccp(x, m_rows[0].origin.y));
            if (i == 0) continue;
            if (CCSprite* line = CCSprite::createWithSpriteFrameName("foodStepLine.png")) {
                const float along = x - m_lineStart.position.x;
                line->setPosition(ccp(x, m_lineStart.position.y + along * m_lineSlope));
                line->setScaleY(m_lineStart.scaleY + along * m_lineScaleSlope);
                m_steps->addChild(line, m_lineStart.zOrder);
            }
        }
        return;
    }
    // The steps one under the other, as large as the board lets them: the rows share its
    // height (from the row area's foot to the dish's top) and take its row width.
    const float top = m_dish.position.y + m_dish.size.height / 2;
    // Example for the values below: foot 0, top 300, area width 400, three rows of 300 x 80. The
    // gaps take 12, the width allows 1.33 and the height 288 / 240 = 1.2, so the scale is 1.2. The
    // pitch is 102, the block 300 high, and the row middles lie at 252, 150 and 48.
    const float bottom = m_rowArea.position.y - m_rowArea.size.height / 2;
    const float gap = kRowGap * (rows.size() - 1);
    float scale
        = std::min(m_rowArea.size.width / m_rowWidth, (top - bottom - gap) / (m_rowHeight * (float)rows.size()));
    scale = std::min(scale, kMaxRowScale);
    const float rowPitch = m_rowHeight * scale + kRowGap;
    // The last row has no gap after it. The block is centred by its real height, so it stays in
    // the middle when kMaxRowScale makes it smaller than the space.
    const float used = rowPitch * rows.size() - kRowGap;
    float y = (top + bottom) / 2 + used / 2 - m_rowHeight * scale / 2;
    for (size_t i = 0; i < rows.size(); ++i, y -= rowPitch) {
        // In the holder's space (scaled): each row centred on the area, its middle at y.
        rows[i]->setPosition(ccp(-m_rowCentreX, (y - m_rowMiddle * scale) / scale));
        if (i == 0) continue;
        if (CCSprite* line = CCSprite::createWithSpriteFrameName("foodStepLine.png")) {
            // Chalk dashes between two steps, lying across the board.
            line->setRotation(90.f);
            // Turned by 90 degrees, the picture's height runs across the board and is stretched to
            // 80% of the row width: 240 for a width of 300. The lower bound of 1 prevents a
            // division by zero.
            line->setScaleY(m_rowWidth * 0.8f / std::max(1.f, line->getContentSize().height));
            // Half a pitch above this row's middle is the centre of the gap to the row before: 150
            // + 51 = 201 in the example.
            line->setPosition(ccp(0.f, (y + rowPitch / 2) / scale));
            m_steps->addChild(line, m_lineStart.zOrder);
        }
    }
    // The holder's scale multiplies its children's positions, which is why y was divided by it
    // above: 252 / 1.2 = 210 comes out at 252 again. The holder's own y must stay 0 for this to
    // hold.
    m_steps->setScale(scale);
    m_steps->setPosition(ccp(m_rowArea.position.x, 0.f));
}
