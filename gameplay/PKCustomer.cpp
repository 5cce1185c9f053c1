/*
 * Drives one guest from thinking about an order to paying. The update counts the consider time,
 * has startWaiting show the bubble and the bar, then turns m_waited into m_patience; serving and
 * patience changes alter the same two values between updates. Being served or running out of
 * patience only sets m_done, and the next unpaused update calls leave, which reports to the
 * delegate. initWithOrder has to succeed first, because serving uses m_orderNode and patience is
 * divided by m_waitTime.
 */
#include "gameplay/PKCustomer.h"

#include <algorithm>
#include <cmath>

#include "cocostudio/armature/CCArmature.h"
#include "core/PKArmatureEffects.h"
#include "core/PKGameSound.h"
#include "data/PKDataManager.h"
#include "data/PKRecipeStep.h"
#include "gameplay/PKCustomerBoneSprite.h"
#include "gameplay/PKCustomerDelegate.h"
#include "gameplay/PKCustomerFrameSprite.h"
#include "gameplay/PKCustomerManager.h"
#include "gameplay/PKCustomerOrder.h"
#include "gameplay/PKCustomerOrderNode.h"
#include "gameplay/PKFood.h"
#include "gameplay/PKRandomSource.h"
#include "gameplay/PKTableItem_Garbage.h"
#include "ui/PKAsyncLoadingLayer.h"
#include "ui/PKPatienceBar.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const int kLevelPractice = 2;
const int kLevelTeaching = 6;
const int kFestoraMap = 3;
const int kFestoraLevelOffset = 20000;
const float kDirtyTableSeconds = 5.0f;
const char* const kPatienceOnceFile = "effects/addPatienceOnce/addPatienceOnce.ExportJson";
const char* const kPatienceRepeatFile = "effects/addPatienceRepeat/addPatienceRepeat.ExportJson";

// Patience foods by food id and the share of the wait they give back.
float patienceFoodShare(int itemId)
{
    switch (itemId) {
    case 3073: return 0.6f;
    case 3072: return 0.4f;
    case 3223:
    case 3224: return 0.8f;
    default: return 0.0f;
    }
}

// A node built before it is shown: its pieces are made on its first enter.
void buildNow(CCNode* node, CCNode* parent, int z)
{
    parent->addChild(node, z);
    // A running parent enters the child inside addChild. Otherwise enter and exit are called by
    // hand, so that the node's pieces and size exist when the caller measures it.
    if (!parent->isRunning()) {
        node->onEnter();
        node->onExit();
    }
}

void postSound(unsigned int event) { PKGameSound::getInstance()->postEvent(event, PKCustomer::kSoundObject); }

} // namespace

PKCustomer::PKCustomer(PKCustomerDelegate* delegate, PKCustomerType type) : m_delegate(delegate), m_typeCode(type)
{
    CCNodeRGBA::init();
    setCascadeOpacityEnabled(true);
}

PKCustomer::~PKCustomer() = default;

PKCustomer* PKCustomer::create(PKCustomerDelegate* delegate) { return new PKCustomer(delegate, kCustomerNormal); }

void PKCustomer::preloadFigure(const char* customerKey, PKAsyncLoadingLayer* loader)
{
    const PKCustomerInfo* info = nullptr;
    if (!customerKey || !loader || !PKCustomerManager::getInstance()->getCustomerInfoByKey(customerKey, info)) return;
    if (info->figureKind == "frame") {
        loader->addSpriteFrames(info->texturePath, info->resourcePath);
    } else {
        loader->addArmature(info->resourcePath);
    }
}

bool PKCustomer::initWithOrder(PKCustomerOrder* order, bool secret)
{
    if (!order) return false;
    // The pointer is stored without a copy, so the order must stay alive while the food keys are
    // read from it.
    m_order = order;
    if (!PKCustomerManager::getInstance()->getCustomerInfoByKey(order->customerKey.c_str(), m_info)) return false;
    // Patience is a share of the wait: a kind without a wait for the dish cannot wait at all.
    if (!(order->waitTime > 0.0f)) return false;
    m_orderNode = PKCustomerOrderNode::create(m_delegate->getOrderItemSize());
    if (!m_orderNode) return false;
    m_orderNode->setScale(getScale());
    m_waitTime = order->waitTime;
    m_tips = order->tips;
    m_considerTime = order->considerTime;
    m_secret = secret;
    m_orderKey = order->getOrderKey();
    m_orderNode->addDish(m_orderKey, secret);
    addChild(m_orderNode);
    m_orderNode->setVisible(false);
    return true;
}

