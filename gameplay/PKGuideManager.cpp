/*
 * Walks a list of steps with one index, showing them through a mask and a bubble that are built
 * once and reused by later guides. The order is startGuide, which shows nothing itself, then
 * showStep; after that a touch on the mask or a nextStep call moves the guide on. A table guide
 * finishes by itself after its last step, while a caller's own list leaves the ending to the
 * caller. Both finishGuide and stop detach the nodes, remove the touch observer and pop the banner
 * hides that were counted.
 */
#include "gameplay/PKGuideManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "actions/CCActionInterval.h"
#include "base/ccMacros.h"
#include "data/PKDataManager.h"
#include "data/PKGuideRecord.h"
#include "data/PKLevelDatabase.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "gameplay/PKCustomMask.h"
#include "gameplay/PKEraserSprite.h"
#include "gameplay/PKGuideDelegate.h"
#include "gameplay/PKGuideText.h"
#include "gameplay/PKReachableItem.h"
#include "online/PKInterfaceManager.h"

using namespace cocos2d;

namespace {

PKGuideManager* s_guideManager = nullptr;
constexpr float kMaskFadeSeconds = 0.3f;

} // namespace

PKGuideManager* PKGuideManager::getInstance()
{
    if (!s_guideManager) {
        s_guideManager = new PKGuideManager();
        // The dirty table's eraser rubs only while no guide runs.
        PKEraserSprite::setGuideNameSource([] {
            // Looks the manager up on each call and answers with an empty name while no guide
            // runs.
            return s_guideManager && s_guideManager->m_guideRunning ? s_guideManager->m_guideName : std::string();
        });
    }
    return s_guideManager;
}

void PKGuideManager::purge()
{
    if (!s_guideManager) return;
    PKEraserSprite::setGuideNameSource(nullptr);
    s_guideManager->release();
    s_guideManager = nullptr;
}

PKGuideManager::~PKGuideManager()
{
    CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    detachNodes();
    CC_SAFE_RELEASE(m_bubble);
    CC_SAFE_RELEASE(m_mask);
}

bool PKGuideManager::startGuide(const std::string& name, PKGuideStepList* steps)
{
    PKGuideStepList* list = steps;
    PKGuideRecord* record = nullptr;
    if (!list) {
        record = PKLevelDatabase::getInstance()->getGuideByName(name);
        if (record) list = &record->steps;
    }
    if (!list || list->empty()) {
        CCLOG("PKGuideManager: guide \"%s\" has no steps; not shown", name.c_str());
        return false;
    }
    // Comes after the steps are known to exist, so a failed start leaves the running guide alone,
    // and before the fields are set, because stop clears them.
    if (m_guideRunning) stop();
    m_guideName = name;
    m_tableGuide = record;
    m_steps = list;
    // Table steps are shared records: a new run starts them afresh.
    if (record)
        for (auto& step : *list) step->done = false;

    if (!m_mask) {
        m_mask = PKCustomMask::create();
        CC_SAFE_RETAIN(m_mask);
    }
    if (!m_bubble) {
        m_bubble = PKGuideText::create();
        CC_SAFE_RETAIN(m_bubble);
    }
    CCNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(PKGuideManager::onMaskTouched), PKCustomMask::kNotificationTouchedTarget, nullptr);
    m_stepIndex = 0;
    m_guideRunning = true;
    return true;
}

// A mask faded to nothing still counts, since fading does not take it off its parent.
bool PKGuideManager::isMaskShown() const { return m_guideRunning && m_mask && m_mask->getParent(); }

PKGuideStep* PKGuideManager::getCurrentStep() const
{
    // The index may stand one past the end: after nextStep on the last of a caller's 3 steps it is
    // 3, and there is no current step until a fourth is appended.
    if (!m_guideRunning || !m_steps || m_stepIndex < 0 || m_stepIndex >= static_cast<int>(m_steps->size()))
        return nullptr;
    return (*m_steps)[static_cast<size_t>(m_stepIndex)].get();
}

void PKGuideManager::setCurrentTarget(const PKGuideTarget& target)
{
    if (PKGuideStep* step = getCurrentStep()) step->target = std::make_unique<PKGuideTarget>(target);
}

PKGuideTarget PKGuideManager::makeTarget(PKReachableItem* item)
{
    PKGuideTarget target;
    if (!item) return target;
    target.itemKind = item->getKind();
    target.keyName = item->getKeyName();
    target.id = item->getItemId();
    target.touchRect = item->getTouchRect();
    // An item's position is relative to its parent, while the spotlight works in world
    // coordinates.
    target.position
        = item->getParent() ? item->getParent()->convertToWorldSpace(item->getPosition()) : item->getPosition();
    return target;
}

