/*
 * Turns a score into a fill percentage and moves the drawn bar towards it in small steps, lighting
 * the stars on the way. The children are built on the first entry into a scene; before that a
 * score only changes the numbers, and the fill starts from 0 once it exists. setStarScores has to
 * come before a score is set, because the target is computed from the thresholds at that moment.
 * setScore sets the target and update does the moving, while settle jumps straight to the end.
 * Both update and settle advance m_nextStar, so a star lights once until reset.
 */
#include "ui/PKScoreBar.h"

#include <algorithm>
#include <cmath>

#include "actions/CCActionInterval.h"
#include "base/CCArray.h"
#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/CCBone.h"
#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "cocostudio/gui/Widget.h"
#include "core/PKArmatureFileRegistry.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKGameSound.h"
#include "core/PKLabelFactory.h"
#include "core/PKMedal.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "label/CCLabelTTF.h"
#include "misc_nodes/CCProgressTimer.h"
#include "sprites/CCSprite.h"
#include "ui/PKHudNames.h"
#include "ui/PKWidgetLayout.h"

using namespace cocos2d;
using namespace cocos2d::extension;

// Null when init fails. The bar is autoreleased, so the caller has to add it to a parent or retain
// it.
PKScoreBar* PKScoreBar::create()
{
    auto* bar = new PKScoreBar();
    if (!bar->init()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

PKScoreBar::~PKScoreBar()
{
    // build() retains the array, so it is released here; it is null when the build never got that
    // far. Removing a star changes its parent's child list, not the array being walked.
    if (m_gradeStars) {
        CCObject* star = nullptr;
        CCARRAY_FOREACH(m_gradeStars, star) static_cast<CCNode*>(star)->removeFromParent();
        m_gradeStars->removeAllObjects();
        m_gradeStars->release();
    }
}

void PKScoreBar::onEnter()
{
    CCNode::onEnter();
    // Slides and re-entries keep the bar that was built on the first entry.
    if (!m_built) build();
}

void PKScoreBar::build()
{
    // Set before the layout is read, so a layout that cannot be adopted is not tried again on the
    // next entry.
    m_built = true;
    if (!PKWidgetLayout::adoptChildren(this, kLayoutFile)) return;

    m_scoreLabel = PKLabelFactory::createButtonLabel("0", 34.f);
    m_scoreLabel->setAnchorPoint(ccp(0.5f, 0.5f));
    m_scoreLabel->setHorizontalAlignment(kCCTextAlignmentCenter);
    m_scoreLabel->setScale(0.7f);
    PKWidgetLayout::replace(this, kTagScoreLabel, m_scoreLabel);

    if (CCNode* place = getChildByTag(kTagPauseButton)) {
        PKButtonLayer* buttons = PKButtonLayer::create(0, true);
        if (PKButtonImage* pause
            = PKButtonImage::create(kFramePauseButton, this, menu_selector(PKScoreBar::onPauseTapped))) {
            // At its place's size, clear of the third star at the score frame's end.
            pause->setBaseScale(place->getScale());
            pause->setPosition(place->getPosition());
            buttons->addChild(pause, 0, kTagPauseButton);
        }
        addChild(buttons, place->getZOrder());
        // The placeholder goes last: removing it may free it, and its scale, position and z-order
        // are needed above.
        place->removeFromParent();
    }

    // topBarPoint uses this height to find the bar's lower edge at rest.
    if (auto* size = dynamic_cast<Widget*>(getChildByTag(kTagSize))) setContentSize(size->getSize());

    // The two markers only carry coordinates in the bar's own space; these are kept and the
    // markers removed.
    if (CCNode* a = getChildByTag(kTagPointA)) m_pointA = a->getPosition();
    if (CCNode* b = getChildByTag(kTagPointB)) m_pointB = b->getPosition();
    PKWidgetLayout::remove(this, kTagPointA);
    PKWidgetLayout::remove(this, kTagPointB);

    if (CCNode* place = getChildByTag(kTagMedal)) {
        m_medal = PKMedal::create(kSmileArmature, kSmileFile);
        if (m_medal) {
            m_medal->setScaleX(place->getScaleX());
            m_medal->setScaleY(place->getScaleY());
            if (CCBone* face = m_medal->getBone("face")) {
                if (CCSprite* coin = CCSprite::createWithSpriteFrameName(kFrameCoinFace)) {
                    face->addDisplay(coin, 1);
                    // The second argument forces the display, so the armature's animation does not
                    // switch the face back from the coin.
                    face->changeDisplayByIndex(1, true);
                }
            }
            PKWidgetLayout::replace(this, kTagMedal, m_medal);
        }
    }

    if (CCSprite* fill = CCSprite::createWithSpriteFrameName(kFrameScoreProgress)) {
        m_progress = CCProgressTimer::create(fill);
        m_progress->setType(kCCProgressTimerTypeBar);
        m_progress->setPercentage(0.f);
        // A midpoint at the left and a change rate along x only make the fill grow from left to
        // right at full height.
        m_progress->setMidpoint(ccp(0.f, 0.f));
        m_progress->setBarChangeRate(ccp(1.f, 0.f));
        m_progress->setReverseProgress(false);
        PKWidgetLayout::replace(this, kTagProgress, m_progress);
    }

    if (CCSprite* blink = CCSprite::createWithSpriteFrameName(kFrameScoreBlink)) {
        // Invisible until lightStar fades it in and out.
        blink->setOpacity(0);
        PKWidgetLayout::replace(this, kTagBlink, blink);
    }

    CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(kGradeStarFile);
    PKArmatureFileRegistry::addFile(kGradeStarFile);
    m_gradeStars = CCArray::createWithCapacity(3);
    // The array comes autoreleased and is needed until the destructor, so it is retained.
    m_gradeStars->retain();
    for (int i = 0; i < 3; ++i) {
        CCArmature* star = CCArmature::create(kGradeStarArmature);
        // Fewer than three stars may result, which is why later uses check the count.
        if (!star) break;
        // Animation 0 is the unlit star; lightStar plays animation 1.
        star->getAnimation()->playWithIndex(0);
        star->setScale(0.8f);
        addChild(star, 2, kTagFirstStar + i);
        m_gradeStars->addObject(star);
    }

    // The stars stand over the markers at 60 % and 80 % of the frame and at its right end.
    auto* frame = dynamic_cast<Widget*>(getChildByTag(kTagProgressFrame));
    if (!frame) return;
    // The frame's position is taken as its centre. At x = 300 and 200 wide it runs from 200 to
    // 400, so the markers go to 320 and 360 and the third star to 400.
    float left = frame->getPositionX() - frame->getSize().width / 2;
    float right = frame->getPositionX() + frame->getSize().width / 2;
    CCNode* first = getChildByTag(kTagFirstMarker);
    CCNode* second = getChildByTag(kTagSecondMarker);
    if (first) first->setPositionX(left + (right - left) * kFirstStarRatio);
    if (second) second->setPositionX(left + (right - left) * kSecondStarRatio);
    if (first && m_gradeStars->count() > 0)
        static_cast<CCNode*>(m_gradeStars->objectAtIndex(0))->setPosition(ccpAdd(first->getPosition(), ccp(0, 30)));
    if (second && m_gradeStars->count() > 1)
        static_cast<CCNode*>(m_gradeStars->objectAtIndex(1))->setPosition(ccpAdd(second->getPosition(), ccp(0, 30)));
    if (second && m_gradeStars->count() > 2)
        static_cast<CCNode*>(m_gradeStars->objectAtIndex(2))->setPosition(ccp(right, second->getPositionY() + 30));
}

void PKScoreBar::setStarScores(unsigned int first, unsigned int second, unsigned int third)
{
    m_firstScore = first;
    m_secondScore = second;
    m_thirdScore = third;
}

// Maps the score piece by piece: 0 to 60 % up to the first threshold, then to 80 % at the second
// and 100 % at the third. With thresholds 1000, 2000 and 4000, a score of 500 gives 30, 1500 gives
// 70 and 3000 gives 90.
float PKScoreBar::targetPercentage(unsigned int score, unsigned int first, unsigned int second, unsigned int third)
{
    // Checked from the top, so a threshold that is met counts even when it equals the one
    // below (or is 0); every division is by a segment of positive length.
    auto fraction = [](unsigned int from, unsigned int value, unsigned int to) {
        return static_cast<float>(value - from) / static_cast<float>(to - from);
    };
    const float segment = 1.f - kSecondStarRatio;
    float ratio;
    if (score >= third)
        ratio = 1.f + (third > second ? fraction(second, score, third) - 1.f : 0.f) * segment;
    else if (score >= second)
        ratio = kSecondStarRatio + fraction(second, score, third) * segment;
    else if (score >= first)
        ratio = kFirstStarRatio + fraction(first, score, second) * (kSecondStarRatio - kFirstStarRatio);
    else
        ratio = fraction(0, score, first) * kFirstStarRatio;
    return ratio * 100.f;
}

// The test still sees the previous score, since m_lastScore changes further down; so the score
// that crosses the third threshold gets its target too. Once that is passed and all stars are lit,
// a new score changes only the label and the medal.
void PKScoreBar::setScore(unsigned int score)
{
    // A new target while the third star is still to come (also with thresholds of 0).
    if (m_lastScore < m_thirdScore || m_nextStar < 3) {
        m_targetPercentage = targetPercentage(score, m_firstScore, m_secondScore, m_thirdScore);
        m_animating = true;
    }
    if (m_medal) m_medal->playReaction();
    m_lastScore = score;
    if (m_scoreLabel) m_scoreLabel->setString(std::to_string(score).c_str());
}

void PKScoreBar::settle(unsigned int score)
{
    setScore(score);
    // The target can exceed 100, so it is capped for the drawn bar. With thresholds 1000, 2000 and
    // 4000, settling at 2500 puts the fill at 85 % and lights two stars.
    if (m_animating && m_progress) m_progress->setPercentage(std::min(100.f, m_targetPercentage));
    m_animating = false;
    // The stars the fill would have lit on its way there.
    const unsigned int thresholds[3] = {m_firstScore, m_secondScore, m_thirdScore};
    while (m_nextStar < 3 && score >= thresholds[m_nextStar]) lightStar(m_nextStar++);
}

float PKScoreBar::getPercentage() const { return m_progress ? m_progress->getPercentage() : 0.f; }

// Speed depends on the number of calls: at 0.3 per call, 60 % takes about 200 of them. The fill
// sinks more slowly, by 0.2. A rise begins only from a gap of at least 0.2, so it overshoots by
// 0.1 at most, and the next call stops within the tolerance instead of swinging back and forth.
void PKScoreBar::update(float)
{
    if (!m_animating || !m_progress) return;
    float current = m_progress->getPercentage();
    if (std::fabs(current - m_targetPercentage) < 0.2f) {
        m_animating = false;
    } else if (current < m_targetPercentage) {
        m_progress->setPercentage(current + 0.3f);
        // Read back because the progress timer limits its percentage to 100.
        float percentage = m_progress->getPercentage();
        bool lit = false;
        switch (m_nextStar) {
        // The 0.2 matches the stopping tolerance. A score exactly at the first threshold aims at
        // 60, and the fill may come to rest just short of that, so the star has to light from 59.8
        // on. The score is tested as well, since the fill may stand higher than the current score
        // deserves.
        case 0: lit = m_lastScore >= m_firstScore && percentage >= kFirstStarRatio * 100.f - 0.2f; break;
        case 1: lit = m_lastScore >= m_secondScore && percentage >= kSecondStarRatio * 100.f - 0.2f; break;
        case 2: lit = percentage >= 99.8f && m_lastScore >= m_thirdScore; break;
        default: break;
        }
        // At most one star lights per step, and only while the fill rises.
        if (lit) lightStar(m_nextStar++);
    } else {
        m_progress->setPercentage(current - 0.2f);
    }
}

// A star that could not be created is skipped, but the blink and the sound still come.
void PKScoreBar::lightStar(int index)
{
    if (m_gradeStars && index < static_cast<int>(m_gradeStars->count()))
        static_cast<CCArmature*>(m_gradeStars->objectAtIndex(static_cast<unsigned>(index)))
            ->getAnimation()
            ->playWithIndex(1);
    if (CCNode* blink = getChildByTag(kTagBlink))
        blink->runAction(CCSequence::create(CCFadeIn::create(0.3f), CCFadeOut::create(0.3f), nullptr));
    PKGameSound::getInstance()->postEvent(kEventStarLit, PKGameSound::kObjectCommon);
}

// The thresholds, the label's text and the kept screen points stay as they are; the text changes
// with the next score.
void PKScoreBar::reset()
{
    m_nextStar = 0;
    m_animating = false;
    m_lastScore = 0;
    m_targetPercentage = 0.f;
    if (m_progress) m_progress->setPercentage(0.f);
    if (!m_gradeStars) return;
    CCObject* star = nullptr;
    CCARRAY_FOREACH(m_gradeStars, star) static_cast<CCArmature*>(star)->getAnimation()->playWithIndex(0);
}

void PKScoreBar::onPauseTapped(CCObject*)
{
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationPauseTapped);
}

CCPoint PKScoreBar::getMedalWorldPosition()
{
    // A zero point means not computed yet. The result is not updated when the bar moves, so the
    // first call should come when the bar is at rest.
    if (m_medalWorld.equals(CCPointZero) && m_medal)
        m_medalWorld = m_medal->convertToWorldSpace(m_medal->getAnchorPointInPoints());
    return m_medalWorld;
}

// Leaves out the bar's current y and assumes its top at the top of the visible area, so the result
// also holds during a slide. At scale 0.5, x position 20, content height 80 and visible height
// 640, the local point (100, 40) becomes (70, 620). Scale and content size count as they are on
// the first call, so the bar should be built by then.
CCPoint PKScoreBar::topBarPoint(const CCPoint& local, CCPoint& kept)
{
    if (!kept.equals(CCPointZero)) return kept;
    float s = getScale();
    float height = CCDirector::sharedDirector()->getVisibleSize().height;
    kept = ccp(s * local.x + getPositionX(), s * local.y + (height - s * getContentSize().height));
    return kept;
}

CCPoint PKScoreBar::getTopBarPointA() { return topBarPoint(m_pointA, m_pointAWorld); }

CCPoint PKScoreBar::getTopBarPointB() { return topBarPoint(m_pointB, m_pointBWorld); }
