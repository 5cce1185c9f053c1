/*
 * Turns a designed layout into a live strip of counters. init moves the layout's children under
 * the bar and swaps placeholders for labels and buttons that keep the same tags, so later updates
 * find them by tag. Notifications and the energy countdown lead to the refresh methods, which read
 * the current values from the data and energy managers and write them into the labels. The
 * countdown is one shared node: onEnter takes it under this bar, and onExit lets it go if it is
 * still here.
 */
#include "ui/map/PKMoneyBar.h"

#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "base/CCArray.h"
#include "cocostudio/gui/Widget.h"
#include "cocostudio/reader/GUIReader.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "data/PKDataManager.h"
#include "data/PKEnergyManager.h"
#include "events/CCNotificationCenter.h"
#include "label/CCLabelTTF.h"
#include "sprites/CCSprite.h"
#include "ui/map/PKMoneyBarDelegate.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const char* const kAddButtonFrame = "addButtonNormal.png";
const char* const kShortBackgroundFrame = "moneyBarBgShort.png";
// init picks these by index, so the order matters: 0 and 1 refresh the money, 2 the energy, 3 the
// stars, and 4 handles the return to the foreground.
const char* const kObserved[] = {"iap_transaction_sucess", "event_refreshMoney", "event_refreshEnergy",
                                 "event_refreshStar", "app_event_become_active"};

const char* starFrameOf(int mapType)
{
    return mapType == PKDataManager::kMapChristmas ? "starIcon_chris.png" : "starIcon.png";
}

} // namespace

// Counts below 10000, negative ones included, are written in full. From there on the largest unit
// that fits is used: 1250000 has whole 1 and tenth 2 and gives "1.2M", 1050000 has tenth 0 and
// gives "1M", 12900 gives "12K".
std::string PKMoneyBar::shortCount(int value)
{
    if (value < 10000) return std::to_string(value);
    // Three figures at most and a tenth only below ten ("9.9M", "12M", "999M"): what fits on
    // the plate. Cut, never rounded up: the bar never shows more than the player has.
    struct Unit {
        int size;
        const char* suffix;
    };
    for (Unit unit : {Unit {1000000000, "B"}, Unit {1000000, "M"}, Unit {1000, "K"}}) {
        if (value < unit.size) continue;
        int whole = value / unit.size;
        // Dividing the remainder by a tenth of the unit yields the digit directly; multiplying the
        // remainder by ten first could overflow an int in the billions.
        int tenth = value % unit.size / (unit.size / 10);
        if (whole >= 10 || tenth == 0) return std::to_string(whole) + unit.suffix;
        return std::to_string(whole) + "." + std::to_string(tenth) + unit.suffix;
    }
    return std::to_string(value);
}

std::string PKMoneyBar::formatCount(int value, int gameLanguage)
{
    bool chinese = gameLanguage == kGameLanguageSimplifiedChinese || gameLanguage == kGameLanguageTraditionalChinese;
    return (chinese ? "" : "  ") + shortCount(value);
}

