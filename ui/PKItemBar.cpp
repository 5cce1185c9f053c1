/*
 * Replaces a layout's placeholders with booster buttons and count labels, then turns taps into
 * notifications. Each row of one table ties a booster's id to its placeholder tags and frame, and
 * the row's index also addresses the bar's rectangles, centres and labels. Building waits for the
 * first onEnter. After that a tap asks PKItemsManager for the stock and either uses the booster
 * and refreshes the labels, or posts the request to buy.
 */
#include "ui/PKItemBar.h"

#include "base/CCArray.h"
#include "base/CCString.h"
#include "cocostudio/gui/Widget.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "data/PKItemsManager.h"
#include "events/CCNotificationCenter.h"
#include "label/CCLabelTTF.h"
#include "ui/PKHudNames.h"
#include "ui/PKWidgetLayout.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// Slot order: the boosters by id, 5001 to 5003.
struct ItemSlot {
    int itemId;
    int buttonTag;
    int labelTag;
    const char* frame;
};
// The row index is also the slot in m_rects, m_centres and m_labels, so their size of 3 has to
// match the rows here.
const ItemSlot kItemSlots[] = {
    {PKItemsManager::kNeverBurn, 245, 242, "neverBurnBtn.png"},
    {PKItemsManager::kInstaCook, 243, 240, "instaCookBtn.png"},
    {PKItemsManager::kInstantDish, 244, 241, "instantDishBtn.png"},
};
// The order the layout's placeholders are replaced in.
const int kBuildOrder[] = {1, 2, 0};

} // namespace

PKItemBar* PKItemBar::create()
{
    auto* bar = new PKItemBar();
    if (!bar->init()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool PKItemBar::init()
{
    if (!CCNode::init() || !PKWidgetLayout::adoptChildren(this, kLayoutFile)) return false;
    if (auto* size = dynamic_cast<Widget*>(getChildByTag(kTagSize))) setContentSize(size->getSize());
    return true;
}

int PKItemBar::slotOf(int itemId)
{
    for (int i = 0; i < 3; ++i)
        if (kItemSlots[i].itemId == itemId) return i;
    return -1;
}

void PKItemBar::onEnter()
{
    CCNode::onEnter();
    // Built here and not in init because the world positions depend on the parents' transforms.
    // The flag stops a second entry from building again once the placeholders are gone.
    if (!m_built) build();
}

void PKItemBar::build()
{
    m_built = true;
    const float s = getScreenScaleFactor();
    PKButtonLayer* buttons = PKButtonLayer::create(0, true);
    addChild(buttons, 2, kTagButtonLayer);
    for (int slot : kBuildOrder) {
        const ItemSlot& item = kItemSlots[slot];
        CCNode* place = getChildByTag(item.buttonTag);
        // Without its placeholder a booster gets no button, and its rectangle and centre stay
        // zero.
        if (!place) continue;
        PKButtonImage* button = PKButtonImage::create(item.frame, this, menu_selector(PKItemBar::onButtonTapped));
        if (button) {
            button->setPosition(place->getPosition());
            button->setScaleX(place->getScaleX());
            button->setScaleY(place->getScaleY());
            buttons->addChild(button, 0, item.itemId);
            m_centres[slot] = button->convertToWorldSpace(CCPointZero);
            // Layout scale and screen scale both go into the size: a width of 100 at scale 0.8
            // with s = 1.5 gives 120, so the rectangle starts 60 left of the centre.
            CCSize size = button->getDisplaySize();
            size.width *= button->getScaleX() * s;
            size.height *= button->getScaleY() * s;
            m_rects[slot] = CCRect(m_centres[slot].x - size.width / 2, m_centres[slot].y - size.height / 2, size.width,
                                   size.height);
        }
        place->removeFromParent();
    }
    for (int slot : kBuildOrder) {
        CCLabelTTF* label = PKLabelFactory::createButtonLabel("0", 30.f);
        label->setHorizontalAlignment(kCCTextAlignmentCenter);
        const int tag = kItemSlots[slot].labelTag;
        // A label is recorded only once it is in place; refreshCounts and getCountText skip a null
        // entry.
        if (!PKWidgetLayout::replace(this, tag, label)) continue;
        m_labels[slot] = label;
        // The count badge is part of its button: it goes down with the press and is no text
        // laid over the button. Same place and size as the layout gives it on the bar.
        CCNode* button = buttons->getChildByTag(kItemSlots[slot].itemId);
        // The divisions below need a non-zero scale. A label skipped here stays a child of the bar
        // and still gets its count.
        if (!button || button->getScaleX() == 0.f || button->getScaleY() == 0.f) continue;
        const CCPoint offset = ccpSub(label->getPosition(), button->getPosition());
        const CCPoint anchor = button->getAnchorPointInPoints();
        // Holds a reference while the label has no parent, since the removal gives up the bar's
        // own.
        label->retain();
        label->removeFromParentAndCleanup(false);
        // The button's scale also applies to its children, so it is divided out: an offset of 30
        // at button scale 0.5 becomes 60 from the anchor, and a label scale of 1 becomes 2.
        label->setPosition(ccp(anchor.x + offset.x / button->getScaleX(), anchor.y + offset.y / button->getScaleY()));
        label->setScaleX(label->getScaleX() / button->getScaleX());
        label->setScaleY(label->getScaleY() / button->getScaleY());
        button->addChild(label, 1, tag);
        label->release();
    }
    refreshCounts();
}

void PKItemBar::refreshCounts()
{
    PKItemsManager* items = PKItemsManager::getInstance();
    for (int slot = 0; slot < 3; ++slot) {
        if (!m_labels[slot]) continue;
        int count = items->getItemCount(kItemSlots[slot].itemId);
        m_labels[slot]->setString(count > 0 ? std::to_string(count).c_str() : "+");
    }
}

std::string PKItemBar::getCountText(int itemId) const
{
    int slot = slotOf(itemId);
    return slot >= 0 && m_labels[slot] ? m_labels[slot]->getString() : "";
}

void PKItemBar::onButtonTapped(CCObject* sender)
{
    auto* button = dynamic_cast<PKButtonImage*>(sender);
    if (!button || slotOf(button->getTag()) < 0) return;
    const int itemId = button->getTag();
    PKItemsManager* items = PKItemsManager::getInstance();
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    // Tested before isItemActive, so a tap on a booster with none left asks to buy even while that
    // booster is active.
    if (items->getItemCount(itemId) < 1) {
        center->postNotification(kNotificationGotoBuy, CCInteger::create(itemId));
        return;
    }
    if (items->isItemActive(itemId)) return;
    items->useItem(itemId);
    refreshCounts();
    CCArray* used = CCArray::create(CCString::create(items->getItemKey(itemId)),
                                    CCInteger::create(items->getItemCount(itemId)), nullptr);
    center->postNotification(kNotificationUseItem, used);
}

CCRect PKItemBar::getItemButtonRect(int itemId) const
{
    int slot = slotOf(itemId);
    return slot >= 0 ? m_rects[slot] : CCRectZero;
}

CCPoint PKItemBar::getItemButtonPosition(int itemId) const
{
    int slot = slotOf(itemId);
    return slot >= 0 ? m_centres[slot] : CCPointZero;
}
