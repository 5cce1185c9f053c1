#include "gameplay/PKTipBoard.h"

#include <algorithm>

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
    setCascadeOpacityEnabled(true);
    CCNode* dish = layout->getChildByTag(kTagDish);
    m_dish = slotOf(dish);
    m_dishZ = dish ? dish->getZOrder() : 0;
    m_lineStart.readFromNode(layout->getChildByTag(kTagLineStart));
    m_lineEnd.readFromNode(layout->getChildByTag(kTagLineEnd));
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
    return true;
}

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
        removeAllChildren();
        m_steps = nullptr;
        m_currentDish.clear();
        return;
    }
    if (m_currentDish == foodKey) return;
    m_currentDish = foodKey;
    buildDish();
    stopAllActions();
    setOpacity(0);
    runAction(CCFadeIn::create(kFadeInSeconds));
}

void PKTipBoard::buildDish()
{
    removeAllChildren();
    if (PKFood* dish = PKFood::create(m_currentDish)) {
        dish->onEnter();
        dish->onExit();
        addFittedIcon(this, dish, m_dish, m_dishZ);
    }
    m_steps = CCNodeRGBA::create();
    m_steps->setCascadeOpacityEnabled(true);
    addChild(m_steps, m_dishZ);

    const PKRecipeStepList* steps = PKFoodManager::getInstance()->getRecipeStepsByKey(m_currentDish);
    const float startX = m_rows[0].origin.x;
    float x = startX;
    int drawn = 0;
    const size_t stepCount = steps ? steps->size() : 0;
    for (size_t number = 0; number < stepCount; ++number) {
        const PKRecipeStep* step = &(*steps)[number];
        // A step without a ware (a material served as it is) takes no room.
        if (step->cookingWareType == 0) continue;
        size_t inputCount = step->getInputs().size();
        if (inputCount < 1 || inputCount > 3) {
            CCLOG("PKTipBoard: %s has a step with %zu inputs; not drawn", m_currentDish.c_str(), inputCount);
            continue;
        }
        const RowTemplate& row = m_rows[inputCount - 1];
        auto* node = CCNodeRGBA::create();
        node->setCascadeOpacityEnabled(true);
        for (size_t i = 0; i < inputCount; ++i)
            addFittedIcon(node, createItemIcon(step->getInputs()[i]->getItemId()), row.inputs[i], 0);
        if (number > 0) {
            if (CCSprite* line = CCSprite::createWithSpriteFrameName("foodStepLine.png")) {
                float along = x - m_lineStart.position.x;
                line->setPosition(ccp(x, m_lineStart.position.y + along * m_lineSlope));
                line->setScaleY(m_lineStart.scaleY + along * m_lineScaleSlope);
                m_steps->addChild(line, m_lineStart.zOrder);
            }
        }
        node->setPosition(ccp(x, row.origin.y));
        addScaledFrame(node, "arrow.png", row.arrow, row.arrowScale);
        addFittedIcon(node, createItemIcon(PKRecipeIcon::wareIconId(step->cookingWareType)), row.ware, 0);
        addScaledFrame(node, "equal.png", row.equal, row.equalScale);
        addFittedIcon(node, createItemIcon(step->foodId), row.result, 0);
        m_steps->addChild(node);
        x += m_stepSpacing;
        ++drawn;
    }

    // Long recipes shrink to the row area, centred in it.
    if (!m_hasRowArea || drawn == 0 || m_stepSpacing <= 0.f) return;
    float span = drawn * m_stepSpacing;
    float centre = startX + drawn * m_stepSpacing / 2.f;
    float scale = std::min(1.f, m_rowArea.size.width / span);
    m_steps->setScale(scale);
    m_steps->setPosition(
        ccp(m_rowArea.position.x - scale * centre, m_rowArea.position.y - scale * m_rowArea.position.y));
}