void PKCustomer::repeatMainDish(float tipFactor, float considerFactor, float waitFactor, int extraDishes)
{
    m_tips = static_cast<int>(m_tips * tipFactor);
    m_considerTime *= considerFactor;
    m_waitTime *= waitFactor;
    for (int i = 0; i < extraDishes; ++i) m_orderNode->addDish(m_order->foodKey, false);
}

void PKCustomer::onEnter()
{
    CCNodeRGBA::onEnter();
    if (!m_figure && m_info) {
        if (m_info->figureKind == "frame") {
            if (PKCustomerFrameSprite* figure = PKCustomerFrameSprite::create(*m_info)) {
                figure->setAnchorPoint(m_info->anchor);
                figure->setScale(m_info->scale);
                figure->playAnimation(PKCustomerInfo::kAnimationPatient);
                addChild(figure, 10);
                setContentSize(figure->getContentSize());
                m_figure = figure;
            }
        } else if (PKCustomerBoneSprite* figure = PKCustomerBoneSprite::create(*m_info)) {
            figure->playAnimation(PKCustomerInfo::kAnimationPatient);
            figure->setScale(m_info->scale);
            addChild(figure, 10);
            setContentSize(figure->getFigureSize());
            m_figure = figure;
        }
    }
    if (!m_left) scheduleUpdate();
}

void PKCustomer::onExit()
{
    CCNodeRGBA::onExit();
    // onEnter schedules the update again. The elapsed times live in members, so a wait continues
    // where it stopped.
    unscheduleAllSelectors();
}

bool PKCustomer::isPracticeOrTeaching() const
{
    int type = m_delegate->getLevelType();
    return type == kLevelPractice || type == kLevelTeaching;
}

void PKCustomer::update(float dt)
{
    if (m_paused || m_left) return;
    if (m_done) {
        leave();
        return;
    }
    if (!m_waiting) {
        m_considerElapsed += dt;
        if (m_considerElapsed > m_considerTime) {
            // m_waiting turns true only after startWaiting returns, so a serve attempted from the
            // delegate's onOrderPlaced gives 0.
            startWaiting();
            m_waiting = true;
            m_waited = 0.0f;
        }
        return;
    }
    // Freezing does not stop the consider time above. It holds m_waited at 0, so the full wait
    // starts over afterwards, and the dirty-table timer below stands still.
    if (m_frozen) {
        m_waited = 0.0f;
        return;
    }
    m_waited += dt;
    // With a wait of 20 seconds, 5 seconds waited give 0.75. Practice and teaching levels skip
    // onPatienceChanged below, so running out of time does not finish the customer there.
    m_patience = 1.0f - m_waited / m_waitTime;
    if (!isPracticeOrTeaching() && m_patienceBar) {
        m_patienceBar->update(m_patience);
        onPatienceChanged();
    }
    if (m_dirtyTable) {
        // Every 5 seconds at a dirty table cost a tenth of the wait: 2 extra seconds out of 20, or
        // 10 points on the bar.
        m_dirtyTimer += dt;
        if (m_dirtyTimer >= kDirtyTableSeconds) {
            m_dirtyTimer = 0.0f;
            adjustPatience(0.1f * m_waitTime);
        }
    }
}

// Changes the waited seconds and derives patience from them, so the next update carries on from
// the new value. Wait 20, waited 12 and delta -6 give waited 6: patience goes from 0.4 to 0.7 and
// the bar shows 30. The clamp keeps patience within 0 to 1, so with only 2 seconds waited the same
// delta shows 10.
void PKCustomer::adjustPatience(float deltaSeconds)
{
    if (!m_patienceBar) return;
    float old = m_patience;
    m_waited = std::clamp(m_waited + deltaSeconds, 0.0f, m_waitTime);
    m_patience = (m_waitTime - m_waited) / m_waitTime;
    m_patienceBar->update(m_patience);
    m_patienceBar->showChange(static_cast<int>(std::lround((m_patience - old) * 100.0f)));
    onPatienceChanged();
}

void PKCustomer::playFigure(int index)
{
    if (m_figure) m_figure->playAnimation(index);
}

void PKCustomer::onPatienceChanged()
{
    // Once done, the satisfied face must stay and the patience-out sound must not repeat; a
    // dirty-table penalty can call this a second time in the same update.
    if (!m_waiting || m_done) return;
    if (m_patience >= PKPatienceBar::kMiddleStage) {
        playFigure(PKCustomerInfo::kAnimationPatient);
    } else if (m_patience >= PKPatienceBar::kLowStage) {
        playFigure(PKCustomerInfo::kAnimationNeutral);
    } else {
        playFigure(PKCustomerInfo::kAnimationAngry);
    }
    if (m_patience <= 0.0f) {
        m_done = true;
        postSound(kEventPatienceOut);
    }
}

