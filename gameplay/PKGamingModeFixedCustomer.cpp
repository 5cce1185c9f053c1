/*
 * Limits a level by a count of seated customers against a target taken from the level data. Each
 * seating raises the count, and a paid continue or an extension box raises the target. When a
 * customer leaves with the count at the target and no seat busy, the level's end is checked.
 */
#include "gameplay/PKGamingModeFixedCustomer.h"

#include "data/PKLevelData.h"
#include "gameplay/PKCustomerSeat.h"
#include "gameplay/PKGameHud.h"
#include "gameplay/PKOrderGenerator.h"
#include "gameplay/PKOrderGenerator_MaxCustomer.h"

using namespace cocos2d;

PKGamingModeFixedCustomer::PKGamingModeFixedCustomer(PKGamingModeUIDelegate* ui, PKLevelData* level) :
    PKGamingMode(ui, level, 4), m_customerTarget(level ? level->total : 0)
{
    setOrderGenerator(std::make_unique<PKOrderGenerator_MaxCustomer>(
        this, m_customerTarget, static_cast<unsigned int>(level ? level->maxOrder : 0)));
    placeLevelBackground();
    prepareLevel(level);
}

void PKGamingModeFixedCustomer::showCounter(bool immediate)
{
    if (m_hud) m_hud->setCustomerCounter(m_customerCount, m_customerTarget, immediate);
}

void PKGamingModeFixedCustomer::begin()
{
    PKGamingMode::begin();
    showCounter(true);
}

void PKGamingModeFixedCustomer::spawnCustomer(PKCustomerSeat* seat)
{
    PKCustomerOrder* order = m_orderGenerator ? m_orderGenerator->nextOrder() : nullptr;
    // The count rises only once an order is seated, so a missing order uses up no place.
    if (!order || m_customerCount >= m_customerTarget) return;
    seatOrder(seat, order);
    ++m_customerCount;
    showCounter(false);
}

void PKGamingModeFixedCustomer::onCustomerLeft(PKCustomer* customer)
{
    // useLeftoverBoxes() stands last because it consumes boxes; true means an extension box was
    // used, so the level stays open.
    if (!m_resetting && m_customerCount == m_customerTarget && !hasBusySeat() && !useLeftoverBoxes()) checkGameOver();
    PKGamingMode::onCustomerLeft(customer);
}

void PKGamingModeFixedCustomer::restart(CCObject* sender)
{
    // Drops earlier bonuses, e.g. 13 back to 10.
    m_customerTarget = m_level ? m_level->total : 0;
    m_customerCount = 0;
    PKGamingMode::restart(sender);
}

void PKGamingModeFixedCustomer::continueGame(CCObject* choice)
{
    auto* answer = dynamic_cast<CCBool*>(choice);
    if (answer && answer->getValue()) {
        m_customerTarget += kBonusCustomers;
        showCounter(false);
        resume();
    }
    PKGamingMode::continueGame(choice);
}

void PKGamingModeFixedCustomer::applyExtension(PKReachableItem* box)
{
    // Compared before the target grows: at 10 of 10 the base continue runs, then the target
    // becomes 13. The qualified call bypasses this class's override, which would add the bonus
    // twice, giving 16.
    if (m_customerTarget == m_customerCount) PKGamingMode::continueGame(CCBool::create(true));
    m_customerTarget += kBonusCustomers;
    showCounter(false);
    showBoxSign(box, "fixCus.png", 0.8f, kBonusCustomers, 1.5f);
}
