/*
 * Runs a level until too many customers have left unserved: onCustomerLeft counts them against
 * m_lostLimit, and at the limit spawnCustomer seats nobody more and the end is checked once the
 * seats are empty. Alongside, onOrderPlaced shortens waits through m_waitFactor, which restart and
 * continueGame set back to 1.
 */
#include "gameplay/PKGamingModeLostCustomer.h"

#include "data/PKLevelData.h"
#include "gameplay/PKCustomer.h"
#include "gameplay/PKCustomerSeat.h"
#include "gameplay/PKGameHud.h"
#include "gameplay/PKOrderGenerator.h"
#include "gameplay/PKOrderGenerator_LostCustomer.h"

using namespace cocos2d;

PKGamingModeLostCustomer::PKGamingModeLostCustomer(PKGamingModeUIDelegate* ui, PKLevelData* level) :
    PKGamingMode(ui, level, 4), m_lostLimit(level ? level->total : 0)
{
    m_decayEnabled = level && level->decayEvery >= 1 && level->decayFactor > 0.0f;
    if (level && !m_decayEnabled)
        CCLOG("play mode: level %d has no usable waiting-time decay (every %d, factor %g); waits stay as they are",
              level->level, level->decayEvery, static_cast<double>(level->decayFactor));
    setOrderGenerator(std::make_unique<PKOrderGenerator_LostCustomer>(
        this, m_lostLimit, static_cast<unsigned int>(level ? level->maxOrder : 0)));
    placeLevelBackground();
    prepareLevel(level);
}

void PKGamingModeLostCustomer::showCounter(bool immediate)
{
    if (m_hud) m_hud->setCustomerCounter(m_lostCount, m_lostLimit, immediate);
}

void PKGamingModeLostCustomer::begin()
{
    PKGamingMode::begin();
    showCounter(true);
}

void PKGamingModeLostCustomer::spawnCustomer(PKCustomerSeat* seat)
{
    if (m_lostCount >= m_lostLimit) return;
    PKCustomerOrder* order = m_orderGenerator ? m_orderGenerator->nextOrder() : nullptr;
    if (order) seatOrder(seat, order);
}

void PKGamingModeLostCustomer::onCustomerLeft(PKCustomer* customer)
{
    // Departures during a reset must not count as lost.
    if (m_resetting) return;
    if (customer && !customer->isFullyServed() && m_lostCount < m_lostLimit) {
        ++m_lostCount;
        showCounter(false);
    }
    if (m_lostCount >= m_lostLimit && !hasBusySeat() && !useLeftoverBoxes()) checkGameOver();
    PKGamingMode::onCustomerLeft(customer);
}

void PKGamingModeLostCustomer::onOrderPlaced(PKCustomer* customer)
{
    PKGamingMode::onOrderPlaced(customer);
    if (!m_decayEnabled || !customer) return;
    if (++m_decayOrderCount < m_level->decayEvery) return;
    m_decayOrderCount = 0;
    m_waitFactor *= m_level->decayFactor;
    // With decayEvery 5 and decayFactor 0.9 the 5th order waits 0.9 of its time and the 10th 0.81;
    // the orders between keep their full wait.
    customer->setWaitTime(customer->getWaitTime() * m_waitFactor);
}

void PKGamingModeLostCustomer::restart(CCObject* sender)
{
    m_lostLimit = m_level ? m_level->total : 0;
    m_lostCount = 0;
    m_decayOrderCount = 0;
    m_waitFactor = 1.0f;
    PKGamingMode::restart(sender);
}

void PKGamingModeLostCustomer::continueGame(CCObject* choice)
{
    auto* answer = dynamic_cast<CCBool*>(choice);
    if (answer && answer->getValue()) {
        ++m_lostLimit;
        showCounter(false);
        resume();
    }
    PKGamingMode::continueGame(choice);
    // Stands outside the test above, so a declined offer clears the decay too.
    m_decayOrderCount = 0;
    m_waitFactor = 1.0f;
}

void PKGamingModeLostCustomer::applyExtension(PKReachableItem* box)
{
    // Tested before the limit grows, since 3 lost of 3 becomes 3 of 4 and would no longer match.
    // The base version is named because this class's override would raise the limit a second time.
    if (m_lostLimit == m_lostCount) PKGamingMode::continueGame(CCBool::create(true));
    ++m_lostLimit;
    showCounter(false);
    showBoxSign(box, "lostCus.png", 0.8f, 1, 1.5f);
}
