/*
 * Runs the HUD of a level: the first onEnter builds the bars, and the setters pass values from the
 * game on to them. Bars are looked up by tag when they are needed, so with a bar absent its
 * setters do nothing and its position getters return zero. While the layer is on stage,
 * notifications and the back key lead to the pause and purchase dialogs, which pause the game
 * mode. slideIn and slideOut move the bars between their places outside the screen and their
 * resting places.
 */
#include "ui/PKGameControl.h"

#include "actions/CCActionEase.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "base/CCArray.h"
#include "base/CCString.h"
#include "core/PKDrawnBox.h"
#include "core/PKGameSound.h"
#include "core/PKGameUtils.h"
#include "core/PKKeyHandler.h"
#include "core/PKLabelFactory.h"
#include "data/PKLevelData.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "gameplay/PKGamingMode.h"
#include "gameplay/PKGamingModeUIDelegate.h"
#include "gameplay/PKGuideManager.h"
#include "label/CCLabelTTF.h"
#include "online/CVEventTracker.h"
#include "online/CVSNSController.h"
#include "sprites/CCSprite.h"
#include "ui/PKExtraBar.h"
#include "ui/PKHudNames.h"
#include "ui/PKItemBar.h"
#include "ui/PKPEBar.h"
#include "ui/PKPauseDialog.h"
#include "ui/PKPlayDialogs.h"
#include "ui/PKScoreBar.h"
#include "ui/PKWidgetLayout.h"

using namespace cocos2d;

namespace {

// Shared by slideIn and slideOut, so the bars travel for the same second and bounce at the end.
CCActionInterval* bounceTo(const CCPoint& to) { return CCEaseBounceOut::create(CCMoveTo::create(1.0f, to)); }

} // namespace

PKGameControl* PKGameControl::create(PKGamingModeUIDelegate* ui, int levelType, const std::string& requirementImage)
{
    auto* hud = new PKGameControl();
    if (!hud->init(ui, levelType, requirementImage)) {
        delete hud;
        return nullptr;
    }
    hud->autorelease();
    return hud;
}

bool PKGameControl::init(PKGamingModeUIDelegate* ui, int levelType, const std::string& requirementImage)
{
    if (!CCLayer::init()) return false;
    // The settings are only stored here; the bars that depend on them are built on the first
    // onEnter.
    m_ui = ui;
    m_levelType = levelType;
    m_requirementImage = requirementImage;
    return true;
}

PKScoreBar* PKGameControl::getScoreBar() { return dynamic_cast<PKScoreBar*>(getChildByTag(kTagScoreBar)); }
PKPEBar* PKGameControl::getPEBar() { return dynamic_cast<PKPEBar*>(getChildByTag(kTagPEBar)); }
PKItemBar* PKGameControl::getItemBar() { return dynamic_cast<PKItemBar*>(getChildByTag(kTagItemBar)); }
PKExtraBar* PKGameControl::getExtraBar() { return dynamic_cast<PKExtraBar*>(getChildByTag(kTagExtraBar)); }

void PKGameControl::onEnter()
{
    CCLayer::onEnter();
    // onEnter runs again whenever the layer returns to the stage; the flag keeps a second set of
    // bars from being added.
    if (!m_built) buildBars();
    scheduleUpdate();
    setKeypadEnabled(true);
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    // Registered on entering and removed in onExit, so that no notification is handled while the
    // layer is off stage.
    center->addObserver(this, callfuncO_selector(PKGameControl::onGotoBuy), kNotificationGotoBuy, nullptr);
    center->addObserver(this, callfuncO_selector(PKGameControl::onPauseTapped), kNotificationPauseTapped, nullptr);
    center->addObserver(this, callfuncO_selector(PKGameControl::onUseItem), kNotificationUseItem, nullptr);
}

