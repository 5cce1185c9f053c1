#include "ui/store/PKChargeItemTableCell.h"

#include <algorithm>
#include <string>

#include "core/PKGameGraphics.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "data/PKShopGoodInfo.h"
#include "label/CCLabelTTF.h"
#include "online/CVIAPManager.h"
#include "sprites/CCSprite.h"
#include "ui/store/PKPanelLayout.h"
#include "ui/store/PKShopPriceText.h"

using namespace cocos2d;

namespace {

const char* const kChargeItemTableCellLayout = "uiPanels/shopItem.ExportJson";
// The badge's text on the smallest screen class (drawn at three quarters) still reads.
constexpr float kReadableEvaluateScale = 0.66f;
// The price inside the card's paper, clear of its rim (long store formats: "4,99 US$").
constexpr float kPriceWidth = 146.f;

std::string priceText(const PKShopGoodInfo& good) { return PKShopPriceText::currentPrice(good); }

CCLabelTTF* shadowLabel(const std::string& text)
{
    CCLabelTTF* label = createShadowLabel(text.c_str(), "Arial", ccWHITE, 30, 3, 100);
    label->setHorizontalAlignment(kCCTextAlignmentCenter);
    // White on the cream card: the front text gets an outline.
    if (CCArray* children = label->getChildren())
        PKLabelFactory::addDarkOutline(dynamic_cast<CCLabelTTF*>(children->objectAtIndex(0)));
    return label;
}

CCLabelTTF* amountLabel(int amount)
{
    CCLabelTTF* label = shadowLabel("x" + std::to_string(amount));
    label->setAnchorPoint(ccp(1, 0.5f));
    label->setHorizontalAlignment(kCCTextAlignmentRight);
    return label;
}

} // namespace

PKChargeItemTableCell* PKChargeItemTableCell::create(const PKShopGoodInfo* good)
{
    auto* cell = new PKChargeItemTableCell();
    if (!cell->setGood(good)) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool PKChargeItemTableCell::setGood(const PKShopGoodInfo* good)
{
    if (!good || !CCNode::init()) return false;
    m_good = good;
    m_previousPrice = nullptr;
    removeAllChildren();
    PKPanelLayout layout(kChargeItemTableCellLayout, nullptr);
    auto addSprite = [&](const char* frame, int tag, bool keepTag) -> CCSprite* {
        CCSprite* sprite = CCSprite::createWithSpriteFrameName(frame);
        if (sprite) layout.place(sprite, tag, this, keepTag);
        return sprite;
    };

    const char* board = good->popular ? "goodBoardPopular.png"
        : good->bestValue             ? "goodBoardValue.png"
                                      : "goodBoardBase.png";
    if (CCSprite* sprite = addSprite(board, kTagBoard, true)) {
        sprite->setAnchorPoint(CCPointZero);
    }
    addSprite(good->pngPath.c_str(), kTagPicture, true);
    CCLabelTTF* price = shadowLabel(priceText(*good));
    PKLabelFit::fitWidth(price, kPriceWidth);
    layout.place(price, kTagPrice, this, true);

    auto addEvaluate = [&]() {
        CCLabelTTF* evaluate = PKLabelFactory::createHighlightLabel(good->evaluate.c_str(), 34);
        evaluate->setHorizontalAlignment(kCCTextAlignmentCenter);
        if (!layout.place(evaluate, kTagEvaluate, this, true)) return;
        // "Most popular!" and "Best value!" on their ribbon's band in every language: on one
        // line when it reads there, else on two rather than at a size too small to read on
        // small screens.
        const CCRect room = layout.rect(kTagEvaluate);
        PKLabelFit::setInkInto(evaluate, room);
        if (evaluate->getScaleY() < kReadableEvaluateScale && good->evaluate.find(' ') != std::string::npos) {
            evaluate->setScale(kReadableEvaluateScale);
            evaluate->setDimensions(CCSize(room.size.width / kReadableEvaluateScale, 0));
            PKLabelFit::keepWordsWhole(evaluate);
            PKLabelFit::setInkInto(evaluate, room, kReadableEvaluateScale);
        }
    };
    auto addSticker = [&](const char* frame) {
        if (CCSprite* sticker = addSprite(frame, kTagSticker, true)) sticker->setRotation(layout.rotation(kTagSticker));
    };
    if (good->popular || good->bestValue) {
        addSprite("diagonal.png", kTagStruck, true);
        CCLabelTTF* old = good->popular ? shadowLabel(PKShopPriceText::previousPrice(*good))
                                        : shadowLabel("x" + std::to_string(good->prevBuyNum));
        if (layout.place(old, kTagStruck, this, false, -1) && good->popular) m_previousPrice = old;
        if (good->popular) {
            addSprite("popular.png", kTagBadge, true);
            addEvaluate();
            addSticker("per20Off.png");
            layout.place(amountLabel(good->crtBuyNum), kTagAmount, this, true);
        } else {
            layout.place(amountLabel(good->crtBuyNum), kTagAmount, this, true);
            addSprite("bestValue.png", kTagBadge, true);
            addEvaluate();
            addSticker("per30Up.png");
        }
    } else {
        CCLabelTTF* amount = amountLabel(good->crtBuyNum);
        if (layout.place(amount, kTagAmount, this, false)) amount->setPositionY(amount->getPositionY() - 30);
    }
    return true;
}

void PKChargeItemTableCell::refreshPrice()
{
    if (!m_good) return;
    // The face rides on the shadow.
    auto setShadowText = [](CCLabelTTF* label, const std::string& text) {
        label->setString(text.c_str());
        CCArray* children = label->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            if (auto* face = dynamic_cast<CCLabelTTF*>(children->objectAtIndex(i))) face->setString(text.c_str());
        }
    };
    if (auto* label = dynamic_cast<CCLabelTTF*>(getChildByTag(kTagPrice))) {
        setShadowText(label, priceText(*m_good));
        label->setScale(1.f);
        PKLabelFit::fitWidth(label, kPriceWidth);
    }
    // The old price follows the store's format once the store has answered.
    if (m_previousPrice) setShadowText(m_previousPrice, PKShopPriceText::previousPrice(*m_good));
}

std::string PKChargeItemTableCell::getPreviousPrice() const
{
    return m_previousPrice ? m_previousPrice->getString() : "";
}
