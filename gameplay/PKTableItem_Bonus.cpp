/*
 * Runs the life of a bonus on a seat: a scheduled tick first adds up waiting time, then steps
 * through blink opacities, and at the end goAway removes the node and posts the news. Being
 * collected replaces the tick with a fade that ends in the same goAway.
 */
#include "gameplay/PKTableItem_Bonus.h"

#include "cocostudio/armature/CCArmature.h"
#include "core/PKArmatureEffects.h"
#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "gameplay/PKTableItemNotifications.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const GLubyte kBlinkOpacities[] = {255, 170, 85, 0};

} // namespace

bool PKTableItem_Bonus::initWithArmature(const char* exportJsonPath)
{
    m_mainArmature = PKArmatureEffects::createPlaying(exportJsonPath);
    if (!m_mainArmature) return false;
    addChild(m_mainArmature, 3);
    setContentSize(m_mainArmature->getContentSize());
    if (CCArmature* glow = PKArmatureEffects::createPlaying(kGlowFile)) {
        glow->setScale(0.6f);
        addChild(glow, 1, kGlowTag);
    }
    return true;
}

void PKTableItem_Bonus::onEnter()
{
    PKReachableItem::onEnter();
    m_active = true;
    // The touch area is computed in world space on entering and is not updated if the item moves
    // later.
    CCRect box = m_mainArmature->boundingBox();
    CCPoint origin = convertToWorldSpaceAR(box.origin);
    m_touchRect = CCRect(origin.x, origin.y, box.size.width, box.size.height);
    schedule(schedule_selector(PKTableItem_Bonus::update), kTickInterval);
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    center->addObserver(this, callfuncO_selector(PKTableItem_Bonus::onGamePause), kNotificationGamePause, nullptr);
    center->addObserver(this, callfuncO_selector(PKTableItem_Bonus::onGameResume), kNotificationGameResume, nullptr);
}

void PKTableItem_Bonus::onExit()
{
    PKReachableItem::onExit();
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    center->removeObserver(this, kNotificationGamePause);
    center->removeObserver(this, kNotificationGameResume);
    unschedule(schedule_selector(PKTableItem_Bonus::update));
}

void PKTableItem_Bonus::update(float dt)
{
    if (!m_active) return;
    if (m_phase == 1) {
        m_waitElapsed += dt;
        // Ticks of 0.15 s reach 4.95 s at the 33rd, the first not below 4.9 s; that same tick
        // already does blink 0.
        if (m_waitElapsed < kWaitSeconds) return;
        m_phase = 2;
        m_tickCount = 0;
    }
    int tick = m_tickCount++;
    // Four ticks make one cycle, about 0.6 s. Ticks 0 to 32 give eight full cycles and a last tick
    // at 255, after which the item goes.
    setOpacity(kBlinkOpacities[tick % 4]);
    if (tick >= kLastBlinkTick) {
        unschedule(schedule_selector(PKTableItem_Bonus::update));
        goAway();
    }
}

void PKTableItem_Bonus::consume()
{
    // Stops the timer first, as a further tick would set the opacity against the fade and could
    // call goAway before the fade ends.
    unschedule(schedule_selector(PKTableItem_Bonus::update));
    // Movement 1 of the glow replaces the one it has been playing.
    if (auto* glow = dynamic_cast<CCArmature*>(getChildByTag(kGlowTag))) glow->getAnimation()->playWithIndex(1);
    if (CCArmature* stars = PKArmatureEffects::createPlaying(kTakenEffectFile)) {
        addChild(stars, 2);
    }
    if (playsOpeningMovement()) m_mainArmature->getAnimation()->playWithIndex(1);
    runAction(CCSequence::create(CCFadeOut::create(consumeFadeSeconds()),
                                 CCCallFunc::create(this, callfunc_selector(PKTableItem_Bonus::goAway)), nullptr));
}

void PKTableItem_Bonus::goAway()
{
    // The parent may hold the last reference; the seat hears about it after the removal.
    retain();
    // Removal runs onExit, so the pause observers are already gone when the post goes out.
    removeFromParentAndCleanup(true);
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationItemGone, this);
    release();
}