void PKCustomer::startWaiting()
{
    if (!m_orderNode || m_orderNode->getDishCount() == 0) return;
    CCPoint figure = m_figure ? m_figure->getPosition() : CCPointZero;
    float bubbleHeight = m_orderNode->getContentSize().height * m_orderNode->getScaleY();
    m_orderNode->setPosition(ccp(figure.x, figure.y + m_walkOffset - 0.52f * bubbleHeight));
    m_orderNode->setVisible(true);
    m_delegate->onOrderPlaced(this);
    if (isPracticeOrTeaching()) return;
    m_patience = 1.0f;
    m_patienceBar = PKPatienceBar::create();
    if (!m_patienceBar) return;
    m_patienceBar->setCascadeOpacityEnabled(true);
    buildNow(m_patienceBar, m_orderNode, 10);
    m_patienceBar->setScale(1.4f);
    // A bubble 80 wide and a bar 20 wide put the bar at x = -55. Content sizes leave out the 1.4
    // scale.
    float width = m_orderNode->getContentSize().width + m_patienceBar->getContentSize().width;
    m_patienceBar->setPosition(ccp(-0.55f * width, 0.0f));
}

CCNode* PKCustomer::addPatienceEffect(const char* file, bool removeWhenComplete, int tag)
{
    CCArmature* effect
        = removeWhenComplete ? PKArmatureEffects::createOneShot(file) : PKArmatureEffects::createPlaying(file);
    if (!effect) return nullptr;
    effect->setOpacity(60);
    addChild(effect, 10, tag);
    return effect;
}

// Patience foods are taken before the bubble sees them, so they add no price and fill no dish.
// With a wait of 20 seconds, item 3072 gives back 8; without a bar the food is still accepted but
// patience stays as it is. The caller keeps its own reference to the dish and must release it.
int PKCustomer::serve(PKFood* dish)
{
    if (!m_waiting || !dish) return 0;
    if (float share = patienceFoodShare(dish->getItemId()); share > 0.0f) {
        adjustPatience(-share * m_waitTime);
        postSound(kEventPatienceFood);
        addPatienceEffect(kPatienceOnceFile, true, -1);
        return 2;
    }
    int taken = m_orderNode->serveDish(dish, m_secret);
    if (taken == PKCustomerOrderNode::kRefused) return 0;
    m_priceTotal += dish->getPrice();
    m_organicBonus += dish->getOrganicBonus();
    // Each accepted dish replaces the tip instead of adding to it, and the wrong dish earns none
    // even from a secret customer. For a secret customer, tips 20 and a draw of 2500 give 50.
    // Otherwise patience 0.5 and tips 25 give 12.5, rounded to 13.
    if (taken == PKCustomerOrderNode::kOtherDish) {
        m_tip = 0;
    } else if (m_secret) {
        // Real division: 2.335 to 3.537 times the full tip.
        m_tip = static_cast<int>(PKRandomSource::shared().nextInt(2335, 3537) / 1000.0 * m_tips);
    } else {
        m_tip = static_cast<int>(m_patience * m_tips + 0.5f);
    }
    postSound(kEventDishAccepted);
    if (isFullyServed()) {
        m_done = true;
        playFigure(PKCustomerInfo::kAnimationSatisfied);
        return 1;
    }
    // Comes after the tip is worked out, so this dish's tip still rests on the patience before the
    // gain.
    adjustPatience(-0.3f * m_waitTime);
    return 1;
}

void PKCustomer::serveAllDishes(const std::vector<std::string>& organicKeys)
{
    adjustPatience(-m_waitTime);
    while (const char* key = m_orderNode->getFirstDishKey()) {
        auto* dish = new PKFood(std::string(key));
        int organic = 0;
        if (const PKRecipeStepList* steps = dish->getRecipeSteps()) {
            for (const PKRecipeStep& step : *steps) {
                for (const PKReachableItem* input : step.getInputs()) {
                    // Only inputs with ids 2001 to 2998 can count as organic. An input used in two
                    // steps counts twice, and so does a key listed twice in organicKeys.
                    if (input->getItemId() < 2001 || input->getItemId() > 2998) continue;
                    organic
                        += static_cast<int>(std::count(organicKeys.begin(), organicKeys.end(), input->getKeyName()));
                }
            }
        }
        dish->setOrganicCount(organic);
        // The organic count has to be set by now, because serve adds the dish's organic bonus. A
        // result of 2 also ends the loop: a patience food returns before reaching the bubble, so
        // its key would come up again forever.
        int taken = serve(dish);
        dish->release();
        // A dish the bubble refuses (no price) would never leave it.
        if (taken != 1) break;
    }
    m_done = true;
    playFigure(PKCustomerInfo::kAnimationSatisfied);
    postSound(kEventDishAccepted);
}