void PKGameControl::onExit()
{
    CCLayer::onExit();
    unscheduleUpdate();
    setKeypadEnabled(false);
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    center->removeObserver(this, kNotificationGotoBuy);
    center->removeObserver(this, kNotificationPauseTapped);
    center->removeObserver(this, kNotificationUseItem);
}

void PKGameControl::buildBars()
{
    m_built = true;
    const CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    const float s = getScreenScaleFactor();
    if (PKPEBar* love = PKPEBar::create()) {
        love->setScale(s);
        addChild(love, 0, kTagPEBar);
    }
    if (PKScoreBar* score = PKScoreBar::create()) {
        score->setScale(s);
        // setStarScores stores three at a time, so fewer than three means that none were given
        // before the bar was built.
        if (m_pendingStarScores.size() >= 3)
            score->setStarScores(m_pendingStarScores[0], m_pendingStarScores[1], m_pendingStarScores[2]);
        addChild(score, 0, kTagScoreBar);
    }
    if (PKItemBar* items = PKItemBar::create()) {
        items->setScale(s);
        // Right-aligned by the drawn width: a bar 300 wide at scale 0.5 on a screen 960 wide
        // stands at 960 - 150 = 810. The other bars get their places in slideIn.
        items->setPosition(ccp(visible.width - s * items->getContentSize().width, 0));
        addChild(items, 0, kTagItemBar);
    }
    // An empty image name means no extra bar; setExtraProgress and the slides then pass it over.
    if (!m_requirementImage.empty()) {
        if (PKExtraBar* extra = PKExtraBar::create(m_requirementImage)) {
            extra->setScale(s);
            addChild(extra, 0, kTagExtraBar);
        }
    }
    if (m_levelType == PKLevelData::kTypeFixedCustomer || m_levelType == PKLevelData::kTypeLostCustomer)
        buildCustomerCounter(s);
}

// Builds one node holding the back plate, the icon and the count. A frame that cannot be found
// leaves out its sprite but not the count. The node is reached through m_counter rather than a
// tag, and the other counter methods check for null, because it is not built for other level
// types.
void PKGameControl::buildCustomerCounter(float scale)
{
    m_counter = CCNode::create();
    m_counter->setScale(scale);
    // Kept because the animations change the node's scale, while getCustomerCounterRect needs the
    // resting one.
    m_counterScale = scale;
    float backWidth = 0.f;
    if (CCSprite* back = CCSprite::createWithSpriteFrameName(kFrameCounterBack)) {
        backWidth = back->getContentSize().width;
        back->setScale(0.7f);
        back->setPositionX(30.f);
        m_counter->addChild(back);
    }
    const char* icon = m_levelType == PKLevelData::kTypeFixedCustomer ? kFrameFixedCustomers : kFrameLostCustomers;
    if (CCSprite* sprite = CCSprite::createWithSpriteFrameName(icon)) {
        // Measured from the plate's full width, not its 0.7 scale: a plate 200 wide puts the icon
        // at -50, and without a plate it stays at 0.
        sprite->setPositionX(-0.25f * backWidth);
        m_counter->addChild(sprite);
        m_counterIcon = sprite;
    }
    m_counterLabel = PKLabelFactory::createContentLabel("0/0", 30.f);
    m_counterLabel->setPositionX(30.f);
    m_counter->addChild(m_counterLabel);
    if (m_ui) m_ui->positionAtClock(m_counter);
    addChild(m_counter);
    // CCScaleBy multiplies, so its reverse leads back to the start: a scale of 0.8 grows to 1.2
    // and returns to 0.8.
    CCActionInterval* grow = CCScaleBy::create(1.5f, 1.5f);
    m_counter->runAction(
        CCSequence::create(CCEaseBackOut::create(grow), CCEaseBackOut::create(grow->reverse()), nullptr));
}

void PKGameControl::update(float dt)
{
    if (PKScoreBar* score = getScoreBar()) score->update(dt);
    if (PKPEBar* love = getPEBar()) love->update(dt);
}