void PKGuideManager::showStep()
{
    PKGuideStep* step = getCurrentStep();
    if (!step || !m_mask || !m_bubble) return;
    if (!m_guideDelegate) {
        CCLOG("PKGuideManager: guide \"%s\" has no screen to show on", m_guideName.c_str());
        return;
    }
    // The mask is reused, and an earlier touch may have faded it out or left the fade running.
    m_mask->stopAllActions();
    m_mask->setOpacity(255);
    m_guideDelegate->addGuideNode(m_mask, 0);
    // No banner over a guided step; the guide's end takes every hide back.
    PKInterfaceManager::getInstance()->pushBannerHidden();
    ++m_bannerHides;
    if (step->kind != PKGuideStep::kStep) {
        m_mask->clearHole();
        m_guideDelegate->addGuideNode(m_bubble, 1);
        if (step->target) {
            // The chef goes opposite the target: in a window 960 wide, a target at x 600 puts the
            // chef on the left.
            float half = CCDirector::sharedDirector()->getWinSize().width / 2.f;
            m_bubble->setSide(step->target->position.x >= half ? PKGuideText::kSideLeft : PKGuideText::kSideRight);
        }
        m_bubble->showText(step->text.c_str());
    }
    if (const PKGuideTarget* target = step->target.get()) {
        const CCRect& r = target->touchRect;
        const bool circle = target->itemKind == 1;
        // Half the shorter side: a touch rectangle of 80 by 60 gives radius 30, so a hole of 60 by
        // 60 round the item's position.
        const float radius = std::min(r.size.width, r.size.height) / 2.f;
        CCRect hole
            = circle ? CCRect(target->position.x - radius, target->position.y - radius, 2 * radius, 2 * radius) : r;
        // The screen may widen the hole so that it cuts nothing in two, and tells the arrow
        // what to keep off.
        std::vector<CCRect> keepClear;
        CCRect aim = hole;
        m_guideDelegate->fitGuideSpotlight(hole, aim, keepClear);
        m_mask->setKeepClear(keepClear);
        m_mask->setArrowAim(aim);
        const float side = std::max(hole.size.width, hole.size.height);
        // The circle is kept only if the sides differ by less than a quarter of the longer one:
        // 100 by 80 gives a circle of radius 50, 100 by 70 a rectangle.
        if (circle && std::fabs(hole.size.width - hole.size.height) < side * 0.25f) {
            // A round item whose picture outgrows its tap circle gets a circle round the picture.
            m_mask->setCircleHole(ccp(hole.getMidX(), hole.getMidY()), side / 2.f);
        } else {
            // A customer sits between others under the top of the screen: the arrow may have to
            // point up at it from the counter in front of it.
            m_mask->setRectHole(hole.origin, ccp(hole.getMaxX(), hole.getMaxY()), target->keyName == "customer");
        }
    }
}

void PKGuideManager::onMaskTouched(CCObject*)
{
    PKGuideStep* step = getCurrentStep();
    if (!step) return;
    m_bubble->hideText();
    // The step stays current and is not marked done; nextStep has to move on from it.
    if (step->kind == PKGuideStep::kIntroStep) return;
    step->done = true;
    const bool last = m_stepIndex + 1 >= static_cast<int>(m_steps->size());
    if (!last) {
        if (step->kind == PKGuideStep::kIntroNext) {
            ++m_stepIndex;
            showStep();
        } else {
            // The index stays on this step until nextStep is called, whose showStep brings the
            // mask back.
            m_mask->runAction(CCFadeOut::create(kMaskFadeSeconds));
        }
        return;
    }
    if (m_tableGuide) {
        finishGuide();
    } else {
        // The guide is still running and unrecorded here, so an observer can append steps and call
        // nextStep, or end it with finishGuide.
        CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationComplete);
    }
}

void PKGuideManager::nextStep()
{
    PKGuideStep* step = getCurrentStep();
    if (!step) return;
    step->done = true;
    ++m_stepIndex;
    if (m_stepIndex < static_cast<int>(m_steps->size())) {
        showStep();
    } else if (m_tableGuide) {
        finishGuide();
    }
}

void PKGuideManager::finishGuide()
{
    if (!m_guideRunning) return;
    // Cleared before the post, so that a nested finishGuide returns at once and an observer's
    // startGuide does not call stop on this guide.
    m_guideRunning = false;
    // The whole cleanup comes before the post: an observer may start and show the next guide, and
    // cleaning up later would take away that guide's nodes, banner hides and touch observer.
    detachNodes();
    restoreBanner();
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    center->removeObserver(this, PKCustomMask::kNotificationTouchedTarget);
    // Observers read the finished guide's name.
    std::string name = m_guideName;
    center->postNotification(kNotificationComplete);
    // Uses the copy, since an observer that started another guide has replaced m_guideName.
    PKDataManager::getInstance()->setAchievementFlag(name.c_str(), true);
    if (!m_guideRunning) stop(); // unless an observer started the next guide
}

void PKGuideManager::cancelGuide()
{
    if (m_guideRunning) stop();
}

void PKGuideManager::forgetDelegate(PKGuideDelegate* delegate)
{
    // A screen that has already been replaced must not cancel its successor's guide.
    if (!delegate || delegate != m_guideDelegate) return;
    cancelGuide();
    m_guideDelegate = nullptr;
}

void PKGuideManager::stop()
{
    m_guideRunning = false;
    detachNodes();
    restoreBanner();
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, PKCustomMask::kNotificationTouchedTarget);
    m_guideName.clear();
    m_tableGuide = nullptr;
    m_steps = nullptr;
    m_stepIndex = 0;
}

void PKGuideManager::restoreBanner()
{
    // Ends at zero, so a second call, as when finishGuide goes on to stop, pops nothing.
    for (; m_bannerHides > 0; --m_bannerHides) PKInterfaceManager::getInstance()->popBannerHidden();
}

void PKGuideManager::detachNodes()
{
    if (m_bubble) m_bubble->removeFromParent();
    if (m_mask) m_mask->removeFromParent();
}
