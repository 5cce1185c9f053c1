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

using namespace cocos2d;
using namespace cocos2d::extension;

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
    int language = getGameLanguage();
    CCLabelTTF* name = PKLabelFactory::createButtonLabel(food ? food->name.c_str() : dish.c_str(), 34);
    name->setDimensions(CCSize(250, 200));
    name->setHorizontalAlignment(kCCTextAlignmentLeft);
    name->setVerticalAlignment(kCCVerticalTextAlignmentCenter);
    bool chinese = language == kGameLanguageSimplifiedChinese || language == kGameLanguageTraditionalChinese;
    name->setScale(chinese ? 0.7f : 0.6f);
    name->setAnchorPoint(ccp(0, 0.5f));
    name->setPosition(ccp(board->getPositionX() + size.width / 2 + 6, board->getPositionY()));
    addChild(name, 2);
    if (CCSprite* picture = food ? CCSprite::create(food->texturePath.c_str()) : nullptr) {
        const CCSize& own = picture->getContentSize();
        if (own.width > 0 && own.height > 0)
            picture->setScale(std::min((size.width - 10) / own.width, (size.height - 10) / own.height));
        picture->setPosition(board->getPosition());
        addChild(picture, 1);
    }
    if (PKDataManager::getInstance()->getAchievementInt(dish.c_str()) == 0) {
        CCLabelTTF* mark = PKLabelFactory::createHighlightLabel(getLocalizedString("New"), 34);
        mark->setRotation(30);
        mark->setScale(0.8f);
        // On the picture's board, clear of the dish name that starts right of it.
        PKLabelFit::fitWidth(mark, size.width - 16);
        mark->setPosition(ccp(board->getPositionX() + 4, board->getPositionY() + size.height / 2 - 16));
        addChild(mark, 3);
    }
}

void PKFoodItemTableCell::setSelected(bool selected)
{
    if (!selected) {
        removeChildByTag(kTagSelectBoard);
        removeChildByTag(kTagPracticeLayer);
        m_buttons = nullptr;
        return;
    }
    if (getChildByTag(kTagSelectBoard)) return;
    CCScale9Sprite* board = CCScale9Sprite::createWithSpriteFrameName("foodSelectBoard.png");
    if (!board) return;
    board->setPreferredSize(CCSize(320, 90));
    board->setAnchorPoint(CCPointZero);
    addChild(board, 0, kTagSelectBoard);
    m_buttons = PKButtonLayer::create(-100, true);
    addChild(m_buttons, 1, kTagPracticeLayer);
    PKButtonImage* practice
        = PKButtonImage::create("practiceBtn.png", this, menu_selector(PKFoodItemTableCell::onPracticeClicked));
    if (!practice) return;
    CCSize size = practice->getDisplaySize();
    practice->setBaseScale(0.8f);
    practice->setPosition(ccp(board->getPositionX() + board->getContentSize().width - size.width / 2 + 10,
                              board->getPositionY() + size.height / 2));
    practice->pulse(0.5f, 1.05f);
    m_buttons->addChild(practice, 0, kTagPractice);
}

void PKFoodItemTableCell::setCallback(CCObject* target, SEL_CallFuncO selector)
{
    m_target = target;
    m_selector = selector;
}

void PKFoodItemTableCell::onPracticeClicked(CCObject*)
{
    if (m_target && m_selector) (m_target->*m_selector)(this);
}