void PKGameControl::keyBackClicked()
{
    // The back key that closes another dialog (continue offer, goal, shop) is that dialog's.
    if (getChildByTag(kTagPauseDialog) || PKKeyHandler::getInstance()->getDialogCount() > 0) return;
    // Opened after the key's dispatch: the back-key stack must not close it on the same press.
    scheduleOnce(schedule_selector(PKGameControl::onBackKeyPause), 0.f);
}

// Runs on a later scheduler tick than the key press; showPauseDialog tests the state again, as it
// may have changed by then.
void PKGameControl::onBackKeyPause(float) { showPauseDialog(); }

void PKGameControl::onPauseTapped(CCObject*) { showPauseDialog(); }

// Shared by the back key and the pause notification, so the conditions are tested here whichever
// way the request came. The tag check keeps a second request from stacking another dialog.
void PKGameControl::showPauseDialog()
{
    PKGamingMode* mode = m_ui ? m_ui->getGamingMode() : nullptr;
    // Not under a guide's mask either: it would take every touch meant for the dialog.
    if (!mode || mode->isInstantDishActive() || mode->isStopped() || PKGuideManager::getInstance()->isMaskShown()
        || getChildByTag(kTagPauseDialog))
        return;
    PKGameSound::getInstance()->playButtonSound();
    if (PKPauseDialog* dialog = PKPauseDialog::create(m_ui)) addChild(dialog, 10, kTagPauseDialog);
    mode->pause();
}

// Expects the item id as a CCInteger and ignores other objects. The mode is paused before the
// dialog is made and resumed in onBoosterDialogClosed, so the purchase has to end there for play
// to go on.
void PKGameControl::onGotoBuy(CCObject* object)
{
    auto* itemId = dynamic_cast<CCInteger*>(object);
    PKGamingMode* mode = m_ui ? m_ui->getGamingMode() : nullptr;
    if (!itemId || !mode || PKGuideManager::getInstance()->isMaskShown()) return;
    mode->pause();
    CCNode* dialog = PKPlayDialogs::createBoosterPurchase(m_ui->getDialogDelegate(), itemId->getValue(), this,
                                                          callfuncO_selector(PKGameControl::onBoosterBought),
                                                          callfunc_selector(PKGameControl::onBoosterDialogClosed));
    // When no dialog could be made, the close handler is called directly; otherwise the mode would
    // stay paused with nothing on screen to resume it.
    if (dialog)
        addChild(dialog, 10);
    else
        onBoosterDialogClosed();
}

// The argument is unused, which lets onBoosterDialogClosed pass null.
void PKGameControl::onBoosterBought(CCObject*)
{
    if (PKItemBar* items = getItemBar()) items->refreshCounts();
}

void PKGameControl::onBoosterDialogClosed()
{
    onBoosterBought(nullptr);
    if (PKGamingMode* mode = m_ui ? m_ui->getGamingMode() : nullptr) mode->resume();
}

// Reports one used item to the event tracker. The notification must carry an array with the item's
// key string first and an integer second; shorter arrays and other types are ignored.
void PKGameControl::onUseItem(CCObject* object)
{
    auto* usage = dynamic_cast<CCArray*>(object);
    if (!usage || usage->count() < 2) return;
    auto* key = dynamic_cast<CCString*>(usage->objectAtIndex(0));
    auto* left = dynamic_cast<CCInteger*>(usage->objectAtIndex(1));
    if (!key || !left) return;
    CVEventTracker::getInstance()->trackItemUsed(CVSNSController::getInstance()->getUserId(), key->getCString(), 1,
                                                 left->getValue());
}

// Goes straight to the score bar when it exists; before the first onEnter the scores wait in
// m_pendingStarScores until buildBars creates it.
void PKGameControl::setStarScores(int first, int second, int third)
{
    if (PKScoreBar* score = getScoreBar()) {
        score->setStarScores(first, second, third);
        return;
    }
    m_pendingStarScores.insert(m_pendingStarScores.end(), {first, second, third});
}

