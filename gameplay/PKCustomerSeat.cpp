/*
 * Seats the customer of an order and keeps track of that order, the customer and the item lying on
 * the table. seatCustomer has the customer made, sets it up, adds it as a child and tells the
 * delegate; releaseCustomer starts a fade whose last step, onCustomerGone, tells the delegate
 * again and clears both pointers. onEnter works out the walk offset that seatCustomer hands on, so
 * the seat must be in the scene before it is used. Item changes arrive as notifications, heard
 * only between onEnter and onExit.
 */
#include "gameplay/PKCustomerSeat.h"

#include <cstdlib>
#include <cstring>

#include "cocostudio/armature/CCArmature.h"
#include "core/PKArmatureEffects.h"
#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "gameplay/PKCustomer.h"
#include "gameplay/PKCustomerAnimate.h"
#include "gameplay/PKCustomerDelegate.h"
#include "gameplay/PKCustomerFactory.h"
#include "gameplay/PKCustomerInfo.h"
#include "gameplay/PKTableItemNotifications.h"

using namespace cocos2d;
using namespace cocos2d::extension;

PKCustomerSeat::PKCustomerSeat(const char* name, PKCustomerDelegate* delegate) :
    PKReachableItem(kKindSeat), m_delegate(delegate)
{
    if (name) {
        m_slotName = name;
        // "cs12" gives 12; a name of two characters or fewer keeps the number 0.
        if (std::strlen(name) > 2) m_seatNumber = std::atoi(name + 2);
    }
}

PKCustomerSeat* PKCustomerSeat::create(const char* name, PKCustomerDelegate* delegate)
{
    auto* seat = new PKCustomerSeat(name, delegate);
    seat->autorelease();
    return seat;
}

bool PKCustomerSeat::seatCustomer(PKCustomerOrder* order, bool secret, bool mucky)
{
    if (!order || m_order) return false;
    PKCustomer* customer = PKCustomerFactory::getInstance()->createCustomer(order, m_delegate, secret);
    if (!customer) return false;

    m_free = false;
    m_order = order;
    m_customer = customer;
    // Table state, seat number and walk offset are set before addChild, because adding to a
    // running seat enters the customer at once.
    customer->setDirtyTable(m_item && m_item->getKind() == kKindDirtyTable);
    customer->setLeavesDirtyTable(mucky);
    customer->setSeatNumber(m_seatNumber);
    // The offset is in the parent's units while the customer lives in the seat's scaled space: 60
    // at scale 0.5 becomes 120.
    customer->setWalkOffset(m_walkOffset / getScaleY());
    addChild(customer);
    m_touchRect = customer->getSeatTouchRect();
    m_delegate->onCustomerSeated(customer);
    const PKCustomerInfo* info = customer->getInfo();
    setZOrder(info && info->figureKind == "frame" ? 4 : 2);
    return true;
}

bool PKCustomerSeat::canSeat() const
{
    if (m_customer) return false;
    return !m_item || m_item->getKind() == kKindDirtyTable;
}

void PKCustomerSeat::releaseCustomer()
{
    if (!m_customer) return;
    m_touchRect = CCRectZero;
    // Only the touch rectangle goes at once. Customer and order stay set for the full 1.5 seconds,
    // so canSeat and seatCustomer refuse until onCustomerGone has run.
    m_customer->runAction(
        CCSequence::create(CCDelayTime::create(0.5f), CCFadeOut::create(1.0f),
                           CCCallFunc::create(this, callfunc_selector(PKCustomerSeat::onCustomerGone)), nullptr));
}

void PKCustomerSeat::onCustomerGone()
{
    m_free = true;
    PKCustomer* customer = m_customer;
    if (!customer) return;
    // The delegate may look at the customer; it goes right after.
    customer->retain();
    m_delegate->onCustomerLeft(customer);
    customer->removeFromParentAndCleanup(true);
    customer->release();
    m_customer = nullptr;
    m_order = nullptr;
    setContentSize(CCSizeZero);
}

void PKCustomerSeat::setItem(PKReachableItem* item)
{
    if (item) item->setTarget(m_targetPoint, m_targetName);
    m_item = item;
}

void PKCustomerSeat::onEnter()
{
    PKReachableItem::onEnter();
    m_walkOffset = m_delegate->getWalkLineY(getPositionX()) - getPositionY();
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    // A null sender means no filtering: the seat hears about the items of other seats too, so both
    // handlers compare with m_item.
    center->addObserver(this, callfuncO_selector(PKCustomerSeat::onItemGone), kNotificationItemGone, nullptr);
    center->addObserver(this, callfuncO_selector(PKCustomerSeat::onGarbageCleared), kNotificationGarbageCleared,
                        nullptr);
}

void PKCustomerSeat::onExit()
{
    PKReachableItem::onExit();
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    center->removeObserver(this, kNotificationItemGone);
    center->removeObserver(this, kNotificationGarbageCleared);
}

void PKCustomerSeat::onItemGone(CCObject* item)
{
    // setItem stores a plain pointer without taking a reference, so it has to be dropped here.
    if (item && item == m_item) m_item = nullptr;
}

void PKCustomerSeat::onGarbageCleared(CCObject* table)
{
    auto* item = dynamic_cast<PKReachableItem*>(table);
    if (!item || item != m_item || item->getKind() != kKindDirtyTable) return;
    m_item = nullptr;
    if (m_customer) m_customer->setDirtyTable(false);
    playCleanEffect();
    m_delegate->onCustomerLeftEffect(this);
}

void PKCustomerSeat::playCleanEffect()
{
    CCArmature* effect = PKArmatureEffects::createOneShot(kCleanEffectFile);
    if (!effect) return;
    effect->setScale(0.7f);
    effect->getAnimation()->setSpeedScale(0.7f);
    addChild(effect, 10);
}
