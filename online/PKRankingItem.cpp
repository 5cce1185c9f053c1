#include "online/PKRankingItem.h"

#include <cmath>
#include <string>

#include "cocostudio/gui/Widget.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "label/CCLabelTTF.h"
#include "online/CVSNSController.h"
#include "online/PKRankingInfo.h"
#include "sprites/CCSpriteFrameCache.h"
#include "ui/PKWidgetLayout.h"
#include "ui/map/PKHeadNode.h"

using namespace cocos2d;
using namespace cocos2d::extension;

const ccColor3B PKRankingItem::kFirstScoreColour = {255, 255, 0};

namespace {

const char* const kButtonFrame = "videoBtn.png";
// The button's frame comes with the result book's sheet, which the level book on the map does
// not load: the row loads it itself, wherever it is built.
const char* const kButtonSheet = "ResultRes.plist";
// The name and the score in the game's font, each in its own part of the row: the name in the
// card's upper half, the score on its brown plate below, with room between them for the name's
// descenders and the score's outline. The row is drawn at about half its size in the books.
constexpr float kRowNameSize = 33;
constexpr float kRowScoreSize = 31;
// The name runs to the card's rounded end less this, its letters in the card's upper half; the
// score is set on its brown plate ("rankRowBg.png": the card from 7 to 97 above the row's foot,
// the plate from 9 to 49 and from x 172 to 342).
constexpr float kNameEndMargin = 20;
const CCRect kNameRoom(178, 56, 262, 36);
const CCRect kScorePlate(174, 10, 166, 38);

// A layout widget's own size (its box before scaling); other nodes' content size.
CCSize placeholderSize(CCNode* node)
{
    if (auto* widget = dynamic_cast<Widget*>(node)) return widget->getSize();
    return node->getContentSize();
}

// Node takes the placeholder's anchor, position, z-order and tag; the placeholder goes.
void takePlace(CCNode* row, int tag, CCNode* node)
{
    CCNode* place = row->getChildByTag(tag);
    if (!place || !node) return;
    node->setAnchorPoint(place->getAnchorPoint());
    PKWidgetLayout::replace(row, tag, node);
}

} // namespace

PKRankingItem* PKRankingItem::create(PKRankingInfo* info, float width)
{
    auto* row = new PKRankingItem();
    if (!row->init(info, width)) {
        delete row;
        return nullptr;
    }
    row->autorelease();
    return row;
}

bool PKRankingItem::init(PKRankingInfo* info, float width)
{
    if (!info || !CCTableViewCell::init() || !PKWidgetLayout::adoptChildren(this, kLayout)) return false;
    CCNode* background = getChildByTag(kTagBackground);
    if (!background) return false;
    m_index = info->index;

    const CCSize box = placeholderSize(background);
    const float boxWidth = background->getScaleX() * box.width;
    if (width > 0 && boxWidth > 0) setScale(width / boxWidth);
    // Whole multiples of 3 points: the long climb moves rows 3 points a frame.
    const float height = std::floor(background->getScaleY() * box.height / 3) * 3;
    setContentSize(CCSize(boxWidth, height));

    showHead(info, false);
    CCLabelTTF* rank = PKLabelFactory::createButtonLabel(std::to_string(info->index + 1).c_str(), 34);
    PKWidgetLayout::replace(this, kTagRank, rank);
    CCLabelTTF* name = PKLabelFactory::createContentLabel(info->name.c_str(), kRowNameSize);
    if (CCNode* place = getChildByTag(kTagName)) m_nameWidth = boxWidth - place->getPositionX() - kNameEndMargin;
    takePlace(this, kTagName, name);
    m_nameY = name->getPositionY();
    fitName(name);
    showScore(info->score, info->index);

    // The row's own button stays hidden: nothing in the game offers it.
    if (CCNode* place = getChildByTag(kTagButton)) {
        PKButtonLayer* buttons = PKButtonLayer::create(0, true);
        addChild(buttons, place->getZOrder(), kTagButtonLayer);
        CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kButtonSheet);
        if (PKButtonImage* button = PKButtonImage::create(kButtonFrame, nullptr, nullptr)) {
            button->setPosition(place->getPosition());
            button->setScaleX(place->getScaleX());
            button->setScaleY(place->getScaleY());
            button->setVisible(false);
            buttons->addChild(button, 0, kTagButton);
        }
        place->removeFromParent();
    }
    PKWidgetLayout::remove(this, kTagUnused);
    return true;
}

void PKRankingItem::showHead(PKRankingInfo* info, bool ownBoardDefault)
{
    CCNode* place = getChildByTag(kTagHead);
    if (!place) return;
    CCTexture2D* picture = CVSNSController::getInstance()->getPicture(info->userId.c_str());
    PKHeadNode* head
        = picture ? PKHeadNode::create(picture, info->isMe) : PKHeadNode::createFriendDefault(ownBoardDefault);
    if (!head) return;
    head->setBaseScale(place->getScale());
    head->setUserId(info->userId.c_str());
    PKWidgetLayout::replace(this, kTagHead, head);
}

void PKRankingItem::fitName(CCLabelTTF* name) const
{
    if (!name) return;
    name->setScale(1.f);
    name->setPositionY(m_nameY);
    PKLabelFit::fitWidth(name, m_nameWidth);
    // Letters that reach out of the name's half (a deep descender in a face of its own) are
    // moved back into it, clear of the score's plate.
    const CCRect ink = PKLabelFit::inkIn(name);
    if (ink.getMinY() < kNameRoom.getMinY())
        name->setPositionY(name->getPositionY() + kNameRoom.getMinY() - ink.getMinY());
    else if (ink.getMaxY() > kNameRoom.getMaxY())
        name->setPositionY(name->getPositionY() - (ink.getMaxY() - kNameRoom.getMaxY()));
}

void PKRankingItem::showScore(int score, int index)
{
    // Pale on the brown plate with the game's dark outline (a label of its own, so the layout
    // audit measures the letters and their outline together).
    CCLabelTTF* label
        = CCLabelTTF::create(std::to_string(score).c_str(), PKLabelFactory::kNumberFontName, kRowScoreSize);
    label->setColor(index == 0 ? kFirstScoreColour : ccWHITE);
    label->enableStroke(PKLabelFactory::kDarkOutlineColour, PKLabelFactory::kDarkOutlineSize, true);
    takePlace(this, kTagScore, label);
    // Its letters in the middle of the plate, at their size.
    PKLabelFit::setInkInto(label, kScorePlate, 1.f);
}

void PKRankingItem::setInfo(PKRankingInfo* info)
{
    if (!info) return;
    m_index = info->index;
    if (auto* rank = dynamic_cast<CCLabelTTF*>(getChildByTag(kTagRank)))
        rank->setString(std::to_string(info->index + 1).c_str());
    // A reused row gives the player's default picture the player's own board.
    showHead(info, info->isMe);
    if (auto* name = dynamic_cast<CCLabelTTF*>(getChildByTag(kTagName))) {
        name->setString(info->name.c_str());
        fitName(name);
    }
    showScore(info->score, info->index);
}
