#include "ui/level/PKFoodItemTableCell.h"

#include <algorithm>

#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "data/PKDataManager.h"
#include "data/PKFoodManager.h"
#include "data/PKFoodRecord.h"
#include "extensions/CCScale9Sprite.h"
#include "sprites/CCSprite.h"
#include "ui/level/PKNewBadge.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {
// Dish names: an x-height of 9 px or more where the book is drawn smallest.
constexpr float kDishNameScale = 0.72f;
constexpr float kChineseDishNameScale = 0.75f;
// The practice button of a selected row: its scale, and the room it takes at the row's right.
constexpr float kPracticeScale = 0.8f;
constexpr float kPracticeRoom = 102.f;
// Room between the "New" badge and the name beside it.
constexpr float kNameBesideBadge = 4.f;
} // namespace

PKFoodItemTableCell* PKFoodItemTableCell::create(const std::string& dish, bool selected)
{
    auto* cell = new PKFoodItemTableCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    cell->setup(dish, selected);
    return cell;
}

void PKFoodItemTableCell::setup(const std::string& dish, bool selected)
{
    removeAllChildren();
    m_buttons = nullptr;
    m_dish = dish;
    setAnchorPoint(CCPointZero);
    setSelected(selected);
    CCScale9Sprite* board = CCScale9Sprite::createWithSpriteFrameName("boardIn2.png");
    if (!board) return;
    board->setPreferredSize(CCSize(86, 86));
    CCSize size = board->getContentSize();
    board->setPosition(ccp(size.width / 2 + 4, size.height / 2 + 2));
    addChild(board, 1);
    const PKFoodRecord* food = PKFoodManager::getInstance()->getFoodByKey(dish);
    const int language = getGameLanguage();
    const bool chinese = language == kGameLanguageSimplifiedChinese || language == kGameLanguageTraditionalChinese;
    // The name takes the row right of the picture up to the practice button, on as many lines
    // as it needs, at a size that reads on the smallest screen class.
    const float nameLeft = board->getPositionX() + size.width / 2 + 6;
    const float nameScale = chinese ? kChineseDishNameScale : kDishNameScale;
    CCLabelTTF* name = PKLabelFactory::createButtonLabel(food ? food->name.c_str() : dish.c_str(), 34);
    name->setDimensions(CCSize((kRowWidth - kPracticeRoom - nameLeft) / nameScale, 0));
    name->setHorizontalAlignment(kCCTextAlignmentLeft);
    name->setScale(nameScale);
    PKLabelFit::keepWordsWhole(name);
    name->setAnchorPoint(ccp(0, 0.5f));
    name->setPosition(ccp(nameLeft, board->getPositionY()));
    addChild(name, 2);
    if (CCSprite* picture = food ? CCSprite::create(food->texturePath.c_str()) : nullptr) {
        const CCSize& own = picture->getContentSize();
        if (own.width > 0 && own.height > 0)
            picture->setScale(std::min((size.width - 10) / own.width, (size.height - 10) / own.height));
        picture->setPosition(board->getPosition());
        addChild(picture, 1);
    }
    if (PKDataManager::getInstance()->getAchievementInt(dish.c_str()) != 0) return;
    if (CCNode* badge = PKNewBadge::create(true)) {
        // Upright along the row's top from the picture's left edge (the list clips its left
        // side); a long word overhangs the name's column: a name of two lines starts right of it
        // and stays on the row's middle when its words still fit at their size there; any other
        // name keeps below it, as far as the row's foot allows.
        const CCSize plate = badge->getContentSize();
        badge->setPosition(
            ccp(board->getPositionX() - size.width / 2 + plate.width / 2, kRowHeight - plate.height / 2));
        const float overhang = board->getPositionX() - size.width / 2 + plate.width + kNameBesideBadge - nameLeft;
        bool beside = false;
        if (name->getLineCount() > 1 && overhang > 0) {
            const CCSize fullWidth = name->getDimensions();
            const float scale = name->getScaleX();
            name->setDimensions(CCSize(fullWidth.width - overhang / scale, 0));
            PKLabelFit::keepWordsWhole(name);
            beside = name->getScaleX() >= scale - 1e-4f;
            if (beside) {
                name->setPositionX(nameLeft + overhang);
            } else { // a word would shrink below the size that reads
                name->setDimensions(fullWidth);
                name->setScale(scale);
            }
        }
        if (!beside) {
            const float nameHigh = name->getContentSize().height * name->getScaleY();
            const float below = kRowHeight - plate.height - 2 - nameHigh / 2;
            name->setPositionY(std::max(nameHigh / 2 + 2, std::min(name->getPositionY(), below)));
        }
        addChild(badge, 3);
    }
}

void PKFoodItemTableCell::setSelected(bool selected)
{
    if (!selected) {
        // Rows are made unselected: nothing to take away then (nor to warn about).
        if (CCNode* board = getChildByTag(kTagSelectBoard)) board->removeFromParent();
        if (CCNode* practice = getChildByTag(kTagPracticeLayer)) practice->removeFromParent();
        m_buttons = nullptr;
        return;
    }
    if (getChildByTag(kTagSelectBoard)) return;
    CCScale9Sprite* board = CCScale9Sprite::createWithSpriteFrameName("foodSelectBoard.png");
    if (!board) return;
    board->setPreferredSize(CCSize(kRowWidth, 90));
    board->setAnchorPoint(CCPointZero);
    addChild(board, 0, kTagSelectBoard);
    m_buttons = PKButtonLayer::create(-100, true);
    addChild(m_buttons, 1, kTagPracticeLayer);
    PKButtonImage* practice
        = PKButtonImage::create("practiceBtn.png", this, menu_selector(PKFoodItemTableCell::onPracticeClicked));
    if (!practice) return;
    CCSize size = practice->getDisplaySize();
    practice->setBaseScale(kPracticeScale);
    practice->setPosition(ccp(board->getPositionX() + board->getContentSize().width - size.width / 2 + 10,
                              board->getPositionY() + size.height / 2));
    practice->pulse(0.5f, 1.05f);
    m_buttons->addChild(practice, 0, kTagPractice);
}

void PKFoodItemTableCell::setCallback(CCObject* target, SEL_CallFuncO selector)
{
    m_target.reset(target);
    m_selector = selector;
}

void PKFoodItemTableCell::onPracticeClicked(CCObject*)
{
    if (cocos2d::CCObject* target = m_target.get(); target && m_selector) (target->*m_selector)(this);
}