// Raising patience means fewer waited seconds, hence the minus sign: fraction 0.25 of a 20-second
// wait takes 5 seconds off.
void PKCustomer::changePatience(float fraction) { adjustPatience(-std::clamp(fraction, -1.0f, 1.0f) * m_waitTime); }

void PKCustomer::setFrozen(bool frozen)
{
    // Set before the level check, so update also holds the wait at 0 in practice and teaching
    // levels, where no effect is shown.
    m_frozen = frozen;
    if (isPracticeOrTeaching()) return;
    if (frozen) {
        if (m_patienceBar) {
            m_patienceBar->showChange(static_cast<int>(std::lround((1.0f - m_patience) * 100.0f)));
            m_patienceBar->update(1.0f);
        }
        m_dirtyTimer = 0.0f;
        m_waited = 0.0f;
        m_patience = 1.0f;
        onPatienceChanged();
        if (!getChildByTag(kFrozenEffectTag)) addPatienceEffect(kPatienceRepeatFile, false, kFrozenEffectTag);
    } else {
        removeChildByTag(kFrozenEffectTag, true);
        m_dirtyTimer = 0.0f;
    }
}

void PKCustomer::setWaitTime(float seconds)
{
    // Must be above 0, as patience is divided by it. m_patience and the bar keep their old values
    // until the next update or adjustment.
    m_waitTime = seconds;
    m_waited = 0.0f;
}

void PKCustomer::payNothing()
{
    m_priceTotal = 0;
    m_organicBonus = 0;
    m_tip = 0;
}

void PKCustomer::dropItem(PKReachableItem* item)
{
    if (item) m_delegate->onCustomerDropItem(this, item);
}

void PKCustomer::leave()
{
    // A dirty table is left only by a fully served customer with m_leavesDirtyTable set. Friend
    // and generous types leave none here, nor does a nation customer within its own level ranges.
    if (!isPracticeOrTeaching() && m_typeCode != kCustomerFriend && m_typeCode != kCustomerGenerous) {
        bool nationAtHome = m_typeCode == kCustomerNation && isInLevelRange(m_delegate->getLevelNumber());
        if (!nationAtHome && isFullyServed() && m_leavesDirtyTable) dropItem(PKTableItem_Garbage::create());
    }
    m_left = true;
    // The play mode may release the seat, which starts removing the customer.
    retain();
    m_delegate->onCustomerPaid(this);
    if (m_patienceBar) {
        m_patienceBar->removeFromParentAndCleanup(true);
        m_patienceBar = nullptr;
    }
    unscheduleUpdate();
    release();
}

const char* PKCustomer::getMainFoodKey() const { return m_order ? m_order->foodKey.c_str() : nullptr; }

const char* PKCustomer::getSecondFoodKey() const
{
    return m_order && m_order->hasSecondFood() ? m_order->secondFoodKey.c_str() : nullptr;
}

const char* PKCustomer::getNextDishKey() const { return m_orderNode ? m_orderNode->getFirstDishKey() : nullptr; }

bool PKCustomer::isFullyServed() const { return !m_orderNode || m_orderNode->getDishCount() == 0; }

bool PKCustomer::isInLevelRange(int level) const
{
    if (!m_info) return false;
    // On the Festora map level 12 is looked up as 20012. Both ends of a range belong to it.
    if (PKDataManager::getInstance()->getMapType() == kFestoraMap) level += kFestoraLevelOffset;
    for (const PKLevelRange& range : m_info->levelRanges) {
        if (level >= range.first && level <= range.last) return true;
    }
    return false;
}

CCRect PKCustomer::getSeatTouchRect()
{
    CCRect box = boundingBox();
    CCPoint origin = getParent() ? getParent()->convertToWorldSpaceAR(box.origin) : box.origin;
    // The figure's anchor sits on the customer's origin, so its left edge lies further left: width
    // 100 and anchor 0.5 move the box by 50.
    if (m_figure) origin.x -= m_figure->getContentSize().width * m_figure->getAnchorPoint().x;
    return CCRect(origin.x, origin.y, box.size.width, box.size.height);
}
