/*
 * Joins an eraser picture with a cleaning effect that shows only while rubbing goes on. The eraser
 * reports start, stop and completion through the notification centre, and completion or the chef's
 * arrival leads to goAway, which posts and then removes the table.
 */
#include "gameplay/PKTableItem_Garbage.h"

#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "core/PKArmatureEffects.h"
#include "core/PKGameUtils.h"
#include "gameplay/PKEraserSprite.h"
#include "gameplay/PKTableItemNotifications.h"

using namespace cocos2d;
using namespace cocos2d::extension;

PKTableItem_Garbage::PKTableItem_Garbage() : PKReachableItem(kKindDirtyTable)
{
    m_cleaningArmature = PKArmatureEffects::createPlaying(kCleaningFile);
    // The effect is optional: without it the table still works, so later uses check for null.
    if (m_cleaningArmature) {
        m_cleaningArmature->setScale(getScreenScaleFactor() * 0.75f);
        m_cleaningArmature->setVisible(false);
        addChild(m_cleaningArmature, 2);
    }
}

PKTableItem_Garbage* PKTableItem_Garbage::create()
{
    auto* table = new PKTableItem_Garbage();
    if (!table->init()) {
        table->release();
        return nullptr;
    }
    table->autorelease();
    return table;
}

bool PKTableItem_Garbage::init()
{
    // The node itself was initialised by the reachable item's constructor.
    m_eraser = PKEraserSprite::create(kDirtFrame, true, PKEraserSprite::kBrushCircle);
    // The eraser is required, as onEnter reads its box without a check; a failure here makes
    // create return null.
    if (!m_eraser) return false;
    addChild(m_eraser);
    return true;
}

void PKTableItem_Garbage::onEnter()
{
    PKReachableItem::onEnter();
    CCRect box = m_eraser->boundingBox();
    const CCSize& size = m_eraser->getContentSize();
    CCPoint origin = convertToWorldSpaceAR(box.origin);
    // The touch area has the size of the eraser's box, with its origin shifted by half the content
    // size: a 100 by 60 picture moves it 50 left and 30 down.
    m_touchRect = CCRect(origin.x - size.width / 2, origin.y - size.height / 2, box.size.width, box.size.height);
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    // A null object subscribes to the posts of all erasers, so with several dirty tables each
    // handler has to compare the sender with its own eraser.
    center->addObserver(this, callfuncO_selector(PKTableItem_Garbage::onCleaningStarted), kNotificationEraserStart,
                        nullptr);
    center->addObserver(this, callfuncO_selector(PKTableItem_Garbage::onCleaningStopped), kNotificationEraserStop,
                        nullptr);
    center->addObserver(this, callfuncO_selector(PKTableItem_Garbage::onCleaned), kNotificationEraserComplete, nullptr);
}

void PKTableItem_Garbage::onExit()
{
    PKReachableItem::onExit();
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    // The centre does not retain its observers, so they must be removed before the table can be
    // destroyed; removal from the parent brings it here.
    center->removeObserver(this, kNotificationEraserStart);
    center->removeObserver(this, kNotificationEraserStop);
    center->removeObserver(this, kNotificationEraserComplete);
}

void PKTableItem_Garbage::onCleaningStarted(CCObject* eraser)
{
    // The sender check keeps rubbing on another table from showing the effect here.
    if (eraser == m_eraser && m_cleaningArmature) m_cleaningArmature->setVisible(true);
}

void PKTableItem_Garbage::onCleaningStopped(CCObject* eraser)
{
    if (eraser == m_eraser && m_cleaningArmature) m_cleaningArmature->setVisible(false);
}

void PKTableItem_Garbage::onCleaned(CCObject* eraser)
{
    if (m_cleaningArmature) m_cleaningArmature->setVisible(false);
    if (eraser == m_eraser) goAway();
}

void PKTableItem_Garbage::consume()
{
    if (m_cleaningArmature) m_cleaningArmature->setVisible(false);
    // The chef's arrival clears the table at once, however much dirt is left, and sends the same
    // post as rubbing it clean.
    goAway();
}

void PKTableItem_Garbage::goAway()
{
    // Observers of the post may release the table; keep it until it has left its parent.
    retain();
    // Posted before the removal, so observers still find the table under its parent.
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationGarbageCleared, this);
    removeFromParentAndCleanup(true);
    release();
}
