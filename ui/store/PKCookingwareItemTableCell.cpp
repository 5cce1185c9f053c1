#include "ui/store/PKCookingwareItemTableCell.h"

#include <algorithm>
#include <map>
#include <string>

#include "cocostudio/gui/Widget.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "data/PKCookingWareManager.h"
#include "data/PKCookingWareRecord.h"
#include "data/PKStoreManager.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCNodeRGBA.h"
#include "sprites/CCSprite.h"
#include "ui/store/PKMarketRules.h"
#include "ui/store/PKPanelLayout.h"
#include "ui/store/PKWareDisplay.h"

using namespace cocos2d;

namespace {

const char* const kCookingwareItemTableCellLayout = "uiPanels/GoodItem.ExportJson";
// Names and plate texts stay readable on the smallest screen class (the market is drawn at
// three quarters there): they wrap to a second line before they shrink below these.
constexpr float kNameScale = 0.66f;
constexpr float kPlateTextScale = 0.8f;

// The label wrapped to the room (its scale kept), whole words, centred, then shrunk to fit.
void wrapInto(CCLabelTTF* label, const CCSize& room)
{
    const float scale = label->getScaleX();
    label->setDimensions(CCSize(room.width / scale, 0));
    label->setHorizontalAlignment(kCCTextAlignmentCenter);
    label->setVerticalAlignment(kCCVerticalTextAlignmentCenter);
    PKLabelFit::keepWordsWhole(label);
    // The box is as wide as the room; only the text's own height may need shrinking.
    PKLabelFit::fitBox(label, room.width, room.height);
}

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

void PKCookingwareItemTableCell::addLevelStars(PKPanelLayout& layout, int familyBase, int level)
{
    // The level on the card as the offer's dialog shows it: a star for each of the family's
    // levels, lit up to the one shown.
    const int highest = PKCookingWareManager::getInstance()->getMaxLevel(familyBase + 1);
    if (highest < 2) return;
    const CCPoint row = layout.position(kTagLevelStars);
    for (int i = 0; i < highest; ++i) {
        CCSprite* star = CCSprite::createWithSpriteFrameName(i < level ? "star_light.png" : "star_unlight.png");
        if (!star) continue;
        star->setScale(kStarScale);
        star->setPosition(ccp(row.x + (i - (highest - 1) / 2.f) * kStarSpacing, row.y));
        m_container->addChild(star, layout.zOrder(kTagLevelStars), kTagLevelStars + 1 + i);
    }
}

bool PKCookingwareItemTableCell::setWare(int wareId)
{
    if (!CCNode::init()) return false;
    removeAllChildren();
    m_wareId = wareId;
    m_inUse = false;
    m_container = CCNodeRGBA::create();
    m_container->setCascadeColorEnabled(true);
    addChild(m_container);
    const PKCookingWareRecord* ware = PKCookingWareManager::getInstance()->getCookingWareById(wareId);
    if (!ware) {
        CCLOG("PKCookingwareItemTableCell: unknown ware %d shown as an empty row", wareId);
        return true;
    }
    PKPanelLayout layout(kCookingwareItemTableCellLayout, nullptr);

    // A family the player already cooks with whose next level is not for sale yet: the card
    // shows the ware in use and when the upgrade comes, not a lock over the player's own pan.
    PKMarketRules rules = PKMarketRules::fromGame();
    const bool locked = !rules.unlocked(wareId);
    const int owned = locked ? rules.ownedLevel(ware->familyBase) : 0;
    const PKCookingWareRecord* shown = ware;
    if (owned > 0) {
        const PKCookingWareRecord* inUse = PKCookingWareManager::getInstance()->getCookingWareById(wareId - 1);
        if (inUse && inUse->keyName == ware->keyName && inUse->level == owned) shown = inUse;
    }
    m_inUse = owned > 0;

    if (CCSprite* board
        = CCSprite::createWithSpriteFrameName(ware->cash != 0 ? "goodBoardPopular.png" : "goodBoardBase.png")) {
        board->setAnchorPoint(CCPointZero);
        layout.place(board, kTagBoard, m_container, true);
    }
    CCSize box = layout.size(kTagPicture);
    layout.place(PKWareDisplay::create(shown->id, box.width, box.height, 1), kTagPicture, m_container, true);
    layout.move(kTagFrame, m_container);
    addLevelStars(layout, shown->familyBase, shown->level);

    // Every card names its ware alike, the player's own and one for sale: the level each shows
    // is its row of stars.
    const std::string title = shown->name;
    // A name on the cream card: dark body text (gold on cream does not read).
    CCLabelTTF* name = PKLabelFactory::createContentLabel(title.c_str(), 34);
    const int language = getGameLanguage();
    name->setScale(
        language == kGameLanguageSimplifiedChinese || language == kGameLanguageTraditionalChinese ? 0.75f : kNameScale);
    // Names keep off the card's rim: two lines at most, whole words, shrunk to the room.
    wrapInto(name, layout.size(kTagName));
    layout.place(name, kTagName, m_container, true);

    if (m_inUse) {
        // The level the player has is named above; the plate names the next and when it comes.
        const std::map<int, int>& unlocks = PKStoreManager::getInstance()->getUnlockLevels();
        auto level = unlocks.find(wareId);
        CCLabelTTF* text = PKLabelFactory::createContentLabel(
            getLocalizedStringWithNumbers("cwUp_upgradeAt", {ware->level, level == unlocks.end() ? 0 : level->second})
                .c_str(),
            30);
        text->setScale(kPlateTextScale);
        wrapInto(text, layout.size(kTagLockText));
        layout.place(text, kTagLockText, m_container, true);
        return true;
    }
    if (locked) {
        layout.place(CCSprite::createWithSpriteFrameName("lockSign.png"), kTagLock, m_container, true);
        CCLabelTTF* text = PKLabelFactory::createContentLabel(getLocalizedString("cwUp_lock"), 30);
        text->setScale(kPlateTextScale);
        wrapInto(text, layout.size(kTagLockText));
        layout.place(text, kTagLockText, m_container, true);
        m_container->setColor(ccc3(166, 166, 166));
        return true;
    }
    bool coins = ware->coin != 0;
    CCSprite* icon = CCSprite::createWithSpriteFrameName(coins ? "coinIcon.png" : "diamondIcon.png");
    // Dark in the number face on the light price plate, as the plate's other texts (pale letters
    // with an outline read poorly there).
    CCLabelTTF* price = PKLabelFactory::createContentLabel(std::to_string(coins ? ware->coin : ware->cash).c_str(), 34);
    price->setFontName(PKLabelFactory::kNumberFontName);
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