PKMoneyBar* PKMoneyBar::create(PKMoneyBarDelegate* delegate, bool hideStars)
{
    auto* bar = new PKMoneyBar();
    if (!bar->init(delegate, hideStars)) {
        // init registers its observers before it reads the layout, so a bar that fails there is
        // already registered; the destructor takes it off again.
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

// Fetches the manager again once the weak reference is empty, so callers get the present instance
// instead of a pointer to a purged one.
PKEnergyManager* PKMoneyBar::energy()
{
    if (!m_energy.get()) m_energy.reset(PKEnergyManager::getInstance());
    return static_cast<PKEnergyManager*>(m_energy.get());
}

PKMoneyBar::~PKMoneyBar()
{
    // Reads the reference directly: energy() would fetch a manager just to leave it.
    if (auto* countdown = static_cast<PKEnergyManager*>(m_energy.get())) countdown->removeObserver(this);
    CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
}

bool PKMoneyBar::init(PKMoneyBarDelegate* delegate, bool hideStars)
{
    if (!CCNode::init()) return false;
    m_delegate = delegate;
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    center->addObserver(this, callfuncO_selector(PKMoneyBar::onRefreshMoney), kObserved[0], nullptr);
    center->addObserver(this, callfuncO_selector(PKMoneyBar::onRefreshMoney), kObserved[1], nullptr);
    center->addObserver(this, callfuncO_selector(PKMoneyBar::onRefreshEnergy), kObserved[2], nullptr);
    center->addObserver(this, callfuncO_selector(PKMoneyBar::onRefreshStars), kObserved[3], nullptr);
    center->addObserver(this, callfuncO_selector(PKMoneyBar::onBecomeActive), kObserved[4], nullptr);

    Widget* layout = GUIReader::shareReader()->widgetFromJsonFile(kLayoutFile);
    if (!layout) {
        CCLOG("PKMoneyBar: cannot read '%s'", kLayoutFile);
        return false;
    }
    // The loop works on a copy because removing a child changes the layout's own list. Removal
    // without cleanup lets the children keep their actions and schedules.
    CCArray* children = layout->getChildren() ? CCArray::createWithArray(layout->getChildren()) : CCArray::create();
    for (int i = (int)children->count() - 1; i >= 0; --i) {
        auto* child = static_cast<CCNode*>(children->objectAtIndex((unsigned)i));
        child->retain();
        child->removeFromParentAndCleanup(false);
        addChild(child, child->getZOrder(), child->getTag());
        child->release();
    }
    if (CCNode* background = getChildByTag(kBackground)) setContentSize(background->getContentSize());

    PKDataManager* data = PKDataManager::getInstance();
    m_displayedMapType = data->getMapType();
    // Other map types keep the icon that came with the layout.
    if (m_displayedMapType == PKDataManager::kMapChristmas) replaceStarIcon(starFrameOf(m_displayedMapType));

    CCNode* cashButtonPlace = getChildByTag(kAddCashButton);
    // The layer has to exist before the first replaceWithButton, which adds its button to it.
    m_buttonLayer = PKButtonLayer::create(-1, true);
    replaceWithButton(kAddCoinButton);
    replaceWithButton(kAddCashButton);
    addChild(m_buttonLayer, cashButtonPlace ? cashButtonPlace->getZOrder() : 0);

    int language = getGameLanguage();
    replaceWithLabel(kCoinLabel,
                     PKLabelFactory::createContentLabel(formatCount(data->getCoin(), language).c_str(), 30.f));
    replaceWithLabel(kCashLabel,
                     PKLabelFactory::createContentLabel(formatCount(data->getCash(), language).c_str(), 30.f));
    replaceWithLabel(kEnergyLabel,
                     PKLabelFactory::createContentLabel(formatCount(energy()->getEnergy(), language).c_str(), 30.f));
    replaceWithButton(kAddEnergyButton);
    if (CCNode* place = getChildByTag(kEnergyStatus)) {
        CCLabelTTF* status = PKLabelFactory::createHighlightLabel(getLocalizedString("Full"), 34.f);
        status->setAnchorPoint(ccp(0.5f, 0.5f));
        // Set before the first centreStatus, which centres the text on this point at each energy
        // refresh, long after the placeholder is gone.
        m_statusAt = ccpAdd(place->getPosition(), ccp(0.f, -7.f));
        status->setPosition(m_statusAt);
        centreStatus(status);
        addChild(status, place->getZOrder(), kEnergyStatus);
        place->removeFromParent();
    }
    energy()->addObserver(this, callfunc_selector(PKMoneyBar::onEnergyChanged));
    if (hideStars) {
        for (int tag : {kStarBack, kStarIcon, kStarDecoration, kStarLabel}) {
            if (CCNode* node = getChildByTag(tag)) node->removeFromParent();
        }
        // The board ends after the gem part: nothing stands where the stars were.
        CCNode* board = getChildByTag(kBackground);
        if (CCSprite* shortBoard = CCSprite::createWithSpriteFrameName(kShortBackgroundFrame)) {
            const CCSize size = shortBoard->getContentSize();
            shortBoard->setPosition(ccp(size.width / 2, board ? board->getPositionY() : size.height / 2));
            addChild(shortBoard, board ? board->getZOrder() : 0, kBackground);
            // For a moment both boards carry the kBackground tag, so the old one is removed
            // through its pointer and not by tag.
            if (board) board->removeFromParent();
            setContentSize(CCSize(size.width, getContentSize().height));
        }
    } else {
        // The label starts empty and must be in place before refreshStars, which looks it up by
        // tag to write the total.
        replaceWithLabel(kStarLabel, PKLabelFactory::createContentLabel("", 30.f));
        refreshStars();
    }
    return true;
}

// The button goes into m_buttonLayer, so it has to be looked up there and not among the bar's own
// children. The placeholder is removed even when the button image cannot be made.
void PKMoneyBar::replaceWithButton(int tag)
{
    CCNode* place = getChildByTag(tag);
    if (!place) return;
    if (PKButtonImage* button = PKButtonImage::create(kAddButtonFrame, this, menu_selector(PKMoneyBar::onButton))) {
        button->setPosition(place->getPosition());
        m_buttonLayer->addChild(button, 0, tag);
    }
    place->removeFromParent();
}

// Unlike replaceWithButton, this leaves the placeholder standing when there is no label to put in
// its place. The label takes over its position, z order and tag.
void PKMoneyBar::replaceWithLabel(int tag, CCLabelTTF* label)
{
    CCNode* place = getChildByTag(tag);
    if (!place || !label) return;
    label->setPosition(place->getPosition());
    addChild(label, place->getZOrder(), tag);
    place->removeFromParent();
}

void PKMoneyBar::replaceStarIcon(const char* frame)
{
    CCNode* old = getChildByTag(kStarIcon);
    CCSprite* icon = CCSprite::createWithSpriteFrameName(frame);
    if (!old || !icon) return;
    icon->setPosition(old->getPosition());
    addChild(icon, old->getZOrder(), kStarIcon);
    old->removeFromParent();
}

void PKMoneyBar::onButton(CCObject* sender)
{
    auto* button = dynamic_cast<CCNode*>(sender);
    if (!button || !m_delegate) return;
    switch (button->getTag()) {
    case kAddCoinButton: m_delegate->onAddMoney(2); break;
    case kAddCashButton: m_delegate->onAddMoney(1); break;
    case kAddEnergyButton: m_delegate->onAddEnergy(); break;
    default: break;
    }
}

void PKMoneyBar::updateCount(int tag, int value)
{
    auto* label = dynamic_cast<CCLabelTTF*>(getChildByTag(tag));
    if (!label) return;
    std::string text = formatCount(value, getGameLanguage());
    // The formatted text is compared, not the number: going from 12300 to 12900 coins stays "12K",
    // so nothing bounces.
    if (text == label->getString()) return;
    label->setString(text.c_str());
    // A bounce from the previous change may still be running; stopping it and going back to scale
    // 1 keeps two bounces from working on the same label.
    label->stopAllActions();
    label->setScale(1.0f);
    label->runAction(
        CCSequence::create(CCScaleTo::create(0.3f, 1.5f, 1.3f), CCScaleTo::create(0.3f, 1.0f, 1.0f), nullptr));
}

void PKMoneyBar::refreshMoney()
{
    PKDataManager* data = PKDataManager::getInstance();
    updateCount(kCoinLabel, data->getCoin());
    updateCount(kCashLabel, data->getCash());
}

void PKMoneyBar::refreshEnergy()
{
    updateCount(kEnergyLabel, energy()->getEnergy());
    auto* status = dynamic_cast<CCLabelTTF*>(getChildByTag(kEnergyStatus));
    auto* button
        = m_buttonLayer ? dynamic_cast<PKBaseButton*>(m_buttonLayer->getChildByTag(kAddEnergyButton)) : nullptr;
    bool full = energy()->getEnergy() >= PKEnergyManager::kMaxEnergy;
    if (status) {
        if (!full) {
            status->setString(energy()->getCountDownText().c_str());
            // Undoes the smaller scale that "Full" gets in French, German and Spanish.
            status->setScale(1.0f);
        } else {
            status->setString(getLocalizedString("Full"));
            int language = getGameLanguage();
            if (language == kGameLanguageFrench) status->setScale(0.9f);
            if (language == kGameLanguageGerman || language == kGameLanguageSpanish) status->setScale(0.8f);
        }
        // Comes after the text and scale are set, since both change the space the status takes up.
        centreStatus(status);
    }
    if (button) {
        button->setVisible(!full);
        button->setTouchEnabled(!full);
    }
}

void PKMoneyBar::centreStatus(CCLabelTTF* status) const
{
    // Its letters and shadow on the bar's middle, whatever the script's line box leaves
    // around them (Chinese and Japanese glyphs fill it).
    const CCSize need = PKLabelFit::roomFor(status).size;
    // The rectangle has m_statusAt at its middle: a need of 100 by 40 around the point (200, 50)
    // gives a rectangle starting at (150, 30).
    PKLabelFit::setInkInto(
        status, CCRect(m_statusAt.x - need.width / 2, m_statusAt.y - need.height / 2, need.width, need.height));
}

// In a bar made with hideStars neither the icon nor the label exists, so just m_displayedMapType
// is updated.
void PKMoneyBar::refreshStars()
{
    int type = PKDataManager::getInstance()->getMapType();
    if (type != m_displayedMapType) {
        m_displayedMapType = type;
        replaceStarIcon(starFrameOf(type));
    }
    if (auto* label = dynamic_cast<CCLabelTTF*>(getChildByTag(kStarLabel)))
        label->setString(std::to_string(PKDataManager::getInstance()->getTotalStars()).c_str());
}

// When the icon is missing, as the star icon is with hideStars, the caller gets the last position
// computed, or (0, 0) if there was none.
CCPoint PKMoneyBar::iconPosition(int tag, CCPoint& kept)
{
    if (CCNode* icon = getChildByTag(tag)) kept = icon->convertToWorldSpace(CCPointZero);
    return kept;
}

CCPoint PKMoneyBar::getEnergyIconPosition() { return iconPosition(kEnergyIcon, m_energyIconPosition); }
CCPoint PKMoneyBar::getCashIconPosition() { return iconPosition(kCashIcon, m_cashIconPosition); }
CCPoint PKMoneyBar::getCoinIconPosition() { return iconPosition(kCoinIcon, m_coinIconPosition); }
CCPoint PKMoneyBar::getStarIconPosition() { return iconPosition(kStarIcon, m_starIconPosition); }

void PKMoneyBar::onEnergyChanged() { refreshEnergy(); }
void PKMoneyBar::onRefreshMoney(CCObject*) { refreshMoney(); }
void PKMoneyBar::onRefreshEnergy(CCObject*) { refreshEnergy(); }
void PKMoneyBar::onRefreshStars(CCObject*) { refreshStars(); }

void PKMoneyBar::onBecomeActive(CCObject*)
{
    energy()->refreshEnergy();
    // As an action, the label update waits for the next action step; while the bar is off stage it
    // waits until the bar is entered again.
    runAction(CCCallFunc::create(this, callfunc_selector(PKMoneyBar::refreshEnergy)));
}

void PKMoneyBar::onEnter()
{
    // Comes first so that the bar is already running when the countdown is added, which brings the
    // countdown on stage at once.
    CCNode::onEnter();
    PKEnergyManager* countdown = energy();
    // A node can have one parent, so the countdown must leave another bar before joining this one;
    // the extra reference keeps it alive in between.
    countdown->retain();
    if (countdown->getParent()) countdown->removeFromParent();
    addChild(countdown);
    countdown->release();
    refreshEnergy();
}

void PKMoneyBar::onExit()
{
    // The countdown may already hang under another screen's bar.
    auto* countdown = static_cast<PKEnergyManager*>(m_energy.get());
    if (countdown && countdown->getParent() == this) countdown->removeFromParent();
    CCNode::onExit();
}