void PKGameControl::setScore(int score)
{
    // The score must not be negative: the cast would turn -1 into the largest unsigned value. The
    // same holds for showFinalScore.
    if (PKScoreBar* bar = getScoreBar()) bar->setScore(static_cast<unsigned int>(score));
}

void PKGameControl::showFinalScore(int score)
{
    if (PKScoreBar* bar = getScoreBar()) bar->settle(static_cast<unsigned int>(score));
}

void PKGameControl::setPEPercent(float percent)
{
    if (PKPEBar* love = getPEBar()) love->setPercent(percent);
}

void PKGameControl::setPEFull(bool full)
{
    if (PKPEBar* love = getPEBar()) love->setFull(full);
}

CCPoint PKGameControl::getPEBarPosition()
{
    PKPEBar* love = getPEBar();
    // A zero point stands for a missing bar, as in the other position getters, so a caller that
    // asks before the first onEnter gets the origin.
    return love ? love->getMedalWorldPosition() : CCPointZero;
}

CCPoint PKGameControl::getMedalPosition()
{
    PKScoreBar* score = getScoreBar();
    return score ? score->getMedalWorldPosition() : CCPointZero;
}

CCPoint PKGameControl::getTopBarPointA()
{
    PKScoreBar* score = getScoreBar();
    return score ? score->getTopBarPointA() : CCPointZero;
}

CCPoint PKGameControl::getTopBarPointB()
{
    PKScoreBar* score = getScoreBar();
    return score ? score->getTopBarPointB() : CCPointZero;
}

CCRect PKGameControl::getScorePanelRect()
{
    PKScoreBar* score = getScoreBar();
    if (!score) return CCRectZero;
    // The resting place of slideIn, whatever the slide is doing now.
    const CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    // Must agree with the end point in slideIn: on a 960x640 screen a bar of 400x200 at scale 0.5
    // gives a rectangle at (760, 540), 200 wide and 100 high.
    const float s = score->getScale();
    const CCSize size = score->getContentSize();
    return CCRectMake(visible.width - s * size.width, visible.height - s * size.height, s * size.width,
                      s * size.height);
}

CCRect PKGameControl::getCustomerCounterRect()
{
    if (!m_counter) return CCRectZero;
    // At its resting scale, whatever its grow animation is doing now.
    const float now = m_counter->getScale();
    // The scale is changed just for the measurement and put back before returning, so no frame is
    // drawn with it and a running animation carries on undisturbed.
    m_counter->setScale(m_counterScale);
    const CCRect box = getDrawnWorldBox(m_counter);
    m_counter->setScale(now);
    return box;
}

CCRect PKGameControl::getItemButtonRect(int itemId)
{
    PKItemBar* items = getItemBar();
    return items ? items->getItemButtonRect(itemId) : CCRectZero;
}

CCPoint PKGameControl::getItemButtonPosition(int itemId)
{
    PKItemBar* items = getItemBar();
    return items ? items->getItemButtonPosition(itemId) : CCPointZero;
}

// Puts the bars outside their resting places and lets them bounce in, the score bar from above and
// the others from below. Stopping old actions first also drops a reset that slideOut may still
// have queued, which would otherwise run on a bar that has come back.
void PKGameControl::slideIn()
{
    const CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    const float s = getScreenScaleFactor();
    if (PKPEBar* love = getPEBar()) {
        love->stopAllActions();
        love->setPosition(ccp(200 * s, -150));
        love->runAction(bounceTo(ccp(200 * s, 0)));
    }
    if (PKItemBar* items = getItemBar()) {
        float x = visible.width - s * items->getContentSize().width;
        items->stopAllActions();
        items->setPosition(ccp(x, -200));
        items->runAction(bounceTo(ccp(x, 0)));
    }
    if (PKScoreBar* score = getScoreBar()) {
        float x = visible.width - s * score->getContentSize().width;
        score->stopAllActions();
        score->setPosition(ccp(x, visible.height + 250));
        score->runAction(bounceTo(ccp(x, visible.height - s * score->getContentSize().height)));
        // The score starts again from zero, so a score that should show has to be set after this
        // call.
        score->setScore(0);
    }
    if (PKExtraBar* extra = getExtraBar()) {
        float x = visible.width / 2 - s * extra->getContentSize().width / 2;
        extra->stopAllActions();
        extra->setPosition(ccp(x, -200));
        extra->runAction(bounceTo(ccp(x, 0)));
    }
}

