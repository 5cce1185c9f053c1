/*
 * Runs a level against a countdown: whole seconds of m_elapsed are compared with m_timeLimit, and
 * m_lastSecond carries the last second seen over to the spawning and leaving checks. begin builds
 * the clock and update feeds it. Once time is up no new customer is seated, and the end is reached
 * either from onCustomerLeft or from the delayed check in update. Continues and extension boxes
 * move m_timeLimit and clear that delayed check.
 */
#include "gameplay/PKGamingModeFixedTime.h"

#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "core/PKArmatureFileRegistry.h"
#include "core/PKScreenRoom.h"
#include "data/PKLevelData.h"
#include "gameplay/PKCustomerSeat.h"
#include "gameplay/PKGamingModeUIDelegate.h"
#include "gameplay/PKOrderGenerator.h"
#include "gameplay/PKOrderGenerator_TimeScore.h"

using namespace cocos2d;
using namespace cocos2d::extension;

PKGamingModeFixedTime::PKGamingModeFixedTime(PKGamingModeUIDelegate* ui, PKLevelData* level) :
    PKGamingMode(ui, level, 4), m_timeLimit(level ? level->total : 0)
{
    setOrderGenerator(std::make_unique<PKOrderGenerator_TimeScore>(
        this, static_cast<unsigned int>(level ? level->maxOrder : 0), static_cast<float>(m_timeLimit)));
    placeLevelBackground();
    prepareLevel(level);
}

PKGamingModeFixedTime::~PKGamingModeFixedTime() { removeClock(); }

void PKGamingModeFixedTime::removeClock()
{
    if (!m_clock) return;
    // The retain from begin keeps the clock alive through its removal from the parent; the release
    // then gives it up.
    m_clock->removeFromParentAndCleanup(true);
    m_clock->release();
    m_clock = nullptr;
}

void PKGamingModeFixedTime::begin()
{
    PKGamingMode::begin();
    CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(kClockFile);
    PKArmatureFileRegistry::addFile(kClockFile);
    // Drops a clock left from an earlier begin, whose reference would otherwise be lost when
    // m_clock is overwritten.
    removeClock();
    if (CCArmatureDataManager::sharedArmatureDataManager()->getArmatureData("clock")) {
        m_clock = CCArmature::create("clock");
        m_clock->retain();
        m_ui->setClock(m_clock);
    } else {
        CCLOG("play mode: no \"clock\" armature in %s", kClockFile);
    }
    m_ui->setTimeLeft(m_timeLimit);
}

void PKGamingModeFixedTime::update(float dt)
{
    PKGamingMode::update(dt);
    if (!m_running) return;
    int second = static_cast<int>(m_elapsed);
    if (second != m_lastSecond && second <= m_timeLimit) {
        m_lastSecond = second;
        m_ui->setTimeLeft(m_timeLimit - second);
        return;
    }
    // With a limit of 60 the clock shows 0:00 at second 60, the wait is armed from second 61 once
    // no seat is busy, and checkGameOver runs about one second later. m_endScheduled stays set, so
    // this path fires once.
    if (second <= m_timeLimit) return;
    if (hasBusySeat()) return;
    m_lastSecond = second;
    if (!m_endScheduled) {
        m_endScheduled = true;
        m_endCheckIn = kEndCheckDelay;
        return;
    }
    if (m_endCheckIn > 0.0f) {
        m_endCheckIn -= dt;
        if (m_endCheckIn <= 0.0f) checkGameOver();
    }
}

void PKGamingModeFixedTime::spawnCustomer(PKCustomerSeat* seat)
{
    if (m_lastSecond >= m_timeLimit) return;
    PKCustomerOrder* order = m_orderGenerator ? m_orderGenerator->nextOrder() : nullptr;
    if (order) seatOrder(seat, order);
}

void PKGamingModeFixedTime::onCustomerLeft(PKCustomer* customer)
{
    if (!m_resetting && m_lastSecond >= m_timeLimit && !hasBusySeat() && !useLeftoverBoxes()) checkGameOver();
    PKGamingMode::onCustomerLeft(customer);
}

void PKGamingModeFixedTime::reset()
{
    removeClock();
    m_endScheduled = false;
    m_endCheckIn = 0.0f;
    PKGamingMode::reset();
}

void PKGamingModeFixedTime::restart(CCObject* sender)
{
    // Continues and boxes may have raised the limit, so it is read from the level again.
    m_timeLimit = m_level ? m_level->total : 0;
    m_lastSecond = 0;
    PKGamingMode::restart(sender);
}

void PKGamingModeFixedTime::continueGame(CCObject* choice)
{
    auto* answer = dynamic_cast<CCBool*>(choice);
    if (answer && answer->getValue()) {
        int second = static_cast<int>(m_elapsed);
        m_timeLimit = second + kBonusSeconds;
        if (second != m_lastSecond) {
            m_lastSecond = second;
            m_ui->setTimeLeft(kBonusSeconds);
        }
        // The extended level must be able to end again.
        m_endScheduled = false;
        m_endCheckIn = 0.0f;
        resume();
    }
    PKGamingMode::continueGame(choice);
}

void PKGamingModeFixedTime::applyExtension(PKReachableItem* box)
{
    int second = static_cast<int>(m_elapsed);
    m_lastSecond = second;
    m_timeLimit += kBonusSeconds;
    // With 60 as the limit, a box at second 50 leaves 40 seconds. At second 62 only 28 would
    // remain, so the limit becomes 92 and the full 30 are shown. The base continueGame is called
    // by name because this class's override would set the limit again.
    if (m_timeLimit - second > kBonusSeconds - 1) {
        m_ui->setTimeLeft(m_timeLimit - second);
    } else {
        m_timeLimit = second + kBonusSeconds;
        m_ui->setTimeLeft(kBonusSeconds);
        PKGamingMode::continueGame(CCBool::create(true));
    }
    m_endScheduled = false;
    m_endCheckIn = 0.0f;
    if (m_clock) {
        // As far as the screen's edges let it, by the corner the clock stands in.
        CCActionInterval* pulse = CCScaleBy::create(0.6f, PKScreenRoom::growth(m_clock, 1.5f));
        m_clock->runAction(CCSequence::create(pulse, pulse->reverse(), nullptr));
    }
    showBoxSign(box, "time.png", 1.0f, kBonusSeconds, 1.5f);
}
