#include "ui/store/PKChargeItemTableCell.h"

#include <algorithm>
#include <string>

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
// The card's paper (goodBoardBase.png and its twins draw a rim around it), in the card's space:
// its texts keep kPaperClearance clear of its edges (long store formats: "4,99 US$", "x130000").
constexpr float kPaperLeft = 19.f;
constexpr float kPaperRight = 181.f;
constexpr float kPaperClearance = 10.f;
constexpr float kPriceWidth = kPaperRight - kPaperLeft - 2 * kPaperClearance;

std::string priceText(const PKShopGoodInfo& good) { return PKShopPriceText::currentPrice(good); }

// Amounts and prices: dark in the number face on the light card (white with a dark outline read
// poorly on the cream).
CCLabelTTF* cardText(const std::string& text)
{
    CCLabelTTF* label = PKLabelFactory::createContentLabel(text.c_str(), 30);
    label->setFontName(PKLabelFactory::kNumberFontName);
    label->setHorizontalAlignment(kCCTextAlignmentCenter);
    return label;
}

// The amount right-aligned at its place, its letters clear of the paper's right edge, shrunk
// when it would not fit the paper.
CCLabelTTF* amountLabel(int amount)
{
    CCLabelTTF* label = cardText("x" + std::to_string(amount));
    label->setAnchorPoint(ccp(1, 0.5f));
    label->setHorizontalAlignment(kCCTextAlignmentRight);
    PKLabelFit::fitWidth(label, kPriceWidth);
    return label;
}

void keepOnPaper(CCLabelTTF* label)
{
    if (!label) return;
    const CCRect ink = PKLabelFit::inkIn(label);
    const float over = ink.getMaxX() - (kPaperRight - kPaperClearance);
    if (over > 0) label->setPositionX(label->getPositionX() - over);
    const float under = kPaperLeft + kPaperClearance - ink.getMinX();
    if (under > 0) label->setPositionX(label->getPositionX() + under);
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
    CCLabelTTF* price = cardText(priceText(*good));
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
        CCLabelTTF* old = good->popular ? cardText(PKShopPriceText::previousPrice(*good))
                                        : cardText("x" + std::to_string(good->prevBuyNum));
        if (layout.place(old, kTagStruck, this, false, -1) && good->popular) m_previousPrice = old;
        if (good->popular) {
            addSprite("popular.png", kTagBadge, true);
            addEvaluate();
            addSticker("per20Off.png");
            CCLabelTTF* amount = amountLabel(good->crtBuyNum);
            if (layout.place(amount, kTagAmount, this, true)) keepOnPaper(amount);
        } else {
            CCLabelTTF* amount = amountLabel(good->crtBuyNum);
            if (layout.place(amount, kTagAmount, this, true)) keepOnPaper(amount);
            addSprite("bestValue.png", kTagBadge, true);
            addEvaluate();
            addSticker("per30Up.png");
        }
    } else {
        CCLabelTTF* amount = amountLabel(good->crtBuyNum);
        if (layout.place(amount, kTagAmount, this, false)) {
            amount->setPositionY(amount->getPositionY() - 30);
            keepOnPaper(amount);
        }
    }
    return true;
}

void PKChargeItemTableCell::refreshPrice()
{
    if (!m_good) return;
    if (auto* label = dynamic_cast<CCLabelTTF*>(getChildByTag(kTagPrice))) {
        label->setString(priceText(*m_good).c_str());
        label->setScale(1.f);
        PKLabelFit::fitWidth(label, kPriceWidth);
    }
    // The old price follows the store's format once the store has answered.
    if (m_previousPrice) m_previousPrice->setString(PKShopPriceText::previousPrice(*m_good).c_str());
}

std::string PKChargeItemTableCell::getPreviousPrice() const
{
    return m_previousPrice ? m_previousPrice->getString() : "";
}