// Sends the bars off along their current x. The PE and score bars are reset as the last step of
// their sequences, so the change does not show while they are still leaving.
void PKGameControl::slideOut()
{
    const CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    if (PKPEBar* love = getPEBar()) {
        love->stopAllActions();
        love->runAction(CCSequence::create(bounceTo(ccp(love->getPositionX(), -150)),
                                           CCCallFunc::create(love, callfunc_selector(PKPEBar::reset)), nullptr));
    }
    if (PKItemBar* items = getItemBar()) {
        items->stopAllActions();
        items->runAction(bounceTo(ccp(items->getPositionX(), -150)));
    }
    if (PKScoreBar* score = getScoreBar()) {
        score->stopAllActions();
        score->runAction(CCSequence::create(bounceTo(ccp(score->getPositionX(), visible.height + 50)),
                                            CCCallFunc::create(score, callfunc_selector(PKScoreBar::reset)), nullptr));
    }
    if (PKExtraBar* extra = getExtraBar()) {
        extra->stopAllActions();
        extra->runAction(bounceTo(ccp(extra->getPositionX(), -150)));
    }
}

void PKGameControl::setCustomerCounter(int current, int target, bool immediate)
{
    // Stored first, because refreshCustomerCounter takes no arguments and, unless immediate is
    // set, runs only after the counter has grown and shrunk for a second in all. Numbers from a
    // newer call in that time replace these.
    m_counterCurrent = current;
    m_counterTarget = target;
    if (!m_counter) return;
    if (immediate) {
        refreshCustomerCounter();
        return;
    }
    CCActionInterval* grow = CCScaleBy::create(0.5f, 1.3f);
    m_counter->runAction(CCSequence::create(
        grow, grow->reverse(), CCCallFunc::create(this, callfunc_selector(PKGameControl::refreshCustomerCounter)),
        nullptr));
}

void PKGameControl::refreshCustomerCounter()
{
    if (!m_counter) return;
    m_counterLabel->setString((std::to_string(m_counterCurrent) + "/" + std::to_string(m_counterTarget)).c_str());
    // Only a fixed customer level gets a mark at the target; in a lost customer level the count is
    // text alone.
    if (m_levelType != PKLevelData::kTypeFixedCustomer) return;
    CCNode* done = m_counter->getChildByTag(kTagCounterDone);
    // One mark is added at the target and taken away when the numbers differ again: 5/5 adds it, a
    // later 4/5 removes it.
    if (m_counterCurrent == m_counterTarget) {
        if (done) return;
        if (CCSprite* mark = CCSprite::createWithSpriteFrameName(kFrameCounterDone)) {
            mark->setScale(kCounterDoneScale);
            // Done after setString above, as the mark's place follows from the label's new text.
            PKWidgetLayout::placeAfterText(mark, m_counterLabel, 10);
            m_counter->addChild(mark, 15, kTagCounterDone);
        }
    } else if (done) {
        done->removeFromParent();
    }
}

std::string PKGameControl::getCustomerCounterText() const { return m_counterLabel ? m_counterLabel->getString() : ""; }

void PKGameControl::setExtraProgress(int current, int target, bool immediate)
{
    if (PKExtraBar* extra = getExtraBar()) extra->setProgress(current, target, immediate);
}
