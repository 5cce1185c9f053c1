/*
 * Serves one finished cook as several separate dishes. When cooking ends, a display dish goes into
 * the slot and the serving counter is set; each take then makes a new dish from the same cook
 * result and lowers the counter. The result, the display dish and the ready state last until the
 * final take, which clears them together.
 */
#include "gameplay/PKRiceCooker.h"

#include <algorithm>

#include "data/PKCookingWareRecord.h"
#include "gameplay/PKCookingWareArmature.h"
#include "gameplay/PKCookingWareDelegate.h"
#include "gameplay/PKCookingWareEvent.h"
#include "gameplay/PKFood.h"

PKRiceCooker::PKRiceCooker(int wareId, PKCookingWareDelegate* delegate, bool interactive) :
    PKCookingWare(wareId, delegate, interactive)
{
}

PKRiceCooker::~PKRiceCooker() { releaseShownDish(); }

void PKRiceCooker::releaseShownDish()
{
    releaseHeld(m_shownDish);
    m_shownDish = nullptr;
}

void PKRiceCooker::onFoodReady()
{
    if (!m_foodSlot) return;
    addFoodBackground(*m_foodSlot, m_foodSlot->position);
    if (m_result && m_result->foodId != 0) {
        releaseShownDish();
        m_shownDish = new PKFood(m_result->foodId);
        m_shownDish->setOrganicCount(m_result->organicCount);
        addAtSlot(m_shownDish, *m_foodSlot, kTagDish);
        // The record may ask for fewer servings but not more than three: makeCount 2 gives 2,
        // makeCount 5 gives 3.
        m_servingsLeft = std::min(m_record->makeCount, 3);
        showOrderCount(m_servingsLeft);
        if (m_delegate) m_delegate->onFoodCooked(this, m_shownDish);
        if (PKCookingWareArmature* armature = getArmature()) armature->setRepairBonesShown(false);
    }
    computeTouchRect();
}

PKFood* PKRiceCooker::onFoodTaken(bool keepServing)
{
    if (m_stateCode != kWareFoodReady) return nullptr;
    // Lets go of the previous serving before m_dish is pointed at the new one.
    releaseDish();
    PKFood* serving = new PKFood(m_result ? m_result->foodId : 0);
    serving->setOrganicCount(m_result ? m_result->organicCount : 0);
    m_dish = serving;
    --m_servingsLeft;
    showOrderCount(m_servingsLeft);
    // With three servings and keepServing set, the takes leave 2, 1 and 0; the first two return
    // here and the third clears the cooker. Without keepServing, the first take clears it whatever
    // is left.
    if (keepServing && m_servingsLeft >= 1) return serving;
    removeChildByTag(kTagFoodBg);
    releaseShownDish();
    feed(kWareEventFoodTaken);
    m_servingsLeft = 0;
    // Cleared only now, because each earlier serving reads its food id and organic count from the
    // result.
    if (m_result) *m_result = PKCookResult();
    m_touchRect = m_savedTouchRect;
    return serving;
}
