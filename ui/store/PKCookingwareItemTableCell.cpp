#include "ui/store/PKCookingwareItemTableCell.h"

#include <string>

#include "cocostudio/gui/Widget.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLocalization.h"
#include "data/PKCookingWareManager.h"
#include "data/PKCookingWareRecord.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCNodeRGBA.h"
#include "sprites/CCSprite.h"
#include "ui/store/PKMarketRules.h"
#include "ui/store/PKPanelLayout.h"
#include "ui/store/PKWareDisplay.h"

using namespace cocos2d;

namespace {

const char* const kLayoutFile = "uiPanels/GoodItem.ExportJson";
constexpr int kKorean = 10;

} // namespace

PKCookingwareItemTableCell* PKCookingwareItemTableCell::create(int wareId)
{
    auto* cell = new PKCookingwareItemTableCell();
    if (!cell->setWare(wareId)) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool PKCookingwareItemTableCell::setWare(int wareId)
{
    if (!CCNode::init()) return false;
    removeAllChildren();
    m_wareId = wareId;
    m_container = CCNodeRGBA::create();
    m_container->setCascadeColorEnabled(true);
    addChild(m_container);
    const PKCookingWareRecord* ware = PKCookingWareManager::getInstance()->getCookingWareById(wareId);
    if (!ware) {
        CCLOG("PKCookingwareItemTableCell: unknown ware %d shown as an empty row", wareId);
        return true;
    }
    PKPanelLayout layout(kLayoutFile, nullptr);

    if (CCSprite* board
        = CCSprite::createWithSpriteFrameName(ware->cash != 0 ? "goodBoardPopular.png" : "goodBoardBase.png")) {
        board->setAnchorPoint(CCPointZero);
        layout.place(board, kTagBoard, m_container, true);
    }
    CCSize box = layout.size(kTagPicture);
    layout.place(PKWareDisplay::create(wareId, box.width, box.height, 1), kTagPicture, m_container, true);
    layout.move(kTagFrame, m_container);

    CCLabelTTF* name = PKLabelFactory::createHighlightLabel(ware->name.c_str(), 34);
    name->setHorizontalAlignment(kCCTextAlignmentCenter);
    name->setVerticalAlignment(kCCVerticalTextAlignmentCenter);
    switch (getGameLanguage()) {
    case kGameLanguageSimplifiedChinese:
    case kGameLanguageTraditionalChinese: name->setScale(0.75f); break;
    case kGameLanguageFrench:
    case kGameLanguageGerman:
    case kGameLanguageSpanish:
    case kGameLanguageItalian:
    case kKorean:
    case kGameLanguagePortuguese:
    case kGameLanguageJapanese:
        name->setScale(0.6f);
        name->setDimensions(CCSize(280, 100));
        break;
    default: name->setScale(0.6f); break;
    }
    layout.place(name, kTagName, m_container, true);

    if (!PKMarketRules::fromGame().unlocked(wareId)) {
        layout.place(CCSprite::createWithSpriteFrameName("lockSign.png"), kTagLock, m_container, true);
        CCLabelTTF* text = PKLabelFactory::createContentLabel(getLocalizedString("cwUp_lock"), 30);
        int language = getGameLanguage();
        if (language == kGameLanguageFrench) text->setScale(0.67f);
        if (language == kGameLanguageSpanish) text->setScale(0.75f);
        if (language == kGameLanguageGerman) text->setScale(0.9f);
        layout.place(text, kTagLockText, m_container, true);
        m_container->setColor(ccc3(166, 166, 166));
        return true;
    }
    bool coins = ware->coin != 0;
    CCSprite* icon = CCSprite::createWithSpriteFrameName(coins ? "coinIcon.png" : "diamondIcon.png");
    CCLabelTTF* price = PKLabelFactory::createButtonLabel(std::to_string(coins ? ware->coin : ware->cash).c_str(), 34);
    PKLabelFactory::addDarkOutline(price);
    price->setAnchorPoint(ccp(1, 0.5f));
    price->setScale(0.8f);
    float half = price->getContentSize().width * 0.8f / 2;
    if (icon) {
        icon->setAnchorPoint(ccp(0, 0.5f));
        icon->setScale(0.5f);
        half += icon->getContentSize().width * 0.5f / 2;
        if (layout.place(icon, kTagPrice, m_container, true)) icon->setPositionX(icon->getPositionX() - half);
    }
    if (layout.place(price, kTagPrice, m_container, true)) {
        price->setPosition(ccp(price->getPositionX() + half, price->getPositionY() + 4));
    }
    return true;
}
